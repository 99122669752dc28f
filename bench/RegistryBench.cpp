// Reading one value from a hive of 10,000 keys.
#include "Platform/Registry/Registry.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Platform::Registry;

namespace {

struct BigHive {
    QTemporaryDir dir;
    BigHive()
    {
        qputenv("ORVEXA_REGISTRY", dir.path().toLocal8Bit());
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

} // namespace

BENCHMARK_MAIN();
