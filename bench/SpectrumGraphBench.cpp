// Spectrum graph: repainting a 1,000-pixel-wide graph that holds 1,000,000 points (goal: under 16 ms),
// with the reduced polyline cached while ranges and size stay, and with it rebuilt on every paint;
// auto-scaling and painting data whose ranges are degenerate at large magnitudes, narrower than
// rounding allows or not finite (goal: under 100 ms each).
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Fixture {
    Fixture() : x(1000000), y(1000000)
    {
        for (size_t i = 0; i < x.size(); ++i) {
            x[i] = double(i);
            y[i] = std::sin(double(i) / 5000) + double(i % 97) / 970;
        }
        graph = new SpectrumGraph::CSpectrumGraph;
        ref = ComPtr<SpectrumGraph::ISpectrumGraph>(static_cast<SpectrumGraph::ISpectrumGraph*>(graph));
        graph->resize(1000, 500);
        graph->AddData("Large", x.data(), y.data(), LONG(x.size()), 0, 0, 0, 0);
        graph->AutoScale(TRUE);
    }
    std::vector<double> x, y;
    SpectrumGraph::CSpectrumGraph* graph;
    ComPtr<SpectrumGraph::ISpectrumGraph> ref;
};

void paint(SpectrumGraph::CSpectrumGraph* graph, QImage& image)
{
    QPainter p(&image);
    graph->DrawTo(&p, image.rect());
}

void BM_RepaintCached(benchmark::State& state)
{
    Fixture f;
    QImage image(1000, 500, QImage::Format_ARGB32_Premultiplied);
    paint(f.graph, image);
    for (auto _ : state)
        paint(f.graph, image);
}
BENCHMARK(BM_RepaintCached)->Unit(benchmark::kMillisecond);

void BM_RepaintAfterRangeChange(benchmark::State& state)
{
    Fixture f;
    QImage image(1000, 500, QImage::Format_ARGB32_Premultiplied);
    double shift = 0;
    for (auto _ : state) {
        shift = shift == 0 ? 1 : 0;
        f.graph->SetXRange(shift, 999999 + shift);
        paint(f.graph, image);
    }
}
BENCHMARK(BM_RepaintAfterRangeChange)->Unit(benchmark::kMillisecond);

// The data that once hung the tick loops, and spans that overflow.
struct DegenerateCase {
    const char* name;
    std::vector<double> x, y;
};
const DegenerateCase kDegenerate[] = {
    {"one point at x = 1e17", {1e17}, {1}},
    {"every y equal to 1e17", {1, 2, 3}, {1e17, 1e17, 1e17}},
    {"x in [1e16, 1e16 + 4]", {1e16, 1e16 + 2, 1e16 + 4}, {0, 1, 0}},
    {"x spanning every double", {-1.7976931348623157e308, 1.7976931348623157e308}, {0, 1}},
    {"not numbers and infinities", {1, NAN, 3, INFINITY}, {INFINITY, 2, NAN, 4}},
};

void BM_AutoScaleAndPaintDegenerate(benchmark::State& state)
{
    const DegenerateCase& c = kDegenerate[state.range(0)];
    state.SetLabel(c.name);
    auto* graph = new SpectrumGraph::CSpectrumGraph;
    ComPtr<SpectrumGraph::ISpectrumGraph> ref(static_cast<SpectrumGraph::ISpectrumGraph*>(graph));
    graph->resize(1000, 500);
    graph->AddData("Data", c.x.data(), c.y.data(), LONG(c.x.size()), 0, 0, 0, 0);
    QImage image(1000, 500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph->AutoScale(TRUE);
        paint(graph, image);
    }
}
BENCHMARK(BM_AutoScaleAndPaintDegenerate)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
