// Draws a graph offscreen with a selected floating label, its legend docked right and top, and an
// open limit box, into PNG files in the folder named by the first argument (for looking at).
#include "ScreenshotGraph.h"
#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"
#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <cmath>

// Renders one calibration graph in several successive states and saves them as PNG images. The
// exit code is 2 without a folder argument, 1 when the window was not exposed or an image could
// not be saved, and 0 otherwise. All states are made on the same graph, so their order matters:
// the legend is hidden before the floating label is added, and the label is deselected before the
// limit box opens.
int main(int argc, char** argv)
{
    GraphScreenshots::drawOffscreenByDefault();
    QApplication app(argc, argv);
    // Tested after the QApplication is built, because Qt takes the options it knows, such as
    // -platform, out of argc and argv.
    if (argc < 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    _InitializeGraphWin();
    GraphScreenshots::CalibrationGraph shot(QSize(640, 440), GraphWin::Rect{0, 0, 640, 440}, 0x71,
                                            QStringLiteral("Nitrate at 220 nm"));
    QWidget& host = shot.host;
    CGraph& graph = shot.graph;
    graph.SetXAxisNumFmt(QStringLiteral("%.1f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.3f"));
    graph.SetXAxisLimits(0, 7);
    graph.SetYAxisLimits(0, 1.2, 0);
    const double sx[] = {1, 2, 3, 4, 5, 6}, sy[] = {0.17, 0.33, 0.49, 0.63, 0.81, 0.97};
    const double fx[] = {0, 7}, fy[] = {0.01, 1.13};
    graph.AddPlotData(QStringLiteral("Standards"), 1, sx, sy, 6, 0x0000FF, 5, 3);
    graph.AddPlotData(QStringLiteral("Fit"), 1, fx, fy, 2, 0x008000, 0, 0);
    // The point count is 0, so this series brings a name and a style but no points to draw.
    graph.AddPlotData(QStringLiteral("Unknowns"), 1, sx, sy, 0, 0xC00000, 5, 2);
    graph.AddPlotDataLabel(QStringLiteral("Standards"), QStringLiteral("s3"), 3, 0.49, 3,
                           QStringLiteral("Std 3"));
    host.show();
    graph.ShowGraph();
    bool ok = QTest::qWaitForWindowExposed(&host);
    const auto save = [&](const QString& name) {
        QCoreApplication::processEvents();
        // The save stands to the left of &&, so an earlier failure does not keep later images from
        // being written, and ok stays false once it is false.
        ok = host.grab().save(dir.filePath(name)) && ok;
    };

    CLegend* legend = graph.impl()->legendPart().legend();
    legend->SetAutoHide(false);
    graph.ShowLegend(TRUE);
    save(QStringLiteral("legend-right.png"));
    legend->SetPosition(CLegend::Top);
    save(QStringLiteral("legend-top.png"));
    graph.ShowLegend(FALSE);

    graph.AddFloatingLabel(graph.impl()->mapToGlobal(QPoint(260, 120)));
    save(QStringLiteral("floating-label.png"));
    // The label and its frame four times as large.
    const QRect around =
        graph.impl()->floatingLabelsPart().SelectedFloatingLabel()->rect().adjusted(-20, -20, 20, 20);
    ok = host.grab(around)
             .scaled(around.size() * 4)
             .save(dir.filePath(QStringLiteral("floating-label-zoom.png"))) &&
         ok;
    graph.impl()->floatingLabelsPart().DeselectFloatingLabel(true);

    // The limit box is opened by position, so the graph is replotted before the label's rectangle
    // is read and its centre taken.
    graph.Replot();
    const GraphWin::Rect r = graph.impl()->state().limitLabelRects[GraphWin::LL_X_HIGH];
    graph.impl()->limitEditPart().OpenLimitEdit(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    save(QStringLiteral("limit-box.png"));
    if (QWidget* box = graph.impl()->limitEditPart().limitEdit()) {
        const QRect around = box->geometry().adjusted(-20, -10, 20, 10);
        ok = host.grab(around)
                 .scaled(around.size() * 4)
                 .save(dir.filePath(QStringLiteral("limit-box-zoom.png"))) &&
             ok;
    }
    _TerminateGraphWin();
    return ok ? 0 : 1;
}
