// The SEP table with a set of 1,000 validation samples and its result row. Goals: AddData of a
// prediction with the SEP refresh under 10 ms; deleting 500 selected samples under 500 ms.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Platform::Com::Variant;
using SepGrid::CSepGridCtrl;

// Both benchmarks start from a full table built by makeTable and held in a Control. The first
// keeps one table and times the overwriting of predictions in it; the second builds a new table
// for each pass and times only the deletion. The message recorder is declared before the table in
// both, so it outlives it.
constexpr int kSamples = 1000;

struct Released {
    // The control is reference counted, so the owner gives back the reference taken in makeTable
    // instead of deleting the object.
    void operator()(CSepGridCtrl* c) const { c->Release(); }
};
using Control = std::unique_ptr<CSepGridCtrl, Released>;

QString id(int i)
{
    return QStringLiteral("V_%1").arg(i);
}

// A complete set: every sample with its laboratory and predicted values, then the result row.
Control makeTable()
{
    Control t(new CSepGridCtrl);
    t->AddRef();
    t->resize(1200, 800);
    t->OnCreate();
    t->SetSepSamplesCnt(kSamples);
    const QString laboratory = SepGrid::sepString(SepGrid::IDS_SEP_LAB_CONC);
    const QString predicted = SepGrid::sepString(SepGrid::IDS_SEP_PREDICTED);
    for (int i = 1; i <= kSamples; ++i) {
        t->Automation().AddRow(id(i));
        t->Automation().AddData(laboratory, id(i), Variant::fromDouble(10.0));
        // The predictions rise from 10.001 for the first sample to 11.0 for the last, against a
        // constant laboratory value of 10.0, so the errors differ from sample to sample.
        t->Automation().AddData(predicted, id(i), Variant::fromDouble(10.0 + 0.001 * i));
    }
    // The row is added only when the calculation is not yet complete, so that a table which
    // already has its result does not get a second one.
    if (!t->IsSepCalcComplete())
        t->AddSepResultRow();
    return t;
}

// Rows count from 1. A row counts when its id is not empty, and this includes the result row.
int shownSamples(CSepGridCtrl& t)
{
    int n = 0;
    for (TevGrid::ROWCOL r = 1; r <= t.Grid()->GetRowCount(); ++r)
        if (!t.View().SampleIdAtRow(int(r)).isEmpty())
            ++n;
    return n;
}

void BM_AddPredictionWithSepRefresh(benchmark::State& state)
{
    TevUtil::ScopedRecordingMessages messages;
    Control t = makeTable();
    if (!t->IsSepCalcComplete()) {
        state.SkipWithError("the set has no result row");
        return;
    }
    const QString predicted = SepGrid::sepString(SepGrid::IDS_SEP_PREDICTED);
    int n = 0;
    for (auto _ : state) {
        // The sample number wraps after 1,000, but 50 passes reach only samples 1 to 50. Their
        // stored predictions are at most 10.05 and the new ones run from 11.00 to 11.06, so every
        // call really changes a value.
        const int sample = 1 + n % kSamples;
        benchmark::DoNotOptimize(
            t->Automation().AddData(predicted, id(sample), Variant::fromDouble(11.0 + 0.01 * (n % 7))));
        ++n;
    }
}
BENCHMARK(BM_AddPredictionWithSepRefresh)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Delete500SelectedSamples(benchmark::State& state)
{
    TevUtil::ScopedRecordingMessages messages;
    // Keeps the count of the latest pass. After the loop the last one must be 1000 - 500 + 1 =
    // 501.
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Control t = makeTable();
        TevGrid::CGXRange rows;
        rows.SetRows(1, 500);
        t->Grid()->SelectRange(rows, TRUE);
        state.ResumeTiming();
        t->RowOperations().DeleteTblRows(0, FALSE, TRUE, 0);
        state.PauseTiming();
        // The count and the release of the table are done with the timer stopped, leaving
        // DeleteTblRows as the only timed work.
        left = shownSamples(*t);
        t.reset();
        state.ResumeTiming();
    }
    // The other half and the result row stay.
    if (left != kSamples - 500 + 1)
        state.SkipWithError("the selected samples did not all go");
}
BENCHMARK(BM_Delete500SelectedSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
