// The start-up sequence after the initialisation command, judged report by report against the
// simulated instrument, and the driver's initialisation with its history lines.
#include "Spectro/Instruments/UVComSrc/SerialCore/InitializationDlg.h"
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Profile/Profile.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/SimulatedInstrument.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

using namespace UVCom;
using Testing::InstrumentSim::ModelOptions;
using Testing::InstrumentSim::SerialInstrument;
using Testing::InstrumentSim::SimOptions;

namespace InitializationTesting {

using UVComTesting::InstrumentKey;
using UVComTesting::Port;
constexpr int P = InitializationRun::Passed, F = InitializationRun::Failed, W = InitializationRun::Pending,
              T = InitializationRun::Testing, U = InitializationRun::Unused;

class Initialization : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        UVComTesting::setLinkTimeout(1000);
    }
    void TearDown() override
    {
        if (link)
            DisconnectUVSystem(link);
        sim.reset();
        TempEnvTest::TearDown();
    }
    void startSim(const ModelOptions& model) { UVComTesting::startSimulator(sim, model); }
    void openLink()
    {
        int error = 0;
        link = ConnectUVSystem(Port, &error);
        ASSERT_NE(link, nullptr) << error;
    }
    // Ticks the sequence as the dialog's timer would, until it ends (or maxTicks once every report
    // is read). The instrument sends its reports without its pauses; each is waited for with the
    // clock standing (a tick that finds no report then changes nothing). Then the clock advances
    // step a tick, so that a step whose report never comes times out.
    InitializationRun::Outcome play(InitializationRun& run, Platform::Timer::ManualClock& clock,
                                    LONGLONG step = 500, int maxTicks = 400)
    {
        InitializationRun::Outcome outcome = InitializationRun::Running;
        sim->setDelayScale(0);
        if (!sim->waitIdle(20000)) {
            ADD_FAILURE() << "the instrument did not end its reports";
            return outcome;
        }
        const long reports = sim->reportsSent();
        long read = 0;
        const bool allRead = Testing::waitFor([&] {
            if (read < reports && outcome == InitializationRun::Running) {
                const std::vector<int> before = run.statuses();
                outcome = run.tick();
                read += run.statuses() != before ? 1 : 0;
            }
            return read >= reports || outcome != InitializationRun::Running;
        });
        EXPECT_TRUE(allRead) << read << " of " << reports << " reports read";
        for (int i = 0; i < maxTicks && outcome == InitializationRun::Running; ++i) {
            clock.advance(step);
            outcome = run.tick();
        }
        return outcome;
    }
    std::unique_ptr<SerialInstrument> sim;
    UVSystemHandle link = nullptr;
};

TEST_F(Initialization, TheChecklistFollowsTheReports)
{
    struct Case {
        const char* what;
        char fail, stall, skip, foreign;
        InitializationRun::Outcome outcome;
        std::vector<int> statuses; // A @ B C D E F G H I J K
        int result, driverResult;
    };
    const std::vector<Case> cases = {
        {"all pass", 0, 0, 0, 0, InitializationRun::Finished, {P, P, P, P, P, P, P, P, P, P, P, P}, 0, 0},
        {"a step fails", 'E', 0, 0, 0, InitializationRun::Finished, {P, P, P, P, P, F, P, P, P, P, P, P}, 1, 1},
        {"another step's code", 0, 0, 0, 'C', InitializationRun::Finished, {P, P, P, F, P, P, P, P, P, P, P, P}, 1, 1},
        {"stall at ROM check", 0, 'B', 0, 0, InitializationRun::TimedOut, {P, P, F, W, W, W, W, W, W, W, W, W}, -1, -1},
        {"no report at all", 0, 'A', 0, 0, InitializationRun::TimedOut, {F, U, W, W, W, W, W, W, W, W, W, W}, 0, -1},
        {"the last step stalls", 0, 'K', 0, 0, InitializationRun::TimedOut, {P, P, P, P, P, P, P, P, P, P, P, F}, 1, 1},
        // A left-out report: every later step is judged by the report meant for the one before.
        {"a report left out", 0, 0, 'D', 0, InitializationRun::TimedOut, {P, P, P, P, F, F, F, F, F, F, F, F}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelOptions model;
        model.initFailStep = c.fail;
        model.initStallStep = c.stall;
        model.initSkipStep = c.skip;
        model.initForeignStep = c.foreign;
        startSim(model);
        openLink();
        Platform::Timer::ManualClock clock(1000);
        InitializationRun run(9, link, clock);
        ASSERT_TRUE(run.start());
        EXPECT_EQ(play(run, clock), c.outcome);
        EXPECT_EQ(run.statuses(), c.statuses);
        EXPECT_EQ(run.result(), c.result);
        EXPECT_EQ(run.driverResult(), c.driverResult);
        DisconnectUVSystem(link);
        link = nullptr;
        sim.reset();
    }
}

TEST_F(Initialization, EveryFamilyHasItsTableAndModelName)
{
    struct Family {
        int type;
        const char* model;
        size_t steps;
        const char* longestStep; // and its time-out
        int longestSeconds;
    };
    for (const Family& f : {Family{0, "RX-610PC Series", 19, "G1 offset", 250},
                            Family{1, "RX-410PC Series", 14, "Wavelength origin  search", 300},
                            Family{2, "RX-210 Series", 12, "D2 lamp energy check", 300},
                            Family{3, "RX-420PC Series", 15, "D2 maximum position search", 350},
                            Family{4, "RX-430PC Series", 16, "D2 maximum position search", 350},
                            Family{6, "RX-220 Series", 12, "D2 lamp energy check", 300}}) {
        SCOPED_TRACE(f.model);
        int model = 0;
        const std::vector<InitStep>& steps = initSteps(f.type, &model);
        ASSERT_EQ(steps.size(), f.steps);
        EXPECT_EQ(driverString(model), f.model);
        const auto longest = std::max_element(steps.begin(), steps.end(), [](const InitStep& a, const InitStep& b) {
            return a.timeoutMs < b.timeoutMs;
        });
        EXPECT_STREQ(longest->name, f.longestStep);
        EXPECT_EQ(longest->timeoutMs, f.longestSeconds * 1000);
        // The instrument of that type runs through its table; every step passes.
        ModelOptions options;
        options.systemType = f.type;
        startSim(options);
        openLink();
        Platform::Timer::ManualClock clock(1000);
        InitializationRun run(f.type, link, clock);
        ASSERT_TRUE(run.start());
        EXPECT_EQ(play(run, clock), InitializationRun::Finished);
        EXPECT_EQ(run.statuses(), std::vector<int>(f.steps, P));
        EXPECT_TRUE(run.title().startsWith(QString(f.model) + " - "));
        EXPECT_EQ(run.lastTableWaits(), f.type == 2 || f.type == 6);
        DisconnectUVSystem(link);
        link = nullptr;
        sim.reset();
    }
    EXPECT_TRUE(initSteps(5).empty());
}

// A manual clock that counts its readings, so that the test moves it only once the waiting thread
// has seen it: a thread that read the clock for the first time after two moves would take them for
// one jump and start its wait over from there.
class ReadCountingClock final : public Platform::Timer::Clock {
public:
    explicit ReadCountingClock(ULONGLONG start) : m_now(start) {}
    ULONGLONG milliseconds() const override
    {
        std::lock_guard lock(m_mutex);
        ++m_reads;
        m_read.notify_all();
        return m_now;
    }
    // True once the clock has been read twice since the move: the reader saw the new time and went on
    // waiting. False when the reading stops (the reader returned).
    bool advanceAndSeenWaiting(ULONGLONG ms) { return advanceThenReads(ms, 2); }
    bool seenWaiting() { return advanceThenReads(0, 3); } // a first time and one more round
    void advance(ULONGLONG ms)
    {
        std::lock_guard lock(m_mutex);
        m_now += ms;
    }

private:
    bool advanceThenReads(ULONGLONG ms, int reads)
    {
        std::unique_lock lock(m_mutex);
        m_now += ms;
        const long target = m_reads + reads;
        return m_read.wait_for(lock, std::chrono::seconds(10), [&] { return m_reads >= target; });
    }

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_read;
    mutable long m_reads = 0;
    ULONGLONG m_now;
};

TEST(WaitMilliseconds, SleepsUntilMoreThanTheTimeHasPassedAndStartsOverAfterAJump)
{
    ReadCountingClock clock(100000);
    Platform::Timer::ScopedTickClock installed(clock);
    auto wait = std::async(std::launch::async, [] { WaitMilliseconds(1000); });
    EXPECT_TRUE(clock.seenWaiting());
    EXPECT_TRUE(clock.advanceAndSeenWaiting(1000)); // exactly the time: not more
    EXPECT_TRUE(clock.advanceAndSeenWaiting(5001)); // a suspended machine: the wait starts over from here
    EXPECT_TRUE(clock.advanceAndSeenWaiting(1000));
    clock.advance(1);
    EXPECT_EQ(wait.wait_for(std::chrono::seconds(5)), std::future_status::ready);

    auto zero = std::async(std::launch::async, [] { WaitMilliseconds(0); });
    EXPECT_TRUE(clock.seenWaiting()); // until the tick moves
    clock.advance(1);
    EXPECT_EQ(zero.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(Initialization, TimeOutsClockJumpsAndTheVersionText)
{
    ModelOptions model;
    model.initStallStep = 'A';
    model.version = "Ver 12.345 build 2026";
    startSim(model);
    openLink();
    Platform::Timer::ManualClock clock(1000);
    {
        InitializationRun run(9, link, clock);
        ASSERT_TRUE(run.start());
        for (int i = 0; i < 5; ++i) {
            clock.advance(5999);
            EXPECT_EQ(run.tick(), InitializationRun::Running); // 29.995 s: not yet
        }
        clock.advance(5);
        EXPECT_EQ(run.tick(), InitializationRun::TimedOut); // 30 s for the first step
        EXPECT_EQ(run.statuses()[0], F);
    }
    {
        InitializationRun run(9, link, clock);
        ASSERT_TRUE(run.start());
        clock.advance(5000);
        EXPECT_EQ(run.tick(), InitializationRun::Running);
        clock.advance(25000); // a jump of 10 s or more: that tick is ignored
        EXPECT_EQ(run.tick(), InitializationRun::Running);
        clock.advance(1); // the jump still counts toward the step
        EXPECT_EQ(run.tick(), InitializationRun::TimedOut);
    }
    DisconnectUVSystem(link);
    link = nullptr;
    sim.reset();

    model.initStallStep = 0;
    startSim(model);
    openLink();
    InitializationRun run(9, link, clock);
    EXPECT_EQ(run.title(), "RX-230 Series");
    ASSERT_TRUE(run.start());
    EXPECT_EQ(play(run, clock), InitializationRun::Finished);
    // The title takes the report from its third character on (the pass mark included), 12 of them.
    EXPECT_EQ(run.title(), "RX-230 Series - 0Ver 12.345 ");
}

class DriverInitialization : public Initialization {
protected:
    void connectDriver(const ModelOptions& model)
    {
        startSim(model);
        UVComTesting::writePortSetting();
        driver = CRX23XControl::create();
        ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
        ASSERT_EQ(driver->Connect(), S_OK);
        sink = Testing::RecordingHistorySink::create();
        ASSERT_EQ(driver->Advise(sink.get()), S_OK);
        // The user presses OK as soon as the dialog offers it.
        press.setInterval(50);
        QObject::connect(&press, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    if (auto* ok = d->findChild<QPushButton*>(); ok && ok->isEnabled())
                        ok->click();
        });
        press.start();
    }
    QTimer press;
    void TearDown() override
    {
        driver.reset();
        Initialization::TearDown();
    }
    ComPtr<CRX23XControl> driver;
    ComPtr<Testing::RecordingHistorySink> sink;
};

QStringList stepLines(const char* failedStep = nullptr)
{
    QStringList lines{"Instrument Initialized"};
    for (const char* name : {"LSI initialization", "ROM check", "RAM check", "Filter motor initialization",
                             "Light motor initialization", "Scan motor initialization", "WI lamp energy check",
                             "Wavelength origin 1 search", "D2 lamp energy check", "Wavelength origin 2 search"})
        lines << QString(name) + " - " + (failedStep && QString(name) == failedStep ? "Failed" : "Passed");
    return lines;
}

TEST_F(DriverInitialization, OutcomesAndHistoryLines)
{
    CInitializationDlg::tickMs = 20;
    struct Case {
        const char* what;
        char fail;
        bool lampTime;
        HRESULT hr;
        QStringList lines;
        int state;
    };
    const std::vector<Case> cases = {
        // WI 0x10 x 7.5 = 120 min -> 2 h; D2 0x2A0 x 7.5 = 5040 min -> 84 h.
        {"all pass", 0, true, S_OK,
         stepLines() + QStringList{"Lighting time of WI Lamp - 2 hour(s)", "Lighting time of D2 Lamp - 84 hour(s)"},
         Idle},
        {"a step fails", 'B', true, INSTR_S_INIT_STEP_FAILED,
         stepLines("ROM check") +
             QStringList{"Lighting time of WI Lamp - 2 hour(s)", "Lighting time of D2 Lamp - 84 hour(s)"},
         Idle},
        {"no lamp-time command", 0, false, S_OK, stepLines(), Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelOptions model;
        model.initFailStep = c.fail;
        model.lampTimeCommand = c.lampTime;
        model.lampUnits[0] = 0x10;
        model.lampUnits[1] = 0x2A0;
        connectDriver(model);
        TevUtil::ScopedRecordingMessages messages;
        EXPECT_EQ(driver->InitializeInstrument(nullptr), c.hr);
        EXPECT_EQ(sink->lines, c.lines);
        EXPECT_EQ(driver->state(), c.state);
        EXPECT_TRUE(messages.messages().isEmpty());
        driver.reset();
        sim.reset();
    }
}

// A timer that fires inside the dialog's event loop reaches the driver in the middle of its
// initialisation: it gets busy answers, nothing of it reaches the instrument, and the
// initialisation ends as it would have.
TEST_F(DriverInitialization, CallsDuringTheDialogAreAnsweredBusyAndChangeNothing)
{
    CInitializationDlg::tickMs = 20;
    connectDriver({});
    struct During {
        bool fired = false;
        HRESULT initStatus = S_OK, isBusy = E_FAIL, reading = S_OK, start = S_OK;
        BOOL busy = FALSE;
        size_t commandsBefore = 0, commandsAfter = 0;
    } during;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        during.commandsBefore = sim->commands().size();
        BOOL initialised = FALSE;
        double wavelength = 0, value = 0;
        during.initStatus = driver->GetInitStatus(&initialised);
        during.isBusy = driver->IsBusy(&during.busy);
        during.reading = driver->GetCurrentData(&wavelength, &value);
        during.start = driver->StartMeasurement();
        during.commandsAfter = sim->commands().size();
        during.fired = true;
    });
    probe.start(0);
    TevUtil::ScopedRecordingMessages messages;
    EXPECT_EQ(driver->InitializeInstrument(nullptr), S_OK);
    ASSERT_TRUE(during.fired);
    EXPECT_EQ(during.initStatus, INSTR_E_BUSY);
    EXPECT_EQ(during.isBusy, S_OK);
    EXPECT_TRUE(during.busy);
    EXPECT_EQ(during.reading, INSTR_E_BUSY);
    EXPECT_EQ(during.start, INSTR_E_BUSY);
    EXPECT_EQ(during.commandsAfter, during.commandsBefore);
    EXPECT_EQ(driver->state(), Idle);
    ASSERT_FALSE(sink->lines.isEmpty());
    EXPECT_EQ(sink->lines.first(), "Instrument Initialized");
    // Afterwards the driver answers again.
    BOOL busy = TRUE;
    EXPECT_EQ(driver->IsBusy(&busy), S_OK);
    EXPECT_FALSE(busy);
    BOOL initialised = FALSE;
    EXPECT_EQ(driver->GetInitStatus(&initialised), S_OK);
}

TEST_F(DriverInitialization, AnInitialisationThatNeverStartedIsAHardwareError)
{
    CInitializationDlg::tickMs = 20;
    ModelOptions model;
    model.initStallStep = 'A';
    connectDriver(model);
    TevUtil::ScopedRecordingMessages messages;
    // Half a second passes at every reading of the clock, once a tick.
    struct SteppingClock : Platform::Timer::Clock {
        mutable std::atomic<ULONGLONG> now{0};
        ULONGLONG milliseconds() const override { return now += 500; }
    } clock;
    CInitializationDlg::clock = &clock;
    EXPECT_EQ(driver->InitializeInstrument(nullptr), INSTR_E_HARDWARE);
    CInitializationDlg::clock = nullptr;
    EXPECT_EQ(messages.ids(), QList<UINT>{5116});
    EXPECT_EQ(driver->state(), NotConnected);
    QStringList lines = stepLines("LSI initialization");
    for (QString& line : lines)
        line.replace("Passed", "Failed");
    EXPECT_EQ(sink->lines, lines);
}

// The dialog's window, once it shows.
template <typename Dialog> Dialog* visibleDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<Dialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST_F(DriverInitialization, TheChecklistShowsEachStepsSymbol)
{
    CInitializationDlg::tickMs = 20;
    ModelOptions model;
    model.initFailStep = 'E';
    model.initStallStep = 'I';
    connectDriver(model);
    press.stop();
    TevUtil::ScopedRecordingMessages messages;
    struct SteppingClock : Platform::Timer::Clock {
        mutable std::atomic<ULONGLONG> now{0};
        ULONGLONG milliseconds() const override { return now += 2000; }
    } clock;
    CInitializationDlg::clock = &clock;
    std::vector<int> shown;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = visibleDialog<CInitializationDlg>();
        auto* ok = dialog ? dialog->findChild<QPushButton*>() : nullptr;
        if (!ok || !ok->isEnabled())
            return;
        for (size_t i = 0; i < dialog->run().steps().size(); ++i)
            shown.push_back(dialog->status(i));
        ok->click();
    });
    look.start();
    EXPECT_EQ(driver->InitializeInstrument(nullptr), INSTR_E_HARDWARE); // a step never finished
    CInitializationDlg::clock = nullptr;
    // A @ B C D E F G H I J K: the failed step, the one that timed out, the rest still pending.
    EXPECT_EQ(shown, (std::vector<int>{P, U, P, P, P, F, P, P, P, F, W, W}));
    EXPECT_EQ(messages.ids(), QList<UINT>{5116});
}

TEST_F(DriverInitialization, AFailedInitialisationCommandShowsItsError)
{
    CInitializationDlg::tickMs = 20;
    connectDriver({});
    TevUtil::ScopedRecordingMessages messages;
    Testing::InstrumentSim::Fault refused;
    refused.nakCommand = 10; // more NAKs than the link's retries
    sim->queueFault(refused);
    EXPECT_EQ(driver->InitializeInstrument(nullptr), INSTR_E_HARDWARE);
    EXPECT_EQ(messages.ids(), QList<UINT>{5118}); // the retry code: "Communication Error!"
    EXPECT_EQ(messages.messages().value(0).caption, "RX-230 Series");
}

TEST_F(DriverInitialization, TheFineBaselineBarFollowsTheWavelengthAndTerminateStopsIt)
{
    connectDriver({});
    press.stop();
    CInitProgressDlg::tickMs = 20;
    sim->setDelayScale(1.0); // 50 ms a wavelength, 10 nm apart
    ASSERT_EQ(driver->StartFineBaseline(), S_OK);
    EXPECT_EQ(sim->commands().back(), "@");
    EXPECT_EQ(driver->ApplySettings(), INSTR_E_BUSY);
    CInitProgressDlg dialog(driver.get(), nullptr);
    int seen = -1;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen < 0 && dialog.isVisible() && dialog.progress() >= 100) {
            seen = dialog.progress();
            QTest::keyClick(&dialog, Qt::Key_Escape); // does nothing
            QTest::keyClick(&dialog, Qt::Key_Return); // Terminate, the default button
        }
    });
    look.start();
    dialog.exec();
    EXPECT_TRUE(dialog.terminated());
    EXPECT_GE(seen, 100);
    EXPECT_LT(seen, 910);
    EXPECT_EQ(seen % 10, 0) << seen; // 1100 minus a wavelength the instrument reported
    EXPECT_EQ(driver->state(), Idle);
    EXPECT_GE(sim->escapesReceived(), 1);

    // Left alone, the bar reaches 190 nm and the dialog closes itself.
    sim->setDelayScale(0.05);
    ASSERT_EQ(driver->StartFineBaseline(), S_OK);
    CInitProgressDlg whole(driver.get(), nullptr);
    look.stop();
    whole.exec();
    EXPECT_FALSE(whole.terminated());
    EXPECT_EQ(whole.progress(), 910);
    EXPECT_EQ(driver->state(), Idle);
}

} // namespace InitializationTesting
