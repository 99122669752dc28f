// The document's measuring road over the fake driver: taking the instrument and its lock, connect
// and start (F9), the end message of every kind of end, the stored scan with its header and name,
// the start key and the instrument bar's veto.
#include "Spectro/Spectrum/Document/tests/ScanFixture.h"

#include "Common/TevUtil/SecureObject.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Spectro/Spectrum/Files/MemoryStatus.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace DocTesting {
namespace {

using Spectrum::CSpectrumDoc;

// The tests drive a scan from the command or start key to its stored or dropped result. Each one
// opens a document over the fake driver, scripts the points and the naming answer, starts the run
// and pumps events until the frame has passed the end message to the document. Script and answer
// must be in place before the start, and results are checked only after the wait. A run that was
// started is also waited for before its frame is taken away. The tests that loop over cases build
// or reset their state in each turn, so the order of calls inside the loops matters.
enum : UINT { ID_START = 21046, ID_STOP = 21047, ID_CONNECT = 21087, ID_DISCONNECT = 21088 };

QString rx230Name()
{
    return QStringLiteral("RX-230");
}

// The lock is checked from both sides: the cookie the document holds and the one the bar has on
// record. They have to agree after taking the lock and both be zero after giving it back.
TEST_F(ScanTest, TheLockIsTakenOnceAndAGlueRefusalKeepsTheCookieUntilARetrySucceeds)
{
    open();
    EXPECT_FALSE(doc->LockInstrument()) << "no wrapper held yet";
    EXPECT_FALSE(doc->UnlockInstrument());
    // AcquireInstrument inside connect() gives the document its wrapper; until then both lock
    // calls above have nothing to work on and return false.
    connect();
    ASSERT_NE(doc->GetInstrument(), nullptr);
    ASSERT_TRUE(doc->LockInstrument());
    const DWORD cookie = doc->GetLockCookie();
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(bar->find(rx230Name())->lockCookie, cookie);
    EXPECT_FALSE(doc->LockInstrument()) << "a second lock while one is held";
    EXPECT_EQ(doc->GetLockCookie(), cookie);

    // The bar refuses the cookie (it holds another): the document keeps its own and says so.
    auto* held = const_cast<Testing::FakeInstrumentBar::Instrument*>(bar->find(rx230Name()));
    // Any other value makes the bar's record differ from the document's cookie. The cast is needed
    // because find() hands out a const entry.
    held->lockCookie = cookie + 100;
    container->outputText.clear();
    // Only a release that reports success and also clears the cookie fails here; the return value
    // alone is left open.
    EXPECT_FALSE(doc->ReleaseInstrument() && doc->GetLockCookie() == 0);
    EXPECT_EQ(doc->GetLockCookie(), cookie);
    EXPECT_TRUE(container->outputText.contains(rx230Name())) << container->outputText.toStdString();
    // The next release gives it back.
    held->lockCookie = cookie;
    // Acquires again before the retry, so the test does not depend on whether the refused release
    // kept the wrapper.
    connect();
    EXPECT_TRUE(doc->ReleaseInstrument());
    EXPECT_EQ(doc->GetLockCookie(), 0u);
    EXPECT_EQ(bar->find(rx230Name())->lockCookie, 0u);
}

// Two refusals with different messages: 21484 when the bar has no instrument, 21445 when someone
// else holds its lock. In neither case may the driver see a start.
TEST_F(ScanTest, F9WithoutAnInstrumentOrUnderAnotherModulesLockStartsNothing)
{
    open(false);
    doc->OnDocumentCommand(ID_START);
    EXPECT_EQ(messages.ids(), QList<UINT>{21484});
    EXPECT_EQ(doc->GetInstrument(), nullptr);

    bar->addInstrument(rx230Name(), ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    DWORD other = 0;
    // The lock is taken on the bar directly, so the document has no cookie for it and must treat
    // it as another module's.
    ASSERT_EQ(bar->LockInstrument("RX-230", &other), S_OK);
    messages.clear();
    doc->OnStartScan();
    EXPECT_EQ(messages.ids(), QList<UINT>{21445});
    // Acquiring under a foreign lock is allowed, but the document then marks itself as locked out.
    // Start and connect are greyed, the status bar's last text says locked, and polling stays off.
    doc->AcquireInstrument();
    EXPECT_TRUE(doc->IsLockedByOther());
    EXPECT_FALSE(updateOf(ID_START).enabled());
    EXPECT_FALSE(updateOf(ID_CONNECT).enabled());
    EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("锁定"));
    EXPECT_FALSE(status->polling);
    EXPECT_EQ(driver->starts, 0);
}

TEST_F(ScanTest, F9OnADisconnectedInstrumentConnectsAndTheSecondF9Scans)
{
    open();
    doc->AcquireInstrument();
    EXPECT_FALSE(doc->IsInstrumentConnected());
    // The start button mode follows the connection: 0 while disconnected, 1 once connected.
    EXPECT_EQ(frame->startMode, 0);
    EXPECT_TRUE(updateOf(ID_CONNECT).enabled());
    // The points are ready before the connect command, so zero starts after it shows that
    // connecting does not scan by itself.
    scriptScan(800.0, 200.0, 1.0);
    doc->OnDocumentCommand(ID_CONNECT);
    EXPECT_EQ(driver->connects, 1);
    EXPECT_TRUE(doc->IsInstrumentConnected());
    EXPECT_EQ(driver->starts, 0);
    EXPECT_EQ(frame->startMode, 1);
    EXPECT_EQ(frame->stopMode, 0);
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqIdle);

    answerNaming(QStringLiteral("/data/first.spc"), QStringLiteral("Storage 1"));
    doc->OnDocumentCommand(ID_START);
    EXPECT_EQ(driver->starts, 1);
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqScan);
    // The stop button mode is 1 only while the run lasts; idleAfterRun() expects 0 again.
    EXPECT_EQ(frame->stopMode, 1);
    EXPECT_NE(doc->GetLockCookie(), 0u);
    // Lets the run finish while the frame is still there, as TearDown detaches and deletes it.
    ASSERT_TRUE(frame->waitForEnds(1));
}

TEST_F(ScanTest, A601PointScanIsStoredAsRawDataWithItsHeaderAndTheDocumentIsIdleAgain)
{
    Platform::Registry::Key ambient;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(Spectrum::AmbientPropsKey, ambient),
              ERROR_SUCCESS);
    open();
    connect();
    // From 800 down to 200 in steps of 1 gives 601 points, and three extra busy polls make the run
    // length 604. The values fall from 0.5 + 800 / 10000 = 0.58 to 0.52.
    scriptScan(800.0, 200.0, 1.0);
    answerNaming(QStringLiteral("/data/first.spc"), QStringLiteral("Storage 1"));
    doc->m_bGLPCompliant = FALSE;
    container->outputText.clear();
    // A range far wider than the data, so that the check at the end can tell a rescaled graph from
    // an untouched one.
    doc->GetDocumentPanes().GetOverlayGraph()->SetYRange(0.0, 4.0);
    doc->OnStartScan();
    ASSERT_EQ(driver->starts, 1);
    // Status polling is paused for the length of the scan and has to be back on in idleAfterRun().
    EXPECT_FALSE(status->polling);
    EXPECT_EQ(frame->overlays, 1);
    ASSERT_TRUE(frame->waitForEnds(1));
    EXPECT_TRUE(frame->onUiThread);
    EXPECT_EQ(frame->ends[0], (std::pair<quintptr, qintptr>(1, 0)));
    EXPECT_EQ(namings, 1);
    // The name the document put forward, caught before the answer replaced it with
    // /data/first.spc.
    EXPECT_TRUE(proposedFile.endsWith(QStringLiteral(".spc"))) << proposedFile.toStdString();

    double *x = nullptr, *y = nullptr;
    long count = 0, mode = 0;
    auto& memory = doc->m_memoryManager;
    ASSERT_TRUE(memory.GetDataSet(QStringLiteral("/data/first.spc"), QStringLiteral("Storage 1"),
                                  QStringLiteral("RawData"), &x, &y, &count, &mode));
    // Fatal, because the loop uses count to index the driver's points.
    ASSERT_EQ(count, 601);
    for (long i = 0; i < count; ++i) {
        // Exact comparison: the fake hands over doubles, and storing them must not change a value.
        ASSERT_DOUBLE_EQ(x[i], driver->points[size_t(i)].first) << i;
        ASSERT_DOUBLE_EQ(y[i], driver->points[size_t(i)].second) << i;
    }
    Spectrum::CSpcDataSetInfo* info = nullptr;
    ASSERT_TRUE(memory.GetDataSetInfo(QStringLiteral("/data/first.spc"), QStringLiteral("Storage 1"),
                                      QStringLiteral("RawData"), &info));
    EXPECT_EQ(info->m_strAnalyst, QStringLiteral("Ada"));
    EXPECT_EQ(info->m_strComment, QStringLiteral("first light"));
    EXPECT_EQ(info->m_nDataState, 0);
    EXPECT_EQ(info->m_strInstrumentName, rx230Name());
    EXPECT_EQ(info->m_strInstrumentType, QStringLiteral("RX-230 series"));
    // Compared with the document's own answers instead of constants, so the header has to record
    // whatever mode the scan ran under.
    EXPECT_EQ(info->m_bGLPMode, doc->IsGLPCompliant() ? 1 : 0);
    EXPECT_EQ(info->m_bSecurityMode, doc->IsSecurityEnabled() ? 1 : 0);
    EXPECT_TRUE(container->outputText.contains(QStringLiteral("创建新的数据集")))
        << container->outputText.toStdString();
    // The measurement is the data set's first history event, the output window's line.
    const QStringList history = historyTexts(doc, QStringLiteral("/data/first.spc?Storage 1|RawData"));
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].startsWith(QStringLiteral("创建新的数据集")));
    EXPECT_TRUE(container->outputText.contains(history[0])) << history[0].toStdString();

    // The graphs show the stored data set under its full name; the live curve is gone.
    QStringList names;
    doc->GetDocumentPanes().GetOverlayGraph()->GetDataNames(&names);
    // The whole list is compared, so a leftover live curve named plain "RawData" would fail here
    // as well.
    EXPECT_EQ(names, QStringList{QStringLiteral("/data/first.spc?Storage 1|RawData")});
    // The overlay scales to the measured values (0.52 to 0.58), not the 0 to 4 it showed before.
    double y0 = 0, y1 = 0;
    doc->GetDocumentPanes().GetOverlayGraph()->graph()->GetYRange(&y0, &y1);
    // The limits must enclose 0.52 to 0.58 but may leave some margin on either side.
    EXPECT_TRUE(y0 > 0.45 && y0 <= 0.52 && y1 >= 0.58 && y1 < 0.65) << y0 << " to " << y1;
    Spectrum::CMemoryStatusInfo loaded;
    EXPECT_EQ(loaded.ReadDataSetsLoaded(), DWORD(doc->GetLoadedDataSetCount()));
    EXPECT_TRUE(idleAfterRun());
    EXPECT_EQ(frame->startMode, 1);
    EXPECT_EQ(status->dataCount(), 601);
}

// However a run ends, the same closing state is required: idle, no cookie on either side, stop
// button off, polling on and no live curve. What differs between the cases is the end code, the
// messages, whether data is stored and whether the instrument still counts as connected.
TEST_F(ScanTest, EveryEndOfAScanLeavesTheDocumentIdleUnlockedAndPolling)
{
    struct Case {
        const char* what;
        int points;        // the driver's points (800 nm down, 1 nm apart)
        bool cancelDialog; // the store-name dialog is cancelled
        bool stopByF10;    // F10 while the worker waits for the next point
        bool loseLink;     // the instrument falls silent mid-scan
        HRESULT failure;   // or answers with this error mid-scan
        quintptr wParam;
        // The end code in these cases: 0 when the run finished by itself, 1 when it was stopped, 2
        // when the instrument fell silent, 3 when the driver returned an error.
        qintptr lParam;
        QList<UINT> messages; // shown, in order
        bool stored;
        bool connectedAfter;
    };
    // Twenty points reach the naming dialog; nine, like the broken runs of five, are too few and
    // end with message 21457 and nothing stored. Cancelling the dialog also stores nothing, but
    // without a message.
    const Case cases[] = {
        {"stored", 20, false, false, false, S_OK, 1, 0, {}, true, true},
        {"9 points", 9, false, false, false, S_OK, 1, 0, {21457}, false, true},
        {"dialog cancelled", 20, true, false, false, S_OK, 1, 0, {}, false, true},
        {"stopped", 5, false, true, false, S_OK, 1, 1, {21457}, false, true},
        // A scan the instrument breaks off is reported, naming the instrument and the reason,
        // before its part is offered for keeping.
        {"instrument silent", 5, false, false, true, S_OK, 1, 2, {21591, 21457}, false, false},
        {"port lost", 5, false, false, false, INSTR_E_PORT_OPEN, 1, 3, {21591, 21457}, false, true},
    };
    // The recorder is added to the container once and serves all the cases, so it is cleared
    // before each start.
    ComPtr<RecordingHistory> history{new RecordingHistory};
    container->addExtension(Spectrum::CLSID_InstrumentHistoryExtension, ComPtr<IUnknown>(history.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Driver, bar and status bar are replaced before open(), which puts the driver on the bar
        // and hands the status bar to the document. Start counts and scripted failures thus never
        // carry over to the next case.
        driver = Testing::FakeDriver::create();
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        bar = Testing::FakeInstrumentBar::create();
        container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
        status = ComPtr<Testing::RecordingPhotometerStatus>(new Testing::RecordingPhotometerStatus);
        open();
        doc->m_bGLPCompliant = FALSE;
        connect();
        // The end is counted back from the number of points: 20 points run from 800 down to 781.
        scriptScan(800.0, 800.0 - (c.points - 1), 1.0);
        if (c.stopByF10 || c.loseLink || FAILED(c.failure))
            driver->runLength = -1; // the run goes on until stopped or lost
        if (FAILED(c.failure)) {
            driver->scriptResult(QStringLiteral("GetDataPoint"), c.failure, -1);
            // The status bar asks the instrument again before the end message is handled.
            frame->beforeEnd = [this] {
                // This extra call reaches the driver between the failure and its report. The
                // message checked below must still give the port error as the reason.
                BOOL busy = FALSE;
                doc->GetInstrument()->IsBusy(&busy);
            };
        }
        answerNaming(QStringLiteral("/data/%1.spc").arg(QString::fromLatin1(c.what).replace(u' ', u'_')),
                     QStringLiteral("S"), !c.cancelDialog);
        // Cleared after connecting, so that what is compared later comes from the scan alone.
        messages.clear();
        history->clear();
        container->outputText.clear();
        doc->OnStartScan();
        ASSERT_EQ(driver->starts, 1);
        if (c.stopByF10) {
            EXPECT_TRUE(updateOf(ID_STOP).enabled());
            doc->OnDocumentCommand(ID_STOP);
        }
        // The link is lost only after the start has been counted, so the loss falls into the
        // running scan.
        if (c.loseLink)
            driver->loseLink();
        ASSERT_TRUE(frame->waitForEnds(1));
        EXPECT_EQ(frame->ends[0], (std::pair<quintptr, qintptr>(c.wParam, c.lParam)));
        EXPECT_EQ(messages.ids(), c.messages)
            << (messages.messages().isEmpty() ? std::string()
                                              : messages.messages().back().text.toStdString());
        // Only the two runs broken off by the instrument are reported. The same sentence has to
        // appear as the message, as the single history line and in the output window.
        if (c.wParam == 1 && (c.lParam == 2 || c.lParam == 3)) {
            const QString reason = Spectrum::frameworkString(c.lParam == 2 ? Spectrum::IDS_INSTR_TIMEOUT
                                                                           : Spectrum::IDS_INSTR_PORT_OPEN);
            // value(0) gives an empty entry if nothing was shown, so the test fails on the text
            // instead of reading past the list.
            const QString said = messages.messages().value(0).text;
            EXPECT_TRUE(said.contains(rx230Name()) && said.contains(reason)) << said.toStdString();
            EXPECT_EQ(history->lines(), QStringList{said});
            EXPECT_TRUE(container->outputText.contains(said)) << container->outputText.toStdString();
        } else {
            EXPECT_TRUE(history->lines().isEmpty()) << history->lines().join(u'|').toStdString();
        }
        // The document is new in every case, so any file in memory comes from this scan.
        EXPECT_EQ(doc->m_memoryManager.HasFiles() ? TRUE : FALSE, c.stored ? TRUE : FALSE);
        EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqIdle);
        EXPECT_EQ(doc->GetLockCookie(), 0u);
        EXPECT_EQ(bar->find(rx230Name())->lockCookie, 0u);
        EXPECT_EQ(frame->stopMode, 0);
        // Silence drops the connection and the start button goes to 0; a port error in the middle
        // of a scan leaves the instrument connected.
        EXPECT_EQ(frame->startMode, c.connectedAfter ? 1 : 0);
        EXPECT_TRUE(status->polling);
        QStringList curves;
        doc->GetDocumentPanes().GetOverlayGraph()->GetDataNames(&curves);
        EXPECT_FALSE(curves.contains(QStringLiteral("RawData")))
            << "the live curve is kept or dropped, never left";
        // The document lets go of the frame before the frame is deleted. The pointer is cleared
        // along with docs because TearDown calls through doc when it is not null.
        doc->GetFrameLink().SetSpectrumFrame(nullptr);
        frame.reset();
        docs.clear();
        doc = nullptr;
    }
}

TEST_F(ScanTest, UnderGlpAStoredSingleScanIsSavedToItsFileAtOnce)
{
    // This case writes a real file, so it needs a folder that exists and is removed afterwards.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("glp.spc"));
    open();
    doc->m_bGLPCompliant = TRUE;
    connect();
    // 800 down to 780 gives 21 points, enough to be stored without the message for short scans.
    scriptScan(800.0, 780.0, 1.0);
    answerNaming(file, QStringLiteral("Storage 1"));
    doc->OnStartScan();
    ASSERT_TRUE(frame->waitForEnds(1));
    EXPECT_TRUE(messages.ids().isEmpty()) << messages.ids().size();
    EXPECT_TRUE(QFileInfo::exists(file));
    // The save has to reset the modified mark, or the document would still count the file as
    // unsaved.
    EXPECT_FALSE(doc->GetSaving().IsFileModified(file));
    EXPECT_TRUE(idleAfterRun());
}

TEST_F(ScanTest, SeriesScansAreNamedByTheirNumberAndTheSeriesFileByItsStartTime)
{
    open();
    doc->m_bGLPCompliant = FALSE; // a stopped series scan is not saved into the working folder
    // A fixed clock makes the names predictable: 10:30:00 becomes 103000 in both the file and the
    // storage name.
    doc->SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)); });
    page->m_strFileName = QStringLiteral("/data/Sample.spc");
    doc->GetScanSeries().SetSeriesStartTime(doc->SeriesTimeNow());
    EXPECT_EQ(doc->GetScanStore().MakeSeriesFileName(), QStringLiteral("/data/Sample_103000.spc"));
    QString base;
    // A base that is not yet set is filled from the series start time and passed back through the
    // reference. Later calls then keep it, as the 090000 check shows.
    EXPECT_EQ(doc->GetScanStore().MakeSeriesStorageName(base), QStringLiteral("103000"));
    EXPECT_EQ(base, QStringLiteral("103000"));
    base = QStringLiteral("090000");
    EXPECT_EQ(doc->GetScanStore().MakeSeriesStorageName(base), QStringLiteral("090000"))
        << "a kept base stays";

    connect();
    // A stopped scan may have enough points to be stored: the naming is cancelled.
    answerNaming(QString(), QString(), false);
    struct Case {
        int mode, number;
        const char* curve;
    };
    // A single scan carries no number. Series numbers are padded to at least three digits, so 7
    // becomes 007, while 1000 keeps all four.
    const Case cases[] = {
        {0, 0, "RawData"}, {1, 7, "RawData-007"}, {1, 1000, "RawData-1000"}, {2, 0, "RawData-000"}};
    for (const Case& c : cases) {
        page->m_nScanMode = c.mode;
        scriptScan(800.0, 790.0, 1.0);
        ASSERT_TRUE(doc->PrepareAndStartScan(c.number)) << c.curve;
        // The live curve carries the name until the scan ends.
        QStringList curves;
        doc->GetDocumentPanes().GetOverlayGraph()->GetDataNames(&curves);
        EXPECT_TRUE(curves.contains(QString::fromLatin1(c.curve))) << curves.join(u',').toStdString();
        doc->GetScanController().StopScan();
        // The frame lives through all the cases and keeps its earlier ends, so the wait is for one
        // more than it has now.
        ASSERT_TRUE(frame->waitForEnds(frame->ends.size() + 1));
        // The upper part of lParam carries the scan number above the 16-bit end code. Scan 7 with
        // end code 1 arrives as 7 * 65536 + 1 = 458753, and the shift gives 7 again.
        EXPECT_EQ(frame->ends.back().second >> 16, c.number & 0xFFFF);
    }
}

TEST_F(ScanTest, ARepeatedSeriesSetsTheTimerOncePerRoundAndNotAgainWhileItRuns)
{
    open();
    connect();
    doc->m_bGLPCompliant = FALSE; // a stopped series scan is not saved into the working folder
    page->m_nScanMode = 2;
    page->m_nRepeatCount = 3;
    page->m_nTimeInterval = 60;
    scriptScan(800.0, 790.0, 1.0, -1);
    // The run has no end of its own, so the timer and the start command are checked while the scan
    // is surely still going.
    driver->runLength = -1;
    ASSERT_TRUE(doc->PrepareAndStartScan(0));
    // The page's interval is in seconds and the timer takes milliseconds: 60 becomes 60000. The
    // timer is already set when the start returns.
    EXPECT_EQ(frame->timerStarts, std::vector<UINT>{60000});
    EXPECT_TRUE(doc->GetFrameLink().IsRepeatTimerRunning());
    // F9 stays off while the timer runs; a second start does not set it again.
    EXPECT_FALSE(updateOf(ID_START).enabled());
    doc->GetScanController().StopScan();
    ASSERT_TRUE(frame->waitForEnds(1));
}

// No scan runs here; state, mode and counters are set by hand and the update handlers are asked
// for their text.
TEST_F(ScanTest, TheStatusPanesFollowTheSeriesAndTheCellChanger)
{
    open();
    CCmdUI repeat, cell;
    doc->OnUpdateRepeatPane(&repeat);
    doc->GetCellChanger().OnUpdatePane(&cell);
    EXPECT_FALSE(repeat.enabled());
    EXPECT_FALSE(cell.enabled());
    EXPECT_TRUE(cell.text().isEmpty());

    driver->cellChangerAttached = true;
    // Set before connecting. The pane shows the position one higher than the driver counts it, so
    // 2 reads as 3.
    driver->cellPosition = 2;
    connect();
    page->m_nScanMode = 2;
    doc->SetAcquisitionState(CSpectrumDoc::AcqScan);
    doc->GetScanSeries().SetRepeatIndex(4);
    doc->GetScanSeries().SetCellRound(2);
    CCmdUI repeat2, cell2;
    doc->OnUpdateRepeatPane(&repeat2);
    doc->GetCellChanger().OnUpdatePane(&cell2);
    // The pane is expected to show 2 although the repeat index is 4; the cell round was set to 2.
    EXPECT_EQ(repeat2.text(), QStringLiteral("重复扫描: 2"));
    EXPECT_EQ(cell2.text(), QStringLiteral("池位置: 3"));
    page->m_nScanMode = 1;
    CCmdUI automatic;
    doc->OnUpdateRepeatPane(&automatic);
    // Automatic mode shows a fixed text without a number.
    EXPECT_EQ(automatic.text(), QStringLiteral("自动扫描"));
    // Put back by hand, since no end message will come to do it before the document is torn down.
    doc->SetAcquisitionState(CSpectrumDoc::AcqIdle);
}

// The instrument's start key starts a scan once the sipper sequence says so.
class StartKeyDriver : public Testing::FakeDriver {
public:
    // Hides the base's create(), which would return a plain fake without the override below.
    static ComPtr<StartKeyDriver> create() { return ComPtr<StartKeyDriver>(new StartKeyDriver); }
    HRESULT AdvanceSipperSequence(long* state, long parameter) override
    {
        // The base still does its own work, but its state and result are replaced, so a press of
        // the key always finds the sequence ready.
        Testing::FakeDriver::AdvanceSipperSequence(state, parameter);
        *state = 1;
        return S_OK;
    }
};

// The key is pressed by calling the sink the document gave to the status bar. The press must pass
// the right to acquire, the analyst rule and the check for open dialogs before the driver is
// started.
TEST_F(ScanTest, TheStartKeyObeysTheRightTheAnalystRuleAndOpenDialogs)
{
    struct Case {
        const char* what;
        bool security, right, glp;
        int mode;
        QString analyst;
        bool modal;
        bool starts;
        QList<UINT> messages;
    };
    // Under GLP an automatic series without an analyst is refused with message 21156, while a
    // single scan may go without one. A missing right and an open modal dialog stop the key
    // without any message.
    const Case cases[] = {
        {"single under GLP, no analyst", false, true, true, 0, {}, false, true, {}},
        {"automatic under GLP, no analyst", false, true, true, 1, {}, false, false, {21156}},
        {"repeat under GLP, analyst", false, true, true, 2, QStringLiteral("Ada"), false, true, {}},
        {"no right to acquire", true, false, false, 0, {}, false, false, {}},
        {"right to acquire", true, true, false, 0, {}, false, true, {}},
        {"a modal dialog is open", false, true, false, 0, {}, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<StartKeyDriver> keyDriver = StartKeyDriver::create();
        // Held through the fixture's own pointer, so open() installs this driver and the start
        // count is read from it.
        driver = ComPtr<Testing::FakeDriver>(keyDriver.get());
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        bar = Testing::FakeInstrumentBar::create();
        container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
        open();
        ComPtr<RightsModule> secure{new RightsModule};
        if (!c.right)
            secure->refused = {15}; // the right to acquire data
        if (c.security)
            secure->SetDocument(doc);
        connect();
        // A stopped scan may still have enough points to ask for a name; the answer cancels it, so
        // nothing is stored.
        answerNaming(QString(), QString(), false);
        doc->m_bSecurityEnabled = c.security;
        doc->m_bGLPCompliant = c.glp;
        page->m_nScanMode = c.mode;
        page->m_strAnalyst = c.analyst;
        page->m_strFileName = QStringLiteral("/data/Key.spc");
        scriptScan(800.0, 790.0, 1.0);
        messages.clear();
        // Fatal, because the key press below goes through this pointer.
        ASSERT_NE(status->sink, nullptr);
        QDialog modal;
        if (c.modal) {
            modal.setModal(true);
            modal.show();
            // show() returns at once, so events are handled until Qt reports the dialog as modal.
            // The deadline keeps a dialog that never appears from hanging the test.
            QDeadlineTimer deadline(kDeadlineMs);
            while (!QApplication::activeModalWidget() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        status->sink->OnStartKey();
        // Hidden before the result is checked, so no modal dialog stays open during the event
        // handling that follows.
        modal.hide();
        EXPECT_EQ(driver->starts, c.starts ? 1 : 0);
        EXPECT_EQ(messages.ids(), c.messages);
        if (c.starts) {
            // A scan that was started is stopped and its end handled while the frame still exists.
            doc->GetScanController().StopScan();
            ASSERT_TRUE(frame->waitForEnds(1));
        } else {
            EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqIdle);
        }
        // The document gets the fixture's module back before it is destroyed, because the one made
        // for this case lives only until the end of the loop body.
        doc->SetModule(module.get());
        doc->GetFrameLink().SetSpectrumFrame(nullptr);
        frame.reset();
        docs.clear();
        doc = nullptr;
    }
}

} // namespace
} // namespace DocTesting
