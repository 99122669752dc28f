// The shared spectrum numerics on 100,000 points: the peak and valley search of a noisy spectrum
// with 50 peaks (goal: under 1 ms), beside a plain scan for local maxima of the same data (the
// reference: the least a search must do); resampling a descending spectrum onto 180,000 points
// through the cubic spline (goal: under 5 ms), into the caller's arrays and allocating its own.
// Measured with the program's own allocator settings.
#include "Common/SpectrumMath/PeakValleyFinder.h"
#include "Common/SpectrumMath/Resample.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr size_t kPoints = 100000;

struct Spectrum {
    std::vector<double> x, y;
};

// 190 nm upwards every 0.01 nm, or downwards from 1190 nm.
Spectrum noisyPeaks(size_t n, int peaks, bool descending)
{
    Spectrum s{std::vector<double>(n), std::vector<double>(n)};
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 1e-4);
    for (size_t i = 0; i < n; ++i) {
        s.x[i] = descending ? 1190.0 - 0.01 * double(i) : 190.0 + 0.01 * double(i);
        double v = 0;
        for (int p = 0; p < peaks; ++p) {
            const double centre =
                s.x[0] + (descending ? -1 : 1) * (double(p) + 0.5) * 0.01 * double(n) / peaks;
            v += std::exp(-std::pow((s.x[i] - centre) / 2.0, 2));
        }
        s.y[i] = v + noise(random);
    }
    return s;
}

void PeakValleySearch(benchmark::State& state)
{
    const Spectrum s = noisyPeaks(kPoints, 50, false);
    SpectrumMath::CPeakValleyFinder finder;
    for (auto _ : state) {
        finder.SetData(s.x.data(), s.y.data(), s.x.size(), SpectrumMath::CPeakValleyFinder::kDefaultThreshold,
                       SpectrumMath::CPeakValleyFinder::kDefaultMinRun);
        benchmark::DoNotOptimize(finder.GetPeakCount());
    }
    state.counters["peaks"] = double(finder.GetPeakCount());
    state.counters["valleys"] = double(finder.GetValleyCount());
}
BENCHMARK(PeakValleySearch)->Unit(benchmark::kMicrosecond);

// The reference: every point higher than the one before and not lower than the one after.
void LocalMaximaScan(benchmark::State& state)
{
    const Spectrum s = noisyPeaks(kPoints, 50, false);
    for (auto _ : state) {
        const double* y = s.y.data();
        size_t count = 0;
        for (size_t i = 1; i + 1 < kPoints; ++i)
            count += (y[i] > y[i - 1]) & (y[i] >= y[i + 1]);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(LocalMaximaScan)->Unit(benchmark::kMicrosecond);

// 1190 nm down to 190 nm onto 180,000 points.
constexpr double kStep = 1000.0 / 179999.0;

void ResampleDescendingInto(benchmark::State& state)
{
    const Spectrum s = noisyPeaks(kPoints, 50, true);
    const int total = SpectrumMath::ResampledCount(s.x.data(), s.y.data(), int(kPoints), kStep);
    std::vector<double> nx(static_cast<size_t>(total)), ny(static_cast<size_t>(total)), y2(kPoints),
        u(kPoints);
    for (auto _ : state) {
        SpectrumMath::ResampleByCubicSplineInto(s.x.data(), s.y.data(), int(kPoints), kStep, nx.data(),
                                                ny.data(), y2.data(), u.data());
        benchmark::DoNotOptimize(ny.data());
    }
    state.counters["points"] = double(total);
}
BENCHMARK(ResampleDescendingInto)->Unit(benchmark::kMillisecond);

void ResampleDescending(benchmark::State& state)
{
    const Spectrum s = noisyPeaks(kPoints, 50, true);
    int total = 0;
    for (auto _ : state) {
        std::unique_ptr<double[]> nx, ny;
        SpectrumMath::ResampleByCubicSpline(s.x.data(), s.y.data(), int(kPoints), kStep, nx, ny, total);
        benchmark::DoNotOptimize(ny.get());
    }
    state.counters["points"] = double(total);
}
BENCHMARK(ResampleDescending)->Unit(benchmark::kMillisecond);

} // namespace
