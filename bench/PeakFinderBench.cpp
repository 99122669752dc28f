// Peak finder detection: resampling, smoothing and search of a 100,000-point noisy spectrum with
// 50 peaks (goal: under 20 ms); the search of an adversarial curve, many qualifying rises whose
// chord tests fail before one far fall (goal: under 20 ms); carrying the descriptions of 5,000
// results over to a new search (goal: under 5 ms).
#include "Spectro/SpectrumComponents/PeakFinder/Detection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using PeakFinder::DataSetDetection;

struct Spectrum {
    std::vector<double> x, y;
};

Spectrum noisyPeaks(size_t n, int peaks)
{
    Spectrum s{std::vector<double>(n), std::vector<double>(n)};
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 1e-4);
    for (size_t i = 0; i < n; ++i) {
        s.x[i] = 190.0 + 0.01 * double(i);
        double v = 0;
        for (int p = 0; p < peaks; ++p) {
            const double centre = 190.0 + (double(p) + 0.5) * 0.01 * double(n) / peaks;
            v += std::exp(-std::pow((s.x[i] - centre) / 2.0, 2));
        }
        s.y[i] = v + noise(random);
    }
    return s;
}

void ResampleSmoothSearch(benchmark::State& state)
{
    const Spectrum s = noisyPeaks(100000, 50);
    DataSetDetection set(s.x.data(), s.y.data(), int(s.x.size()));
    set.settings.interpolate = set.settings.average = true;
    set.settings.interval = 0.01;
    set.settings.threshold = 0.01;
    for (auto _ : state) {
        set.Resample();
        set.Smooth(true);
        set.Search();
        benchmark::DoNotOptimize(set.detector().GetPeakCount());
    }
    state.counters["peaks"] = double(set.detector().GetPeakCount());
}
BENCHMARK(ResampleSmoothSearch)->Unit(benchmark::kMillisecond);

void AdversarialSearch(benchmark::State& state)
{
    // Rises of four steps broken by a small dip, climbing all the way, then one long fall.
    const size_t n = 100000;
    Spectrum s{std::vector<double>(n), std::vector<double>(n)};
    double level = 0;
    for (size_t i = 0; i < n; ++i) {
        s.x[i] = double(i);
        if (i + 20 >= n)
            level -= 5;
        else
            level += i % 5 == 4 ? -0.5 : 1.0;
        s.y[i] = level;
    }
    DataSetDetection set(s.x.data(), s.y.data(), int(n));
    set.settings.threshold = 1e12; // every chord test fails
    for (auto _ : state) {
        set.Search();
        benchmark::DoNotOptimize(set.detector().GetPeakCount());
    }
}
BENCHMARK(AdversarialSearch)->Unit(benchmark::kMillisecond);

void CarryOver(benchmark::State& state)
{
    // 2,500 peaks and 2,500 valleys.
    const size_t n = 50000;
    Spectrum s{std::vector<double>(n), std::vector<double>(n)};
    for (size_t i = 0; i < n; ++i) {
        s.x[i] = 1000.0 + 0.01 * double(i);
        s.y[i] = std::sin(double(i) * 2.0 * M_PI / 20.0);
    }
    DataSetDetection set(s.x.data(), s.y.data(), int(n));
    set.Search();
    set.ResetDescriptions();
    for (size_t i = 0; i < set.descriptions.size(); ++i)
        set.descriptions[i] = "band " + std::to_string(i);
    const DataSetDetection::Snapshot previous = set.snapshot();
    for (auto _ : state) {
        set.CarryOver(previous);
        benchmark::DoNotOptimize(set.descriptions.data());
    }
    state.counters["results"] = double(set.descriptions.size());
}
BENCHMARK(CarryOver)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
