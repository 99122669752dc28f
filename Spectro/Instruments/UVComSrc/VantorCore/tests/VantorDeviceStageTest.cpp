// The link's X-Y stage operations, its waits (status window, Cancel, time-out, quitting) and its
// refusal of every other call while a wait runs.
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/ScriptedStageStatus.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/VantorFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <functional>

using namespace VantorTest;

namespace VantorDeviceStageTesting {

// Runs the stage operations of a link whose waits process events and ask a scripted status window
// whether Cancel was pressed. The tests steer a wait from inside, through the window's script, a
// queued timer or a posted quit event, since the test itself is blocked in the call. Afterwards
// they check the returned fault, the modes and closes the window recorded, and the requests that
// reached the instrument. The length of a wait is set by busyChecks, the number of checks the
// instrument answers as busy. The constants select execute and cancel requests in the record.
constexpr WORD OpExecute = 1, OpCancel = 2;

// Adds the status window to the device fixture. The pointer is shared between test and link, so
// the test can script the window before a call and read its record afterwards.
class VantorStageTest : public VantorDeviceTest {
protected:
    void startWithWindow(NewerModelOptions options = {})
    {
        start(options);
        // Every start makes a new window, so its lists and counters begin empty. It is handed over
        // after start() because the link has to exist first.
        window = std::make_shared<ScriptedStageStatus>();
        device->setStageStatusWindow(window);
    }
    std::shared_ptr<ScriptedStageStatus> window;
};

// Takes the stage through its normal course: the origin search, the axis type, then a move to a
// position, to the base and to the detach place. Result flags are preset to the opposite of what
// is expected, so a flag that is not written fails the test.
TEST_F(VantorStageTest, InitialisationAndMovesRunUnderTheStatusWindow)
{
    startWithWindow();
    BOOL initialized = TRUE;
    ASSERT_EQ(into(device->IsXYStageInitialized(), &initialized), LinkFault::None);
    EXPECT_FALSE(initialized);
    BOOL cancelled = TRUE;
    ASSERT_EQ(into(device->InitializeXYStage(), &cancelled), LinkFault::None);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(into(device->IsXYStageInitialized(), &initialized), LinkFault::None);
    EXPECT_TRUE(initialized);

    ASSERT_EQ(device->SetXYStageAxisType(1).fault(), LinkFault::None);
    // Coordinates are signed and must come back exactly, together with the axis type set just
    // before.
    ASSERT_EQ(device->MoveXYStage(12000, -4500).fault(), LinkFault::None);
    int sample = -1, axis = -1, x = 0, y = 0;
    ASSERT_EQ(into(device->GetXYStagePosition(), &sample, &axis, &x, &y), LinkFault::None);
    EXPECT_EQ(axis, 1);
    EXPECT_EQ(x, 12000);
    EXPECT_EQ(y, -4500);

    BOOL reached = FALSE;
    ASSERT_EQ(into(device->MoveXYStageToBase(), &reached), LinkFault::None);
    EXPECT_TRUE(reached);
    reached = FALSE;
    ASSERT_EQ(into(device->MoveXYStageToDetach(), &reached), LinkFault::None);
    EXPECT_TRUE(reached);
    // The origin search in its own form, every move in the moving form, each closed at its end.
    EXPECT_EQ(window->openedModes, (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(window->closes, 4);
    EXPECT_FALSE(device->stageStatusShown());
    EXPECT_EQ(device->SetXYStageAxisType(2).fault(), LinkFault::InvalidArgument);
}

// Each table row names an operation, the command group its cancel must go to and the window mode
// it opens. A cancelled wait is not an error: the call returns no fault, and the cancellation
// shows in the flag and in the single cancel request.
TEST_F(VantorStageTest, CancelPressedDuringAWaitSendsThatOperationsCancel)
{
    struct Case {
        const char* name;
        int group;
        int mode;
        std::function<LinkFault(CVantorDevice&, BOOL*)> run;
        // Set only for the base and detach moves. The position move has no flag, and the flag of
        // the origin search means cancelled instead of reached, so the common check would misread
        // it.
        bool reportsReached;
    };
    const Case cases[] = {
        {"base", G::XYStageBasePosition, 1,
         [](CVantorDevice& d, BOOL* r) { return into(d.MoveXYStageToBase(), r); }, true},
        {"detach", G::XYStageDetachPosition, 1,
         [](CVantorDevice& d, BOOL* r) { return into(d.MoveXYStageToDetach(), r); }, true},
        {"position", G::XYStagePosition, 1,
         [](CVantorDevice& d, BOOL*) { return d.MoveXYStage(100, 200).fault(); }, false},
        {"origin", G::XYStageInitialization, 2,
         [](CVantorDevice& d, BOOL* c) { return into(d.InitializeXYStage(), c); }, false},
    };
    NewerModelOptions slow;
    // Fifty busy checks outlast the second question to the window, so Cancel arrives while the
    // operation is still running.
    slow.busyChecks = 50;
    for (const Case& c : cases) {
        startWithWindow(slow);
        window->cancelAtQuestion = 2;
        sim->clearRecord();
        BOOL flag = -1;
        ASSERT_EQ(c.run(*device, &flag), LinkFault::None) << c.name;
        EXPECT_EQ(payloads(c.group, OpCancel).size(), 1u) << c.name;
        EXPECT_EQ(window->openedModes, std::vector<int>{c.mode}) << c.name;
        EXPECT_EQ(window->closes, 1) << c.name;
        if (c.reportsReached) {
            EXPECT_EQ(flag, FALSE) << c.name << ": a cancelled move did not reach its place";
        }
        EXPECT_EQ(device->state(), CVantorDevice::Idle) << c.name;
    }
    // The cancelled origin search reports it and leaves the stage to be initialised.
    BOOL initialized = TRUE;
    // This reads what the last row left behind, so the origin search has to stay at the end of the
    // table.
    ASSERT_EQ(into(device->IsXYStageInitialized(), &initialized), LinkFault::None);
    EXPECT_FALSE(initialized);
    BOOL cancelled = FALSE;
    window->cancelAtQuestion = 1;
    ASSERT_EQ(into(device->InitializeXYStage(), &cancelled), LinkFault::None);
    EXPECT_TRUE(cancelled);
    // The position move never got there.
    int s = 0, a = 0, x = 0, y = 0;
    ASSERT_EQ(into(device->GetXYStagePosition(), &s, &a, &x, &y), LinkFault::None);
    EXPECT_EQ(x, 0x7FFF);
}

// A stage wait processes events, so queued GUI work can call back into the link in the middle of
// an operation. Such calls must get Busy and send nothing, including those that only read recorded
// points and also Stop, Close and Open.
TEST_F(VantorStageTest, EveryOtherCallIsRefusedWhileAStageWaitProcessesEvents)
{
    NewerModelOptions slow;
    slow.busyChecks = 20;
    startWithWindow(slow);
    std::vector<LinkFault> during;
    int timersRun = 0;
    // Queued work of the GUI thread runs inside the wait, and any call into the link is refused.
    QTimer::singleShot(0, [&] {
        ++timersRun;
        BOOL busy = FALSE;
        char text[16] = {};
        float value = 0;
        int count = 0;
        double x = 0, y = 0;
        BOOL reached = FALSE;
        BYTE status[16] = {};
        // The list holds eleven calls, and the size check below must change with it. PollBusy also
        // writes TRUE to its flag although it returns Busy.
        during = {into(device->PollBusy(), &busy),
                  into(device->GetInstrumentType(), text, sizeof text),
                  device->GoToWavelength(50000).fault(),
                  into(device->MoveXYStageToBase(), &reached),
                  into(device->GetCurrentData(), &value),
                  into(device->GetReceivedCount(), &count),
                  into(device->GetDataPoint(0), &x, &y),
                  into(device->GetInitializationStatus(int(sizeof status)), status, sizeof status),
                  device->Stop().fault(),
                  device->Close().fault(),
                  device->Open(InstrumentKeyBytes.constData()).fault()};
        EXPECT_TRUE(busy);
    });
    sim->clearRecord();
    ASSERT_EQ(device->MoveXYStage(10, 20).fault(), LinkFault::None);
    // The test runs no event loop of its own, so a timer that has fired shows that the move
    // processed events. Without this the list of faults would simply be empty.
    EXPECT_EQ(timersRun, 1);
    ASSERT_EQ(during.size(), 11u);
    for (size_t i = 0; i < during.size(); ++i)
        EXPECT_EQ(during[i], LinkFault::Busy) << "call " << i;
    // Nothing but the move and its checks reached the instrument.
    for (int g : groups())
        EXPECT_EQ(g, G::XYStagePosition);
    // The refusal ends with the wait, and an ordinary command succeeds again.
    EXPECT_FALSE(device->waiting());
    char text[16] = {};
    EXPECT_EQ(into(device->GetInstrumentType(), text, sizeof text), LinkFault::None);
}

// The instrument stays busy for a million checks, so only the quit event can end the wait in
// reasonable time. The call then returns without a fault, reports the base as not reached and
// closes its window.
TEST_F(VantorStageTest, AQuitRequestEndsAStageWait)
{
    NewerModelOptions stuck;
    stuck.busyChecks = 1000000;
    startWithWindow(stuck);
    // Qt takes ownership of a posted event and deletes it, so it has to be allocated with new.
    window->onQuestion = [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit)); };
    BOOL reached = TRUE;
    EXPECT_EQ(into(device->MoveXYStageToBase(), &reached), LinkFault::None);
    EXPECT_FALSE(reached);
    EXPECT_EQ(window->closes, 1);
}

// The limit is 60000 ms by default and can be set by the Timeout value, which is written before
// the start so that the new link picks it up. Both a wavelength move and a stage move must end
// with Timeout.
TEST_F(VantorStageTest, WaitsEndAfterTheLinksTimeout)
{
    CVantorDevice defaults;
    EXPECT_EQ(defaults.waitTimeoutMs(), 60000);
    setDWord(CommandKey, "Timeout", 250);
    NewerModelOptions stuck;
    stuck.busyChecks = 1000000;
    startWithWindow(stuck);
    EXPECT_EQ(device->waitTimeoutMs(), 250);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(device->GoToWavelength(30000).fault(), LinkFault::Timeout);
    // Only the lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(250));
    // A stage left moving would be unattended: it is stopped.
    sim->clearRecord();
    EXPECT_EQ(device->MoveXYStage(1, 2).fault(), LinkFault::Timeout);
    EXPECT_EQ(payloads(G::XYStagePosition, OpCancel).size(), 1u);
    // A time-out does not cost the link: it is idle afterwards and no wait is left open.
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
    EXPECT_FALSE(device->waiting());
}

// Setting the measurement mode sends one execute request and opens no status window. Mode 2 is
// refused as an argument.
TEST_F(VantorStageTest, MeasurementModeWaitsForTheStage)
{
    startWithWindow();
    ASSERT_EQ(device->SetXYStageMeasurementMode(1).fault(), LinkFault::None);
    EXPECT_EQ(payloads(G::XYStageMeasurementMode, OpExecute).size(), 1u);
    EXPECT_EQ(device->SetXYStageMeasurementMode(2).fault(), LinkFault::InvalidArgument);
    EXPECT_TRUE(window->openedModes.empty());
}

// Follows a stored sequence from writing through start and cancel to its removal. The third status
// word tells whether one is stored: it is non-zero after writing and 0 after the delete.
TEST_F(VantorStageTest, SequenceStoredRunAndCleanedUp)
{
    startWithWindow();
    const BYTE data[] = {'M', ' ', '1', ' ', '2'};
    // The span points at real data but has length 0, and an empty sequence is refused.
    EXPECT_EQ(device->WriteXYStageSequence(std::span(data, 0)).fault(), LinkFault::InvalidArgument);
    ASSERT_EQ(device->WriteXYStageSequence(data).fault(), LinkFault::None);
    Uv3XYStageSequenceStatus status{};
    ASSERT_EQ(into(device->GetXYStageSequenceStatus(), &status), LinkFault::None);
    EXPECT_NE(status.word[2], 0);
    ASSERT_EQ(device->SetXYStageSequenceFlag(TRUE).fault(), LinkFault::None);
    BOOL flag = FALSE;
    ASSERT_EQ(into(device->GetXYStageSequenceFlag(), &flag), LinkFault::None);
    EXPECT_TRUE(flag);

    ASSERT_EQ(device->StartXYStageSequence(0, 0).fault(), LinkFault::None);
    WORD progress = 0;
    ASSERT_EQ(into(device->CheckXYStageSequence(), &progress), LinkFault::None);
    EXPECT_EQ(progress, 0xFFF3);
    // Without a Cancel from the user nothing is sent; with one, the cancel and the request cleared.
    ASSERT_EQ(device->ShowStageStatus(1).fault(), LinkFault::None);
    sim->clearRecord();
    const auto nothingAsked = device->CancelSequenceIfRequested();
    EXPECT_EQ(nothingAsked.fault(), LinkFault::None);
    // The fallback is the opposite of the expected value, so a result without a value fails here
    // too. The check after the press does the same with false.
    EXPECT_FALSE(nothingAsked.valueOr(true));
    EXPECT_TRUE(sim->requests().empty());
    window->press();
    const auto cancelSent = device->CancelSequenceIfRequested();
    EXPECT_EQ(cancelSent.fault(), LinkFault::None);
    EXPECT_TRUE(cancelSent.valueOr(false));
    EXPECT_EQ(payloads(G::XYStageSequence, OpCancel).size(), 1u);
    // The request is cleared once the cancel is sent, so one press is not acted on twice.
    EXPECT_FALSE(window->cancelRequested());
    device->CloseStageStatus();
    EXPECT_EQ(device->ShowStageStatus(3).fault(), LinkFault::InvalidArgument);

    // A settings transfer after a load deletes the stored sequence once.
    device->setStageSequenceCleanup(true);
    sim->clearRecord();
    ASSERT_EQ(device->ApplySettings().fault(), LinkFault::None);
    // The cleanup flag asks for one delete and is reset by the transfer that carries it out.
    EXPECT_EQ(payloads(G::XYStageSequenceDelete, OpExecute).size(), 1u);
    EXPECT_FALSE(device->stageSequenceCleanup());
    ASSERT_EQ(into(device->GetXYStageSequenceStatus(), &status), LinkFault::None);
    EXPECT_EQ(status.word[2], 0);
    // Nothing stored: nothing deleted, the flag cleared all the same.
    device->setStageSequenceCleanup(true);
    sim->clearRecord();
    ASSERT_EQ(device->ApplySettings().fault(), LinkFault::None);
    EXPECT_TRUE(payloads(G::XYStageSequenceDelete, OpExecute).empty());
    EXPECT_FALSE(device->stageSequenceCleanup());
}

// The two words of the instrument, 1 and 0, arrive as a pair of booleans in the same order.
TEST_F(VantorStageTest, EmergencyStopWordsAndTheFlagOpenClears)
{
    NewerModelOptions options;
    options.emergencyStop[0] = 1;
    options.emergencyStop[1] = 0;
    startWithWindow(options);
    const auto stop = device->GetXYStageEmergencyStop();
    ASSERT_EQ(stop.fault(), LinkFault::None);
    EXPECT_TRUE(stop->first);
    EXPECT_FALSE(stop->second);
    device->setEmergencyStopDisabled(true);
    // Open is called on a link that is already open. It succeeds and resets the disabled flag set
    // just before.
    ASSERT_EQ(device->Open(InstrumentKeyBytes.constData()).fault(), LinkFault::None);
    EXPECT_FALSE(device->emergencyStopDisabled());
}

} // namespace VantorDeviceStageTesting
