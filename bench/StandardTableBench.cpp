// The standards table at 2,000 rows (one wavelength column, the default columns with the weight
// factor). Goals: AddInstrumentData at the last row under 10 ms; an automatic ID under 5 ms;
// deleting 500 selected rows under 500 ms (also 500 rows of standards read three times: 125
// averages with their repeats); ClearAllData under 500 ms.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using StandardGrid::CStandardGridCtrl;

constexpr int kRows = 2000;

// Control gives back a reference instead of deleting, so an object must have had its AddRef before
// the Control lets go of it, as in both table makers.
struct Released {
    void operator()(CStandardGridCtrl* c) const { c->Release(); }
};
using Control = std::unique_ptr<CStandardGridCtrl, Released>;

void read(CStandardGridCtrl& t, const QString& sample, double value)
{
    VARIANT x{}, y{};
    x.vt = VT_R8;
    x.dblVal = 500.0;
    y.vt = VT_R8;
    y.dblVal = value;
    t.Automation().AddInstrumentData(QStringLiteral("A500"), sample, QStringLiteral("S"), x, y,
                                     QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

QString id(int i)
{
    return QStringLiteral("Std_%1").arg(i);
}

// rows standards, each read once.
Control makeTable(int rows)
{
    Control t(new CStandardGridCtrl);
    t->AddRef();
    t->resize(1200, 800);
    t->OnCreate();
    t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString());
    t->Automation().AddWavelengthColParams(QStringLiteral("A500"), 0, 0, 500.0, 500.0);
    t->SetCurveColumnName(QStringLiteral("A500"));
    for (int i = 1; i <= rows; ++i) {
        // The row goes in before its reading. The values rise by 0.001 a standard, from 0.001 for
        // Std_1 to 2.0 for Std_2000.
        t->Automation().AddRow(id(i));
        read(*t, id(i), 0.001 * i);
    }
    return t;
}

void BM_AddInstrumentDataAtLastRow(benchmark::State& state)
{
    TevUtil::ScopedRecordingMessages messages;
    Control t = makeTable(kRows);
    // makeTable used the IDs up to Std_2000, so the new rows start at Std_2001. Each is added with
    // the clock stopped, which leaves only its reading in the measured time.
    int next = kRows + 1;
    for (auto _ : state) {
        state.PauseTiming();
        t->Automation().AddRow(id(next));
        state.ResumeTiming();
        read(*t, id(next), 0.5);
        ++next;
    }
}
BENCHMARK(BM_AddInstrumentDataAtLastRow)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AutomaticId(benchmark::State& state)
{
    TevUtil::ScopedRecordingMessages messages;
    Control t = makeTable(kRows);
    t->Automation().SetAutoFillSelected(TRUE);
    for (auto _ : state) {
        // The row is read from the grid again on each pass, because the untimed AddEntryRow below
        // changes the grid after every ID.
        const short row = short(t->Grid()->GetRowCount());
        t->RowSequence().AutoFillSampleIds(row, FALSE);
        state.PauseTiming();
        t->Grid()->AddEntryRow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutomaticId)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Delete500SelectedRows(benchmark::State& state)
{
    TevUtil::ScopedRecordingMessages messages;
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting uses the table up, so each pass builds its own while the clock is stopped. The
        // reset below also falls in a pause; left to the end of the body, the release would be
        // timed.
        Control t = makeTable(kRows);
        TevGrid::CGXRange rows;
        rows.SetRows(1, 500);
        t->Grid()->SelectRange(rows, TRUE);
        state.ResumeTiming();
        t->RowOperations().DeleteTblRows(0, FALSE, FALSE, 0);
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose it from the measured time, while
// each pass also costs an unmeasured build of 2,000 rows.
BENCHMARK(BM_Delete500SelectedRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// sets standards read three times each: their repeat rows and averages, four rows a standard.
Control makeRepeatTable(int sets)
{
    Control t(new CStandardGridCtrl);
    t->AddRef();
    t->resize(1200, 800);
    t->OnCreate();
    t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString());
    t->Automation().AddWavelengthColParams(QStringLiteral("A500"), 0, 0, 500.0, 500.0);
    t->SetCurveColumnName(QStringLiteral("A500"));
    t->OwnAutomation().SetRepeatCount(3);
    for (int i = 1; i <= sets; ++i) {
        t->Automation().AddRow(id(i));
        // Three readings to match the repeat count set above, slightly apart: Std_2 gets 0.0020,
        // 0.0021 and 0.0022.
        for (int k = 0; k < 3; ++k)
            read(*t, id(i), 0.001 * i + 0.0001 * k);
    }
    return t;
}

void BM_Delete500RowsOfRepeatedStandards(benchmark::State& state)
{
    TevUtil::ScopedRecordingMessages messages;
    for (auto _ : state) {
        state.PauseTiming();
        // 500 standards of four rows make 2,000 rows. The loop below takes i = 1, 5 and so on to
        // 497, which is 125 averages; with their repeats that is 500 rows to delete.
        Control t = makeRepeatTable(kRows / 4);
        // Every fourth standard's average row, each taking its three repeats along.
        for (int i = 1; i <= kRows / 4; i += 4) {
            // Every row is looked up and selected before anything is deleted, so no position
            // shifts in between.
            TevGrid::CGXRange rows;
            rows.SetRows(TevGrid::ROWCOL(t->Model().GetRowPosBySampleIdName(id(i) + QStringLiteral("-Avg"))));
            t->Grid()->SelectRange(rows, TRUE);
        }
        state.ResumeTiming();
        t->RowOperations().DeleteTblRows(0, FALSE, FALSE, 0);
        state.PauseTiming();
        // Up to 1,501 rows pass: the 1,500 that should remain and one more.
        if (t->Grid()->GetRowCount() > TevGrid::ROWCOL(kRows - 500 + 1))
            state.SkipWithError("the rows did not go");
        t.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete500RowsOfRepeatedStandards)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClearAllData(benchmark::State& state)
{
    TevUtil::ScopedRecordingMessages messages;
    for (auto _ : state) {
        state.PauseTiming();
        Control t = makeTable(kRows);
        state.ResumeTiming();
        t->Automation().ClearAllData(FALSE);
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClearAllData)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
