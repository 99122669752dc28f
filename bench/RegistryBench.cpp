// Reading one value from a hive of 10,000 keys; writing one value, and 1,000 in one batch; a 10 MB binary value imported and read back
// (goal: import under 1 s with a peak memory growth under 100 MB).
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/Batch.h"

#include <QFile>

#include <algorithm>
#include <malloc.h>
#include <vector>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Platform::Registry;

namespace {

struct BigHive {
    QTemporaryDir dir;
    BigHive()
    {
        qputenv("ORVEXA_REGISTRY", dir.path().toLocal8Bit());
        qputenv("ORVEXA_MACHINE_REGISTRY", dir.path().toLocal8Bit());
        resetCache();
        QByteArray text = "REGEDIT4\r\n\r\n";
        for (int i = 0; i < 10000; ++i) {
            text += QStringLiteral("[HKEY_CURRENT_USER\\Software\\Bench\\Key%1]\r\n").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
            text += QStringLiteral("\"Value\"=dword:%1\r\n\"Name\"=\"key %2\"\r\n\r\n").arg(i, 8, 16, QLatin1Char('0')).arg(i).toUtf8();
        }
        if (importText(text) != ERROR_SUCCESS)
            abort();
    }
};

BigHive& hive()
{
    static BigHive h;
    return h;
}

void BM_OpenKeyAndReadValue(benchmark::State& state)
{
    hive();
    for (auto _ : state) {
        Key k;
        Key::currentUser().open(QStringLiteral("Software\\Bench\\Key05000"), k);
        DWORD v = 0;
        k.queryDWord(QStringLiteral("Value"), v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_OpenKeyAndReadValue);

void BM_ReadValueFromOpenKey(benchmark::State& state)
{
    hive();
    Key k;
    Key::currentUser().open(QStringLiteral("Software\\Bench\\Key05000"), k);
    for (auto _ : state) {
        DWORD v = 0;
        k.queryDWord(QStringLiteral("Value"), v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ReadValueFromOpenKey);

void BM_WriteValue(benchmark::State& state)
{
    hive();
    Key k;
    Key::currentUser().open(QStringLiteral("Software\\Bench\\Key05000"), k, Access::ReadWrite);
    DWORD n = 0;
    for (auto _ : state)
        k.setDWord(QStringLiteral("Value"), ++n);
}
BENCHMARK(BM_WriteValue)->Unit(benchmark::kMillisecond);

// 1,000 values written inside one batch scope, spread over 100 keys of the same hive, and the
// batch's single write of the hive (goal: under 50 ms in all).
void BM_Write1000InBatch(benchmark::State& state)
{
    hive();
    std::vector<Key> keys(100);
    for (int i = 0; i < 100; ++i)
        Key::currentUser().open(QStringLiteral("Software\\Bench\\Key%1").arg(i * 97, 5, 10, QLatin1Char('0')),
                                keys[size_t(i)], Access::ReadWrite);
    DWORD n = 0;
    for (auto _ : state) {
        Batch batch;
        for (int i = 0; i < 1000; ++i)
            keys[size_t(i % 100)].setDWord(QStringLiteral("Batched%1").arg(i / 100), ++n);
        if (batch.commit() != ERROR_SUCCESS)
            state.SkipWithError("the batch was not written");
    }
}
BENCHMARK(BM_Write1000InBatch)->Unit(benchmark::kMillisecond);

// Large blocks always come from and go back to the system, so that the resident memory of each
// run shows what it allocated, not what an earlier run left in the heap.
const bool kLargeBlocksMapped = [] { return mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1; }();

// Peak resident memory since the last reset, in bytes; the reset answers false where it is missing.
bool resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

double peakResidentBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

// The export text of a key holding one 10 MB binary value.
const QByteArray& bigValueText()
{
    static const QByteArray text = [] {
        QByteArray value(10 << 20, Qt::Uninitialized);
        quint32 x = 1;
        for (char& c : value) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        Key k;
        Key::localMachine().create(QStringLiteral("Software\\BigValue"), k);
        k.setValue(QStringLiteral("Blob"), Value::fromBinary(value));
        QByteArray out;
        k.exportText(out);
        Key::localMachine().deleteTree(QStringLiteral("Software\\BigValue"));
        return out;
    }();
    return text;
}

// Runs prepare off and step on the benchmark's clock, keeping in worst the largest growth of the
// resident memory that one run of step caused.
template <class Prepare, class Step>
void runMeasured(benchmark::State& state, double& worst, Prepare prepare, Step step)
{
    state.PauseTiming();
    prepare();
    const bool measured = resetPeakResident();
    const double base = peakResidentBytes();
    state.ResumeTiming();
    step();
    state.PauseTiming();
    if (measured)
        worst = std::max(worst, peakResidentBytes() - base);
    state.ResumeTiming();
}

// Import of the text (parsed, applied and saved to the hive file); peak_MB is the largest
// growth of the resident memory over the text itself.
void BM_Import10MBBinaryValue(benchmark::State& state)
{
    hive();
    const QByteArray& text = bigValueText();
    double worst = 0;
    for (auto _ : state) {
        runMeasured(state, worst, [] { Key::localMachine().deleteTree(QStringLiteral("Software\\BigValue")); }, [&] {
            if (importText(text) != ERROR_SUCCESS)
                state.SkipWithError("import failed");
        });
    }
    state.counters["peak_MB"] = worst / 1e6;
    state.SetBytesProcessed(state.iterations() * (10 << 20));
}
BENCHMARK(BM_Import10MBBinaryValue)->Unit(benchmark::kMillisecond);

// The hive holding the value read again from its file by a reader that has not seen it.
void BM_Reread10MBBinaryValue(benchmark::State& state)
{
    hive();
    if (importText(bigValueText()) != ERROR_SUCCESS)
        state.SkipWithError("import failed");
    double worst = 0;
    for (auto _ : state) {
        runMeasured(state, worst, [] { resetCache(); }, [&] {
            Key k;
            Value v;
            if (Key::localMachine().open(QStringLiteral("Software\\BigValue"), k) != ERROR_SUCCESS ||
                k.queryValue(QStringLiteral("Blob"), v) != ERROR_SUCCESS || v.data.size() != (10 << 20))
                state.SkipWithError("read failed");
        });
    }
    state.counters["peak_MB"] = worst / 1e6;
}
BENCHMARK(BM_Reread10MBBinaryValue)->Unit(benchmark::kMillisecond);

// A chain of 512 keys with names of 255 characters (the deepest and longest the registry takes)
// exported: the text grows with the square of the depth, the time only with the text.
void BM_ExportDeepestChain(benchmark::State& state)
{
    hive();
    const QString segment(255, QLatin1Char('k'));
    QStringList path;
    for (int i = 0; i < 512; ++i)
        path << segment;
    Key deep;
    if (Key::users().create(path.join(QLatin1Char('\\')), deep) != ERROR_SUCCESS)
        state.SkipWithError("create failed");
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray text;
        if (Key::users().exportText(text) != ERROR_SUCCESS)
            state.SkipWithError("export failed");
        bytes = text.size();
    }
    state.counters["text_MB"] = double(bytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ExportDeepestChain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
