// The configuration sheet and its port page, against the simulator on the mapped port.
#include "Spectro/Instruments/UVComSrc/SerialCore/ConfigSheet.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/LampTimePage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/MaintenancePage.h"

#include <QCheckBox>
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/DriverPageHost.h"
#include "Spectro/Instruments/UVComSrc/RX42X/RX42XControl.h"
#include "Spectro/Instruments/UVComSrc/RX61X/RX61XControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/SimulatedInstrument.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Platform/Serial/SerialPort.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace UVCom;
using namespace UVComTesting;

namespace ConfigSheetTesting {

// Drives the configuration sheet of a CRX23XControl that talks to a simulated instrument, and
// compares what the sheet shows with what reaches the driver, the registry and the simulator.
// SetUp stores the port before the driver reads its settings. Tests of the open sheet hand their
// steps to runSheet, which runs them from inside the modal sheet's event loop; afterwards they
// look at driver->port(), storedPort(), the recorded messages or the history lines. The last test
// instead puts the maintenance page of two other families into a sheet of its own.
class ConfigSheet : public Testing::TempEnvTest {
protected:
    // The port has to be in the registry before InitFromRegistry, which takes it over into the
    // driver. The driver is left unconnected: a test that needs the link calls Connect itself, and
    // one that needs another stored port writes it and creates a new driver.
    void SetUp() override
    {
        TempEnvTest::SetUp();
        setLinkTimeout(1000);
        startSimulator(sim);
        writePortSetting();
        driver = CRX23XControl::create();
        ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    }
    // The driver goes before the simulator, so its release still finds the instrument at the other
    // end of the line, and both go before the base class cleans up.
    void TearDown() override
    {
        driver.reset();
        sim.reset();
        TempEnvTest::TearDown();
    }
    // Runs the sheet; act sees it open and closes it.
    HRESULT runSheet(const std::function<void(CConfigPps&)>& act)
    {
        // Stays false when ShowConfigDialog returns without the steps having run; such a call
        // would otherwise pass with nothing tested.
        bool acted = false;
        // ShowConfigDialog blocks until the sheet is closed, so the steps are queued before the
        // call. The zero timer fires once the sheet's event loop runs, when the sheet is the
        // active modal widget. The captured references are still valid then, because this function
        // is waiting in ShowConfigDialog.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CConfigPps*>(QApplication::activeModalWidget());
            // A modal window of another kind is closed once the failure is noted, as
            // ShowConfigDialog would not return while it stays open.
            if (!sheet) {
                ADD_FAILURE() << "no sheet";
                QApplication::activeModalWidget()->close();
                return;
            }
            acted = true;
            act(*sheet);
        });
        const HRESULT hr = driver->ShowConfigDialog(nullptr);
        EXPECT_TRUE(acted);
        return hr;
    }
    // Reads through a freshly opened key, so it tells what OK or Cancel left in the registry and
    // not what the driver holds. Gives 0 when the key cannot be opened.
    DWORD storedPort()
    {
        Platform::Registry::Key key;
        DWORD port = 0;
        if (Platform::Registry::Key::localMachine().open(QString::fromLatin1(InstrumentKey) +
                                                             QStringLiteral("\\Serial Port Settings"),
                                                         key) == ERROR_SUCCESS)
            key.queryDWord(QStringLiteral("Port"), port);
        return port;
    }
    // Null when page 0 has no such control or the control is not a QListWidget; the tests that
    // walk the list assert on that first.
    static QListWidget* ports(CConfigPps& sheet)
    {
        return control<QListWidget>(sheet.GetPage(0), CCommConfigPpg::IDC_PORTS);
    }
    // Finds the row by the port number kept under Qt::UserRole, since a row index says nothing
    // about the port. A number that is not listed leaves the current row as it was.
    static void select(CConfigPps& sheet, int port)
    {
        QListWidget* list = ports(sheet);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == port)
                list->setCurrentRow(i);
    }

    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> sim;
    ComPtr<CRX23XControl> driver;
};

TEST_F(ConfigSheet, PortsThatAreThereAreListedHeldOrNot)
{
    // A second simulated line on COM5, held open by another user of the port.
    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> other;
    Testing::InstrumentSim::SimOptions options;
    other = std::make_unique<Testing::InstrumentSim::SerialInstrument>(options);
    ASSERT_TRUE(other->start());
    ASSERT_TRUE(other->mapComPort(5));
    // Stays open until the test ends, so presentComPorts has to report COM5 while somebody holds
    // it.
    Platform::Serial::SerialPort holder;
    ASSERT_TRUE(holder.open(5));
    // An unmapped number whose default device does not exist.
    int absent = 0;
    // COMn falls back to /dev/ttyS(n-1), so n = 30 is looked for as /dev/ttyS29. Port and 5 are
    // passed over because they are mapped to simulators, whatever devices exist. If no device is
    // missing, absent stays 0 and the assertion below stops the test.
    for (int n = 30; n > 0 && !absent; --n)
        if (n != Port && n != 5 && !QFile::exists(QStringLiteral("/dev/ttyS%1").arg(n - 1)))
            absent = n;
    ASSERT_NE(absent, 0);

    const QList<int> present = presentComPorts();
    EXPECT_TRUE(present.contains(Port));
    EXPECT_TRUE(present.contains(5));
    EXPECT_FALSE(present.contains(absent)) << absent;
}

TEST_F(ConfigSheet, AStoredPortAbove30IsShownAsPort1AndOkStoresIt)
{
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::localMachine().create(
                  QString::fromLatin1(InstrumentKey) + QStringLiteral("\\Serial Port Settings"), key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.setDWord(QStringLiteral("Port"), 31), ERROR_SUCCESS);
    // The driver made by SetUp has already read its port, so a new one is needed to pick up 31. It
    // keeps that number unchanged; the fallback to 1 belongs to the sheet.
    driver = CRX23XControl::create();
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    ASSERT_EQ(driver->port(), 31);

    // Cancel writes nothing.
    EXPECT_EQ(runSheet([](CConfigPps& sheet) { sheet.PressButton(PSBTN_CANCEL); }), S_OK);
    EXPECT_EQ(driver->port(), 31);
    EXPECT_EQ(storedPort(), 31u);

    EXPECT_EQ(runSheet([](CConfigPps& sheet) {
                  EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Configure"));
                  EXPECT_EQ(sheet.GetPageCount(), 1); // not connected: the port page alone
                  EXPECT_FALSE(sheet.button(PSBTN_APPLYNOW)->isVisible());
                  sheet.PressButton(PSBTN_OK);
              }),
              S_OK);
    // The steps select no port, so this 1 is the row the sheet chose by itself for the stored 31,
    // and OK passed it on to the driver and the registry.
    EXPECT_EQ(driver->port(), 1);
    EXPECT_EQ(storedPort(), 1u);
}

TEST_F(ConfigSheet, ChoosingAnotherPortWhileConnectedWarnsEachTime)
{
    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> other; // a second port to choose
    other = std::make_unique<Testing::InstrumentSim::SerialInstrument>(Testing::InstrumentSim::SimOptions{});
    ASSERT_TRUE(other->start());
    // COM5 must be mapped before the sheet opens; if it were not listed, select(sheet, 5) would
    // change nothing and no warning would come.
    ASSERT_TRUE(other->mapComPort(5));
    ASSERT_EQ(driver->Connect(), S_OK);
    TevUtil::ScopedRecordingMessages messages;
    EXPECT_EQ(runSheet([&](CConfigPps& sheet) {
                  QListWidget* list = ports(sheet);
                  ASSERT_NE(list, nullptr);
                  QStringList items;
                  for (int i = 0; i < list->count(); ++i)
                      items << list->item(i)->text();
                  EXPECT_TRUE(items.contains(QStringLiteral("Communications Port(COM3)")));
                  EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), Port);
                  shot(&sheet, "config-sheet-port-page");
                  // The same port again: no warning on leaving.
                  auto* page = static_cast<CCommConfigPpg*>(sheet.GetPage(0));
                  // OnKillActive is what runs when the page is left, so calling it directly leaves
                  // the page several times without closing the sheet. It returns true with the
                  // warning as well, so the warning does not hold the user on the page.
                  EXPECT_TRUE(page->OnKillActive());
                  EXPECT_TRUE(messages.messages().isEmpty());
                  // Another one: the warning, every time the page is left with it.
                  select(sheet, 5);
                  EXPECT_TRUE(page->OnKillActive());
                  EXPECT_TRUE(page->OnKillActive());
                  EXPECT_EQ(messages.ids(), (QList<UINT>{5240, 5240}));
                  // Back to the connected port before OK, so nothing changes and the link is kept:
                  // the driver is still on Port and Idle afterwards.
                  select(sheet, Port);
                  sheet.PressButton(PSBTN_OK);
              }),
              S_OK);
    EXPECT_EQ(driver->port(), Port);
    EXPECT_EQ(driver->state(), Idle);
}

// By keys the list's current item may lose its selection (Ctrl+Space) or move without it
// (Ctrl+arrows): the port the user leaves the focus on is the one Enter stores.
TEST_F(ConfigSheet, ThePortTheKeysLeaveCurrentIsStoredWhetherSelectedOrNot)
{
    // Starting from port 1 means that Port in the registry at the end can only come from the keys
    // pressed here.
    Testing::InstrumentSim::setMachineDWord(
        QString::fromLatin1(InstrumentKey) + QStringLiteral("\\Serial Port Settings"), "Port", 1);
    driver = CRX23XControl::create();
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    ASSERT_EQ(driver->port(), 1);
    EXPECT_EQ(runSheet([&](CConfigPps& sheet) {
                  QListWidget* list = ports(sheet);
                  ASSERT_NE(list, nullptr);
                  list->setFocus();
                  // Down to the simulator's port, then its selection taken away.
                  for (int i = 0;
                       i < list->count() && list->currentItem()->data(Qt::UserRole).toInt() != Port; ++i)
                      QTest::keyClick(list, Qt::Key_Down);
                  // The loop also ends after as many key presses as there are rows, so it still
                  // has to be checked that the port was reached.
                  ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), Port);
                  // Ctrl+Space toggles the selection of the current item: currentItem() stays on
                  // the port while selectedItems() becomes empty. Code that stored the selected
                  // item would find no port here.
                  QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
                  ASSERT_TRUE(list->selectedItems().isEmpty());
                  // Return alone ends the sheet as OK does, with no button pressed.
                  QTest::keyClick(list, Qt::Key_Return);
              }),
              S_OK);
    EXPECT_EQ(driver->port(), Port);
    EXPECT_EQ(storedPort(), DWORD(Port));
}

TEST_F(ConfigSheet, TheLampPageShowsHoursAndResetsThemWhenConfirmed)
{
    ASSERT_EQ(driver->Connect(), S_OK);
    auto sink = Testing::RecordingHistorySink::create();
    ASSERT_EQ(driver->Advise(sink.get()), S_OK);
    TevUtil::ScopedRecordingMessages messages;
    messages.queueAnswer(IDCANCEL); // the first reset is refused
    messages.queueAnswer(IDOK);
    EXPECT_EQ(runSheet([&](CConfigPps& sheet) {
                  ASSERT_EQ(sheet.GetPageCount(), 3); // port, maintenance, lamp used time (type 9)
                  EXPECT_EQ(sheet.GetPage(1)->caption(), QStringLiteral("Maintenance"));
                  ASSERT_TRUE(sheet.SetActivePage(2));
                  QWidget* page = sheet.GetPage(2);
                  // The hours are padded on the left to four characters: 2 gets three spaces, 84
                  // gets two.
                  EXPECT_EQ(control<QLabel>(page, CLampUsedTimePpg::IDC_WI_HOURS)->text(), QStringLiteral("   2"));
                  EXPECT_EQ(control<QLabel>(page, CLampUsedTimePpg::IDC_D2_HOURS)->text(), QStringLiteral("  84"));
                  shot(&sheet, "config-sheet-lamp-page");
                  auto* resetWi = control<QPushButton>(page, CLampUsedTimePpg::IDC_RESET_WI);
                  // Connecting and opening the page may have sent commands already, so the refusal
                  // is measured against the count at this point.
                  const size_t sent = sim->commands().size();
                  resetWi->click(); // Cancel: nothing sent
                  EXPECT_EQ(sim->commands().size(), sent);
                  EXPECT_EQ(control<QLabel>(page, CLampUsedTimePpg::IDC_WI_HOURS)->text(), QStringLiteral("   2"));
                  resetWi->click();
                  // WI drops to 0 while D2 stays at 84, so the reset touched just the lamp whose
                  // button was clicked.
                  EXPECT_EQ(control<QLabel>(page, CLampUsedTimePpg::IDC_WI_HOURS)->text(), QStringLiteral("   0"));
                  EXPECT_EQ(control<QLabel>(page, CLampUsedTimePpg::IDC_D2_HOURS)->text(), QStringLiteral("  84"));
                  sheet.PressButton(PSBTN_CANCEL);
              }),
              S_OK);
    // Two equal ids show that the question is asked again after a refusal; the single history line
    // below shows that the refused click was not logged as a reset.
    EXPECT_EQ(messages.ids(), (QList<UINT>{5246, 5246}));
    // value(0) gives a default entry for an empty list, so a missing message fails the comparison
    // and does not crash.
    EXPECT_EQ(messages.messages().value(0).style, UINT(MB_OKCANCEL));
    EXPECT_EQ(sink->lines, QStringList{"WI Lamp time - Reset"});
}

TEST_F(ConfigSheet, FirmwareWithoutLampTimesDisablesTheResetsQuietly)
{
    Testing::InstrumentSim::ModelOptions model;
    model.lampTimeCommand = false;
    {
        // The model is replaced under its lock and before Connect, so the driver meets the
        // firmware without the command from its first exchange.
        std::lock_guard lock(sim->modelLock());
        sim->model() = Testing::InstrumentSim::InstrumentModel(model);
    }
    ASSERT_EQ(driver->Connect(), S_OK);
    TevUtil::ScopedRecordingMessages messages;
    EXPECT_EQ(runSheet([&](CConfigPps& sheet) {
                  // The lamp page is there even though the instrument lacks the command; it says
                  // so in its status line and by disabled controls, not in a message box.
                  ASSERT_EQ(sheet.GetPageCount(), 3);
                  ASSERT_TRUE(sheet.SetActivePage(2));
                  QWidget* page = sheet.GetPage(2);
                  EXPECT_EQ(control<QLabel>(page, CLampUsedTimePpg::IDC_STATUS)->text(),
                            QStringLiteral("The current instrument firmware does not support:"));
                  for (int id : {int(CLampUsedTimePpg::IDC_RESET_WI), int(CLampUsedTimePpg::IDC_RESET_D2),
                                 int(CLampUsedTimePpg::IDC_WI_GROUP), int(CLampUsedTimePpg::IDC_D2_UNIT)})
                      EXPECT_FALSE(control(page, id)->isEnabled()) << id;
                  shot(&sheet, "config-sheet-lamp-page-no-command");
                  sheet.PressButton(PSBTN_CANCEL);
              }),
              S_OK);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(driver->state(), Idle);
}

TEST_F(ConfigSheet, MaintenanceControlsByTypeAndTheLampsSwitchAtOnce)
{
    ASSERT_EQ(driver->Connect(), S_OK);
    TevUtil::ScopedRecordingMessages messages;
    EXPECT_EQ(runSheet([&](CConfigPps& sheet) {
                  ASSERT_TRUE(sheet.SetActivePage(1));
                  QWidget* page = sheet.GetPage(1);
                  // Type 9 offers the fine baseline but neither zero-order light nor the lock.
                  // Types 3 and 0 in the last test offer zero-order light but no fine baseline.
                  EXPECT_TRUE(control(page, CMaintenancePpg::IDC_FINE_BASELINE)->isEnabled());
                  EXPECT_FALSE(control(page, CMaintenancePpg::IDC_ZERO_ORDER)->isEnabled());
                  EXPECT_FALSE(control(page, CMaintenancePpg::IDC_LOCK)->isEnabled());
                  shot(&sheet, "config-sheet-maintenance-rx230");
                  auto* wi = control<QCheckBox>(page, CMaintenancePpg::IDC_WI);
                  BOOL on = FALSE;
                  ASSERT_EQ(driver->GetLampStatus(1, &on), S_OK);
                  EXPECT_EQ(wi->isChecked(), bool(on));
                  wi->click();
                  // The lamp is asked while the sheet is still open, and the sheet is then
                  // cancelled, so the switch cannot have waited for OK.
                  ASSERT_EQ(driver->GetLampStatus(1, &on), S_OK);
                  EXPECT_EQ(bool(on), wi->isChecked());
                  sheet.PressButton(PSBTN_CANCEL);
              }),
              S_OK);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ConfigSheet, ZeroOrderLightAndThePhotometerLock)
{
    // Type 3 covers the zero-order question and type 0 the photometer lock, which is disabled on
    // type 3.
    for (int type : {3, 0}) {
        SCOPED_TRACE(type);
        Testing::InstrumentSim::ModelOptions model;
        model.systemType = type;
        {
            std::lock_guard lock(sim->modelLock());
            sim->model() = Testing::InstrumentSim::InstrumentModel(model);
        }
        // Connect refuses an instrument of another family's type, so the class must match the
        // system type just given to the simulator. The fixture's own driver is not connected in
        // this test and leaves the port to this one.
        ComPtr<CUVControl> other = type == 3 ? ComPtr<CUVControl>(new CRX42XControl) : ComPtr<CUVControl>(new CRX61XControl);
        ASSERT_EQ(other->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
        ASSERT_EQ(other->Connect(), S_OK);
        CMaintenancePpg page(other.get());
        CCSHelpPSheet sheet(QStringLiteral("Configure"));
        sheet.AddPage(&page);
        // show() returns at once, unlike the modal sheet, so the controls can be clicked straight
        // from the test without runSheet.
        sheet.show();
        EXPECT_FALSE(control(&page, CMaintenancePpg::IDC_FINE_BASELINE)->isEnabled());
        EXPECT_TRUE(control(&page, CMaintenancePpg::IDC_ZERO_ORDER)->isEnabled());
        EXPECT_EQ(control(&page, CMaintenancePpg::IDC_LOCK)->isEnabled(), type == 0);
        TevUtil::ScopedRecordingMessages messages;
        auto* zero = control<QCheckBox>(&page, CMaintenancePpg::IDC_ZERO_ORDER);
        auto* lock = control<QCheckBox>(&page, CMaintenancePpg::IDC_LOCK);
        if (type == 3) {
            // Cancel: nothing sent, the box unchecked.
            messages.queueAnswer(IDCANCEL);
            const size_t sent = sim->commands().size();
            zero->click();
            EXPECT_FALSE(zero->isChecked());
            EXPECT_EQ(sim->commands().size(), sent);
            EXPECT_EQ(messages.messages().value(0).style, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
            // OK: zero-order light; unchecking goes back and applies the settings.
            messages.queueAnswer(IDOK);
            zero->click();
            EXPECT_TRUE(page.zeroOrderLight());
            EXPECT_GT(sim->commands().size(), sent);
            zero->click();
            EXPECT_FALSE(page.zeroOrderLight());
            EXPECT_EQ(other->state(), Idle);
            // Three clicks but two questions: 5228 comes when the box is being checked, and
            // unchecking asks nothing.
            EXPECT_EQ(messages.ids(), (QList<UINT>{5228, 5228}));
        } else {
            messages.queueAnswer(IDOK);
            lock->click();
            // Confirming the lock ends the connection, and the controls that work on the
            // instrument are disabled with it. The queued IDOK answers 5229; 5230 follows.
            EXPECT_EQ(other->state(), NotConnected);
            EXPECT_EQ(messages.ids(), (QList<UINT>{5229, 5230}));
            EXPECT_FALSE(zero->isEnabled());
            EXPECT_FALSE(control(&page, CMaintenancePpg::IDC_WI)->isEnabled());
            shot(&sheet, "config-sheet-maintenance-locked");
        }
        // The page is a local and the sheet, declared after it, is destroyed first. A Qt parent
        // deletes its children, so the page has to be out of the sheet by then.
        sheet.RemovePage(&page);
        other->Disconnect();
    }
}

} // namespace ConfigSheetTesting
