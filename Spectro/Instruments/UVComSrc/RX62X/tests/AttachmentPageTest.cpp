// The attachment page (the driver's property page 1): the family's list, OK and Cancel, the method
// text, against the simulated RX-630 where the link matters.
#include "Spectro/Instruments/UVComSrc/RX62X/tests/DriverFixture.h"

#include "Spectro/Instruments/UVComSrc/RX23X/tests/DriverPageHost.h"
#include "Spectro/Instruments/UVComSrc/RX62X/AttachmentPpg.h"
#include "Spectro/Instruments/UVComSrc/RX62X/RX62XControl.h"
#include "Spectro/Instruments/UVComSrc/RX62X/XYStageDlg.h"

#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

namespace VantorTest {
namespace {

using Rows = MethodText::Rows;
using UVComTesting::Host;

// Fetches property page 1 through COM and asks it for its Qt widget. The result is null when
// GetPropertyPage fails, so each test asserts on it before use. The pointer holds no reference of
// its own; the tests use it only while the driver is alive.
CAttachmentPpg* attachmentPage(CVantorControl& driver)
{
    ComPtr<IUnknown> unknown;
    if (driver.GetPropertyPage(1, unknown.put()) != S_OK)
        return nullptr;
    return qobject_cast<CAttachmentPpg*>(unknown.as<ISpectroInstrumentPageWidget>()->PageWidget());
}

QListWidget* list(CAttachmentPpg* page)
{
    return UVComTesting::control<QListWidget>(page, CAttachmentPpg::IDC_LIST);
}

QStringList entries(CAttachmentPpg* page)
{
    QStringList out;
    for (int i = 0; i < list(page)->count(); ++i)
        out << list(page)->item(i)->text();
    return out;
}

// Reads the method text through the page's ITEVMethodText interface, the way a client of the page
// would. The rows are copied out of the VARIANT before VariantClear releases what it holds.
Rows text(CAttachmentPpg* page)
{
    ComPtr<IUnknown> unknown(page->unknown());
    ComPtr<ITEVMethodText> methodText = unknown.as<ITEVMethodText>();
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(methodText->GetText(&v), S_OK);
    const Rows rows = MethodText::readTable(v);
    VariantClear(&v);
    return rows;
}

class AttachmentPage : public VantorDriver {
protected:
    // Makes an RX62X driver set up from the registry key, with no link opened here. The check is
    // an EXPECT because an ASSERT cannot be used in a function that returns a value.
    ComPtr<CVantorControl> rx62x()
    {
        ComPtr<CVantorControl> d(CRX62XControl::create());
        EXPECT_EQ(d->InitFromRegistry(Key::localMachine(), InstrumentKeyBytes.constData()), S_OK);
        return d;
    }
};

TEST_F(AttachmentPage, EachFamilyListsItsAttachmentsAndSelectsTheStoredOne)
{
    start();
    CAttachmentPpg* page63 = attachmentPage(*driver);
    ASSERT_NE(page63, nullptr);
    // Stored before the page is hosted, so that opening the page has to find the row from the
    // code. In this family's list the six-cell holder is row 1.
    driver->setAttachmentType(AttachSixCell, 6);
    {
        // The inner block ends this showing of the page before the stored attachment changes; the
        // next Host opens the same page again.
        Host host(page63);
        EXPECT_EQ(entries(page63), QStringList({"None", "6-Cell", "X-Y Stage"}));
        EXPECT_EQ(list(page63)->currentRow(), 1);
        EXPECT_EQ(page63->panel(), nullptr);
        UVComTesting::shot(&host.sheet, "vantor-attachments");
    }
    driver->setAttachmentType(AttachSipper, 0); // not offered by this family: nothing selected
    {
        Host host(page63);
        EXPECT_EQ(list(page63)->currentItem(), nullptr);
        // With no row selected the page still reports the stored code, so opening it does not turn
        // an attachment the family lacks into "None".
        EXPECT_EQ(page63->currentCode(), AttachSipper);
    }
    ComPtr<CVantorControl> d62 = rx62x();
    CAttachmentPpg* page62 = attachmentPage(*d62);
    ASSERT_NE(page62, nullptr);
    Host host(page62);
    // The next test picks its rows by position in this list: 0 is None, 1 the six-cell holder and
    // 6 the 16-microcell holder.
    EXPECT_EQ(entries(page62), QStringList({"None", "6-Cell", "LM-12", "LM-14", "Sipper / HVU", "8-Microcell",
                                            "16-Microcell", "Syringe Sipper"}));
}

TEST_F(AttachmentPage, OkStoresTheChosenCodeAndKeepsTheOtherValues)
{
    ComPtr<CVantorControl> d = rx62x();
    CAttachmentPpg* page = attachmentPage(*d);
    ASSERT_NE(page, nullptr);
    // Each case stores a code and a cell count, picks a row, and gives what OK must leave. In the
    // first, 16 cells are cut to 6 for the six-cell holder; in the second, 9 cells fit the
    // 16-microcell holder and stay 9. Choosing None, by its row or by clearing the selection,
    // leaves the count alone.
    const struct {
        int stored, cells;
        int chooseRow; // -1: clear the selection
        int code, storedCells;
    } cases[] = {
        {AttachSixteenMicrocell, 16, 1, AttachSixCell, 6}, // above the holder's maximum: the maximum
        {AttachTwelveCell, 9, 6, AttachSixteenMicrocell, 9},
        {AttachSyringeSipper, 0, 0, AttachNone, 0},
        {AttachSixCell, 4, -1, AttachNone, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        d->setAttachmentType(c.stored, c.cells);
        // These values belong to attachments the case does not edit, so OK has to leave them as
        // they are. The changed flag is cleared as well, so that finding it set afterwards proves
        // OK set it.
        d->m_syringe.sipVolume = 29;
        d->m_sipper.sipTime = 7;
        d->m_sequenceFileName = "C:\\seq\\plate.xys";
        d->setSettingsChanged(false);
        Host host(page);
        // In Qt, clearSelection removes the highlight but leaves the current row in place. The
        // last case therefore shows that OK goes by the selection: going by the current row would
        // store the six-cell holder again.
        if (c.chooseRow < 0)
            list(page)->clearSelection();
        else
            list(page)->setCurrentRow(c.chooseRow);
        ASSERT_TRUE(host.ok());
        EXPECT_EQ(d->attachmentType(), c.code);
        EXPECT_EQ(d->usedCells(), c.storedCells);
        EXPECT_EQ(d->m_syringe.sipVolume, 29);
        EXPECT_EQ(d->m_sipper.sipTime, 7);
        EXPECT_EQ(d->m_sequenceFileName, QByteArray("C:\\seq\\plate.xys"));
        EXPECT_TRUE(d->settingsChanged());
    }
}

TEST_F(AttachmentPage, MethodTextFollowsTheStoredAttachment)
{
    ComPtr<CVantorControl> d = rx62x();
    CAttachmentPpg* page = attachmentPage(*d);
    ASSERT_NE(page, nullptr);
    // Positional values: speed, sip time or volume, purge time or volume, dwell time, rinses,
    // sample recovery. Sipper speed 1 reads "Medium" and syringe speed 4 reads "0.1 ml/sec.";
    // syringe volumes are in hundredths of a millilitre, so 29 becomes "0.29 ml" and 150 becomes
    // "1.50 ml".
    d->m_sipper = {1, 5, 6, 3, 2, 1};
    d->m_syringe = {4, 29, 150, 2, 1, 0};
    const struct {
        int code;
        QByteArray file;
        Rows rows;
    } cases[] = {
        {AttachNone, {}, {{"Attachment", "None"}}},
        {AttachLM14, {}, {{"Attachment", "LM-14"}, {"Number of cells", "3"}}},
        {AttachSipper,
         {},
         {{"Attachment", "Sipper / HVU"},
          {"Sip Speed", "Medium"},
          {"Sip Time", "5 sec."},
          {"Purge Time", "6 sec."},
          {"Dwell Time", "3 sec."},
          {"Rinses", "2"},
          {"Sample Recovery", "Yes"}}},
        {AttachSyringeSipper,
         {},
         {{"Attachment", "Syringe Sipper"},
          {"Sip Speed", "0.1 ml/sec."},
          {"Sip Volume", "0.29 ml"},
          {"Purge Volume", "1.50 ml"},
          {"Dwell Time", "2 sec."},
          {"Rinses", "1"},
          {"Sample Recovery", "No"}}},
        {AttachXYStage, "C:\\seq\\plate.xys", {{"Attachment", "X-Y Stage"}, {"Sequence File", "plate.xys"}}},
        {AttachXYStage, "plate2.xys", {{"Attachment", "X-Y Stage"}, {"Sequence File", "plate2.xys"}}},
    };
    for (const auto& c : cases) {
        // Every case stores 3 cells, but only the LM-14 text has a cell count row. The sequence
        // file is likewise set each time and shows only for the stage, cut to the name after the
        // last backslash.
        d->setAttachmentType(c.code, 3);
        d->m_sequenceFileName = c.file;
        // No Host is open here: the text comes from the driver's stored values, not from the
        // page's controls.
        EXPECT_EQ(text(page), c.rows) << c.code;
    }
    char title[64] = {};
    ComPtr<IUnknown> unknown(page->unknown());
    EXPECT_EQ(unknown.as<ITEVMethodText>()->GetTitle(title, int(sizeof title)), S_OK);
    EXPECT_STREQ(title, "Attachment Properties");
}

TEST_F(AttachmentPage, LockedPageDisablesTheListAndShowsTheStagePanel)
{
    ComPtr<CVantorControl> d = rx62x();
    CAttachmentPpg* page = attachmentPage(*d);
    ASSERT_NE(page, nullptr);
    ComPtr<IUnknown> unknown(page->unknown());
    ComPtr<ISpectroInstrumentPage> lock = unknown.as<ISpectroInstrumentPage>();
    BOOL editable = FALSE;
    ASSERT_EQ(lock->GetEditable(&editable), S_OK);
    EXPECT_TRUE(editable);
    // Locked before the page is hosted, so the list and its label must already come up disabled.
    ASSERT_EQ(lock->SetEditable(FALSE), S_OK);
    d->setAttachmentType(AttachXYStage, 0);
    d->m_sequenceFileName = "plate.xys";
    Host host(page);
    EXPECT_FALSE(list(page)->isEnabled());
    EXPECT_FALSE(UVComTesting::control<QLabel>(page, CAttachmentPpg::IDC_LABEL)->isEnabled());
    // The lock stops editing but not display: the stage panel is still made and shows the stored
    // sequence file.
    auto* stage = dynamic_cast<CXYStageDlg*>(page->panel());
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->sequenceFile(), QStringLiteral("plate.xys"));
    ASSERT_EQ(lock->SetEditable(TRUE), S_OK);
}

TEST_F(AttachmentPage, CancelDeletesATransferredSequenceOnlyWithAWorkingLink)
{
    connect();
    CAttachmentPpg* page = attachmentPage(*driver);
    ASSERT_NE(page, nullptr);
    for (const bool transferred : {false, true}) {
        SCOPED_TRACE(transferred);
        driver->setAttachmentType(AttachSixCell, 6);
        driver->device().setSequenceTransferred(transferred);
        // Set to true in both rounds, so that a false value after Cancel can only come from
        // Cancel. It is cleared when a sequence was transferred and stays set when none was; the
        // transferred flag itself does not change in either round.
        driver->device().setStageSequenceCleanup(true);
        Host host(page);
        // Moves the choice to None, so that Cancel has a pending change to discard.
        list(page)->setCurrentRow(0);
        ASSERT_TRUE(host.sheet.PressButton(PSBTN_CANCEL));
        EXPECT_EQ(driver->device().stageSequenceCleanup(), !transferred);
        EXPECT_TRUE(driver->device().sequenceTransferred() == transferred);
        EXPECT_EQ(driver->attachmentType(), AttachSixCell); // Cancel writes nothing
    }
}

} // namespace
} // namespace VantorTest
