// Calibration-curve model: adding 200 standards and refitting a second-order curve (goal: under
// 5 ms); sorting a list of 100,000 points (goal: under 100 ms).
#include "Spectro/PhotometricsComponents/CurveView/Model/CalCurve.h"

#include "Common/TevUtil/VariantArchive.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times the curve model without its control: one benchmark fits 200 slightly scattered standards
// in a fresh model on each pass, the other sorts a copy of a shuffled 100,000-point list.
void AddAndRefit200(benchmark::State& state)
{
    std::vector<double> x(200), y(200);
    for (int i = 0; i < 200; ++i) {
        x[size_t(i)] = 0.05 * (i + 1);
        y[size_t(i)] = 0.02 + 0.4 * x[size_t(i)] - 0.01 * x[size_t(i)] * x[size_t(i)] + 1e-4 * std::sin(i);
    }
    Platform::Com::Variant vx, vy, none;
    TevUtil::CVariant::CreateSafeArrayVariant(vx, x.data(), 200);
    TevUtil::CVariant::CreateSafeArrayVariant(vy, y.data(), 200);
    for (auto _ : state) {
        CurveView::CCalCurve model;
        model.SetOrder(1);
        if (model.AddStandards(vx, vy, none, none) != CurveView::kCurveOk)
            state.SkipWithError("the fit failed");
        benchmark::DoNotOptimize(model.IsWorkingCurveValid());
    }
}
BENCHMARK(AddAndRefit200)->Unit(benchmark::kMillisecond);

void Sort100000(benchmark::State& state)
{
    CurveView::CDataList source;
    // 100003 is prime, so the x values are all different but out of order: 0, 7919, 15838 and so
    // on, until i = 13 wraps round to 2944.
    for (int i = 0; i < 100000; ++i)
        source.Add(std::fmod(i * 7919.0, 100003.0), i, 1.0, 0.0, -1);
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is made off the clock, and each pass needs one because sorting a list already
        // in order would measure something else.
        CurveView::CDataList list = source;
        state.ResumeTiming();
        list.Sort();
        benchmark::DoNotOptimize(list.GetCount());
    }
}
BENCHMARK(Sort100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
