// The rx23x driver against the instrument simulator: StopMeasurement of a running spectrum until
// the driver is idle again (goal: median under 200 ms).
#include "Platform/Profile/Profile.h"
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"
#include "Testing/InstrumentSim/SerialInstrument.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// Times how long StopMeasurement takes to bring a running spectrum back to idle. A simulated
// instrument is mapped to this port number, and the driver learns the same number from the
// registry, so both must agree. Each pass starts a run, lets it proceed briefly, times the stop
// alone and then checks the driver's state.
constexpr int Port = 7;

void BM_StopMeasurementOfARunningSpectrum(benchmark::State& state)
{
    QTemporaryDir dir;
    // The three locations are redirected before the first profile or registry call, so that what
    // follows is written inside the temporary directory.
    qputenv("ORVEXA_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/registry")));
    qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/machine")));
    qputenv("ORVEXA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
    Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"), QStringLiteral("5000"),
                                   QStringLiteral("cmdlink32.ini"));
    Testing::InstrumentSim::SimOptions options;
    options.delayScale = 1.0; // 20 ms a point at the default scan speed
    options.baudRate = 9600;
    Testing::InstrumentSim::SerialInstrument sim(options);
    if (!sim.start() || !sim.mapComPort(Port)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    Platform::Registry::Key key;
    // This path is the one handed to InitFromRegistry plus a subkey, and it has to be filled
    // before that call.
    Platform::Registry::Key::localMachine().create(QStringLiteral("Instruments\\Bench\\Serial Port Settings"), key);
    key.setDWord(QStringLiteral("Port"), Port);
    auto driver = UVCom::CRX23XControl::create();
    if (FAILED(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instruments\\Bench")) ||
        FAILED(driver->Connect())) {
        state.SkipWithError("cannot connect");
        return;
    }
    for (auto _ : state) {
        if (FAILED(driver->StartMeasurement())) {
            state.SkipWithError("the run did not start");
            break;
        }
        // At 20 ms a point, 100 ms leaves room for about five points, so the stop meets a run in
        // progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto start = Clock::now();
        const HRESULT hr = driver->StopMeasurement();
        // Only the stop is reported; the start, the sleep and the wait for the simulator stay out
        // of the figure.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // A success code alone is not enough: a driver still busy on return would make the time
        // too short.
        if (FAILED(hr) || driver->state() != UVCom::Idle) {
            state.SkipWithError("the run did not stop");
            break;
        }
        sim.waitIdle(2000);
    }
    driver->Disconnect();
}
// Fifteen repetitions of one iteration give fifteen separate samples, which a median needs;
// iterations within one repetition would be averaged. Each repetition builds its own simulator and
// driver.
BENCHMARK(BM_StopMeasurementOfARunningSpectrum)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
