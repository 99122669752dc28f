// The blank dialogs offscreen and by keys: the cell blank data list (its mode, columns and values)
// and Add Blanks (locations, ranges, the Add state, the list, removing, resizing). With
// ORVEXA_SCREENSHOT_DIR set, each dialog is saved there as a picture.
#include "Spectro/Photometric/Measurement/BlankDialogs.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/SpinButton.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace Photometric;

// Saves a grab of the window as photometric-<name>.png in the directory the variable names, and
// does nothing when the variable is unset or empty. The result of the save is not checked, so a
// picture that cannot be written fails no test. A name used twice overwrites its file: the data
// list test saves once per case, and the last case's picture remains.
void keepDialogPicture(QWidget* window, const char* name)
{
    if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(
            QDir(dir).filePath(QStringLiteral("photometric-%1.png").arg(QLatin1String(name))));
}

// Gives the texts of one top-level row, column by column, so that a whole row compares with one
// expected list. The row must exist, since the item is used without a null check; callers assert
// the row count first.
QStringList rowTexts(const QTreeWidget* list, int row)
{
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->topLevelItem(row)->text(c);
    return texts;
}

class BlankDialogsTest : public Testing::TempEnvTest {
protected:
    // As a member of the fixture it outlives the dialogs, which are locals of the tests, so
    // whatever they report can still be counted after the keys are sent.
    TevUtil::ScopedRecordingMessages messages;
};

TEST_F(BlankDialogsTest, TheDataListShowsEachCellsBlanksInItsMode)
{
    struct Case {
        const char* name;
        // The modes 1, 2 and 4 are expected as Transmittance, Absorbance and Reflectance. A
        // current cell of -1 numbers the rows from 1; any other value is a zero-based cell whose
        // own number labels the single row.
        int mode, cells, currentCell;
        std::vector<double> wavelengths;
        std::vector<std::vector<double>> values; // per cell; a negative value: none stored
        const char* modeText;
        QStringList headers;
        std::vector<QStringList> rows;
    };
    // Values are stored as fractions and expected as percentages in modes 1 and 4: 0.95 shows as
    // 95.0000. Absorbance stays as it is, rounded to four decimals, so 0.12346 shows as 0.1235.
    // Wavelengths in the headers take one decimal: 405.26 becomes 405.3.
    const Case cases[] = {
        {"T% one wavelength",
         1,
         1,
         -1,
         {500.0},
         {{0.95}},
         "Transmittance",
         {"Sample Cell", "Wavelength 500.0"},
         {{"1", "95.0000"}}},
        {"Abs two cells",
         2,
         2,
         -1,
         {405.26, 600.0},
         {{0.12346, 0.5}, {0.2, -1.0}},
         "Absorbance",
         {"Sample Cell", "Wavelength 405.3", "Wavelength 600.0"},
         {{"1", "0.1235", "0.5000"}, {"2", "0.2000", ""}}},
        {"R% current cell",
         4,
         1,
         2,
         {700.0},
         {{0.5}},
         "Reflectance",
         {"Sample Cell", "Wavelength 700.0"},
         {{"3", "50.0000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBlankCellArray blanks;
        // Init fixes the number of cells and wavelengths, so it comes before any wavelength or
        // blank is set. With current cell 2 there is still just one stored cell, at index 0, and
        // its row is labelled 3.
        ASSERT_TRUE(blanks.Init(c.mode, c.cells, int(c.wavelengths.size()), c.currentCell));
        for (int w = 0; w < int(c.wavelengths.size()); ++w)
            blanks.SetWavelength(w, c.wavelengths[size_t(w)]);
        // A negative value is skipped rather than stored, which leaves that cell without a blank.
        // In the two-cell case the second cell has none at 600.0, and its column is expected
        // empty, not zero.
        for (int cell = 0; cell < c.cells; ++cell)
            for (int w = 0; w < int(c.wavelengths.size()); ++w)
                if (c.values[size_t(cell)][size_t(w)] >= 0)
                    blanks.SetBlank(cell, w, c.values[size_t(cell)][size_t(w)]);
        CBlankDataListDlg dialog;
        dialog.SetBlanks(blanks);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Cell Blank Data List"));
        auto* label = qobject_cast<QLabel*>(TevUtil::FindControl(&dialog, 5094));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), QStringLiteral("Measurement mode:"));
        EXPECT_EQ(dialog.modeText()->text(), QString::fromLatin1(c.modeText));
        QTreeWidget* list = dialog.list();
        EXPECT_EQ(TevUtil::FindControl(&dialog, CBlankDataListDlg::IDC_LIST), list);
        QStringList headers;
        for (int col = 0; col < list->columnCount(); ++col)
            headers << list->headerItem()->text(col);
        EXPECT_EQ(headers, c.headers);
        ASSERT_EQ(list->topLevelItemCount(), int(c.rows.size()));
        for (int r = 0; r < int(c.rows.size()); ++r)
            EXPECT_EQ(rowTexts(list, r), c.rows[size_t(r)]);
        // One wavelength splits the viewport 40 to 60; two take 35 percent each beside 30 for the
        // cell column. The products are divided as integers, so a width of 401 gives 160 and 240,
        // and the expectation has to round the same way as the dialog.
        const int width = list->viewport()->width();
        if (c.wavelengths.size() == 1) {
            EXPECT_EQ(list->columnWidth(0), width * 4 / 10);
            EXPECT_EQ(list->columnWidth(1), width * 6 / 10);
        } else {
            EXPECT_EQ(list->columnWidth(0), width * 6 / 20);
            EXPECT_EQ(list->columnWidth(1), width * 7 / 20);
        }
        keepDialogPicture(&dialog, "cell-blank-data-list");
        // Return pressed in the list, not on a button, must still end the dialog.
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(dialog.hasEnded());
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Without SetBlanks the dialog holds a default array: no mode text, no rows and a current cell of
// -1.
TEST_F(BlankDialogsTest, AnEmptyDataListShowsNoModeAndNoRows)
{
    CBlankDataListDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.modeText()->text().isEmpty());
    EXPECT_EQ(dialog.list()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.GetBlanks().GetCurrentCell(), -1);
}

// Adds keyboard helpers for Add Blanks. The dialog works on the fixture's pending array directly,
// so the tests see an added or removed blank at once, while the dialog is still open.
class AddBlanksTest : public BlankDialogsTest {
protected:
    // Waits for the window to be active, not just exposed, because the tests depend on keyboard
    // focus. A failed assertion here returns from the helper only; the calling test goes on.
    void open(CAddBlankDialog& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Selecting everything first makes the typed text replace the old position. The characters
    // arrive one by one, so the dialog also meets the values on the way: 1, 10 and 100 before
    // 1000.
    static void typePosition(CAddBlankDialog& dialog, const QString& text)
    {
        dialog.positionEdit()->setFocus();
        dialog.positionEdit()->selectAll();
        QTest::keyClicks(dialog.positionEdit(), text);
    }
    // Home gives a known start whatever was chosen before, then each Down moves one location on.
    // Keys are used so that the dialog reacts as it does to a user. The assertion catches a
    // location that is not offered.
    static void chooseLocation(CAddBlankDialog& dialog, int index)
    {
        dialog.locationBox()->setFocus();
        QTest::keyClick(dialog.locationBox(), Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(dialog.locationBox(), Qt::Key_Down);
        ASSERT_EQ(dialog.locationBox()->currentIndex(), index);
    }
    // Handed to each dialog and declared in the fixture, so it outlives them.
    CBlankArray pending;
};

TEST_F(AddBlanksTest, TheLocationsFollowTheCellCount)
{
    // A count of 0 or 1 offers the table alone and hides the repeat box; 6 cells add the
    // positioner and show the box.
    const struct {
        int cells;
        QStringList locations;
        bool repeatShown;
    } cases[] = {{1, {"Table"}, false}, {0, {"Table"}, false}, {6, {"Table", "Cell Positioner"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        CAddBlankDialog dialog(CTableLink(), FALSE, {}, pending, 1, c.cells);
        open(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Blanks"));
        QStringList locations;
        for (int i = 0; i < dialog.locationBox()->count(); ++i)
            locations << dialog.locationBox()->itemText(i);
        EXPECT_EQ(locations, c.locations);
        EXPECT_EQ(dialog.repeatBox()->isVisible(), c.repeatShown);
        EXPECT_FALSE(dialog.repeatBox()->isEnabled()); // the table is chosen
        EXPECT_FALSE(dialog.removeButton()->isEnabled());
        const struct {
            int id;
            DWORD help;
        } helps[] = {{5009, 13019}, {1044, 13020}, {5010, 13020}, {5017, 13021},
                     {5011, 13022}, {5084, 13189}, {5012, 13023}, {5013, 13024}};
        for (const auto& h : helps)
            EXPECT_EQ(TevUI::GetWindowContextHelpId(TevUtil::FindControl(&dialog, h.id)), h.help) << h.id;
        if (c.cells == 6)
            keepDialogPicture(&dialog, "add-blanks");
    }
}

// After measured row 5 the table offers positions 6 to 1000; the cell positioner 1 to its cells.
TEST_F(AddBlanksTest, PositionsAreHeldInTheLocationsRange)
{
    // Each limit is tried with its neighbour: 5 and 6, 1000 and 1001 for the table, 6 and 7 for
    // the positioner. The same 6 is the table's lowest position and the positioner's highest.
    const struct {
        int location;
        const char* typed;
        bool added;
    } cases[] = {{0, "5", false}, {0, "6", true},  {0, "1000", true}, {0, "1001", false},
                 {1, "6", true},  {1, "7", false}, {1, "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The fixture is shared by all cases of the loop, so a blank or message left by one case
        // would spoil the counts of the next.
        pending.clear();
        messages.clear();
        CAddBlankDialog dialog(CTableLink(), FALSE, {}, pending, 6, 6);
        open(dialog);
        // The location is chosen before the position is typed because it decides the range, which
        // the spin button must take over as well.
        chooseLocation(dialog, c.location);
        EXPECT_EQ(dialog.lowestAllowed(), c.location ? 1 : 6);
        EXPECT_EQ(dialog.highestAllowed(), c.location ? 6 : 1000);
        EXPECT_EQ(dialog.positionSpin()->lower(), dialog.lowestAllowed());
        EXPECT_EQ(dialog.positionSpin()->upper(), dialog.highestAllowed());
        typePosition(dialog, QString::fromLatin1(c.typed));
        QTest::keyClick(dialog.positionEdit(), Qt::Key_Return); // Add is the default button
        EXPECT_EQ(pending.size(), c.added ? 1 : 0);
        EXPECT_EQ(dialog.IsChanged(), c.added ? TRUE : FALSE);
        // A position outside the range is refused with the range message; 0 adds nothing quietly.
        EXPECT_EQ(messages.messages().size(),
                  c.added || QLatin1String(c.typed) == QLatin1String("0") ? 0 : 1);
        // Return adds the blank and leaves the dialog open for the next one.
        EXPECT_FALSE(dialog.hasEnded());
    }
}

TEST_F(AddBlanksTest, TheSameBlankCannotBeAddedTwice)
{
    CAddBlankDialog dialog(CTableLink(), FALSE, {}, pending, 1, 6);
    open(dialog);
    chooseLocation(dialog, 1);
    // Tab leads from the location to the position and then to the repeat box. The box can take the
    // focus only because the cell positioner is chosen; the assertion on the focus guards the
    // Space that ticks it.
    QTest::keyClick(dialog.locationBox(), Qt::Key_Tab);
    typePosition(dialog, QStringLiteral("2"));
    QTest::keyClick(dialog.positionEdit(), Qt::Key_Tab);
    ASSERT_TRUE(dialog.repeatBox()->hasFocus());
    QTest::keyClick(dialog.repeatBox(), Qt::Key_Space);
    EXPECT_TRUE(dialog.addButton()->isEnabled());
    QTest::keyClick(dialog.positionEdit(), Qt::Key_Return);
    ASSERT_EQ(pending.size(), 1);
    // The blank carries the cell kind, position 2, the repeat mark 1 from the ticked box, and no
    // name.
    EXPECT_EQ(pending.front(), (Blank{1, Blank::KindCell, 2, 1, QString()}));
    int cell = 0;
    EXPECT_TRUE(pending.front().GetCellPosition(&cell));
    EXPECT_EQ(cell, 2);
    EXPECT_TRUE(pending.front().IsRepeat());
    // A cell blank must answer to the cell position alone, never to the table position.
    EXPECT_FALSE(pending.front().GetTablePosition(&cell));
    // The same blank again: Add is off; another cell or the table turn it on again.
    EXPECT_FALSE(dialog.addButton()->isEnabled());
    // With Add disabled, Return must not get round the check: the count stays at 1.
    QTest::keyClick(dialog.positionEdit(), Qt::Key_Return);
    EXPECT_EQ(pending.size(), 1);
    typePosition(dialog, QStringLiteral("3"));
    EXPECT_TRUE(dialog.addButton()->isEnabled());
    typePosition(dialog, QStringLiteral("2"));
    EXPECT_FALSE(dialog.addButton()->isEnabled());
    // Position 2 is still in the field, but a blank at table position 2 differs from one at cell
    // 2, so Add comes back.
    chooseLocation(dialog, 0);
    EXPECT_TRUE(dialog.addButton()->isEnabled());
    ASSERT_EQ(dialog.blankList()->topLevelItemCount(), 1);
    EXPECT_EQ(rowTexts(dialog.blankList(), 0),
              (QStringList{QStringLiteral("Cell Positioner"), QStringLiteral("2"), QString()}));
}

TEST_F(AddBlanksTest, CompletedBlanksAreListedButNeitherRemovedNorEdited)
{
    // Blanks already read go in apart from the pending ones. The list shows them first, as
    // Completed with an empty position, and the pending ones after them.
    const CBlankArray read{Blank{0, Blank::KindRow, 1, 0, QStringLiteral("Blank")}};
    pending = {Blank{1, Blank::KindRow, 7, 0, QStringLiteral("S7")}};
    CAddBlankDialog dialog(CTableLink(), FALSE, read, pending, 6, 1);
    open(dialog);
    QTreeWidget* list = dialog.blankList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(rowTexts(list, 0),
              (QStringList{QStringLiteral("Completed"), QString(), QStringLiteral("Blank")}));
    EXPECT_EQ(rowTexts(list, 1),
              (QStringList{QStringLiteral("Table"), QStringLiteral("7"), QStringLiteral("S7")}));
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Type"));
    EXPECT_EQ(list->columnWidth(2), 100);
    const struct {
        int row;
        bool removable;
    } cases[] = {{0, false}, {1, true}};
    // Selecting any row turns Add off, while Remove follows the kind of row: off for the completed
    // blank, on for the pending one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(c.row));
        list->topLevelItem(c.row)->setSelected(true);
        EXPECT_FALSE(dialog.addButton()->isEnabled());
        EXPECT_EQ(dialog.removeButton()->isEnabled(), c.removable);
        EXPECT_FALSE(list->topLevelItem(c.row)->flags() & Qt::ItemIsEditable);
    }
    // The loop ended with the pending row selected, so this removes S7. The completed blank stays
    // as the only row, and Remove goes off again.
    QTest::keyClick(dialog.removeButton(), Qt::Key_Space);
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(dialog.IsChanged());
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_FALSE(dialog.removeButton()->isEnabled());
    // Escape closes it as Close does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.hasEnded());
    EXPECT_EQ(dialog.result(), int(IDCANCEL));
}

TEST_F(AddBlanksTest, GrowingTheDialogWidensTheFieldsAndMovesTheButtons)
{
    CAddBlankDialog dialog(CTableLink(), FALSE, {}, pending, 1, 6);
    open(dialog);
    // The controls fall into three groups by how they answer a wider dialog: the right edge moves,
    // the whole control moves, or nothing changes.
    const int widened[] = {CAddBlankDialog::IDC_BLANKS, CAddBlankDialog::IDC_LOCATION,
                           CAddBlankDialog::IDC_POSITION};
    const int moved[] = {CAddBlankDialog::IDC_POSITION_SPIN, CAddBlankDialog::IDC_ADD,
                         CAddBlankDialog::IDC_REMOVE, CAddBlankDialog::IDC_CLOSE};
    const int kept[] = {CAddBlankDialog::IDC_PICTURE, CAddBlankDialog::IDC_REPEAT,
                        CAddBlankDialog::IDC_LOCATION_LABEL};
    std::map<int, QRect> before;
    for (int id : widened)
        before[id] = TevUtil::FindControl(&dialog, id)->geometry();
    for (int id : moved)
        before[id] = TevUtil::FindControl(&dialog, id)->geometry();
    for (int id : kept)
        before[id] = TevUtil::FindControl(&dialog, id)->geometry();
    // The opening size is the reference for every step below: changes are measured from it, not
    // from the size before.
    const QSize opening = dialog.size();

    dialog.resize(opening.width() - 40, opening.height() - 20); // smaller than it opened: nothing moves
    QCoreApplication::processEvents();
    for (const auto& [id, rect] : before)
        EXPECT_EQ(TevUtil::FindControl(&dialog, id)->geometry(), rect) << id;

    // With 50 more pixels of width, adjusted moves just the right edge of a field, while
    // translated shifts a button and keeps its size. Pending events are processed before the
    // geometry is read, so that the layout has settled.
    dialog.resize(opening.width() + 50, opening.height());
    QCoreApplication::processEvents();
    for (int id : widened)
        EXPECT_EQ(TevUtil::FindControl(&dialog, id)->geometry(), before[id].adjusted(0, 0, 50, 0)) << id;
    for (int id : moved)
        EXPECT_EQ(TevUtil::FindControl(&dialog, id)->geometry(), before[id].translated(50, 0)) << id;
    for (int id : kept)
        EXPECT_EQ(TevUtil::FindControl(&dialog, id)->geometry(), before[id]) << id;
    dialog.resize(opening.width() + 50, opening.height() + 30); // the list alone grows down
    QCoreApplication::processEvents();
    // The list is compared with its opening geometry, so it shows both changes together: 50 wider
    // and 30 taller. The Add button has moved right by 50 and not down.
    EXPECT_EQ(TevUtil::FindControl(&dialog, CAddBlankDialog::IDC_BLANKS)->geometry(),
              before[CAddBlankDialog::IDC_BLANKS].adjusted(0, 0, 50, 30));
    EXPECT_EQ(TevUtil::FindControl(&dialog, CAddBlankDialog::IDC_ADD)->geometry(),
              before[CAddBlankDialog::IDC_ADD].translated(50, 0));
}

// The TRUE argument hides the list and its label. Adding must work without them: typing 4 and
// Return still puts a table blank at position 4 into the pending array.
TEST_F(AddBlanksTest, AHiddenListLeavesOnlyTheFields)
{
    CAddBlankDialog dialog(CTableLink(), TRUE, {}, pending, 1, 1);
    open(dialog);
    EXPECT_FALSE(dialog.blankList()->isVisible());
    EXPECT_FALSE(TevUtil::FindControl(&dialog, CAddBlankDialog::IDC_BLANKS_LABEL)->isVisible());
    typePosition(dialog, QStringLiteral("4"));
    QTest::keyClick(dialog.positionEdit(), Qt::Key_Return);
    EXPECT_EQ(pending, (CBlankArray{Blank{1, Blank::KindRow, 4, 0, QString()}}));
}

} // namespace
