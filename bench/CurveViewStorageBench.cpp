// Calibration-curve control in its host's storage: saving and loading a control with 10 reference
// sets of 10,000 points each (goal: under 200 ms each).
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewLibrary.h"

#include "Common/TevUtil/VariantArchive.h"
#include "Platform/Storage/Storage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using CurveView::CCurveViewCtrl;

// Measures how long a curve control takes to write itself to a storage in memory and to read
// itself back. Both benchmarks fill a source control with the same standards and reference sets;
// the load benchmark saves it once and then loads that storage into a second control again and
// again. Keeping the storage in memory leaves the disk out of the figures.
constexpr int kSets = 10;
constexpr int kPoints = 10000;

Platform::Com::Variant doubles(const std::vector<double>& values)
{
    Platform::Com::Variant v;
    TevUtil::CVariant::CreateSafeArrayVariant(v, values.data(), int(values.size()));
    return v;
}

ComPtr<IStorage> memoryStorage()
{
    ComPtr<ILockBytes> lock;
    ComPtr<IStorage> storage;
    // The null handle makes the system allocate the memory, and TRUE frees it with the last
    // reference to the lock bytes. The storage holds such a reference, so it stays usable after
    // lock goes out of scope here.
    CreateILockBytesOnHGlobal(nullptr, TRUE, lock.put());
    StgCreateDocfileOnILockBytes(lock.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 storage.put());
    return storage;
}

// A control held as a host holds it.
struct Control {
    // control must stay declared before ref, because members are initialised in that order and ref
    // is built from it.
    CCurveViewCtrl* control = new CCurveViewCtrl;
    ComPtr<IDispatch> ref{static_cast<IDispatch*>(control)};
    Control() { control->resize(800, 600); }
};

void fill(CCurveViewCtrl& c)
{
    std::vector<double> x, y;
    for (int i = 0; i < 20; ++i) {
        x.push_back(i);
        y.push_back(0.5 * i - 0.01);
    }
    const Platform::Com::Variant none;
    c.AddStandards(doubles(x), doubles(y), none, none);
    for (int s = 0; s < kSets; ++s) {
        const QString name = QStringLiteral("Reference %1").arg(s);
        c.CreateReferenceDataSet(name, 0, 0x0000FF, 0, 1);
        std::vector<double> rx, ry;
        for (int i = 0; i < kPoints; ++i) {
            // Each set is moved along x by its number: set 3 runs from 3.000 to 12.999.
            rx.push_back(0.001 * i + s);
            ry.push_back(0.5 * rx.back() + 0.001 * (i % 7));
        }
        c.AddReferenceData(name, doubles(rx), doubles(ry), none, none);
    }
}

void BM_SaveTenReferenceSets(benchmark::State& state)
{
    CurveView::StartCurveViewLibrary();
    Control source;
    fill(*source.control);
    for (auto _ : state) {
        state.PauseTiming();
        // Each save gets a new, empty storage, created off the clock, so no pass writes over the
        // streams of an earlier one.
        ComPtr<IStorage> storage = memoryStorage();
        state.ResumeTiming();
        if (FAILED(source.control->Save(storage.get(), TRUE)))
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveTenReferenceSets)->Unit(benchmark::kMillisecond);

void BM_LoadTenReferenceSets(benchmark::State& state)
{
    CurveView::StartCurveViewLibrary();
    Control source, target;
    fill(*source.control);
    ComPtr<IStorage> storage = memoryStorage();
    source.control->Save(storage.get(), TRUE);
    for (auto _ : state) {
        if (FAILED(target.control->Load(storage.get())))
            state.SkipWithError("the load failed");
    }
    LONG n = 0;
    // The target has been loaded many times by now, so exactly 10 sets also shows that a load
    // replaces the sets instead of adding to them.
    if (target.control->references().size() != kSets ||
        target.control->GetNumReferences(QStringLiteral("Reference 9"), &n) != 0 || n != kPoints)
        state.SkipWithError("the sets did not come back whole");
}
BENCHMARK(BM_LoadTenReferenceSets)->Unit(benchmark::kMillisecond);

} // namespace
