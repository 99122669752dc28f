// The accessory page: the list by model and firmware, its panels and their values, OK and the
// method text.
#include "Spectro/Instruments/UVComSrc/SerialCore/AttachmentPPage.h"
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/DriverPageHost.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/SimulatedInstrument.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace UVCom;
using namespace UVComTesting;
using Rows = MethodText::Rows;

namespace AttachmentPageTesting {

// Tests the accessory page through a real driver object, with a simulated serial instrument where
// commands matter. The fixture initialises a driver from the registry without connecting it and
// fetches the page from it. Tests set the driver's accessory directly, open the page in a Host,
// work its controls, and then check the driver's values, the method text, the recorded messages or
// the commands sent. Those that need an instrument start the simulator and write the port setting
// first, then replace both driver and page.
class AttachmentPage : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        driver = CRX23XControl::create();
        ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(driver->GetPropertyPage(1, unknown.put()), S_OK);
        // A bare pointer to a page that the driver holds. It is valid as long as that driver
        // lives, so a test that creates another driver must fetch the page again.
        page = qobject_cast<CAttachmentPPage*>(unknown.as<ISpectroInstrumentPageWidget>()->PageWidget());
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        // The driver goes first, so that it does not outlive the simulator it may be connected to.
        driver.reset();
        sim.reset();
        TempEnvTest::TearDown();
    }
    QStringList entries() const
    {
        QStringList out;
        auto* list = control<QListWidget>(page, CAttachmentPPage::IDC_LIST);
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QListWidget* list() const { return control<QListWidget>(page, CAttachmentPPage::IDC_LIST); }
    Rows text()
    {
        VARIANT v;
        VariantInit(&v);
        EXPECT_EQ(page->GetText(&v), S_OK);
        const Rows rows = MethodText::readTable(v);
        // GetText() fills the variant, so it is cleared once its rows have been copied out.
        VariantClear(&v);
        return rows;
    }

    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> sim;
    ComPtr<CRX23XControl> driver;
    CAttachmentPPage* page = nullptr;
};

TEST(AccessoryList, EntriesByModelAndFirmwareAndTheirTypes)
{
    const struct {
        const char* model;
        bool initialised;
        int level;
        QList<int> types;
        // Pairs of list row and accessory type. Row and type differ once an entry is left out:
        // without type 6, row 6 holds type 7. A row outside the list is expected to give -1.
        QList<std::pair<int, int>> indexToType;
    } cases[] = {
        {"RX-230 Series", false, 2, {0, 1, 2, 3, 4, 5, 7}, {{0, 0}, {3, 3}, {5, 5}, {6, 7}, {7, -1}}},
        {"rx-220 series", true, 2, {0, 1, 2, 3, 4, 5, 7}, {{6, 7}}},
        {"RX-610PC Series", false, 2, {0, 2, 3}, {{0, 0}, {1, 2}, {2, 3}, {3, -1}}},
        {"RX-410PC Series", true, 2, {0, 2, 3}, {{1, 2}}},
        {"RX-230 Series", true, 1, {0, 1, 2, 3}, {{1, 1}, {3, 3}}},
        {"RX-610PC Series", true, 1, {0, 2, 3}, {{1, 2}, {2, 3}}},
        {"RX-210 Series", false, 2, {0, 1, 2, 3, 4, 5, 6, 7}, {{6, 6}, {7, 7}, {-1, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const AccessoryList list = accessoriesFor(QString::fromLatin1(c.model), c.initialised, c.level);
        EXPECT_EQ(list.types, c.types);
        for (const auto& [index, type] : c.indexToType) {
            EXPECT_EQ(list.typeOf(index), type) << index;
            // The way back from type to row is tried for real types, not for the -1 of a row
            // outside the list.
            if (type >= 0) {
                EXPECT_EQ(list.indexOf(type), index) << type;
            }
        }
    }
    EXPECT_EQ(accessoriesFor("RX-230 Series", false, 2).indexOf(6), -1); // 12-Cell is not listed
}

TEST_F(AttachmentPage, SyringeValuesSurviveAnotherChoiceAndOkStoresThem)
{
    // Written straight to the member, which leaves the settings unmarked. The IsDirty() check
    // after OK therefore shows that the page itself marked them.
    driver->m_accessory = SyringeSipper;
    {
        // The sheet closes at the end of this block, so the checks after it see what the driver
        // kept and not what the controls show.
        Host host(page);
        EXPECT_EQ(entries(), QStringList({"None", "6-Cell", "LM", "Sipper / HVU", "8-Microcell", "16-Microcell",
                                          "Syringe Sipper"}));
        // Row 6 and not 7, because the 12-Cell is missing from this model's list.
        EXPECT_EQ(list()->currentRow(), 6);
        ASSERT_TRUE(dynamic_cast<CSyringeSipperDlg*>(page->panel()));
        auto* volume = control<CIntlEdit>(page, 5254);
        EXPECT_EQ(volume->text(), QStringLiteral("2"));
        // 0.29 is chosen with care: 0.29 * 100 falls just below 29 in floating point, so
        // truncating would store 28. The driver must end up with 29.
        volume->setText(QStringLiteral("0.29"));
        control<QComboBox>(page, 5247)->setCurrentIndex(1);
        list()->setCurrentRow(5); // 16-Microcell, then back
        ASSERT_TRUE(dynamic_cast<CMultiCellDlg*>(page->panel()));
        shot(&host.sheet, "attachment-page-16-microcell");
        list()->setCurrentRow(6);
        // The volume and speed typed before the switch must come back, although OK has not been
        // pressed yet.
        EXPECT_EQ(control<CIntlEdit>(page, 5254)->text(), QStringLiteral("0.29"));
        EXPECT_EQ(control<QComboBox>(page, 5247)->currentText(), QStringLiteral("0.6"));
        // Sample recovery takes the purge volume away.
        control<QCheckBox>(page, 5256)->setChecked(true);
        EXPECT_FALSE(control(page, 5255)->isEnabled());
        shot(&host.sheet, "attachment-page-syringe");
        ASSERT_TRUE(host.ok());
    }
    EXPECT_EQ(driver->m_accessory, SyringeSipper);
    // Volumes are stored in hundredths of a millilitre.
    EXPECT_EQ(driver->sipperUnit().syringe().sipVolume, 29);
    EXPECT_EQ(driver->sipperUnit().syringe().speed, 1);
    EXPECT_EQ(driver->sipperUnit().syringe().sampleReturn, 1);
    EXPECT_EQ(driver->IsDirty(), S_OK);
    // The purge volume stays in the method text even though sample recovery has disabled its
    // field.
    EXPECT_EQ(text(), (Rows{{"Attachment", "Syringe Sipper"},
                            {"Sip Speed", "0.6 ml/sec."},
                            {"Sip Volume", "0.29 ml"},
                            {"Purge Volume", "2.00 ml"},
                            {"Dwell Time", "2 sec."},
                            {"Rinses", "0"},
                            {"Sample Recovery", "Yes"}}));
    {
        // Opened again to see that the field is filled from the stored 29 and reads the same as
        // what was typed.
        Host host(page);
        EXPECT_EQ(control<CIntlEdit>(page, 5254)->text(), QStringLiteral("0.29"));
        host.sheet.PressButton(PSBTN_CANCEL);
    }
}

TEST_F(AttachmentPage, OutOfRangeValuesKeepThePanelAndTheDriver)
{
    driver->m_accessory = SyringeSipper;
    // Catches the messages, so that their ids and texts can be checked without a box waiting for
    // an answer.
    TevUtil::ScopedRecordingMessages messages;
    Host host(page);
    // Just past the limit: 9.99 is accepted further down.
    control<CIntlEdit>(page, 5254)->setText(QStringLiteral("10"));
    EXPECT_FALSE(host.ok());
    EXPECT_EQ(messages.ids(), QList<UINT>{TevUtil::IDS_TEV_PARSE_REAL_RANGE});
    // Another accessory cannot be chosen either: the selection returns.
    list()->setCurrentRow(1);
    EXPECT_EQ(list()->currentRow(), 6);
    EXPECT_TRUE(dynamic_cast<CSyringeSipperDlg*>(page->panel()));
    // Still the starting 2.00 ml, and the settings are not marked: a refused OK must store nothing
    // at all.
    EXPECT_EQ(driver->sipperUnit().syringe().sipVolume, 200);
    EXPECT_EQ(driver->IsDirty(), S_FALSE);

    // A sipper time beyond 64 s, likewise.
    control<CIntlEdit>(page, 5254)->setText(QStringLiteral("9.99"));
    // With a valid volume in place the selection may now move to the sipper.
    list()->setCurrentRow(3);
    ASSERT_TRUE(dynamic_cast<CSipperDlg*>(page->panel()));
    messages.clear();
    control<CIntlEdit>(page, 5248)->setText(QStringLiteral("65"));
    EXPECT_FALSE(host.ok());
    EXPECT_EQ(messages.messages().value(0).text, QStringLiteral("Please enter an integer between 0 and 64."));
    // The largest value allowed, so both sides of the limit are covered.
    control<CIntlEdit>(page, 5248)->setText(QStringLiteral("64"));
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(driver->m_accessory, Sipper);
    EXPECT_EQ(driver->sipperUnit().sipper().sipTime, 64);
    EXPECT_EQ(driver->sipperUnit().syringe().sipVolume, 999); // kept from the syringe panel
    EXPECT_EQ(text().size(), 7);
    EXPECT_EQ(text()[2], (QPair<QString, QString>{"Sip Time", "64 sec."}));
}

TEST_F(AttachmentPage, MultiCellCountsAndALockedPage)
{
    driver->m_accessory = TwelveCell;
    // More cells than the 12-cell changer has. The panel shows 12, but after Cancel the driver and
    // its method text must still say 16.
    driver->cellChanger().usedCells() = 16;
    {
        Host host(page);
        auto* cells = control<CIntlEdit>(page, 5245);
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(cells->text(), QStringLiteral("12"));
        EXPECT_TRUE(list()->selectedItems().isEmpty()); // 12-Cell is not listed for the RX-230
        host.sheet.PressButton(PSBTN_CANCEL);
    }
    EXPECT_EQ(text(), (Rows{{"Attachment", "12-Cell"}, {"Number of cells", "16"}}));
    // The focus entering the list (as the sheet opens, or by Tab) gives it a current row but no
    // choice: the panel stays and OK keeps the unlisted attachment.
    driver->cellChanger().usedCells() = 12;
    {
        Host host(page);
        host.sheet.activateWindow();
        // Keyboard focus can make a row current without selecting it. The page has to go by the
        // selection, or OK would replace the unlisted 12-Cell.
        list()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(list()->hasFocus());
        EXPECT_NE(control<CIntlEdit>(page, 5245), nullptr);
        ASSERT_TRUE(host.ok());
    }
    EXPECT_EQ(driver->m_accessory, TwelveCell);
    // Too many cells again, this time for the 8-cell changer and with the page locked.
    driver->cellChanger().usedCells() = 16;
    driver->m_accessory = EightMicrocell;
    ComPtr<IUnknown>(page->unknown()).as<ISpectroInstrumentPage>()->SetEditable(FALSE);
    {
        Host host(page);
        EXPECT_FALSE(list()->isEnabled());
        EXPECT_FALSE(control(page, CAttachmentPPage::IDC_LABEL)->isEnabled());
        EXPECT_FALSE(control(page, 5245)->isEnabled());
        shot(&host.sheet, "attachment-page-locked");
        ASSERT_TRUE(host.ok());
    }
    // OK brings the count down to 8 even on a locked page: the panel limits the value, and locking
    // blocks editing, not storing.
    EXPECT_EQ(driver->cellChanger().usedCells(), 8);
    driver->m_accessory = NoAccessory;
    // Without an accessory the text is a single row, with no values after it.
    EXPECT_EQ(text(), (Rows{{"Attachment", "None"}}));
    char title[64];
    ASSERT_EQ(page->GetTitle(title, sizeof title), S_OK);
    EXPECT_STREQ(title, "Attachment Properties");
}

TEST_F(AttachmentPage, ALevelOneInstrumentListsOnlyTheFirstFour)
{
    // Set before the driver connects to the simulator.
    setLinkTimeout(1000);
    Testing::InstrumentSim::ModelOptions model;
    model.commandLevel = 1;
    startSimulator(sim, model);
    // Has to be in place before the new driver is initialised. The driver from SetUp() was set up
    // earlier and is replaced together with its page.
    writePortSetting();
    driver = CRX23XControl::create();
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(driver->GetPropertyPage(1, unknown.put()), S_OK);
    page = qobject_cast<CAttachmentPPage*>(unknown.as<ISpectroInstrumentPageWidget>()->PageWidget());
    ASSERT_EQ(driver->Connect(), S_OK);
    // An accessory that command level 1 does not offer. Opening the page is expected to report
    // this once and fall back to None, which has no panel.
    driver->m_accessory = SyringeSipper;
    // Declared before the Host, because the message appears while the page opens.
    TevUtil::ScopedRecordingMessages messages;
    Host host(page);
    EXPECT_EQ(entries(), QStringList({"None", "6-Cell", "LM", "Sipper / HVU"}));
    EXPECT_EQ(messages.ids(), QList<UINT>{5165});
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(page->panel(), nullptr);
    host.sheet.PressButton(PSBTN_CANCEL);
}

// The panels' buttons act on the instrument at once with the panel's values.
TEST_F(AttachmentPage, PanelButtonsDriveTheInstrument)
{
    setLinkTimeout(1000);
    startSimulator(sim);
    writePortSetting();
    driver = CRX23XControl::create();
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(driver->GetPropertyPage(1, unknown.put()), S_OK);
    page = qobject_cast<CAttachmentPPage*>(unknown.as<ISpectroInstrumentPageWidget>()->PageWidget());
    ASSERT_EQ(driver->Connect(), S_OK);
    TevUtil::ScopedRecordingMessages messages;
    // Clicks one button and compares both what reached the instrument and which messages appeared.
    // The records are cleared first, so each call sees its own click alone.
    const auto press = [&](int id, std::vector<std::string> expected, QList<UINT> ids = {}) {
        SCOPED_TRACE(id);
        messages.clear();
        sim->clearRecord();
        auto* button = control<QPushButton>(page, id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        std::vector<std::string> sent;
        // Keeps the commands that begin with one of these four characters; anything else the
        // driver sends meanwhile is left out of the comparison.
        for (const std::string& c : sim->commands())
            if (c.find_first_of("$T>O") == 0)
                sent.push_back(c);
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(messages.ids(), ids);
    };
    driver->m_accessory = SixCell;
    Host host(page);
    // Changer initialisation: the micro changers ask for an empty micro cuvette, the others for an
    // empty holder; Cancel sends nothing.
    press(5246, {"$B"}, {5239});
    list()->setCurrentRow(4); // 8-Microcell
    // Answers just the next message. The same button pressed again without a queued answer goes
    // through and sends its command.
    messages.queueAnswer(IDCANCEL);
    press(5246, {}, {5238});
    press(5246, {"$D"}, {5238});

    // Sipper: sip with the sip time typed, purge with the purge time, pumped back with recovery.
    list()->setCurrentRow(3);
    // The typed 5 seconds show up as the last two digits of T305, and the third speed as the 3
    // before them.
    control<CIntlEdit>(page, 5248)->setText(QStringLiteral("5"));
    control<QComboBox>(page, 5247)->setCurrentIndex(2);
    press(5252, {"T305"});
    press(5260, {"T304"});
    control<QCheckBox>(page, 5256)->setChecked(true);
    // FC is -4 as a signed byte: the same amount as the 04 above, pumped the other way.
    press(5260, {"T3FC"});
    shot(&host.sheet, "attachment-page-sipper");

    // Syringe sipper: Sip waits for a reset, which initialises the syringe.
    list()->setCurrentRow(6);
    // The button stays disabled until the reset below has initialised the syringe.
    EXPECT_FALSE(control(page, 5252)->isEnabled());
    press(5258, {">0", "O", "O10000", "O", ">1"}, {5244});
    control<CIntlEdit>(page, 5254)->setText(QStringLiteral("0.29"));
    control<CIntlEdit>(page, 5250)->setText(QStringLiteral("0"));
    // 1D is 29 in hexadecimal, the 0.29 ml in hundredths. Both strokes carry the same amount. With
    // recovery, the second stroke starts with O13 instead of O12, while the first one is
    // unchanged.
    press(5252, {">0", "O", "O1101D", "O", "O", "O1201D", "O", ">1"});
    control<QCheckBox>(page, 5256)->setChecked(true);
    press(5252, {">0", "O", "O1101D", "O", "O", "O1301D", "O", ">1"});
    // A volume out of range is refused before anything is sent.
    control<CIntlEdit>(page, 5254)->setText(QStringLiteral("10"));
    press(5252, {}, {TevUtil::IDS_TEV_PARSE_REAL_RANGE});
    // A valid value is needed before going on, since a panel with an out-of-range value refuses to
    // let the selection change.
    control<CIntlEdit>(page, 5254)->setText(QStringLiteral("1"));

    // An instrument that does not answer: the panels open with their buttons disabled.
    driver->Disconnect();
    // Each panel is selected anew after the disconnect, so that it is built without an instrument
    // behind it.
    list()->setCurrentRow(3);
    for (int id : {5252, 5260})
        EXPECT_FALSE(control(page, id)->isEnabled()) << id;
    list()->setCurrentRow(1);
    EXPECT_FALSE(control(page, 5246)->isEnabled());
    list()->setCurrentRow(6);
    for (int id : {5252, 5258})
        EXPECT_FALSE(control(page, id)->isEnabled()) << id;
    host.sheet.PressButton(PSBTN_CANCEL);
}

} // namespace AttachmentPageTesting
