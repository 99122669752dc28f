// A graph's settings saved to and loaded from a client key in a hive of 10,000 keys (goal: under
// 20 ms each), and the save without its batch for comparison.
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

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
        qputenv("ORVEXA_MACHINE_REGISTRY", dir.path().toLocal8Bit());
        resetCache();
        QByteArray text = "REGEDIT4\r\n\r\n";
        for (int i = 0; i < 10000; ++i) {
            text += QStringLiteral("[HKEY_CURRENT_USER\\Software\\Bench\\Key%1]\r\n")
                        .arg(i, 5, 10, QLatin1Char('0'))
                        .toUtf8();
            text += QStringLiteral("\"Value\"=dword:%1\r\n\r\n").arg(i, 8, 16, QLatin1Char('0')).toUtf8();
        }
        if (importText(text) != ERROR_SUCCESS)
            abort();
    }
};

// Changes every group, so that a save has new values to write.
void change(CGraph& graph, int i)
{
    graph.SetBackgroundColor(DWORD(i));
    graph.SetXAxisLimits(0, 1 + i);
    graph.SetYAxisLimits(-i, i + 1, 0);
    graph.SetYAxisLimits(-2 * i, 2 * i + 1, 1);
    graph.SetRadarPercent(i % 50, i % 40);
    graph.SetGridAttributes(8, DWORD(i), i % 5);
}

Key clientKey()
{
    static BigHive hive;
    Key k;
    Key::currentUser().create(QStringLiteral("Software\\Bench\\Graph"), k);
    return k;
}

void BM_SaveToRegistry(benchmark::State& state)
{
    const Key k = clientKey();
    CGraph graph;
    graph.CreateGraph(nullptr, GraphWin::Rect{0, 0, 800, 600}, 0x75, 100, 0x3F);
    int i = 0;
    for (auto _ : state) {
        change(graph, ++i);
        if (graph.SaveToRegistry(k) != 1)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveToRegistry)->Unit(benchmark::kMillisecond);

// The same values written one by one, each its own write of the hive (for comparison).
void BM_SaveValueByValue(benchmark::State& state)
{
    const Key k = clientKey();
    CGraph graph;
    graph.CreateGraph(nullptr, GraphWin::Rect{0, 0, 800, 600}, 0x75, 100, 0x3F);
    int i = 100000;
    for (auto _ : state) {
        change(graph, ++i);
        if (graph.impl()->settingsStore().SaveValuesToRegistry(k) != 1)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveValueByValue)->Unit(benchmark::kMillisecond);

void BM_LoadFromRegistry(benchmark::State& state)
{
    const Key k = clientKey();
    CGraph graph;
    graph.CreateGraph(nullptr, GraphWin::Rect{0, 0, 800, 600}, 0x75, 100, 0x3F);
    if (graph.SaveToRegistry(k) != 1)
        state.SkipWithError("save failed");
    for (auto _ : state)
        if (graph.LoadFromRegistry(k) != 1)
            state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadFromRegistry)->Unit(benchmark::kMillisecond);

} // namespace
