// Graph library: transforming and reducing a series of 1,000,000 points for a plot 800 pixels wide
// (goal: under 30 ms).
#include "Spectro/PhotometricsComponents/GraphWin/PixelTransform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times ReducePoints on a sine wave with a fine ripple, at 1,250 points per pixel column of the
// plot. The series and both axis transforms are made once before the loop, and the benchmark
// argument switches the function's flag on for the first run and off for the second.
void BM_ReduceMillionPoints(benchmark::State& state)
{
    const int n = 1'000'000;
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = 190.0f + 900.0f * float(i) / n;
        y[size_t(i)] = float(std::sin(i * 0.001) + 0.05 * std::sin(i * 0.37));
    }
    const GraphWin::Rect plot{60, 20, 860, 520};
    const GraphWin::Xform hx = GraphWin::HorzXform(plot, 1090.0, 190.0);
    const GraphWin::Xform vy = GraphWin::VertXform(plot, 1.2, -1.2);
    // Declared outside the loop so that its memory can be reused; the counter reports the size
    // left by the last pass.
    std::vector<GraphWin::Point> out;
    for (auto _ : state) {
        GraphWin::ReducePoints(x.data(), y.data(), n, hx, vy, state.range(0) != 0, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["pixels"] = double(out.size());
}

} // namespace

BENCHMARK(BM_ReduceMillionPoints)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
