// Area meter: RecalcAreas over 50 data sets of 100,000 points with 20 regions each, every region a
// tenth of its spectrum, with the update events connected (goal: under 100 ms).
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Fills one area meter with copies of the same sine curve, marks overlapping regions in each and
// times RecalcAreas alone, since the filling lies before the loop. A lambda on UpdateArea counts
// the signals, which keeps the cost of delivering them in the measured time.
void RecalcAreas50x20(benchmark::State& state)
{
    constexpr int kSets = 50, kPoints = 100000, kRegions = 20;
    std::vector<double> x(kPoints), y(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        x[i] = 190.0 + 0.01 * i;
        y[i] = 1.0 + std::sin(i / 500.0);
    }
    ComPtr<AreaMeter::CAreaMeterCtrl> ctrl(new AreaMeter::CAreaMeterCtrl);
    long updates = 0;
    QObject::connect(ctrl.get(), &AreaMeter::CAreaMeterCtrl::UpdateArea, [&updates] { ++updates; });
    const double span = x.back() - x.front();
    for (int s = 0; s < kSets; ++s) {
        const std::string name = "set " + std::to_string(s);
        ctrl->AddData(name.c_str(), x.data(), y.data(), kPoints, 2);
        for (int r = 0; r < kRegions; ++r) {
            // Starts spread over the first 90 % of the span, so the last region, r = 19, runs from
            // 85.5 % to 95.5 % and stays inside the data.
            const double start = x.front() + span * 0.9 * r / kRegions;
            ctrl->AddRegion(name.c_str(), start, start + span / 10, -1, -1, "");
        }
    }
    for (auto _ : state)
        ctrl->RecalcAreas();
    // The count is never reset, so it covers all iterations and any signals from the filling.
    state.counters["updates"] = double(updates);
}

} // namespace

BENCHMARK(RecalcAreas50x20)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // QApplication picks its platform when constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
