// The newer-generation link object against the simulated instrument, which answers at once.
// Goals: the acquisition worker and the waits stay at or below 200 exchanges a second (counter
// "exchanges_per_second"); a 100,000-point time scan is read completely ("points").
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"
#include "Testing/InstrumentSim/NewerInstrument.h"

#include "Platform/Registry/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::NewerInstrumentModel;
using Testing::InstrumentSim::NewerModelOptions;

// The same number goes into the registry settings and into the simulator's port mapping, so the
// link opened through Key ends up on the simulated line.
constexpr int Port = 8;
const char* const Key = "Software\\Tessarin\\Instruments\\VantorBench";

// A temporary registry and home, the port's settings, the simulator on its line and an open link.
struct Bench {
    // Members are destroyed in reverse order: first the link, then the simulator it talks to, and
    // last the directory that holds the registry files.
    QTemporaryDir dir;
    std::unique_ptr<BinaryInstrument> sim;
    CVantorDevice device;

    // The order matters: environment, registry values, simulator, then the link, which is opened
    // with the key just filled. On false the state already carries the error, so the caller only
    // has to return.
    bool start(benchmark::State& state, NewerModelOptions options)
    {
        // These variables belong to the whole process, so each start points them at its own
        // directory, and does so before it touches the registry.
        qputenv("ORVEXA_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/registry")));
        qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/machine")));
        qputenv("ORVEXA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
        Platform::Registry::Key rs;
        Platform::Registry::Key::localMachine().create(QString::fromLatin1(Key) + QStringLiteral("\\CommandDLLSettings\\RSSettings"), rs);
        rs.setDWord(QStringLiteral("Port"), Port);
        rs.setDWord(QStringLiteral("Baud Rate"), 19200);
        sim = std::make_unique<BinaryInstrument>(Testing::InstrumentSim::BinaryOptions{},
                                                 std::make_shared<NewerInstrumentModel>(options));
        if (!sim->start() || !sim->mapComPort(Port)) {
            state.SkipWithError("no pseudo-terminal");
            return false;
        }
        if (!device.Open(Key)) {
            state.SkipWithError("the link did not open");
            return false;
        }
        return true;
    }

    // Runs the work and reports the exchanges it cost per second.
    void measure(benchmark::State& state, const std::function<bool()>& work)
    {
        double seconds = 0;
        long exchanges = 0;
        // Each pass overwrites both results, so the counters describe the last pass. A failed pass
        // returns before any of these counters are set.
        for (auto _ : state) {
            const long before = sim->transfers();
            const auto t0 = std::chrono::steady_clock::now();
            if (!work()) {
                state.SkipWithError("the operation failed");
                return;
            }
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            exchanges = sim->transfers() - before;
        }
        state.counters["seconds"] = seconds;
        state.counters["exchanges"] = double(exchanges);
        state.counters["exchanges_per_second"] = seconds > 0 ? exchanges / seconds : 0;
    }
};

void Acquisition100k(benchmark::State& state)
{
    Bench b;
    if (!b.start(state, {}))
        return;
    // Both ends of the scan count: 99999 / 1 + 1 = 100000 points, the number checked at the end.
    // Change the two together.
    b.device.settings().measurementTime = 99999;
    b.device.settings().timeInterval = 1;
    if (!b.device.ApplySettings()) {
        state.SkipWithError("settings not sent");
        return;
    }
    int points = 0;
    b.measure(state, [&] {
        if (!b.device.StartAcquisition(1))
            return false;
        // Sleeping before each poll keeps this loop to at most 50 polls a second, so it adds
        // little to the exchanges being measured.
        for (bool busy = true; busy;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto poll = b.device.PollBusy();
            if (!poll)
                return false;
            busy = *poll;
        }
        const auto received = b.device.GetReceivedCount();
        // A failed read leaves 0 here and also makes the work fail.
        points = received.valueOr(0);
        return received.ok();
    });
    state.counters["points"] = points;
    if (points != 100000)
        state.SkipWithError("points missing");
}
// One iteration is fixed because a pass is a whole scan; the library would otherwise choose the
// count itself.
BENCHMARK(Acquisition100k)->Iterations(1)->Unit(benchmark::kMillisecond);

// 400 checks answered "running" before the operation ends.
void Wait(benchmark::State& state, const std::function<UVCom::LinkStatus(CVantorDevice&)>& operation)
{
    NewerModelOptions options;
    // At one exchange per check, 400 checks at the goal of 200 a second would take two seconds.
    options.busyChecks = 400;
    Bench b;
    if (b.start(state, options))
        b.measure(state, [&] { return operation(b.device).ok(); });
}

void OperationWait(benchmark::State& state)
{
    // There is no polling here, unlike in the acquisition: the time and exchanges measured are
    // those of this single call.
    Wait(state, [](CVantorDevice& d) { return d.GoToWavelength(25000); });
}
BENCHMARK(OperationWait)->Iterations(1)->Unit(benchmark::kMillisecond);

void StageWait(benchmark::State& state)
{
    Wait(state, [](CVantorDevice& d) { return d.MoveXYStage(100, 200); });
}
BENCHMARK(StageWait)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
