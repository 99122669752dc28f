// The configuration sheet and its connection, maintenance and lamp lighting time pages against the
// simulated RX-630.
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/DriverFixture.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/CommConfigPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/MaintenancePages.h"
#include "Spectro/Instruments/UVComSrc/RX62X/RX62XControl.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/SystemInitDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace VantorTest {
namespace {

using TevUtil::ScopedRecordingMessages;

// A page that the stage's maintenance page stands for.
class StagePage : public CCSHelpPPG {
public:
    // The title is what the page list test compares, so it has to match the expected entry
    // exactly.
    StagePage() : CCSHelpPPG(5230) { setWindowTitle(QStringLiteral("X-Y Stage")); }
};

// Helpers for two ways of testing: a single page put into a sheet by hand, or the whole sheet as
// the driver builds it, reached through configSheetRunner.
class VantorConfigPages : public VantorDriver {
protected:
    // A sheet that holds one page, opened as the sheet opens it.
    template <class Page>
    void host(CConfigPps& sheet, Page& page)
    {
        // The page must belong to the sheet before the sheet is initialised, and the page's own
        // InitPage comes last. A failed ASSERT only leaves this helper, so the test itself would
        // go on.
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.InitDialog());
        ASSERT_TRUE(page.InitPage());
    }
    // Every control that takes input can be reached with the keyboard.
    static void expectKeyboardReachable(QWidget* page)
    {
        // Buttons of every kind, check boxes included, must take focus by Tab; the mnemonic is
        // asked of push buttons only.
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
            EXPECT_NE(b->focusPolicy() & Qt::TabFocus, 0) << b->text().toStdString();
        for (QAbstractButton* b : page->findChildren<QPushButton*>())
            EXPECT_TRUE(b->text().contains(u'&')) << b->text().toStdString();
    }
    // The texts alone, in the order the messages came up, for comparison with a plain list.
    static QStringList texts(const ScopedRecordingMessages& messages)
    {
        QStringList out;
        for (const auto& m : messages.messages())
            out << m.text;
        return out;
    }
};

// Three conditions decide the pages. Connection needs the serial protocol, which an empty library
// name also means and whose case does not matter. Maintenance and lighting time need a link. The
// stage page needs both the stage (code 9) and a link, so the second case, with the stage but
// unconnected, does not get it.
TEST_F(VantorConfigPages, PagesFollowTheProtocolTheLinkAndTheStage)
{
    struct Case {
        const char* library;
        bool connected;
        int attachment;
        QStringList pages;
    } cases[] = {
        {"", true, 0, {"Connection", "Initialize", "Maintenance", "Lighting Time of Lamp"}},
        {"SerialProto.DLL", false, 9, {"Connection", "Initialize"}},
        {"netproto.dll", true, 0, {"Initialize", "Maintenance", "Lighting Time of Lamp"}},
        {"", true, 9, {"Connection", "Initialize", "Maintenance", "Lighting Time of Lamp", "X-Y Stage"}},
    };
    stageMaintenancePageFactory() = [](CVantorControl&) { return std::make_unique<StagePage>(); };
    int shot = 0;
    for (const Case& c : cases) {
        setLibrary(QString()); // the link itself goes through the serial library
        if (c.connected)
            connect();
        else
            start();
        // Changed only once the link is up: the sheet then sees the case's protocol while the
        // connection underneath stays serial.
        setLibrary(QString::fromLatin1(c.library));
        driver->setAttachmentType(c.attachment, 0);
        QStringList titles;
        // Runs in place of the modal sheet, which would wait for a user. The lambda refers to
        // locals of this round, so ShowConfigDialog has to be called before the round ends.
        driver->configSheetRunner = [&](CConfigPps& sheet) {
            ASSERT_TRUE(sheet.InitDialog());
            sheet.show();
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                titles << sheet.GetPage(i)->windowTitle();
                // Each page is made active before its controls are examined, as it would be when a
                // user turns to it.
                sheet.SetActivePage(i);
                expectKeyboardReachable(sheet.GetPage(i));
                if (shot == 0)
                    sheet.grab().save(QStringLiteral("/tmp/vantor-sheet-%1.png").arg(i));
            }
            // The driver expects the sheet to be closed by the time the runner returns; Cancel
            // does so without taking over values.
            sheet.PressButton(PSBTN_CANCEL);
        };
        EXPECT_EQ(driver->ShowConfigDialog(nullptr), S_OK);
        // Joined into one string, so that a failure prints the two page lists side by side.
        EXPECT_EQ(titles.join(u'|').toStdString(), c.pages.join(u'|').toStdString()) << c.library;
        ++shot;
        // The driver goes first, while the instrument it is linked to still exists; the next round
        // then builds a new pair.
        driver.reset();
        sim.reset();
    }
    stageMaintenancePageFactory() = nullptr;
}

TEST_F(VantorConfigPages, OKTakesBackTheFilterLockAndTheQuickFlag)
{
    connect();
    setLibrary(QString());
    // The starting value must be 0, or the 1 found after OK would prove nothing.
    ASSERT_EQ(driver->device().settings().filterNormal, 0);
    driver->configSheetRunner = [&](CConfigPps& sheet) {
        ASSERT_TRUE(sheet.InitDialog());
        sheet.show();
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            sheet.SetActivePage(i);
            // The pages are found by class, since their position depends on the protocol and the
            // link.
            if (auto* m = qobject_cast<CMaintenancePpg*>(sheet.GetPage(i)))
                m->filterLockBox()->setChecked(true);
            if (auto* q = qobject_cast<CInitializePpg*>(sheet.GetPage(i)))
                q->quickBox()->setChecked(true);
        }
        // Emptied just before OK, so that the filter request checked below can only come from OK
        // and not from opening the pages.
        sim->clearRecord();
        sheet.PressButton(PSBTN_OK);
    };
    EXPECT_EQ(driver->ShowConfigDialog(nullptr), S_OK);
    EXPECT_EQ(driver->device().settings().filterNormal, 1);
    EXPECT_TRUE(driver->quickInitialization());
    // The new filter mode went to the instrument (mode 0, sent as 1).
    EXPECT_EQ(sent(G::Filter, P::OpExecute), (std::vector<std::vector<std::int32_t>>{{1}}));
}

// Opens the page once with an instrument that knows the lamp time command and once with one that
// does not. The second is a normal state of older firmware: the page explains it in its own line
// and disables both resets, with no error box.
TEST_F(VantorConfigPages, LampTimePageShowsHoursAndExplainsAMissingCommand)
{
    for (bool known : {true, false}) {
        NewerModelOptions options;
        options.lampTimeKnown = known;
        connect(options);
        ScopedRecordingMessages messages;
        CConfigPps sheet(nullptr, InstrumentKey, true);
        CLampUsedTimePpg page(*driver);
        host(sheet, page);
        if (known) {
            // The hours are padded to four characters, so 800 has a leading space and 1200 has
            // none.
            EXPECT_EQ(page.wiHours(), QStringLiteral(" 800"));
            EXPECT_EQ(page.d2Hours(), QStringLiteral("1200"));
            // A single space, not an empty text, stands for having nothing to report.
            EXPECT_EQ(page.messageLine(), QStringLiteral(" "));
            // Lamp 1 is the WI lamp and lamp 0 the D2 lamp, here and for the reset buttons.
            EXPECT_TRUE(page.ratedLine(1)->text().contains("2000 hours"));
            EXPECT_TRUE(page.ratedLine(0)->text().contains("300 hours (RX-639)"));
            sheet.grab().save(QStringLiteral("/tmp/vantor-lamp-time.png"));
        } else {
            EXPECT_EQ(page.messageLine(), QStringLiteral("The current firmware does not support this function."));
            sheet.grab().save(QStringLiteral("/tmp/vantor-lamp-time-unsupported.png"));
        }
        EXPECT_EQ(page.resetButton(0)->isEnabled(), known);
        EXPECT_EQ(page.resetButton(1)->isEnabled(), known);
        EXPECT_TRUE(messages.messages().isEmpty()); // no error box
        driver.reset();
        sim.reset();
    }
}

// A reset asks first. OK sends one request, reads the hours again and writes a history entry if a
// sink is attached; without a sink the reset still works. Cancel must leave the hours, the
// instrument and the history untouched.
TEST_F(VantorConfigPages, LampTimeResetAsksResetsRecordsWithASinkAndShowsTheHoursAgain)
{
    struct Case {
        int lamp;
        int answer;
        bool sink;
        const char* asked;
        QStringList history;
    } cases[] = {
        {1, IDOK, true, "Reset the lighting time of WI Lamp.", {"WI Lamp time - Reset"}},
        {0, IDOK, true, "Reset the lighting time of D2 Lamp.", {"D2 Lamp time - Reset"}},
        {1, IDOK, false, "Reset the lighting time of WI Lamp.", {}},
        {1, IDCANCEL, true, "Reset the lighting time of WI Lamp.", {}},
    };
    for (const Case& c : cases) {
        connect();
        // Made in every round but attached only when the case says so, so that its array count can
        // be checked in the same way either way.
        ComPtr<HistorySink> sink(new HistorySink);
        if (c.sink) {
            ASSERT_EQ(driver->Advise(sink.get()), S_OK);
        }
        CConfigPps sheet(nullptr, InstrumentKey, true);
        CLampUsedTimePpg page(*driver);
        host(sheet, page);
        const QString before = c.lamp ? page.wiHours() : page.d2Hours();
        ScopedRecordingMessages messages;
        // Queued before the click, because the question is answered while click() is still
        // running.
        messages.queueAnswer(c.answer);
        // Opening the page has already read the hours; those requests must not count against the
        // reset.
        sim->clearRecord();
        page.resetButton(c.lamp)->click();
        ASSERT_EQ(messages.messages().size(), 1);
        // Only the beginning is compared, since the message may go on after this sentence.
        EXPECT_TRUE(messages.messages()[0].text.startsWith(c.asked));
        const QString after = c.lamp ? page.wiHours() : page.d2Hours();
        if (c.answer == IDOK) {
            EXPECT_EQ(after, QStringLiteral("   0"));
            EXPECT_EQ(sent(G::LampUsedTime, P::OpExecute).size(), 1u);
        } else {
            EXPECT_EQ(after, before);
            // Cancel sends nothing at all, not even a new reading of the hours.
            EXPECT_TRUE(sim->requests().empty());
        }
        // The entry arrives as one array per reset, and an unattached sink stays empty.
        EXPECT_EQ(sink->arrays.size(), c.history.isEmpty() ? 0u : 1u);
        if (!sink->arrays.empty()) {
            EXPECT_EQ(sink->arrays[0], c.history);
        }
        driver.reset();
        sim.reset();
    }
}

// The page is opened against an instrument with no lamp, the WI lamp or the D2 lamp overheated,
// and then on an unconnected driver of the other family. What it shows is read while it opens, so
// the options are set before connecting.
TEST_F(VantorConfigPages, MaintenancePageReadsLampsConditionAndFirmware)
{
    struct Case {
        int overheated;
        const char* condition;
    } cases[] = {{0, "-- Normal Condition --"}, {1, "!! WI  - OVERHEAT !!"}, {2, "!! D2 - OVERHEAT !!"}};
    for (const Case& c : cases) {
        NewerModelOptions options;
        options.overheatedLamp = c.overheated;
        connect(options);
        CConfigPps sheet(nullptr, InstrumentKey, true);
        CMaintenancePpg page(*driver, 0);
        host(sheet, page);
        EXPECT_EQ(page.conditionLine(), QString::fromLatin1(c.condition));
        // The versions depend on the simulated instrument, so only the form is checked: digits, a
        // point and exactly two digits. 1.05 would pass and 1.5 would not.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Firmware Version \\(\\d+\\.\\d\\d\\)$"))
                        .match(page.firmwareGroup()->title()).hasMatch())
            << page.firmwareGroup()->title().toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(page.firmwareLine(i)).hasMatch());
        EXPECT_FALSE(page.mirrorProtectBox()->isHidden()); // rx63x
        EXPECT_TRUE(page.resetControlButton()->isEnabled());
        // The picture and the keyboard check need only one round, as the controls are the same in
        // all three.
        if (c.overheated == 0) {
            sheet.show();
            sheet.grab().save(QStringLiteral("/tmp/vantor-maintenance.png"));
            expectKeyboardReachable(&page);
        }
        driver.reset();
        sim.reset();
    }
    // The RX62X driver never shows the mirror-protect row; without a link everything is disabled.
    ComPtr<CRX62XControl> rx62x = CRX62XControl::create();
    CConfigPps sheet(nullptr, InstrumentKey, false);
    CMaintenancePpg page(*rx62x, 0);
    host(sheet, page);
    EXPECT_TRUE(page.mirrorProtectBox()->isHidden());
    EXPECT_FALSE(page.performButton()->isEnabled());
    EXPECT_FALSE(page.lampBox(1)->isEnabled());
}

TEST_F(VantorConfigPages, MaintenanceCommandsGoAtOnce)
{
    connect();
    // Must come before the page opens, because the page notes the wavelength then and returns to
    // it after zero order. The value is kept in hundredths of a nanometre: 600.0 becomes 60000.
    ASSERT_EQ(driver->GoToWavelength(600.0), S_OK);
    CConfigPps sheet(nullptr, InstrumentKey, true);
    CMaintenancePpg page(*driver, 0);
    host(sheet, page);
    ASSERT_EQ(page.returnWavelength(), 60000);
    ScopedRecordingMessages messages;

    // Lamps switch at once.
    const bool wi = model->lampOn(1);
    page.lampBox(1)->click();
    // Compared with the state before the click, so the test does not depend on whether the lamp
    // starts on or off.
    EXPECT_NE(model->lampOn(1), wi);
    // Mirror protect goes at once (1 = protect on, 0 = disabled).
    sim->clearRecord();
    page.mirrorProtectBox()->click();
    // Protection was on when the page opened, so the first click turns it off and sends 0.
    EXPECT_EQ(sent(G::MirrorProtect, P::OpExecute), (std::vector<std::vector<std::int32_t>>{{0}}));
    // 0 % correction: auto zero with 1.
    sim->clearRecord();
    page.performButton()->click();
    // The word sent is 2, one above the mode, in the same way as filter mode 0 goes out as 1.
    EXPECT_EQ(sent(G::AutoZero, P::OpExecute), (std::vector<std::vector<std::int32_t>>{{2}}));

    // Zero-order light: Cancel sends nothing and unchecks; OK goes to order 0; unchecking returns.
    sim->clearRecord();
    messages.queueAnswer(IDCANCEL);
    page.zeroOrderBox()->click();
    // The click itself checks the box, so after Cancel the page has to take the mark back.
    EXPECT_FALSE(page.zeroOrderBox()->isChecked());
    EXPECT_TRUE(sim->requests().empty());
    messages.queueAnswer(IDOK);
    page.zeroOrderBox()->click();
    EXPECT_EQ(model->wavelength(), 0);
    page.zeroOrderBox()->click();
    EXPECT_EQ(model->wavelength(), 60000);
    // Three clicks but two messages: returning from zero order is harmless to the detectors and
    // asks nothing.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, "You are about to Set Zero Order Light!\nPlease Protect the Detectors!");
    // The second button is the default, so pressing Enter without reading cancels.
    EXPECT_EQ(messages.messages()[0].style, MB_ICONWARNING | MB_OKCANCEL | MB_DEFBUTTON2);

    // Cancel of the sheet sends the stored mirror-protect state back.
    sim->clearRecord();
    // Called directly, as the sheet would on Cancel. The click above had switched protection off
    // at once, so it takes a request of its own to restore the stored state.
    page.OnCancel();
    EXPECT_EQ(sent(G::MirrorProtect, P::OpExecute), (std::vector<std::vector<std::int32_t>>{{1}}));
}

TEST_F(VantorConfigPages, SystemLockAsksThenDisablesAllAndClosesTheLink)
{
    // A fresh connection for each answer, because the lock ends the link.
    for (int answer : {IDCANCEL, IDOK}) {
        connect();
        CConfigPps sheet(nullptr, InstrumentKey, true);
        CMaintenancePpg page(*driver, 0);
        host(sheet, page);
        ScopedRecordingMessages messages;
        // Answers the question only; the notice that follows a lock takes the recorder's default.
        messages.queueAnswer(answer);
        sim->clearRecord();
        page.systemLockBox()->click();
        const bool locked = answer == IDOK;
        // As with zero-order light, a refused question has to take the mark off the box again.
        EXPECT_EQ(page.systemLockBox()->isChecked(), locked);
        EXPECT_EQ(sent(G::SystemLock, P::OpExecute).size(), locked ? 1u : 0u);
        EXPECT_EQ(page.performButton()->isEnabled(), !locked);
        EXPECT_EQ(driver->device().state() == CVantorDevice::NoLink, locked);
        // The question comes in both rounds and the notice only after a lock; comparing the whole
        // list also fixes their order.
        QStringList expected{"You are about to Lock Down the Optical Bench!\n        Are You Sure?"};
        if (locked)
            expected << "Photometer Locked\nPlease Turn Photometer Off!";
        EXPECT_EQ(texts(messages), expected);
        driver.reset();
        sim.reset();
    }
}

// After a reset the page polls the control until it leaves state 2, the time-out passes or the
// user cancels. States 3, 4 and 7 end the wait at once with their own line. The last two cases
// stay at 2 for good: one has a short time-out, the other a long one so that only Cancel can end
// it.
TEST_F(VantorConfigPages, ResetControlShowsTheStateAndAStuckControlNeverHangs)
{
    struct Case {
        int after;
        int timeoutMs;
        bool cancel;
        const char* line;
        bool timedOut;
    } cases[] = {
        {3, 60000, false, "Control -- Done", false},
        {4, 60000, false, "!! Out of Control !!", false},
        {7, 60000, false, "Invalid Parameters!!", false},
        {2, 2000, false, "During Controlling!!", true},
        {2, 60000, true, "During Controlling!!", false},
    };
    for (const Case& c : cases) {
        NewerModelOptions options;
        options.pbsStateAfterReset = c.after;
        connect(options);
        driver->device().setWaitTimeoutMs(c.timeoutMs);
        CConfigPps sheet(nullptr, InstrumentKey, true);
        CMaintenancePpg page(*driver, 0);
        // Short pauses keep the test quick; they also set the number of state reads that is
        // allowed below.
        page.setPbsPollMs(20);
        page.setPbsSettleMs(50);
        host(sheet, page);
        ScopedRecordingMessages messages;
        bool sawBusy = false;
        // Counts the state requests so far, so a difference between two calls shows whether the
        // page has read again.
        auto stateReads = [&] { return sent(G::PbSTemperatureControl, P::OpGet).size(); };
        std::size_t readsAtCancel = 0;
        QTimer poke;
        // Fires from within the click below, since the page keeps handling events while it waits.
        // Nothing else could press Cancel, as click() does not return until the wait is over.
        QObject::connect(&poke, &QTimer::timeout, [&] {
            // Shown, not merely built: the settle pause after a reset keeps the window unshown.
            if (QProgressDialog* busy = page.pbsBusyWindow(); busy && busy->isVisible()) {
                sawBusy = true;
                if (c.cancel) {
                    // Noted just before the cancel, so a single further read would show.
                    readsAtCancel = stateReads();
                    busy->cancel();
                }
            }
        });
        poke.start(100);
        page.resetControlButton()->click();
        if (c.cancel) { // the wait ends at its next look, without reading the state again
            EXPECT_EQ(stateReads(), readsAtCancel);
        }
        if (c.timedOut) { // reads at least 20 ms apart, until the first look past the time-out
            // For 2000 ms this allows 100 reads and two to spare; a loop without a pause between
            // its reads would exceed it by far.
            EXPECT_LE(stateReads(), std::size_t(c.timeoutMs / 20 + 2));
        }
        EXPECT_EQ(page.pbsStateLine(), QString::fromLatin1(c.line)) << c.after;
        // The window may appear only while the control is really busy; a state that settles at
        // once must not flash it.
        EXPECT_EQ(sawBusy, c.after == 2);
        // Only a time-out is reported. A cancel is the user's own doing and needs no message.
        EXPECT_EQ(texts(messages).contains("The PbS temperature control did not settle in time."), c.timedOut);
        EXPECT_EQ(page.pbsBusyWindow(), nullptr);
        driver.reset();
        sim.reset();
    }
}

// By keys the list's current item may lose its selection (Ctrl+Space): the port the keys leave
// current is the choice all the same.
TEST_F(VantorConfigPages, ThePortTheKeysLeaveCurrentIsTheChoiceSelectedOrNot)
{
    BinaryOptions line;
    BinaryInstrument other(line, std::make_shared<NewerInstrumentModel>());
    ASSERT_TRUE(other.start());
    // A second simulated instrument makes COM7 exist, so that there is a port to move to.
    ASSERT_TRUE(other.mapComPort(7));
    CConfigPps sheet(nullptr, InstrumentKey, false);
    CCommConfigPpg page;
    host(sheet, page);
    sheet.show();
    QListWidget* list = page.portList();
    list->setFocus();
    // The count bounds the key presses, so the loop also ends if COM7 is missing, and the
    // assertions after it then fail.
    for (int i = 0;
         i < list->count() && !(list->currentItem() && list->currentItem()->data(Qt::UserRole).toInt() == 7);
         ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(list->currentItem());
    ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), 7);
    // Takes the selection off the current item without moving away from it, which leaves the list
    // with a current row and no selected one.
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->selectedItems().isEmpty());
    // Leaving the page is the step that turns the list's state into the page's port.
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.port(), 7);
}

TEST_F(VantorConfigPages, PortPageListsMappedAndHeldPortsAndWritesTheChoice)
{
    connect(); // the driver holds COM5
    BinaryOptions line;
    BinaryInstrument other(line, std::make_shared<NewerInstrumentModel>());
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(other.mapComPort(7));
    const std::vector<int> ports = availableComPorts();
    // COM5 must be listed although the driver has it open: a search that tried to open each port
    // would miss it.
    EXPECT_NE(std::find(ports.begin(), ports.end(), 5), ports.end());
    EXPECT_NE(std::find(ports.begin(), ports.end(), 7), ports.end());

    CConfigPps sheet(nullptr, InstrumentKey, true);
    CCommConfigPpg page;
    host(sheet, page);
    sheet.show();
    QListWidgetItem* seven = nullptr;
    for (int i = 0; i < page.portList()->count(); ++i) {
        QListWidgetItem* item = page.portList()->item(i);
        if (item->data(Qt::UserRole).toInt() == 7)
            seven = item;
        if (item->data(Qt::UserRole).toInt() == 5) {
            // The page opens on the port in use, so leaving it untouched changes nothing.
            EXPECT_TRUE(item->isSelected());
        }
    }
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->text(), "Communications Port(COM7)");
    sheet.grab().save(QStringLiteral("/tmp/vantor-connection.png"));
    page.portList()->setCurrentItem(seven);
    ScopedRecordingMessages messages;
    // The choice moves from 5 to 7, which brings up the notice; the running link keeps its port
    // until it is made again.
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(texts(messages), QStringList{"Please disconnect and connect to make new port setting active."});
    // Only OK writes the port to the registry, so the value is read from there and not from the
    // page.
    page.OnOK();
    Key key;
    ASSERT_EQ(Key::localMachine().open(RsKey, key), ERROR_SUCCESS);
    DWORD port = 0;
    ASSERT_EQ(key.queryDWord(QStringLiteral("Port"), port), ERROR_SUCCESS);
    EXPECT_EQ(port, 7u);
    // Disconnecting keeps the written port.
    EXPECT_EQ(driver->Disconnect(), S_OK);
    ASSERT_EQ(Key::localMachine().open(RsKey, key), ERROR_SUCCESS);
    EXPECT_EQ(key.dwordValue(QStringLiteral("Port"), 0), 7u);

    // A stored port above 30 opens as port 1; leaving with the same port says nothing.
    setDWord(RsKey, "Port", 31);
    // A page takes the port when it opens, so the changed registry value needs a new one.
    CConfigPps second(nullptr, InstrumentKey, true);
    CCommConfigPpg again;
    host(second, again);
    EXPECT_EQ(again.port(), 1);
    messages.clear();
    // The comparison is with port 1, as which the page opened, and not with the stored 31; no
    // change was made, so no notice appears.
    ASSERT_TRUE(again.OnKillActive());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Digits beyond the set number are rounded away and filled with zeros: 12345 with three digits is
// 12300. Small numbers are written out in full, and missing digits are not padded, so 0.29 with
// three digits does not become 0.290.
TEST(VantorNumberEdit, WritesSignificantDigitsWithoutExponent)
{
    CVantorNumberEdit edit;
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {{12345.0, 3, "12300"}, {0.000012, 2, "0.000012"}, {0.29, 3, "0.29"}};
    for (const Case& c : cases) {
        // The number of digits is set before the value, since SetFloat forms the text with it.
        edit.SetNumSigDigits(c.digits);
        edit.SetFloat(c.value);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
        double back = 0;
        ASSERT_TRUE(edit.GetFloat(back));
        // Reading back gives the value of the text, 12300 in the first case, and not the 12345
        // that was set.
        EXPECT_DOUBLE_EQ(back, QString::fromLatin1(c.text).toDouble());
    }
}

} // namespace
} // namespace VantorTest
