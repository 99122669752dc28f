// cmdlink3 scan data against the simulated instrument's binary line, unpaced. Goal: 100,000
// points fetched through Uv3GetScanData in under 10 s (counter "seconds_per_100k").
// With 1 % of the bytes damaged either way, "Receive Timeout" 30 ms and "Timeout" 2,000 ms: no
// call longer than its time limit and the line's recovery (counter "longest_call_ms", goal: under
// 2,500 ms).
#include "Spectro/Instruments/CmdLink3/CmdLink3.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"

#include "Platform/Registry/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::BinaryOptions;

// Two benchmarks drive the cmdlink3 C interface against a simulated instrument reached through a
// mapped COM port. Each one points the registry at a temporary folder, writes the port settings,
// starts the simulator and only then opens the link, because the open call is given nothing but a
// registry key. The first adds up the time of a whole 100,000-point fetch, the second keeps the
// slowest single call on a damaged line. The goals are only reported as counters; missing one does
// not fail the run.
constexpr int Port = 7;
constexpr int Points = 100000;
constexpr int Chunk = 1000; // points per request, as a driver fetches them

const QString BenchKey = QStringLiteral("Software\\Tessarin\\Instruments\\Bench");

// A registry of a temporary folder with the instrument's port settings.
void useTemporaryRegistry(const QTemporaryDir& dir)
{
    // The variables are set before the first key is created, so that the settings written below
    // land in the temporary folder.
    qputenv("ORVEXA_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/registry")));
    qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/machine")));
    qputenv("ORVEXA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
    Platform::Registry::Key rs;
    Platform::Registry::Key::localMachine().create(
        BenchKey + QStringLiteral("\\CommandDLLSettings\\RSSettings"), rs);
    // This has to be the number that the simulator is mapped to, which is why both use the
    // constant Port.
    rs.setDWord(QStringLiteral("Port"), Port);
    rs.setDWord(QStringLiteral("Baud Rate"), 19200);
}

void ScanData100k(benchmark::State& state)
{
    QTemporaryDir dir;
    useTemporaryRegistry(dir);
    const QString key = BenchKey;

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
        // Loading the values happens before t0 is taken, so the counter leaves it out although the
        // benchmark's own time includes it.
        sim.script()->setScanValues(values);
        const auto t0 = std::chrono::steady_clock::now();
        long total = 0;
        // The first request passes 0 to begin the fetch and later ones pass 1 to go on with it. At
        // 1,000 points per request a full fetch takes 100 rounds.
        for (int continuation = 0;; continuation = 1) {
            // count goes in as the room in chunk and comes back as the number of points delivered,
            // so it must be set again for each request.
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
        // A fetch can report its end and still have delivered too few points, and its time would
        // then look better than it is.
        if (total != Points)
            state.SkipWithError("points missing");
    }
    state.counters["seconds_per_100k"] = seconds;
    Uv3CloseCommunication(handle);
}
BENCHMARK(ScanData100k)->Iterations(1)->Unit(benchmark::kMillisecond);

void LongestCallOnADamagedLine(benchmark::State& state)
{
    QTemporaryDir dir;
    useTemporaryRegistry(dir);
    Platform::Registry::Key settings;
    Platform::Registry::Key::localMachine().create(BenchKey + QStringLiteral("\\CommandDLLSettings"),
                                                   settings);
    settings.setDWord(QStringLiteral("Timeout"), 2000);
    Platform::Registry::Key rs;
    Platform::Registry::Key::localMachine().create(
        BenchKey + QStringLiteral("\\CommandDLLSettings\\RSSettings"), rs);
    // Port and Baud Rate, written by useTemporaryRegistry, sit in this same subkey, while Timeout
    // belongs to the key above it.
    rs.setDWord(QStringLiteral("Receive Timeout"), 30);
    rs.setDWord(QStringLiteral("Retry"), 5);

    BinaryOptions line;
    line.waitMs = 20;
    BinaryInstrument sim(line);
    if (!sim.start() || !sim.mapComPort(Port)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::vector<float> values(Chunk);
    for (int i = 0; i < Chunk; ++i)
        values[size_t(i)] = float(i);
    sim.script()->setScanValues(values);
    int error = 0;
    Uv3SystemHandle handle = Uv3OpenCommunication(BenchKey.toLocal8Bit().constData(), &error);
    if (!handle) {
        state.SkipWithError("cmdlink3 did not open");
        return;
    }
    // Damage starts only after the link is open, so the opening exchange runs on an undamaged line
    // and cannot spoil the setup.
    sim.setCorruption(0.01, 59);
    // Small requests give many calls to time: 1,000 values need 63 calls if each is filled, 62 of
    // 16 points and a last one of 8.
    std::vector<float> chunk(16);
    double longest = 0;
    int failed = 0;
    for (auto _ : state) {
        int continuation = 0;
        for (int i = 0; i < 1000; ++i) {
            int count = int(chunk.size()), done = 0;
            const auto t0 = std::chrono::steady_clock::now();
            const BOOL ok = Uv3GetScanData(handle, &error, TRUE, continuation, &count, &done, nullptr,
                                           nullptr, chunk.data());
            // Failed calls count towards the maximum too, since the time limit has to hold for
            // them as well.
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (!ok || error != 0) {
                ++failed;
                continuation = 0; // the fetch starts over
            } else {
                // State 1 marks the end of the scan, so the next call begins a new fetch and the
                // loop keeps the line busy for all 1,000 calls.
                continuation = CmdLink3::Protocol::scanStateOf(done) == 1 ? 0 : 1;
            }
        }
    }
    state.counters["longest_call_ms"] = longest;
    state.counters["failed_calls"] = failed;
    Uv3CloseCommunication(handle);
}
BENCHMARK(LongestCallOnADamagedLine)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
