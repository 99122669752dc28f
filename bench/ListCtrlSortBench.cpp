// Sorting the report list: 10,000 rows by a float column (parsed in the user's locale) and by a
// text column, the work of one header click (goal: under 100 ms each).
#include "Common/TevUI/ListCtrlEx.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

// The rows in a new random order each time, so that no run sorts sorted input.
void Fill(CListCtrlEx& list, QRandomGenerator& random)
{
    list.DeleteAllItems();
    for (int i = 0; i < kRows; ++i) {
        const double value = random.bounded(2000000) / 1000.0 - 1000.0;
        const QString name = QStringLiteral("Sample %1-%2").arg(random.bounded(100000)).arg(i);
        list.AddRow(QStringLiteral("|%1|%2|%3").arg(name, QString::number(value, 'f', 3), QString::number(i)));
    }
}

void SortColumn(benchmark::State& state, int column)
{
    CListCtrlEx list;
    list.resize(600, 400);
    list.Initialize(QStringLiteral("|,Name,-1|,Value,30%,F|,Index,20%,D"));
    QRandomGenerator random(42);
    for (auto _ : state) {
        state.PauseTiming();
        Fill(list, random);
        state.ResumeTiming();
        list.SortOn(column);
        if (list.GetItemCount() != kRows)
            state.SkipWithError("rows lost");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortFloatColumn(benchmark::State& state)
{
    SortColumn(state, 1);
}
void BM_SortTextColumn(benchmark::State& state)
{
    SortColumn(state, 0);
}
BENCHMARK(BM_SortFloatColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextColumn)->Unit(benchmark::kMillisecond);

} // namespace
