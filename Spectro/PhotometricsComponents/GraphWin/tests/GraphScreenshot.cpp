// Draws a sample graph offscreen into the PNG file named by the first argument (for looking at).
#include "ScreenshotGraph.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cmath>

// Answers 2 without a file name, 1 if the picture cannot be saved and 0 otherwise. A second
// argument, whatever its text, changes the tick mark style from 1 to 0.
int main(int argc, char** argv)
{
    // Has to run before the QApplication is built, because Qt chooses its platform plugin there.
    GraphScreenshots::drawOffscreenByDefault();
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    _InitializeGraphWin();
    GraphScreenshots::CalibrationGraph shot(QSize(820, 620), GraphWin::Rect{10, 10, 810, 610}, 0x73,
                                            QStringLiteral("Calibration of nitrate at 220 nm"),
                                            QStringLiteral("Transmittance (%)"));
    QWidget& host = shot.host;
    CGraph& graph = shot.graph;
    graph.SetXAxisNumFmt(QStringLiteral("%.1f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.3f"));
    graph.SetYAxisNumFmt(1, QStringLiteral("%.0f"));
    GraphWin::GraphState& s = graph.impl()->state();
    s.xLow = 0, s.xHigh = 7, s.yLow[0] = 0, s.yHigh[0] = 1.2, s.yLow[1] = 0, s.yHigh[1] = 100;
    graph.SetTicMarkType(argc > 2 ? 0 : 1, 1, nullptr);
    // 141 points at steps of 0.05 run from 0 to 140 * 0.05 = 7, the full width of the X axis.
    std::vector<double> x(141), a(141), b(141), t(141);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 0.05 * double(i);
        a[i] = 0.16 * x[i] + 0.01 * std::sin(x[i] * 3);
        b[i] = 0.12 * x[i] + 0.05;
        // Turns absorbance into percent transmittance: 0 gives 100, and about 1.13 at the right
        // end gives about 7.4. This is why the series goes on the right axis with limits 0 to 100.
        t[i] = 100 * std::pow(10.0, -a[i]);
    }
    graph.AddPlotData(QStringLiteral("Standards"), 1, x.data(), a.data(), 141, 0x0000FF, 0, 0);
    graph.AddPlotData(QStringLiteral("Fit"), 1, x.data(), b.data(), 141, 0x008000, 1, 0);
    graph.AddPlotData(QStringLiteral("Transmittance"), 2, x.data(), t.data(), 141, 0xC00000, 0, 0);
    host.show();
    graph.ShowGraph();
    const bool saved = graph.impl()->grab().save(QString::fromLocal8Bit(argv[1]));
    _TerminateGraphWin();
    return saved ? 0 : 1;
}
