// The data tree reads a document's data sets one record per call: 1,000 data sets in three files
// (goal: under 300 ms for all of them).
#include "Spectro/Spectrum/Files/MemoryManager.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Spectrum;

// The loops alone would give 3 x 10 x 34 = 1,020 data sets; the running index f * 340 + s * 34 + d
// stops them at 1,000. Files 0 and 1 get 340 each and file 2 gets 320, its last storage only 14
// (680 + 306 + 14). The count checked in the benchmark depends on these numbers.
void fill(CMemoryManager& memory)
{
    for (int f = 0; f < 3; ++f) {
        const QString file = QStringLiteral("/data/run%1.spc").arg(f);
        memory.AddFile(file, f == 1);
        for (int s = 0; s < 10; ++s) {
            const QString storage = QStringLiteral("Storage %1").arg(s);
            memory.AddStorage(file, storage);
            for (int d = 0; d < 34 && f * 340 + s * 34 + d < 1000; ++d) {
                std::unique_ptr<double[]> x(new double[1]{1}), y(new double[1]{2});
                std::unique_ptr<CMemoryStorage> method;
                CSpcDataSetInfo info;
                info.m_strName = QStringLiteral("Dataset %1").arg(d);
                memory.AddDataSet(file, storage, x, y, 1, 2, method, &info);
            }
        }
    }
}

void BM_EnumerateOneRecordPerCall(benchmark::State& state)
{
    CMemoryManager memory;
    fill(memory);
    for (auto _ : state) {
        ITevEnumDatasets* raw = nullptr;
        memory.CreateDataSetEnumerator(&raw);
        // Each pass needs a new enumerator, since the loop below runs it to its end; attach takes
        // over the reference handed out through raw.
        auto e = ComPtr<ITevEnumDatasets>::attach(raw);
        DATASET_ENTRY record;
        ULONG fetched = 0, count = 0;
        while (e->Next(1, &record, &fetched) == S_OK)
            ++count;
        if (count != 1000)
            state.SkipWithError("not every data set was listed");
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_EnumerateOneRecordPerCall)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
