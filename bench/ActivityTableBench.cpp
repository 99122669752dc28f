// The activity table: 10 data sets of 100,000-point courses over 10,000 time rows, the whole grid
// rebuilt and every data set's columns filled (goal: under 1 s).
#include "Spectro/KineticsComponents/Activity/ActivityTable.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Activity;

void BM_RebuildTenDataSetsOverTenThousandRows(benchmark::State& state)
{
    constexpr int kPoints = 100000, kSets = 10;
    std::vector<double> t(kPoints), a(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        t[std::size_t(i)] = i * 0.1;
        a[std::size_t(i)] = 0.2 + 1e-5 * i + 1e-4 * ((i * 7919) % 13);
    }
    auto* table = new CActivityTable;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(table));
    for (int k = 0; k < kSets; ++k)
        table->AddData(QStringLiteral("Course %1").arg(k), t.data(), a.data(), kPoints);
    table->SetTimeData(0, 9999, 1);
    if (table->grid()->TimeRowCount() != 10000)
        state.SkipWithError("the table does not hold 10,000 time rows");
    for (auto _ : state)
        table->grid()->RequestRefresh(CActivityGrid::RefreshRebuild);
}
BENCHMARK(BM_RebuildTenDataSetsOverTenThousandRows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
