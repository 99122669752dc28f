// The instrument page (the newer drivers' property page 0) and its detail sheet, on both families:
// the method text, loading and storing the settings block, the detector-unit rules, the detail
// pages and their ranges, the lock, keyboard use. Screenshots go to $ORVEXA_SCREENSHOT_DIR.
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/DriverFixture.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/DriverPageHost.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/DetailSettingsPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/DetectorParamDlgs.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/InstrumentPpg.h"
#include "Spectro/Instruments/UVComSrc/RX62X/RX62XControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace VantorTest {
namespace InstrumentPageTesting {

using Rows = MethodText::Rows;
using Settings = CVantorDevice::Settings;
using TevUtil::ScopedRecordingMessages;
using UVComTesting::control;
using UVComTesting::Host;
using UVComTesting::shot;

// Gives nullptr when the driver refuses page 0 or the page is of another class. The pointer owns
// nothing: the reference taken here is released on return, so a caller holds on to the driver for
// as long as it uses the page.
CInstrumentPpg* instrumentPage(CVantorControl& driver)
{
    ComPtr<IUnknown> unknown;
    if (driver.GetPropertyPage(0, unknown.put()) != S_OK)
        return nullptr;
    return qobject_cast<CInstrumentPpg*>(unknown.as<ISpectroInstrumentPageWidget>()->PageWidget());
}

// Asks for the text through ITEVMethodText, as a client of the page would, and turns the table in
// the VARIANT into rows. The VARIANT is cleared only after the rows have been read out of it.
Rows text(CInstrumentPpg* page)
{
    ComPtr<IUnknown> unknown(page->unknown());
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(unknown.as<ITEVMethodText>()->GetText(&v), S_OK);
    const Rows rows = MethodText::readTable(v);
    VariantClear(&v);
    return rows;
}

// One string with a row on each line lets a failed comparison show which row differs, and makes
// the order of the rows count as well as their texts.
QString rowsText(const Rows& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.first + QStringLiteral(" = ") + r.second;
    return out.join(u'\n');
}

QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The cast to a combo box is made in one place, and it works for the page, the detail pages and
// the panels alike, since each is searched by control id.
QComboBox* combo(QWidget* w, int id)
{
    return control<QComboBox>(w, id);
}

// Every control that takes input is reached by Tab, in the order given, and every label and button
// has its mnemonic.
void expectKeyboardUsable(QWidget* page, const QList<int>& tabOrder)
{
    QList<int> order;
    // The focus chain is a ring that leads back to the page, which ends the walk; it may also pass
    // through widgets of the sheet, so those outside the page are skipped. Disabled and hidden
    // controls and those that hand their focus to another are left out, so the expected list
    // depends on the state the page is in.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(page) && !w->focusProxy())
            order << TevUtil::ControlId(w);
    EXPECT_EQ(order, tabOrder);
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page))
            continue;
        // Unlike the walk above, this also looks at disabled controls: the reference unit box is
        // missing from the Tab order while it is greyed, yet must be able to take Tab once it is
        // enabled.
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QTreeWidget*>(w)) {
            EXPECT_NE(w->focusPolicy() & Qt::TabFocus, 0) << TevUtil::ControlId(w);
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_TRUE(b->text().contains(u'&')) << b->text().toStdString();
        }
        // A label without a buddy only shows something and has no control to lead to, so it needs
        // no mnemonic.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) {
            EXPECT_TRUE(l->text().contains(u'&')) << l->text().toStdString();
        }
    }
}

class VantorInstrumentPage : public VantorDriver {
protected:
    template <class Family> ComPtr<CVantorControl> make()
    {
        ComPtr<CVantorControl> d(Family::create());
        // EXPECT is used because an ASSERT can't leave a function that returns a value. The driver
        // is set up from its key but not connected, so the tests that use it need no simulated
        // instrument.
        EXPECT_EQ(d->InitFromRegistry(Key::localMachine(), InstrumentKeyBytes.constData()), S_OK);
        return d;
    }
    ComPtr<CVantorControl> rx62x() { return make<CRX62XControl>(); }
    ComPtr<CVantorControl> rx63x() { return make<CRX63XControl>(); }
    static void change(CVantorControl& d, const std::function<void(Settings&)>& f)
    {
        // The driver's present beam flags are handed back with the edited settings, so a setBeam()
        // made earlier stays in force. Clearing the changed mark afterwards means that a mark seen
        // later comes from the page and not from this preparation.
        d.takeInstrumentSettings(f, d.singleBeam(), d.srInverse());
        d.setSettingsChanged(false);
    }
    // Runs "De&tail..." with the sheet handed to the test; the test ends it.
    static void detail(CInstrumentPpg* page, const std::function<void(CDetailSettingsPps&)>& run)
    {
        // The runner stands in for showing the sheet modally, so the click below returns only
        // after the test's steps are done. A failed ASSERT here leaves just the lambda: run is
        // then not called, and the test goes on after the click.
        page->detailSheetRunner = [&](CDetailSettingsPps& sheet) {
            ASSERT_TRUE(sheet.InitDialog());
            sheet.show();
            run(sheet);
        };
        control<QPushButton>(page, CInstrumentPpg::IDC_DETAIL)->click();
        // The runner refers to the argument run, which is gone after the return, so it must not
        // stay on the page.
        page->detailSheetRunner = nullptr;
    }
};

TEST_F(VantorInstrumentPage, IsPageZeroMadeOnceWithItsTitleAndLock)
{
    ComPtr<CVantorControl> d = rx62x();
    CInstrumentPpg* page = instrumentPage(*d);
    ASSERT_NE(page, nullptr);
    // Initialising the driver a second time must not replace the page: the next line expects the
    // same pointer as before, so a page already in use stays valid.
    ASSERT_EQ(d->InitFromRegistry(Key::localMachine(), InstrumentKeyBytes.constData()), S_OK);
    EXPECT_EQ(instrumentPage(*d), page);
    EXPECT_EQ(page->caption(), QStringLiteral("Instrument Parameters"));

    ComPtr<IUnknown> unknown(page->unknown());
    // The title is cut to fit and still terminated: 10 bytes hold the 9 letters of "Instrumen" and
    // the closing zero, and the result is S_OK all the same. This title is not the caption, which
    // ends in Parameters where the title ends in Properties.
    char title[10];
    EXPECT_EQ(unknown.as<ITEVMethodText>()->GetTitle(title, sizeof title), S_OK);
    EXPECT_STREQ(title, "Instrumen");
    char whole[64];
    EXPECT_EQ(unknown.as<ITEVMethodText>()->GetTitle(whole, sizeof whole), S_OK);
    EXPECT_STREQ(whole, "Instrument Properties");

    ComPtr<ISpectroInstrumentPage> lock = unknown.as<ISpectroInstrumentPage>();
    BOOL editable = FALSE;
    EXPECT_EQ(lock->GetEditable(&editable), S_OK);
    EXPECT_TRUE(editable);
    EXPECT_EQ(lock->SetEditable(FALSE), S_OK);
    EXPECT_EQ(lock->GetEditable(&editable), S_OK);
    EXPECT_FALSE(editable);
}

TEST_F(VantorInstrumentPage, MethodTextFollowsTheStoredSettings)
{
    // The expected rows show which settings bring a row with them. The lamp change wavelength is
    // listed only with the lamp on Auto, detector change wavelengths only for a unit whose lock is
    // Auto, gains only in Energy mode, and the reference rows only when the reference unit differs
    // from the sample unit. The two beam flags are separate from the settings, as the driver holds
    // them itself.
    const struct Case {
        const char* name;
        bool rx63;
        std::function<void(Settings&)> set;
        bool singleBeam, srInverse;
        Rows rows;
    } cases[] = {
        {"rx62x defaults",
         false,
         [](Settings&) {},
         false,
         false,
         {{"Instrument Type", "RX-620 系列"},
          {"Measuring Mode", "Absorbance"},
          {"Slit Width", "2.0 nm"},
          {"Time Constant", "0.1 sec."},
          {"Source Lamp", "Auto"},
          {"Light Source Change Wavelength", "310.00 nm"},
          {"Detector Unit", "Direct"},
          {"Detector Change Wavelength", "830.00 nm  1650.00 nm"},
          {"Grating Change Wavelength", "720.00 nm"},
          {"S/R Exchange", "Normal"},
          {"Detector Lock", "Auto"},
          {"Slit Program", "Normal"},
          {"Beam Mode", "Double"},
          {"Stair Correction", "Disable"}}},
        {"energy, unit 2 locked, reference unit 0 on Auto",
         false,
         [](Settings& s) {
             // Slit code 9 is shown as (20) without nm, and time constant code 1 as Minimum
             // without a unit. Lamp code 2 is D2, so the row with the lamp change wavelength drops
             // out.
             s.photometricMode = 2;
             s.slitWidth = 9;
             s.timeConstant = 1;
             s.lightSource = 2;
             // Stored unit 2 is the external unit with two detectors, not the third entry of the
             // list on the page. Its lock 0 means PM, which removes its change wavelengths, and it
             // has no InGaAs detector, so only PM and PbS gains follow.
             s.sampleDetectorUnit = 2;
             s.referenceDetectorUnit = 0;
             s.detectorModes[2] = 0;
             s.gains[2][0] = 3;
             s.gains[2][2] = 2;
             // A lock of -1 is Auto, so the reference unit does list its change wavelengths. They
             // are stored in hundredths of a nanometre: 83005 becomes 830.05 nm, and the -1 beside
             // it stands for no second wavelength and is left out.
             s.detectorModes[0] = -1;
             s.detectorChangeWL[0][0] = 83005;
             s.detectorChangeWL[0][1] = -1;
             s.gains[0][0] = 1;
             s.gains[0][1] = 2;
             s.gains[0][2] = 3;
         },
         true,
         true,
         {{"Instrument Type", "RX-620 系列"},
          {"Measuring Mode", "Energy"},
          {"Slit Width", "(20)"},
          {"Time Constant", "Minimum"},
          {"Source Lamp", "D2"},
          {"Detector Unit", "External(2Detectors)"},
          {"Grating Change Wavelength", "720.00 nm"},
          {"S/R Exchange", "Inverse"},
          {"Detector Lock", "PM"},
          {"Slit Program", "Normal"},
          {"Beam Mode", "Single"},
          {"Stair Correction", "Disable"},
          {"PM Gain", "3"},
          {"PbS Gain", "2"},
          {"Reference Detector Unit", "Direct"},
          {"Detector Lock", "Auto"},
          {"Detector Change Wavelength", "830.05 nm"},
          {"PM Gain", "1"},
          {"InGaAs Gain", "2"},
          {"PbS Gain", "3"}}},
        {"rx63x sphere, no change wavelengths, reference locked outside energy",
         true,
         [](Settings& s) {
             // Measuring mode and sample unit are not set here, so the rows also show what the
             // RX63X key gives: Transmittance and the integral sphere, which is unit 1.
             s.slitWidth = 0;
             s.timeConstant = 9;
             s.lightSource = 1;
             // With the lock on Auto the row for the change wavelengths stays even when both are
             // -1; it is then empty, not missing.
             s.detectorChangeWL[1][0] = -1;
             s.detectorChangeWL[1][1] = -1;
             s.slitProgramOff = 1;
             s.stairCorrection = 1;
             s.referenceDetectorUnit = 0;
             // Lock 2 is PbS. Outside Energy mode a locked reference unit adds just its name and
             // its lock, with neither wavelengths nor gains.
             s.detectorModes[0] = 2;
         },
         true,
         false,
         {{"Instrument Type", "RX-638 Series"},
          {"Measuring Mode", "Transmittance"},
          {"Slit Width", "0.1 nm"},
          {"Time Constant", "10.0 sec."},
          {"Source Lamp", "OFF"},
          {"Detector Unit", "Integral Sphere"},
          {"Detector Change Wavelength", ""},
          {"Grating Change Wavelength", "720.00 nm"},
          {"S/R Exchange", "Normal"},
          {"Detector Lock", "Auto"},
          {"Slit Program", "Fixed"},
          {"Beam Mode", "Single"},
          {"Stair Correction", "Enable"},
          {"Reference Detector Unit", "Direct/etc."},
          {"Detector Lock", "PbS"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new driver, since a case sets only the fields it is about and relies
        // on the key's values for the others.
        ComPtr<CVantorControl> d = c.rx63 ? rx63x() : rx62x();
        // The beam flags come first, because change() passes on the flags it finds in the driver.
        d->setBeam(c.singleBeam, c.srInverse);
        change(*d, c.set);
        CInstrumentPpg* page = instrumentPage(*d);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(rowsText(text(page)).toStdString(), rowsText(c.rows).toStdString());
    }
}

// Codes 0, 1 and 2 share the first entry, Minimum; from 3 on the list index is the code less 2, so
// code 6 is entry 4, which reads 1.0. The way back isn't exact for the shared entry: OK stores 0
// for it, so a stored 1 or 2 becomes 0 although the user changed nothing.
TEST_F(VantorInstrumentPage, TimeConstantCodesMapToTheListBothWays)
{
    ComPtr<CVantorControl> d = rx62x();
    CInstrumentPpg* page = instrumentPage(*d);
    const struct {
        int code, index;
        const char* shown;
        int storedAfterOk;
    } cases[] = {{0, 0, "Minimum", 0}, {1, 0, "Minimum", 0}, {2, 0, "Minimum", 0},
                 {3, 1, "0.1", 3},     {6, 4, "1.0", 6},     {9, 7, "10.0", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The code must be in the driver before the Host opens the page, as the box is compared
        // with it straight afterwards.
        change(*d, [&](Settings& s) { s.timeConstant = c.code; });
        Host host(page);
        QComboBox* tc = combo(page, CInstrumentPpg::IDC_TC);
        EXPECT_EQ(items(tc), QStringList({"Minimum", "0.1", "0.2", "0.5", "1.0", "2.0", "5.0", "10.0"}));
        EXPECT_EQ(tc->currentIndex(), c.index);
        EXPECT_EQ(tc->currentText(), QString::fromUtf8(c.shown));
        ASSERT_TRUE(host.ok());
        EXPECT_EQ(d->settingsCopy().timeConstant, c.storedAfterOk);
    }
}

TEST_F(VantorInstrumentPage, LoadsTheSettingsAndStoresThemOnlyOnOk)
{
    ComPtr<CVantorControl> d = rx62x();
    CInstrumentPpg* page = instrumentPage(*d);
    change(*d, [](Settings& s) {
        s.photometricMode = 3;
        s.slitWidth = 10;
        s.lightSource = 3;
        // Stored unit numbers and list entries differ on this family: unit 1 is
        // External(3Detectors), the third entry, and unit 2 is External(2Detectors), the second.
        // Unit 0 is Direct in both.
        s.sampleDetectorUnit = 1;
        s.referenceDetectorUnit = 1;
        // The first change wavelength is absent and the second isn't a round number. Together they
        // check that -1 survives the way to the page and back, and that 1650.49 returns as 165049
        // and not one hundredth less.
        s.detectorChangeWL[0][0] = -1;
        s.detectorChangeWL[0][1] = 165049;
        s.gains[1][1] = 4;
        s.detectorModes[1] = 1;
        s.gratingChangeWL = 80012;
    });
    const Settings before = d->settingsCopy();
    {
        Host host(page);
        EXPECT_EQ(
            items(combo(page, CInstrumentPpg::IDC_SLIT)),
            QStringList({"0.1", "0.2", "0.5", "1.0", "2.0", "3.0", "5.0", "8.0", "(12)", "(20)", "(32)"}));
        EXPECT_EQ(items(combo(page, CInstrumentPpg::IDC_UNIT)),
                  QStringList({"Direct", "External(2Detectors)", "External(3Detectors)"}));
        EXPECT_EQ(combo(page, CInstrumentPpg::IDC_MODE)->currentText(), QStringLiteral("Reflectance"));
        EXPECT_EQ(combo(page, CInstrumentPpg::IDC_SLIT)->currentText(), QStringLiteral("(32)"));
        EXPECT_EQ(combo(page, CInstrumentPpg::IDC_LAMP)->currentText(), QStringLiteral("WI"));
        EXPECT_EQ(combo(page, CInstrumentPpg::IDC_UNIT)->currentIndex(), 2);
        EXPECT_EQ(control<QLabel>(page, CInstrumentPpg::IDC_DETECTOR)->text(), QStringLiteral("InGaAs"));
        EXPECT_EQ(control<QLabel>(page, CInstrumentPpg::IDC_INGAAS_GAIN)->text(), QStringLiteral("4"));
        // The mark for an absent wavelength is carried over as -1.0 and isn't divided by 100 like
        // the other values: -0.01 would no longer be recognised as absent. A real wavelength is
        // divided, so 80012 becomes 800.12.
        EXPECT_EQ(page->units()[0].changeWavelengths[0], -1.0);
        EXPECT_EQ(page->options().gratingChangeWavelength, 800.12);
        shot(&host.sheet, "vantor-instrument-page-rx62x-reflectance");
        // Cancel: nothing changes.
        combo(page, CInstrumentPpg::IDC_MODE)->setCurrentIndex(0);
        combo(page, CInstrumentPpg::IDC_UNIT)->setCurrentIndex(0);
        host.sheet.PressButton(PSBTN_CANCEL);
    }
    // change() cleared this mark before the page was opened, so it would be set now only if the
    // cancelled page had stored something.
    EXPECT_FALSE(d->settingsChanged());
    const Settings unchanged = d->settingsCopy();
    // The whole block is compared, so a field that the page doesn't show would be noticed too if
    // Cancel touched it.
    EXPECT_EQ(std::memcmp(&before, &unchanged, sizeof before), 0);
    {
        // OK without a change: the stored values come back as they were (-1 stays -1).
        Host host(page);
        ASSERT_TRUE(host.ok());
    }
    // OK marks the settings as changed even when nothing was edited, so the mark means that the
    // page was confirmed, not that a value differs.
    EXPECT_TRUE(d->settingsChanged());
    const Settings after = d->settingsCopy();
    EXPECT_EQ(after.detectorChangeWL[0][0], -1);
    EXPECT_EQ(after.detectorChangeWL[0][1], 165049);
    // Unit 2 has two detectors and so a single change wavelength. Its second one is -1 from the
    // key, and OK must not put a number there.
    EXPECT_EQ(after.detectorChangeWL[2][1], -1);
    EXPECT_EQ(after.gratingChangeWL, 80012);
    EXPECT_EQ(after.photometricMode, 3);
    EXPECT_EQ(after.slitWidth, 10);
    EXPECT_EQ(after.sampleDetectorUnit, 1);
    EXPECT_EQ(after.gains[1][1], 4);
    {
        Host host(page);
        combo(page, CInstrumentPpg::IDC_MODE)->setCurrentIndex(2);
        // Entry 1 is stored unit 2. That unit has no InGaAs detector, so the gain label turns to
        // NA at once, before OK is pressed.
        combo(page, CInstrumentPpg::IDC_UNIT)->setCurrentIndex(1);
        combo(page, CInstrumentPpg::IDC_LAMP)->setCurrentIndex(0);
        EXPECT_EQ(control<QLabel>(page, CInstrumentPpg::IDC_INGAAS_GAIN)->text(), QStringLiteral("NA"));
        ASSERT_TRUE(host.ok());
    }
    EXPECT_EQ(d->settingsCopy().photometricMode, 2);
    EXPECT_EQ(d->settingsCopy().sampleDetectorUnit, 2);
    // Sample and reference were both unit 1 before. A reference that equals the sample goes along
    // with it, so both are now 2.
    EXPECT_EQ(d->settingsCopy().referenceDetectorUnit, 2);
    EXPECT_EQ(d->settingsCopy().lightSource, 0);
}

// The page must not hand back these four fields as it found them; OK takes them from the driver's
// flags and scan values. The accumulation doubles with each scan speed: 0, 1, 2 and 3 give 1, 2, 4
// and 8. The sampling index chooses an interval: 0, 3, 5 and 7 give 1, 20, 100 and 500.
TEST_F(VantorInstrumentPage, OkRecomputesBeamDataAndAccumulationFromTheDriver)
{
    ComPtr<CVantorControl> d = rx63x();
    CInstrumentPpg* page = instrumentPage(*d);
    const struct {
        bool singleBeam, srInverse;
        int scanSpeed, samplingIndex;
        // Beam mode is 0 for double beam whether S/R is inverse or not, 1 for single beam and 2
        // for single beam with inverse S/R. The fourth case shows that double beam with inverse
        // S/R appears only in the sample/reference field.
        int beamMode, srData, accumulation, samplingInterval;
    } cases[] = {{false, false, 0, 0, 0, 0, 1, 1},
                 {true, false, 1, 3, 1, 0, 2, 20},
                 {true, true, 2, 5, 2, 1, 4, 100},
                 {false, true, 3, 7, 0, 1, 8, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beamMode * 10 + c.accumulation);
        d->setBeam(c.singleBeam, c.srInverse);
        ASSERT_EQ(d->SetScanSpeed(c.scanSpeed), S_OK);
        ASSERT_EQ(d->SetSamplingInterval(c.samplingIndex), S_OK);
        Settings& stored = d->device().settings();
        // The value 7 is none of the expected results, so a field that OK left alone can't pass by
        // chance. It is written straight into the driver's block because the page has no control
        // for it to go through.
        stored.beamMode = stored.accumulation = stored.samplingInterval = stored.sampleReferenceData = 7;
        Host host(page);
        ASSERT_TRUE(host.ok());
        const Settings s = d->settingsCopy();
        EXPECT_EQ(s.beamMode, c.beamMode);
        EXPECT_EQ(s.sampleReferenceData, c.srData);
        EXPECT_EQ(s.accumulation, c.accumulation);
        EXPECT_EQ(s.samplingInterval, c.samplingInterval);
        // The flags themselves must come through OK unchanged, since the four fields above are
        // worked out from them.
        EXPECT_EQ(d->singleBeam(), c.singleBeam);
        EXPECT_EQ(d->srInverse(), c.srInverse);
    }
}

// connect() has emptied the record, so a single request sent by opening the page or by OK would be
// seen here. The new mode is held by the driver alone: photometricMode is already 2 while the
// instrument has been told nothing.
TEST_F(VantorInstrumentPage, OkSendsNothingToTheInstrument)
{
    connect();
    CInstrumentPpg* page = instrumentPage(*driver);
    ASSERT_NE(page, nullptr);
    {
        Host host(page);
        combo(page, CInstrumentPpg::IDC_MODE)->setCurrentIndex(2);
        ASSERT_TRUE(host.ok());
    }
    EXPECT_EQ(driver->settingsCopy().photometricMode, 2);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(VantorInstrumentPage, ChangingTheSampleUnitClearsThreeUnitReferenceOnce)
{
    {
        ComPtr<CVantorControl> d = rx62x();
        CInstrumentPpg* page = instrumentPage(*d);
        // The sample is Direct and the reference External(2Detectors), so the two differ and a
        // change of the sample unit affects the pair.
        change(*d, [](Settings& s) { s.sampleDetectorUnit = 0, s.referenceDetectorUnit = 2; });
        Host host(page);
        ScopedRecordingMessages messages;
        QComboBox* units = combo(page, CInstrumentPpg::IDC_UNIT);
        // The first change, to entry 2 or stored unit 1, gives up the separate reference and
        // reports it with message 5315. After that the reference equals the sample, so the second
        // change, to stored unit 2, has nothing left to clear and stays silent.
        units->setCurrentIndex(2);
        units->setCurrentIndex(1);
        EXPECT_EQ(messages.ids(), QList<UINT>({5315}));
        EXPECT_FALSE(page->differentReference());
        ASSERT_TRUE(host.ok());
        EXPECT_EQ(d->settingsCopy().sampleDetectorUnit, 2);
        EXPECT_EQ(d->settingsCopy().referenceDetectorUnit, 2);
    }
    // With two units a separate reference can only be the other one, so no message is needed.
    // Going from sample 1 and reference 0 to sample 0 moves the reference to 1; choosing the unit
    // that is already set changes nothing; and with 1 for both, choosing 0 gives 0 for both. List
    // entries and stored numbers agree on this family.
    const struct {
        int sample, reference, choose;
        int storedSample, storedReference;
    } twoUnits[] = {{1, 0, 0, 0, 1}, {1, 0, 1, 1, 0}, {0, 1, 1, 1, 0}, {1, 1, 0, 0, 0}};
    ComPtr<CVantorControl> d = rx63x();
    CInstrumentPpg* page = instrumentPage(*d);
    for (const auto& c : twoUnits) {
        SCOPED_TRACE(c.sample * 10 + c.reference);
        // The driver and its page are shared by all four cases, so both units are set anew each
        // time; otherwise a case would start from what the last OK stored.
        change(*d,
               [&](Settings& s) { s.sampleDetectorUnit = c.sample, s.referenceDetectorUnit = c.reference; });
        Host host(page);
        ScopedRecordingMessages messages;
        combo(page, CInstrumentPpg::IDC_UNIT)->setCurrentIndex(c.choose);
        EXPECT_TRUE(messages.messages().isEmpty());
        ASSERT_TRUE(host.ok());
        EXPECT_EQ(d->settingsCopy().sampleDetectorUnit, c.storedSample);
        EXPECT_EQ(d->settingsCopy().referenceDetectorUnit, c.storedReference);
    }
}

TEST_F(VantorInstrumentPage, DetailWavelengthsOutsideTheirRangesKeepTheSheetOpen)
{
    ComPtr<CVantorControl> d = rx62x();
    CInstrumentPpg* page = instrumentPage(*d);
    // Both limits belong to the range: 700 and 1000 are accepted for the grating and 282 and 393
    // for the lamp, while values just beyond them are refused, as is a text that isn't a number. A
    // refused value leaves the page's options at 720 and 310.
    const struct {
        int edit;
        const char* typed;
        bool accepted;
        double grating, lamp;
    } cases[] = {
        {CInstMeasPpg::IDC_GRATING, "699.99", false, 720, 310},
        {CInstMeasPpg::IDC_GRATING, "1000.01", false, 720, 310},
        {CInstMeasPpg::IDC_GRATING, "700", true, 700, 310},
        {CInstMeasPpg::IDC_GRATING, "1000", true, 1000, 310},
        {CInstMeasPpg::IDC_LAMP, "281.9", false, 720, 310},
        {CInstMeasPpg::IDC_LAMP, "393.1", false, 720, 310},
        {CInstMeasPpg::IDC_LAMP, "282", true, 720, 282},
        {CInstMeasPpg::IDC_LAMP, "393", true, 720, 393},
        {CInstMeasPpg::IDC_GRATING, "7a0", false, 720, 310},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Host host(page);
        ScopedRecordingMessages messages;
        bool ended = false;
        detail(page, [&](CDetailSettingsPps& sheet) {
            EXPECT_EQ(control<QLineEdit>(&sheet.m_measurement, CInstMeasPpg::IDC_GRATING)->text(),
                      QStringLiteral("720"));
            control<QLineEdit>(&sheet.m_measurement, c.edit)->setText(QString::fromUtf8(c.typed));
            sheet.PressButton(PSBTN_OK);
            ended = sheet.hasEnded();
            if (!ended) {
                EXPECT_FALSE(sheet.SetActivePage(1)); // nor may it be left for another page
                // Cancel leaves without checking the edit, so the sheet can be closed although the
                // bad value is still in it.
                sheet.PressButton(PSBTN_CANCEL);
            }
        });
        EXPECT_EQ(ended, c.accepted);
        // A refused case reports twice, once for OK and once for the attempt to change to another
        // page. Cancel adds no third message.
        EXPECT_EQ(messages.messages().size(), c.accepted ? 0 : 2);
        EXPECT_EQ(page->options().gratingChangeWavelength, c.grating);
        EXPECT_EQ(page->options().lampChangeWavelength, c.lamp);
        // An accepted value has reached the page's options but not the driver. Cancelling the
        // outer sheet drops it, so the next case finds 720 in the edit again.
        host.sheet.PressButton(PSBTN_CANCEL);
    }
}

// The typed values cover the three ways of rounding: 712.346 goes up to 71235, 300.004 goes down
// to 30000, and 850.125 lies exactly between two hundredths and goes up to 85013. They pass
// through both sheets, first OK in the detail sheet and then OK on the page.
TEST_F(VantorInstrumentPage, TypedWavelengthsAreStoredInRoundedHundredths)
{
    ComPtr<CVantorControl> d = rx62x();
    CInstrumentPpg* page = instrumentPage(*d);
    Host host(page);
    detail(page, [&](CDetailSettingsPps& sheet) {
        control<QLineEdit>(&sheet.m_measurement, CInstMeasPpg::IDC_GRATING)
            ->setText(QStringLiteral("712.346"));
        control<QLineEdit>(&sheet.m_measurement, CInstMeasPpg::IDC_LAMP)->setText(QStringLiteral("300.004"));
        ASSERT_TRUE(sheet.SetActivePage(1));
        QTreeWidget* tree = sheet.m_detector.tree();
        // The detector page has no panel until an item of the tree is selected, so the unit is
        // chosen before its wavelength edit is looked up.
        tree->setCurrentItem(tree->topLevelItem(0));
        auto* panel = qobject_cast<CDetectorUnitParamDlg*>(sheet.m_detector.panel());
        ASSERT_NE(panel, nullptr);
        control<QLineEdit>(panel, CDetectorUnitParamDlg::IDC_WL1)->setText(QStringLiteral("850.125"));
        sheet.PressButton(PSBTN_OK);
    });
    ASSERT_TRUE(host.ok());
    const Settings s = d->settingsCopy();
    EXPECT_EQ(s.gratingChangeWL, 71235);
    EXPECT_EQ(s.lampChangeWL, 30000);
    EXPECT_EQ(s.detectorChangeWL[0][0], 85013);
}

TEST_F(VantorInstrumentPage, ReferenceBoxClearsAndGreysSingleBeam)
{
    ComPtr<CVantorControl> d = rx62x();
    d->setBeam(true, false);
    CInstrumentPpg* page = instrumentPage(*d);
    Host host(page);
    detail(page, [&](CDetailSettingsPps& sheet) {
        auto* single = control<QCheckBox>(&sheet.m_measurement, CInstMeasPpg::IDC_SINGLE_BEAM);
        EXPECT_TRUE(single->isChecked());
        EXPECT_TRUE(single->isEnabled());
        ASSERT_TRUE(sheet.SetActivePage(2));
        // Checking the box turns the separate reference on and enables the unit list. Single beam
        // can't be combined with it, so the box on the first page is cleared and greyed, not
        // merely greyed with its old value.
        control<QCheckBox>(&sheet.m_reference, CInstReferencePpg::IDC_DIFFERENT)->click();
        EXPECT_TRUE(control<QComboBox>(&sheet.m_reference, CInstReferencePpg::IDC_UNIT)->isEnabled());
        ASSERT_TRUE(sheet.SetActivePage(0));
        EXPECT_FALSE(single->isChecked());
        EXPECT_FALSE(single->isEnabled());
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(page->differentReference());
    EXPECT_EQ(page->options().singleBeam, 0);
    // The reference unit is written at once: the first unit offered for the sample unit Direct.
    EXPECT_EQ(d->settingsCopy().referenceDetectorUnit, 2);
    // The reference unit went into the driver when the detail sheet was confirmed, so Cancel on
    // the outer sheet doesn't take it back. The single beam flag waits for the outer OK and
    // therefore keeps its old value.
    host.sheet.PressButton(PSBTN_CANCEL);
    EXPECT_EQ(d->settingsCopy().referenceDetectorUnit, 2);
    EXPECT_TRUE(d->singleBeam()); // Cancel left the driver's flag alone
}

// A gain of -1 means that the unit lacks that detector, and the tree then shows no entry for it. A
// gain above the end of its list is shown as the last entry: 9 becomes 7 in the PM list of 8, and
// 6 becomes 3 in unit 2's PbS list of 4.
TEST_F(VantorInstrumentPage, DetectorTreeAndGainLists)
{
    ComPtr<CVantorControl> d = rx62x();
    change(*d, [](Settings& s) {
        s.gains[0][0] = 9; // beyond the PM list
        s.gains[0][1] = 5;
        s.gains[0][2] = -1; // no PbS on the direct unit
        s.gains[1][2] = 2;
        s.gains[2][2] = 6; // beyond unit 2's PbS list
    });
    CInstrumentPpg* page = instrumentPage(*d);
    Host host(page);
    detail(page, [&](CDetailSettingsPps& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        QTreeWidget* tree = sheet.m_detector.tree();
        EXPECT_EQ(sheet.m_detector.panel(), nullptr);
        QStringList shape;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* unit = tree->topLevelItem(i);
            EXPECT_TRUE(unit->isExpanded());
            QStringList children;
            for (int j = 0; j < unit->childCount(); ++j)
                children << unit->child(j)->text(0);
            shape << unit->text(0) + QStringLiteral(": ") + children.join(u',');
        }
        EXPECT_EQ(shape, QStringList({"Direct: PM,InGaAs", "External(2Detectors): PM,PbS",
                                      "External(3Detectors): PM,InGaAs,PbS"}));
        // Rows count list entries and children count the detectors present, neither of which is
        // the stored index. Row 2 is stored unit 1, and child 1 of row 1 is the PbS detector of
        // stored unit 2, whose gain is gains[2][2].
        const struct {
            int unitRow, child;
            int entries;
            const char* shown;
        } cases[] = {{0, 0, 8, "7"}, {0, 1, 6, "5"}, {2, 2, 5, "2"}, {1, 1, 4, "3"}, {1, 0, 8, "0"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.unitRow * 10 + c.child);
            tree->setCurrentItem(tree->topLevelItem(c.unitRow)->child(c.child));
            auto* panel = qobject_cast<CDetectorParamDlg*>(sheet.m_detector.panel());
            ASSERT_NE(panel, nullptr);
            QComboBox* gain = combo(panel, CDetectorParamDlg::IDC_GAIN);
            EXPECT_EQ(gain->count(), c.entries);
            EXPECT_EQ(gain->currentText(), QString::fromUtf8(c.shown));
            if (c.unitRow == 2 && c.child == 2) {
                shot(&sheet, "vantor-detail-detector-gain");
                // The new gain is chosen before the loop moves on to another item, so it must be
                // kept when its panel is left and not only when the sheet is confirmed.
                gain->setCurrentIndex(4);
            }
        }
        sheet.PressButton(PSBTN_OK);
    });
    // units() goes by stored unit number, so the 4 chosen in tree row 2 is found in units()[1].
    // Gains that were beyond their lists have been replaced by the last entry, here 7 and 3.
    EXPECT_EQ(page->units()[0].gains[0], 7);
    EXPECT_EQ(page->units()[1].gains[2], 4);
    EXPECT_EQ(page->units()[2].gains[2], 3);
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(d->settingsCopy().gains[1][2], 4);
    // The -1 of the missing detector must survive OK; any gain stored in its place would make a
    // PbS detector appear on the direct unit.
    EXPECT_EQ(d->settingsCopy().gains[0][2], -1);
}

TEST_F(VantorInstrumentPage, UnitPanelLockEnablesWavelengthsThatKeepTheirRanges)
{
    ComPtr<CVantorControl> d = rx62x();
    // Unit 0 starts locked to PM and unit 2 on Auto, so that one panel opens with its wavelength
    // edits greyed and the other with its edit enabled.
    change(*d, [](Settings& s) { s.detectorModes[0] = 0, s.detectorModes[2] = -1; });
    CInstrumentPpg* page = instrumentPage(*d);
    Host host(page);
    ScopedRecordingMessages messages;
    detail(page, [&](CDetailSettingsPps& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(1));
        QTreeWidget* tree = sheet.m_detector.tree();
        tree->setCurrentItem(tree->topLevelItem(0));
        auto* direct = qobject_cast<CDetectorUnitParamDlg*>(sheet.m_detector.panel());
        ASSERT_NE(direct, nullptr);
        QComboBox* lock = combo(direct, CDetectorUnitParamDlg::IDC_LOCK);
        // The order of the list isn't the order of the codes: PbS comes before InGaAs here, but
        // their codes are 2 and 1. The texts and the stored codes therefore have to be matched one
        // by one and not by subtracting 1.
        EXPECT_EQ(items(lock), QStringList({"Auto", "PM", "PbS", "InGaAs"}));
        EXPECT_EQ(lock->currentText(), QStringLiteral("PM"));
        auto* wl1 = control<QLineEdit>(direct, CDetectorUnitParamDlg::IDC_WL1);
        auto* wl2 = control<QLineEdit>(direct, CDetectorUnitParamDlg::IDC_WL2);
        EXPECT_FALSE(wl1->isEnabled());
        EXPECT_FALSE(wl2->isEnabled());
        EXPECT_EQ(wl1->text(), QStringLiteral("830"));
        EXPECT_EQ(wl2->text(), QStringLiteral("1650"));
        shot(&sheet, "vantor-detail-detector-unit");
        // Disabled, yet checked: a value outside 1600..1800 refuses the move.
        wl2->setText(QStringLiteral("1599"));
        tree->setCurrentItem(tree->topLevelItem(1));
        // The selection has gone back to the first unit, so the tree and the panel still belong
        // together and the bad value can be corrected where it was typed.
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
        EXPECT_EQ(messages.ids(), QList<UINT>({TevUtil::IDS_TEV_PARSE_REAL_RANGE}));
        // The upper limit itself is accepted. The value is set while the edit is still greyed, and
        // it is kept although the lock ends on InGaAs and not on Auto.
        wl2->setText(QStringLiteral("1800"));
        lock->setCurrentIndex(0);
        EXPECT_TRUE(wl1->isEnabled());
        // Entry 3 is InGaAs and is stored as code 1, which the checks after the sheet look for.
        lock->setCurrentIndex(3);
        tree->setCurrentItem(tree->topLevelItem(1));
        auto* external2 = qobject_cast<CDetectorUnitParamDlg*>(sheet.m_detector.panel());
        ASSERT_NE(external2, nullptr);
        EXPECT_EQ(items(combo(external2, CDetectorUnitParamDlg::IDC_LOCK)),
                  QStringList({"Auto", "PM", "PbS"}));
        // A unit on Auto has its wavelength edit enabled. With two detectors there is one change
        // between them, so the second edit and its label are hidden.
        EXPECT_TRUE(control<QLineEdit>(external2, CDetectorUnitParamDlg::IDC_WL1)->isEnabled());
        EXPECT_FALSE(control<QLineEdit>(external2, CDetectorUnitParamDlg::IDC_WL2)->isVisibleTo(external2));
        EXPECT_FALSE(
            control<QLabel>(external2, CDetectorUnitParamDlg::IDC_WL2_LABEL)->isVisibleTo(external2));
        control<QLineEdit>(external2, CDetectorUnitParamDlg::IDC_WL1)->setText(QStringLiteral("1000.5"));
        sheet.PressButton(PSBTN_OK); // the panel is checked on the way out too
        EXPECT_FALSE(sheet.hasEnded());
        control<QLineEdit>(external2, CDetectorUnitParamDlg::IDC_WL1)->setText(QStringLiteral("700"));
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.hasEnded());
    });
    EXPECT_EQ(page->units()[0].lock, 1);
    EXPECT_EQ(page->units()[0].changeWavelengths[1], 1800.0);
    EXPECT_EQ(page->units()[2].changeWavelengths[0], 700.0);
    // The hidden edit must not turn into a number: the second wavelength of a unit with two
    // detectors is still -1, on the page here and in the driver after OK.
    EXPECT_EQ(page->units()[2].changeWavelengths[1], -1.0);
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(d->settingsCopy().detectorModes[0], 1);
    EXPECT_EQ(d->settingsCopy().detectorChangeWL[0][1], 180000);
    EXPECT_EQ(d->settingsCopy().detectorChangeWL[2][0], 70000);
    EXPECT_EQ(d->settingsCopy().detectorChangeWL[2][1], -1);
}

TEST_F(VantorInstrumentPage, ReferencePageOffersTheUnitsThatPairWithTheSample)
{
    // On the RX62X, Direct may be paired with either external unit, while an external unit may be
    // paired only with Direct. The RX63X has just one other unit, so there is nothing to choose
    // and the list is hidden. When both units are equal, as in the first case, the list is greyed
    // but already shows its first entry.
    const struct {
        bool rx63;
        int sample, reference;
        QStringList offered;
        const char* chosen;
        bool comboShown;
    } cases[] = {
        {false, 0, 0, {"External(2Detectors)", "External(3Detectors)"}, "External(2Detectors)", true},
        {false, 0, 1, {"External(2Detectors)", "External(3Detectors)"}, "External(3Detectors)", true},
        {false, 2, 1, {"Direct"}, "Direct", true},
        {false, 1, 0, {"Direct"}, "Direct", true},
        {true, 1, 0, {"Direct/etc."}, "Direct/etc.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample * 10 + c.reference);
        ComPtr<CVantorControl> d = c.rx63 ? rx63x() : rx62x();
        change(*d,
               [&](Settings& s) { s.sampleDetectorUnit = c.sample, s.referenceDetectorUnit = c.reference; });
        CInstrumentPpg* page = instrumentPage(*d);
        Host host(page);
        detail(page, [&](CDetailSettingsPps& sheet) {
            ASSERT_TRUE(sheet.SetActivePage(2));
            QComboBox* units = combo(&sheet.m_reference, CInstReferencePpg::IDC_UNIT);
            auto* check = control<QCheckBox>(&sheet.m_reference, CInstReferencePpg::IDC_DIFFERENT);
            EXPECT_EQ(items(units), c.offered);
            EXPECT_EQ(units->currentText(), QString::fromUtf8(c.chosen));
            EXPECT_EQ(units->isVisibleTo(&sheet.m_reference), c.comboShown);
            // The box isn't stored as a setting of its own; it is checked exactly when the two
            // stored units differ, and the list is enabled along with it.
            EXPECT_EQ(check->isChecked(), c.sample != c.reference);
            EXPECT_EQ(units->isEnabled(), c.sample != c.reference);
            if (c.sample == 2)
                shot(&sheet, "vantor-detail-reference");
            if (c.rx63)
                shot(&sheet, "vantor-detail-reference-rx63x");
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

TEST_F(VantorInstrumentPage, LockedPageLeavesOnlyDetailAndOpensTheSheetLocked)
{
    ComPtr<CVantorControl> d = rx63x();
    CInstrumentPpg* page = instrumentPage(*d);
    ComPtr<IUnknown> unknown(page->unknown());
    ASSERT_EQ(unknown.as<ISpectroInstrumentPage>()->SetEditable(FALSE), S_OK);
    {
        Host host(page);
        for (QWidget* w : page->findChildren<QWidget*>())
            if (TevUtil::ControlId(w)) {
                EXPECT_EQ(w->isEnabled(), TevUtil::ControlId(w) == CInstrumentPpg::IDC_DETAIL)
                    << TevUtil::ControlId(w);
            }
        shot(&host.sheet, "vantor-instrument-page-locked");
        const auto expectDisabled = [](QWidget* page) {
            int seen = 0;
            for (QWidget* w : page->findChildren<QWidget*>()) {
                const int id = TevUtil::ControlId(w);
                // The tree and its frame stay enabled on a locked sheet, because the panels can be
                // reached only by selecting an item in the tree.
                if (id && id != CInstDetectorPpg::IDC_TREE && id != CInstDetectorPpg::IDC_FRAME) {
                    EXPECT_FALSE(w->isEnabled()) << id;
                    ++seen;
                }
            }
            // Without this count a page on which no control was found would pass as locked.
            EXPECT_GT(seen, 0);
        };
        detail(page, [&](CDetailSettingsPps& sheet) {
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                ASSERT_TRUE(sheet.SetActivePage(i));
                if (i != 1) {
                    expectDisabled(sheet.GetPage(i));
                    continue;
                }
                // The tree still shows each unit's and detector's values, in panels that are locked.
                QTreeWidget* tree = sheet.m_detector.tree();
                // A unit and a detector open different panels, so one item of each kind is
                // selected to see that both are locked.
                for (QTreeWidgetItem* item : {tree->topLevelItem(0), tree->topLevelItem(0)->child(0)}) {
                    tree->setCurrentItem(item);
                    ASSERT_NE(sheet.m_detector.panel(), nullptr);
                    expectDisabled(sheet.m_detector.panel());
                }
            }
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
    // The lock is lifted after the first Host is gone, and the page is then opened again in a new
    // one, so the controls that were greyed must be enabled anew.
    ASSERT_EQ(unknown.as<ISpectroInstrumentPage>()->SetEditable(TRUE), S_OK);
    Host host(page);
    EXPECT_TRUE(combo(page, CInstrumentPpg::IDC_MODE)->isEnabled());
}

TEST_F(VantorInstrumentPage, BothFamiliesShowTheirUnitsAndAreKeyboardUsable)
{
    for (bool rx63 : {false, true}) {
        SCOPED_TRACE(rx63);
        ComPtr<CVantorControl> d = rx63 ? rx63x() : rx62x();
        change(*d, [](Settings& s) { s.photometricMode = 2; });
        CInstrumentPpg* page = instrumentPage(*d);
        Host host(page);
        EXPECT_EQ(items(combo(page, CInstrumentPpg::IDC_UNIT)),
                  rx63 ? QStringList({"Direct/etc.", "Integral Sphere"})
                       : QStringList({"Direct", "External(2Detectors)", "External(3Detectors)"}));
        EXPECT_EQ(items(combo(page, CInstrumentPpg::IDC_MODE)),
                  QStringList({"Transmittance", "Absorbance", "Energy", "Reflectance"}));
        EXPECT_EQ(items(combo(page, CInstrumentPpg::IDC_LAMP)), QStringList({"AUTO", "OFF", "D2", "WI"}));
        using P = CInstrumentPpg;
        // The list holds all controls of the page that take input, in their Tab order. The gains
        // and the detector are labels that only show values, so they don't appear in it.
        expectKeyboardUsable(page,
                             {P::IDC_MODE, P::IDC_SLIT, P::IDC_UNIT, P::IDC_LAMP, P::IDC_TC, P::IDC_DETAIL});
        shot(&host.sheet, rx63 ? "vantor-instrument-page-rx63x" : "vantor-instrument-page-rx62x");
        detail(page, [&](CDetailSettingsPps& sheet) {
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Detail Settings"));
            QStringList tabs;
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                ASSERT_TRUE(sheet.SetActivePage(i));
                tabs << sheet.GetPage(i)->caption();
                // The panel's controls join the Tab order only once a unit is selected. The
                // expected order names both wavelength edits, so unit 0 has to be on Auto and have
                // two change wavelengths in either family; a locked unit would have greyed them
                // out of the list.
                if (i == 1) {
                    QTreeWidget* tree = sheet.m_detector.tree();
                    tree->setCurrentItem(tree->topLevelItem(0));
                }
                using M = CInstMeasPpg;
                using U = CDetectorUnitParamDlg;
                const QList<int> orders[3] = {
                    {M::IDC_GRATING, M::IDC_LAMP, M::IDC_SR, M::IDC_SLIT, M::IDC_SINGLE_BEAM, M::IDC_STAIR},
                    {CInstDetectorPpg::IDC_TREE, U::IDC_LOCK, U::IDC_APPLY_ALL, U::IDC_WL1, U::IDC_WL2},
                    {CInstReferencePpg::IDC_DIFFERENT}}; // the unit waits for the box
                expectKeyboardUsable(sheet.GetPage(i), orders[i]);
                if (!rx63 && i == 0)
                    shot(&sheet, "vantor-detail-measurement");
            }
            EXPECT_EQ(tabs, QStringList({"Measurement", "Detector Unit", "Reference"}));
            // Changes made in this sheet take effect through OK, so the Apply button is kept out
            // of sight.
            EXPECT_FALSE(sheet.button(PSBTN_APPLYNOW)->isVisible());
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

TEST_F(VantorInstrumentPage, MnemonicsReachTheControlsAndEveryControlHasItsHelp)
{
    TevUI::RecordingHelpHandler help;
    ComPtr<CVantorControl> d = rx62x();
    CInstrumentPpg* page = instrumentPage(*d);
    Host host(page);
    host.sheet.activateWindow();
    // Keyboard focus and mnemonics work only in the active window, so the test can't go on before
    // the sheet has become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.sheet));
    using P = CInstrumentPpg;
    const struct {
        Qt::Key key;
        int control;
    } mnemonics[] = {{Qt::Key_M, P::IDC_MODE},
                     {Qt::Key_S, P::IDC_SLIT},
                     {Qt::Key_D, P::IDC_UNIT},
                     {Qt::Key_L, P::IDC_LAMP},
                     {Qt::Key_C, P::IDC_TC}};
    for (const auto& m : mnemonics) {
        // The key goes to the control that has the focus, as it would from a keyboard, and to the
        // sheet itself while nothing has it. Each letter belongs to a label, which passes the
        // focus on to its buddy.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &host.sheet, m.key,
                        Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), control(page, m.control)) << char(m.key);
    }
    bool opened = false;
    // The runner is set by hand because detail() would click the button itself, while here Alt+T
    // has to open the sheet.
    page->detailSheetRunner = [&](CDetailSettingsPps& sheet) {
        // Noted first, since a failed ASSERT further down leaves the lambda early, and the wait
        // below should still see that the sheet was opened.
        opened = true;
        ASSERT_TRUE(sheet.InitDialog());
        sheet.show();
        // Help ids of the three detail pages and of both panels.
        const struct {
            // A label has the same help id as the control it belongs to, so asking for help on
            // either one leads to the same topic.
            QWidget* root;
            int id;
            DWORD help;
        } ids[] = {
            {&sheet.m_measurement, CInstMeasPpg::IDC_GRATING_LABEL, 17710},
            {&sheet.m_measurement, CInstMeasPpg::IDC_GRATING, 17710},
            {&sheet.m_measurement, CInstMeasPpg::IDC_LAMP, 17711},
            {&sheet.m_measurement, CInstMeasPpg::IDC_SR, 17712},
            {&sheet.m_measurement, CInstMeasPpg::IDC_SLIT_LABEL, 17713},
            {&sheet.m_measurement, CInstMeasPpg::IDC_SINGLE_BEAM, 17714},
            {&sheet.m_measurement, CInstMeasPpg::IDC_STAIR, 17716},
            {&sheet.m_detector, CInstDetectorPpg::IDC_TREE, 17717},
            {&sheet.m_reference, CInstReferencePpg::IDC_DIFFERENT, 17722},
            {&sheet.m_reference, CInstReferencePpg::IDC_UNIT_LABEL, 17723},
            {&sheet.m_reference, CInstReferencePpg::IDC_UNIT, 17723},
        };
        for (const auto& i : ids)
            EXPECT_EQ(TevUI::GetWindowContextHelpId(control(i.root, i.id)), i.help) << i.id;
        ASSERT_TRUE(sheet.SetActivePage(1));
        QTreeWidget* tree = sheet.m_detector.tree();
        tree->setCurrentItem(tree->topLevelItem(0));
        for (const auto& [id, helpId] : {std::pair{CDetectorUnitParamDlg::IDC_LOCK, 17718u},
                                         std::pair{CDetectorUnitParamDlg::IDC_APPLY_ALL, 17719u},
                                         std::pair{CDetectorUnitParamDlg::IDC_GROUP, 17720u},
                                         std::pair{CDetectorUnitParamDlg::IDC_WL2, 17720u}})
            EXPECT_EQ(TevUI::GetWindowContextHelpId(control(sheet.m_detector.panel(), id)), helpId) << id;
        // A right click on a panel's box asks for its topic.
        QWidget* edit = control(sheet.m_detector.panel(), CDetectorUnitParamDlg::IDC_WL1);
        // The event is sent straight to the edit, which would otherwise answer a right click with
        // its own editing menu. The help handler must receive the edit's topic instead, 17720,
        // which it shares with the group around it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(edit, &event);
        // ASSERT is needed here, as last() on an empty list isn't allowed.
        ASSERT_FALSE(help.calls().isEmpty());
        EXPECT_EQ(help.calls().last().helpId, 17720u);
        // Selecting a detector replaces the unit's panel, so the gain box is looked up in the
        // panel that is there now.
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        EXPECT_EQ(
            TevUI::GetWindowContextHelpId(control(sheet.m_detector.panel(), CDetectorParamDlg::IDC_GAIN)),
            17721u);
        sheet.PressButton(PSBTN_CANCEL);
    };
    // The loop above has left the focus on the time constant, so there is a widget to send the key
    // to.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    // The button's mnemonic clicks it after a short press animation.
    EXPECT_TRUE(Testing::waitFor([&] { return opened; }, std::chrono::seconds(2)));
    const struct {
        int id;
        DWORD help;
    } ids[] = {{P::IDC_MODE_LABEL, 17700}, {P::IDC_MODE, 17700},        {P::IDC_SLIT, 17701},
               {P::IDC_UNIT_LABEL, 17702}, {P::IDC_ENERGY, 17703},      {P::IDC_DETECTOR, 17704},
               {P::IDC_PM_LABEL, 17705},   {P::IDC_INGAAS_GAIN, 17706}, {P::IDC_PBS_GAIN, 17707},
               {P::IDC_LAMP, 17708},       {P::IDC_TC_LABEL, 17709},    {P::IDC_TC, 17709}};
    for (const auto& i : ids)
        EXPECT_EQ(TevUI::GetWindowContextHelpId(control(page, i.id)), i.help) << i.id;
    host.sheet.PressButton(PSBTN_CANCEL);
}

} // namespace InstrumentPageTesting
} // namespace VantorTest
