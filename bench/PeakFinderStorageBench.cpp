// Peak finder storage: 50 data sets of 5,000 points saved into a host's storage and loaded into a
// new control's objects (goal: under 300 ms each way).
#include "Spectro/SpectrumComponents/PeakFinder/ControlStorage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

using namespace PeakFinder;

// Times saving and loading a peak finder control tree in memory, so no disk takes part. Owner
// takes the control's place with fixed answers and keeps the data sets by name. Fixture fills one
// Owner with computed sets; saving writes them to a new storage in each pass, while loading reads
// one prepared storage into a new Owner. After a save or load the sets let go of the storage
// through HandsOffStorage.
struct Owner : DataSetOwner {
    MarkSettings GetMarkSettings() const override { return {}; }
    void SetMarkSettings(const MarkSettings&) override {}
    std::array<LONG, 5> GetColumnWidths() const override { return {-1, -1, -1, -1, -1}; }
    void SetColumnWidths(const std::array<LONG, 5>&) override {}
    void SetUndoBaselines(const DetectionSettings&) override {}
    void RemoveMarks(CDataSetObj&) override {}
    BOOL ShowDataSet(CDataSetObj&) override { return TRUE; }
    // The kind comes first as 1 or 0, then x to two decimals: a peak at 251.204 gives 1251.20, so
    // positions that round alike share a key.
    QString MarkKey(bool peak, double x) const override
    {
        return QString::number(peak) + QString::number(x, 'f', 2);
    }
    std::map<QString, ComPtr<CDataSetObj>> sets;
    CDataSetObj* obtain(const QString& name)
    {
        // An unknown name inserts an empty pointer, which the next lines fill; a known name gets
        // its existing object back.
        ComPtr<CDataSetObj>& set = sets[name];
        if (!set)
            set = ComPtr<CDataSetObj>(new CDataSetObj(*this, DetectionSettings{}));
        set->name = name;
        return set.get();
    }
};

ComPtr<IStorage> memoryStorage()
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    // TRUE frees the memory with the last release of bytes; the storage holds its own reference,
    // so the memory outlives this function.
    CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                 storage.put());
    return storage;
}

struct Fixture {
    // Declared before owner and so destroyed after it: the points outlast the data sets that were
    // given their addresses.
    std::vector<std::vector<double>> xs, ys;
    Owner owner;
    std::vector<CDataSetObj*> sets;
    Fixture()
    {
        for (int s = 0; s < 50; ++s) {
            std::vector<double> x(5000), y(5000);
            for (int i = 0; i < 5000; ++i) {
                x[i] = 190.0 + 0.2 * i;
                // The sine's period grows with s, from about 31 for s = 0 to about 339 for s = 49,
                // so early scans swing far more often.
                y[i] = std::sin(x[i] / (5.0 + s)) + 0.01 * std::cos(x[i]);
            }
            xs.push_back(std::move(x));
            ys.push_back(std::move(y));
            CDataSetObj* set = owner.obtain(QStringLiteral("bench.spc?Raw|Scan %1").arg(s + 1));
            set->SetPoints(xs.back().data(), ys.back().data(), 5000);
            set->photometricMode = 2;
            set->Compute();
            set->detection().ResetDescriptions();
            sets.push_back(set);
        }
    }
};

void SaveFiftyDataSets(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        const ComPtr<IStorage> root = memoryStorage();
        if (SaveControlTree(root.get(), ControlTree{}, f.sets) != S_OK) {
            state.SkipWithError("the save failed");
            break;
        }
        for (CDataSetObj* set : f.sets)
            set->HandsOffStorage();
    }
}
BENCHMARK(SaveFiftyDataSets)->Unit(benchmark::kMillisecond);

void LoadFiftyDataSets(benchmark::State& state)
{
    Fixture f;
    const ComPtr<IStorage> root = memoryStorage();
    SaveControlTree(root.get(), ControlTree{}, f.sets);
    for (CDataSetObj* set : f.sets)
        set->HandsOffStorage();
    for (auto _ : state) {
        // A fresh Owner makes obtain create the sets anew instead of refilling those of the last
        // pass.
        Owner loading;
        ControlTree tree;
        benchmark::DoNotOptimize(
            LoadControlTree(root.get(), tree, [&](const QString& n) { return loading.obtain(n); }));
        for (auto& [name, set] : loading.sets)
            set->HandsOffStorage();
    }
}
BENCHMARK(LoadFiftyDataSets)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
