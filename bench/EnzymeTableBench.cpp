// The Michaelis-Menten table with many activity rows: an [S] edit with its refit and repaint over
// 10,000 rows (goal: under 50 ms), 5,000 rows added under one update guard (goal: under 500 ms,
// refitted once), and 5,000 activity records pasted into the enzyme analysis control (goal: under
// 500 ms, one refit and one report).
#include "Spectro/KineticsComponents/EnzymeFit/MmCtrl.h"
#include "Spectro/KineticsComponents/EnzymeFit/MmTable.h"
#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"

#include <QMimeData>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace EnzymeFit;

// Three timings over a table of activity rows that follow a saturation curve. Each benchmark
// registers the row and set classes first, then works on a table in a shown window or on a
// complete control. The refit counter is read before and after the measured step, and a difference
// other than one reports an error, so a fast time from a skipped refit cannot pass. Where rows are
// added or pasted, building and discarding the table happens while the clock is stopped.
struct Classes {
    Classes()
    {
        TevGrid::RegisterGridClass<CMmData>(CLSID_MmData, &row);
        TevGrid::RegisterGridClass<CMmGds>(CLSID_MmGds, &set);
    }
    ~Classes()
    {
        // The cookies stored at registration are handed back here, so the next benchmark can
        // register the same class ids again. Each benchmark declares its Classes before any window
        // or control, so the revocation comes after those are gone.
        CoRevokeClassObject(row);
        CoRevokeClassObject(set);
    }
    DWORD row = 0, set = 0;
};

ActivityValues rowValues(int i)
{
    // The concentration rises by 0.01 per row, and the rate follows 10 * s / (2 + s) with a
    // deviation of 0 to 0.6 percent, so the fit has residuals to work on. Row 190 gives s = 2.0
    // and a rate of 5 * 1.001 = 5.005, since 190 % 7 is 1.
    const double s = 0.1 + 0.01 * i;
    return {QStringLiteral("row %1").arg(i), s, 0, 10 * s / (2 + s) * (1 + 1e-3 * (i % 7)), 1};
}

// The control's side: editing allowed, nothing recorded.
class Owner final : public CMmGridCallback, public TevGrid::ur_callback {
public:
    void OnDragStart(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL) override {}
    void OnCellChanged(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL) override {}
    void OnModified(TevGrid::CTevGridWnd*) override {}
    BOOL IsTokenEnabled(TevGrid::CTevGridWnd*, UINT) override { return TRUE; }
    bool GetFont(QFont&) override { return false; }
    void OnCurrentCellMoved(TevGrid::CTevGridWnd*, ROWCOL, ROWCOL) override {}
    void RequestLoad(TevGrid::CTevGridWnd*) override {}
    void OnDatasetSelected(CTableWndBase*, const QString&) override {}
    void OnHighlightChanged(const QString&, short, BOOL) override {}
    void OnCommonConcentrationChanged(CTableWndBase*, const QString&, double, double) override {}
    void OnTransformChanged(CTableWndBase*, int) override {}
    void EraseBackground(QPainter*, const QRect&) override {}
    BOOL DeleteSelectedRows() override { return FALSE; }
    short GetDatasetFormat() override { return 0; }
    QString GetConcentrationUnit() override { return {}; }
    BOOL DoRecord() override { return TRUE; }
    void Record(const TevGrid::ur_grid&) override {}
};

struct Window {
    Window()
    {
        host.resize(700, 500);
        table = std::make_unique<CMmTable>(&owner, &owner, nullptr);
        table->CreateTableWindow(&host);
        host.show();
        table->CreateData(QStringLiteral("A"));
    }
    void fill(int rows)
    {
        // The guard spans the whole loop and ends with the function. The refit for all the added
        // rows is therefore complete when fill returns, and callers can read the counter straight
        // away.
        const CTableWndBase::UpdateGuard guard(*table);
        for (int i = 0; i < rows; ++i)
            table->AddActivityData(QStringLiteral("A"), rowValues(i));
    }
    // Members are destroyed from the last to the first: the table goes while the host widget and
    // the owner it was given as callback still exist. Keep this order.
    Owner owner;
    QWidget host;
    std::unique_ptr<CMmTable> table;
};

void BM_SubstrateEditRefitAndRepaintOf10000Rows(benchmark::State& state)
{
    Classes classes;
    Window window;
    window.fill(10000);
    CMmGridBase* grid = window.table->GetGridWnd();
    const DWORD col = grid->FindCol(EnzymeData::KindSubstrate);
    int turn = 0;
    for (auto _ : state) {
        const int before = grid->RefitCount();
        // Turn 0 enters 3.5, turn 1 enters 2.5 and so on, so no edit repeats the value that the
        // previous one left in the cell.
        grid->EditCell(5000, col, turn++ % 2 ? QStringLiteral("2.5") : QStringLiteral("3.5"));
        // repaint() paints before it returns, whereas update() would only queue the paint and
        // leave it out of the time.
        grid->viewport()->repaint();
        if (grid->RefitCount() != before + 1)
            state.SkipWithError("the edit did not refit once");
    }
}
BENCHMARK(BM_SubstrateEditRefitAndRepaintOf10000Rows)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Add5000RowsUnderOneGuard(benchmark::State& state)
{
    Classes classes;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        // Read after the window is complete, so refits made while creating it do not count.
        const int before = window->table->GetGridWnd()->RefitCount();
        state.ResumeTiming();
        window->fill(5000);
        state.PauseTiming();
        if (window->table->GetGridWnd()->RefitCount() != before + 1)
            state.SkipWithError("the rows were not refitted once");
        // Taking down 5,000 rows is kept out of the time as well.
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Add5000RowsUnderOneGuard)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Paste5000ActivityRecords(benchmark::State& state)
{
    Classes classes;
    KineMainGrid::ActivityTransfer transfer;
    // The names are all different while the values repeat every 97 entries between 0.001 and
    // 0.097; entry 100 gets 0.004.
    for (int i = 0; i < 5000; ++i)
        transfer.entries.push_back(
            {QStringLiteral("course %1").arg(i).toStdU16String(), 0.001 * (i % 97 + 1)});
    const auto block = KineMainGrid::WriteActivityTransfer(transfer);
    QMimeData data;
    data.setData(TevOcx::ClipboardMimeType(QString::fromLatin1(KineMainGrid::kActivityFormatName)),
                 QByteArray(reinterpret_cast<const char*>(block->data()), qsizetype(block->size())));
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<CMmCtrl> control(new CMmCtrl);
        control->resize(700, 500);
        control->show();
        control->CreateData(MmTableIndex, QStringLiteral("A"), nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr);
        int updated = 0;
        // Connected after CreateData, so only reports from the paste itself are counted.
        QObject::connect(control.get(), &CMmCtrl::DataUpdated, [&updated] { ++updated; });
        const int before = control->MmTable()->GetGridWnd()->RefitCount();
        state.ResumeTiming();
        const ActivityPaste pasted = control->PasteActivityData(&data);
        state.PauseTiming();
        if (pasted.added != 5000 || updated != 1 ||
            control->MmTable()->GetGridWnd()->RefitCount() != before + 1)
            state.SkipWithError("the records were not added with one refit and one report");
        // The reference is dropped while the counter still exists, because the connected lambda
        // writes to it by reference.
        control = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste5000ActivityRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
