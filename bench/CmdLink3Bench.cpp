// cmdlink3 scan data against the simulated instrument's binary line, unpaced. Goal: 100,000
// points fetched through Uv3GetScanData in under 10 s (counter "seconds_per_100k").
#include "Spectro/Instruments/CmdLink3/CmdLink3.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"

#include "Platform/Registry/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::BinaryOptions;

constexpr int Port = 7;
constexpr int Points = 100000;
constexpr int Chunk = 1000; // points per request, as a driver fetches them

void ScanData100k(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("ORVEXA_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/registry")));
    qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/machine")));
    qputenv("ORVEXA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
    const QString key = QStringLiteral("Software\\Tessarin\\Instruments\\Bench");
    Platform::Registry::Key rs;
    Platform::Registry::Key::localMachine().create(key + QStringLiteral("\\CommandDLLSettings\\RSSettings"), rs);
    rs.setDWord(QStringLiteral("Port"), Port);
    rs.setDWord(QStringLiteral("Baud Rate"), 19200);

    BinaryInstrument sim;
    if (!sim.start() || !sim.mapComPort(Port)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::vector<float> values(Points);
    for (int i = 0; i < Points; ++i)
        values[size_t(i)] = float(i) * 0.001f;
    int error = 0;
    Uv3SystemHandle handle = Uv3OpenCommunication(key.toLocal8Bit().constData(), &error);
    if (!handle) {
        state.SkipWithError("cmdlink3 did not open");
        return;
    }
    std::vector<float> chunk(Chunk);
    double seconds = 0;
    for (auto _ : state) {
        sim.script()->setScanValues(values);
        const auto t0 = std::chrono::steady_clock::now();
        long total = 0;
        for (int continuation = 0;; continuation = 1) {
            int count = Chunk, done = 0;
            if (!Uv3GetScanData(handle, &error, TRUE, continuation, &count, &done, nullptr, nullptr, chunk.data())) {
                state.SkipWithError("scan data failed");
                break;
            }
            total += count;
            if (CmdLink3::Protocol::scanStateOf(done) == 1)
                break;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (total != Points)
            state.SkipWithError("points missing");
    }
    state.counters["seconds_per_100k"] = seconds;
    Uv3CloseCommunication(handle);
}
BENCHMARK(ScanData100k)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
