// The wavelength column's spectrum evaluation over a 100,000-point noisy spectrum, by peak and by
// area (goals: under 50 ms and under 5 ms).
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

void Evaluate(benchmark::State& state, short type)
{
    constexpr size_t n = 100000;
    std::vector<double> x(n), y(n);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.002);
    for (size_t i = 0; i < n; ++i) {
        x[i] = 1100.0 - 0.008 * double(i); // long to short wavelengths, as the instrument scans
        const double d = (x[i] - 650.0) / 40.0;
        y[i] = 0.2 + 0.8 * std::exp(-d * d) + noise(random);
    }
    PhotoTbl::CWavelengthColNode column;
    column.SetEvaluationType(type);
    column.SetSpectrum(y, x);
    for (auto _ : state)
        benchmark::DoNotOptimize(column.Evaluate());
}

} // namespace

BENCHMARK_CAPTURE(Evaluate, peak, PhotoTbl::CWavelengthColNode::evalPeak)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Evaluate, area, PhotoTbl::CWavelengthColNode::evalArea)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
