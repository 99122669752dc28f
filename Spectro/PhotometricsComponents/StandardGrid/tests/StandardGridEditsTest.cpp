// What the user types into the standards table: refused texts and their messages, renames under
// automatic IDs, and weight-factor edits.
#include "StandardGridTestSupport.h"

#include <QSignalSpy>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;
using TevGrid::ROWCOL;

namespace StandardGridEditsTesting {

// Types a text into a cell as the grid hands it over: checked first, then stored.
bool type(Table& t, int row, int col, const QString& text)
{
    // A refused text returns here before the grid is touched, so the cell and the model keep what
    // they had. Callers read the result as "the edit was accepted".
    if (!t->UserEntry().ValidateCellEntry(short(row), short(col), text))
        return false;
    t->Grid()->SetCellText(ROWCOL(row), ROWCOL(col), text);
    // The typed text must be in the cell before GetUserEdit runs, because GetUserEdit may replace
    // it: "Abc" goes in as typed and the cell ends up as "Abc_1" under automatic IDs.
    t->UserEntry().GetUserEdit(short(row), short(col), text, DBL_MAX);
    return true;
}

// Gives the table the curve wavelength that typing a sample ID depends on; without it the ID is
// refused with message 516.
void withMethod(Table& t)
{
    t.addCurveWavelength(QStringLiteral("A500"));
}

TEST(StandardGridEdits, RefusedTexts)
{
    // One refused text per case: where it is typed, whether the table has a method, and the
    // message expected both by number and by its full wording.
    struct Case {
        const char* column; // null: the sample-ID column
        QString text;
        bool method;
        UINT message;
        const char* shown;
    } cases[] = {
        {"Conc", QStringLiteral("12a"), true, 509, "Invalid entry. Number values only."},
        {"Wgt.Factor", QStringLiteral("x"), true, 509, "Invalid entry. Number values only."},
        {nullptr, QStringLiteral("A-1"), true, 530,
         "Invalid Sample ID. Sample ID cannot contain the character '-'."},
        {nullptr, QString(51, u'x'), true, 529,
         "Sample ID is too long. Please enter it up to 50 characters."},
        {nullptr, QStringLiteral("Std_9"), false, 516, "Must create Photometric method before proceeding."},
        {nullptr, QStringLiteral("std_1"), true, 508,
         "Sample ID name already in use. Please enter different name."},
    };
    // Table and message recorder are made anew for each case, so the recorded list can be compared
    // with exactly one message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        if (c.method)
            withMethod(t);
        // This call succeeds even in the case without a method and adds no message of its own;
        // only the typed ID is refused there.
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        const int col = c.column ? t->Model().GetColumnTblPos(QString::fromLatin1(c.column)) : 1;
        // IDs are typed in row 2, below the one standard added, so "std_1" clashes with another
        // row and not with itself. The clash also shows that IDs differing only in case count as
        // the same. Column cases edit the existing row 1.
        const int row = c.column ? 1 : 2;
        EXPECT_FALSE(t->UserEntry().ValidateCellEntry(short(row), short(col), c.text));
        ASSERT_EQ(messages.ids(), QList<UINT>{c.message});
        EXPECT_EQ(messages.messages().at(0).text, QLatin1String(c.shown));
    }
}

// Under automatic IDs a typed name is normalised to a name and a number: "Abc" has no number and
// gets _1, "Abc_007" loses its leading zeros and becomes "Abc_7", while the bare number "12" is
// kept as typed.
TEST(StandardGridEdits, RenamesUnderAutomaticIds)
{
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"Abc", "Abc_1"}, {"Abc_007", "Abc_7"}, {"12", "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        withMethod(t);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        // Switched on after the row exists, so Std_1 is an ordinary added row and only the rename
        // goes through the automatic numbering.
        t->Automation().SetAutoFillSelected(TRUE);
        EXPECT_TRUE(type(t, 1, 1, QLatin1String(c.typed)));
        EXPECT_EQ(t.cellAt(1, 1), QLatin1String(c.stored));
        // The cell text alone would not prove the rename; the model must find the row under the
        // normalised name too.
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QLatin1String(c.stored)), 1);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridEdits, ARenameToAnIdInUseKeepsTheOldId)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    withMethod(t);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    // Row 2 holds the name that "Abc" turns into under automatic IDs. The typed text itself is not
    // in use, so the clash appears only if the check is made on the completed name.
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Abc_1")), 0);
    t->Automation().SetAutoFillSelected(TRUE);
    // Refused while typed: the edit stays open.
    EXPECT_FALSE(type(t, 1, 1, QStringLiteral("Abc")));
    EXPECT_EQ(messages.ids(), QList<UINT>{508});
    // Stored all the same (as a paste would): the row gets its ID back.
    messages.clear();
    // Writing to the grid directly leaves out ValidateCellEntry, so GetUserEdit has to notice the
    // duplicate by itself and undo the text already in the cell.
    t->Grid()->SetCellText(1, 1, QStringLiteral("Abc"));
    t->UserEntry().GetUserEdit(1, 1, QStringLiteral("Abc"), DBL_MAX);
    EXPECT_EQ(messages.ids(), QList<UINT>{508});
    EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("Std_1"));
    // The model must still know row 1 by its old ID, otherwise cell and lookup would disagree
    // after the refusal.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1")), 1);
}

TEST(StandardGridEdits, AFactorEditFiresOnceALockedFactorStays)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    withMethod(t);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    const int factor = t->Model().GetColumnTblPos(QStringLiteral("Wgt.Factor"));
    // The spy is created after the row is added, so it counts only what the edits themselves fire.
    QSignalSpy modified(t.control, &CPhotoTblCtrl::ModifiedWgtFactor);
    EXPECT_TRUE(type(t, 1, factor, QStringLiteral("2")));
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(t.cellAt(1, factor), QStringLiteral("2.000"));
    // The row's measured data locked: the factor keeps its value, nothing is said.
    t->Model().FindColumnByType(PhotoTbl::colFactor)->SetCellReadStatus(QStringLiteral("Std_1"), TRUE);
    // Only GetUserEdit is called here; the grid cell is not written first. The unchanged signal
    // count shows that a locked factor is dropped without telling listeners.
    t->UserEntry().GetUserEdit(1, short(factor), QStringLiteral("5"), DBL_MAX);
    EXPECT_EQ(modified.count(), 1);
    QString text;
    // Read from the column and not from the grid, so the check covers the value the column gives
    // for the row.
    t->Model().FindColumnByType(PhotoTbl::colFactor)->GetCellText(1, text);
    EXPECT_EQ(text, QStringLiteral("2.000"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(StandardGridEdits, WhichCellsOfARowAreOpen)
{
    Table t;
    withMethod(t);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    // Asks for the composed style, the result after the grid has combined what applies to the
    // cell, and not for a setting stored on the cell alone.
    const auto open = [&](const char* column) {
        return !t->Grid()
                    ->ComposeStyleRowCol(1, ROWCOL(t->Model().GetColumnTblPos(QLatin1String(column))))
                    .GetReadOnly();
    };
    // A500 is closed although the row has no reading yet: the table has not been switched with
    // SetDataAcquireMode(FALSE), which the keyboard entry test does before it types readings.
    const std::pair<const char*, bool> cells[] = {
        {"Conc", true}, {"Wgt.Factor", true}, {"Comments", true}, {"Type", false}, {"A500", false}};
    for (const auto& [column, expected] : cells)
        EXPECT_EQ(open(column), expected) << column;
}

} // namespace StandardGridEditsTesting
