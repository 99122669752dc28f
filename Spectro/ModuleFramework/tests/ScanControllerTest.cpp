// The scan controller and its worker over the fake driver: the points of a scan reach the graph in
// order, every run ends with exactly one end message of the right code, and a worker that waits
// pauses instead of polling again at once.
#include "Spectro/ModuleFramework/ScanController.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/ISpectroInstrumentBaseline.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace Spectrum;
using Platform::Sync::Event;
using Testing::FakeDriver;

namespace {

// Runs scans and baselines through the controller and its worker, with a scripted driver below and
// recorders for the graph, the status bar, the messages and the end notice. The controller's pause
// is a callback that notes the length and waits on an event, so a test can hold the worker at a
// known point. A test scripts the driver, calls Setup, starts the run and reads the recorders
// after waitForEnd, when the worker is idle. The last test sends ends through the poster to Qt
// objects. This limit only bounds a run that hangs.
constexpr DWORD kScanDeadlineMs = 20000;

using Point = Testing::DataPoint;

// The graph's live data: what it was told, in order, and on which threads the points came.
class RecordingGraph : public Platform::Com::ComObject<SpectrumGraph::IScanGraphData> {
public:
    HRESULT BeginLiveData(const char* name, LONG points, LONG mode, LONG, SHORT) override
    {
        std::lock_guard lock(m_mutex);
        log.push_back(QStringLiteral("Begin %1 %2 %3").arg(QString::fromUtf8(name)).arg(points).arg(mode));
        return S_OK;
    }
    HRESULT EndLiveData(const char* name) override
    {
        std::lock_guard lock(m_mutex);
        log.push_back(QStringLiteral("End %1").arg(QString::fromUtf8(name)));
        return S_OK;
    }
    HRESULT AddPoint(const char*, double x, double y) override
    {
        std::lock_guard lock(m_mutex);
        points.push_back({x, y});
        return S_OK;
    }
    // Written under the lock by whichever thread calls in. The tests read both lists without it,
    // which holds only after waitForEnd has seen the worker idle, or when no run was started.
    std::vector<QString> log;
    std::vector<Point> points;

private:
    std::mutex m_mutex;
};

// The fake driver, optionally saying how its baseline runs.
class BaselineFakeDriver final : public FakeDriver, public ISpectroInstrumentBaseline {
public:
    static ComPtr<BaselineFakeDriver> create() { return ComPtr<BaselineFakeDriver>(new BaselineFakeDriver); }
    // nullopt: the driver has no such answer (as the serial generation).
    std::optional<BOOL> usesScanSettings;

    // Both bases bring their own IUnknown methods; forwarding all three to FakeDriver leaves one
    // reference count and one answer to QueryInterface for the whole object.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FakeDriver::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FakeDriver::AddRef(); }
    ULONG Release() override { return FakeDriver::Release(); }
    HRESULT GetBaselineUsesScanSettings(BOOL* uses) override
    {
        *uses = usesScanSettings.value_or(FALSE);
        return S_OK;
    }

protected:
    // With usesScanSettings empty the interface is denied altogether, which is different from
    // offering it and answering FALSE. The cast picks the right base part of the object before the
    // pointer becomes void*.
    void* queryExtraInterface(REFIID riid) override
    {
        return riid == ISpectroInstrumentBaseline::iid && usesScanSettings
                   ? static_cast<ISpectroInstrumentBaseline*>(this)
                   : nullptr;
    }
};

class ScanControllerTest : public ::testing::Test {
protected:
    ScanControllerTest()
    {
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Orvexa\\ScanTest"),
                                                      moduleKey);
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        driver->Connect();
        instrument = std::make_unique<CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
        // Runs in place of a timed wait whenever the worker pauses. The length is noted before
        // paused is set, so a test that saw the event also finds the entry; then the worker is
        // held for as long as release is reset.
        controller = std::make_unique<CScanController>([this](DWORD ms) {
            {
                std::lock_guard lock(m_mutex);
                pauses.push_back(ms);
            }
            paused.set();
            release.wait(INFINITE);
        });
        controller->SetHistory([this](const QString& line) { history.push_back(line); });
    }
    ~ScanControllerTest() override
    {
        // A worker still held in its pause waits without limit, so it is let go first. The
        // controller then goes before the mutex, events and lists that its callbacks reach through
        // this.
        release.set();
        controller.reset();
    }

    // Only the low word of tag comes back in the end message: the default 0x00010007 is answered
    // with 7, and 0x00050003 with 3.
    void setupScan(double start, double end, double interval, DWORD tag = 0x00010007)
    {
        controller->Setup(instrument.get(), status.get(), QStringLiteral("RawData"), notifier(), start, end,
                          graph.get(), tag, 1, interval, 3, 0, 0);
    }
    // Without arguments the method has no range of its own, so DoBaseline offers the remembered or
    // the default one. No graph is passed: a baseline's progress is followed through the status
    // bar.
    void setupBaseline(double start = CScanController::NoRange, double end = CScanController::NoRange)
    {
        controller->Setup(instrument.get(), status.get(), QString(), notifier(), start, end, nullptr, 0, 0,
                          CScanController::NoRange, 0, 0, 1);
    }
    CScanDataThreadInfo::Notify notifier()
    {
        // May be called on the worker's thread. The end is stored before the event is set,
        // otherwise the waiting test could wake up and find the list still empty.
        return [this](int kind, DWORD lParam) {
            {
                std::lock_guard lock(m_mutex);
                ends.push_back({kind, lParam});
            }
            ended.set();
        };
    }
    // Waits for the run's end message and for the worker to be idle again.
    std::vector<std::pair<int, DWORD>> waitForEnd()
    {
        // The event alone shows the first end; waiting for idle as well lets a second one from the
        // same run arrive, so the size checks in the tests can catch it. EXPECT is used because
        // the ASSERT macros cannot leave a function that returns a value.
        EXPECT_EQ(ended.wait(kScanDeadlineMs), WAIT_OBJECT_0);
        EXPECT_EQ(controller->worker().WaitIdle(kScanDeadlineMs), WAIT_OBJECT_0);
        std::lock_guard lock(m_mutex);
        return ends;
    }
    // A baseline the fake runs for `busyPolls` polls (-1: until stopped).
    void runBaselineFor(int busyPolls)
    {
        driver->scriptResult(QStringLiteral("StartBaselineCorrection"), S_OK);
        // The fake starts running only when the start call arrives, so before that it is not busy
        // with a baseline.
        driver->whileInside = [this, busyPolls](const QString& call) {
            if (call == QLatin1String("StartBaselineCorrection")) {
                driver->running = true;
                driver->runLength = busyPolls;
            }
        };
    }
    std::vector<DWORD> pausesSoFar()
    {
        std::lock_guard lock(m_mutex);
        return pauses;
    }

    Testing::ScopedTestEnvironment env; // a fresh registry for the driver and the module key
    Platform::Registry::Key moduleKey;
    QStringList history;
    ComPtr<BaselineFakeDriver> driver = BaselineFakeDriver::create();
    std::unique_ptr<CInstrument> instrument;
    ComPtr<RecordingGraph> graph{new RecordingGraph};
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    TevUtil::ScopedRecordingMessages messages;
    // Manual reset: the event stays set until a test clears it, so each pass of a loop resets it
    // before its run, or waitForEnd would return on the end of the previous pass.
    Event ended{Event::Reset::Manual, false};
    Event paused{Event::Reset::Manual, false};
    Event release{Event::Reset::Manual, true}; // reset: the worker's next pause holds until set
    std::mutex m_mutex;
    std::vector<std::pair<int, DWORD>> ends;
    std::vector<DWORD> pauses;
    std::unique_ptr<CScanController> controller;
};

TEST_F(ScanControllerTest, AScanOf800To200At1nmHandsEveryPointToTheGraphInOrder)
{
    std::vector<Point> expected;
    for (int i = 0; i <= 600; ++i)
        expected.push_back({800.0 - i, std::sin(i / 50.0)});
    for (const Point& p : expected)
        driver->points.push_back({p.x, p.y});
    driver->runLength = 601 + 3; // three polls find the instrument busy past the last point
    setupScan(800.0, 200.0, 1.0);

    ASSERT_TRUE(controller->StartScan(2));
    const auto end = waitForEnd();

    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0], std::make_pair(int(ScanRun), ScanEndParam(ScanCompleted, 7)));
    // 601 is 600 steps of 1 nm plus the first point; 2 is the mode given to StartScan.
    EXPECT_EQ(graph->log,
              (std::vector<QString>{QStringLiteral("Begin RawData 601 2"), QStringLiteral("End RawData")}));
    EXPECT_EQ(graph->points, expected);
    EXPECT_EQ(status->dataSoFar(), expected);
    EXPECT_EQ(status->textsSoFar(), std::vector<QString>{QStringLiteral("Photometer Setup")});
    // The settings went out before the start, and the worker paused on each point not yet there.
    const QStringList calls = driver->calls();
    EXPECT_LT(calls.indexOf(QStringLiteral("ApplySettings")),
              calls.indexOf(QStringLiteral("StartMeasurement")));
    EXPECT_EQ(pausesSoFar(), (std::vector<DWORD>{10, 10, 10}));
    EXPECT_TRUE(controller->worker().IsDone());
}

TEST_F(ScanControllerTest, AStopRightAfterTheStartStillEndsTheScanAsStopped)
{
    // Whether the worker has begun its first step or not, the stop gives one end message.
    driver->runLength = -1;
    driver->points = {{800.0, 0.1}};
    setupScan(800.0, 700.0, 1.0);
    ASSERT_TRUE(controller->StartScan(2));
    controller->StopScan();
    const auto ends = waitForEnd();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], (std::pair<int, DWORD>(1, ScanEndParam(1, 7))));
}

TEST_F(ScanControllerTest, PointCountsOfRangesAndIntervals)
{
    struct Case {
        double start, end, interval;
        long points; // 0: refused
    };
    // The count is the whole steps in the range plus one, whichever way it runs: 600 / 0.7 is
    // 857.14, so 857 steps and 858 points. One million points is still accepted; 0 to 1000000 in
    // steps of 1 would need 1000001 and is refused. An interval of 1e-300 gives a quotient far
    // beyond what a long can hold.
    const Case cases[] = {
        {800.0, 200.0, 1.0, 601}, {200.0, 800.0, 1.0, 601},  {500.0, 500.0, 0.5, 1},
        {800.0, 200.0, 0.7, 858}, {800.0, 200.0, -1.0, 0},   {800.0, 200.0, 0.0, 0},
        {NAN, 200.0, 1.0, 0},     {800.0, 200.0, NAN, 0},    {0.0, 999999.0, 1.0, 1000000},
        {0.0, 1000000.0, 1.0, 0}, {800.0, 200.0, 1e-300, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScanController::PointCount(c.start, c.end, c.interval), c.points)
            << c.start << " " << c.end << " " << c.interval;
}

TEST_F(ScanControllerTest, ARangeWithoutAUsableCountIsRefusedWithAMessageAndStartsNothing)
{
    // 1e-4 is positive and finite but asks for 6000001 points over 600 nm, above the accepted
    // million.
    for (const double interval : {-1.0, 0.0, 1e-4}) {
        messages.clear();
        setupScan(800.0, 200.0, interval);
        EXPECT_FALSE(controller->StartScan(2)) << interval;
        EXPECT_EQ(messages.messages().size(), 1) << interval;
    }
    // Checked once after the loop, so it covers all three refusals: none of them reached the point
    // of starting a measurement.
    EXPECT_EQ(driver->starts, 0);
    EXPECT_TRUE(graph->log.empty());
    EXPECT_TRUE(controller->worker().IsIdle());
}

TEST_F(ScanControllerTest, EveryScanEndGivesOneMessageWithItsCodeAndTheWorkerStopsCalling)
{
    struct Case {
        const char* what;
        std::function<void(FakeDriver&)> fail; // null: the user stops the scan
        int code;
        HRESULT failure; // the driver's answer the worker keeps for the end message
    };
    const Case cases[] = {
        {"stopped", nullptr, ScanStopped, S_OK},
        {"time-out", [](FakeDriver& d) { d.loseLink(); }, ScanTimedOut, INSTR_E_TIMEOUT},
        {"failure", [](FakeDriver& d) { d.scriptResult(QStringLiteral("GetDataPoint"), E_FAIL); }, ScanFailed,
         E_FAIL},
        {"port lost",
         [](FakeDriver& d) { d.scriptResult(QStringLiteral("GetDataPoint"), INSTR_E_PORT_OPEN); }, ScanFailed,
         INSTR_E_PORT_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass ends with a disconnect and one of them loses the link, so the connection is
        // made anew before the next script.
        driver->Connect();
        driver->runLength = -1;
        driver->points = {{800.0, 0.1}, {799.0, 0.2}};
        ends.clear();
        // All three events are cleared before the start: paused must tell of this run's pause, and
        // release has to be down already when the worker gets there, or it would run on past the
        // point where the test steps in.
        ended.reset();
        paused.reset();
        release.reset();
        graph->log.clear();
        setupScan(800.0, 200.0, 1.0, 0x00050003);
        ASSERT_TRUE(controller->StartScan(2));
        // The worker has both points and waits for a third that does not come.
        ASSERT_EQ(paused.wait(kScanDeadlineMs), WAIT_OBJECT_0);
        if (c.fail)
            c.fail(*driver);
        else
            controller->StopScan();
        // Counted while the worker is held, so the difference taken later covers just the calls
        // after the stop or the failure.
        const qsizetype callsAtFailure = driver->calls().size();
        release.set();
        const auto end = waitForEnd();
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0], std::make_pair(int(ScanRun), ScanEndParam(WORD(c.code), 3)));
        EXPECT_EQ(graph->log.back(), QStringLiteral("End RawData"));
        // IsDone tells a completed run from one that is merely over: it is true after the full
        // scan and false for all four ends here, though the worker is idle in both.
        EXPECT_FALSE(controller->worker().IsDone());
        // One more poll finds the stop or the failure; nothing follows it.
        EXPECT_LE(driver->calls().size() - callsAtFailure, 2);
        if (c.code == ScanTimedOut) {
            EXPECT_FALSE(driver->connected);
        }
        // The instrument answers more after the end; the worker still names what ended the run.
        BOOL busy = FALSE;
        // This query gives the instrument a newer answer than the one the run ended on.
        // LastFailure has to keep the run's own result, which is S_OK for a user's stop.
        instrument->IsBusy(&busy);
        EXPECT_EQ(controller->worker().LastFailure(), c.failure);
        controller->StopScan(); // an idle worker ignores a stop
        driver->Disconnect();
    }
}

TEST_F(ScanControllerTest, ABaselineShowsTheMarkerWhileBusyAndEndsCompleted)
{
    runBaselineFor(3);
    setupBaseline();
    driver->usesScanSettings = TRUE; // the newer generation: the history names the scan settings
    double offeredStart = 0, offeredEnd = 0, offeredMin = 0, offeredMax = 0;
    // The callback plays the user: start and end come in as the offer and go out as the choice,
    // and its result tells whether to go on.
    ASSERT_TRUE(controller->DoBaseline(
        moduleKey,
        [&](double minimum, double maximum, double& start, double& end) {
            offeredMin = minimum, offeredMax = maximum, offeredStart = start, offeredEnd = end;
            start = 650.5;
            end = 250.0;
            return true;
        },
        1));
    const auto end = waitForEnd();
    // The accepted range is remembered in tenths of a nm, and the history has the run's settings.
    EXPECT_EQ(moduleKey.dwordValue(QStringLiteral("Baseline Start WL")), 6505u);
    EXPECT_EQ(moduleKey.dwordValue(QStringLiteral("Baseline End WL")), 2500u);
    EXPECT_EQ(history,
              QStringList{QStringLiteral(
                  "Baseline start - range: 650.5 nm - 250.0 nm; slit width: 1.0; scan speed: Fast; sampling "
                  "interval: 0.1")});

    EXPECT_EQ(std::make_pair(offeredMin, offeredMax), std::make_pair(190.0, 1100.0));
    EXPECT_EQ(std::make_pair(offeredStart, offeredEnd), std::make_pair(700.0, 300.0));
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0], std::make_pair(int(BaselineRun), DWORD(ScanCompleted)));
    // One text comes before the readings and one for each of the three busy polls, with the marker
    // a place further to the right each time.
    EXPECT_EQ(status->textsSoFar(),
              (std::vector<QString>{QStringLiteral("Slewing ..."), QStringLiteral("500.0 ---   "),
                                    QStringLiteral("500.0  ---  "), QStringLiteral("500.0   --- ")}));
    EXPECT_EQ(status->stops, 1);
    EXPECT_EQ(status->starts, 0); // the document gives the bar back when it handles the end
    EXPECT_EQ(pausesSoFar(), (std::vector<DWORD>{100, 100, 100}));
}

TEST_F(ScanControllerTest, BaselineEndsOfStopsAndFailures)
{
    struct Case {
        const char* what;
        HRESULT busyFailure; // S_OK: the user stops the baseline
        DWORD code;
    };
    const Case cases[] = {
        {"stopped", S_OK, ScanStopped},
        {"busy query timed out", INSTR_E_TIMEOUT, ScanTimedOut},
        {"busy query failed", E_FAIL, ScanFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver->Connect();
        ends.clear();
        ended.reset();
        paused.reset();
        release.reset();
        runBaselineFor(-1);
        setupBaseline(600.0, 400.0);
        ASSERT_TRUE(controller->DoBaseline(
            moduleKey, [](double, double, double&, double&) { return true; }, 1));
        // The worker is held in its pause here, so the stop or the scripted failure comes between
        // two polls in every case.
        ASSERT_EQ(paused.wait(kScanDeadlineMs), WAIT_OBJECT_0);
        if (c.busyFailure == S_OK)
            controller->StopScan();
        else
            driver->scriptResult(QStringLiteral("IsBusy"), c.busyFailure);
        const qsizetype callsBefore = driver->calls().size();
        release.set();
        const auto end = waitForEnd();
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0], std::make_pair(int(BaselineRun), c.code));
        // A stop is seen before the next poll; a failed busy query is the baseline's last call.
        const QStringList after = driver->calls().mid(callsBefore);
        EXPECT_EQ(after, c.busyFailure == S_OK ? QStringList() : QStringList{QStringLiteral("IsBusy")});
        // The fake was told to run without end, so it is put back to idle by hand before the next
        // case.
        driver->running = false;
        driver->Disconnect();
    }
}

TEST_F(ScanControllerTest, AFailingReadingDuringABaselinePausesBeforeTheNextPoll)
{
    runBaselineFor(3);
    // The failure is meant to last for all three polls; one good reading would put a marker text
    // after the first status text.
    driver->scriptResult(QStringLiteral("GetCurrentData"), E_FAIL, -1);
    setupBaseline(600.0, 400.0);
    ASSERT_TRUE(controller->DoBaseline(
        moduleKey, [](double, double, double&, double&) { return true; }, 1));
    const auto end = waitForEnd();
    ASSERT_EQ(end.size(), 1u);
    // A failed reading costs only its marker text: the run goes on to a completed end, while a
    // failed IsBusy ends it.
    EXPECT_EQ(end[0], std::make_pair(int(BaselineRun), DWORD(ScanCompleted)));
    EXPECT_EQ(driver->calls().count(QStringLiteral("GetCurrentData")), 3);
    EXPECT_EQ(pausesSoFar(), (std::vector<DWORD>{100, 100, 100}));
    EXPECT_EQ(status->textsSoFar(), std::vector<QString>{QStringLiteral("Slewing ...")});
}

TEST_F(ScanControllerTest, ABaselineThatDoesNotStartAnswersFalseAndGivesTheStatusBarBack)
{
    struct Case {
        const char* what;
        bool refused; // the driver refuses; else the user cancels
        int messages;
    };
    // The cancelled case goes first, while the key and the fake's call list are still untouched.
    // The list is not cleared between the two, so the expected start calls are 0 and then 1 in
    // total.
    for (const Case& c : {Case{"cancelled", false, 0}, Case{"refused", true, 1}}) {
        SCOPED_TRACE(c.what);
        messages.clear();
        status->starts = status->stops = 0;
        if (c.refused)
            driver->scriptResult(QStringLiteral("StartBaselineCorrection"), E_FAIL);
        setupBaseline();
        // The callback's result is the user's answer: false cancels before the driver is asked to
        // start, true goes on to the driver, which then refuses.
        EXPECT_FALSE(controller->DoBaseline(
            moduleKey, [&](double, double, double&, double&) { return c.refused; }, 1));
        EXPECT_EQ(messages.messages().size(), c.messages);
        EXPECT_EQ(status->stops, 1);
        // No end message follows a run that did not start, so DoBaseline itself has to give the
        // bar back; for a started run this count is still 0 at the end.
        EXPECT_EQ(status->starts, 1);
        EXPECT_TRUE(controller->worker().IsIdle());
        EXPECT_EQ(driver->calls().count(QStringLiteral("StartBaselineCorrection")), c.refused ? 1 : 0);
        if (!c.refused) { // a cancelled range is not remembered
            EXPECT_FALSE(moduleKey.valueNames().contains(QStringLiteral("Baseline Start WL")));
        }
    }
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(history.isEmpty()); // nothing ran, so nothing goes into the history
}

TEST_F(ScanControllerTest, TheOfferedBaselineRangeComesFromTheMethodOrTheModuleKey)
{
    struct Case {
        const char* what;
        double methodStart, methodEnd; // NoRange twice: the method has none
        bool keyOpen;
        int storedStart, storedEnd; // remembered before (-1: nothing)
        double offeredStart, offeredEnd;
        double takenStart, takenEnd;
        int rememberedStart, rememberedEnd; // in the key afterwards (-1: nothing)
    };
    const double none = CScanController::NoRange;
    // 5004 in the key is offered as 500.4 nm. In the third case the method's 600 to 400 nm is
    // offered instead, and although the user takes 550 to 450 nm the key still holds 5004 and
    // 2001.
    const Case cases[] = {
        {"empty key", none, none, true, -1, -1, 700.0, 300.0, 650.5, 250.0, 6505, 2500},
        {"remembered range", none, none, true, 5004, 2001, 500.4, 200.1, 500.4, 200.1, 5004, 2001},
        {"method's range wins and is not remembered", 600.0, 400.0, true, 5004, 2001, 600.0, 400.0, 550.0,
         450.0, 5004, 2001},
        {"no module key", none, none, false, -1, -1, 700.0, 300.0, 650.0, 350.0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values that an earlier case remembered would otherwise be offered in this one.
        moduleKey.deleteValue(QStringLiteral("Baseline Start WL"));
        moduleKey.deleteValue(QStringLiteral("Baseline End WL"));
        if (c.storedStart >= 0) {
            moduleKey.setDWord(QStringLiteral("Baseline Start WL"), DWORD(c.storedStart));
            moduleKey.setDWord(QStringLiteral("Baseline End WL"), DWORD(c.storedEnd));
        }
        ends.clear();
        ended.reset();
        history.clear();
        runBaselineFor(1);
        setupBaseline(c.methodStart, c.methodEnd);
        double offeredStart = 0, offeredEnd = 0;
        // A default-made key plays the module key that is not open: the run still starts, from the
        // default offer, and nothing is stored.
        ASSERT_TRUE(controller->DoBaseline(
            c.keyOpen ? moduleKey : Platform::Registry::Key(),
            [&](double, double, double& start, double& end) {
                offeredStart = start, offeredEnd = end;
                start = c.takenStart, end = c.takenEnd;
                return true;
            },
            1));
        waitForEnd();
        EXPECT_DOUBLE_EQ(offeredStart, c.offeredStart);
        EXPECT_DOUBLE_EQ(offeredEnd, c.offeredEnd);
        EXPECT_EQ(driver->calls().filter(QStringLiteral("StartBaselineCorrection")).size(), 1);
        const auto remembered = [&](const char* name) {
            DWORD v = 0;
            return moduleKey.queryDWord(QString::fromLatin1(name), v) == ERROR_SUCCESS ? int(v) : -1;
        };
        EXPECT_EQ(remembered("Baseline Start WL"), c.rememberedStart);
        EXPECT_EQ(remembered("Baseline End WL"), c.rememberedEnd);
        ASSERT_EQ(history.size(), 1);
        EXPECT_TRUE(history[0].startsWith(
            QString::asprintf("Baseline start - range: %.1f nm - %.1f nm;", c.takenStart, c.takenEnd)))
            << history[0].toStdString();
        // The count of start calls above is per case only because the list is emptied here.
        driver->clearCalls();
    }
}

// The line names the scan speed and sampling interval when the driver says its baseline runs at
// them (each empty when it cannot be named), whatever the model is called; otherwise the baseline's
// own sampling interval 1.6.
TEST_F(ScanControllerTest, TheBaselineHistoryLineNamesTheInstrumentsSettings)
{
    struct Case {
        const char* model;
        std::optional<BOOL> usesScanSettings;
        int slit;            // -1: the slit list cannot be read
        int speed, interval; // -1: that list cannot be read
        const char* line;
    };
    // The values are indexes into the driver's lists: slit 1 is 2.0, speed 2 is Slow, interval 3
    // is 1.0. A slit that cannot be named becomes Unknown, while a speed or an interval leaves its
    // place empty.
    const Case cases[] = {
        {"RX-630", std::nullopt, 1, 2, 3, // the name says nothing: the driver does not say
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: 2.0; sampling interval: 1.6"},
        {"RX-620", FALSE, 0, 2, 3,
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: 1.0; sampling interval: 1.6"},
        {"RX-230", TRUE, 1, 2, 3,
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: 2.0; scan speed: Slow; sampling interval: "
         "1.0"},
        {"RX-630", TRUE, -1, 2, 3,
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: Unknown; scan speed: Slow; sampling "
         "interval: 1.0"},
        {"RX-610", std::nullopt, 7, 0, 1, // an index outside the list names no slit
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: Unknown; sampling interval: 1.6"},
        {"RX-630", TRUE, 1, -1, 9, // neither a speed nor an interval outside its list is named
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: 2.0; scan speed: ; sampling interval: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " slit " + std::to_string(c.slit));
        driver->name = QString::fromLatin1(c.model);
        driver->usesScanSettings = c.usesScanSettings;
        // For an unreadable list the index is kept at 0, which is in the list, so that Unknown can
        // come only from the failed list call.
        driver->slitWidth = std::max(c.slit, 0);
        if (c.slit < 0)
            driver->scriptResult(QStringLiteral("GetSlitWidthList"), E_FAIL);
        else
            driver->slitWidth = c.slit;
        if (c.speed < 0)
            driver->scriptResult(QStringLiteral("GetScanSpeedList"), E_NOTIMPL);
        driver->scanSpeed = std::max(c.speed, 0);
        driver->samplingInterval = c.interval;
        ends.clear();
        ended.reset();
        history.clear();
        runBaselineFor(1);
        setupBaseline();
        ASSERT_TRUE(controller->DoBaseline(
            moduleKey, [](double, double, double&, double&) { return true; }, 1));
        waitForEnd();
        EXPECT_EQ(history, QStringList{QString::fromLatin1(c.line)});
    }
}

// A module's text with conversions that do not fit the values is written as it stands.
TEST_F(ScanControllerTest, TheBaselineHistoryTextIsFilledSafely)
{
    struct Case {
        const char* plain;
        const char* withSpeed;
        bool atScanSettings; // the driver's baseline runs at the scan settings
        const char* line;
    };
    // The plain text is filled with start, end, slit and 1.6, the other with start, end, slit,
    // speed and interval, the last three as strings. In the last case %d does not fit 700.0, so it
    // is written out and uses up no value; the next %.1f takes 700.0. In the third, %n stays as it
    // is and the final %s finds no value left.
    const Case cases[] = {
        {"%s %d %n", "", false, "%s %d %n"},
        {"", "%s %d %n", true, "%s %d %n"},
        {"%.1f-%.1f %s %n %.1f %s", "", false, "700.0-300.0 1.0 %n 1.6 %s"},
        {"", "%d %.1f %.1f %s %s %s %%", true, "%d 700.0 300.0 1.0 Fast 0.1 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plain) + " | " + c.withSpeed);
        CScanController::Texts texts;
        texts.baselineHistory = QString::fromLatin1(c.plain);
        texts.baselineHistoryWithSpeed = QString::fromLatin1(c.withSpeed);
        controller->SetTexts(texts);
        driver->usesScanSettings = c.atScanSettings ? std::optional<BOOL>(TRUE) : std::nullopt;
        ends.clear();
        ended.reset();
        history.clear();
        runBaselineFor(1);
        setupBaseline();
        ASSERT_TRUE(controller->DoBaseline(
            moduleKey, [](double, double, double&, double&) { return true; }, 1));
        waitForEnd();
        EXPECT_EQ(history, QStringList{QString::fromLatin1(c.line)});
    }
}

// The remembered range keeps whole tenths of a nm and cuts the rest off; a tenth that the
// multiplication leaves a hair below itself still counts.
TEST(ScanControllerRules, TheRememberedBaselineRangeKeepsWholeTenths)
{
    // 650.06 gives 6500.6 and is cut to 6500, and 190.09 gives 1900.9 and is cut to 1900, so the
    // allowance for a product just under a whole number must stay well below 0.1. Negative values
    // and NaN need their own answer of 0, since converting them to an unsigned integer is
    // undefined in C++.
    const struct {
        double wavelength;
        DWORD tenths;
    } cases[] = {{650.06, 6500},  {650.1, 6501},  {650.5, 6505}, {200.1, 2001}, {500.4, 5004},
                 {1100.0, 11000}, {190.09, 1900}, {0.0, 0},      {-3.0, 0},     {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CScanController::RememberedTenths(c.wavelength), c.tenths) << c.wavelength;
}

// Under the model-name rule the name alone chooses the line, whatever the driver says.
TEST_F(ScanControllerTest, TheModelNameRuleChoosesTheBaselineHistoryLine)
{
    struct Case {
        const char* model;
        std::optional<BOOL> usesScanSettings;
        bool withSpeed;
    };
    // The name overrules the driver both ways: RX-620 gets the speed although the driver says
    // FALSE, RX-230 does not although it says TRUE. XR-62A shows that the name need not begin with
    // RX, and RX-6 3 that a space between the digits does matter.
    const Case cases[] = {
        {"RX-630", std::nullopt, true}, {"RX-620", FALSE, true}, {"XR-62A", std::nullopt, true},
        {"RX-230", TRUE, false},        {"RX-610", TRUE, false}, {"RX-6 3", std::nullopt, false},
    };
    controller->SetSpeedFormRule(CScanController::SpeedFormRule::ModelName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        driver->name = QString::fromLatin1(c.model);
        driver->usesScanSettings = c.usesScanSettings;
        driver->slitWidth = 1;
        driver->scanSpeed = 2;
        driver->samplingInterval = 3;
        ends.clear();
        ended.reset();
        history.clear();
        runBaselineFor(1);
        setupBaseline();
        ASSERT_TRUE(controller->DoBaseline(
            moduleKey, [](double, double, double&, double&) { return true; }, 1));
        waitForEnd();
        EXPECT_EQ(history, QStringList{QString::fromLatin1(
                               c.withSpeed ? "Baseline start - range: 700.0 nm - 300.0 nm; slit width: 2.0; "
                                             "scan speed: Slow; sampling interval: 1.0"
                                           : "Baseline start - range: 700.0 nm - 300.0 nm; slit width: 2.0; "
                                             "sampling interval: 1.6")});
    }
}

// What a window receives of the posted ends.
class EndRecorder : public QObject {
public:
    std::vector<std::pair<quintptr, qintptr>> ends;
    bool onOwnThread = true;

protected:
    // Other events go to the base class; the type check is also what makes the cast below valid.
    bool event(QEvent* e) override
    {
        if (e->type() != CInstrumentNotifyEvent::kType)
            return QObject::event(e);
        auto* end = static_cast<CInstrumentNotifyEvent*>(e);
        ends.emplace_back(end->wParam, end->lParam);
        onOwnThread = onOwnThread && QThread::currentThread() == thread();
        return true;
    }
};

TEST(ScanEndPoster, EachEndReachesTheWindowSetAtThatMomentAndAGoneWindowNone)
{
    EXPECT_EQ(CInstrumentNotifyEvent::kMessage, 0x464u);
    CScanEndPoster poster;
    // Taken once, before any window is set, yet it follows each later SetWindow, so the window has
    // to be looked up at the time of the call.
    const CScanDataThreadInfo::Notify notify = poster.Notifier();
    const auto postFromWorker = [&](int kind, DWORD lParam) {
        // Joining makes the post complete before the test changes the window; delivery waits until
        // the receiver's own thread handles its events.
        std::thread worker([&] { notify(kind, lParam); });
        worker.join();
    };
    postFromWorker(ScanRun, ScanEndParam(ScanCompleted, 3)); // no window yet: nothing

    EndRecorder first, second;
    poster.SetWindow(&first);
    postFromWorker(ScanRun, ScanEndParam(ScanStopped, 3));
    poster.SetWindow(&second);
    postFromWorker(BaselineRun, ScanCompleted);
    // The first end was posted while first was the window and still goes there, although second
    // had taken its place before the test waited for delivery.
    ASSERT_TRUE(Testing::waitFor([&] { return first.ends.size() == 1 && second.ends.size() == 1; }));
    // The code is in the low word and the tag's word in the high one: stopped is 1, the tag 3.
    EXPECT_EQ(first.ends[0], (std::pair<quintptr, qintptr>(1, 0x00030001)));
    EXPECT_EQ(second.ends[0], (std::pair<quintptr, qintptr>(2, 0)));
    EXPECT_TRUE(first.onOwnThread && second.onOwnThread);

    {
        EndRecorder gone;
        // The recorder is destroyed at the end of this block while it is still the window set. The
        // poster has to notice that by itself, as SetWindow is not called to clear it.
        poster.SetWindow(&gone);
    }
    EXPECT_EQ(poster.Window(), nullptr);
    postFromWorker(BaselineRun, ScanStopped); // the window went: nothing is posted to it
    poster.SetWindow(&first);
    postFromWorker(BaselineRun, ScanStopped);
    ASSERT_TRUE(Testing::waitFor([&] { return first.ends.size() == 2; }));
    EXPECT_EQ(first.ends[1], (std::pair<quintptr, qintptr>(2, 1)));
    EXPECT_EQ(second.ends.size(), 1u);
}

} // namespace
