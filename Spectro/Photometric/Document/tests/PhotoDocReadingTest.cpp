// The photometric document's reading road on the real tables, with the fake driver behind the fake
// instrument bar and a stand-in for the frame that passes the end messages on and runs its one
// timer by hand: connecting, reading, the lock, stopping, repeats, the cell changer's advance, the
// cell blanks of two documents, the minimum-repeat-time reading and the baseline's end.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"
#include "Spectro/Photometric/Measurement/BlankCellArray.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Measurement/UpdateThreadInfo.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/TimingEvents.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingInstrumentHistory.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Photometric;
using Platform::Registry::Key;
using Testing::FakeDriver;

using PhotoDocTesting::FrameStandIn;
using PhotoDocTesting::kInstrument;
using PhotoDocTesting::PhotoDocReadingTest;

// F9 is refused in two ways here: first with an empty bar, then with an instrument that is locked
// under another cookie. In both cases the document is left without an instrument and one message
// says why.
TEST_F(PhotoDocReadingTest, WithoutAnInstrumentOrWithItLockedElsewhereNothingConnects)
{
    CPhotoDoc* doc = makeDocument();
    doc->Reading().Acquire();
    EXPECT_EQ(doc->GetInstrument(), nullptr);
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("No instrument has been installed!\nPlease install an "
                                         "instrument before attempting to make a connection.")});
    // With an empty bar F9 stays allowed, which lets the user reach the message. A foreign lock,
    // further down, disallows it.
    EXPECT_TRUE(doc->Reading().IsConnectAllowed());

    // Cleared so that the next comparison sees only the message of the second attempt.
    messages.clear();
    bar->addInstrument(kInstrument, ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    DWORD other = 0;
    // This lock plays the other module. It is not released, so the document meets it when it tries
    // to connect.
    ASSERT_EQ(bar->LockInstrument(kInstrument.toUtf8().constData(), &other), S_OK);
    doc->Reading().Acquire();
    EXPECT_EQ(doc->GetInstrument(), nullptr);
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral("The active instrument has been locked by another module.")});
    EXPECT_FALSE(doc->Reading().IsConnectAllowed());
    // The refusal comes before the driver is touched.
    EXPECT_EQ(driver->connects, 0);
}

// Follows one document from unconnected through connected to one sample read. It checks at each
// stage the buttons, the lock and the run, so a reading that leaves something behind shows up
// here.
TEST_F(PhotoDocReadingTest, TheFirstF9ConnectsAndTheNextReadsTheNextSampleAtEveryWavelength)
{
    CPhotoDoc* doc = makeDocument();
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("U2")});
    // 0.375 has an exact binary form, and the raw-data method stores the reading as it is, so the
    // cells can be compared with EXPECT_EQ.
    driver->reading = 0.375;
    FrameStandIn& frame = frameOf(doc);
    // OnUpdateAcquire() answers whether F9 is allowed and also sets the read button's form: 0
    // while F9 would connect, 2 once it would read.
    EXPECT_EQ(doc->Reading().OnUpdateAcquire(), TRUE); // connect allowed
    EXPECT_EQ(frame.readMode, 0);

    connect(doc);
    EXPECT_EQ(driver->connects, 1);
    EXPECT_EQ(status->textsSoFar().front(), QStringLiteral("Photometer Setup"));
    // The connecting F9 takes no data, even though two samples are waiting.
    EXPECT_FALSE(driver->calls().contains(QStringLiteral("GetCurrentData")));
    EXPECT_EQ(frame.readMode, 2);
    EXPECT_EQ(frame.stopMode, 0);
    EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);

    // While the run ends the lock is held: another client's lock fails.
    HRESULT otherLock = S_OK;
    // The hook runs inside the frame's event handler, before the document gets the end message.
    // The lock attempt there shows that the worker's end alone does not free the instrument.
    frame.beforeEnd = [&] {
        DWORD cookie = 0;
        otherLock = bar->LockInstrument(kInstrument.toUtf8().constData(), &cookie);
    };
    ASSERT_TRUE(doc->Reading().OnUpdateAcquire());
    readAndWait(doc);
    EXPECT_EQ(otherLock, TEV_E_INSTRUMENT_LOCKED);
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")), 0.375);
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL600")), 0.375);
    // One F9 reads one sample at both wavelengths. U2 stays unread until the next F9.
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U2"), QStringLiteral("WL500")), -1.0);
    EXPECT_EQ(lockCookie(), 0u);
    EXPECT_FALSE(CMeasurementRun::Instance().IsActive());
    EXPECT_EQ(frame.stopMode, 0);
    EXPECT_EQ(frame.readMode, 2);
    EXPECT_EQ(doc->GetInstrument()->GetBusyCount(), 0);
    EXPECT_TRUE(messages.messages().isEmpty());
    // The monochromator waits at the first wavelength.
    EXPECT_EQ(driver->wavelength, 500.0);
}

// Runs the same reading to four different ends. Whatever the outcome, the lock cookie must be back
// to 0 and the run inactive, since a lock left behind would keep other clients off the instrument.
TEST_F(PhotoDocReadingTest, TheLockIsReleasedAfterEveryEnd)
{
    // arrange runs after the connect, so its scripted failure hits the reading and not the
    // connection. firstRead tells whether U1 should have a value at WL500 afterwards.
    struct Case {
        const char* name;
        std::function<void(CPhotoDoc*)> arrange;
        QStringList messages;
        bool firstRead;
    };
    const QString timedOut = QStringLiteral("Instrument timed out.");
    const Case cases[] = {
        {"done", [](CPhotoDoc*) {}, {}, true},
        {"time-out",
         [this](CPhotoDoc*) { driver->scriptResult(QStringLiteral("GetCurrentData"), INSTR_E_TIMEOUT); },
         {timedOut},
         false},
        {"error",
         [this](CPhotoDoc*) { driver->scriptResult(QStringLiteral("GetCurrentData"), E_FAIL); },
         {},
         false},
        {"stopped",
         [this](CPhotoDoc* doc) {
             // The stop is signalled from inside the driver's move to the wavelength, thus before
             // the first data is taken. That makes the moment of the stop the same on each run,
             // and U1 stays unread.
             driver->whileInside = [doc](const QString& call) {
                 if (call == QLatin1String("GoToWavelength"))
                     doc->Reading().GetReadingThread().SignalStopIfRunning();
             };
         },
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        CPhotoDoc* doc = makeDocument();
        doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
        addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
        connect(doc);
        c.arrange(doc);
        readAndWait(doc);
        // The hook holds a pointer to this case's document, so it is removed before docs.clear()
        // destroys that document.
        driver->whileInside = {};
        EXPECT_EQ(lockCookie(), 0u);
        EXPECT_FALSE(CMeasurementRun::Instance().IsActive());
        EXPECT_EQ(messageTexts(), c.messages);
        EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")) != -1.0,
                  c.firstRead);
        EXPECT_EQ(frameOf(doc).stopMode, 0);
        docs.clear();
    }
}

// A time-out costs the connection, unlike a stop. The document must drop back to its unconnected
// buttons with the lock and the busy count released, or the reconnecting F9 could not succeed.
TEST_F(PhotoDocReadingTest, AfterATimeOutTheButtonsOfferTheConnectAndTheNextF9Reconnects)
{
    CPhotoDoc* doc = makeDocument();
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
    connect(doc);
    // The scripted time-out is used up by the next reading. The last reading of this test succeeds
    // without the script being reset.
    driver->scriptResult(QStringLiteral("GetCurrentData"), INSTR_E_TIMEOUT);
    readAndWait(doc);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Instrument timed out.")});
    EXPECT_FALSE(doc->IsConnected());
    EXPECT_EQ(frameOf(doc).readMode, 0);
    EXPECT_EQ(frameOf(doc).stopMode, 0);
    EXPECT_EQ(lockCookie(), 0u);
    // The instrument object is still there after the time-out, only no longer connected, so its
    // busy count can be checked.
    EXPECT_EQ(doc->GetInstrument()->GetBusyCount(), 0);
    doc->Reading().Acquire(); // reconnects, reads nothing
    EXPECT_TRUE(doc->IsConnected());
    readAndWait(doc);
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")),
              driver->reading);
}

// F10 depends on the state. During the delay it ends the reading and keeps the connection; pressed
// again on the idle document it disconnects. The last part lets a new delay run out, to show that
// the earlier stop left nothing that blocks a reading.
TEST_F(PhotoDocReadingTest, F10EndsADelayedStartAtOnceAndDisconnectsAnIdleInstrument)
{
    CPhotoDoc* doc = startDelayedReading();
    FrameStandIn& frame = frameOf(doc);
    EXPECT_EQ(frame.timer, 503u);
    EXPECT_EQ(frame.timerMs, 120000u);
    EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("Waiting ..."));
    // The lock is already held during the delay, so no other client can take the instrument before
    // the reading starts.
    EXPECT_NE(lockCookie(), 0u);
    doc->Reading().OnStopAcquisition();
    // Checked without waiting: the worker is not yet running, so the delayed start is ended within
    // the call itself.
    EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);
    EXPECT_EQ(frame.timer, 0u);
    EXPECT_EQ(lockCookie(), 0u);
    EXPECT_TRUE(doc->IsConnected());

    doc->Reading().OnStopAcquisition();
    EXPECT_FALSE(doc->IsConnected());
    EXPECT_EQ(driver->disconnects, 1);
    EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("OFF"));
    EXPECT_EQ(frame.readMode, 0);
    EXPECT_EQ(frame.stopMode, 0);

    // A delayed start that runs out reads.
    doc->Reading().Acquire();
    // The F9 before this one only reconnects, because the second F10 had disconnected the
    // instrument. This one starts the delay.
    doc->Reading().Acquire();
    ASSERT_EQ(frame.timer, 503u);
    // The timer only starts the worker, so the result still has to be waited for.
    frame.fireTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetAcquisitionState() == CPhotoDoc::StateIdle; }));
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")),
              driver->reading);
}

// A pending blank makes the reading possible on an empty standard table. The reading creates the
// blank's row and fills in its concentration itself, while an ordinary standard has to have one
// entered beforehand.
TEST_F(PhotoDocReadingTest, APendingStandardBlankAddsItsRowAndAStandardNeedsItsConcentration)
{
    CPhotoDoc* doc = makeDocument();
    doc->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
    doc->Blanks().GetBlankList(CPhotoDoc::StandardTable).append(Blank{1, Blank::KindRow, 1, 0, QString()});
    connect(doc);
    // The table has no rows yet, so it is the pending blank that allows the reading.
    ASSERT_TRUE(doc->Reading().IsReadAllowed());
    readAndWait(doc);
    CTableLink standards(doc->GetStandardGrid());
    EXPECT_EQ(standards.GetSampleIDByRowPos(1), QStringLiteral("Blank"));
    double concentration = -1.0;
    // The variable starts at -1.0, so the 0.0 expected next must come from the cell and not from a
    // failed lookup.
    EXPECT_TRUE(standards.GetNumericCell(QStringLiteral("Blank"), standards.GetConcColName(), concentration));
    EXPECT_EQ(concentration, 0.0);
    EXPECT_EQ(reading(doc, CPhotoDoc::StandardTable, QStringLiteral("Blank"), QStringLiteral("WL600")),
              driver->reading);
    // The blank read is no longer pending.
    EXPECT_TRUE(doc->Blanks().GetBlankList(CPhotoDoc::StandardTable).isEmpty());

    // A standard without its concentration is not read.
    ASSERT_EQ(standards.AddRow(QStringLiteral("Std 1")), S_OK);
    messages.clear();
    CTableLink link(doc->GetStandardGrid());
    // StartReading() is called directly, so its refusal can be seen as a return value as well as
    // in the message.
    EXPECT_FALSE(doc->Reading().StartReading(link, FALSE));
    EXPECT_EQ(messageTexts(),
              QStringList{QStringLiteral(
                  "You must enter a concentration value for sample 'Std 1' before you can read.")});
}

// Asks between repeats and checks what a refusal does to readings already taken: the row is
// removed instead of being kept with too few repeats.
TEST_F(PhotoDocReadingTest, RepeatsWithPromptingAskBeforeEachAndCancelDeletesTheRow)
{
    struct Case {
        const char* name;
        QList<int> answers;
        int questions;
        bool rowKept;
    } const cases[] = {
        {"all repeats", {IDOK, IDOK}, 2, true},
        {"cancel at the second question", {IDOK, IDCANCEL}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // With 3 repetitions there are 2 questions, before the second and before the third. The
        // first starts without asking.
        CPhotoDoc* doc = makeDocument({500.0}, 3, true);
        doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
        addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("U2")});
        connect(doc);
        // The answers are queued beforehand because the questions come up while readAndWait() is
        // running.
        for (int answer : c.answers)
            messages.queueAnswer(answer);
        CTableLink link(doc->GetSampleGrid());
        // The id is fetched before the reading. Afterwards the next sample to read may be another
        // one, or this row may be gone.
        const QString repeatRow = link.GetNextSampleIDToRead();
        readAndWait(doc);
        // This list constructor repeats the text c.questions times, so the number of questions and
        // their wording are checked together.
        EXPECT_EQ(messageTexts(),
                  QStringList(c.questions, QStringLiteral("Press the OK button to do next repeat.")));
        EXPECT_EQ(lockCookie(), 0u);
        QStringList ids;
        link.GetSampleIDs(ids);
        // On failure the ids still in the table are printed.
        EXPECT_EQ(ids.contains(repeatRow), c.rowKept) << ids.join(u',').toStdString();
        docs.clear();
    }
}

// The first repeat is done well before its interval ends, because the frame's timer fires only by
// hand. The document must then remember that the next repeat is due and hold it back until the
// timer expires.
TEST_F(PhotoDocReadingTest, ATimedRepeatDueWhileItsTimerRunsWaitsForTheTimer)
{
    CPhotoDoc* doc = makeDocument({500.0}, 2);
    CMeasurementData& params = doc->GetMethodSheet()->Method().SamplesMeasurement();
    params.RepeatEnabled = 1;
    params.RepeatTime = 60;
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
    connect(doc);
    FrameStandIn& frame = frameOf(doc);
    doc->Reading().Acquire();
    // The timer is set right after F9, so the interval counts from the start of a repeat and not
    // from its end: 60 s becomes 60000 ms.
    EXPECT_EQ(frame.timer, 702u);
    EXPECT_EQ(frame.timerMs, 60000u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->Reading().IsNextRepeatDue(); }));
    EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("Waiting ..."));
    // Waiting between repeats is still part of the reading, so neither the state nor the lock is
    // given up.
    EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateReading);
    EXPECT_NE(lockCookie(), 0u);
    // Clears the first repeat's calls. A GetCurrentData found below can then only come from the
    // second.
    driver->clearCalls();
    frame.fireTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetAcquisitionState() == CPhotoDoc::StateIdle; }));
    EXPECT_TRUE(driver->calls().contains(QStringLiteral("GetCurrentData")));
    EXPECT_FALSE(doc->Reading().IsNextRepeatDue());
    EXPECT_EQ(lockCookie(), 0u);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The changer starts away from home, so a good reading must first move to cell 0. A move that
// fails must end the reading before data is taken, with the changer still home and the lock
// released.
TEST_F(PhotoDocReadingTest, ACellChangerStartsFromHomeAndReturnsThereAndAFailedMoveEndsTheReading)
{
    struct Case {
        const char* name;
        bool moveFails;
        QStringList messages;
        bool read;
    } const cases[] = {
        {"moves", false, {}, true},
        {"the move fails", true, {QStringLiteral("Error positioning cell positioner.")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        CPhotoDoc* doc = makeDocument({500.0});
        doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
        addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
        driver->cellChangerAttached = true;
        driver->cellCount = driver->usedCellCount = 6;
        // Starting at 3 makes the checks meaningful: a final position of 0 can only come from a
        // move.
        driver->cellPosition = 3;
        // Stays -1 if no data is taken. Otherwise it holds the cell that was in the beam at that
        // moment.
        long readAt = -1;
        driver->whileInside = [&](const QString& call) {
            if (call == QLatin1String("GetCurrentData"))
                readAt = driver->cellPosition;
        };
        connect(doc);
        EXPECT_EQ(doc->Link().GetCellCount(), 6);
        EXPECT_EQ(doc->Link().GetCellPosition(), 3);
        EXPECT_EQ(frameOf(doc).accessory, 1);
        // Scripted after the connect, so that the failure meets the first move of the reading.
        if (c.moveFails)
            driver->scriptResult(QStringLiteral("MoveToCell"), E_FAIL);
        readAndWait(doc);
        // The hook refers to readAt, which lives only in this pass of the loop, so it is removed
        // before the pass ends.
        driver->whileInside = {};
        EXPECT_EQ(messageTexts(), c.messages);
        EXPECT_EQ(readAt, c.read ? 0 : -1);
        EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")) != -1.0,
                  c.read);
        EXPECT_EQ(driver->cellPosition, 0);
        EXPECT_EQ(doc->Link().GetCellPosition(), 0);
        EXPECT_EQ(lockCookie(), 0u);
        docs.clear();
    }
}

// Both documents share the driver and the measurement run, and only the first has cell blanks.
// With a reading of 0.5 and a blank of 0.125, document a must show 0.5 - 0.125 = 0.375, while b,
// read right afterwards, must show the plain 0.5.
TEST_F(PhotoDocReadingTest, ADocumentsReadingsAreNeverCorrectedWithAnotherDocumentsCellBlanks)
{
    CPhotoDoc* a = makeDocument({500.0});
    CPhotoDoc* b = makeDocument({500.0});
    for (CPhotoDoc* doc : {a, b}) {
        doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
        addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
    }
    driver->reading = 0.5;
    connect(a);
    auto blanks = std::make_unique<CBlankCellArray>();
    // The array is prepared for the method's single wavelength: the 0.125 applies to entry 0,
    // which is 500.
    ASSERT_TRUE(blanks->Init(CBlankCellArray::ModeAbsorbance, 1, 1, 0));
    ASSERT_TRUE(blanks->SetWavelength(0, 500.0));
    ASSERT_TRUE(blanks->SetBlank(0, 0, 0.125));
    a->Blanks().SetCellBlanks(std::move(blanks));
    readAndWait(a);
    EXPECT_EQ(reading(a, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")), 0.375);

    // The second document reads while the first still owns its blanks, so the run must be set up
    // anew for b.
    connect(b);
    readAndWait(b);
    EXPECT_EQ(reading(b, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")), 0.5);
    // Deleting a document's cell blanks clears the run's copy too.
    a->Blanks().DeleteCellBlanks();
    EXPECT_FALSE(CMeasurementRun::Instance().HasCellBlanks());
}

// A timing reading measures how long a pass takes and writes nothing into the table. The answer is
// the elapsed time rounded to whole seconds plus one second per wavelength entry.
TEST_F(PhotoDocReadingTest, ATimingReadingAnswersItsRoundedSecondsPlusOnePerEntry)
{
    Platform::Timer::ManualClock clock(1000);
    // The manual clock replaces the real one for this test, so the elapsed time is exactly what
    // the hook below adds.
    Platform::Timer::ScopedTickClock useClock(clock);
    CPhotoDoc* doc = makeDocument({500.0, 600.0});
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
    connect(doc);
    // The clock advances 1600 ms for each data call. Two wavelengths make 3200 ms, that is 3.2 s,
    // rounded to 3, plus 2 entries gives 5.
    driver->whileInside = [&](const QString& call) {
        if (call == QLatin1String("GetCurrentData"))
            clock.advance(1600);
    };
    // Stands for the window that asked. The answer arrives as an event, so the test has to wait
    // for it, and the answers are kept to let the second be told from the first.
    struct Requester : QWidget {
        std::vector<long> answers;
        bool event(QEvent* e) override
        {
            if (e->type() != CTimingResultEvent::kType)
                return QWidget::event(e);
            answers.push_back(static_cast<CTimingResultEvent*>(e)->seconds);
            return true;
        }
    } requester;
    doc->Reading().OnTimingRequest(&requester, TRUE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requester.answers.empty(); }));
    EXPECT_EQ(requester.answers, std::vector<long>{5}); // 3.2 s, rounded, plus 2
    // U1 is still unread: the pass took data only to measure the time.
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")), -1.0);
    EXPECT_EQ(lockCookie(), 0u);
    EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);

    // A failed timing reading answers 0.
    driver->scriptResult(QStringLiteral("GetCurrentData"), E_FAIL);
    doc->Reading().OnTimingRequest(&requester, TRUE);
    // The vector still holds the first answer, so the second has arrived when the size is 2. A
    // failed pass must answer too, or the asking window would wait on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requester.answers.size() == 2; }));
    EXPECT_EQ(requester.answers.back(), 0);
    // The hook refers to the local clock and has to go before the clock does.
    driver->whileInside = {};
    EXPECT_EQ(lockCookie(), 0u);
}

// Drives the end of a baseline without running one. The state and the lock are set by hand, then
// the end is reported directly, and the history line, the message and the release are checked.
TEST_F(PhotoDocReadingTest, ABaselineEndNamesItsOutcomeAndAnEnergyOver)
{
    // The status is what the driver reports, the result what the end message carries. Result 0 is
    // a completed baseline and 1 a stopped one; status 0x8000 adds the energy text to the line and
    // shows it as a message.
    struct Case {
        long status;
        qintptr result;
        QString line;
        QStringList messages;
    };
    const Case cases[] = {
        {0, 0, QStringLiteral("Baseline completed."), {}},
        {0, 1, QStringLiteral("Baseline stopped."), {}},
        {0x8000,
         0,
         QStringLiteral("Baseline completed. - Baseline Energy  OVER!"),
         {QStringLiteral("Baseline Energy  OVER!")}},
    };
    CPhotoDoc* doc = makeDocument();
    connect(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        messages.clear();
        // Set before the end is reported, because the status is taken up while that end is
        // handled.
        driver->status = c.status;
        doc->SetAcquisitionState(CPhotoDoc::StateScan);
        // The end is expected to release the lock, so there must be one to release. Otherwise the
        // cookie check below would pass without proving anything.
        ASSERT_TRUE(doc->Reading().LockInstrument());
        doc->Reading().OnMeasurementDone(2, c.result);
        EXPECT_EQ(history->lines().last(), c.line);
        EXPECT_EQ(messageTexts(), c.messages);
        EXPECT_EQ(lockCookie(), 0u);
        // Each case leaves the document idle and unlocked, which is why one document can serve all
        // three.
        EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);
    }
}

// Reads a blank in the standard table and follows it into the sample table, where it appears as a
// row with the same value and a comment on its origin. A second copy must be refused, so the
// sample table ends up with one blank.
TEST_F(PhotoDocReadingTest, AStandardBlankIsCopiedIntoTheSampleTableUnlessItHasOne)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->Calibration().SetCurveColumnName(QStringLiteral("WL500"));
    doc->SetActiveTable(CPhotoDoc::StandardTable, FALSE);
    doc->Blanks().GetBlankList(CPhotoDoc::StandardTable).append(Blank{1, Blank::KindRow, 1, 0, QString()});
    driver->reading = 0.05;
    connect(doc);
    // The reading is taken under the raw-data method; the blank goes over for a standard curve.
    frameOf(doc).beforeEnd = [doc] { doc->GetMethodSheet()->SetCalibrationType(0); };
    // The calibration type changes inside the hook, after the worker has finished but before the
    // document handles the end, so the copy made there already sees the new type.
    readAndWait(doc);
    CTableLink sample(doc->GetSampleGrid());
    QList<SHORT> blanks;
    ASSERT_TRUE(sample.GetBlankListShorts(blanks));
    ASSERT_EQ(blanks.size(), 1);
    // The blank list holds row positions, which have to be turned into an id before the cells can
    // be read.
    const QString id = sample.GetSampleIDByRowPos(blanks.front());
    EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, id, QStringLiteral("WL500")), 0.05);
    QString comment;
    EXPECT_TRUE(sample.GetStringCell(id, sample.GetCommentsColName(), comment));
    EXPECT_EQ(comment, QStringLiteral("Blank from Standard Table"));
    // The sample table keeps its own blank.
    EXPECT_FALSE(doc->Blanks().CopyStandardBlankToSampleTable());
    blanks.clear();
    ASSERT_TRUE(sample.GetBlankListShorts(blanks));
    EXPECT_EQ(blanks.size(), 1);
}

// A range entry is scanned instead of being read at one wavelength. The first sample's scan ends
// and hands over its spectrum. The second is still running when the document is destroyed, which
// must stop the worker, release the lock and come back promptly.
TEST_F(PhotoDocReadingTest, ClosingTheDocumentDuringTheScanOfARangeEntryDoesNotHang)
{
    CPhotoDoc* doc = makeDocument({});
    auto range = std::make_unique<CWLIndividualData>();
    range->Name = QStringLiteral("R1");
    range->Kind = 1;
    range->Wavelength = 700.0;
    range->WavelengthEnd = 400.0;
    doc->GetMethodSheet()->Method().Wavelengths().Entries.push_back(std::move(range));
    // makeDocument() applied a method without wavelengths, so the sample table has to take over
    // the range entry now.
    ASSERT_TRUE(doc->ApplyMethodToSampleTable());
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("U2")});
    // The graph's control class has to be registered before a graph can be created.
    SpectrumGraph::CSpectrumGraph::registerClass();
    Spectrum::CSpectrum graph;
    ASSERT_TRUE(graph.Create(QStringLiteral("Spectrum"), Spectrum::kStyleVisible, QRect(0, 0, 300, 200),
                             views[3], 1234));
    // The frame's own window lacks a graph, which a scan needs. A copy with the graph added
    // replaces it before the connect.
    CPhotoReading::ReadingWindow withGraph = frameOf(doc).window();
    withGraph.scanGraph = [&graph] { return &graph; };
    doc->Reading().SetReadingWindow(withGraph);
    connect(doc);
    // A scan that ends hands the entry's spectrum over with the pass's results.
    driver->points = {{700.0, 0.1}, {550.0, 0.9}, {400.0, 0.2}};
    driver->runLength = 4;
    readAndWait(doc);
    EXPECT_TRUE(messages.messages().isEmpty());
    // Index 0 is the range entry, the only one in the method. The spectrum must hold the driver's
    // three points in scan order, from 700 down to 400.
    const auto scanned = CMeasurementRun::Instance().GetScanResult(0);
    ASSERT_TRUE(scanned);
    EXPECT_EQ(scanned->x, (std::vector<double>{700.0, 550.0, 400.0}));
    EXPECT_EQ(scanned->y, (std::vector<double>{0.1, 0.9, 0.2}));
    QStringList left;
    ASSERT_TRUE(graph.GetDataNames(&left));
    EXPECT_FALSE(left.contains(QStringLiteral("Data"))); // taken off the graph
    EXPECT_EQ(lockCookie(), 0u);

    // The scan of the next entry runs until it is stopped.
    driver->runLength = -1;
    // readAndWait() would not do here, because a scan with a run length of -1 does not return to
    // idle by itself. The test waits for the scanning state instead.
    doc->Reading().Acquire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetAcquisitionState() == CPhotoDoc::StateScanInReading; }));
    EXPECT_TRUE(doc->Reading().GetReadingThread().IsScanRunning());
    EXPECT_NE(lockCookie(), 0u);
    QElapsedTimer closing;
    closing.start();
    // Destroys the document in the middle of the scan. The time limit turns a wait for a worker
    // that was not told to stop into a failure, as long as the wait ends at all.
    docs.clear();
    EXPECT_LT(closing.elapsed(), 2000);
    EXPECT_EQ(lockCookie(), 0u);
    EXPECT_FALSE(CMeasurementRun::Instance().IsActive());
}

// Removes the sample table between the worker's end and the document's handling of it. The results
// then have nowhere to go, but the state, the lock, the run and the buttons must still be put
// back.
TEST_F(PhotoDocReadingTest, ATableGoneWhileReadingsAreHandedOverStillEndsTheReading)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
    connect(doc);
    frameOf(doc).beforeEnd = [doc] { delete doc->GetSampleGrid(); };
    readAndWait(doc);
    EXPECT_EQ(lockCookie(), 0u);
    EXPECT_FALSE(CMeasurementRun::Instance().IsActive());
    EXPECT_EQ(frameOf(doc).stopMode, 0);
    // 2 is the form for a connected instrument: losing the table does not cost the connection.
    EXPECT_EQ(frameOf(doc).readMode, 2);
}

// Needs no document, since the path is worked out from two strings. The time goes before the last
// dot only, so "run.2.unk" becomes "run.2_101112.unk", and a name without an extension gets it at
// the end.
TEST(PhotoDocNewCopyPath, TheCopyIsNamedAfterTheFileWithTheTimeBeforeItsExtension)
{
    const struct {
        const char* path;
        const char* copy;
    } cases[] = {
        {"/data/run.pho", "/data/run_101112.pho"},
        {"/data/run.2.unk", "/data/run.2_101112.unk"},
        {"/data/run", "/data/run_101112"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPhotoReading::NewCopyPath(QString::fromLatin1(c.path), QStringLiteral("101112")),
                  QString::fromLatin1(c.copy));
}

// Once the SEP set of a saved file is complete, a reading goes on only in a new copy of the file.
TEST_F(PhotoDocReadingTest, AFileWithCompleteSepDataGoesOnReadingOnlyInANewCopy)
{
    // asked tells whether the question should appear and read whether U1 gets a value. An untitled
    // document has no file to protect, so it reads on without asking.
    struct Case {
        const char* name;
        bool named;
        int answer; // to the question, when asked
        bool asked, read;
    } const cases[] = {
        {"untitled", false, 0, false, true},
        {"declined", true, IDNO, true, false},
        {"new copy", true, IDYES, true, true},
    };
    const QString question =
        QStringLiteral("This file already has standard error prediction data.\nIf you "
                       "continue, the data will have to be saved to a new file. Continue?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPhotoDoc* doc = makeDocument({500.0});
        doc->SetActiveTable(CPhotoDoc::SepTable, FALSE);
        addSamples(doc, CPhotoDoc::SepTable, {QStringLiteral("P1"), QStringLiteral("P2")});
        connect(doc);
        // One F9 reads one sample, so two calls are needed to complete the set of P1 and P2.
        readAndWait(doc);
        readAndWait(doc);
        ASSERT_TRUE(CTableLink(doc->GetSepGrid()).IsSepCalcComplete());
        doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
        addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1"), QStringLiteral("U2")});
        const QString path = QDir(env().homeDir()).filePath(QStringLiteral("run.pho"));
        // Only the path is given to the document. The untitled case leaves it out, and that is its
        // sole difference in preparation.
        if (c.named)
            doc->SetDocPath(path, FALSE);
        // The readings above changed the document. With the flag cleared, a set flag after F9 can
        // only come from starting this reading.
        doc->SetModifiedFlag(FALSE);
        messages.clear();
        // Queued only where a question is expected, since an unused answer would stay behind for a
        // later one.
        if (c.asked)
            messages.queueAnswer(c.answer);

        doc->Reading().Acquire();
        EXPECT_EQ(messageTexts().contains(question), c.asked);
        const bool copied = c.asked && c.answer == IDYES;
        // Checked before the event loop runs again, so the readings themselves have not yet been
        // handed over and cannot have set the flag.
        EXPECT_EQ(bool(doc->IsModified()), copied);
        if (copied) {
            const QString copy = doc->GetAlternateSavePath();
            // The copy is named after the current time, so only its shape can be checked: "run_",
            // six digits, ".pho".
            EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(
                                               QDir(env().homeDir()).filePath(QStringLiteral("run_"))) +
                                           QStringLiteral("\\d{6}\\.pho"))
                            .match(copy)
                            .hasMatch())
                << copy.toStdString();
            // The order counts as well: first the question, then the note with the new name.
            EXPECT_EQ(
                messageTexts(),
                (QStringList{question,
                             QStringLiteral("A new copy of the file will be created with name ") + copy}));
        } else {
            EXPECT_TRUE(doc->GetAlternateSavePath().isEmpty());
        }
        // After a refusal the document is already idle and this returns at once. In the other
        // cases it waits for U1 to be read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetAcquisitionState() == CPhotoDoc::StateIdle; }));
        EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")) != -1.0,
                  c.read);
        EXPECT_EQ(lockCookie(), 0u);
        if (copied) {
            // Redirected once: the next sample is read without asking.
            messages.clear();
            readAndWait(doc);
            EXPECT_FALSE(messageTexts().contains(question));
            // U2 was left by the previous F9, so a value here shows that the second reading really
            // took place.
            EXPECT_NE(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U2"), QStringLiteral("WL500")),
                      -1.0);
        }
        docs.clear();
    }
}

} // namespace
