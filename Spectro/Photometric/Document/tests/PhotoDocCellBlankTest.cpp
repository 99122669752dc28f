// The photometric document's cell blank on the fake driver: the worker's readings (the mean of the
// last ten of thirteen, T% and R% as fractions), its cells with and without the cell changer, its
// readiness wait on the tick clock, and the document's F5 with its three ends (done, stopped,
// failed), after each of which the document is idle and the instrument unlocked.
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"
#include "Spectro/Photometric/Measurement/CellBlankPho.h"

#include "Platform/Sync/Event.h"
#include "Platform/Timer/TickClock.h"
#include "Testing/Wait.h"

#include <atomic>

namespace {

using namespace Photometric;
using PhotoDocTesting::DataListAnswer;
using PhotoDocTesting::PhotoDocReadingTest;

constexpr UINT ID_CELL_BLANK = 24007;

// What the worker told its window.
struct WorkerEnds {
    // The done callback writes both from outside the test's thread while the test polls, hence the
    // atomics. A result of 0 stands for "not ended yet", so waitForEnd relies on each end
    // reporting a non-zero result.
    std::atomic<int> kind{0}, result{0};
    std::vector<int> cells; // guarded by the worker's order: read only after the end
    // Both callbacks capture this, so a WorkerEnds must outlive the worker it is handed to. The
    // tests declare it before the worker, which makes it the later one to be destroyed.
    CBaseMeasPho::Host host()
    {
        CBaseMeasPho::Host h;
        h.done = [this](int k, int r) {
            // The kind is stored before the result: waitForEnd watches only the result, so whoever
            // sees the end also sees the kind that belongs to it.
            kind = k;
            result = r;
        };
        h.cellMoved = [this](int cell) { cells.push_back(cell); };
        return h;
    }
    bool waitForEnd()
    {
        return Testing::waitFor([this] { return result.load() != 0; });
    }
};

class PhotoDocCellBlankTest : public PhotoDocReadingTest {
protected:
    // A connected document with one wavelength and the worker's readings following readings(n),
    // n counting the readings from 1.
    CPhotoDoc* connectedDocument(std::initializer_list<double> wavelengths = {500.0})
    {
        CPhotoDoc* doc = makeDocument(wavelengths);
        connect(doc);
        return doc;
    }
    // Installs a hook that sets the driver's reading anew inside each GetCurrentData call. Each
    // installation starts counting at 1 again, so a loop over cases has to call it once per case.
    // It takes the driver's single whileInside slot and replaces whatever hook was there.
    void readingsFollow(std::function<double(int)> value)
    {
        // The counter sits behind a shared_ptr because std::function needs a copyable lambda and
        // an atomic cannot be copied; copies of the hook then share one count.
        driver->whileInside = [this, value, n = std::make_shared<std::atomic<int>>(0)](const QString& call) {
            if (call == QLatin1String("GetCurrentData"))
                driver->reading = value(++*n);
        };
    }
    // What has to hold after any end of a run, good or bad: no lock is held, the tables take input
    // again, the stop button is off, the worker is gone and the instrument's busy count is back at
    // 0. A new way for a run to end should be checked with it too.
    void expectIdle(CPhotoDoc* doc)
    {
        EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);
        EXPECT_EQ(lockCookie(), 0u);
        EXPECT_EQ(doc->Reading().GetLockCookie(), 0u);
        EXPECT_FALSE(tableReading(doc->GetStandardGrid()));
        EXPECT_EQ(frameOf(doc).stopMode, 0);
        EXPECT_EQ(doc->GetInstrumentCommands().GetCellBlankWorker(), nullptr);
        EXPECT_EQ(doc->GetInstrument()->GetBusyCount(), 0);
    }
};

TEST_F(PhotoDocCellBlankTest, EachBlankIsTheMeanOfTheLastTenOfThirteenReadingsInItsMode)
{
    // In "Abs mean" readings 1 to 3 are 9.0 and are dropped; readings 4 to 13 are 0.4 to 1.3,
    // which add up to 8.5, so the mean is 0.85. A single 9.0 let into the mean would show at once.
    // T% and R% are divided by 100 (95 gives 0.95), the third mode is kept as read, and a T% mean
    // of zero comes back as 1.0 instead of 0.
    const struct {
        const char* name;
        int driverMode; // 0-based
        std::function<double(int)> readings;
        double blank;
    } cases[] = {
        {"Abs settles", 1, [](int n) { return n <= 3 ? 1.0 : 0.5; }, 0.5},
        {"Abs mean", 1, [](int n) { return n <= 3 ? 9.0 : n * 0.1; }, 0.85},
        {"T% fraction", 0, [](int) { return 95.0; }, 0.95},
        {"T% zero", 0, [](int) { return 0.0; }, 1.0},
        {"R% fraction", 3, [](int) { return 50.0; }, 0.5},
        {"E as read", 2, [](int) { return 12.0; }, 12.0},
    };
    CPhotoDoc* doc = connectedDocument({500.0, 600.0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->photometricMode = c.driverMode;
        readingsFollow(c.readings);
        WorkerEnds ends;
        // The worker is driven directly here, without the document's command: Prepare has to
        // succeed before Start, and the end arrives through the host callbacks.
        CCellBlankPho worker(ends.host(), doc->GetInstrument(), nullptr, doc->GetMethodSheet());
        ASSERT_TRUE(worker.Prepare());
        ASSERT_TRUE(worker.Start());
        ASSERT_TRUE(ends.waitForEnd());
        EXPECT_EQ(ends.kind.load(), 4);
        EXPECT_EQ(ends.result.load(), CBaseMeasPho::ResultDone);
        const CBlankCellArray& blanks = worker.GetBlanks();
        // The driver counts its modes from 0 and the blanks from 1, so driver mode 0 (T%) is
        // stored as 1.
        EXPECT_EQ(blanks.GetMode(), c.driverMode + 1);
        ASSERT_EQ(blanks.GetWavelengthCount(), 2);
        // The second wavelength's readings go on counting, so only the first is the case's value.
        double value = -1.0;
        ASSERT_TRUE(blanks.GetBlank(0, 0, &value));
        // A tolerance, because a sum of values such as n * 0.1 is not exact in binary floating
        // point.
        EXPECT_NEAR(value, c.blank, 1e-12);
        EXPECT_TRUE(blanks.GetBlank(0, 1, &value));
        // The end can be reported before the worker is quite through, so the busy count is looked
        // at only after Wait.
        worker.Wait();
        EXPECT_EQ(doc->GetInstrument()->GetBusyCount(), 0);
    }
}

TEST_F(PhotoDocCellBlankTest, TheCellsFollowTheCellChangerAndTheMethod)
{
    // With the changer in use, six cells take seven moves: one to each cell from 0 to 5 and one
    // back to 0, whatever position it stood at before. With no used cells in the method the
    // changer stays put, one cell is measured where it stands, and its position (3) is kept as the
    // current cell. A current cell of -1 means that no single position applies.
    const struct {
        const char* name;
        bool changer;
        long used, position;
        int cells;
        BOOL flag;
        int currentCell;
        int moves;                  // MoveToCell calls
        std::vector<int> positions; // the cells told to the window
    } cases[] = {
        {"no changer", false, 0, 0, 1, FALSE, -1, 0, {}},
        {"changer the method leaves out", true, 0, 3, 1, FALSE, 3, 0, {}},
        {"six cells", true, 6, 4, 6, TRUE, -1, 7, {0, 1, 2, 3, 4, 5, 0}},
    };
    CPhotoDoc* doc = connectedDocument();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->cellChangerAttached = c.changer;
        driver->usedCellCount = c.used;
        driver->cellPosition = c.position;
        // The calls add up over the loop, so they are cleared for the MoveToCell count to cover
        // this case alone.
        driver->clearCalls();
        WorkerEnds ends;
        CCellBlankPho worker(ends.host(), doc->GetInstrument(), nullptr, doc->GetMethodSheet());
        ASSERT_TRUE(worker.Prepare());
        ASSERT_TRUE(worker.Start());
        ASSERT_TRUE(ends.waitForEnd());
        // After Wait the worker adds nothing more, so the unguarded cells list can be compared
        // below.
        worker.Wait();
        EXPECT_EQ(ends.result.load(), CBaseMeasPho::ResultDone);
        const CBlankCellArray& blanks = worker.GetBlanks();
        EXPECT_EQ(blanks.GetCellCount(), c.cells);
        EXPECT_EQ(blanks.GetCellChangerUse(), c.flag);
        EXPECT_EQ(blanks.GetCurrentCell(), c.currentCell);
        for (int cell = 0; cell < c.cells; ++cell) {
            double value = 0.0;
            EXPECT_TRUE(blanks.GetBlank(cell, 0, &value)) << cell;
        }
        EXPECT_EQ(driver->calls().count(QStringLiteral("MoveToCell")), c.moves);
        EXPECT_EQ(ends.cells, c.positions);
        if (c.moves) {
            EXPECT_EQ(driver->cellPosition, 0); // home after the run
        }
    }
}

// The readiness wait reads the tick clock: each busy poll moves it one second on.
TEST_F(PhotoDocCellBlankTest, AnInstrumentBusyLongerThanThreeSecondsIsNotReady)
{
    // Traced for "idle after two seconds": the polls at 0 and 1 second find the instrument busy,
    // the one at 2 seconds finds it idle, still inside the limit. A poll that fails does not end
    // the wait; the next one decides.
    const struct {
        const char* name;
        int busyPolls; // -1: busy throughout
        bool failFirst;
        BOOL ready;
    } cases[] = {
        {"busy throughout", -1, false, FALSE},
        {"idle after two seconds", 2, false, TRUE},
        {"idle after a failed poll", 1, true, FALSE},
        {"idle at once", 0, false, TRUE},
    };
    CPhotoDoc* doc = connectedDocument();
    // The clock moves only when the hook advances it, so the three-second limit is tested without
    // waiting. It is declared before the scope that installs it and so outlives that scope.
    Platform::Timer::ManualClock clock(1000);
    Platform::Timer::ScopedTickClock useClock(clock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->running = c.busyPolls != 0;
        driver->runLength = c.busyPolls;
        if (c.failFirst)
            driver->scriptResult(QStringLiteral("IsBusy"), E_FAIL);
        int polls = 0;
        driver->whileInside = [&](const QString& call) {
            if (call == QLatin1String("IsBusy")) {
                ++polls;
                clock.advance(1000);
            }
        };
        // IsReady is called on its own, with no Prepare or Start, so an empty host is enough: no
        // end is awaited from this worker.
        CCellBlankPho worker({}, doc->GetInstrument(), nullptr, doc->GetMethodSheet());
        EXPECT_EQ(worker.IsReady(TRUE), c.ready);
        if (c.busyPolls < 0) {
            EXPECT_EQ(polls, 3); // at 0, 1 and 2 seconds; 3 seconds have passed after the third
        }
        // The hook holds references to polls, a local of this pass, so it must be taken out before
        // the pass ends.
        driver->whileInside = nullptr;
        driver->running = false;
    }
}

TEST_F(PhotoDocCellBlankTest, F5KeepsTheBlanksInTheDocumentAndTheRunAndListsThem)
{
    CPhotoDoc* doc = connectedDocument();
    driver->photometricMode = 0; // T%
    readingsFollow([](int) { return 95.0; });
    CPhotoInstrumentCommands& commands = doc->GetInstrumentCommands();
    // An empty set of old blanks, there only so that beforeEnd can see it dropped as the run
    // starts.
    doc->Blanks().SetCellBlanks(std::make_unique<CBlankCellArray>());
    ASSERT_TRUE(commands.CanCellBlank());
    // Runs while the document is still in the run, which is the one moment the busy state can be
    // checked from the test.
    frameOf(doc).beforeEnd = [&] {
        // While it runs: state 5, stop button on, tables reading, instrument locked, F5 off.
        EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateCellBlank);
        EXPECT_EQ(frameOf(doc).stopMode, 1);
        EXPECT_TRUE(tableReading(doc->GetSampleGrid()));
        EXPECT_NE(lockCookie(), 0u);
        EXPECT_FALSE(commands.CanCellBlank());
        EXPECT_EQ(doc->Blanks().GetCellBlanks(), nullptr); // the old ones went at the start
    };
    // In place before the command is sent, since it has to meet the data list that comes up once
    // the run is done.
    DataListAnswer list;
    EXPECT_TRUE(commands.OnCommand(ID_CELL_BLANK));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameOf(doc).ends == 1 && list.shown == 1; }));
    ASSERT_NE(doc->Blanks().GetCellBlanks(), nullptr);
    double value = 0.0;
    EXPECT_TRUE(doc->Blanks().GetCellBlanks()->GetBlank(0, 0, &value));
    EXPECT_DOUBLE_EQ(value, 0.95);
    int mode = 0;
    // The blanks are kept twice, in the document and in the program-wide run; both must hold the
    // same fraction, 0.95, with the mode counted from 1.
    EXPECT_TRUE(CMeasurementRun::Instance().GetCellBlank(0, 0, &value, &mode));
    EXPECT_DOUBLE_EQ(value, 0.95);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(list.mode, QStringLiteral("Transmittance"));
    EXPECT_EQ(list.headers, (QStringList{QStringLiteral("Sample Cell"), QStringLiteral("Wavelength 500.0")}));
    // The list shows what the user reads on the instrument: the stored fraction 0.95 appears as
    // 95.0000, and cell 0 as cell 1.
    EXPECT_EQ(list.cells, (QStringList{QStringLiteral("1"), QStringLiteral("95.0000")}));
    EXPECT_EQ(history->lines(), QStringList{QStringLiteral("Cell Blank performed in Photometric module.")});
    EXPECT_TRUE(messages.messages().isEmpty());
    expectIdle(doc);
}

// A stop while the second cell is reached: the message, and no blanks anywhere (the old ones too).
TEST_F(PhotoDocCellBlankTest, AStopInTheSecondCellKeepsNoBlanks)
{
    CPhotoDoc* doc = connectedDocument();
    driver->cellChangerAttached = true;
    // The changer was attached after the document connected, so the document has to be told to
    // look at the instrument again.
    doc->Reading().RefreshInstrumentState();
    // The hook shares ownership of both events, so they stay valid if an assertion ends the test
    // while the worker is still inside the driver.
    auto atSecondCell = std::make_shared<Platform::Sync::Event>(Platform::Sync::Event::Reset::Manual, false);
    auto go = std::make_shared<Platform::Sync::Event>(Platform::Sync::Event::Reset::Manual, false);
    driver->whileInside = [atSecondCell, go,
                           moves = std::make_shared<std::atomic<int>>(0)](const QString& call) {
        // The worker is held inside its second move until go is set. The wait is bounded, so a
        // failed test does not hang for good.
        if (call == QLatin1String("MoveToCell") && ++*moves == 2) {
            atSecondCell->set();
            go->wait(15000);
        }
    };
    doc->Blanks().SetCellBlanks(std::make_unique<CBlankCellArray>());
    DataListAnswer list;
    EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(ID_CELL_BLANK));
    ASSERT_EQ(atSecondCell->wait(15000), DWORD(WAIT_OBJECT_0));
    // The stop is given while the worker is known to be inside the move, and go follows it. In the
    // other order the run might finish before the stop arrived.
    doc->Reading().OnStopAcquisition(); // F10
    go->set();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameOf(doc).ends == 1; }));
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("Cell Blank reading is canceled. All Cell Blank data is deleted.")});
    EXPECT_EQ(doc->Blanks().GetCellBlanks(), nullptr);
    EXPECT_FALSE(CMeasurementRun::Instance().HasCellBlanks());
    EXPECT_EQ(list.shown, 0);
    EXPECT_TRUE(history->lines().isEmpty());
    expectIdle(doc);
    driver->whileInside = nullptr;
}

// Every failing end leaves the document idle: the driver's error, or the cell changer's message.
TEST_F(PhotoDocCellBlankTest, AFailedCellBlankShowsWhyAndLeavesTheDocumentIdle)
{
    // The reading fails without a changer and shows the driver's error text; the move can only
    // fail with a changer attached, and shows a message of its own in place of the driver's.
    const struct {
        const char* name;
        const char* call;
        bool changer;
        const char* message; // null: the driver error's own text, whatever it is
    } cases[] = {
        {"reading fails", "GetCurrentData", false, nullptr},
        {"move fails", "MoveToCell", true, "Error positioning cell positioner."},
    };
    CPhotoDoc* doc = connectedDocument();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        driver->cellChangerAttached = c.changer;
        doc->Reading().RefreshInstrumentState();
        driver->scriptResult(QString::fromLatin1(c.call), E_FAIL);
        // The frame counts its ends across the cases, so each case waits for one more than it
        // found.
        const int before = frameOf(doc).ends;
        DataListAnswer list;
        EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(ID_CELL_BLANK));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frameOf(doc).ends == before + 1; }));
        ASSERT_EQ(messages.messages().size(), 1);
        if (c.message) {
            EXPECT_EQ(messages.messages().front().text, QString::fromLatin1(c.message));
        } else {
            EXPECT_EQ(messages.messages().front().text, doc->GetInstrument()->ErrorText(E_FAIL));
        }
        EXPECT_EQ(doc->Blanks().GetCellBlanks(), nullptr);
        EXPECT_EQ(list.shown, 0);
        expectIdle(doc);
        // Idle again, F5 is offered again.
        EXPECT_TRUE(doc->GetInstrumentCommands().CanCellBlank());
    }
}

} // namespace
