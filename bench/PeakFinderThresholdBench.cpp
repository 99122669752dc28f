// The peak finder control: a threshold change on a data set of 100,000 points with 500 peaks and
// valleys, with its events, history line and table (goal: under 50 ms). Runs offscreen.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace PeakFinder;

void BM_ThresholdChange(benchmark::State& state)
{
    constexpr int kPoints = 100000;
    constexpr int kCycles = 250; // a peak and a valley each
    std::vector<double> x(kPoints), y(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        x[size_t(i)] = 200.0 + i * 0.01;
        y[size_t(i)] = 1.0 + 0.5 * std::sin(2 * M_PI * kCycles * (i + 0.5) / kPoints);
    }
    ComPtr<CPeakFinderCtrl> ctrl(new CPeakFinderCtrl);
    long events = 0;
    QObject::connect(ctrl.get(), &CPeakFinderCtrl::MarkPoint, [&] { ++events; });
    QObject::connect(ctrl.get(), &CPeakFinderCtrl::UnMarkPoint, [&] { ++events; });
    QObject::connect(ctrl.get(), &CPeakFinderCtrl::HistoryChange, [&] { ++events; });
    if (!ctrl->AddData("bench", x.data(), y.data(), kPoints, 2)) {
        state.SkipWithError("AddData refused");
        return;
    }
    const auto rows = ctrl->table().GetRowCount();
    bool high = false;
    for (auto _ : state) {
        high = !high;
        ctrl->SetPeakThreshold(high ? 0.002 : 0.001);
    }
    if (ctrl->table().GetRowCount() != rows)
        state.SkipWithError("the results changed");
    state.counters["rows"] = double(rows);
    state.counters["events"] = double(events);
    ctrl->RemoveAllData();
}
BENCHMARK(BM_ThresholdChange)->Unit(benchmark::kMillisecond);

} // namespace
