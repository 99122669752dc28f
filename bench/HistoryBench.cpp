// The history control with 10,000 events: loaded from a storage, the grid filled and sorted by
// date (goal: under 1 s), and one re-sort by a header click. Runs offscreen.
#include "Report/History/HistoryCtrl.h"
#include "Report/History/HistoryGrid.h"

#include "Platform/Storage/Storage.h"

#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Times the control with scrambled events. The load benchmark first saves them into a storage held
// in memory and then reads it into a new control on every pass, while the click benchmark hands
// them over once and only repeats the sort. In both, a separate reference keeps the control alive
// beside its Qt parent.
Spectrum::CHistoryEventArray tenThousandEvents()
{
    Spectrum::CHistoryEventArray events;
    // Dates lie whole hours apart and texts are numbered, both out of order and without repeats,
    // as 7919 and 104729 share no factor with 10,000. Event 2 is dated 45000 + 5838 / 24 =
    // 45243.25 and reads "event 9458".
    for (int i = 0; i < 10000; ++i)
        events.append(Spectrum::CHistoryEvent(i, 45000.0 + double((i * 7919) % 10000) / 24.0, 1,
                                              QStringLiteral("user %1").arg(i % 37),
                                              QStringLiteral("event %1").arg((i * 104729) % 10000)));
    return events;
}

ComPtr<IStorage> storedEvents()
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> stg;
    // TRUE frees the memory with the last reference to the lock bytes. The storage holds one, so
    // it stays usable after this function returns. Any failure gives an empty pointer, which the
    // caller tests.
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, stg.put())) ||
        FAILED(History::SaveHistory(stg.get(), tenThousandEvents())))
        return {};
    return stg;
}

void BM_LoadFillAndSortTenThousand(benchmark::State& state)
{
    const ComPtr<IStorage> stg = storedEvents();
    if (!stg) {
        state.SkipWithError("no storage");
        return;
    }
    for (auto _ : state) {
        QWidget window;
        auto* c = new History::CHistoryCtrl;
        ComPtr<IDispatch> ref(static_cast<IDispatch*>(c));
        c->setParent(&window); // makes the grid
        if (c->Load(stg.get()) != S_OK)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(c->grid()->GetRowCount());
        // Taken out of the window, so that its reference count ends the control and not the
        // window's deletion of its children.
        c->setParent(nullptr);
    }
}
BENCHMARK(BM_LoadFillAndSortTenThousand)->Unit(benchmark::kMillisecond);

void BM_HeaderClickResortsTenThousand(benchmark::State& state)
{
    QWidget window;
    auto* c = new History::CHistoryCtrl;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(c));
    c->setParent(&window);
    c->SetHistoryEvents(tenThousandEvents());
    for (auto _ : state) {
        // Only 37 user names occur, so about 270 rows compare equal for each.
        c->headerClicked(History::ColumnUser);
        benchmark::DoNotOptimize(c->grid()->GetRowCount());
    }
    c->setParent(nullptr);
}
BENCHMARK(BM_HeaderClickResortsTenThousand)->Unit(benchmark::kMillisecond);

} // namespace
