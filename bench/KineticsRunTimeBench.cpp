// A three-cell, eleven-reading kinetics run from Start to its end message, with the rx23x driver
// on the simulated instrument's six-cell changer: how long it takes against the method's time.
// The method's time is its total time plus the last cycle's cell intervals (the third cell's last
// reading); the run may add the moves the simulator plays after that reading (home, the short way).
// Goal: within 5 % of the method's time plus those moves. The argument divides every time: the
// method's cycle and cell interval, and the simulator's delays (its delay scale); 1 is the
// instrument's own pace (about 100 s a run), 10 a tenth of it.
#include "Spectro/Kinetics/Measurement/MultiCellScan.h"
#include "Spectro/Kinetics/Method/KineMeasurePage.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"

#include "Platform/Com/Automation.h"
#include "Platform/Profile/Profile.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using namespace Kinetics;
using Testing::InstrumentSim::SerialInstrument;

constexpr int Port = 9;
constexpr int kCells = 3;
constexpr int kReadings = 11;
// The six-cell changer's schedule for three cells as the method page works it out.
constexpr double kCycleSeconds = 9.1;
constexpr double kCellSeconds = 2.5;
// One move of the simulator's changer, in its own seconds.
constexpr double kSimMoveSeconds = 0.5;

// The driver's settings record: the six-cell changer (accessory 1) with three cells in use.
bool useSixCells(ISpectroInstrument* driver)
{
    ComPtr<IPersistStream> persist;
    if (FAILED(driver->QueryInterface(IPersistStream::iid, persist.putVoid())) || !persist)
        return false;
    ComPtr<IStream> saved;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, saved.put())) ||
        FAILED(persist->Save(saved.get(), FALSE)))
        return false;
    QByteArray bytes;
    if (FAILED(GetHGlobalFromStream(saved.get(), &bytes)) || bytes.size() < 16 + 4 * 20)
        return false;
    qToLittleEndian<qint32>(1, bytes.data() + 16 + 4 * 18);
    qToLittleEndian<qint32>(kCells, bytes.data() + 16 + 4 * 19);
    ComPtr<IStream> patched;
    return SUCCEEDED(CreateStreamOnHGlobal(&bytes, TRUE, patched.put())) &&
           SUCCEEDED(persist->Load(patched.get()));
}

void BM_ThreeCellRunAgainstTheMethodsTime(benchmark::State& state)
{
    const double speedUp = double(state.range(0));
    Testing::ScopedTestEnvironment env;
    SpectrumGraph::CSpectrumGraph::registerClass();
    MethodView::CMethodViewCtrl::registerClass();
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    Platform::Registry::Key moduleKey;
    Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Bench\\Kinetics"), moduleKey);
    container->addModule(CLSID_KineticsModule, nullptr, moduleKey);
    Testing::ScopedContainerServices services{ComPtr<ITEVContainer>(container)};
    Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                   QStringLiteral("5000"), QStringLiteral("cmdlink32.ini"));

    Testing::InstrumentSim::SimOptions options;
    options.delayScale = 1.0 / speedUp;
    SerialInstrument sim(options);
    if (!sim.start() || !sim.mapComPort(Port)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    {
        std::lock_guard lock(sim.modelLock());
        sim.model().setMultiCellType(1);
        sim.model().setKinetics();
    }
    Platform::Registry::Key key;
    Platform::Registry::Key::localMachine().create(QStringLiteral("Instruments\\Bench\\Serial Port Settings"),
                                                   key);
    key.setDWord(QStringLiteral("Port"), Port);
    auto driver = UVCom::CRX23XControl::create();
    if (FAILED(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instruments\\Bench")) ||
        !useSixCells(driver.get()) || FAILED(driver->Connect())) {
        state.SkipWithError("cannot connect");
        return;
    }
    Spectrum::CInstrument instrument(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
    CMethodPropSheet sheet;
    sheet.CreatePages();
    sheet.SetInstrument(&instrument);
    KineMeasureSettings& m = sheet.GetMeasurePage()->m_settings;
    m.timing.timingMode = 1;
    m.timing.timeUnit = 0;
    m.timing.readings = kReadings;
    m.timing.cycleTime = kCycleSeconds / speedUp;
    m.timing.totalTime = m.timing.cycleTime * (kReadings - 1);
    m.timing.minCycleMs = uint32_t(kCellSeconds * 1000.0 / speedUp);
    m.activityStart = 0.0;
    m.activityEnd = m.timing.totalTime;
    m.wavelength1 = 500.0;
    Spectrum::CSpectrum graph;
    graph.Create(QStringLiteral("overlay"), 0x10000000, QRect(0, 0, 800, 500), nullptr, 23242);
    QObject notify;

    const double methodSeconds = m.timing.totalTime + (kCells - 1) * kCellSeconds / speedUp;
    double runSeconds = 0, movesAfterSeconds = 0;
    for (auto _ : state) {
        {
            std::lock_guard lock(sim.modelLock());
            sim.model().setCellPosition(1);
        }
        sim.clearRecord();
        CMultiCellScan scan(&notify, &instrument, nullptr, &sheet);
        if (!scan.Initialize(&graph, nullptr, FALSE)) {
            state.SkipWithError("the run cannot be made");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        if (!scan.Start()) {
            state.SkipWithError("the run does not start");
            return;
        }
        while (scan.GetDoneEvent().wait(5) != WAIT_OBJECT_0)
            QCoreApplication::processEvents();
        runSeconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(runSeconds);
        if (scan.GetOutcome() != CBaseMeasurement::Complete) {
            state.SkipWithError("the run did not complete");
            return;
        }
        // The moves after the last reading ("R"): the way home.
        const std::vector<std::string> sent = sim.commands();
        const auto lastReading =
            std::find_if(sent.rbegin(), sent.rend(), [](const std::string& c) { return c == "R"; });
        const auto moves = std::count_if(sent.rbegin(), lastReading,
                                         [](const std::string& c) { return c.size() > 1 && c[0] == 'Q'; });
        movesAfterSeconds = double(moves) * kSimMoveSeconds / speedUp;
    }
    const double goal = 1.05 * methodSeconds + movesAfterSeconds;
    state.counters["run s"] = runSeconds;
    state.counters["method s"] = methodSeconds;
    state.counters["moves after s"] = movesAfterSeconds;
    state.counters["goal s"] = goal;
    state.counters["within goal"] = runSeconds <= goal ? 1 : 0;
    driver->Disconnect();
}
BENCHMARK(BM_ThreeCellRunAgainstTheMethodsTime)
    ->Arg(10)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
