// Graph library painting: an 800 x 600 graph of 70 series of 1,000 points repainted (goal: under
// 20 ms), one of a 1,000,000-point series once its reduction is kept (goal: under 20 ms), and a
// crosshair move over the shown 70 series repainted (goal: under 3 ms).
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times painting in two ways. The two repaint benchmarks make a graph without a parent window, add
// their series and pass it to a common loop that draws into an image. The crosshair benchmark
// builds its graph inside a shown widget instead, since it needs mouse events and real paints, and
// compares paint counts to prove that the moves were drawn.
void setUp(CGraph& graph)
{
    graph.CreateGraph(nullptr, GraphWin::Rect{0, 0, 800, 600}, 0x75, 100, 0x3F);
    graph.SetXAxisNumFmt(QStringLiteral("%.0f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.2f"));
    graph.SetGraphTitle(QStringLiteral("Bench"));
    GraphWin::GraphState& s = graph.impl()->state();
    s.xLow = 190, s.xHigh = 1100, s.yLow[0] = -2, s.yHigh[0] = 2;
}

void repaint(benchmark::State& state, CGraph& graph)
{
    QImage image(800, 600, QImage::Format_RGB32);
    graph.SizeGraph(&image, 0, 0, 800, 600, FALSE);
    graph.SetTicMarkType(1, 1, &image);
    for (auto _ : state) {
        // Clearing the image is part of the measured time. The painter below lives for one pass,
        // so it has ended before the next fill.
        image.fill(Qt::white);
        QPainter painter(&image);
        graph.Plot(painter, GraphWin::PlotDevice::of(&image));
    }
}

void BM_Repaint70Series(benchmark::State& state)
{
    CGraph graph;
    setUp(graph);
    std::vector<double> x(1000), y(1000);
    // Series k is shifted by 0.1 * k and has an amplitude of 1 + 0.01 * k, at most 1.69, so all
    // the curves differ and stay within the axis limits of -2 to 2.
    for (int k = 0; k < 70; ++k) {
        for (int i = 0; i < 1000; ++i) {
            x[size_t(i)] = 190 + 0.9 * i;
            y[size_t(i)] = std::sin(i * 0.01 + k * 0.1) * (1 + k * 0.01);
        }
        graph.AddPlotData(QStringLiteral("s%1").arg(k), 1, x.data(), y.data(), 1000, DWORD(0x030507 * k),
                          k % 5, 0);
    }
    repaint(state, graph);
}

void BM_RepaintMillionPointsCached(benchmark::State& state)
{
    CGraph graph;
    setUp(graph);
    const int n = 1'000'000;
    std::vector<double> x(n), y(n);
    // The fast ripple repeats about every 17 points, so a single pixel column covers dozens of
    // full ripples and a reduction has to keep their height, not just one sample.
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = 190 + 910.0 * i / n;
        y[size_t(i)] = std::sin(i * 0.0001) + 0.05 * std::sin(i * 0.37);
    }
    graph.AddPlotData(QStringLiteral("long"), 1, x.data(), y.data(), n, 0xFF0000, 0, 0);
    repaint(state, graph);
}

void BM_CrossHairMove70Series(benchmark::State& state)
{
    QWidget host;
    host.resize(800, 600);
    CGraph graph;
    graph.CreateGraph(&host, GraphWin::Rect{0, 0, 800, 600}, 0x71, 100, 0x3F);
    graph.SetXAxisNumFmt(QStringLiteral("%.0f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.2f"));
    graph.SetXAxisLimits(190, 1100);
    graph.SetYAxisLimits(-2, 2, 0);
    std::vector<double> x(1000), y(1000);
    for (int k = 0; k < 70; ++k) {
        for (int i = 0; i < 1000; ++i) {
            x[size_t(i)] = 190 + 0.9 * i;
            y[size_t(i)] = std::sin(i * 0.01 + k * 0.1) * (1 + k * 0.01);
        }
        graph.AddPlotData(QStringLiteral("s%1").arg(k), 1, x.data(), y.data(), 1000, DWORD(0x030507 * k),
                          k % 5, 0);
    }
    host.show();
    graph.ShowGraph();
    graph.DisplayCrossHair(TRUE);
    CGraphPrv* g = graph.impl();
    // Waits for the first paint, but for no more than 1,000 rounds, so a window that never paints
    // cannot hang the run.
    for (int i = 0; i < 1000 && g->paintCount() == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Taken after the first paint, so only paints caused by the moves enter the counter.
    const int paintsBefore = g->paintCount();
    const GraphWin::Rect p = g->state().plotRect;
    int step = 0;
    for (auto _ : state) {
        // Each step goes one pixel right and seven down, wrapping inside a margin of five pixels.
        // With a height of 500, step 70 is back at top + 5, because 490 % 490 is 0. The plot must
        // be wider and higher than 10 pixels for the remainders to work.
        const QPoint at(p.left + 5 + step % (p.width() - 10), p.top + 5 + (step * 7) % (p.height() - 10));
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, g->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Sent directly instead of posted, so Qt cannot merge several moves into one; the repaint
        // then draws at once, within the same pass.
        QCoreApplication::sendEvent(g, &move);
        g->repaint();
    }
    // Each move must have painted, or the time says nothing.
    state.counters["paints per move"] = double(g->paintCount() - paintsBefore) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_CrossHairMove70Series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint70Series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintMillionPointsCached)->Unit(benchmark::kMillisecond);
