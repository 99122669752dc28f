// The kinetics main table during a measurement: 10 new points announced on each of 100 streaming
// rows (goal: under 1 ms per AddDataPoints call), and a change of the display time unit over
// 100 rows of 10,000 points each, every row recalculated and redrawn (goal: under 200 ms).
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Testing/StorageHelpers.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace KineMainGrid;

constexpr int kRows = 100;

struct Course {
    std::vector<double> t, a;
    explicit Course(int points)
    {
        for (int i = 0; i < points; ++i) {
            t.push_back(i * 0.1);
            a.push_back(0.2 + 1e-4 * i + 1e-5 * ((i * 7919) % 13));
        }
    }
};

// A table with its row set, as a host makes one.
struct Table {
    Table()
    {
        TevGrid::RegisterGridClass<CKineticsData>(CLSID_KineticsData, &rowCookie);
        TevGrid::RegisterGridClass<CKineticsDataset>(CLSID_KineticsDataset, &setCookie);
        control = new CKineticsTable;
        ref = ComPtr<IDispatch>(static_cast<IDispatch*>(control));
        ComPtr<IPersistStorage> persist;
        ref->QueryInterface(IPersistStorage::iid, persist.putVoid());
        persist->InitNew(Testing::memoryStorage().get());
    }
    ~Table()
    {
        ref.reset();
        CoRevokeClassObject(rowCookie);
        CoRevokeClassObject(setCookie);
    }
    CKineticsTable* control;
    ComPtr<IDispatch> ref;
    DWORD rowCookie = 0, setCookie = 0;
};

void BM_AddDataPointsOnStreamingRows(benchmark::State& state)
{
    constexpr int kPointsPerCall = 10, kCalls = 1000;
    const Course course(kPointsPerCall * kCalls);
    Table table;
    for (int r = 0; r < kRows; ++r)
        table.control->StartScan(QStringLiteral("Scan %1").arg(r), course.t.data(), course.a.data(), 1, 340,
                                 course.t.front(), course.t.back(), 1, 1);
    std::vector<QString> names;
    for (int r = 0; r < kRows; ++r)
        names.push_back(QStringLiteral("Scan %1").arg(r));
    std::vector<long> counts(kRows, 0);
    int row = 0;
    for (auto _ : state) {
        if (counts[row] + kPointsPerCall > long(course.t.size()))
            counts[row] = 0; // not reached within the iterations benchmark runs
        counts[row] += kPointsPerCall;
        benchmark::DoNotOptimize(table.control->AddDataPoints(names[row], counts[row]));
        row = (row + 1) % kRows;
    }
}
BENCHMARK(BM_AddDataPointsOnStreamingRows)->Unit(benchmark::kMicrosecond)->Iterations(kRows * 50);

void BM_TimeUnitChangeOverLongRows(benchmark::State& state)
{
    const Course course(10000);
    Table table;
    for (int r = 0; r < kRows; ++r)
        table.control->AddData(QStringLiteral("Row %1").arg(r), course.t.data(), course.a.data(),
                               LONG(course.t.size()), TRUE, TRUE, 1, "", 340, 10, 900, 1, 1, "");
    SHORT unit = 1;
    for (auto _ : state) {
        unit = unit == 1 ? 2 : 1;
        table.control->SetTimeUnit(unit);
    }
}
BENCHMARK(BM_TimeUnitChangeOverLongRows)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
