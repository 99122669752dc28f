// Spectrum graph: repainting a 1,000-pixel-wide graph that holds 1,000,000 points (goal: under 16 ms),
// with the reduced polyline cached while ranges and size stay, and with it rebuilt on every paint.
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

} // namespace
