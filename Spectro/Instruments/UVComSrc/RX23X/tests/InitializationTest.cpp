// The start-up sequence after the initialisation command, judged report by report against the
// simulated instrument, and the driver's initialisation with its history lines.
#include "Spectro/Instruments/UVComSrc/RX23X/InitializationDlg.h"
#include "Spectro/Instruments/UVComSrc/RX23X/UVControl.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Profile/Profile.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace UVCom;
using Testing::InstrumentSim::ModelOptions;
using Testing::InstrumentSim::SerialInstrument;
using Testing::InstrumentSim::SimOptions;

namespace {

constexpr int Port = 3;
const char* const InstrumentKey = "Software\\Tessarin\\Instruments\\UV-1";
// Short names keep a row of twelve statuses readable as one line of the checklist in the table
// below.
constexpr int P = InitializationRun::Passed, F = InitializationRun::Failed, W = InitializationRun::Pending,
              T = InitializationRun::Testing, U = InitializationRun::Unused;

// Owns the simulator and at most one open link. A test calls startSim() before openLink(), since
// the link is opened on the port that the simulator maps.
class Initialization : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QStringLiteral("1000"), QStringLiteral("cmdlink32.ini")));
    }
    void TearDown() override
    {
        // The link is closed while the simulator still exists. A test that disconnects by itself
        // must set link back to null, or the same handle would be closed a second time here.
        if (link)
            DisconnectUVSystem(link);
        sim.reset();
        TempEnvTest::TearDown();
    }
    // The helpers return void because the ASSERT_ macros need it. A failed one leaves only the
    // helper; the calling test carries on.
    void startSim(const ModelOptions& model)
    {
        SimOptions options;
        options.delayScale = 0;
        options.model = model;
        sim = std::make_unique<SerialInstrument>(options);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
    }
    void openLink()
    {
        int error = 0;
        link = ConnectUVSystem(Port, &error);
        ASSERT_NE(link, nullptr) << error;
    }
    // Ticks the sequence as the dialog's timer would, with the clock advanced by step each tick,
    // until it ends (or maxTicks).
    InitializationRun::Outcome play(InitializationRun& run, Platform::Timer::ManualClock& clock,
                                    LONGLONG step = 500, int maxTicks = 400)
    {
        for (int i = 0; i < maxTicks; ++i) {
            QThread::msleep(20); // the simulator sends the next report meanwhile
            clock.advance(step);
            const InitializationRun::Outcome outcome = run.tick();
            if (outcome != InitializationRun::Running)
                return outcome;
        }
        // Still running after maxTicks; the caller's comparison with the expected outcome then
        // fails instead of the test hanging.
        return InitializationRun::Running;
    }
    std::unique_ptr<SerialInstrument> sim;
    UVSystemHandle link = nullptr;
};

TEST_F(Initialization, TheChecklistFollowsTheReports)
{
    struct Case {
        const char* what;
        // Each is the letter of the step to disturb, or 0 for none. The letter leads to the status
        // by the order noted below, where '@' comes second: 'B' is index 2, 'E' index 5 and 'K'
        // index 11.
        char fail, stall, skip, foreign;
        InitializationRun::Outcome outcome;
        std::vector<int> statuses; // A @ B C D E F G H I J K
        // The two values differ in one row only: when no report arrives at all, result() is still
        // 0 while driverResult() is -1.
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
        // A new clock, simulator, link and run for each row, so that no time or unread report
        // carries over into the next one.
        Platform::Timer::ManualClock clock(1000);
        InitializationRun run(9, link, clock);
        ASSERT_TRUE(run.start());
        EXPECT_EQ(play(run, clock), c.outcome);
        EXPECT_EQ(run.statuses(), c.statuses);
        EXPECT_EQ(run.result(), c.result);
        EXPECT_EQ(run.driverResult(), c.driverResult);
        // Same order as in TearDown(), which also cleans up if an ASSERT_ ends the loop early; the
        // null tells it that nothing is left to close.
        DisconnectUVSystem(link);
        link = nullptr;
        sim.reset();
    }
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
        // Five separate advances, because a single one of 29995 ms would count as a clock jump and
        // its tick would be ignored. 5 x 5999 = 29995, and the 5 ms that follow make exactly
        // 30000, so the limit itself already times out.
        for (int i = 0; i < 5; ++i) {
            clock.advance(5999);
            EXPECT_EQ(run.tick(), InitializationRun::Running); // 29.995 s: not yet
        }
        clock.advance(5);
        EXPECT_EQ(run.tick(), InitializationRun::TimedOut); // 30 s for the first step
        EXPECT_EQ(run.statuses()[0], F);
    }
    {
        // The clock goes on from the first run, so this also shows that a run measures from its
        // own start. 5000 + 25000 reaches the 30 s limit, yet the tick after the jump reports
        // Running; the next one, at 30001 ms, times out.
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

    // The version text stays set in the model; only the stall is removed, so the reports now
    // arrive and the run can finish.
    model.initStallStep = 0;
    startSim(model);
    openLink();
    InitializationRun run(9, link, clock);
    // Before any report the title has no version part.
    EXPECT_EQ(run.title(), "RX-230 Series");
    ASSERT_TRUE(run.start());
    EXPECT_EQ(play(run, clock), InitializationRun::Finished);
    // The title takes the report from its third character on (the pass mark included), 12 of them.
    EXPECT_EQ(run.title(), "RX-230 Series - 0Ver 12.345 ");
}

// Here the driver opens its own connection, so the base class's link stays null and only the
// simulator is shared with it.
class DriverInitialization : public Initialization {
protected:
    // The order matters: the simulator must be mapped before Connect(), and the port number must
    // be in the registry before InitFromRegistry() reads it. Each call makes a new sink, so every
    // case compares its own lines only.
    void connectDriver(const ModelOptions& model)
    {
        startSim(model);
        Platform::Registry::Key key;
        ASSERT_EQ(Platform::Registry::Key::localMachine().create(
                      QString::fromLatin1(InstrumentKey) + QStringLiteral("\\Serial Port Settings"), key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.setDWord(QStringLiteral("Port"), Port), ERROR_SUCCESS);
        driver = CRX23XControl::create();
        ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
        ASSERT_EQ(driver->Connect(), S_OK);
        sink = Testing::RecordingHistorySink::create();
        ASSERT_EQ(driver->Advise(sink.get()), S_OK);
        // The user presses OK as soon as the dialog offers it.
        press.setInterval(50);
        // The test is blocked inside InitializeInstrument() while the dialog is up, so the click
        // has to come from a timer served by the event loop. A disabled button is skipped and
        // tried again 50 ms later. findChild() returns the first push button it finds, whichever
        // that is.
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
        // The driver goes before the base class destroys the simulator it is connected to.
        driver.reset();
        Initialization::TearDown();
    }
    ComPtr<CRX23XControl> driver;
    ComPtr<Testing::RecordingHistorySink> sink;
};

// Builds the heading and ten step lines. failedStep must match one of the names exactly; any other
// text leaves all of them as "Passed", like null does.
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
    // A failed step changes the return code and its own line, but the lamp lines still follow and
    // the driver still ends up Idle. Without the lamp-time command the lines are missing and the
    // result is S_OK all the same.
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
        // Index 0 is the WI lamp and index 1 the D2 lamp. They are set in every case, so the row
        // without the command shows that the values alone produce no lines.
        model.lampUnits[0] = 0x10;
        model.lampUnits[1] = 0x2A0;
        connectDriver(model);
        TevUtil::ScopedRecordingMessages messages;
        EXPECT_EQ(driver->InitializeInstrument(nullptr), c.hr);
        EXPECT_EQ(sink->lines, c.lines);
        EXPECT_EQ(driver->state(), c.state);
        // Even a failed step is told through the return code and the history, without a message.
        EXPECT_TRUE(messages.messages().isEmpty());
        driver.reset();
        sim.reset();
    }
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
    // The static pointer must not outlive the local clock. The check before it is an EXPECT_, so
    // this line is reached even if that check fails.
    CInitializationDlg::clock = nullptr;
    EXPECT_EQ(messages.ids(), QList<UINT>{5116});
    // Unlike after a single failed step, the driver does not return to Idle.
    EXPECT_EQ(driver->state(), NotConnected);
    QStringList lines = stepLines("LSI initialization");
    // Turns the remaining "Passed" lines into "Failed", giving ten failed steps. The heading
    // contains neither word and stays as it is, so it is expected even though nothing was
    // initialized.
    for (QString& line : lines)
        line.replace("Passed", "Failed");
    EXPECT_EQ(sink->lines, lines);
}

} // namespace
