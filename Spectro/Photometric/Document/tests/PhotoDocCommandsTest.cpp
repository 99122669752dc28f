// The photometric document's instrument commands on the fake driver: auto zero, baseline, go to
// wavelength, which commands are offered for which accessory and state, the accessory keys, the
// start key, the instrument bar's question and the status panes.
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/IntlEdit.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/GotoWLDialog.h"
#include "Spectro/Photometric/Method/ModuleDialogs.h"

#include "Spectro/Photometric/Document/InstrumentSettingsFile.h"
#include "Spectro/Photometric/Document/PhotoDocCommands.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Method/FilePropSheet.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/TransformData.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

namespace {

using namespace Photometric;
using PhotoDocTesting::FrameStandIn;
using PhotoDocTesting::PhotoDocReadingTest;

// The command ids as the document gets them through OnCommand and OnUpdateCommand. The accessory
// keys have ids of their own, in CPhotoInstrumentCommands, and lead to some of the same actions.
enum : UINT {
    kAutoZero = 22968,
    kBaseline = 22969,
    kGoTo = 22970,
    kSip = 22920,
    kPurge = 22926,
    kCellUp = 22923,
    kCellHome = 22924,
    kCellInit = 24078,
    kSipperReset = 24079,
    kCellBlank = 24007,
};

// Answers the next modal dialog of type D with keys typed into its focused field, then Return (or
// Escape); what it showed is kept.
template <class D> class ModalAnswer {
public:
    // Has to be constructed before the command is sent: OnCommand does not return while its modal
    // dialog is open, and the timer then fires from the dialog's own event loop. It answers one
    // dialog only. The lambda captures this without a context object, which holds because the
    // sender is a member timer that goes when the object goes.
    ModalAnswer(QString typed, bool ok) : m_typed(std::move(typed)), m_ok(ok)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            // The keys go to the field the dialog gave the focus to, once it has.
            QWidget* field = QApplication::focusWidget();
            // No dialog yet, a dialog of another type, or the focus not yet in it: leave the timer
            // running and look again in 5 ms.
            if (!dialog || !field || field->window() != dialog)
                return;
            // Stopped before any key is sent, since the keys may run events and the tick must not
            // come in a second time.
            m_timer.stop();
            title = dialog->windowTitle();
            // Selected first, so that the typed text replaces the value the dialog came up with
            // and is not added to it.
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                edit->selectAll();
            if (!m_typed.isEmpty())
                QTest::keyClicks(field, m_typed);
            QTest::keyClick(field, m_ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        m_timer.start();
    }
    // Stays empty if no dialog of type D ever came up, so a test that compares it also proves that
    // the dialog was shown.
    QString title;

private:
    QString m_typed;
    bool m_ok;
    QTimer m_timer;
};

class PhotoDocCommandsTest : public PhotoDocReadingTest {
protected:
    // Asks as a menu would, through OnUpdateCommand, and also expects the document to know the id.
    // The answer is exactly TRUE or FALSE, so it can be compared with the BOOLs in the case
    // tables.
    BOOL enabled(CPhotoDoc* doc, UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(doc->GetInstrumentCommands().OnUpdateCommand(id, &ui)) << id;
        return ui.enabled() ? TRUE : FALSE;
    }
};

TEST_F(PhotoDocCommandsTest, AutoZeroBeepsOnceRecordsItAndDropsTheCellBlanks)
{
    // A refused zero beeps a second time, shows one message and keeps the blanks, as the zero they
    // were measured against still stands. A busy instrument gives no beep, no message and no call.
    const struct {
        const char* name;
        HRESULT result;
        bool busy;
        int beeps, zeros;
        QStringList history;
        bool blanksKept;
        int messages;
    } cases[] = {
        {"done", S_OK, false, 1, 1, {"Auto Zero"}, false, 0},
        {"refused", E_FAIL, false, 2, 0, {}, true, 1}, // the driver refuses before it zeroes
        {"busy", S_OK, true, 0, 0, {}, true, 0},
    };
    CPhotoDoc* doc = makeDocument();
    connect(doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        history->clear();
        driver->autoZeros = 0;
        driver->running = c.busy;
        // Only a failure is scripted; with S_OK the fake driver runs its own AutoZero and counts
        // it.
        if (FAILED(c.result))
            driver->scriptResult(QStringLiteral("AutoZero"), c.result);
        // Set afresh for each case, because the successful zero drops them.
        doc->Blanks().SetCellBlanks(std::make_unique<CBlankCellArray>());
        int beeps = 0;
        TevUI::ScopedBeepHandler beeper([&](UINT type) {
            EXPECT_EQ(type, 0xFFFFFFFFu);
            ++beeps;
        });
        EXPECT_EQ(enabled(doc, kAutoZero), c.busy ? FALSE : TRUE);
        // The command counts as handled even when it is disabled and does nothing, so the busy
        // case returns TRUE as well.
        EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(kAutoZero));
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(driver->autoZeros, c.zeros);
        EXPECT_EQ(history->lines(), c.history);
        EXPECT_EQ(doc->Blanks().GetCellBlanks() != nullptr, c.blanksKept);
        ASSERT_EQ(messages.messages().size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(messages.messages().front().text, doc->GetInstrument()->ErrorText(c.result));
        }
        EXPECT_EQ(lockCookie(), 0u);
        driver->running = false;
    }
}

TEST_F(PhotoDocCommandsTest, BaselineStartsOnOkAndNothingOnCancel)
{
    CPhotoDoc* doc = makeDocument();
    connect(doc);
    FrameStandIn& frame = frameOf(doc);
    {
        // Cancelled with Escape. The inner scope ends this answer before the second one, for the
        // same dialog type, is set up.
        ModalAnswer<CBaselineParamsDialog> answer(QString(), false);
        EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(kBaseline));
        EXPECT_EQ(answer.title, QStringLiteral("Baseline Parameters"));
        EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);
        EXPECT_EQ(lockCookie(), 0u);
        EXPECT_EQ(driver->baselines, 0);
    }
    // Put in place after the cancelled attempt, so that beforeEnd can see that starting the
    // baseline is what drops them.
    doc->Blanks().SetCellBlanks(std::make_unique<CBlankCellArray>());
    // Called while the baseline still holds the document, after the command has returned and the
    // event loop below is running.
    frame.beforeEnd = [&] {
        // Started: state 1, stop button on, the tables reading, the instrument held.
        EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateScan);
        EXPECT_EQ(frame.stopMode, 1);
        EXPECT_TRUE(tableReading(doc->GetStandardGrid()));
        EXPECT_NE(lockCookie(), 0u);
        EXPECT_EQ(doc->Blanks().GetCellBlanks(), nullptr);
        EXPECT_FALSE(enabled(doc, kBaseline));
    };
    ModalAnswer<CBaselineParamsDialog> answer(QString(), true);
    EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(kBaseline));
    // The count also covers the cancelled attempt above, so exactly 1 shows that Cancel started no
    // run that came to an end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.ends == 1; }));
    EXPECT_EQ(driver->baselines, 1);
    EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);
    EXPECT_EQ(lockCookie(), 0u);
    EXPECT_EQ(history->lines().back(), QStringLiteral("Baseline completed."));
    EXPECT_FALSE(tableReading(doc->GetStandardGrid()));
}

TEST_F(PhotoDocCommandsTest, GoToWavelengthMovesToTheEnteredValue)
{
    CPhotoDoc* doc = makeDocument();
    connect(doc);
    // A start value unlike the ones entered, so that a move that did not happen cannot pass for
    // one that did.
    driver->wavelength = 500.0;
    {
        ModalAnswer<Spectrum::CGotoWLDialog> answer(QStringLiteral("656.3"), true);
        EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(kGoTo));
        EXPECT_EQ(answer.title, QStringLiteral("Go To WL"));
    }
    EXPECT_DOUBLE_EQ(driver->wavelength, 656.3);
    {
        // A value is typed here too before Escape, so the check after it shows that the entered
        // 300 is thrown away and 656.3 stays.
        ModalAnswer<Spectrum::CGotoWLDialog> answer(QStringLiteral("300"), false);
        EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(kGoTo));
    }
    EXPECT_DOUBLE_EQ(driver->wavelength, 656.3);
    // The method sheet's move: no dialog.
    doc->GoToWavelength(420.0);
    // Checked straight after the call with no event loop in between: the move is complete when
    // GoToWavelength returns.
    EXPECT_DOUBLE_EQ(driver->wavelength, 420.0);
    EXPECT_EQ(lockCookie(), 0u);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(PhotoDocCommandsTest, TheAccessoryCommandsFollowTheSipperTheChangerAndTheState)
{
    // One setting of the instrument and tool bar, with the commands to check under it. Only the
    // ids listed are asked, so a command left out of a case is not tested there. The accessory is
    // the one the tool bar shows: 0 for none, 1 for the changer and 2 for the sipper.
    struct Case {
        const char* name;
        bool sipper, changer;
        long sipperType;
        int accessory;
        int state;
        std::vector<std::pair<UINT, BOOL>> commands;
    };
    using CPI = CPhotoInstrumentCommands;
    // Sipper types 1 and 2 are opposites: type 1 offers the reset and no purge, type 2 the purge
    // and no reset. F12 goes with the purge and Ctrl+F12 with the reset. In the "reading" case
    // both accessories are attached and each command listed is still off, so the state outweighs
    // the accessory.
    const Case cases[] = {
        {"plain sipper",
         true,
         false,
         1,
         2,
         0,
         {{kPurge, FALSE},
          {kSipperReset, TRUE},
          {kSip, TRUE},
          {CPI::ID_ACCESSORY_F11, TRUE},
          {CPI::ID_ACCESSORY_F12, FALSE},
          {CPI::ID_ACCESSORY_CTRL_F12, TRUE}}},
        {"syringe sipper",
         true,
         false,
         2,
         2,
         0,
         {{kPurge, TRUE},
          {kSipperReset, FALSE},
          {CPI::ID_ACCESSORY_F12, TRUE},
          {CPI::ID_ACCESSORY_CTRL_F12, FALSE}}},
        {"changer",
         false,
         true,
         0,
         1,
         0,
         {{kCellUp, TRUE},
          {kCellHome, TRUE},
          {kCellInit, TRUE},
          {CPI::ID_ACCESSORY_F11, TRUE},
          {CPI::ID_ACCESSORY_F12, TRUE},
          {CPI::ID_ACCESSORY_CTRL_F12, TRUE}}},
        {"no accessory",
         false,
         false,
         0,
         0,
         0,
         {{CPI::ID_ACCESSORY_F11, FALSE},
          {CPI::ID_ACCESSORY_F12, FALSE},
          {CPI::ID_ACCESSORY_CTRL_F12, FALSE}}},
        {"reading",
         true,
         true,
         1,
         2,
         CPhotoDoc::StateReading,
         {{kAutoZero, FALSE},
          {kBaseline, FALSE},
          {kGoTo, FALSE},
          {kSip, FALSE},
          {kSipperReset, FALSE},
          {kCellUp, FALSE},
          {kCellInit, FALSE},
          {kCellBlank, FALSE},
          {CPI::ID_ACCESSORY_F11, FALSE},
          {CPI::ID_ACCESSORY_CTRL_F12, FALSE}}},
    };
    CPhotoDoc* doc = makeDocument();
    connect(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The driver is changed between cases with no call to RefreshInstrumentState, so what is
        // offered has to follow the accessories without one.
        driver->sipperAttached = c.sipper;
        driver->cellChangerAttached = c.changer;
        driver->sipperType = c.sipperType;
        frameOf(doc).accessory = c.accessory;
        // The state is set by hand and no reading is started, so nothing needs to be waited for or
        // stopped afterwards.
        doc->SetAcquisitionState(c.state);
        for (const auto& [id, on] : c.commands)
            EXPECT_EQ(enabled(doc, id), on) << id;
        doc->SetAcquisitionState(CPhotoDoc::StateIdle);
    }
}

// Ctrl+F12 with both a sipper and a cell changer resets the sipper; F11 and F12 act on the
// accessory the tool bar shows.
TEST_F(PhotoDocCommandsTest, TheAccessoryKeysActOnTheAccessoryShown)
{
    // The first case has both accessories and shows the sipper: Ctrl+F12 must come to StopPump and
    // leave the changer alone. The F11 cases show one key reaching two different driver calls,
    // depending on the accessory.
    const struct {
        const char* name;
        bool sipper, changer;
        int accessory;
        UINT key;
        QString call; // the driver call the key comes to
    } cases[] = {
        {"Ctrl+F12 both", true, true, 2, CPhotoInstrumentCommands::ID_ACCESSORY_CTRL_F12, "StopPump"},
        {"Ctrl+F12 changer", false, true, 1, CPhotoInstrumentCommands::ID_ACCESSORY_CTRL_F12,
         "InitializeCellChanger"},
        {"F11 changer", false, true, 1, CPhotoInstrumentCommands::ID_ACCESSORY_F11, "MoveToCell"},
        {"F11 sipper", true, false, 2, CPhotoInstrumentCommands::ID_ACCESSORY_F11, "ExecuteSipperOperation"},
    };
    CPhotoDoc* doc = makeDocument();
    connect(doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->sipperAttached = c.sipper;
        driver->cellChangerAttached = c.changer;
        // Type 1 is the sipper that offers the reset, which the Ctrl+F12 case with both
        // accessories needs.
        driver->sipperType = 1;
        doc->Reading().RefreshInstrumentState();
        frameOf(doc).accessory = c.accessory;
        // Cleared after the refresh, so that the calls looked at below come from the key alone.
        driver->clearCalls();
        messages.clear();
        EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(c.key));
        const QStringList calls = driver->calls();
        EXPECT_TRUE(calls.contains(c.call)) << calls.join(QLatin1Char(' ')).toStdString();
        // The two resets exclude each other, and F11 must cause neither: whichever of the two is
        // not this case's call must be absent.
        for (const QString& other : {QStringLiteral("StopPump"), QStringLiteral("InitializeCellChanger")})
            if (other != c.call) {
                EXPECT_FALSE(calls.contains(other)) << other.toStdString();
            }
        EXPECT_EQ(lockCookie(), 0u);
    }
}

// Initialised, the changer goes to its first cell: the cell pane says so at once, from either key,
// whatever position the window knew before.
TEST_F(PhotoDocCommandsTest, InitialisingTheCellChangerShowsTheCellItWentTo)
{
    CPhotoDoc* doc = makeDocument();
    connect(doc);
    driver->cellChangerAttached = true;
    const CPhotoInstrumentCommands& commands = doc->GetInstrumentCommands();
    BOOL on = FALSE;
    // No sipper is attached, so Ctrl+F12 falls to the changer and has to do the same as the menu
    // command.
    for (const UINT key : {UINT(kCellInit), UINT(CPhotoInstrumentCommands::ID_ACCESSORY_CTRL_F12)}) {
        SCOPED_TRACE(key);
        // The driver counts cells from 0 and the pane from 1, so position 4 reads as 5. Starting
        // away from the first cell makes the change to 1 visible.
        driver->cellPosition = 4;
        doc->Reading().RefreshInstrumentState();
        frameOf(doc).accessory = 1;
        ASSERT_EQ(commands.CellPane(&on), QStringLiteral("Cell Position: 5"));
        driver->clearCalls();
        EXPECT_TRUE(doc->GetInstrumentCommands().OnCommand(key));
        EXPECT_TRUE(driver->calls().contains(QStringLiteral("InitializeCellChanger")))
            << driver->calls().join(u' ').toStdString();
        // No refresh comes between the command and this check, so the command itself has to bring
        // the document's position up to date.
        EXPECT_EQ(commands.CellPane(&on), QStringLiteral("Cell Position: 1"));
        EXPECT_TRUE(on);
        EXPECT_EQ(lockCookie(), 0u);
    }
}

TEST_F(PhotoDocCommandsTest, TheStartKeyStartsAReadingAfterTheSipperSequence)
{
    CPhotoDoc* doc = makeDocument();
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
    connect(doc);
    driver->sipperAttached = true;
    // The sink is fetched through QueryInterface on the document's controlling unknown, the route
    // a COM client would take, so the test also covers that the interface is exposed there.
    ComPtr<ISpectroInstrumentAdviseSink> sink;
    ASSERT_EQ(doc->GetControllingUnknown()->QueryInterface(ISpectroInstrumentAdviseSink::iid, sink.putVoid()),
              S_OK);
    FrameStandIn& frame = frameOf(doc);

    // Behind a modal dialog nothing happens.
    driver->sipperNextState = 1;
    {
        // Shown without exec, so the test goes on running while the dialog is the active modal
        // widget.
        QDialog modal;
        modal.setModal(true);
        modal.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &modal; }));
        driver->clearCalls();
        EXPECT_EQ(sink->OnStartKey(), S_OK);
        EXPECT_FALSE(driver->calls().contains(QStringLiteral("AdvanceSipperSequence")));
        EXPECT_TRUE(frame.posted.empty());
    }
    // A sequence that does not come to state 1 starts nothing and lets the status bar poll again.
    driver->sipperNextState = 2;
    // Counted before the key, so that the check is for exactly one new start of the status bar's
    // polling.
    const int starts = status->starts;
    EXPECT_EQ(sink->OnStartKey(), S_OK);
    EXPECT_TRUE(frame.posted.empty());
    EXPECT_EQ(status->starts, starts + 1);
    // State 1: the window gets 0x597, which reads as F9 does.
    driver->sipperState = 1; // sipping
    driver->sipperNextState = 1;
    EXPECT_EQ(sink->OnStartKey(), S_OK);
    // The frame only records the message, so no reading starts here. A single entry also confirms
    // that the two earlier keys posted nothing.
    ASSERT_EQ(frame.posted, std::vector<UINT>{0x597});
    EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("Sipping ..."));
    // The read ends with the sipper's purge step: the sequence moves on once more.
    driver->sipperState = 4;
    driver->sipperNextState = 0;
    driver->clearCalls();
    // Starts the reading that the recorded message would have led to, and waits for its end.
    readAndWait(doc);
    EXPECT_GE(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")), 0.0);
    // The calls were cleared just before the read, so this one advance belongs to the end of the
    // reading and not to the start key.
    EXPECT_EQ(driver->calls().count(QStringLiteral("AdvanceSipperSequence")), 1);
    EXPECT_EQ(driver->sipperState, 0);

    // Under security without "Acquire Data" the key does nothing.
    container->securityEnable = TRUE;
    CPhotoDoc* secured = makeDocument();
    // Grants every right but "Acquire Data", so the missing right alone must account for the key
    // doing nothing.
    secured->ContainerLinks().SetRightsSource(
        [](const QString& right) { return right != QLatin1String("Acquire Data"); });
    ComPtr<ISpectroInstrumentAdviseSink> securedSink;
    ASSERT_EQ(secured->GetControllingUnknown()->QueryInterface(ISpectroInstrumentAdviseSink::iid,
                                                               securedSink.putVoid()),
              S_OK);
    driver->clearCalls();
    // Returns S_OK although nothing is done. The right is checked before the sipper is even asked
    // for its status, as the check on the calls below shows.
    EXPECT_EQ(securedSink->OnStartKey(), S_OK);
    EXPECT_FALSE(driver->calls().contains(QStringLiteral("GetSipperSequenceStatus")));
    EXPECT_TRUE(frameOf(secured).posted.empty());
    // The cell position reported by the bar is the document's.
    EXPECT_EQ(sink->OnCellPositionChanged(3), S_OK);
    EXPECT_EQ(doc->Link().GetCellPosition(), 3);
}

TEST_F(PhotoDocCommandsTest, TheStatusPanesShowTheFileTheRepeatAndTheCell)
{
    CPhotoDoc* doc = makeDocument();
    const CPhotoInstrumentCommands& commands = doc->GetInstrumentCommands();
    EXPECT_EQ(commands.FileNamePane(), QStringLiteral("Filename: Untitled"));
    doc->SetAlternateSavePath(QStringLiteral("/data/run_101500.pho"));
    // Only the file name of the path is shown, without its folder.
    EXPECT_EQ(commands.FileNamePane(), QStringLiteral("Filename: run_101500.pho"));
    EXPECT_EQ(commands.RepeatPane(), QString());
    // Starts as TRUE, so that the FALSE below proves the pane wrote it and did not leave it as it
    // was.
    BOOL on = TRUE;
    EXPECT_EQ(commands.CellPane(&on), QString());
    EXPECT_FALSE(on);

    connect(doc);
    CMeasurementRun& run = CMeasurementRun::Instance();
    // The pane counts upwards from what is left: with 2 of 3 repeats left, the one under way is 3
    // - 2 + 1 = 2. A single reading shows nothing, and a pending auto scan takes the place of the
    // count, though three repeats are set.
    const struct {
        const char* name;
        int total, left;
        bool autoScan;
        const char* text;
    } cases[] = {{"single", 1, 1, false, ""},
                 {"second of three", 3, 2, false, "Repeat: 2 of 3"},
                 {"auto scan", 3, 3, true, "Auto scan"}};
    doc->SetAcquisitionState(CPhotoDoc::StateReading);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run is one object for the whole program, so each case clears what the one before
        // left in it, and the reset after the loop does so for the tests that follow.
        run.ResetForRun();
        run.SetRepeats(c.left, c.total);
        run.SetAutoScan(c.autoScan ? TRUE : FALSE);
        run.SetAutoScanPending(c.autoScan ? TRUE : FALSE);
        EXPECT_EQ(commands.RepeatPane(), QString::fromLatin1(c.text));
    }
    doc->SetAcquisitionState(CPhotoDoc::StateIdle);
    run.ResetForRun();
    driver->cellChangerAttached = true;
    driver->cellPosition = 2;
    doc->Reading().RefreshInstrumentState();
    EXPECT_EQ(commands.CellPane(&on), QStringLiteral("Cell Position: 3"));
    EXPECT_TRUE(on);
}

TEST_F(PhotoDocCommandsTest, OnlyTheChangeOfInstrumentIsAskedOfTheDocument)
{
    CPhotoDoc* doc = makeDocument();
    ComPtr<ITEVInstrumentBarSink> sink;
    ASSERT_EQ(doc->GetControllingUnknown()->QueryInterface(ITEVInstrumentBarSink::iid, sink.putVoid()), S_OK);
    EXPECT_EQ(sink->CanChangeInstrument(), S_OK);
    // The sink has to answer these four calls, but the document takes no part in them. A caller
    // therefore must not treat E_NOTIMPL as a failure of the document.
    EXPECT_EQ(sink->OnInstrumentChanged(), E_NOTIMPL);
    EXPECT_EQ(sink->OnInstrumentAdded("UV"), E_NOTIMPL);
    EXPECT_EQ(sink->OnInstrumentRemoved("UV"), E_NOTIMPL);
    EXPECT_EQ(sink->OnInstrumentUpdated(), E_NOTIMPL);
    // Without a photometric window as the active one, a reading does not hold the instrument.
    doc->SetAcquisitionState(CPhotoDoc::StateReading);
    EXPECT_EQ(sink->CanChangeInstrument(), S_OK);
    doc->SetAcquisitionState(CPhotoDoc::StateIdle);
}

// "photometric.cfg" is written when the document lets its instrument go, and the next run of the
// program reads it into the first instrument it attaches to (a second program run of this test
// checks that, told by the environment where the file is).
TEST_F(PhotoDocCommandsTest, TheInstrumentSettingsFileReachesTheNextRunsFirstInstrument)
{
    // Tells the two runs of this test apart: unset in the first, which writes the file and starts
    // the second; set in the second to the path of that file.
    const char* const fileVariable = "ORVEXA_TEST_PREVIOUS_PHOTOMETRIC_CFG";
    const QByteArray kept = QByteArrayLiteral("kept for the next run");
    bar->addInstrument(PhotoDocTesting::kInstrument,
                       ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    const QString config = CInstrumentSettingsFile::ConfigFilePath();
    // This branch returns before the part that starts a process, so the second run does not start
    // a third.
    if (const QString previous = qEnvironmentVariable(fileVariable); !previous.isEmpty()) {
        // The next run: its first attach applies the file, a later one does not read it again.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(config).absolutePath()));
        // QFile::copy does not overwrite an existing file, so an old one has to go first. The
        // second run's own settings path must differ from the one handed over, or this would
        // delete the source.
        QFile::remove(config);
        ASSERT_TRUE(QFile::copy(previous, config));
        // Any value other than the kept one will do: attaching must replace it with the file's
        // content.
        driver->settings = QByteArrayLiteral("the driver's own");
        CPhotoDoc* doc = makeDocument();
        EXPECT_TRUE(doc->GetInstrumentCommands().AttachCurrentInstrument());
        EXPECT_EQ(driver->settings, kept);
        // Changed so that a second reading of the file would show: it would put the kept value
        // back.
        driver->settings = QByteArrayLiteral("changed since");
        CPhotoDoc* second = makeDocument();
        EXPECT_TRUE(second->GetInstrumentCommands().AttachCurrentInstrument());
        EXPECT_EQ(driver->settings, QByteArrayLiteral("changed since"));
        return;
    }
    CPhotoDoc* doc = makeDocument();
    EXPECT_TRUE(doc->GetInstrumentCommands().AttachCurrentInstrument());
    ASSERT_NE(doc->GetInstrument(), nullptr);
    driver->settings = kept;
    // Removed so that finding the file further down proves that ReleaseInstrument wrote it.
    QFile::remove(config);
    doc->GetInstrumentCommands().ReleaseInstrument();
    EXPECT_EQ(doc->GetInstrument(), nullptr);
    ASSERT_TRUE(QFileInfo::exists(config));
    EXPECT_EQ(lockCookie(), 0u);

    QProcess next;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The file must stay in place until the second run has ended, since that run copies it from
    // here.
    environment.insert(QString::fromLatin1(fileVariable), config);
    next.setProcessEnvironment(environment);
    next.setProcessChannelMode(QProcess::MergedChannels);
    // The filter names this very test, so the string has to change along with the test's name.
    // With it the second run executes one test and leaves out the rest.
    next.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=PhotoDocCommandsTest."
                               "TheInstrumentSettingsFileReachesTheNextRunsFirstInstrument")});
    // A generous limit for a whole program start; a second run that hangs fails the test and does
    // not block it for ever.
    ASSERT_TRUE(next.waitForFinished(120000));
    const QByteArray output = next.readAll();
    EXPECT_EQ(next.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: a filter that matches no test can also end with 0. The
    // text confirms that the one test did run and pass.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Operations > Manipulation offers the method's wavelengths of the moment as the source columns of
// its pages: a wavelength added after the document was made is among them.
TEST_F(PhotoDocCommandsTest, ManipulationOffersTheMethodsWavelengthsAsSourceColumns)
{
    CPhotoDoc* doc = makeDocument({500.0, 600.0});
    CWLData& wavelengths = doc->GetMethodSheet()->GetWavelengthList();
    // The names are taken from the live entries of the method, the same list the sheet is expected
    // to offer, so the test does not depend on how a wavelength is named.
    const QStringList names = LiveEntryNames(wavelengths.Entries);
    ASSERT_EQ(names.size(), 2);
    doc->SetActiveTable(1, FALSE); // the command acts on the sample table
    // Types nothing and closes the sheet with Return, since the test only needs it opened.
    ModalAnswer<CPhotoManipSheet> close(QString(), true);
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(CPhotoDocCommands::ID_MANIPULATION));
    EXPECT_EQ(close.title, QStringLiteral("Manipulation"));
    const CManipData& settings = doc->GetManipSheet()->Data();
    // The source columns are compared after the command, because opening the sheet is what has to
    // bring them in line with the method.
    EXPECT_EQ(settings.Transforms().SourceColumns, names);
    EXPECT_EQ(settings.GlpMode, doc->ContainerLinks().IsGLPCompliant() ? 1 : 0);
}

// File > Properties shows the sheet on the document's own record.
TEST_F(PhotoDocCommandsTest, FilePropertiesShowsTheDocumentsFilePropertiesSheet)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->GetFileProperties()->Title = QStringLiteral("Assay");
    QString shownTitle;
    // The runner takes the place of the modal display, so no dialog has to be answered. It returns
    // Rejected, as if the user had cancelled, and the title is picked up while the sheet exists.
    Files(*doc).Properties().SetSheetRunner([&](CFilePropSheet& sheet) {
        shownTitle = sheet.SummaryPage().m_strTitle;
        return int(QDialog::Rejected);
    });
    CCmdUI ui(CPhotoDocCommands::ID_FILE_PROPERTIES);
    doc->GetDocumentCommands().OnUpdateCommand(CPhotoDocCommands::ID_FILE_PROPERTIES, &ui);
    // A command whose update handler never touches the enable state counts as available too, so
    // only an explicit disabling fails here.
    EXPECT_TRUE(!ui.enableSet() || ui.enabled());
    EXPECT_TRUE(doc->GetDocumentCommands().OnCommand(CPhotoDocCommands::ID_FILE_PROPERTIES));
    EXPECT_EQ(shownTitle, QStringLiteral("Assay"));
}

} // namespace
