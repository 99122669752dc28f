// Calibration-curve control: AddStandards of 200 standards on a second-order curve with the curve,
// both bands and the replot that follow it (goal: under 50 ms).
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"

#include "Common/TevUtil/VariantArchive.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times the curve control as a user of it would see it, from a call with two arrays of doubles to
// the finished curve and bands. The standards are removed off the clock before each pass.
Platform::Com::Variant doubles(const std::vector<double>& values)
{
    Platform::Com::Variant v;
    TevUtil::CVariant::CreateSafeArrayVariant(v, values.data(), int(values.size()));
    return v;
}

void BM_AddStandards200SecondOrder(benchmark::State& state)
{
    CurveView::StartCurveViewLibrary();
    ComPtr<IDispatch> ref;
    auto* control = new CurveView::CCurveViewCtrl;
    // ref keeps the control alive for the whole function, while the calls go through the raw
    // pointer.
    ref = ComPtr<IDispatch>(static_cast<IDispatch*>(control));
    control->resize(800, 600);
    control->SetOrder(1);
    control->SetStats(0x8005);
    control->graphMembers().SetXAxisLimits(0, 20);
    std::vector<double> x, y;
    for (int i = 0; i < 200; ++i) {
        x.push_back(0.1 * i);
        // The last term shifts the points by -0.01, 0 and 0.01 in turn, so the fit leaves
        // residuals.
        y.push_back(0.02 * x.back() * x.back() + 0.5 * x.back() - 0.01 + ((i % 3) - 1) * 0.01);
    }
    const Platform::Com::Variant vx = doubles(x), vy = doubles(y), none;
    for (auto _ : state) {
        state.PauseTiming();
        control->DeleteAllStandards();
        state.ResumeTiming();
        benchmark::DoNotOptimize(control->AddStandards(vx, vy, none, none));
    }
    // Without the band the measured time would lack part of the work, so the result is rejected.
    if (!control->graph()->impl()->FindPlotData(QStringLiteral("Upper 95% Confidence Level")))
        state.SkipWithError("no confidence band was drawn");
}
BENCHMARK(BM_AddStandards200SecondOrder)->Unit(benchmark::kMillisecond);

} // namespace
