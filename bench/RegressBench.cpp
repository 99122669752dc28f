// Calibration curves: concentration from signal (YtoX), the work done for every reading, and the fit
// done after every change of the standards.
#include "Common/RegressLib/RegressLib.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace RegressLib;

namespace {

// Signals spread over the curve's range, visited in turn so that branch prediction cannot learn one.
std::vector<double> Signals(const CBaseCCTemplate& curve, double xLo, double xHi, int count)
{
    std::vector<double> signals;
    for (int i = 0; i < count; ++i) {
        double y = 0.0;
        curve.XtoY(xLo + (xHi - xLo) * (i * 0.618034 - std::floor(i * 0.618034)), &y);
        signals.push_back(y);
    }
    return signals;
}

void RunYtoX(benchmark::State& state, const CBaseCCTemplate& curve, const std::vector<double>& signals)
{
    size_t i = 0;
    double sum = 0.0;
    for (auto _ : state) {
        double x = 0.0;
        if (curve.YtoX(signals[i], &x) != RL_OK)
            state.SkipWithError("YtoX failed");
        sum += x;
        i = i + 1 == signals.size() ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

std::unique_ptr<CNormalPolyTemplate> Fitted(const CRuntimeClass* solution, double (*f)(double), double xLo,
                                            double xHi, int n)
{
    auto curve = std::make_unique<CNormalPolyTemplate>();
    curve->Initialize(solution, &CLinearCCXAxis::classCLinearCCXAxis, &CLinearCCYAxis::classCLinearCCYAxis);
    for (int i = 0; i < n; ++i) {
        const double x = xLo + (xHi - xLo) * i / (n - 1);
        curve->AddStandard(x, f(x) * (1.0 + 0.002 * std::sin(7.0 * i)), 1.0);
    }
    if (curve->UpdateWorkingCurve() != RL_OK)
        return nullptr;
    return curve;
}

// A bending absorbance curve, monotone over its standards.
double Saturating(double x)
{
    return 0.01 + 0.42 * x - 0.035 * x * x + 0.0012 * x * x * x;
}
// A curve with a maximum and a minimum inside its standards, so inversions restart on a segment.
double Turning(double x)
{
    return x * x * x - 6.0 * x * x + 9.0 * x + 0.5;
}

void BM_YtoX_Cubic(benchmark::State& state)
{
    auto curve = Fitted(&C3Without0::classC3Without0, Saturating, 0.0, 8.0, 9);
    if (!curve)
        return state.SkipWithError("fit failed");
    RunYtoX(state, *curve, Signals(*curve, 0.0, 8.0, 997));
}
BENCHMARK(BM_YtoX_Cubic);

void BM_YtoX_CubicTurning(benchmark::State& state)
{
    auto curve = Fitted(&C3Without0::classC3Without0, Turning, 0.9, 4.0, 8);
    if (!curve)
        return state.SkipWithError("fit failed");
    RunYtoX(state, *curve, Signals(*curve, 1.2, 2.8, 997));
}
BENCHMARK(BM_YtoX_CubicTurning);

void BM_YtoX_Spline(benchmark::State& state)
{
    auto curve =
        Fitted(&CSplineTrans::classCSplineTrans, Saturating, 0.0, 8.0, static_cast<int>(state.range(0)));
    if (!curve)
        return state.SkipWithError("fit failed");
    RunYtoX(state, *curve, Signals(*curve, 0.0, 8.0, 997));
}
BENCHMARK(BM_YtoX_Spline)->Arg(6)->Arg(20);

// A whole fit as the calibration control runs it after each change of the standards: transforms,
// the weighted least squares, the fitted values and both statistics objects.
void BM_Fit_Cubic20(benchmark::State& state)
{
    CNormalPolyTemplate curve;
    curve.Initialize(&C3Without0::classC3Without0, &CLinearCCXAxis::classCLinearCCXAxis,
                     &CLinearCCYAxis::classCLinearCCYAxis);
    for (int i = 0; i < 20; ++i) {
        const double x = 8.0 * i / 19.0;
        curve.AddStandard(x, Saturating(x) * (1.0 + 0.002 * std::sin(7.0 * i)), 1.0 + 0.1 * (i % 3));
    }
    for (auto _ : state) {
        if (curve.UpdateWorkingCurve() != RL_OK)
            state.SkipWithError("fit failed");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fit_Cubic20);

} // namespace

BENCHMARK_MAIN();
