// The splicer's computations on 100,000-point curves: a trim with resampling and a stitch of two
// whole curves (goal: under 20 ms each). Measured with the program's own allocator settings.
#include "Spectro/SpectrumComponents/Splicer/TrimStitch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace Splicer;

constexpr int kPoints = 100000;

struct Owned {
    std::vector<double> x, y;
};

// From x0 in steps of dx, a smooth signal.
Owned curve(double x0, double dx)
{
    Owned c{std::vector<double>(kPoints), std::vector<double>(kPoints)};
    for (int i = 0; i < kPoints; ++i) {
        c.x[size_t(i)] = x0 + dx * i;
        c.y[size_t(i)] = 50.0 + 20.0 * std::sin(c.x[size_t(i)] / 37.0);
    }
    return c;
}

void BM_TrimInterpolated(benchmark::State& state)
{
    const Owned c = curve(190.0, 0.1);
    const CDataSetObj set("a", c.x.data(), c.y.data(), kPoints, 2);
    TrimRequest request;
    request.lo = 1190.0;
    request.hi = 9190.0;
    request.interpolate = true;
    // The largest target: the finest step.
    request.optimizer = 32767;
    for (auto _ : state) {
        SpliceResult r = CTrimCalculator::Trim(set, request);
        if (!r.ok())
            state.SkipWithError("trim failed");
        benchmark::DoNotOptimize(r.y.data());
    }
}
BENCHMARK(BM_TrimInterpolated)->Unit(benchmark::kMillisecond);

void BM_TrimOutside(benchmark::State& state)
{
    const Owned c = curve(190.0, 0.1);
    const CDataSetObj set("a", c.x.data(), c.y.data(), kPoints, 2);
    TrimRequest request;
    request.lo = 1190.0;
    request.hi = 2190.0;
    request.region = 1;
    for (auto _ : state) {
        SpliceResult r = CTrimCalculator::Trim(set, request);
        benchmark::DoNotOptimize(r.y.data());
    }
}
BENCHMARK(BM_TrimOutside)->Unit(benchmark::kMillisecond);

void BM_Stitch(benchmark::State& state)
{
    const Owned a = curve(190.0, 0.1), b = curve(20000.0, 0.1);
    const CDataSetObj first("a", a.x.data(), a.y.data(), kPoints, 2);
    const CDataSetObj second("b", b.x.data(), b.y.data(), kPoints, 2);
    StitchRequest request{190.0, 10189.9, 20000.0, 29999.9, false, 32767};
    for (auto _ : state) {
        SpliceResult r = CStitchCalculator::Stitch(first, second, request);
        if (!r.ok())
            state.SkipWithError("stitch failed");
        benchmark::DoNotOptimize(r.y.data());
    }
}
BENCHMARK(BM_Stitch)->Unit(benchmark::kMillisecond);

} // namespace
