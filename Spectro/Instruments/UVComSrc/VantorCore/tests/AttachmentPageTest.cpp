// The attachment page (the driver's property page 1): the family's list, the accessory panels, OK
// and Cancel, the method text, against the simulated RX-630 where the link matters.
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/DriverFixture.h"

#include "Spectro/Instruments/UVComSrc/SerialCore/tests/DriverPageHost.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/AttachmentPpg.h"
#include "Spectro/Instruments/UVComSrc/RX62X/RX62XControl.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageDlg.h"
#include "Spectro/Instruments/UVComSrc/Shared/AccessoryPanels.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevUtil.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace VantorTest {
namespace {

using Rows = MethodText::Rows;
using UVComTesting::Host;
using UVComTesting::control;

// Asks the driver for page 1 through its interface and steps from there to the widget. Null comes
// back when the driver refuses the page or the widget is of another class, so callers assert on it
// first. The reference taken here is released on return, so the plain pointer is good only while
// the driver keeps the page.
CAttachmentPpg* attachmentPage(CVantorControl& driver)
{
    ComPtr<IUnknown> unknown;
    if (driver.GetPropertyPage(1, unknown.put()) != S_OK)
        return nullptr;
    return qobject_cast<CAttachmentPpg*>(unknown.as<ISpectroInstrumentPageWidget>()->PageWidget());
}

// The lookup goes by control id, so it finds the list wherever the page's layout puts it.
QListWidget* list(CAttachmentPpg* page)
{
    return UVComTesting::control<QListWidget>(page, CAttachmentPpg::IDC_LIST);
}

// A screenshot once the sheet has taken the size of the panel it shows.
void shot(QWidget* sheet, const char* name)
{
    // Choosing a row or opening a page only posts the layout work; without this turn of the event
    // loop the picture would show the sheet at its former size.
    QCoreApplication::processEvents();
    UVComTesting::shot(sheet, name);
}

// The texts come in row order, so a test that compares them also fixes the row numbers other tests
// use to choose an attachment.
QStringList entries(CAttachmentPpg* page)
{
    QStringList out;
    for (int i = 0; i < list(page)->count(); ++i)
        out << list(page)->item(i)->text();
    return out;
}

// Reads the method text through the page's interface, as a host would, and turns the variant into
// rows. The text comes from the driver's stored values, so no sheet has to be open.
Rows text(CAttachmentPpg* page)
{
    ComPtr<IUnknown> unknown(page->unknown());
    ComPtr<ITEVMethodText> methodText = unknown.as<ITEVMethodText>();
    VARIANT v;
    // An empty variant first, so that a failed GetText, which is only an EXPECT, still leaves
    // something valid to read and clear.
    VariantInit(&v);
    EXPECT_EQ(methodText->GetText(&v), S_OK);
    // The rows are taken out before VariantClear frees what the variant holds.
    const Rows rows = MethodText::readTable(v);
    VariantClear(&v);
    return rows;
}

// Adds a driver of the second family to the fixture's own one, since the two families offer
// different lists and the sipper panels need the longer one.
class AttachmentPage : public VantorDriver {
protected:
    // The driver reads its settings from the same instrument key as the fixture's driver but is
    // not connected here, so tests that use it cover the stored values and not the link.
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
    // The page takes the stored attachment when it opens, so the driver is set before each Host is
    // made. The same page object is opened again further down with another code.
    driver->setAttachmentType(AttachSixCell, 6);
    {
        Host host(page63);
        EXPECT_EQ(entries(page63), QStringList({"None", "6-Cell", "X-Y Stage"}));
        // 6-Cell is row 1 because None holds row 0.
        EXPECT_EQ(list(page63)->currentRow(), 1);
        auto* cells = qobject_cast<CMultiCellDlg*>(page63->panel());
        ASSERT_NE(cells, nullptr);
        // The panel gets its upper limit from the chosen holder, not from the stored number of
        // cells.
        EXPECT_EQ(cells->m_nMaxCells, 6);
        list(page63)->setCurrentRow(0);
        // None has nothing to set, so choosing it takes the panel away and leaves a null pointer,
        // which code that uses panel() has to expect.
        EXPECT_EQ(page63->panel(), nullptr);
        shot(&host.sheet, "vantor-attachments");
    }
    driver->setAttachmentType(AttachSipper, 0); // not offered by this family: nothing selected
    {
        Host host(page63);
        EXPECT_TRUE(list(page63)->selectedItems().isEmpty());
        // The stored code stays current although no row stands for it, so merely opening the page
        // does not turn an unknown attachment into None.
        EXPECT_EQ(page63->currentCode(), AttachSipper);
    }
    ComPtr<CVantorControl> d62 = rx62x();
    CAttachmentPpg* page62 = attachmentPage(*d62);
    ASSERT_NE(page62, nullptr);
    Host host(page62);
    // This order gives the row numbers of the OK test below: 0 is None, 1 is 6-Cell and 6 is
    // 16-Microcell.
    EXPECT_EQ(entries(page62), QStringList({"None", "6-Cell", "LM-12", "LM-14", "Sipper / HVU", "8-Microcell",
                                            "16-Microcell", "Syringe Sipper"}));
}

// Each case stores one attachment, picks another row and presses OK. The number of cells is
// carried over to the new holder and cut to its maximum: 16 cells become 6 on the 6-Cell, while 9
// cells stay 9 on the 16-Microcell. With the selection cleared, OK stores None and the 4 cells
// remain.
TEST_F(AttachmentPage, OkStoresTheChosenCodeAndKeepsTheOtherValues)
{
    ComPtr<CVantorControl> d = rx62x();
    CAttachmentPpg* page = attachmentPage(*d);
    ASSERT_NE(page, nullptr);
    const struct {
        int stored, cells;
        int chooseRow; // -1: clear the selection
        // What the driver must hold after OK: the attachment code and the number of used cells.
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
        // The values 29 and 7 differ from the defaults, 200 and 4, so parameters that OK put back
        // to their defaults would be noticed.
        d->sipperCycle().syringe().sipVolume = 29;
        d->sipperCycle().sipper().sipTime = 7;
        d->m_sequenceFileName = "C:\\seq\\plate.xys";
        // Setting the values above may mark the settings as changed; the flag is cleared so that
        // only OK can have raised it at the end of the case.
        d->setSettingsChanged(false);
        Host host(page);
        if (c.chooseRow < 0)
            list(page)->clearSelection();
        else
            list(page)->setCurrentRow(c.chooseRow);
        // OK is what writes to the driver; choosing a row alone does not, as the Cancel test
        // shows.
        ASSERT_TRUE(host.ok());
        EXPECT_EQ(d->attachmentType(), c.code);
        EXPECT_EQ(d->usedCells(), c.storedCells);
        EXPECT_EQ(d->sipperCycle().syringe().sipVolume, 29);
        EXPECT_EQ(d->sipperCycle().sipper().sipTime, 7);
        // The whole path has to survive, although none of the attachments chosen here uses a
        // sequence file.
        EXPECT_EQ(d->m_sequenceFileName, QByteArray("C:\\seq\\plate.xys"));
        EXPECT_TRUE(d->settingsChanged());
    }
}

// The text is built from the driver's values at the moment of the call, which is why one page
// serves all cases without being opened. Only the rows that belong to the attachment appear: the
// number of cells is set to 3 throughout, yet the sippers and the stage do not show it.
TEST_F(AttachmentPage, MethodTextFollowsTheStoredAttachment)
{
    ComPtr<CVantorControl> d = rx62x();
    CAttachmentPpg* page = attachmentPage(*d);
    ASSERT_NE(page, nullptr);
    // The order is speed, sip time, purge time, dwell time, rinses, sample recovery. Speed 1 is an
    // index and reads as Medium; the times are whole seconds.
    d->sipperCycle().sipper() = {1, 5, 6, 3, 2, 1};
    // Here the second and third values are volumes in hundredths of a millilitre: 29 reads as 0.29
    // ml and 150 as 1.50 ml. Speed 4 is again an index and reads as 0.1 ml/sec.
    d->sipperCycle().syringe() = {4, 29, 150, 2, 1, 0};
    const struct {
        int code;
        // A sequence file is shown by its name alone: the folder is dropped from a full path, and
        // a bare name such as plate2.xys stays as it is.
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
        d->setAttachmentType(c.code, 3);
        d->m_sequenceFileName = c.file;
        EXPECT_EQ(text(page), c.rows) << c.code;
    }
    char title[64] = {};
    ComPtr<IUnknown> unknown(page->unknown());
    // The caller owns the title buffer and passes its size, so the page has to fit its text and
    // the closing null into 64 bytes.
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
    // The lock is set before the page opens, so this checks that opening respects a lock already
    // in force.
    ASSERT_EQ(lock->SetEditable(FALSE), S_OK);
    // This family's list has no X-Y Stage row, but the panel follows the stored code and opens all
    // the same.
    d->setAttachmentType(AttachXYStage, 0);
    d->m_sequenceFileName = "plate.xys";
    Host host(page);
    EXPECT_FALSE(list(page)->isEnabled());
    EXPECT_FALSE(UVComTesting::control<QLabel>(page, CAttachmentPpg::IDC_LABEL)->isEnabled());
    auto* stage = dynamic_cast<CXYStageDlg*>(page->panel());
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->sequenceFile(), QStringLiteral("plate.xys"));
    ASSERT_EQ(lock->SetEditable(TRUE), S_OK);
}

// Two rounds on a connected driver, differing only in whether a sequence counts as transferred.
// Cancel clears the cleanup flag in the round with a transfer and leaves it set in the other; the
// transferred flag itself keeps its value in both.
TEST_F(AttachmentPage, CancelDeletesATransferredSequenceOnlyWithAWorkingLink)
{
    connect();
    CAttachmentPpg* page = attachmentPage(*driver);
    ASSERT_NE(page, nullptr);
    for (const bool transferred : {false, true}) {
        SCOPED_TRACE(transferred);
        driver->setAttachmentType(AttachSixCell, 6);
        driver->device().setSequenceTransferred(transferred);
        // Set in both rounds, so that a cleared flag afterwards can only come from Cancel.
        driver->device().setStageSequenceCleanup(true);
        Host host(page);
        // Picks None, so that there is a changed choice for Cancel to throw away.
        list(page)->setCurrentRow(0);
        ASSERT_TRUE(host.sheet.PressButton(PSBTN_CANCEL));
        EXPECT_EQ(driver->device().stageSequenceCleanup(), !transferred);
        EXPECT_TRUE(driver->device().sequenceTransferred() == transferred);
        EXPECT_EQ(driver->attachmentType(), AttachSixCell); // Cancel writes nothing
    }
}

// What a panel shows when it opens, what is typed into it, and what OK stores from it.
TEST_F(AttachmentPage, PanelsShowTheStoredValuesAndOkStoresWhatTheyHold)
{
    ComPtr<CVantorControl> d = rx62x();
    CAttachmentPpg* page = attachmentPage(*d);
    ASSERT_NE(page, nullptr);
    using Sipper = CVantorControl::SipperParameters;
    using Syringe = CVantorControl::SyringeParameters;
    // The parameter structs are compared as tuples of all six fields, so a mismatch in any one of
    // them fails the case.
    const auto sipperOf = [](const Sipper& p) {
        return std::tuple(p.speed, p.sipTime, p.purgeTime, p.dwellTime, p.rinseCount, p.sampleRecovery);
    };
    const auto syringeOf = [](const Syringe& p) {
        return std::tuple(p.speed, p.sipVolume, p.purgeVolume, p.dwellTime, p.rinseCount, p.sampleRecovery);
    };
    // The two sets differ in nearly every field, so a panel that read or wrote the wrong one would
    // show it.
    const Sipper sipper{1, 5, 6, 3, 2, 1};
    const Syringe syringe{4, 29, 150, 7, 1, 0};
    // Volumes are edited in millilitres but stored in whole hundredths, to the nearest one: 1.234
    // is stored as 123 and 9.99 as 999. The unchanged 0.29 guards the rounding, because 0.29 times
    // 100 falls just below 29 in floating point and cutting it off would store 28. A count above
    // the maximum is corrected by OK even when nothing is typed: 20 cells on the 8-Microcell open
    // and are stored as 8.
    const struct {
        const char* what;
        int code, cells;
        QList<QPair<int, QString>> shown; // field id, text at opening ("on"/"off": a check box)
        QList<QPair<int, QString>> typed;
        // The last three columns are the driver's full state after OK, including the parameter set
        // whose panel was not open.
        int storedCells;
        Sipper storedSipper;
        Syringe storedSyringe;
    } cases[] = {
        {"syringe unchanged: 0.29 ml stays 29", AttachSyringeSipper, 3,
         {{5247, "0.1"}, {5254, "0.29"}, {5255, "1.5"}, {5250, "7"}, {5251, "1"}, {5256, "off"}}, {}, 3, sipper, syringe},
        {"syringe volumes to the nearest hundredth", AttachSyringeSipper, 3, {},
         {{5254, "1.234"}, {5255, "9.99"}, {5250, "0"}, {5256, "on"}}, 3, sipper, {4, 123, 999, 0, 1, 1}},
        {"sipper", AttachSipper, 3,
         {{5247, "Medium"}, {5248, "5"}, {5249, "6"}, {5250, "3"}, {5251, "2"}, {5256, "on"}},
         {{5248, "64"}, {5249, "0"}, {5250, "99"}, {5251, "4"}, {5256, "off"}}, 3, {1, 64, 0, 99, 4, 0}, syringe},
        {"cells above the holder's maximum open as the maximum", AttachEightMicrocell, 20, {{5245, "8"}}, {}, 8,
         sipper, syringe},
        {"cells typed", AttachSixteenMicrocell, 3, {{5245, "3"}}, {{5245, "12"}}, 12, sipper, syringe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        d->setAttachmentType(c.code, c.cells);
        // Both sets are put back for each case, since OK of the case before may have changed them.
        d->sipperCycle().sipper() = sipper;
        d->sipperCycle().syringe() = syringe;
        Host host(page);
        for (const auto& [id, text] : c.shown) {
            QWidget* w = control(page, id);
            ASSERT_NE(w, nullptr) << id;
            // The kind of control decides what counts as its text. Check boxes and lists are tried
            // first, so whatever is left must be an edit field.
            if (auto* box = qobject_cast<QCheckBox*>(w))
                EXPECT_EQ(box->isChecked(), text == "on") << id;
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                EXPECT_EQ(combo->currentText(), text) << id;
            else
                EXPECT_EQ(qobject_cast<QLineEdit*>(w)->text(), text) << id;
        }
        // The typed values are for check boxes and edit fields only; a speed list's id in this
        // column would find no edit field to fill.
        for (const auto& [id, text] : c.typed) {
            if (auto* box = control<QCheckBox>(page, id))
                box->setChecked(text == "on");
            else
                control<QLineEdit>(page, id)->setText(text);
        }
        ASSERT_TRUE(host.ok());
        EXPECT_EQ(d->attachmentType(), c.code);
        EXPECT_EQ(d->usedCells(), c.storedCells);
        // Both sets are compared in each case, so OK on the sipper panel must leave the syringe
        // values alone, and the other way round.
        EXPECT_EQ(sipperOf(d->sipperCycle().sipper()), sipperOf(c.storedSipper));
        EXPECT_EQ(syringeOf(d->sipperCycle().syringe()), syringeOf(c.storedSyringe));
    }
}

// A value out of its range is refused with the standard message when the page is left; the page
// stays, and nothing reaches the driver.
TEST_F(AttachmentPage, ARefusedValueKeepsThePageAndTheDriversValues)
{
    ComPtr<CVantorControl> d = rx62x();
    CAttachmentPpg* page = attachmentPage(*d);
    ASSERT_NE(page, nullptr);
    // Each value lies just past a limit or has the wrong form: 65 where 64 is accepted, 100 where
    // 99 is, 5 rinses where 4 are, 10 ml where 9.99 is. The text 2.5 lies within the range of the
    // rinses but is no integer, so it gets the message about the form and not the one about the
    // range.
    const struct {
        int code, id;
        const char* typed;
        UINT message;
        const char* text; // the message's text, when it matters
    } cases[] = {
        {AttachSixCell, 5245, "7", TevUtil::IDS_TEV_PARSE_INT_RANGE, "Please enter an integer between 0 and 6."},
        {AttachSipper, 5248, "65", TevUtil::IDS_TEV_PARSE_INT_RANGE, "Please enter an integer between 0 and 64."},
        {AttachSipper, 5250, "100", TevUtil::IDS_TEV_PARSE_INT_RANGE, nullptr},
        {AttachSipper, 5251, "2.5", TevUtil::IDS_TEV_PARSE_INT, nullptr},
        {AttachSyringeSipper, 5254, "10", TevUtil::IDS_TEV_PARSE_REAL_RANGE, nullptr},
        {AttachSyringeSipper, 5255, "-0.01", TevUtil::IDS_TEV_PARSE_REAL_RANGE, nullptr},
        {AttachSyringeSipper, 5251, "5", TevUtil::IDS_TEV_PARSE_INT_RANGE, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        d->setAttachmentType(c.code, 2);
        // Empty braces give the defaults, among them a sip time of 4 and a sip volume of 200,
        // which the end of the case looks for.
        d->sipperCycle().sipper() = {};
        d->sipperCycle().syringe() = {};
        d->setSettingsChanged(false);
        // Records the message boxes in place of showing them; it has to be there before OK, or the
        // refusal would wait for a user.
        TevUtil::ScopedRecordingMessages messages;
        Host host(page);
        // Kept so that the end of the case can tell the same panel from a new one built with the
        // stored values, which would have lost what was typed.
        QWidget* const shown = page->panel();
        control<QLineEdit>(page, c.id)->setText(QString::fromLatin1(c.typed));
        EXPECT_FALSE(host.ok());
        EXPECT_FALSE(host.sheet.hasEnded());
        // The whole list is compared, so a second message for the same field would fail as well.
        EXPECT_EQ(messages.ids(), QList<UINT>{c.message});
        if (c.text) {
            EXPECT_EQ(messages.messages().value(0).text, QString::fromLatin1(c.text));
        }
        EXPECT_EQ(page->panel(), shown);
        EXPECT_FALSE(d->settingsChanged());
        EXPECT_EQ(d->usedCells(), 2);
        EXPECT_EQ(d->sipperCycle().sipper().sipTime, 4);
        EXPECT_EQ(d->sipperCycle().syringe().sipVolume, 200);
        // The refused OK left the sheet open; Cancel ends it without checking the field again, and
        // the next case starts with a fresh sheet.
        host.sheet.PressButton(PSBTN_CANCEL);
    }
}

// Sample recovery takes the purge volume away; a locked page disables the whole panel; each panel
// and the page can be worked by keyboard: every mnemonic is unique and Tab reaches every field.
TEST_F(AttachmentPage, PanelsForRecoveryLockAndKeyboard)
{
    ComPtr<CVantorControl> d = rx62x();
    CAttachmentPpg* page = attachmentPage(*d);
    ASSERT_NE(page, nullptr);
    d->setAttachmentType(AttachSyringeSipper, 0);
    {
        Host host(page);
        auto* recovery = control<QCheckBox>(page, 5256);
        // On, off and on again tests both directions and leaves recovery checked for the picture.
        for (const bool on : {true, false, true}) {
            recovery->setChecked(on);
            EXPECT_EQ(control(page, 5255)->isEnabled(), !on);
            EXPECT_EQ(control(page, 5292)->isEnabled(), !on);
            // The sip volume is needed with and without recovery, so it must not be disabled along
            // with the purge volume.
            EXPECT_TRUE(control(page, 5254)->isEnabled());
        }
        shot(&host.sheet, "vantor-panel-syringe-recovery");
        host.sheet.PressButton(PSBTN_CANCEL);
    }
    // One panel of each kind: a cell holder, the sipper and the syringe sipper.
    for (const int code : {AttachLM14, AttachSipper, AttachSyringeSipper}) {
        SCOPED_TRACE(code);
        d->setAttachmentType(code, 0);
        Host host(page);
        host.sheet.activateWindow();
        // The mnemonics of the page and its panel.
        QStringList keys;
        // The panel is a child of the page, so this one search covers the mnemonics of both, which
        // share one window and would clash there.
        for (QWidget* w : page->findChildren<QWidget*>()) {
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w))
                text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            const auto m = QRegularExpression(QStringLiteral("&([^&])")).match(text);
            if (m.hasMatch())
                keys << m.captured(1).toLower();
        }
        QStringList unique = keys;
        unique.removeDuplicates();
        EXPECT_EQ(keys.size(), unique.size()) << keys.join(' ').toStdString();
        // Tab from the list reaches every field and command of the panel.
        QSet<QWidget*> reached;
        QWidget* w = list(page);
        // The focus chain is a ring through all widgets of the window, including those Tab skips,
        // so the walk needs a bound. Forty steps must reach past the panel's last field; a much
        // larger panel would need more.
        for (int i = 0; i < 40; ++i, w = w->nextInFocusChain())
            reached.insert(w);
        for (QWidget* field : page->panel()->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(field) || qobject_cast<QAbstractButton*>(field) ||
                               qobject_cast<QComboBox*>(field);
            // Only inputs that accept Tab are expected in the walk; labels and controls without
            // Tab focus are passed over.
            if (input && field->focusPolicy() & Qt::TabFocus) {
                EXPECT_TRUE(reached.contains(field)) << TevUtil::ControlId(field);
            }
        }
        host.sheet.PressButton(PSBTN_CANCEL);
    }
    ComPtr<ISpectroInstrumentPage> lock = ComPtr<IUnknown>(page->unknown()).as<ISpectroInstrumentPage>();
    ASSERT_EQ(lock->SetEditable(FALSE), S_OK);
    for (const int code : {AttachSixCell, AttachSipper, AttachSyringeSipper}) {
        d->setAttachmentType(code, 0);
        Host host(page);
        // Widgets with a control id of zero are left out, so the check covers the controls that
        // carry an id of their own.
        for (QWidget* w : page->panel()->findChildren<QWidget*>())
            if (TevUtil::ControlId(w)) {
                EXPECT_FALSE(w->isEnabled()) << code << " " << TevUtil::ControlId(w);
            }
        if (code == AttachSipper)
            shot(&host.sheet, "vantor-panel-sipper-locked");
        host.sheet.PressButton(PSBTN_CANCEL);
    }
    ASSERT_EQ(lock->SetEditable(TRUE), S_OK);
}

// The panels' commands on the simulated instrument; without an answering instrument they open
// disabled.
TEST_F(AttachmentPage, PanelCommandsDriveTheInstrument)
{
    connect();
    CAttachmentPpg* page = attachmentPage(*driver);
    ASSERT_NE(page, nullptr);
    TevUtil::ScopedRecordingMessages messages;
    using Words = std::vector<std::vector<std::int32_t>>;
    // One kind of request and the words of each such request, in the order sent. An empty list
    // means that none may have been sent.
    struct Sent {
        std::uint16_t group, operation;
        Words words;
    };
    // Clicks one command and compares what the instrument received and which messages came up.
    // Only the listed groups are compared, so other traffic passes unnoticed. A failed ASSERT
    // leaves this lambda and not the whole test.
    const auto press = [&](int id, std::vector<Sent> expected, QList<UINT> asked = {}) {
        SCOPED_TRACE(id);
        // Both records are emptied first, so that the comparison sees this click alone.
        messages.clear();
        sim->clearRecord();
        auto* button = control<QPushButton>(page, id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        for (const Sent& s : expected)
            EXPECT_EQ(sent(s.group, s.operation), s.words) << std::hex << s.group;
        EXPECT_EQ(messages.ids(), asked);
    };
    constexpr std::uint16_t MultiCell = G::MultiCell, Pump = G::Sipper,
                            SyringeInit = G::SyringeSipperInitialization, Syringe = G::SyringeSipper,
                            Led = G::SipperKey;
    // The instrument has its own numbering for the holders, unrelated to the rows of the list: the
    // LM-14 is sent as 6 and the 8-Microcell as 2.
    const struct {
        int code;
        UINT asked;
        std::int32_t type; // what the instrument is told
    } holders[] = {{AttachSixCell, 5226, 1}, {AttachLM14, 5225, 6}, {AttachEightMicrocell, 5225, 2},
                   {AttachTwelveCell, 5226, 3}};
    for (const auto& h : holders) {
        SCOPED_TRACE(h.code);
        driver->setAttachmentType(h.code, 1);
        Host host(page);
        // Answers only the next question. The first press is therefore cancelled and sends
        // nothing; the second gets the recorder's default answer and goes through.
        messages.queueAnswer(IDCANCEL);
        press(5246, {{MultiCell, P::OpExecute, {}}}, {h.asked});
        press(5246, {{MultiCell, P::OpExecute, {{h.type}}}}, {h.asked});
        if (h.code == AttachSixCell)
            shot(&host.sheet, "vantor-panel-6-cell");
        host.sheet.PressButton(PSBTN_CANCEL);
    }

    // Sipper: the sip time forward, the purge time forward, or back with sample recovery.
    driver->setAttachmentType(AttachSipper, 0);
    // Speed index 2, sip time 5 seconds, purge time 3 seconds. Times go out in tenths, as 50 and
    // 30, and the last word is the direction, 1 forward and 2 back. The speed is translated as
    // well: index 2 is sent as 2, but index 0 as 10.
    driver->sipperCycle().sipper() = {2, 5, 3, 0, 0, 0};
    {
        Host host(page);
        press(5252, {{Pump, P::OpExecute, {{2, 50, 1}}}});
        press(5260, {{Pump, P::OpExecute, {{2, 30, 1}}}});
        control<QCheckBox>(page, 5256)->setChecked(true);
        // Neither this change nor the check box is confirmed with OK, yet the next press uses
        // both: commands work from what the panel shows.
        control<QComboBox>(page, 5247)->setCurrentIndex(0);
        press(5260, {{Pump, P::OpExecute, {{10, 30, 2}}}});
        shot(&host.sheet, "vantor-panel-sipper");
        host.sheet.PressButton(PSBTN_CANCEL);
    }

    // Syringe sipper: Sip waits for Reset, which initialises the syringe between the key lamp off
    // and on; Sip draws, dwells and discharges to the drain, or back to the sample (the instrument's
    // modes: 1 draw or back to the sample, 2 to the drain).
    driver->setAttachmentType(AttachSyringeSipper, 0);
    // Speed index 0 is sent as 120. The volume of 29 goes out as 29 for the draw and as -29 for
    // the discharge, so the sign gives the direction of the plunger and the third word the path.
    driver->sipperCycle().syringe() = {0, 29, 100, 0, 0, 0};
    {
        Host host(page);
        EXPECT_FALSE(control(page, 5252)->isEnabled());
        press(5258, {{Led, P::OpExecute, {{0}, {1}}}, {SyringeInit, P::OpExecute, {{}}}}, {5304});
        EXPECT_TRUE(control(page, 5252)->isEnabled());
        press(5252, {{Led, P::OpExecute, {{0}, {1}}}, {Syringe, P::OpExecute, {{120, 29, 1}, {120, -29, 2}}}});
        control<QCheckBox>(page, 5256)->setChecked(true);
        press(5252, {{Syringe, P::OpExecute, {{120, 29, 1}, {120, -29, 1}}}});
        control<QLineEdit>(page, 5254)->setText(QStringLiteral("10")); // refused before anything is sent
        press(5252, {{Syringe, P::OpExecute, {}}}, {TevUtil::IDS_TEV_PARSE_REAL_RANGE});
        shot(&host.sheet, "vantor-panel-syringe");
        host.sheet.PressButton(PSBTN_CANCEL);
    }
    {
        Host host(page); // the syringe is initialised now: Sip is ready at once
        EXPECT_TRUE(control(page, 5252)->isEnabled());
        // A link lost after the panel opened: each command shows the driver's error box (Reset
        // after its question) and the panel stays.
        driver->Disconnect();
        // Sip asks nothing, so its error box is the only message; Reset has its question first,
        // which makes two.
        for (const auto& [id, asked] : {std::pair{5252, QList<UINT>{}}, std::pair{5258, QList<UINT>{5304}}}) {
            messages.clear();
            control<QPushButton>(page, id)->click();
            ASSERT_EQ(messages.messages().size(), asked.size() + 1) << id;
            // The expected text is derived from the device's own state at this moment, so the box
            // must name the reason the link gives and not a general failure.
            EXPECT_EQ(messages.messages().last().text,
                      errorMessageText(toHResult(driver->device().CheckCommunication())))
                << id;
            EXPECT_TRUE(messages.messages().last().style & MB_ICONERROR) << id;
            EXPECT_EQ(messages.ids().mid(0, asked.size()), asked) << id;
        }
        // The failed commands must not have closed or replaced the panel.
        EXPECT_NE(qobject_cast<CSyringeSipperDlg*>(page->panel()), nullptr);
        host.sheet.PressButton(PSBTN_CANCEL);
    }

    // No instrument: every command opens disabled.
    for (const auto& [code, ids] : {std::pair{int(AttachSixCell), QList<int>{5246}},
                                    std::pair{int(AttachSipper), QList<int>{5252, 5260}},
                                    std::pair{int(AttachSyringeSipper), QList<int>{5252, 5258}}}) {
        // The driver is still without a link from the block above; the attachment is changed for
        // each round and the page opened anew.
        driver->setAttachmentType(code, 1);
        Host host(page);
        for (int id : ids)
            EXPECT_FALSE(control(page, id)->isEnabled()) << code << " " << id;
        EXPECT_TRUE(control(page, code == AttachSixCell ? 5245 : 5251)->isEnabled()) << code; // values stay editable
        host.sheet.PressButton(PSBTN_CANCEL);
    }
}

} // namespace
} // namespace VantorTest
