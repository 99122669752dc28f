// The photometric window's reading road with the rx23x driver on the simulated instrument, its line
// paced at the range's baud rate (0: unpaced): the longest stall of the user-interface thread while
// 20 samples are read one F9 after another (goal: under 50 ms), F10 during a pass until the
// document is idle (goal: under 200 ms), and how late a timed repeat starts after its due time
// (goal: under 100 ms).
#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/InstrumentToolBar.h"
#include "Spectro/Photometric/Window/PhotoChildFrame.h"
#include "Spectro/Photometric/Window/PhotoView.h"
#include "Spectro/Photometric/Window/PhotometricModule.h"
#include "Spectro/Photometric/Window/ScanBar.h"
#include "Spectro/Photometric/Window/WindowStrings.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/RegistryAndHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace Photometric;

constexpr int Port = 4;

bool registerLibrary(const char* path)
{
    // The handle stays open, so the library remains loaded while its classes are in use. A failed
    // load or a missing entry point ends in false.
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto registerServer =
        handle ? reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer")) : nullptr;
    return registerServer && registerServer() == S_OK;
}

// The photometer status bar, with the time of every reading shown on it.
class TimedStatus : public Testing::RecordingPhotometerStatus {
public:
    // Stamps the reading before the base class records it. The lock covers only the time list and
    // the clock, and is released before the base call.
    HRESULT SetData(double x, double y) override
    {
        {
            std::lock_guard lock(m_timesMutex);
            m_times.push_back(m_clock.nsecsElapsed());
        }
        return RecordingPhotometerStatus::SetData(x, y);
    }
    // Returns a copy made under the lock, so the caller can walk it while further readings arrive.
    std::vector<qint64> readingTimes()
    {
        std::lock_guard lock(m_timesMutex);
        return m_times;
    }
    // Starts the clock as well as clearing the list, so times count from the last restart. A
    // benchmark that looks at the times calls this just before the F9 it measures.
    void restart()
    {
        std::lock_guard lock(m_timesMutex);
        m_times.clear();
        m_clock.start();
    }

private:
    std::mutex m_timesMutex;
    std::vector<qint64> m_times;
    QElapsedTimer m_clock;
};

// A registry and home of the run's own, the control classes, the simulated instrument on COM4 with
// the rx23x driver on the instrument bar, and a photometric window made by the module's template.
struct Host {
    explicit Host(int baud)
    {
        // Has to precede the registrations and the profile and registry writes below, which are
        // meant for the run's own copies.
        Testing::useRegistryAndHomeBelow(dir.path());
        for (const char* library : {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY,
                                    CURVEVIEW_LIBRARY, METHODVIEW_LIBRARY})
            ready = registerLibrary(library) && ready;
        Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                       QStringLiteral("5000"), QStringLiteral("cmdlink32.ini"));
        Testing::InstrumentSim::SimOptions options;
        options.baudRate = baud;
        sim = std::make_unique<Testing::InstrumentSim::SerialInstrument>(options);
        // The simulator starts only if the libraries registered. Its port number must match the
        // Port value written for the driver below.
        ready = ready && sim->start() && sim->mapComPort(Port);
        Platform::Registry::Key key;
        // The driver is pointed at "Instruments\\Bench", and its port settings lie in a subkey of
        // that, written before InitFromRegistry runs.
        Platform::Registry::Key::localMachine().create(
            QStringLiteral("Instruments\\Bench\\Serial Port Settings"), key);
        key.setDWord(QStringLiteral("Port"), Port);
        driver = UVCom::CRX23XControl::create();
        ready = ready && SUCCEEDED(driver->InitFromRegistry(Platform::Registry::Key::localMachine(),
                                                            "Instruments\\Bench"));
        bar->addInstrument(QStringLiteral("RX-230"),
                           ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())),
                           QStringLiteral("RX-230 series"));
        // The container is filled with the bar, the extension, the module and the sheet before the
        // services object makes it available and the module is initialized.
        container->instrumentBar = bar;
        container->securityEnable = 0;
        container->glpCompliant = FALSE;
        container->addExtension(Spectrum::CLSID_PhotometerStatusExtension,
                                ComPtr<IUnknown>(static_cast<IPhotometerStatus*>(status.get())));
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Bench\\Photometric"),
                                                      moduleKey);
        container->addModule(CLSID_PhotometricModule, ComPtr<IUnknown>(module->unknown()), moduleKey);
        container->answerInterface(IPinnedOlePropertySheet::iid, ComPtr<IUnknown>(sheet->unknown()));
        services = std::make_unique<Testing::ScopedContainerServices>(ComPtr<ITEVContainer>(container));
        app = std::make_unique<TevUI::CWinApp>();
        main = std::make_unique<TevUI::CMDIFrameWnd>();
        main->resize(1000, 760);
        app->setMainWindow(main.get());
        // Exactly one template is required, since the next step opens the document through
        // front().
        ready = ready && module->Initialize(0) == S_OK && app->docTemplates().size() == 1;
        // Leaves doc and frame null. The benchmarks test ready before they use either, and the
        // destructor allows for a null doc.
        if (!ready)
            return;
        doc = qobject_cast<CPhotoDoc*>(app->docTemplates().front()->OpenDocumentFile(QString(), true));
        // Climbs from the first view through its parent widgets to the enclosing child frame.
        // Without a document or view the loop does not run, frame stays null and ready becomes
        // false.
        for (QWidget* w = doc ? doc->GetFirstView() : nullptr; w && !frame; w = w->parentWidget())
            frame = qobject_cast<CPhotoChildFrame*>(w);
        ready = frame != nullptr;
        if (ready) {
            main->show();
            frame->InitialUpdateFrame();
            // Hands the document the timed status object, whose SetData calls tell the benchmarks
            // when a reading arrived.
            doc->StatusBar().SetPhotometerStatus(status);
        }
    }
    // Takes things down from the user's side to the instrument: document, templates, main window,
    // application, services, driver and at last the simulator. The driver disconnects while the
    // simulated line still exists.
    ~Host()
    {
        if (doc)
            doc->OnCloseDocument();
        if (app)
            app->DeleteDocTemplates();
        // Objects given to deleteLater wait for an event loop, and none runs here. Sending the
        // deferred deletions by hand destroys them while the main window and application still
        // exist; the second call does the same for what those two leave behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        services.reset();
        driver->Disconnect();
        sim.reset();
    }

    // A raw-data method at the wavelengths with the samples' repeats, samples in the sample table,
    // and the instrument connected by the first F9.
    bool prepare(const std::vector<double>& wavelengths, int samples, int repeats = 1, int repeatSeconds = 0)
    {
        // The method is filled in first and then applied to the tables, because their columns
        // follow from it.
        CMethodsData& method = doc->GetMethodSheet()->Method();
        for (double nm : wavelengths) {
            auto entry = std::make_unique<CWLIndividualData>();
            // The name comes from the number, so 500.0 gives "WL500".
            entry->Name = QStringLiteral("WL%1").arg(nm);
            entry->Wavelength = nm;
            method.Wavelengths().Entries.push_back(std::move(entry));
        }
        CMeasurementData& params = method.SamplesMeasurement();
        params.Repetitions = repeats;
        // An interval of 0 switches timed repeats off. The lateness benchmark passes 4 and 2,
        // which gives four repetitions, RepeatEnabled 1 and RepeatTime 2.
        params.RepeatEnabled = repeatSeconds > 0 ? 1 : 0;
        params.RepeatTime = repeatSeconds;
        doc->GetMethodSheet()->SetCalibrationType(3);
        if (!doc->ApplyMethodToStandardTables() || !doc->ApplyMethodToSampleTable())
            return false;
        // The sample table is made active and given its rows U1, U2 and so on before the first
        // read command is sent.
        doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
        CTableLink link(doc->GetSampleGrid());
        for (int i = 1; i <= samples; ++i)
            if (FAILED(link.AddRow(QStringLiteral("U%1").arg(i))))
                return false;
        frame->OnCommand(ID_READ);
        // The window's first paint (its fonts loaded, its tables laid out) is no reading's work.
        QCoreApplication::processEvents();
        // Forces the first full paint now, so that its cost does not show up as a stall in the
        // measurement that follows.
        main->repaint();
        QCoreApplication::processEvents();
        return doc->IsConnected();
    }
    bool command(UINT id) { return frame->OnCommand(id); }
    // Runs the event loop until the condition holds or the bound passed.
    static bool waitFor(const std::function<bool()>& done, int boundMs = 120000)
    {
        // The condition is tested before the time, so one that already holds returns true without
        // running any events. The bound is looked at only between rounds of the event loop, so a
        // handler that blocks can overrun it.
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > boundMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // Waiting for this right after a read command relies on the command having left the idle state
    // before it returned; otherwise the wait would end at once.
    bool idle() const { return doc->GetAcquisitionState() == CPhotoDoc::StateIdle; }

    QTemporaryDir dir;
    bool ready = true;
    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> sim;
    ComPtr<UVCom::CRX23XControl> driver;
    ComPtr<Testing::FakeInstrumentBar> bar = Testing::FakeInstrumentBar::create();
    ComPtr<TimedStatus> status{new TimedStatus};
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<CPhotometricModule> module{new CPhotometricModule};
    ComPtr<Testing::RecordingPinnedSheet> sheet = Testing::RecordingPinnedSheet::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    std::unique_ptr<TevUI::CWinApp> app;
    std::unique_ptr<TevUI::CMDIFrameWnd> main;
    // Found by the constructor and not owned here: the destructor closes the document instead of
    // deleting it.
    CPhotoDoc* doc = nullptr;
    CPhotoChildFrame* frame = nullptr;
};

// The longest gap between two turns of the event loop while the work runs, in ms.
double longestStall(const std::function<void()>& work)
{
    // A 1 ms timer ticks on this thread while the work runs, and each tick measures the time since
    // the one before. A handler that blocks for 60 ms holds the next tick back, so that gap comes
    // out at about 60. The work must run the event loop itself, as waitFor does; without it no
    // tick fires and the result is the work's whole duration.
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // The lambda refers to the locals above. The timer is declared after them and so is destroyed,
    // with its connection, before they are.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    work();
    // Counts the stretch from the last tick to the end of the work, which no tick has measured.
    const qint64 now = clock.nsecsElapsed();
    return double(std::max(longest, now - last)) / 1e6;
}

void BM_TwentySamplesUiStall(benchmark::State& state)
{
    // The argument is the baud rate, 0 or 9600, from the registration below.
    Host host(int(state.range(0)));
    if (!host.ready || !host.prepare({500.0, 600.0}, 20)) {
        state.SkipWithError("the window or the instrument is not ready");
        return;
    }
    double stall = 0;
    for (auto _ : state) {
        stall = longestStall([&] {
            // The next F9 is sent only once the document is idle again. The return on failure
            // leaves just the lambda, so the counters below are still filled in.
            for (int i = 0; i < 20; ++i) {
                host.command(ID_READ);
                if (!Host::waitFor([&] { return host.idle(); })) {
                    state.SkipWithError("a reading did not end");
                    return;
                }
            }
        });
    }
    // Shows whether the run did its work: samples left unread or messages recorded mean that the
    // stall was not measured on twenty plain readings.
    CTableLink link(host.doc->GetSampleGrid());
    state.counters["unread"] = double(link.CountSamplesToRead());
    state.counters["stall_ms"] = stall;
    state.counters["messages"] = double(host.messages.messages().size());
}
// One iteration, because its 20 F9s match the 20 rows that were prepared.
BENCHMARK(BM_TwentySamplesUiStall)->Arg(0)->Arg(9600)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_F10DuringAPassUntilIdle(benchmark::State& state)
{
    Host host(int(state.range(0)));
    std::vector<double> wavelengths;
    // Forty wavelengths from 400 to 790 nm make a pass long enough to be still under way when the
    // stop comes after its first reading.
    for (int i = 0; i < 40; ++i)
        wavelengths.push_back(400.0 + 10.0 * i);
    if (!host.ready || !host.prepare(wavelengths, 10)) {
        state.SkipWithError("the window or the instrument is not ready");
        return;
    }
    for (auto _ : state) {
        // Drops the times of earlier readings, so the wait below ends on a reading of this pass.
        host.status->restart();
        host.command(ID_READ);
        if (!Host::waitFor([&] { return !host.status->readingTimes().empty(); })) {
            state.SkipWithError("the pass did not read");
            return;
        }
        // The clock starts after the first reading is shown and just before F10, so neither the
        // start of the pass nor the wait for it is counted.
        QElapsedTimer t;
        t.start();
        host.command(ID_STOP);
        if (!Host::waitFor([&] { return host.idle(); }, 10000)) {
            state.SkipWithError("the stop did not end the reading");
            return;
        }
        // Reported in seconds, as manual timing expects. UseManualTime in the registration makes
        // this the result in place of the loop's own time.
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_F10DuringAPassUntilIdle)
    ->Arg(0)
    ->Arg(9600)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The longest stall of the event loop that one F9 (a sample read to its end) and one F10 (a pass
// stopped until the document is idle) cause, each over five samples (goal: under 50 ms each).
void BM_F9AndF10LongestStall(benchmark::State& state)
{
    Host host(int(state.range(0)));
    std::vector<double> wavelengths;
    // Eight wavelengths, 400 to 575 nm. Twelve rows are prepared because each of the five rounds
    // sends two read commands, one read to its end and one stopped, which leaves two rows to
    // spare.
    for (int i = 0; i < 8; ++i)
        wavelengths.push_back(400.0 + 25.0 * i);
    if (!host.ready || !host.prepare(wavelengths, 12)) {
        state.SkipWithError("the window or the instrument is not ready");
        return;
    }
    double f9 = 0, f10 = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            // Keeps the worst of the five rounds, as the stop's stall does below.
            f9 = std::max(f9, longestStall([&] {
                              host.command(ID_READ);
                              Host::waitFor([&] { return host.idle(); });
                          }));
            // Clears the readings of the completed sample; otherwise the wait below would end at
            // once and F10 could come before the new pass had read anything.
            host.status->restart();
            host.command(ID_READ);
            if (!Host::waitFor([&] { return !host.status->readingTimes().empty(); })) {
                state.SkipWithError("the pass did not read");
                return;
            }
            f10 = std::max(f10, longestStall([&] {
                               host.command(ID_STOP);
                               Host::waitFor([&] { return host.idle(); }, 10000);
                           }));
            // The measuring lambda drops waitFor's result, so a stop that ran into its 10 s bound
            // is caught here.
            if (!host.idle()) {
                state.SkipWithError("the stop did not end the reading");
                return;
            }
        }
    }
    state.counters["f9_stall_ms"] = f9;
    state.counters["f10_stall_ms"] = f10;
}
BENCHMARK(BM_F9AndF10LongestStall)->Arg(0)->Arg(9600)->Unit(benchmark::kMillisecond)->Iterations(1);

// Four timed repeats 2 s apart: each repeat's reading comes its interval after the previous one's.
void BM_TimedRepeatLateness(benchmark::State& state)
{
    // Four repeats give three intervals to measure, so a run lasts at least about 6 s.
    constexpr int Repeats = 4, IntervalSeconds = 2;
    Host host(int(state.range(0)));
    if (!host.ready || !host.prepare({500.0}, 1, Repeats, IntervalSeconds)) {
        state.SkipWithError("the window or the instrument is not ready");
        return;
    }
    double latest = 0;
    for (auto _ : state) {
        host.status->restart();
        host.command(ID_READ);
        if (!Host::waitFor([&] { return host.idle(); })) {
            state.SkipWithError("the repeats did not end");
            return;
        }
        const std::vector<qint64> times = host.status->readingTimes();
        // With a single wavelength each repeat is expected to show one reading. Any other count
        // would pair the wrong times in the loop below.
        if (times.size() != size_t(Repeats)) {
            state.SkipWithError("not every repeat was read");
            return;
        }
        // Each gap is taken from the reading before, so a delay is not carried into the later
        // ones. A gap of 2035 ms is 35 ms late; an early reading gives a negative value, which the
        // starting 0 hides.
        for (size_t i = 1; i < times.size(); ++i)
            latest = std::max(latest, double(times[i] - times[i - 1]) / 1e6 - IntervalSeconds * 1000.0);
    }
    state.counters["late_ms"] = latest;
}
BENCHMARK(BM_TimedRepeatLateness)->Arg(0)->Arg(9600)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
