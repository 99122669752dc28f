// Draws a graph offscreen with its crosshair and value windows, a zoom box in the middle of its
// drag, its context menu, a marker-line pair being dragged, and grid, highlight, areas and reference lines,
// into PNG files in the folder named by the first argument.
#include "ScreenshotGraph.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

int main(int argc, char** argv)
{
    GraphScreenshots::drawOffscreenByDefault();
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    _InitializeGraphWin();
    GraphScreenshots::CalibrationGraph shot(QSize(640, 440), GraphWin::Rect{0, 0, 640, 440}, 0x71,
                                            QStringLiteral("Nitrate at 220 nm"),
                                            QStringLiteral("Transmittance (%)"));
    QWidget& host = shot.host;
    CGraph& graph = shot.graph;
    graph.SetXAxisNumFmt(QStringLiteral("%.2f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.3f"));
    graph.SetYAxisNumFmt(1, QStringLiteral("%.1f"));
    const double sx[] = {1, 2, 3, 4, 5, 6}, sy[] = {0.17, 0.33, 0.49, 0.63, 0.81, 0.97};
    const double fx[] = {0, 7}, fy[] = {0.01, 1.13};
    graph.AddPlotData(QStringLiteral("Standards"), 1, sx, sy, 6, 0x0000FF, 5, 3);
    graph.AddPlotData(QStringLiteral("Fit"), 1, fx, fy, 2, 0x008000, 0, 0);
    graph.Radar();
    host.show();
    graph.ShowGraph();
    bool ok = QTest::qWaitForWindowExposed(&host);
    CGraphPrv* g = graph.impl();
    const GraphWin::Rect p = g->state().plotRect;
    const auto save = [&](QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        ok = w->grab().save(dir.filePath(name)) && ok;
    };
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, g->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &e);
    };

    QCursor::setPos(g->mapToGlobal(QPoint(2, 2)));
    graph.DisplayCrossHair(TRUE);
    send(QEvent::MouseMove, QPoint(p.left + 230, p.top + 120), Qt::NoButton, Qt::NoButton);
    save(&host, QStringLiteral("crosshair.png"));
    ok = graph.GetBitmap().save(dir.filePath(QStringLiteral("crosshair-bitmap.png"))) && ok;
    graph.DisplayCrossHair(FALSE);

    send(QEvent::MouseButtonPress, QPoint(p.left + 80, p.top + 60), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(p.left + 300, p.top + 220), Qt::NoButton, Qt::LeftButton);
    save(&host, QStringLiteral("zoom-box.png"));
    send(QEvent::MouseMove, QPoint(p.left + 300, p.top + 220), Qt::NoButton, Qt::NoButton); // dropped
    g->releaseMouse();

    QMenu* menu = g->menu().DisplayMenu(g->mapToGlobal(QPoint(p.left + 100, p.top + 100)));
    QTest::keyClick(menu, Qt::Key_Down);
    save(menu, QStringLiteral("context-menu.png"));
    menu->close();

    double first = 2, second = 5;
    graph.AddMarkerLine(&host, 2, QStringLiteral("Standards"), &first, &second, FALSE);
    const int y = (p.top + p.bottom) / 2;
    send(QEvent::MouseMove, QPoint(g->DataToPixelX(5) + 2, y), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseMove, QPoint(g->DataToPixelX(4), y), Qt::NoButton, Qt::LeftButton);
    save(&host, QStringLiteral("marker-lines.png"));
    send(QEvent::MouseButtonRelease, QPoint(g->DataToPixelX(4), y), Qt::LeftButton, Qt::NoButton);
    graph.RemoveMarkerLine();

    // Grid, a highlighted stretch of a line, two shaded areas under it and two reference lines.
    graph.SetYAxisLabel(1, QString()); // a grid follows one tick table only
    graph.SetGridAttributes(8 | 16, 0xC0C0C0, 2);
    const double lx[] = {0, 1, 2, 3, 4, 5, 6, 7}, ly[] = {0.01, 0.17, 0.33, 0.49, 0.65, 0.81, 0.97, 1.13};
    graph.AddPlotData(QStringLiteral("Line"), 1, lx, ly, 8, 0x008000, 0, 0);
    graph.AddHighlightRegion(QStringLiteral("Line"), 1, 2, 5, 0xFF00FF, 0);
    graph.AddAreaData(QStringLiteral("Line"), 1, 0, 2, 1, 0xFFC080, 10);
    graph.AddAreaData(QStringLiteral("Line"), 2, 5, 7, 1, 0x0080FF, 4);
    graph.AddReferenceLine(QStringLiteral("Reference concentration"), 1, 3.5);
    graph.AddReferenceLine(QStringLiteral("Reference absorbance"), 0, 0.75);
    graph.Replot();
    save(&host, QStringLiteral("grid-and-lines.png"));
    _TerminateGraphWin();
    return ok ? 0 : 1;
}
