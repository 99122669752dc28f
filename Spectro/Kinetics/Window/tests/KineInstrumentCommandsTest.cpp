// The kinetics document's instrument side on the fake driver: the commands' update rules by run
// state, accessory, busy instrument and right; the container's lock; the short commands (auto
// zero, go to wavelength, disconnect, cell moves); the cell blank and the baseline through their
// end messages; the cell pane; the method command with its time-unit conversion; and the time
// courses started, paused, kept and closed from the window.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Common/TevUI/IntlEdit.h"
#include "Container/Interfaces/IInstrumentHistory.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveAsDialog.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/Measurement/BaseMeasurement.h"
#include "Spectro/Kinetics/Measurement/BlankCell.h"
#include "Spectro/Kinetics/Measurement/BlankDataListDlg.h"
#include "Spectro/Kinetics/Measurement/KineInstrumentSide.h"
#include "Spectro/Kinetics/Measurement/KineticsRuns.h"
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"
#include "Spectro/Kinetics/Measurement/MultiCellScan.h"
#include "Spectro/Kinetics/Measurement/RecordEventDlg.h"
#include "Spectro/Kinetics/Method/KineMeasurePage.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"
#include "Spectro/Kinetics/Window/InstrumentToolBar.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Spectro/ModuleFramework/BaselineRangeDialog.h"
#include "Spectro/ModuleFramework/GotoWLDialog.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Testing/ContainerFakes/RecordingInstrumentHistory.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/MethodTextFake/FakeMethodText.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <future>
#include <map>
#include <mutex>

namespace KineticsWindowTesting {
namespace {

using Testing::FakeDriver;

// The name under which SetUp puts the fake driver on the bar. Looking up the lock, locking as
// another module and the check of the lost-instrument message all go by this name.
const QString kInstrument = QStringLiteral("RX-230");

using HistoryLines = Testing::RecordingInstrumentHistory;

// A hosted table by dispatch id: property values, puts and method calls in their order.
class RecordingTable : public Platform::Com::ComObject<IDispatch> {
public:
    // Keyed by dispatch id. Reading an id that was never set creates it with 0.0, so a property
    // get always succeeds and a test must fill in the values it cares about.
    std::map<DISPID, double> values;
    QStringList calls;

    // A property get is answered from values and leaves no trace in calls; everything else is
    // recorded as "id(arguments)" and reported as S_OK. Tests can therefore compare calls with the
    // exact list of changes, without the reads in between.
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override
    {
        if (flags & DISPATCH_PROPERTYGET) {
            result->vt = VT_R8;
            result->dblVal = values[member];
            return S_OK;
        }
        QStringList args;
        // IDispatch passes arguments last first, so the loop runs from the highest index down to
        // restore the order of the call. The unsigned counter stops at 0 and the index is i - 1,
        // which also covers a call without arguments.
        for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
            const VARIANT& v = params->rgvarg[i - 1];
            // A boolean is written as 1 or 0, hence lines such as "31(1)". Anything else is read
            // as a double, so callers have to pass VT_R8 for the text to mean something.
            args << (v.vt == VT_BOOL ? QString::number(v.boolVal != VARIANT_FALSE)
                                     : QString::number(v.dblVal));
        }
        // A put with a single value is stored, so that the next get of the same id returns what
        // the code under test has just written.
        if ((flags & DISPATCH_PROPERTYPUT) && params && params->cArgs == 1)
            values[member] = params->rgvarg[0].dblVal;
        // The activity table's SetTimeData(start, end, pitch).
        if (member == 20 && params && params->cArgs == 3) {
            // With the reversed order, index 2 is the start, 1 the end and 0 the pitch. After
            // "20(1.5,1.67,0.5)" the ids 4, 5 and 2 read 1.5, 1.67 and 0.5, and a second unit
            // conversion starts from these rounded numbers as it would with a real table.
            values[4] = params->rgvarg[2].dblVal;
            values[5] = params->rgvarg[1].dblVal;
            values[2] = params->rgvarg[0].dblVal;
        }
        calls << QStringLiteral("%1(%2)").arg(member).arg(args.join(QLatin1Char(',')));
        return S_OK;
    }
};

// Writes a picture of the window only when the environment names a directory; otherwise it does
// nothing, so no test depends on it. The result of the save is not checked: a directory that
// cannot be written costs the picture, not the test.
void saveShot(QWidget* window, const char* name)
{
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(QDir(dir).filePath(QStringLiteral("kinetics-%1.png").arg(QLatin1String(name))));
}

// Gives each test a document window whose instrument side already holds the connected fake driver,
// and sends every dialog opened through the instrument side to the test instead of the screen.
class KineInstrumentTest : public KineticsWindowTest {
protected:
    // The bar and both extensions go into the container before the window opens and before
    // RefreshInstrument looks for the instrument. A failed assertion in here keeps the test body
    // from running, but TearDown still runs, possibly with doc null.
    void SetUp() override
    {
        KineticsWindowTest::SetUp();
        driver->wavelength = 432.1;
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        ASSERT_EQ(driver->Connect(), S_OK);
        bar->addInstrument(kInstrument, ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
        container->instrumentBar = bar;
        container->addExtension(Spectrum::CLSID_PhotometerStatusExtension,
                                ComPtr<IUnknown>(static_cast<IPhotometerStatus*>(status.get())));
        container->addExtension(Spectrum::CLSID_InstrumentHistoryExtension, ComPtr<IUnknown>(history.get()));
        doc = openWindow();
        frame = frameOf(doc);
        ASSERT_TRUE(frame);
        frame->InitialUpdateFrame();
        doc->GetInstrumentSide().RefreshInstrument();
        ASSERT_TRUE(doc->GetInstrument());
        ASSERT_TRUE(doc->GetInstrumentSide().GetMethodSheet());
        // The runner captures the fixture, so it must not stay in the document beyond it; TearDown
        // takes it out again.
        doc->GetInstrumentSide().SetDialogRunner([this](QDialog& dialog) { return runDialog(dialog); });
    }
    // doc is null when SetUp stopped early or when the test closed the window itself. The runner
    // is dropped before the base class takes the document down, so no late dialog reaches a
    // fixture that is going away.
    void TearDown() override
    {
        if (doc)
            doc->GetInstrumentSide().SetDialogRunner({});
        KineticsWindowTest::TearDown();
    }
    // Returns the live page of the method sheet, so a test edits the settings in place without
    // opening the dialog. The document's own time unit follows only once the method is applied.
    // The sheet must still exist: after it is deleted this may not be called.
    CKineMeasurePPG& measure() { return *doc->GetInstrumentSide().GetMethodSheet()->GetMeasurePage(); }
    void state(int& run, int& sub, int& accessory) const { frame->GetInstrumentState(run, sub, accessory); }
    // The numbers used by these tests are 0 for not connected, 1 idle, 2 a time course, 3 a
    // baseline and 4 a cell blank. Within 2 the sub state tells running (1) from paused (2).
    int runState() const
    {
        int run = 0, sub = 0, accessory = 0;
        state(run, sub, accessory);
        return run;
    }
    // Runs the command's real update handler, which can have effects of its own: asking for Start
    // while the instrument is busy makes the frame leave the idle state.
    bool enabled(UINT id) { return update(frame, id).enabled(); }
    // A key as the user presses it in the main window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A key only counts as the user's when the main window is active, so it is shown and
        // waited for first. If that fails, the assertion leaves this helper but not the test,
        // which then goes on without the key having been pressed.
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QTest::keyClick(main.get(), key, modifiers);
    }
    // Hands the command straight to the frame, past the key table, for tests that are not about
    // the keys.
    void command(UINT id) { frame->OnCommand(id); }
    // Waits until the running measurement's end message has been handled.
    bool waitForEnd()
    {
        // Waiting runs the event loop, and that is what lets the worker's posted end message be
        // handled; a blocking wait would never see it. It gives false after 10 s. With no
        // measurement started it is true at once, so most tests assert GetMeasurement() before
        // they rely on it.
        return QTest::qWaitFor([this] { return doc->GetInstrumentSide().GetMeasurement() == nullptr; },
                               10000);
    }
    // Copies the status texts into a QStringList so that tests can use last(). The list covers the
    // whole test, SetUp included.
    QStringList texts() const
    {
        QStringList out;
        for (const QString& t : status->textsSoFar())
            out << t;
        return out;
    }
    // Notes the title first, so a test can tell that a dialog was opened whatever becomes of it.
    // Without an onDialog handler the answer is cancel, so an unexpected dialog ends at once
    // instead of blocking the run.
    int runDialog(QDialog& dialog)
    {
        shown << dialog.windowTitle();
        if (onDialog)
            return onDialog(dialog);
        return IDCANCEL;
    }

    ComPtr<FakeDriver> driver = FakeDriver::create();
    ComPtr<Testing::FakeInstrumentBar> bar = Testing::FakeInstrumentBar::create();
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    ComPtr<HistoryLines> history{new HistoryLines};
    CKineticsDoc* doc = nullptr;
    CKineChildFrame* frame = nullptr;
    QStringList shown;
    // Usually a lambda holding references to the test's local variables, so it is meant for
    // dialogs opened while that test body is still running. Setting it to nullptr brings back the
    // cancelling default.
    std::function<int(QDialog&)> onDialog;
};

const UINT kCommands[] = {ID_CELL_BLANK, ID_AUTO_ZERO, ID_BASELINE,       ID_GOTO_WL,
                          ID_START,      ID_STOP,      ID_PAUSE,          ID_CELL_UP,
                          ID_CELL_HOME,  ID_SIP,       ID_PURGE,          ID_CONNECT,
                          ID_DISCONNECT, ID_RESUME,    ID_INIT_MULTICELL, ID_RESET_SIPPER};

// Each row forces a frame state and matching driver flags, then asks every command in kCommands
// whether it is enabled. The complete set is compared, so a command that is wrongly on fails just
// like one that is wrongly off.
TEST_F(KineInstrumentTest, TheUpdateRulesFollowRunStateAccessorySipperAndBusyInstrument)
{
    // These four go together: all of them are on in the idle rows and all off in every other row,
    // including idle with a busy instrument.
    const QList<UINT> basic = {ID_CELL_BLANK, ID_AUTO_ZERO, ID_BASELINE, ID_GOTO_WL};
    const struct {
        const char* name;
        int run, sub, accessory;
        // Type 1 offers sip and the sipper reset, type 2 sip and purge; the rows pair both with
        // accessory 2.
        long sipperType; // 0: no sipper fitted
        bool recordEvents, busy;
        // Start is listed in every row but the busy one, even while running, paused or not
        // connected. Stop disappears during a pause, where Resume takes over.
        QList<UINT> on;
    } cases[] = {
        {"idle", 1, 0, 0, 0, false, false, basic + QList<UINT>{ID_START, ID_DISCONNECT, ID_INIT_MULTICELL}},
        {"idle, changer", 1, 0, 1, 0, false, false,
         basic + QList<UINT>{ID_START, ID_CELL_UP, ID_CELL_HOME, ID_DISCONNECT, ID_INIT_MULTICELL}},
        {"idle, syringe sipper", 1, 0, 2, 2, false, false,
         basic + QList<UINT>{ID_START, ID_SIP, ID_PURGE, ID_DISCONNECT, ID_INIT_MULTICELL}},
        {"idle, plain sipper", 1, 0, 2, 1, false, false,
         basic + QList<UINT>{ID_START, ID_SIP, ID_DISCONNECT, ID_INIT_MULTICELL, ID_RESET_SIPPER}},
        {"running", 2, 1, 0, 0, false, false, {ID_START, ID_STOP}},
        {"running, events", 2, 1, 0, 0, true, false, {ID_START, ID_STOP, ID_PAUSE}},
        {"paused", 2, 2, 0, 0, true, false, {ID_START, ID_RESUME}},
        {"baseline", 3, 0, 1, 0, false, false, {ID_START, ID_STOP}},
        {"cell blank", 4, 0, 0, 0, false, false, {ID_START, ID_STOP}},
        {"not connected", 0, 0, 0, 0, false, false, {ID_START, ID_CONNECT}},
        {"idle, busy", 1, 0, 1, 0, false, true, {ID_CELL_UP, ID_CELL_HOME, ID_DISCONNECT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->sipperAttached = c.sipperType != 0;
        driver->sipperType = c.sipperType;
        driver->running = c.busy;
        measure().m_settings.timing.recordEvents = c.recordEvents;
        // Only the frame's state is set; no run, blank or baseline exists behind it. The rules are
        // therefore tested on the state numbers and the driver flags alone.
        frame->SetInstrumentState(c.run, c.sub, c.accessory);
        QList<UINT> on;
        // In the busy row, Start's update only posts the change to not connected. The commands
        // asked after it in this loop, such as cell up, still see the idle state, and the change
        // arrives with sendPostedEvents further down.
        for (UINT id : kCommands)
            if (enabled(id))
                on << id;
        // Both lists are sorted because kCommands and the rows name the commands in different
        // orders; only membership counts.
        std::sort(on.begin(), on.end());
        QList<UINT> expected = c.on;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(on, expected);
        CInstrumentToolBar* tools = frame->instrumentToolBar();
        frame->UpdateActions(tools->actions());
        tools->adjustSize();
        saveShot(
            tools,
            (QByteArray("toolbar-") + QByteArray(c.name).replace(", ", "-").replace(' ', '-')).constData());
        // A busy instrument found by Start's update drops the bar to not connected.
        QCoreApplication::sendPostedEvents(frame);
        EXPECT_EQ(runState(), c.busy ? 0 : c.run);
    }
}

// Takes away one right at a time and expects exactly the command tied to it to go off. The frame
// is idle and the driver free, so nothing but the missing right can disable a command here.
TEST_F(KineInstrumentTest, WithSecurityOnEachCommandFollowsItsRight)
{
    driver->running = false;
    frame->SetInstrumentState(1, 0, 0);
    container->securityEnable = 1;
    const std::pair<UINT, UINT> rights[] = {{ID_CELL_BLANK, 19}, {ID_AUTO_ZERO, 12}, {ID_BASELINE, 13},
                                            {ID_GOTO_WL, 14},    {ID_START, 15},     {ID_EDIT_METHOD, 4}};
    for (const auto& [refused, right] : rights) {
        SCOPED_TRACE(refused);
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        ASSERT_EQ(module->GetRights(&tokens, &count), 1);
        // Every token is written in each round, not just the refused one, so that the right taken
        // away in the round before is given back.
        for (LONG i = 0; i < count; ++i)
            tokens[i].bEnabled = tokens[i].dwRightID == right ? FALSE : TRUE;
        ASSERT_EQ(module->SetRights(tokens, count), 1);
        CoTaskMemFree(tokens);
        // Checks all six commands per refused right, which also catches a right that switches off
        // a neighbour.
        for (const auto& [id, unused] : rights)
            EXPECT_EQ(enabled(id), id != refused) << id;
    }
    container->securityEnable = 0;
}

TEST_F(KineInstrumentTest, TheLockIsOneAtATimeAndEveryCommandGivesItBack)
{
    // A second lock is refused while the first is held, and a second unlock reports false because
    // nothing is left to release. The cookie kept on the bar shows that the container's lock is
    // meant, not just a flag in the document.
    ASSERT_TRUE(doc->GetInstrumentSide().LockInstrument());
    EXPECT_FALSE(doc->GetInstrumentSide().LockInstrument());
    EXPECT_NE(bar->find(kInstrument)->lockCookie, 0u);
    ASSERT_TRUE(doc->GetInstrumentSide().UnlockInstrument());
    EXPECT_FALSE(doc->GetInstrumentSide().UnlockInstrument());
    EXPECT_EQ(bar->find(kInstrument)->lockCookie, 0u);

    frame->SetInstrumentState(1, 0, 1);
    driver->cellChangerAttached = true;
    // These scripted failures, together with the wavelength dialog that is cancelled by default,
    // send the commands below out through their early exits. Those are the paths on which a lock
    // could be left behind.
    driver->scriptResult(QStringLiteral("AutoZero"), E_FAIL);
    driver->scriptResult(QStringLiteral("MoveToCell"), E_FAIL);
    const UINT commands[] = {ID_AUTO_ZERO, ID_GOTO_WL, ID_CELL_UP, ID_CELL_HOME, ID_INIT_MULTICELL};
    for (UINT id : commands) {
        SCOPED_TRACE(id);
        messages.clear();
        command(id);
        // Both ends are checked: the document must have forgotten its cookie and the bar must hold
        // none. A cookie left on the bar would keep every later command from getting the
        // instrument.
        EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
        EXPECT_EQ(bar->find(kInstrument)->lockCookie, 0u);
    }
    // The failures were told: the driver's box for auto zero, 23745 for the cell moves.
    EXPECT_EQ(driver->autoZeros, 0);
}

TEST_F(KineInstrumentTest, AnInstrumentLockedByAnotherModuleShowsLockedAndRunsNothing)
{
    // The document's own hold goes first. The lock is then taken directly on the bar, the way
    // another module would take it, so the document has no cookie for it.
    doc->GetInstrumentSide().ReleaseInstrument();
    ASSERT_FALSE(doc->GetInstrument());
    DWORD cookie = 0;
    ASSERT_EQ(bar->LockInstrument(kInstrument.toUtf8().constData(), &cookie), S_OK);
    doc->GetInstrumentSide().RefreshInstrument();
    EXPECT_TRUE(doc->GetInstrumentSide().IsLockedElsewhere());
    EXPECT_EQ(texts().last(), QStringLiteral("Locked"));
    EXPECT_FALSE(doc->GetInstrument());
    EXPECT_EQ(runState(), 0);
    // In the plain not-connected state Connect is on; a foreign lock must turn it off although the
    // run state is 0 in both cases.
    EXPECT_FALSE(enabled(ID_CONNECT));
    messages.clear();
    // The command is sent although there is no instrument: it has to end quietly, with neither a
    // driver call nor a message box.
    frame->OnCommand(ID_AUTO_ZERO);
    EXPECT_EQ(driver->autoZeros, 0);
    EXPECT_TRUE(messages.messages().isEmpty());
    // Releasing takes the cookie handed out above. The document does not notice by itself; the
    // refresh after it picks the instrument up again and returns to idle.
    ASSERT_EQ(bar->UnlockInstrument(kInstrument.toUtf8().constData(), cookie), S_OK);
    doc->GetInstrumentSide().RefreshInstrument();
    EXPECT_FALSE(doc->GetInstrumentSide().IsLockedElsewhere());
    EXPECT_TRUE(doc->GetInstrument());
    EXPECT_EQ(runState(), 1);
}

TEST_F(KineInstrumentTest, AutoZeroGoToWavelengthAndDisconnectByTheirKeys)
{
    frame->SetInstrumentState(1, 0, 0);
    ASSERT_EQ(frame->CommandOfKey(QKeyCombination(Qt::Key_F6)), UINT(ID_AUTO_ZERO));
    press(Qt::Key_F6);
    EXPECT_EQ(driver->autoZeros, 1);
    // Compares the complete history, so SetUp may not have written a line and one auto zero must
    // write exactly one.
    EXPECT_EQ(history->lines(), QStringList{QStringLiteral("Auto Zero")});

    // A failing auto zero shows the driver's box and writes nothing.
    driver->scriptResult(QStringLiteral("AutoZero"), E_FAIL);
    messages.clear();
    command(ID_AUTO_ZERO);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(history->lines().size(), 1);

    // The method's wavelength was sent on activation; the instrument has moved since.
    driver->wavelength = 432.1;
    QString preset;
    // The cast is unchecked and relies on the Go To WL dialog being the one opened while this
    // handler is set. InitDialog has to run before the preset is read, as the edit is filled by
    // then, and UpdateData(TRUE) carries the typed text back; if that is refused, the handler
    // cancels.
    onDialog = [&](QDialog& dialog) {
        auto& d = static_cast<Spectrum::CGotoWLDialog&>(dialog);
        d.InitDialog();
        preset = d.wavelengthEdit()->text();
        d.show();
        saveShot(&d, "goto-wl");
        d.hide();
        d.wavelengthEdit()->setText(QStringLiteral("500.25"));
        return d.UpdateData(TRUE) ? IDOK : IDCANCEL;
    };
    press(Qt::Key_F8);
    EXPECT_EQ(shown.last(), QStringLiteral("Go To WL"));
    EXPECT_EQ(preset, QStringLiteral("432.1"));
    // The typed 500.25 reaches the driver rounded to one decimal, 500.3, with the half going up.
    EXPECT_DOUBLE_EQ(driver->wavelength, 500.3);
    EXPECT_EQ(texts().last(), QStringLiteral("Slewing ..."));
    // Cancelled: no move.
    onDialog = nullptr;
    command(ID_GOTO_WL);
    EXPECT_DOUBLE_EQ(driver->wavelength, 500.3);

    // From the idle state F10 disconnects. While a blank, a baseline or a time course is going the
    // same key stops it, which later tests use.
    press(Qt::Key_F10);
    int run = -1, sub = -1, accessory = -1;
    state(run, sub, accessory);
    EXPECT_EQ(std::make_tuple(run, sub, accessory), std::make_tuple(0, 0, 0));
    EXPECT_EQ(texts().last(), QStringLiteral("OFF"));
    EXPECT_FALSE(driver->connected);
    // Connect (F9 now) brings it back.
    EXPECT_EQ(frame->CommandOfKey(QKeyCombination(Qt::Key_F9)), UINT(ID_CONNECT));
    press(Qt::Key_F9);
    EXPECT_TRUE(driver->connected);
    EXPECT_EQ(runState(), 1);
}

// The accessory keys run the command the bar shows for the accessory; the sipper's failures are
// told and followed by the sipper's reset operation.
TEST_F(KineInstrumentTest, TheAccessoryKeysRunTheShownAccessorysCommands)
{
    const QKeyCombination f11(Qt::Key_F11), f12(Qt::Key_F12), ctrlF12(Qt::CTRL, Qt::Key_F12);
    const QString move = QStringLiteral("MoveToCell"), operation = QStringLiteral("ExecuteSipperOperation");
    const char* const op = "ExecuteSipperOperation";
    const QString moving = QStringLiteral("Moving Cells..."), sipping = QStringLiteral("Sipping ..."),
                  purging = QStringLiteral("Purging ...");
    // F11, F12 and Ctrl+F12 change their meaning with the accessory: next cell, home and
    // initialise for the changer (1), sip, purge and reset for the sipper (2).
    const struct {
        const char* name;
        QKeyCombination key;
        int accessory;
        long sipperType;
        const char* failing; // a driver call scripted to fail once, or null
        // A sip on the plain sipper takes two operations, sip and purge, and shows a text for
        // each; the syringe sipper needs one. A failing sip also makes two calls, but there the
        // second is the reset, so "Purging ..." must not appear.
        QStringList calls;   // the accessory calls in order
        QStringList texts;   // the status texts, in order
        QList<UINT> messages;
    } cases[] = {
        {"cell up", f11, 1, 0, nullptr, {move}, {moving}, {}},
        {"cell home", f12, 1, 0, nullptr, {move}, {moving}, {}},
        {"failing cell move", f11, 1, 0, "MoveToCell", {move}, {moving}, {IDS_CELL_MOVE_ERROR}},
        {"init multi-cell", ctrlF12, 1, 0, nullptr, {QStringLiteral("InitializeCellChanger")}, {}, {0}},
        {"sip, plain sipper", f11, 2, 1, nullptr, {operation, operation}, {sipping, purging}, {}},
        {"sip, syringe sipper", f11, 2, 2, nullptr, {operation}, {sipping}, {}},
        {"failing sip", f11, 2, 1, op, {operation, operation}, {sipping}, {IDS_SIP_FAILED}},
        {"purge", f12, 2, 2, nullptr, {operation}, {purging}, {}},
        {"failing purge", f12, 2, 2, op, {operation, operation}, {purging}, {IDS_PURGE_FAILED}},
        {"reset sipper", ctrlF12, 2, 1, nullptr, {QStringLiteral("StopPump")}, {}, {0}},
    };
    const QStringList accessoryCalls = {QStringLiteral("MoveToCell"), QStringLiteral("InitializeCellChanger"),
                                        QStringLiteral("ExecuteSipperOperation"), QStringLiteral("StopPump")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->cellChangerAttached = c.accessory == 1;
        driver->sipperAttached = c.accessory == 2;
        driver->sipperType = c.sipperType;
        frame->SetInstrumentState(1, 0, c.accessory);
        if (c.failing)
            driver->scriptResult(QLatin1String(c.failing), E_FAIL);
        // Cleared after the state has been set, so driver calls made by the setting do not count
        // as the command's.
        driver->clearCalls();
        messages.clear();
        // The fake status keeps every text of the test, so the length from before the key marks
        // where this case's texts begin.
        const size_t before = status->textsSoFar().size();
        press(c.key.key(), c.key.keyboardModifiers());
        QStringList calls;
        // Other driver calls are left out, so the table does not depend on how often a command
        // polls the instrument.
        for (const QString& call : driver->calls())
            if (accessoryCalls.contains(call))
                calls << call;
        EXPECT_EQ(calls, c.calls);
        const std::vector<QString> all = status->textsSoFar();
        EXPECT_EQ(QStringList(all.begin() + qsizetype(before), all.end()), c.texts);
        // 0: the instrument's own prompt (answered OK).
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
    }
}

TEST_F(KineInstrumentTest, TheCellPaneShowsTheCellCountedFromOne)
{
    CCmdUI ui(ID_STATUS_CELL);
    doc->GetInstrumentSide().OnUpdateCellPosition(&ui);
    EXPECT_TRUE(ui.enabled());
    EXPECT_EQ(ui.text(), QString()); // no cell changer: no count known
    driver->cellChangerAttached = true;
    // The driver counts cells from 0 and the pane from 1: position 2 is shown as 3, and the F11
    // further down moves to position 3, shown as 4. CheckAccessories has to run in between, or the
    // document does not know of the changer yet.
    driver->cellPosition = 2;
    ASSERT_TRUE(doc->GetInstrumentSide().CheckAccessories());
    doc->GetInstrumentSide().OnUpdateCellPosition(&ui);
    EXPECT_EQ(ui.text(), QStringLiteral("Cell Position: 3"));
    // The frame's pane follows the cell changer's moves (F11: the next cell).
    frame->SetInstrumentState(1, 0, 1);
    press(Qt::Key_F11);
    ASSERT_EQ(frame->statusPanes().size(), 2);
    EXPECT_EQ(frame->statusPanes().at(1)->text(), QStringLiteral("Cell Position: 4"));
    // Sent straight to the frame without any driver move, so the pane must take position 0 from
    // the event itself and show 1. sendEvent delivers at once, so no waiting is needed.
    CKineWorkerEvent home(CKineWorkerEvent::CellMoved, 0, 0);
    QCoreApplication::sendEvent(frame, &home);
    EXPECT_EQ(frame->statusPanes().at(1)->text(), QStringLiteral("Cell Position: 1"));

    // Two stages: a disconnected instrument empties the pane's text, and a released one disables
    // the pane as well.
    doc->GetInstrument()->Disconnect();
    CCmdUI off(ID_STATUS_CELL);
    doc->GetInstrumentSide().OnUpdateCellPosition(&off);
    EXPECT_EQ(off.text(), QString());
    doc->GetInstrumentSide().ReleaseInstrument();
    CCmdUI none(ID_STATUS_CELL);
    doc->GetInstrumentSide().OnUpdateCellPosition(&none);
    EXPECT_FALSE(none.enabled());
}

// Fixes the blank's conditions: 340 nm and a transmittance reading of 98.7 %, which is kept as the
// fraction 0.987 but listed as 98.7000. The baseline test uses the same 340 nm for its proposed
// range.
class KineCellBlankTest : public KineInstrumentTest {
protected:
    void SetUp() override
    {
        KineInstrumentTest::SetUp();
        measure().m_settings.timing.wavelengthType = 0;
        measure().m_settings.wavelength1 = 340.0;
        driver->photometricMode = 0; // T%
        driver->reading = 98.7;
        frame->SetInstrumentState(1, 0, 0);
    }
};

TEST_F(KineCellBlankTest, ACompleteBlankIsKeptListedAndWrittenToTheHistory)
{
    QStringList rows;
    onDialog = [&](QDialog& dialog) {
        auto& list = static_cast<CBlankDataListDlg&>(dialog);
        list.InitDialog();
        list.show();
        saveShot(&list, "cell-blank-done");
        list.hide();
        for (int i = 0; i < list.list()->topLevelItemCount(); ++i)
            rows << list.list()->topLevelItem(i)->text(1);
        return IDOK;
    };
    press(Qt::Key_F5);
    // These checks have to come before waitForEnd(), which lets the end message through and with
    // it clears the measurement, the lock and run state 4.
    ASSERT_TRUE(doc->GetInstrumentSide().GetMeasurement());
    EXPECT_EQ(runState(), 4);
    EXPECT_NE(doc->GetInstrumentSide().GetLockCookie(), 0u); // held until the end
    EXPECT_FALSE(enabled(ID_CELL_BLANK));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
    EXPECT_EQ(runState(), 1);
    ASSERT_EQ(doc->GetInstrumentSide().GetBlankTable().GetSize(), 1);
    double value = 0.0;
    EXPECT_TRUE(doc->GetInstrumentSide().GetBlankTable()[0].GetValue1(value));
    EXPECT_DOUBLE_EQ(value, 0.987);
    EXPECT_EQ(rows, QStringList{QStringLiteral("98.7000")});
    EXPECT_EQ(history->lines().last(), QStringLiteral("Cell Blank performed in Kinetics module."));

    // The method's OK (Ctrl+M): the same wavelength keeps the blanks, 0.1 nm away deletes them.
    const struct {
        double wavelength;
        bool kept;
    } edits[] = {{340.0, true}, {340.1, false}};
    // A blank belongs to its wavelength. The handler changes the setting in place of the user and
    // answers OK; 340.0 changes nothing, while 340.1 must delete the blanks, say so and leave a
    // history line. The kept case has to come first, since afterwards there is nothing left to
    // keep.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.wavelength);
        messages.clear();
        onDialog = [&](QDialog&) {
            measure().m_settings.wavelength1 = e.wavelength;
            return IDOK;
        };
        press(Qt::Key_M, Qt::ControlModifier);
        EXPECT_EQ(shown.last(), QStringLiteral("Kinetics Method"));
        EXPECT_EQ(doc->GetInstrumentSide().GetBlankTable().HasValues(), e.kept);
        EXPECT_EQ(messages.ids().contains(IDS_CELL_BLANK_DATA_DELETED), !e.kept);
        EXPECT_EQ(doc->GetInstrumentSide().IsBlankTableStale(), FALSE);
    }
    EXPECT_TRUE(history->lines().contains(QStringLiteral("Cell Blank reading deleted in Kinetics module.")));
    // Blanks again, then an auto zero deletes them.
    onDialog = [](QDialog&) { return IDOK; };
    command(ID_CELL_BLANK);
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(doc->GetInstrumentSide().GetBlankTable().HasValues());
    // Remembers the history's length so that only the new lines are compared. Their order counts:
    // the deletion is written ahead of the auto zero that caused it.
    const int lines = int(history->lines().size());
    command(ID_AUTO_ZERO);
    EXPECT_FALSE(doc->GetInstrumentSide().GetBlankTable().HasValues());
    EXPECT_EQ(history->lines().mid(lines),
              (QStringList{QStringLiteral("Cell Blank reading deleted in Kinetics module."),
                           QStringLiteral("Auto Zero")}));
}

TEST_F(KineCellBlankTest, AStoppedBlankIsDiscardedAndADriverFailureDisconnects)
{
    // Stopped by the user (F10) while it reads: the worker waits inside its first reading until
    // the stop has been asked.
    std::promise<void> stopAsked;
    // exchange lets only the first reading block; later calls pass straight through. It is atomic
    // because the hook is entered from the worker while the test's own thread is busy elsewhere.
    std::atomic<bool> first{true};
    driver->whileInside = [&](const QString& call) {
        if (call != QLatin1String("GetCurrentData") || !first.exchange(false))
            return;
        // Keys may only be sent from the window's own thread, so the press is queued there while
        // the worker waits on the future. This does not lock up because waitForEnd() keeps the
        // event loop running. The promise is set even if press() gives up on its assertion, as
        // that only leaves press().
        QMetaObject::invokeMethod(
            frame,
            [&] {
                press(Qt::Key_F10);
                stopAsked.set_value();
            },
            Qt::QueuedConnection);
        stopAsked.get_future().wait();
    };
    command(ID_CELL_BLANK);
    ASSERT_TRUE(waitForEnd());
    // The hook refers to local variables and must not outlive them. It would also take part in the
    // second half, where the reading is meant to fail by itself.
    driver->whileInside = nullptr;
    EXPECT_TRUE(messages.ids().contains(IDS_CELL_BLANK_CANCELLED));
    EXPECT_FALSE(doc->GetInstrumentSide().GetBlankTable().HasValues());
    EXPECT_EQ(runState(), 1);
    EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);

    // A reading that fails: the driver's box, the bar not connected and "OFF".
    messages.clear();
    driver->scriptResult(QStringLiteral("GetCurrentData"), INSTR_E_TIMEOUT, -1);
    command(ID_CELL_BLANK);
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(messages.messages().isEmpty());
    // A stopped blank goes back to idle, but a driver failure ends in not connected. The lock has
    // to be free in both cases.
    EXPECT_EQ(runState(), 0);
    EXPECT_EQ(texts().last(), QStringLiteral("OFF"));
    EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
}

TEST_F(KineCellBlankTest, TheBaselineKeepsItsLockUntilItsEndAndCancelStartsNothing)
{
    // Cancel: nothing starts, nothing is shown, the lock is back.
    command(ID_BASELINE);
    // No handler is set yet, so runDialog() has noted the title and cancelled.
    EXPECT_EQ(shown.last(), QStringLiteral("Baseline Parameters"));
    EXPECT_FALSE(doc->GetInstrumentSide().GetMeasurement());
    EXPECT_EQ(driver->baselines, 0);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
    EXPECT_EQ(runState(), 1);

    std::pair<double, double> presets;
    // The limits are read before InitDialog, so they are what the window proposed. They lie 10 nm
    // either side of the method's 340 nm, the higher one first: 350 to 330.
    onDialog = [&](QDialog& dialog) {
        auto& d = static_cast<Spectrum::CBaselineRangeDialog&>(dialog);
        presets = {d.m_dStart, d.m_dEnd};
        d.InitDialog();
        d.show();
        saveShot(&d, "baseline-from-window");
        d.hide();
        return IDOK;
    };
    // The instrument stays busy with its baseline until the stop.
    driver->runLength = -1;
    const int started = driver->baselines;
    std::atomic<bool> busy{false};
    driver->whileInside = [&](const QString& call) {
        // The order of the tests matters: polls from before the baseline has started must not use
        // up the one-time flag. The first poll after it marks the driver as running, and later
        // polls leave that alone, so the stop is able to end it.
        if (call == QLatin1String("IsBusy") && driver->baselines > started && !busy.exchange(true))
            driver->running = true;
    };
    press(Qt::Key_F7);
    ASSERT_TRUE(doc->GetInstrumentSide().GetMeasurement());
    EXPECT_EQ(presets, std::make_pair(350.0, 330.0));
    EXPECT_EQ(runState(), 3);
    EXPECT_NE(doc->GetInstrumentSide().GetLockCookie(), 0u);
    EXPECT_TRUE(enabled(ID_STOP));
    press(Qt::Key_F10);
    ASSERT_TRUE(waitForEnd());
    driver->whileInside = nullptr;
    EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
    EXPECT_EQ(runState(), 1);
    EXPECT_EQ(history->lines().last(), QStringLiteral("Baseline stopped."));
}

TEST_F(KineInstrumentTest, EditMethodNeedsAnInstrumentAndAChangedUnitConvertsTheTables)
{
    doc->GetInstrumentSide().ReleaseInstrument();
    messages.clear();
    // Called directly, as there is no instrument to enable the command. One message is expected
    // and no dialog title.
    doc->GetInstrumentSide().OnEditMethod();
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_INSTRUMENT_NEEDED_FOR_METHOD});
    EXPECT_TRUE(shown.isEmpty());
    doc->GetInstrumentSide().RefreshInstrument();

    ComPtr<RecordingTable> activity{new RecordingTable}, list{new RecordingTable};
    doc->GetInstrumentSide().SetRegionControls(activity.get(), list.get());
    // A German user: the rounding still reads its own decimal points.
    Platform::Registry::Key intl;
    // The locale comes from this registry value and is read again by the refresh. The check for
    // the comma makes sure the German setting really took effect, because with a decimal point the
    // conversion below would prove nothing.
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        ERROR_SUCCESS);
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("de-DE"));
    Platform::Locale::refreshUserLocale();
    ASSERT_EQ(Platform::Locale::userLocale().decimalPoint(), QStringLiteral(","));
    ASSERT_TRUE(doc->EnsureViewSettings());
    int places[7] = {};
    // All seven places are read, the first is changed and the set is written back, so the other
    // six keep their values.
    ASSERT_TRUE(doc->GetViewSettings()->GetTimeDecimals(7, places));
    places[0] = 2;
    ASSERT_TRUE(doc->GetViewSettings()->SetTimeDecimals(7, places));
    measure().m_settings.timing.timeUnit = 0;
    doc->GetInstrumentSide().ApplyMethodChanges();
    EXPECT_TRUE(activity->calls.isEmpty()); // the first apply is no change

    // Seconds, to be turned into minutes with two decimals: 30 gives 0.5, 90 gives 1.5, 100 gives
    // 1.67 and 6 gives 0.1. A decimal comma in the rounding would spoil these numbers.
    activity->values = {{2, 30.0}, {4, 90.0}, {5, 100.0}};
    list->values = {{9, 6.0}, {11, 90.0}, {8, 100.0}};
    measure().m_settings.timing.timeUnit = 1;
    doc->GetInstrumentSide().ApplyMethodChanges();
    EXPECT_EQ(activity->calls, QStringList{QStringLiteral("20(1.5,1.67,0.5)")});
    // The activity table gets its three times in one call, the list gets three separate puts
    // between 31(1) and 31(0). The whole sequence is compared, so the bracket and the order of the
    // puts are part of the test.
    EXPECT_EQ(list->calls,
              (QStringList{QStringLiteral("31(1)"), QStringLiteral("9(0.1)"), QStringLiteral("11(1.5)"),
                           QStringLiteral("8(1.67)"), QStringLiteral("31(0)")}));
    EXPECT_EQ(doc->GetTimeUnit(), 1);
    // The same unit touches no table.
    activity->calls.clear();
    doc->GetInstrumentSide().ApplyMethodChanges();
    EXPECT_TRUE(activity->calls.isEmpty());

    // Without decimals: back to seconds and to minutes again.
    places[0] = 0;
    ASSERT_TRUE(doc->GetViewSettings()->SetTimeDecimals(7, places));
    measure().m_settings.timing.timeUnit = 0;
    doc->GetInstrumentSide().ApplyMethodChanges();
    // Converted from the rounded minutes in the table, not from the first seconds: 1.67 * 60 =
    // 100.2 becomes 100 without decimals.
    EXPECT_EQ(activity->calls.last(), QStringLiteral("20(90,100,30)"));
    measure().m_settings.timing.timeUnit = 1;
    doc->GetInstrumentSide().ApplyMethodChanges();
    // 90 s are 1.5 and become 2, 100 s are 1.67 and become 2, but 30 s are 0.5 and become 0: exact
    // halves go to the even neighbour here, so a pitch can vanish in the conversion.
    EXPECT_EQ(activity->calls.last(), QStringLiteral("20(2,2,0)"));
    // The tables belong to this test, so the instrument side gives them up before they leave
    // scope.
    doc->GetInstrumentSide().SetRegionControls(nullptr, nullptr);
}

// The window's method sheet is the one the file commands reach: a method saved by Save As (typed
// in the dialog) and opened again by Open is loaded into the sheet and applied to the document;
// once the sheet is gone, method files are refused.
TEST_F(KineInstrumentTest, AMethodFileSavedAndOpenedInTheWindowIsApplied)
{
    ASSERT_NE(doc->GetMethodFiles(), nullptr);
    measure().m_settings.timing.timeUnit = 0;
    doc->GetInstrumentSide().ApplyMethodChanges();
    ASSERT_EQ(doc->GetTimeUnit(), 0);
    const QString path = QDir(env().homeDir()).filePath(QStringLiteral("minutes.kmd"));
    // Only the page is changed, not applied, so the document stays at unit 0 while the file is
    // written with 1.
    measure().m_settings.timing.timeUnit = 1;
    // Works the dialog as a user would: the type is chosen first, then the full path is typed and
    // confirmed with Return. If the dialog is still open after that, the name was not accepted and
    // the runner reports a rejection, so the file check below fails instead of the test hanging.
    doc->SetSaveAsRunner([&](CSaveAsDialog& dialog) {
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog))
            return int(QDialog::Rejected);
        dialog.SetFilterIndex(CSaveAsDialog::TypeMethod);
        QLineEdit* box = dialog.fileNameBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, path);
        QTest::keyClick(box, Qt::Key_Return);
        return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
    });
    ASSERT_TRUE(enabled(ID_FILE_SAVE_AS));
    command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(doc->GetTimeUnit(), 0); // saving applies nothing

    // Set back to 0, so the 1 found after opening can only come from the file. It must arrive in
    // the page and in the document.
    measure().m_settings.timing.timeUnit = 0;
    doc->SetOpenFilesChooser([&](QFileDialog&) { return QStringList{path}; });
    messages.clear();
    command(ID_FILE_OPEN);
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_EQ(measure().m_settings.timing.timeUnit, 1);
    EXPECT_EQ(doc->GetTimeUnit(), 1);

    // Deleting the sheet must reset what the document hands out, or method files would be loaded
    // into a dead page. From here on measure() may not be used in this test.
    delete doc->GetInstrumentSide().GetMethodSheet();
    EXPECT_EQ(doc->GetMethodFiles(), nullptr);
    messages.clear();
    EXPECT_FALSE(doc->OnOpenDocument(path));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_LOAD_FILE_ERROR});
    // Both runners refer to this test's local variables and are taken out before those go.
    doc->SetSaveAsRunner({});
    doc->SetOpenFilesChooser({});
}

// The time courses from the window: F9 starts the run for the method, its points go into the
// overlay graph, and the end message keeps the run (here: the test's store) and gives the lock back.
class KineAcquisitionTest : public KineInstrumentTest {
protected:
    void SetUp() override
    {
        KineInstrumentTest::SetUp();
        // Takes the place of keeping the run and is called at its end, while the run's series is
        // still in the overlay graph, so the points can be copied from there. stored is cleared
        // first, so a series that cannot be read shows up as empty and not as the points of the
        // run before.
        doc->GetRuns().SetTimeCourseStore([this](CBaseTimeCrsScan& scan, int outcome) {
            ++stores;
            storedOutcome = outcome;
            std::vector<double> x, y;
            long count = 0;
            stored.clear();
            if (doc->GetTmcViews().GetTmcOverlayGraph()->GetDataArrays(scan.GetSeriesName(0, 0), &x, &y,
                                                                       &count))
                for (size_t i = 0; i < x.size(); ++i)
                    stored.emplace_back(x[i], y[i]);
        });
        KineMeasureSettings& m = measure().m_settings;
        m.timing.timeUnit = 0;
        // The values fit together: 12 readings 0.1 s apart span 11 intervals, 1.1 s, and the
        // shortest cycle of 100 ms is the same 0.1 s.
        m.timing.readings = 12;
        m.timing.cycleTime = 0.1;
        m.timing.totalTime = 1.1;
        m.timing.minCycleMs = 100;
        m.wavelength1 = 340.0;
    }
    // The store captures the fixture, so it is removed while the document still exists, ahead of
    // the base class's own clearing.
    void TearDown() override
    {
        if (doc)
            doc->GetRuns().SetTimeCourseStore({});
        KineInstrumentTest::TearDown();
    }
    int subState() const
    {
        int run = 0, sub = 0, accessory = 0;
        state(run, sub, accessory);
        return sub;
    }

    // As a member it is in place before SetUp runs and stays until after TearDown.
    Testing::FakeMethodTextRegistration methodText;
    int stores = 0;
    int storedOutcome = 0;
    std::vector<std::pair<double, double>> stored;
};

// Runs the same method twice, once to its end and once stopped with F10, and checks that only the
// complete run reaches the store. Both must leave the lock free, the frame idle and the overlay
// graph without the run's series.
TEST_F(KineAcquisitionTest, F9RunsTheSingleCellCourseIntoTheOverlayGraphAndItsEndKeepsIt)
{
    struct Case {
        const char* name;
        int points;
        bool stop; // F10 once the points are in
        int stores;
        QList<UINT> messages;
    };
    const Case cases[] = {
        {"complete", 12, false, 1, {}},
        {"stopped after three points", 3, true, 0, {IDS_DATA_SET_INCOMPLETE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stores = 0;
        messages.clear();
        driver->points.clear();
        // The first number is the point's index, not a time. The run multiplies it by the cycle
        // time, so index 3 must come back as 0.3 s with the value 0.28.
        for (int i = 0; i < c.points; ++i)
            driver->points.emplace_back(double(i), 0.25 + 0.01 * i);
        driver->runLength = c.stop ? -1 : 3;
        press(Qt::Key_F9);
        ASSERT_TRUE(doc->GetInstrumentSide().GetMeasurement());
        // Without event recording the run is a single-cell scan; with it, the same key starts a
        // CMultiCellScan, as the pause test shows.
        EXPECT_NE(dynamic_cast<CTimeCrsScan*>(doc->GetInstrumentSide().GetMeasurement()), nullptr);
        EXPECT_NE(doc->GetInstrumentSide().GetLockCookie(), 0u);
        if (c.stop) {
            EXPECT_EQ(std::make_pair(runState(), subState()), std::make_pair(2, 1));
            // The request after the last scripted point shows that all three points have been
            // fetched, so F10 comes at a known place. The count starts at zero because the calls
            // are cleared at the end of each round.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return driver->calls().count(QStringLiteral("GetDataPoint")) > c.points; }));
            press(Qt::Key_F10);
        }
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(stores, c.stores);
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
        EXPECT_EQ(runState(), 1);
        if (c.stores) {
            EXPECT_EQ(storedOutcome, CBaseMeasurement::Complete);
            ASSERT_EQ(stored.size(), size_t(c.points));
            for (int i = 0; i < c.points; ++i)
                EXPECT_EQ(stored[size_t(i)], std::make_pair(i * 0.1, 0.25 + 0.01 * i)) << i;
        }
        // The run's series go with the run.
        QStringList names;
        ASSERT_TRUE(doc->GetTmcViews().GetTmcOverlayGraph()->GetDataNames(&names));
        EXPECT_FALSE(names.contains(QStringLiteral("Cell1::RawData")));
        driver->clearCalls();
    }
}

// An instrument whose line dies mid-run: the message and the output window name the instrument
// and the driver's port and reason, and the readings it gave are kept like a stopped run's.
TEST_F(KineAcquisitionTest, AnInstrumentLostMidRunIsNamedWithItsPortAndItsReadingsAreKept)
{
    for (int i = 0; i < 12; ++i)
        driver->points.emplace_back(double(i), 0.25 + 0.01 * i);
    const QString words = QStringLiteral("COM3 (/dev/pts/7): the line to the instrument failed");
    int asked = 0;
    // The failure and its words are planted inside the fourth request, before it is answered, so
    // exactly three readings have arrived. Twelve points are on offer, so running out of them
    // cannot be what ends the run.
    driver->whileInside = [&](const QString& call) {
        // The fourth point never comes.
        if (call == QStringLiteral("GetDataPoint") && ++asked == 4) {
            driver->scriptResult(call, INSTR_E_NO_COMMUNICATION, -1);
            SetErrorInfo(INSTR_E_NO_COMMUNICATION, words);
        }
    };
    press(Qt::Key_F9);
    ASSERT_TRUE(waitForEnd());
    driver->whileInside = {};
    // Unlike the stopped run above, a lost one reaches the store, marked Failed, with the three
    // readings it had.
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(storedOutcome, CBaseMeasurement::Failed);
    EXPECT_EQ(stored.size(), size_t(3));
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_RUN_INSTRUMENT_LOST});
    const QString said = messages.messages().first().text;
    EXPECT_TRUE(said.contains(kInstrument)) << said.toStdString();
    EXPECT_TRUE(said.contains(words)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("3 readings"))) << said.toStdString();
    EXPECT_TRUE(
        container->outputText.contains(kInstrument + QStringLiteral(" ended before its end: ") + words))
        << container->outputText.toStdString();
    EXPECT_EQ(doc->GetInstrumentSide().GetLockCookie(), 0u);
}

TEST_F(KineAcquisitionTest, AnEventPausesTheMultiCellRunUntilResumeAndClosingAPausedRunDoesNotHang)
{
    // Recording events is what enables Pause. Fifty readings at 0.5 s ask for about 25 s, which
    // leaves room to pause and resume several times before the run would end by itself.
    measure().m_settings.timing.recordEvents = true;
    measure().m_settings.timing.readings = 50;
    measure().m_settings.timing.cycleTime = 0.5;
    QString description = QStringLiteral("Inhibitor added");
    // description is read when the dialog opens, so the test steers each pause by changing it
    // beforehand: a text is typed and confirmed, an empty one stands for giving the note up.
    onDialog = [&](QDialog& dialog) {
        auto& record = static_cast<CRecordEvent&>(dialog);
        if (description.isEmpty())
            return int(IDCANCEL);
        record.show();
        if (!QTest::qWaitForWindowActive(&record))
            return int(IDCANCEL);
        QTest::keyClicks(record.descriptionEdit(), description);
        QTest::keyClick(record.descriptionEdit(), Qt::Key_Return);
        return record.result();
    };
    press(Qt::Key_F9);
    auto* run = dynamic_cast<CMultiCellScan*>(doc->GetInstrumentSide().GetMeasurement());
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(enabled(ID_PAUSE));
    // F9 now pauses; the record-event dialog opens once the worker waits.
    press(Qt::Key_F9);
    // The dialog is served from within this wait's event loop, so by the time the title is seen
    // here the note has been typed and confirmed. That is why the paused state can be checked
    // right after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.contains(QStringLiteral("Record Event")); }));
    EXPECT_EQ(std::make_pair(runState(), subState()), std::make_pair(2, 2));
    EXPECT_TRUE(enabled(ID_RESUME));
    EXPECT_FALSE(enabled(ID_STOP));
    EXPECT_EQ(run->GetEventTable().GetCount(), 2); // the start and the note
    press(Qt::Key_F9);
    EXPECT_EQ(std::make_pair(runState(), subState()), std::make_pair(2, 1));
    // The frame shows running at once, but the worker leaves its pause a little later. The next
    // pause must not be asked for before that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->IsPaused(); }));

    // A note given up: the run goes on at once, still running.
    shown.clear();
    description.clear();
    press(Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.contains(QStringLiteral("Record Event")); }));
    EXPECT_EQ(subState(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->IsPaused(); }));

    // Paused again, with a note, and the window closed: the worker does not wait for a resume.
    description = QStringLiteral("Closing");
    shown.clear();
    press(Qt::Key_F9);
    // Waits for the sub state and not for the title, because a cancelled note opens the dialog too
    // but does not stay paused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return subState() == 2; }));
    // The module must answer that it cannot close while the run is paused. The window is then
    // closed all the same, and closeDocument() has to return although the worker was waiting for a
    // resume.
    BOOL canClose = TRUE;
    ASSERT_EQ(module->CanClose(&canClose), S_OK);
    EXPECT_FALSE(canClose);
    // Both callbacks go before the document does; TearDown cannot do it this time, as it skips a
    // null doc.
    doc->GetRuns().SetTimeCourseStore({});
    doc->GetInstrumentSide().SetDialogRunner({});
    closeDocument(doc);
    doc = nullptr;
}

} // namespace
} // namespace KineticsWindowTesting
