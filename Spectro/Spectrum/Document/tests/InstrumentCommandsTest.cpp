// The spectrum document's instrument utility commands over the fake driver and the fake instrument
// bar: each acts only on an idle instrument under the instrument lock and gives the lock back;
// the dialogs are answered by keys; the accessory keys act on what the tool bar shows.
#include "Spectro/Spectrum/Document/tests/ScanFixture.h"

#include "Common/TevUI/IntlEdit.h"
#include "Container/Interfaces/IInstrumentHistory.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/Spectrum/Document/GotoWLDialog.h"
#include "Spectro/Spectrum/Document/InstrumentStrings.h"
#include "Spectro/Spectrum/Method/BaselineParamsDialog.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// Answers the next modal dialog by keys.
void answerNextDialog(std::function<void(QWidget*)> keys)
{
    // The zero timer fires once an event loop runs, here the loop of the modal dialog the command
    // opens. So this has to be called before the command, which returns only after the dialog has
    // closed. The keys are copied into the timer's lambda; what they capture by reference must
    // outlive the dialog, as the callers' locals do.
    QTimer::singleShot(0, [keys] {
        QWidget* dialog = QApplication::activeModalWidget();
        // ASSERT_NE returns from this lambda alone; the test body goes on and has its own checks.
        ASSERT_NE(dialog, nullptr);
        keys(dialog);
    });
}

// Selecting everything first makes the keys replace the offered value: with "546.1" in the field,
// typing "600" leaves "600" and not a mix of both.
void typeInto(CIntlEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The fixture for a document with a connected, idle instrument. The tests set the fake driver's
// state, run a command through the document, then read the driver's calls, the messages and the
// history. Most of them end by checking the lock from two sides: the document's cookie is 0 and
// lockFree() can take the lock.
class InstrumentCommandsTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        // The history goes into the container before the document opens and connects, so it is
        // there from the start of the document's life.
        container->addExtension(CLSID_InstrumentHistoryExtension, ComPtr<IUnknown>(history.get()));
        open();
        connect();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a null
        // instrument.
        ASSERT_NE(doc->GetInstrument(), nullptr);
        doc->UpdateInstrumentState();
        // Opening and connecting leave driver calls and perhaps messages behind; the tests count
        // both from zero.
        driver->clearCalls();
        messages.clear();
    }
    // Also expects the document to answer for the id at all, so a FALSE from here means "known but
    // disabled" unless the test has failed as well.
    bool enabled(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(doc->OnUpdateDocumentCommand(id, &ui));
        return ui.enabled();
    }
    // The instrument bar's lock is free again (another client could take it).
    bool lockFree()
    {
        // Takes the lock as a second client and gives it straight back, so the check leaves no
        // trace. A cookie of 0 in the document tells just what the document believes; this asks
        // the bar itself.
        DWORD cookie = 0;
        if (bar->LockInstrument("RX-230", &cookie) != S_OK)
            return false;
        bar->UnlockInstrument("RX-230", cookie);
        return true;
    }

    ComPtr<RecordingHistory> history{new RecordingHistory};
};

TEST_F(InstrumentCommandsTest, AutoZeroActsOnlyOnAnIdleInstrumentAndGivesTheLockBack)
{
    // The rows differ in how a refusal shows: a busy instrument and a foreign lock are silent,
    // while a failed busy check and a failed auto zero give one message each. A history line is
    // written for the successful auto zero alone.
    struct Case {
        const char* what;
        bool busy;
        HRESULT busyCheck, autoZero;
        bool otherHoldsLock;
        int autoZeros, messages;
        QStringList history;
    };
    const QString done = spectrumString(IDS_AUTO_ZERO_DONE);
    const Case cases[] = {
        {"idle", false, S_OK, S_OK, false, 1, 0, {done}},
        {"busy: nothing, not even a message", true, S_OK, S_OK, false, 0, 0, {}},
        {"busy check fails", false, E_FAIL, S_OK, false, 0, 1, {}},
        {"auto zero fails", false, S_OK, E_FAIL, false, 0, 1, {}},
        {"another client holds the lock", false, S_OK, S_OK, true, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        history->clear();
        messages.clear();
        driver->autoZeros = 0;
        driver->running = c.busy;
        driver->runLength = -1;
        if (c.busyCheck != S_OK)
            driver->scriptResult(QStringLiteral("IsBusy"), c.busyCheck);
        if (c.autoZero != S_OK)
            driver->scriptResult(QStringLiteral("AutoZero"), c.autoZero);
        // The test plays the other client here and keeps its own cookie, so that it can release
        // the lock after the command has been refused.
        DWORD other = 0;
        if (c.otherHoldsLock) {
            ASSERT_EQ(bar->LockInstrument("RX-230", &other), S_OK);
        }
        // Called directly and not through OnDocumentCommand, so the busy row tests the check in
        // the handler itself and not the enabling of the command.
        doc->GetInstrumentCommands().OnAutoZero();
        EXPECT_EQ(driver->autoZeros, c.autoZeros);
        EXPECT_EQ(messages.messages().size(), c.messages);
        EXPECT_EQ(history->lines(), c.history);
        // Holds in the foreign lock row too: the document must not keep a cookie for a lock it did
        // not get.
        EXPECT_EQ(doc->GetLockCookie(), 0u);
        if (c.otherHoldsLock)
            bar->UnlockInstrument("RX-230", other);
        // The other client's lock has to be released first, or this would fail on the test's own
        // lock.
        EXPECT_TRUE(lockFree());
        driver->running = false;
    }
}

TEST_F(InstrumentCommandsTest, TheCommandsAreEnabledByTheirConditionsAndRights)
{
    EXPECT_TRUE(enabled(Spectrum::CInstrumentCommands::ID_AUTO_ZERO_COMMAND));
    EXPECT_TRUE(enabled(Spectrum::CInstrumentCommands::ID_BASELINE_COMMAND));
    EXPECT_TRUE(enabled(Spectrum::CInstrumentCommands::ID_GOTO_WAVELENGTH_COMMAND));
    // The enabled state follows the driver at the moment of asking: no UpdateInstrumentState is
    // called between the change and the query.
    driver->running = true; // a scan runs
    EXPECT_FALSE(enabled(Spectrum::CInstrumentCommands::ID_AUTO_ZERO_COMMAND));
    EXPECT_FALSE(enabled(Spectrum::CInstrumentCommands::ID_BASELINE_COMMAND));
    driver->running = false;
    frame->timerSet = true; // a repeated series waits for its next round
    EXPECT_FALSE(enabled(Spectrum::CInstrumentCommands::ID_GOTO_WAVELENGTH_COMMAND));
    frame->timerSet = false;
    // An id outside the document's commands is answered with FALSE, so no CCmdUI is needed to
    // receive a state.
    EXPECT_FALSE(doc->OnUpdateDocumentCommand(21999, nullptr));
}

TEST_F(InstrumentCommandsTest, GoToWavelengthMovesToTheTypedWavelengthAndSaysWhenTheMoveFails)
{
    struct Case {
        const char* what;
        const char* typed; // null: Escape
        HRESULT move;
        // Typing 500.25 leaves the driver at 500.3: the value is rounded to a tenth on its way.
        // The other two rows stay at the starting 546.1.
        double wavelength; // where the monochromator is afterwards
        int messages;
    };
    const Case cases[] = {
        {"typed and moved", "500.25", S_OK, 500.3, 0},
        {"cancelled", nullptr, S_OK, 546.1, 0},
        {"the move fails", "600", E_FAIL, 546.1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Set again for each row, as the first one moves the driver to 500.3. It is both the value
        // the dialog must offer and the one a cancelled or failed move must leave.
        driver->wavelength = 546.1;
        if (c.move != S_OK)
            driver->scriptResult(QStringLiteral("GoToWavelength"), c.move);
        QString offered;
        // Capturing by reference works because the dialog runs inside OnDocumentCommand below,
        // while offered and c are still alive. The offered text is read before typing replaces it.
        answerNextDialog([&](QWidget* w) {
            auto* dialog = qobject_cast<CGotoWLDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            offered = dialog->wavelengthEdit()->text();
            if (c.typed) {
                typeInto(dialog->wavelengthEdit(), QString::fromLatin1(c.typed));
                QTest::keyClick(dialog->wavelengthEdit(), Qt::Key_Return);
            } else {
                QTest::keyClick(dialog->wavelengthEdit(), Qt::Key_Escape);
            }
        });
        // TRUE means that the command was handled, not that it succeeded: the cancelled and the
        // failing rows expect it too.
        EXPECT_TRUE(doc->OnDocumentCommand(Spectrum::CInstrumentCommands::ID_GOTO_WAVELENGTH_COMMAND));
        EXPECT_EQ(offered, QStringLiteral("546.1")); // the instrument's wavelength now
        // The failing row has typed text as well, so the moving text is expected even when the
        // driver then refuses the move.
        if (c.typed) {                               // the status bar says the monochromator turns
            EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("转动..."));
        }
        EXPECT_DOUBLE_EQ(driver->wavelength, c.wavelength);
        EXPECT_EQ(messages.messages().size(), c.messages);
        EXPECT_EQ(doc->GetLockCookie(), 0u);
        EXPECT_TRUE(lockFree());
    }
}

// Follows a baseline through both halves: the command starts it and returns with the lock still
// held, then the end message brings the document back to idle and frees the lock. The rows differ
// in how the run ends and in the driver's status at that time.
TEST_F(InstrumentCommandsTest, ABaselineStartsFromTheMethodsScanRangeAndItsEndGivesTheInstrumentBack)
{
    struct Case {
        const char* what;
        bool stop;         // the user stops it with F10
        long status;       // the instrument's status at the end
        const char* ended; // the history's last line
    };
    const Case cases[] = {
        {"completed", false, 0, "基线完成"},
        {"stopped with an energy overflow", true, 0x8000, "基线停止 - 基线能量溢出!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        history->clear();
        driver->status = c.status;
        // The completed row gets a run length of 2 and ends without help; the row with -1 is ended
        // by OnStopScan.
        driver->runLength = c.stop ? -1 : 2;
        // The baseline runs from its start (the answer is scripted, as the run is already on).
        driver->scriptResult(QStringLiteral("StartBaselineCorrection"), S_OK);
        // The driver turns busy only when the start call arrives. Setting running any earlier
        // would make the command find a busy instrument and do nothing.
        driver->whileInside = [this](const QString& call) {
            if (call == QLatin1String("StartBaselineCorrection"))
                driver->running = true;
        };
        // The counter goes on over both rows, so the check at the end compares with this value and
        // not with a fixed number.
        const int appliedBefore = driver->applied;
        QString offeredStart, offeredEnd;
        answerNextDialog([&](QWidget* w) {
            auto* dialog = qobject_cast<CBaselineParamsDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // Both offers are read before any typing, as they are compared with the method's scan
            // range further down.
            offeredStart = dialog->startEdit()->text();
            offeredEnd = dialog->endEdit()->text();
            typeInto(dialog->startEdit(), QStringLiteral("650.5"));
            typeInto(dialog->endEdit(), QStringLiteral("250"));
            QTest::keyClick(dialog->endEdit(), Qt::Key_Return);
        });
        EXPECT_TRUE(doc->OnDocumentCommand(Spectrum::CInstrumentCommands::ID_BASELINE_COMMAND));
        // The measurement page's range, not the range remembered for a method without one (an
        // empty registry's 700 to 300 nm), which stays unwritten.
        double start = 0.0, end = 0.0;
        // The range is read after the dialog was answered with 650.5 and 250, yet must still equal
        // what was offered: the typed range serves this baseline and does not go into the method.
        doc->GetMethodSheet()->GetScanRange(&start, &end);
        EXPECT_EQ(offeredStart, QString::number(start));
        EXPECT_EQ(offeredEnd, QString::number(end));
        // Guards the test itself: with a method range of 700 to 300 nm the offers could not show
        // which of the two sources they came from.
        EXPECT_NE(std::make_pair(start, end), std::make_pair(700.0, 300.0));
        EXPECT_FALSE(moduleKey.valueNames().contains(QStringLiteral("Baseline Start WL")));
        EXPECT_FALSE(moduleKey.valueNames().contains(QStringLiteral("Baseline End WL")));
        EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqBaseline);
        EXPECT_NE(doc->GetLockCookie(), 0u); // held until the end message
        EXPECT_EQ(frame->stopMode, 1);
        // Taken before the stop, because the end messages of the earlier row are still in the
        // list; the wait is for one more than this.
        const size_t endsBefore = frame->ends.size();
        if (c.stop)
            doc->OnStopScan();
        ASSERT_TRUE(frame->waitForEnds(endsBefore + 1));
        // The second number tells the two endings apart: 1 after the user's stop, 0 after a
        // completed run.
        EXPECT_EQ(frame->ends.back(), (std::pair<quintptr, qintptr>(2, c.stop ? 1 : 0)));
        EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqIdle);
        // At least a start line and an end line; the fatal check also keeps first() and last()
        // below from being called on an empty list.
        ASSERT_GE(history->lines().size(), 2);
        // The module's own text; the fake driver's baseline runs at its fixed interval.
        EXPECT_TRUE(
            history->lines().first().startsWith(QStringLiteral("基线开始-范围: 650.5 nm - 250.0 nm;")))
            << history->lines().first().toStdString();
        // The status at the end shapes the text: the row with 0x8000 must name the energy overflow
        // after the stop, the row with 0 has the plain completion text.
        EXPECT_EQ(history->lines().last(), QString::fromUtf8(c.ended));
        EXPECT_GT(driver->applied, appliedBefore); // the settings went out again
        EXPECT_EQ(doc->GetLockCookie(), 0u);
        EXPECT_TRUE(lockFree());
        EXPECT_EQ(frame->stopMode, 0);
        // The next row's command needs an idle driver again before its own hook sets running.
        driver->running = false;
        driver->whileInside = nullptr;
    }
}

TEST_F(InstrumentCommandsTest, ACancelledBaselineStartsNothingAndGivesTheLockBack)
{
    // Taken after SetUp, since the status bar may have been started by then; the cancel must add
    // exactly one start.
    const int startsBefore = status->starts;
    answerNextDialog([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_TRUE(doc->OnDocumentCommand(Spectrum::CInstrumentCommands::ID_BASELINE_COMMAND));
    // Reading the driver's calls shows that the cancel came before the start call, which an idle
    // state at the end alone would not prove.
    EXPECT_FALSE(driver->calls().contains(QStringLiteral("StartBaselineCorrection")));
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqIdle);
    EXPECT_EQ(doc->GetLockCookie(), 0u);
    EXPECT_TRUE(lockFree());
    EXPECT_TRUE(history->lines().isEmpty());
    EXPECT_EQ(status->starts, startsBefore + 1); // the status bar polls again
    EXPECT_TRUE(status->polling);
}

TEST_F(InstrumentCommandsTest, AfterASeriesScanTheChangerGoesOnOrBackToTheFirstCell)
{
    // Positions count from 0. With 6 cells in use, position 2 goes on to 3, and position 5, the
    // last, wraps to 0. With one cell there is nowhere to go, so no call is made.
    struct Case {
        long used, position;
        int moves;
        long after;
    };
    // A used-cell count of 0 stays put as well.
    const Case cases[] = {{6, 2, 1, 3}, {6, 5, 1, 0}, {1, 0, 0, 0}, {0, 2, 0, 2}};
    driver->cellChangerAttached = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.used) + " cells at " + std::to_string(c.position));
        driver->usedCellCount = c.used;
        driver->cellPosition = c.position;
        driver->clearCalls();
        // Counts the moving text in everything the status bar has shown so far. The texts pile up
        // over the rows, so each row compares the count before and after its move.
        const auto movingTexts = [this] {
            const std::vector<QString> texts = status->textsSoFar();
            return std::count(texts.begin(), texts.end(), QStringLiteral("移动池位置 ..."));
        };
        const auto textsBefore = movingTexts();
        // TRUE also where the changer stays put: having nothing to move is no failure.
        EXPECT_TRUE(doc->GetCellChanger().Move(FALSE, FALSE));
        EXPECT_EQ(driver->calls().count(QStringLiteral("MoveToCell")), c.moves);
        EXPECT_EQ(driver->cellPosition, c.after);
        // The status bar says the changer moves, and only when it does.
        EXPECT_EQ(movingTexts() - textsBefore, c.moves);
    }
}

// After a series scan the changer is not moved blindly: an unreadable used-cell count leaves it where
// it is; an unreadable position is the cell positioner's error.
TEST_F(InstrumentCommandsTest, AfterASeriesScanAnUnreadableChangerDoesNotMove)
{
    driver->cellChangerAttached = true;
    driver->usedCellCount = 6;
    driver->cellPosition = 2;
    driver->clearCalls();
    driver->scriptResult(QStringLiteral("GetUsedCellCount"), E_FAIL);
    // The failed count is taken quietly and Move still reports success, unlike the failed position
    // below.
    EXPECT_TRUE(doc->GetCellChanger().Move(FALSE, FALSE));
    EXPECT_EQ(driver->calls().count(QStringLiteral("MoveToCell")), 0);
    EXPECT_EQ(driver->cellPosition, 2);

    // Clearing the calls on the next line empties the journal alone; the scripted failure stays
    // and meets the next Move.
    driver->scriptResult(QStringLiteral("GetCellPosition"), E_FAIL);
    driver->clearCalls();
    messages.clear();
    EXPECT_FALSE(doc->GetCellChanger().Move(FALSE, FALSE));
    EXPECT_EQ(driver->calls().count(QStringLiteral("MoveToCell")), 0);
    EXPECT_EQ(messages.messages().size(), 1) << "the cell positioner's error";
}

TEST_F(InstrumentCommandsTest, TheAccessoryKeysActOnTheAccessoryTheToolBarShows)
{
    // The same key means different things: F11 moves the cell changer on, but sips and washes with
    // sipper type 1 and only sips with type 2, where F12 does the wash. With both accessories
    // attached the reset goes to the sipper, so the cell stays at 2.
    struct Case {
        const char* what;
        bool cellChanger, sipper;
        long sipperType;
        UINT key;
        QStringList calls; // the driver's accessory calls
        long cellAfter;
    };
    const Case cases[] = {
        {"F11, cell changer: next cell",
         true,
         false,
         1,
         Spectrum::CInstrumentCommands::ID_ACCESSORY_F11_COMMAND,
         {QStringLiteral("MoveToCell")},
         3},
        {"F12, cell changer: first cell",
         true,
         false,
         1,
         Spectrum::CInstrumentCommands::ID_ACCESSORY_F12_COMMAND,
         {QStringLiteral("MoveToCell")},
         0},
        {"F11, sipper: sip and wash",
         false,
         true,
         1,
         Spectrum::CInstrumentCommands::ID_ACCESSORY_F11_COMMAND,
         {QStringLiteral("ExecuteSipperOperation"), QStringLiteral("ExecuteSipperOperation")},
         2},
        {"F11, syringe sipper: sip only",
         false,
         true,
         2,
         Spectrum::CInstrumentCommands::ID_ACCESSORY_F11_COMMAND,
         {QStringLiteral("ExecuteSipperOperation")},
         2},
        {"F12, syringe sipper: wash",
         false,
         true,
         2,
         Spectrum::CInstrumentCommands::ID_ACCESSORY_F12_COMMAND,
         {QStringLiteral("ExecuteSipperOperation")},
         2},
        {"F12, sipper type 1: no wash key",
         false,
         true,
         1,
         Spectrum::CInstrumentCommands::ID_ACCESSORY_F12_COMMAND,
         {},
         2},
        {"Ctrl+F12, both: the sipper is reset",
         true,
         true,
         1,
         Spectrum::CInstrumentCommands::ID_ACCESSORY_RESET_COMMAND,
         {QStringLiteral("StopPump")},
         2},
        {"Ctrl+F12, cell changer: initialised",
         true,
         false,
         1,
         Spectrum::CInstrumentCommands::ID_ACCESSORY_RESET_COMMAND,
         {QStringLiteral("InitializeCellChanger")},
         0},
        {"F11, nothing attached",
         false,
         false,
         -1,
         Spectrum::CInstrumentCommands::ID_ACCESSORY_F11_COMMAND,
         {},
         2},
    };
    // The driver's journal also holds calls that are not about accessories; the rows are compared
    // after dropping everything outside this list, with order and repeats kept.
    const QStringList accessoryCalls{QStringLiteral("MoveToCell"), QStringLiteral("ExecuteSipperOperation"),
                                     QStringLiteral("StopPump"), QStringLiteral("InitializeCellChanger")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        driver->cellChangerAttached = c.cellChanger;
        driver->sipperAttached = c.sipper;
        driver->sipperType = c.sipperType;
        // Starting at 2 keeps the outcomes apart: 3 is the next cell, 0 the first or an
        // initialised changer, and 2 means it was not moved.
        driver->cellPosition = 2;
        // The document has to take in the changed accessories before the key arrives. The calls
        // this makes are then cleared, so that the key's own calls remain.
        doc->UpdateInstrumentState();
        driver->clearCalls();
        // The prompts of the reset and the initialisation are confirmed by the user.
        if (c.key == Spectrum::CInstrumentCommands::ID_ACCESSORY_RESET_COMMAND)
            messages.queueAnswer(IDOK);
        // Handled even with nothing attached or no action for the key; the empty call list is what
        // shows that nothing happened.
        EXPECT_TRUE(doc->OnDocumentCommand(c.key));
        QStringList calls = driver->calls();
        calls.removeIf([&](const QString& call) { return !accessoryCalls.contains(call); });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(driver->cellPosition, c.cellAfter);
        EXPECT_EQ(doc->GetLockCookie(), 0u);
        EXPECT_TRUE(lockFree());
    }
}

TEST_F(InstrumentCommandsTest, AccessoryResetsRunOnlyAfterTheUsersOkAndReportAFailure)
{
    // The prompt itself counts as a message, so a declined or successful reset gives 1 and a
    // failed one 2: the prompt and then the error.
    struct Case {
        const char* what;
        bool cellChanger; // else a sipper
        UINT command;
        const char* call;
        int answer;     // to the prompt
        HRESULT result; // of the call
        int calls, messages;
    };
    const Case cases[] = {
        {"sipper reset declined", false, Spectrum::CInstrumentCommands::ID_RESET_SIPPER_COMMAND, "StopPump",
         IDCANCEL, S_OK, 0, 1},
        {"sipper reset fails", false, Spectrum::CInstrumentCommands::ID_RESET_SIPPER_COMMAND, "StopPump",
         IDOK, E_FAIL, 1, 2},
        {"sipper reset", false, Spectrum::CInstrumentCommands::ID_RESET_SIPPER_COMMAND, "StopPump", IDOK,
         S_OK, 1, 1},
        {"cell changer set-up declined", true, Spectrum::CInstrumentCommands::ID_INIT_CELL_CHANGER_COMMAND,
         "InitializeCellChanger", IDCANCEL, S_OK, 0, 1},
        {"cell changer set-up fails", true, Spectrum::CInstrumentCommands::ID_INIT_CELL_CHANGER_COMMAND,
         "InitializeCellChanger", IDOK, E_FAIL, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        driver->cellChangerAttached = c.cellChanger;
        // Exactly one accessory is attached in each row, so the command's prompt and call can
        // belong to no other.
        driver->sipperAttached = !c.cellChanger;
        driver->sipperType = 1;
        doc->UpdateInstrumentState();
        driver->clearCalls();
        // Queued beforehand, because the prompt takes its answer while OnDocumentCommand is still
        // running.
        messages.queueAnswer(c.answer);
        if (c.result != S_OK)
            driver->scriptResult(QString::fromLatin1(c.call), c.result);
        EXPECT_TRUE(doc->OnDocumentCommand(c.command));
        EXPECT_EQ(driver->calls().count(QString::fromLatin1(c.call)), c.calls);
        EXPECT_EQ(messages.messages().size(), c.messages);
        EXPECT_EQ(doc->GetLockCookie(), 0u);
        EXPECT_TRUE(lockFree());
    }
}

TEST_F(InstrumentCommandsTest, SipperFailuresAreSaid)
{
    // A failed sip ends the sequence after 1 call, with no wash. When the wash fails there are 3
    // calls: the sip, the failed wash and one more that has no scripted result. Either way a
    // single message is given.
    struct Case {
        const char* what;
        std::vector<HRESULT> results; // of the sipper calls in turn
        QList<UINT> messages;
        int calls;
    };
    const Case cases[] = {
        {"sipping fails", {E_FAIL}, {IDS_SIP_FAILED}, 1},
        {"washing fails: the sipper is told", {S_OK, E_FAIL}, {IDS_WASH_FAILED}, 3},
    };
    // Type 1 is the sipper for which F11 both sips and washes, so one key reaches both failures.
    // The rows leave the accessory alone, so it is set once before the loop.
    driver->sipperAttached = true;
    driver->sipperType = 1;
    doc->UpdateInstrumentState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        driver->clearCalls();
        // The results are used up in the order they are scripted, one for each call: S_OK goes to
        // the sip and E_FAIL to the wash.
        for (HRESULT hr : c.results)
            driver->scriptResult(QStringLiteral("ExecuteSipperOperation"), hr);
        EXPECT_TRUE(doc->OnDocumentCommand(Spectrum::CInstrumentCommands::ID_ACCESSORY_F11_COMMAND));
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_EQ(driver->calls().count(QStringLiteral("ExecuteSipperOperation")), c.calls);
        EXPECT_EQ(doc->GetLockCookie(), 0u);
    }
}

} // namespace
