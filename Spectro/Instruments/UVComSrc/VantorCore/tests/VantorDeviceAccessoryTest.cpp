// The link's lamp, maintenance and accessory operations, the Tc reading of the current value and
// the initialisation status, against the simulated instrument.
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/VantorFixture.h"

#include "Common/TevUI/DocView.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

using namespace VantorTest;
namespace P = CmdLink3::Protocol;

namespace VantorDeviceAccessoryTesting {

// Drives one link at a time against a simulated instrument and checks what each operation did. The
// fixture's start() supplies the running link, and options passed to it shape the instrument
// behind it. Results are confirmed by reading back through the link, by asking the instrument
// directly with a Uv3 call on the link's handle, or by looking at the recorded requests. The
// record keeps growing, so a test that counts requests clears it first. The two constants are the
// operation codes by which payloads() picks requests out of that record. The window test at the
// end needs no instrument.
constexpr WORD OpExecute = 1, OpGet = 4;

// Takes the last four bytes of a request as a number, which is where these tests look for a
// command's final argument. A payload shorter than four bytes gives -999, so it shows up as a
// failed comparison and not as a read before the buffer.
int lastWord(const std::string& payload)
{
    return payload.size() >= 4 ? P::get32(payload.data() + payload.size() - 4) : -999;
}

// Walks through lists of 16-bit results and the answer each must give. Of the values tried, only
// 0xFFEC makes the instrument count as not initialised, wherever it stands in the list. An empty
// list gives TRUE, and so does {0xFFEB, 0x0001}, so a non-zero result alone does not decide it.
TEST_F(VantorDeviceTest, InitialisationStatusItemsDecideWhetherTheInstrumentIsInitialised)
{
    struct Case {
        std::vector<std::uint16_t> results;
        BOOL initialized;
    };
    for (const Case& c : {Case{{}, TRUE}, Case{{0, 0, 0}, TRUE}, Case{{0, 0xFFEC}, FALSE}, Case{{0xFFEC}, FALSE},
                          Case{{0xFFEB, 0x0001}, TRUE}}) {
        NewerModelOptions options;
        options.initResults = c.results;
        start(options);
        // The value -1 is neither TRUE nor FALSE, so a call that succeeds without writing its
        // result fails the comparison below.
        BOOL initialized = -1;
        ASSERT_EQ(into(device->IsInitialized(), &initialized), LinkFault::None);
        EXPECT_EQ(initialized, c.initialized) << c.results.size();
        BYTE status[64];
        // The filler matters for the empty list: its expected count is 0, which a zeroed buffer
        // would show even if nothing had been copied into it.
        std::fill(std::begin(status), std::end(status), BYTE(0xAA));
        ASSERT_EQ(into(device->GetInitializationStatus(int(sizeof status)), status, sizeof status),
                  LinkFault::None);
        // The first byte of the status is the number of results, for example 3 for {0, 0, 0}.
        EXPECT_EQ(status[0], c.results.size());
    }
    // Readable while an initialisation runs, not while the worker owns the link.
    ASSERT_EQ(device->StartInitialization(FALSE).fault(), LinkFault::None);
    BYTE status[64] = {};
    EXPECT_EQ(into(device->GetInitializationStatus(int(sizeof status)), status, sizeof status),
              LinkFault::None);
    // A buffer size of 0 is refused as an argument, even at a time when the status itself can be
    // read.
    EXPECT_EQ(device->GetInitializationStatus(0).fault(), LinkFault::InvalidArgument);
    EXPECT_EQ(waitJob(), LinkFault::None);
    NewerModelOptions slow;
    // Delivering one point per check stretches the scan, so the worker still holds the link when
    // the status is asked for.
    slow.pointsPerCheck = 1;
    start(slow);
    ASSERT_EQ(device->StartAcquisition(0).fault(), LinkFault::None);
    EXPECT_EQ(into(device->GetInitializationStatus(int(sizeof status)), status, sizeof status),
              LinkFault::Busy);
    EXPECT_EQ(device->Stop().fault(), LinkFault::None);
}

// The link numbers the lamps 0 and 1, while the instrument numbers them 2 and 1. Overheating
// instrument lamp 2 must therefore show on link lamp 0 and leave link lamp 1 normal. Other
// indices, here 2 and -1, are refused as arguments.
TEST_F(VantorDeviceTest, LampsStatusHoursAndReset)
{
    NewerModelOptions options;
    options.overheatedLamp = 2; // D2
    start(options);
    // Both variables start as the opposite of the first expected answer, so an unwritten result
    // cannot pass.
    BOOL overheated = FALSE, on = TRUE;
    ASSERT_EQ(into(device->IsLampOverheated(0), &overheated), LinkFault::None);
    EXPECT_TRUE(overheated);
    ASSERT_EQ(into(device->IsLampOn(0), &on), LinkFault::None);
    EXPECT_FALSE(on);
    ASSERT_EQ(into(device->IsLampOverheated(1), &overheated), LinkFault::None);
    EXPECT_FALSE(overheated);
    ASSERT_EQ(device->SetLampOn(1, TRUE).fault(), LinkFault::None);
    ASSERT_EQ(into(device->IsLampOn(1), &on), LinkFault::None);
    EXPECT_TRUE(on);
    EXPECT_EQ(into(device->IsLampOn(2), &on), LinkFault::InvalidArgument);

    int hours[2] = {};
    ASSERT_EQ(into(device->GetLampUsedTime(0), &hours[0]), LinkFault::None);
    ASSERT_EQ(into(device->GetLampUsedTime(1), &hours[1]), LinkFault::None);
    EXPECT_EQ(hours[0], 1200);
    EXPECT_EQ(hours[1], 800);
    // Resetting takes the hours from 1200 to 0, and the new value is read back from the
    // instrument.
    ASSERT_EQ(device->ResetLampUsedTime(0).fault(), LinkFault::None);
    ASSERT_EQ(into(device->GetLampUsedTime(0), &hours[0]), LinkFault::None);
    EXPECT_EQ(hours[0], 0);
    EXPECT_EQ(device->ResetLampUsedTime(-1).fault(), LinkFault::InvalidArgument);

    // A firmware without lamp hours does not know the commands; the link stays.
    NewerModelOptions old;
    old.lampTimeKnown = false;
    start(old);
    int hoursOld = -5;
    EXPECT_EQ(into(device->GetLampUsedTime(0), &hoursOld), LinkFault::NotAvailable);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
}

// Checks each setting by reading it back, partly through the link and partly with raw Uv3 calls
// that show the instrument's own values. Releasing the filter lock with TRUE leaves filter mode 0,
// and FALSE brings back -1.
TEST_F(VantorDeviceTest, MaintenanceSettingsReachTheInstrument)
{
    start();
    Uv3SystemHandle h = device->handle();
    int e = 0, mode = 0;
    ASSERT_EQ(device->ReleaseFilterLock(TRUE).fault(), LinkFault::None);
    ASSERT_TRUE(Uv3GetFilterMode(h, &e, &mode));
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(device->ReleaseFilterLock(FALSE).fault(), LinkFault::None);
    ASSERT_TRUE(Uv3GetFilterMode(h, &e, &mode));
    EXPECT_EQ(mode, -1);

    BOOL disabled = TRUE;
    ASSERT_EQ(into(device->GetMirrorProtectDisable(), &disabled), LinkFault::None);
    EXPECT_FALSE(disabled);
    ASSERT_EQ(device->SetMirrorProtectDisable(TRUE).fault(), LinkFault::None);
    ASSERT_EQ(into(device->GetMirrorProtectDisable(), &disabled), LinkFault::None);
    EXPECT_TRUE(disabled);

    int pbs = 0;
    ASSERT_EQ(into(device->GetPbSTemperatureState(), &pbs), LinkFault::None);
    EXPECT_EQ(pbs, 2);
    // The reset is visible in the simulated state, which goes from 2 to 3.
    ASSERT_EQ(device->ResetPbSTemperatureControl().fault(), LinkFault::None);
    ASSERT_EQ(into(device->GetPbSTemperatureState(), &pbs), LinkFault::None);
    EXPECT_EQ(pbs, 3);

    // With the record cleared here, the list compared below must hold exactly these three commands
    // in call order. An extra request from any of the calls would fail it.
    sim->clearRecord();
    ASSERT_EQ(device->LockSystem().fault(), LinkFault::None);
    ASSERT_EQ(device->SetStartSwitchLED(TRUE).fault(), LinkFault::None);
    ASSERT_EQ(device->SetSipperLED(TRUE).fault(), LinkFault::None);
    EXPECT_EQ(groups(), (std::vector<int>{G::SystemLock, G::StartSwitchLED, G::SipperKey}));
    EXPECT_EQ(lastWord(payloads(G::StartSwitchLED, OpExecute).at(0)), 1);
}

// Checks that the zero-order light overrides lamps, mirror, gains and data unit, and that the
// restore brings them back from the link's settings. The settings are applied first so that the
// instrument starts from a known state.
TEST_F(VantorDeviceTest, ZeroOrderLightAndItsRestore)
{
    start();
    ASSERT_EQ(device->ApplySettings().fault(), LinkFault::None);
    // Link lamp 1 is the WI lamp. It is switched off here so that finding it lit later proves the
    // operation turned it on.
    ASSERT_EQ(device->SetLampOn(1, FALSE).fault(), LinkFault::None);
    auto& s = device->settings();
    // These gains are changed only in the link's settings and are not sent yet. They reach the
    // instrument with the restore, where the first is treated as an index and arrives as 73, while
    // the other arrives unchanged as 44.
    s.gains[0][0] = 3;
    s.gains[1][2] = 44;
    Uv3SystemHandle h = device->handle();
    int e = 0, value = 0;

    sim->clearRecord();
    ASSERT_EQ(device->SetZeroOrderLight().fault(), LinkFault::None);
    // Energy unit, the WI lamp on through its mirror, then every present detector's gain 0, then
    // the move to 0 and its wait.
    EXPECT_TRUE(
        contains(groups(), {G::DataUnit, G::LampStatus, G::LampMirror, G::DetectorGain, G::Wavelength}));
    // Three units with three detectors each would make nine gain commands; the one missing
    // detector leaves eight.
    EXPECT_EQ(payloads(G::DetectorGain, OpExecute).size(), 8u) << "unit 2 lacks detector 1";
    for (const std::string& gain : payloads(G::DetectorGain, OpExecute))
        EXPECT_EQ(lastWord(gain), 0);
    EXPECT_TRUE(model->lampOn(1));
    EXPECT_EQ(model->wavelength(), 0);
    // The data unit is 2 while the zero-order light is set and goes back to 1 with the restore.
    // The mirror mode likewise goes from 1 back to -1.
    ASSERT_TRUE(Uv3GetDataUnit(h, &e, &value));
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(Uv3GetLampMirrorPosMode(h, &e, &value));
    EXPECT_EQ(value, 1);

    ASSERT_EQ(device->RestoreOpticalSettings().fault(), LinkFault::None);
    ASSERT_TRUE(Uv3GetDetectorGainMode(h, &e, 0, 0, &value));
    EXPECT_EQ(value, 73);
    ASSERT_TRUE(Uv3GetDetectorGainMode(h, &e, 1, 2, &value));
    EXPECT_EQ(value, 44);
    ASSERT_TRUE(Uv3GetDataUnit(h, &e, &value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(Uv3GetLampMirrorPosMode(h, &e, &value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(model->lampOn(2));
}

// Covers the accessories in turn: refused arguments first, then the syringe sipper, the sipper
// key, the sample changer signal and the multi-cell changer. The syringe sipper and the cell
// changer report that they are not ready until their own initialisation has run.
TEST_F(VantorDeviceTest, SipperSyringeSipperAndSampleChanger)
{
    start();
    // The link's directions 0, 1, 2 are the instrument's 1, 2, 0 (on the wire 1, 2, 3).
    for (const auto& [direction, wire] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 3}}) {
        // Clearing in each turn makes element 0 of the payloads the command of this direction and
        // not of the first one tried.
        sim->clearRecord();
        ASSERT_EQ(device->ControlSipper(30, 5, direction).fault(), LinkFault::None);
        EXPECT_EQ(lastWord(payloads(G::Sipper, OpExecute).at(0)), wire) << direction;
    }
    sim->clearRecord();
    EXPECT_EQ(device->ControlSipper(30, 5, 3).fault(), LinkFault::InvalidArgument);
    EXPECT_EQ(device->ControlSipper(-1, 5, 0).fault(), LinkFault::InvalidArgument);
    EXPECT_EQ(device->SetSampleChangerSignal(3).fault(), LinkFault::InvalidArgument);
    EXPECT_EQ(device->ControlSyringeSipper(10, 50, 2).fault(), LinkFault::InvalidArgument);
    // All four refusals above happen before any exchange, so the record cleared just before them
    // is still empty.
    EXPECT_TRUE(sim->requests().empty());

    BOOL initialized = TRUE;
    ASSERT_EQ(into(device->IsSyringeSipperInitialized(), &initialized), LinkFault::None);
    EXPECT_FALSE(initialized);
    ASSERT_EQ(device->InitializeSyringeSipper().fault(), LinkFault::None);
    ASSERT_EQ(into(device->IsSyringeSipperInitialized(), &initialized), LinkFault::None);
    EXPECT_TRUE(initialized);
    ASSERT_EQ(device->ControlSyringeSipper(10, 50, 1).fault(), LinkFault::None);

    // One press is reported once. The first read returns 1 and uses it up, so the second returns
    // 0.
    model->pressSipperKey(1);
    int pressed = 0;
    ASSERT_EQ(into(device->GetSipperKey(), &pressed), LinkFault::None);
    EXPECT_EQ(pressed, 1);
    ASSERT_EQ(into(device->GetSipperKey(), &pressed), LinkFault::None);
    EXPECT_EQ(pressed, 0);

    ASSERT_EQ(device->SetSampleChangerSignal(2).fault(), LinkFault::None);
    int e = 0, signal = 0;
    ASSERT_TRUE(Uv3GetASCSignalStatus(device->handle(), &e, &signal));
    EXPECT_EQ(signal, 2);

    int cell = -1;
    // Before the changer is initialised the read fails with a hardware fault, yet it still
    // replaces the -1 in the variable with 0. Callers have to look at the fault, not at the
    // number.
    EXPECT_EQ(into(device->GetCellPosition(), &cell), LinkFault::Hardware);
    EXPECT_EQ(cell, 0);
    ASSERT_EQ(device->InitializeMultiCell(1).fault(), LinkFault::None);
    ASSERT_EQ(device->MoveToCell(4).fault(), LinkFault::None);
    ASSERT_EQ(into(device->GetCellPosition(), &cell), LinkFault::None);
    EXPECT_EQ(cell, 4);
}

// With the Tc reading switched on, the current value comes through its own command group, which
// has to be started before it can be read. Two readings make one execute request and two get
// requests, and the plain current-data group stays unused.
TEST_F(VantorDeviceTest, CurrentValueThroughTheTcCommands)
{
    start();
    device->setTcReading(true);
    float value = -1;
    sim->clearRecord();
    ASSERT_EQ(into(device->GetCurrentData(), &value), LinkFault::None);
    ASSERT_EQ(into(device->GetCurrentData(), &value), LinkFault::None);
    // The reading is started once, then only read.
    EXPECT_EQ(payloads(G::TcCurrentData, OpExecute).size(), 1u);
    EXPECT_EQ(payloads(G::TcCurrentData, OpGet).size(), 2u);
    EXPECT_TRUE(payloads(G::CurrentData, OpGet).empty());
    float plain = -2;
    device->setTcReading(false);
    ASSERT_EQ(into(device->GetCurrentData(), &plain), LinkFault::None);
    EXPECT_EQ(payloads(G::CurrentData, OpGet).size(), 1u);
    // The simulated instrument gives the same value on both paths, so the two readings can be
    // compared exactly.
    EXPECT_EQ(plain, value);
}

// EnableMainWindow is static and needs an application object with a main window; without either it
// returns false and does nothing further here. Disabling remembers which widget had the focus, and
// enabling gives the focus back to it.
TEST(VantorDeviceWindows, MainWindowDisabledAndEnabledWithItsFocus)
{
    EXPECT_FALSE(CVantorDevice::EnableMainWindow(false)) << "no application object";
    TevUI::CWinApp app;
    EXPECT_FALSE(CVantorDevice::EnableMainWindow(false)) << "no main window";
    QWidget main;
    auto* layout = new QVBoxLayout(&main);
    auto* first = new QLineEdit(&main);
    auto* second = new QLineEdit(&main);
    layout->addWidget(first);
    layout->addWidget(second);
    app.setMainWindow(&main);
    main.show();
    // Qt reports a focus widget only for the active window, so the window is activated before the
    // focus is set and checked.
    QApplication::setActiveWindow(&main);
    second->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), second);

    EXPECT_TRUE(CVantorDevice::EnableMainWindow(false));
    EXPECT_FALSE(main.isEnabled());
    first->setFocus(); // focus moves while the window is disabled
    EXPECT_TRUE(CVantorDevice::EnableMainWindow(true));
    EXPECT_TRUE(main.isEnabled());
    // The second field had the focus when the window was disabled, so it must have it again,
    // whatever was asked for in between.
    EXPECT_EQ(QApplication::focusWidget(), second);
}

} // namespace VantorDeviceAccessoryTesting
