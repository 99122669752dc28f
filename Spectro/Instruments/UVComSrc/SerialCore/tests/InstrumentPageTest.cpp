// The instrument-parameter page in its three variants, its method text and the numeric controls.
#include "Spectro/Instruments/UVComSrc/SerialCore/InstrumentPPage.h"
#include "Spectro/Instruments/UVComSrc/Shared/NumComboBox.h"
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/DriverPageHost.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace UVCom;
using namespace UVComTesting;
using Rows = MethodText::Rows;

namespace InstrumentPageTesting {

// The same path serves SetUp and the repeated initialisation in the first page test, so both read
// the same settings.
const char* const InstrumentKey = "Software\\Tessarin\\Instruments\\UV-1";

// Each test gets a freshly initialised driver. Tests set the driver's members directly and then
// look at what a page shows or stores, so the driver is the single place where the settings live
// and the pages are views of it.
class InstrumentPage : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the driver reads the registry, and TearDown undoes the steps
        // in the reverse order.
        TempEnvTest::SetUp();
        driver = CRX23XControl::create();
        ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    }
    void TearDown() override
    {
        // The variant pages were built on the raw pointer from driver.get(), so they have to go
        // before the driver does.
        pages.clear();
        driver.reset();
        TempEnvTest::TearDown();
    }
    // The driver's own page (the fixed-slit variant), or a page of another variant on the driver.
    CInstrumentPPage* driverPage()
    {
        // The reference taken here ends with the function. The raw pointer that is returned stays
        // usable because the driver keeps its page, which the first page test checks by address.
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(driver->GetPropertyPage(0, unknown.put()), S_OK);
        auto widget = unknown.as<ISpectroInstrumentPageWidget>();
        // Null comes back both when the widget interface is missing and when the widget is of
        // another class, so callers test for null.
        return widget ? qobject_cast<CInstrumentPPage*>(widget->PageWidget()) : nullptr;
    }
    CInstrumentPPage* variantPage(const InstrumentPageData& data)
    {
        // The fixture owns the page until TearDown. A growing vector moves only the owning
        // pointers, so page pointers handed out earlier stay valid.
        pages.push_back(std::make_unique<CInstrumentPPage>(driver.get(), data));
        return pages.back().get();
    }
    // Fetches the method text through the COM call, checks the shape of the array and turns it
    // into rows of label and value that can be compared directly.
    Rows text(CInstrumentPPage* page)
    {
        VARIANT v;
        VariantInit(&v);
        EXPECT_EQ(page->GetText(&v), S_OK);
        EXPECT_EQ(SafeArrayGetDim(v.parray), 2u);
        // Starting at -1 makes a failed bound query fail the check for 0 as well. Safe array
        // dimensions count from 1, so 2 is the second one.
        LONG low = -1;
        SafeArrayGetLBound(v.parray, 2, &low);
        EXPECT_EQ(low, 0);
        // The rows are read out before VariantClear, which frees the array inside the variant.
        const Rows rows = MethodText::readTable(v);
        VariantClear(&v);
        return rows;
    }

    ComPtr<CRX23XControl> driver;
    std::vector<std::unique_ptr<CInstrumentPPage>> pages;
};

TEST(NumericControls, RoundingAndNumberLists)
{
    // Halves go away from zero: 2.25 gives 2.3 and -1.25 gives -1.3. The value 1.005 gives 1.0 at
    // two decimals because its nearest double lies just below 1.005. For -0.4 the sign of the zero
    // is not tested, since the comparison treats 0.0 and -0.0 as equal.
    const struct {
        double value;
        int decimals;
        double expected;
    } rounding[] = {{2.25, 1, 2.3}, {-1.25, 1, -1.3}, {340.85, 1, 340.9}, {340.84, 1, 340.8},
                    {0.5, 0, 1.0},  {-0.4, 0, -0.0}, {1.005, 2, 1.0},    {12.0, 1, 12.0}};
    for (const auto& r : rounding)
        EXPECT_DOUBLE_EQ(RoundToDecimals(r.value, r.decimals), r.expected) << r.value << " to " << r.decimals;

    // AddNumber returns the index of the new item, and items stay in the order of adding: 1.2
    // keeps index 0 although 0.1 follows. The decimals in force at the call shape the text, so
    // later SetDecimals calls leave earlier items as they were.
    CNumComboBox box;
    box.SetDecimals(1);
    EXPECT_EQ(box.AddNumber(1.2f), 0);
    EXPECT_EQ(box.AddNumber(0.1f), 1);
    box.SetDecimals(0);
    EXPECT_EQ(box.AddNumber(12.0f, "(", ")"), 2);
    box.SetDecimals(2);
    // A null prefix adds nothing, which allows a suffix alone. Two decimals turn -0.5 into
    // "-0.50".
    EXPECT_EQ(box.AddNumber(-0.5f, nullptr, " ml"), 3);
    const QStringList expected = {"1.2", "0.1", "(12)", "-0.50 ml"};
    for (int i = 0; i < box.count(); ++i)
        EXPECT_EQ(box.itemText(i), expected[i]);
}

TEST_F(InstrumentPage, TheDriverHandsOutItsPageAndItsFaces)
{
    BOOL has = FALSE;
    EXPECT_EQ(driver->HasPropertyPage(0, &has), S_OK);
    EXPECT_TRUE(has);
    // One object answers for several interfaces: the method text, the lock and, through
    // driverPage(), the widget itself.
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(driver->GetPropertyPage(0, unknown.put()), S_OK);
    EXPECT_TRUE(unknown.as<ITEVMethodText>());
    auto lock = unknown.as<ISpectroInstrumentPage>();
    ASSERT_TRUE(lock);
    // Preset to FALSE, so the TRUE expected below must come from the call: a page starts out
    // editable.
    BOOL editable = FALSE;
    EXPECT_EQ(lock->GetEditable(&editable), S_OK);
    EXPECT_TRUE(editable);
    ASSERT_NE(driverPage(), nullptr);
    EXPECT_EQ(driverPage()->variant(), InstrumentPageVariant::FixedSlit);
    EXPECT_EQ(driverPage()->caption(), QStringLiteral("Instrument Parameters"));
    // The ten bytes are fewer than "Instrument Parameters" needs, so nine characters and the
    // terminating zero are written.
    char title[10];
    EXPECT_EQ(unknown.as<ITEVMethodText>()->GetTitle(title, sizeof title), S_OK);
    EXPECT_STREQ(title, "Instrumen");
    EXPECT_EQ(driver->GetPropertyPage(2, unknown.put()), E_NOTIMPL);
    // A second initialisation keeps the same page.
    CInstrumentPPage* first = driverPage();
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    EXPECT_EQ(driverPage(), first);

}

TEST_F(InstrumentPage, MethodTextOfTheThreeVariantsComesFromTheDriver)
{
    // The three pages share one driver and read its members at each GetText, so the direct
    // assignments below show up without any notice to the pages.
    CInstrumentPPage* fixed = driverPage();
    CInstrumentPPage* selectable = variantPage(selectableSlitPageData());
    CInstrumentPPage* detector = variantPage(detectorPageData());

    // Absorbance: no energy rows.
    EXPECT_EQ(text(fixed), (Rows{{"Instrument Type", "RX-230 Series"},
                                 {"Measuring Mode", "Absorbance"},
                                 {"Slit Width", "1.0 nm"},
                                 {"Light Source Change Wavelength", "340.8 nm"},
                                 {"S/R Exchange", "Normal"}}));
    // A slit index has a meaning only within its variant's list. Index 3 is 1.0 nm on the
    // selectable-slit page, while the detector page's list has 0.8 at that place.
    driver->m_slitIndex = 3;
    EXPECT_EQ(text(selectable)[2].second, QStringLiteral("1.0 nm"));
    EXPECT_EQ(text(selectable).size(), 5);
    EXPECT_EQ(text(detector).size(), 8);

    // Mode 2 is Energy, which adds the lamp and gain rows. The two gains get different values, 3
    // and 6, so that a row reading the wrong one is noticed.
    driver->m_photometricMode = 2;
    driver->m_lightSourceMode = 2;
    driver->m_pbsGain = 3;
    driver->m_pmtGain = 6;
    driver->m_detector = 5; // any nonzero detector is the PbS
    driver->m_detectorMode = 1;
    driver->m_slitProgram = 1;
    driver->m_counterDirection = 1;
    driver->m_slitIndex = 10;
    const Rows fixedRows = text(fixed);
    // The five rows of Absorbance plus lamp and gain make seven. The new rows go in after the
    // slit, which moves "S/R Exchange" from index 4 to index 6.
    ASSERT_EQ(fixedRows.size(), 7);
    EXPECT_EQ(fixedRows[3], (QPair<QString, QString>{"Source Lamp", "WI"}));
    EXPECT_EQ(fixedRows[4], (QPair<QString, QString>{"SiPD Gain", "3"}));
    EXPECT_EQ(fixedRows[6].second, QStringLiteral("Inverse"));
    driver->m_slitIndex = 0;
    const Rows selectableRows = text(selectable);
    ASSERT_EQ(selectableRows.size(), 7);
    EXPECT_EQ(selectableRows[2].second, QStringLiteral("0.1 nm"));
    // The gain row depends on the variant: the fixed-slit page shows m_pbsGain as "SiPD Gain",
    // this one shows m_pmtGain as "PM Gain".
    EXPECT_EQ(selectableRows[4], (QPair<QString, QString>{"PM Gain", "6"}));
    // Index 10 is the entry "(20)" of the detector page's list. Entries in parentheses appear in
    // the text as they are, without " nm".
    driver->m_slitIndex = 10;
    EXPECT_EQ(text(detector), (Rows{{"Instrument Type", "RX-230 Series"},
                                    {"Measuring Mode", "Energy"},
                                    {"Slit Width", "(20)"},
                                    {"Source Lamp", "WI"},
                                    {"Detector", "PbS"},
                                    {"PM Gain", "6"},
                                    {"Pbs Gain", "3"},
                                    {"Light Source Change Wavelength", "340.8 nm"},
                                    {"Detector Change Wavelength", "830.0 nm"},
                                    {"S/R Exchange", "Inverse"},
                                    {"Detector Lock", "PM"},
                                    {"Slit Program", "Fixed"}}));
}

TEST_F(InstrumentPage, TypedWavelengthsAreRoundedCheckedAndWrittenOnlyOnOk)
{
    // The driver keeps wavelengths as whole tenths of a nanometre, so 340.8 on the page is 3408 in
    // the driver.
    CInstrumentPPage* page = driverPage();
    {
        // The recorder is set up before the sheet opens and outlives it, so it can collect the
        // messages raised by the refused OKs.
        TevUtil::ScopedRecordingMessages messages;
        Host host(page);
        auto* edit = control<QLineEdit>(page, CInstrumentPPage::IDC_LAMP_WAVELENGTH);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("340.8"));
        EXPECT_EQ(edit->maxLength(), 7);
        EXPECT_EQ(control<QLabel>(page, 1014)->text(), QStringLiteral("1.0 Fixed"));
        // Out of range: the range message, the sheet stays, the driver keeps its value.
        for (const char* typed : {"294.9", "364.1"}) {
            // Emptied on each pass, so the id list compared below holds the message of this
            // attempt alone.
            messages.clear();
            edit->setText(QString::fromLatin1(typed));
            EXPECT_FALSE(host.ok()) << typed;
            EXPECT_EQ(messages.ids(), QList<UINT>{TevUtil::IDS_TEV_PARSE_REAL_RANGE}) << typed;
            EXPECT_EQ(messages.messages().value(0).text,
                      QStringLiteral("Please enter a number between 295 and 364."));
            EXPECT_EQ(driver->lampChangeWavelength(), 3408);
            EXPECT_EQ(driver->IsDirty(), S_FALSE);
        }
        // Typed with two decimals: 340.85 is rounded to 340.9 and stored as 3409.
        edit->setText(QStringLiteral("340.85"));
        // The list position is itself the stored value, as the checks after the sheet has closed
        // show.
        control<QComboBox>(page, CInstrumentPPage::IDC_MODE)->setCurrentIndex(3);
        control<QComboBox>(page, CInstrumentPPage::IDC_SR)->setCurrentIndex(1);
        shot(&host.sheet, "instrument-page-fixed-slit");
        ASSERT_TRUE(host.ok());
    }
    EXPECT_EQ(driver->lampChangeWavelength(), 3409);
    EXPECT_EQ(driver->m_photometricMode, 3);
    EXPECT_EQ(driver->m_counterDirection, 1);
    EXPECT_EQ(driver->IsDirty(), S_OK);

    // Cancel writes nothing; the next host sees the driver's values again.
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    // Saving with TRUE clears the dirty flag. Without this step the flag from the first OK would
    // still be set, and the last check could not tell whether Cancel had touched the driver.
    ASSERT_EQ(driver->Save(stream.get(), TRUE), S_OK);
    {
        Host host(page);
        EXPECT_EQ(control<QLineEdit>(page, CInstrumentPPage::IDC_LAMP_WAVELENGTH)->text(), QStringLiteral("340.9"));
        control<QComboBox>(page, CInstrumentPPage::IDC_MODE)->setCurrentIndex(0);
        // 300 is within the limits, so it is Cancel and not the range check that keeps it from the
        // driver.
        control<QLineEdit>(page, CInstrumentPPage::IDC_LAMP_WAVELENGTH)->setText(QStringLiteral("300"));
        host.sheet.PressButton(PSBTN_CANCEL);
    }
    EXPECT_EQ(driver->m_photometricMode, 3);
    EXPECT_EQ(driver->lampChangeWavelength(), 3409);
    EXPECT_EQ(driver->IsDirty(), S_FALSE);
}

TEST_F(InstrumentPage, TheDetectorPageStoresItsSlitAndDetectorSettings)
{
    // Follows each setting of the detector variant from its control to its driver member, with the
    // range check of the detector wavelength in between.
    CInstrumentPPage* page = variantPage(detectorPageData());
    // The detector and gain controls belong to the energy group, which is enabled only in mode 2.
    driver->m_photometricMode = 2;
    {
        TevUtil::ScopedRecordingMessages messages;
        Host host(page);
        auto* slits = control<QComboBox>(page, CInstrumentPPage::IDC_SLIT_LIST);
        ASSERT_NE(slits, nullptr);
        QStringList items;
        for (int i = 0; i < slits->count(); ++i)
            items << slits->itemText(i);
        EXPECT_EQ(items, QStringList({"0.1", "0.2", "0.5", "0.8", "1.0", "2.0", "3.0", "5.0", "8.0", "(12)", "(20)", "(30)"}));
        // Picked by its text, so the 10 expected in m_slitIndex is the entry's position in the
        // list above.
        slits->setCurrentIndex(slits->findText(QStringLiteral("(20)")));
        control<QComboBox>(page, CInstrumentPPage::IDC_DETECTOR)->setCurrentIndex(1);
        control<QComboBox>(page, CInstrumentPPage::IDC_PBS_GAIN)->setCurrentIndex(2);
        control<QComboBox>(page, CInstrumentPPage::IDC_GAIN)->setCurrentIndex(7);
        control<QComboBox>(page, CInstrumentPPage::IDC_DETECTOR_LOCK)->setCurrentIndex(2);
        control<QComboBox>(page, CInstrumentPPage::IDC_SLIT_PROGRAM)->setCurrentIndex(1);
        auto* detectorEdit = control<QLineEdit>(page, CInstrumentPPage::IDC_DETECTOR_WAVELENGTH);
        EXPECT_EQ(detectorEdit->text(), QStringLiteral("830"));
        // One tenth below the lower limit of 750. The refused OK leaves the sheet open, so the
        // same edit is corrected and used again.
        detectorEdit->setText(QStringLiteral("749.9"));
        EXPECT_FALSE(host.ok());
        EXPECT_EQ(messages.messages().value(0).text, QStringLiteral("Please enter a number between 750 and 895."));
        // Rounded to 800.3 and stored in tenths as 8003.
        detectorEdit->setText(QStringLiteral("800.25"));
        // The limits belong to the variant: 282 is accepted here, while the fixed-slit page
        // refuses anything below 295.
        control<QLineEdit>(page, CInstrumentPPage::IDC_LAMP_WAVELENGTH)->setText(QStringLiteral("282"));
        shot(&host.sheet, "instrument-page-detector");
        ASSERT_TRUE(host.ok());
    }
    EXPECT_EQ(driver->m_slitIndex, 10);
    EXPECT_EQ(driver->m_detector, 1);
    EXPECT_EQ(driver->m_pbsGain, 2);
    EXPECT_EQ(driver->m_pmtGain, 7);
    EXPECT_EQ(driver->m_detectorMode, 2);
    EXPECT_EQ(driver->m_slitProgram, 1);
    EXPECT_EQ(driver->m_detectorChangeWavelength, 8003);
    EXPECT_EQ(driver->lampChangeWavelength(), 2820);
    EXPECT_EQ(text(page)[2].second, QStringLiteral("(20)"));
}

TEST_F(InstrumentPage, TheEnergyGroupFollowsTheModeAndALockedPageIsLockedWhenNextOpened)
{
    // The ids in energy are enabled only in Energy mode; those in locked must be disabled once the
    // page is not editable. Each variant needs its own lists, because an id can play different
    // parts: 1010 follows the mode on the detector page but not on the fixed-slit page.
    struct Variant {
        const char* name;
        CInstrumentPPage* page;
        QList<int> energy;
        QList<int> locked;
    };
    // Covers the whole id range of the detector page. An id without a control does no harm, since
    // the locked check skips null.
    QList<int> detectorAll;
    for (int id = 1000; id <= 1022; ++id)
        detectorAll << id;
    const Variant variants[] = {
        {"fixed-slit", driverPage(), {1007, 1008, 1009, 1005, 1001},
         {1010, 1000, 1011, 1007, 1008, 1009, 1005, 1001, 1012, 1003, 1013, 1002}},
        {"selectable-slit", variantPage(selectableSlitPageData()), {1007, 1008, 1009, 1005, 1001},
         {1010, 1000, 1011, 1004, 1007, 1008, 1009, 1005, 1001, 1012, 1003, 1013, 1002}},
        {"detector", variantPage(detectorPageData()), {1007, 1008, 1011, 1009, 1010, 1005, 1012, 1001, 1006},
         detectorAll},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // Any mode but 2 will do here: the energy controls must be disabled as soon as the page
        // opens.
        driver->m_photometricMode = 1;
        {
            Host host(v.page);
            for (int id : v.energy)
                EXPECT_FALSE(control(v.page, id)->isEnabled()) << id;
            auto* mode = control<QComboBox>(v.page, CInstrumentPPage::IDC_MODE);
            // The group follows the selection at once, without an OK, and goes back when the mode
            // is changed again below.
            mode->setCurrentIndex(2);
            for (int id : v.energy)
                EXPECT_TRUE(control(v.page, id)->isEnabled()) << id;
            shot(&host.sheet, (std::string("instrument-page-") + v.name + "-energy").c_str());
            mode->setCurrentIndex(0);
            EXPECT_FALSE(control(v.page, v.energy.first())->isEnabled());
            // Locked while open: it takes effect at the next opening.
            ComPtr<ISpectroInstrumentPage> lock = ComPtr<IUnknown>(v.page->unknown()).as<ISpectroInstrumentPage>();
            ASSERT_EQ(lock->SetEditable(FALSE), S_OK);
            EXPECT_TRUE(mode->isEnabled());
            host.sheet.PressButton(PSBTN_CANCEL);
        }
        // In Energy mode the group would be enabled on an editable page, so finding it disabled
        // now shows that the lock outranks the mode.
        driver->m_photometricMode = 2;
        {
            Host host(v.page);
            for (int id : v.locked)
                if (QWidget* w = control(v.page, id)) {
                    EXPECT_FALSE(w->isEnabled()) << id;
                }
            if (v.page->variant() == InstrumentPageVariant::FixedSlit) {
                EXPECT_TRUE(control(v.page, 1014)->isEnabled()); // the slit's value stays readable
            }
            shot(&host.sheet, (std::string("instrument-page-") + v.name + "-locked").c_str());
            host.sheet.PressButton(PSBTN_CANCEL);
        }
        // The lock stays with the page from one sheet to the next, so it has to be lifted before
        // the last opening.
        v.page->setEditable(true);
        {
            Host host(v.page);
            EXPECT_TRUE(control(v.page, CInstrumentPPage::IDC_MODE)->isEnabled());
            host.sheet.PressButton(PSBTN_CANCEL);
        }
    }
}

TEST_F(InstrumentPage, KeyboardAndContextHelp)
{
    // Created before the page is opened, so that the help request of the right click at the end
    // reaches it.
    TevUI::RecordingHelpHandler help;
    CInstrumentPPage* page = driverPage();
    // Alt+L and Alt+S lead to controls of the energy group, and a disabled control cannot take the
    // focus.
    driver->m_photometricMode = 2;
    Host host(page);
    host.sheet.activateWindow();
    // Keyboard focus and mnemonics work only in the active window, and activation arrives
    // asynchronously.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.sheet));
    // Every label's mnemonic reaches its control.
    const struct {
        Qt::Key key;
        int control;
    } mnemonics[] = {{Qt::Key_M, 1000}, {Qt::Key_L, 1005}, {Qt::Key_S, 1001}, {Qt::Key_G, 1003}, {Qt::Key_E, 1002}};
    for (const auto& m : mnemonics) {
        // The key goes to the widget that has the focus, so each pass starts from the control
        // reached by the previous one. The sheet is the target when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &host.sheet, m.key,
                        Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), control(page, m.control)) << char(m.key);
    }
    // Help ids 17600 to 17606 on the labels and controls.
    const struct {
        int id;
        DWORD help;
    } ids[] = {{1010, 17600}, {1000, 17600}, {1011, 17601}, {1014, 17601}, {1007, 17602}, {1008, 17603},
               {1005, 17603}, {1009, 17604}, {1001, 17604}, {1012, 17605}, {1003, 17605}, {1013, 17606},
               {1002, 17606}};
    for (const auto& i : ids)
        EXPECT_EQ(TevUI::GetWindowContextHelpId(control(page, i.id)), i.help) << i.id;
    // A right click on a control asks for its topic.
    QWidget* edit = control(page, CInstrumentPPage::IDC_LAMP_WAVELENGTH);
    // The event carries both the position inside the edit and the matching screen position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &event);
    // The check has to stop the test, because last() needs a list that is not empty.
    ASSERT_FALSE(help.calls().isEmpty());
    EXPECT_EQ(help.calls().last().helpId, 17605u);
    host.sheet.PressButton(PSBTN_CANCEL);
}

} // namespace InstrumentPageTesting
