// A scan from 800 to 200 nm through the scan controller, with the rx23x driver on the unpaced
// simulator (no instrument delays): the time from the worker reading a point to the graph showing it
// (goal: every point within 100 ms), and the worker's CPU time against the scan's wall time (goal:
// the worker sleeps while it waits for the instrument).
#include "Common/TevUtil/VariantArchive.h"
#include "Platform/Com/Automation.h"
#include "Platform/Profile/Profile.h"
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ScanController.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/InstrumentSim/SerialInstrument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <vector>

namespace {

using namespace Spectrum;
using Clock = std::chrono::steady_clock;
constexpr int Port = 8;
constexpr long MaxScanPoints = 100000;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Stands between the worker and the graph's live data: notes when the worker hands each point on
// (right after reading it) and which thread the worker is.
class TimedLiveData : public Platform::Com::ComObject<SpectrumGraph::IScanGraphData> {
public:
    explicit TimedLiveData(SpectrumGraph::IScanGraphData* graph) : m_graph(graph), m_handed(MaxScanPoints) {}

    HRESULT BeginLiveData(const char* name, LONG points, LONG mode, LONG colour, SHORT style) override
    {
        m_count = 0;
        return m_graph->BeginLiveData(name, points, mode, colour, style);
    }
    HRESULT EndLiveData(const char* name) override { return m_graph->EndLiveData(name); }
    HRESULT AddPoint(const char* name, double x, double y) override
    {
        if (!m_clockKnown.load(std::memory_order_acquire)) {
            pthread_getcpuclockid(pthread_self(), &m_workerClock);
            m_clockKnown.store(true, std::memory_order_release);
        }
        const long i = m_count.load(std::memory_order_relaxed);
        if (i < MaxScanPoints) {
            m_handed[size_t(i)] = nowNs();
            m_count.store(i + 1, std::memory_order_release);
        }
        return m_graph->AddPoint(name, x, y);
    }
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        // The controller sets the graph's axis through the graph itself.
        if (riid == SpectrumGraph::ISpectrumGraph::iid)
            return m_graph->QueryInterface(riid, out);
        return ComObject::QueryInterface(riid, out);
    }

    qint64 handedAt(long i) const { return m_handed[size_t(i)]; }
    long handed() const { return m_count.load(std::memory_order_acquire); }
    // The worker thread's CPU time; -1 before its first point.
    qint64 workerCpuNs() const
    {
        if (!m_clockKnown.load(std::memory_order_acquire))
            return -1;
        timespec ts{};
        clock_gettime(m_workerClock, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

private:
    ComPtr<SpectrumGraph::IScanGraphData> m_graph;
    std::vector<qint64> m_handed;
    std::atomic<long> m_count{0};
    std::atomic<bool> m_clockKnown{false};
    clockid_t m_workerClock{};
};

// On each paint of the graph, the points it holds now count as arrived.
class ArrivalWatch : public QObject {
public:
    ArrivalWatch(SpectrumGraph::CSpectrumGraph* graph, const TimedLiveData& live)
        : m_graph(graph), m_live(live)
    {
        graph->installEventFilter(this);
    }
    void reset()
    {
        m_seen = 0;
        m_latenciesMs.clear();
    }
    long seen() const { return m_seen; }
    void look()
    {
        std::vector<double> x, y;
        LONG count = 0;
        if (!m_graph->GetDataArrays("RawData", &x, &y, &count))
            return;
        const qint64 now = nowNs();
        const long handed = m_live.handed();
        for (; m_seen < count && m_seen < handed; ++m_seen)
            m_latenciesMs.push_back(double(now - m_live.handedAt(m_seen)) / 1e6);
    }
    std::vector<double> m_latenciesMs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_graph && event->type() == QEvent::Paint)
            look();
        return false;
    }

private:
    SpectrumGraph::CSpectrumGraph* m_graph;
    const TimedLiveData& m_live;
    long m_seen = 0;
};

void BM_ScanPointsReachTheGraph(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("ORVEXA_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/registry")));
    qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/machine")));
    qputenv("ORVEXA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
    Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                   QStringLiteral("5000"), QStringLiteral("cmdlink32.ini"));
    Testing::InstrumentSim::SimOptions options;
    options.delayScale = 0; // the simulator's full speed
    Testing::InstrumentSim::SerialInstrument sim(options);
    if (!sim.start() || !sim.mapComPort(Port)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    Platform::Registry::Key key;
    Platform::Registry::Key::localMachine().create(QStringLiteral("Instruments\\Bench\\Serial Port Settings"),
                                                   key);
    key.setDWord(QStringLiteral("Port"), Port);
    auto driver = UVCom::CRX23XControl::create();
    if (FAILED(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instruments\\Bench")) ||
        FAILED(driver->Connect())) {
        state.SkipWithError("cannot connect");
        return;
    }
    CInstrument instrument(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
    // The interval of the argument (tenths of a nm) from the instrument's own list.
    Platform::Com::Variant list;
    QStringList texts;
    if (FAILED(instrument.GetSamplingIntervalList(&list)) ||
        !TevUtil::CVariant::CreateCStringArray(list, texts)) {
        state.SkipWithError("no sampling intervals");
        return;
    }
    const double interval = double(state.range(0)) / 10.0;
    const auto found = std::find_if(texts.begin(), texts.end(), [interval](const QString& t) {
        return qAbs(t.toDouble() - interval) < 1e-9;
    });
    if (found == texts.end()) {
        state.SkipWithError("the instrument has no such interval");
        return;
    }
    const int intervalIndex = int(found - texts.begin());

    auto* g = new SpectrumGraph::CSpectrumGraph; // lives as long as its COM references
    g->resize(800, 500);
    g->show();
    ComPtr<SpectrumGraph::IScanGraphData> graphLive;
    g->QueryInterface(SpectrumGraph::IScanGraphData::iid, graphLive.putVoid());
    ComPtr<TimedLiveData> live(new TimedLiveData(graphLive.get()));
    ArrivalWatch watch(g, *live);

    std::atomic<bool> ended{false};
    std::atomic<DWORD> endCode{0};
    std::atomic<qint64> endedAt{0};
    CScanController controller;
    controller.Setup(
        &instrument, nullptr, QStringLiteral("RawData"),
        [&](int, DWORD lParam) {
            endedAt = nowNs();
            endCode = lParam;
            ended = true;
        },
        800.0, 200.0, live.get(), 0, 0, interval, intervalIndex, 0, 0);
    const long points = CScanController::PointCount(800.0, 200.0, interval);

    // Runs one scan until its last point is on the screen; false on a failed or short scan.
    const auto scan = [&](qint64& wallNs, qint64& cpuNs, bool timed) {
        watch.reset();
        ended = false;
        const qint64 cpu0 = live->workerCpuNs();
        const qint64 start = nowNs();
        if (!controller.StartScan(2))
            return false;
        QElapsedTimer deadline;
        deadline.start();
        while (!(ended && watch.seen() >= live->handed()) && deadline.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (ended)
                watch.look(); // the last points may merge without a further paint
        }
        wallNs = endedAt - start;
        cpuNs = live->workerCpuNs() - cpu0;
        return ended && (endCode & 0xFFFF) == ScanCompleted && live->handed() == points &&
               watch.seen() == points && (!timed || cpu0 >= 0);
    };
    qint64 wall = 0, cpu = 0;
    if (!scan(wall, cpu, false)) { // the first scan also finds the worker's clock
        state.SkipWithError("the first scan failed");
        return;
    }
    std::vector<double> latencies;
    qint64 wallTotal = 0, cpuTotal = 0;
    for (auto _ : state) {
        if (!scan(wall, cpu, true)) {
            state.SkipWithError("a scan failed");
            break;
        }
        state.SetIterationTime(double(wall) / 1e9);
        wallTotal += wall;
        cpuTotal += cpu;
        latencies.insert(latencies.end(), watch.m_latenciesMs.begin(), watch.m_latenciesMs.end());
    }
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        state.counters["points"] = double(points);
        state.counters["latency_max_ms"] = latencies.back();
        state.counters["latency_median_ms"] = latencies[latencies.size() / 2];
        state.counters["worker_cpu_pct"] = wallTotal > 0 ? 100.0 * double(cpuTotal) / double(wallTotal) : 0.0;
    }
    controller.StopScan();
    controller.worker().WaitIdle(20000);
    driver->Disconnect();
    g->removeEventFilter(&watch);
    live = nullptr;
    graphLive = nullptr; // the last reference: the graph goes
}
// 601 points every 1 nm and 6001 every 0.1 nm.
BENCHMARK(BM_ScanPointsReachTheGraph)
    ->Arg(10)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
