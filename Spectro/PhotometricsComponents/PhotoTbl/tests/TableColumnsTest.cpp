// The table control's columns: creation, naming, widths, placement in the grid, look-ups and
// deletion; columns read before the window existed.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "TestTable.h"

#include <QHeaderView>

#include <gtest/gtest.h>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using TevGrid::ROWCOL;

namespace TableColumnsTesting {

// Creates a table control and follows its columns through three places that must stay in step: the
// column list in the model, the grid columns and the layout list of widths. CreatedTable takes a
// reference, runs OnCreate and releases the table at the end of the test. Grid columns count from
// 1, the seven defaults come first, and new columns take the first free one, so the first added
// column is number 8. Columns handed over before OnCreate replace the defaults.
struct CreatedTable {
    CreatedTable(short kind = tableUnknown) : table(new TestTable(kind))
    {
        table->AddRef();
        EXPECT_EQ(table->OnCreate(), 0);
    }
    ~CreatedTable() { table->Release(); }
    TestTable* operator->() const { return table; }
    CTblGrid& grid() const { return *table->Grid(); }
    TestTable* table;
};

TEST(TableColumns, DefaultColumnsFillGridColumnsOneToSeven)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    const QStringList expected = {QStringLiteral("Sample ID"), QStringLiteral("Type"),
                                  QStringLiteral("Ex"),        QStringLiteral("Date"),
                                  QStringLiteral("Time"),      QStringLiteral("Comments"),
                                  QStringLiteral("Conc")};
    ASSERT_EQ(t->Model().GetColumnListCount(), 7);
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Column 0 holds the row headers and row 0 the titles, so list index 0 is grid column 1.
        const ROWCOL col = ROWCOL(i + 1);
        EXPECT_EQ(t.grid().GetValueRowCol(0, col), expected[i]);
        EXPECT_EQ(t->Model().GetColumnTblPos(expected[i]), short(col));
        // The type numbers of the defaults run from 0 in the same order as the columns, so the
        // index serves as the expected type.
        EXPECT_EQ(t.grid().GetColumnTypeAt(int(col)), i);
        EXPECT_FALSE(t.grid().IsColHidden(col));
    }
    // The grid has its full number of columns from the start. Those without a table column are
    // hidden and report type -1.
    EXPECT_TRUE(t.grid().IsColHidden(8));
    EXPECT_EQ(t.grid().GetColumnTypeAt(8), -1);
    EXPECT_EQ(t.grid().GetColCount(), ROWCOL(CPhotoTblCtrl::kMaxColumns));
    EXPECT_EQ(t.grid().GetColWidth(0), 42);
    // The single row of a new table is the entry row.
    EXPECT_EQ(t.grid().GetRowCount(), ROWCOL(1));
    // Every row takes the default height and a quarter more.
    EXPECT_EQ(t.grid().GetRowHeight(1), t.grid().GetDefaultRowHeight() + t.grid().GetDefaultRowHeight() / 4);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(TableColumns, CreateColumnRefusesTheHundredAndFirstAndUnknownTypes)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    // 10 and -1 lie outside the column types. They are refused with 0 and without a message, and
    // the list keeps its seven columns.
    EXPECT_EQ(t->Placement().CreateColumn(10, TRUE, QString(), QString()), 0);
    EXPECT_EQ(t->Placement().CreateColumn(-1, TRUE, QString(), QString()), 0);
    EXPECT_EQ(t->Model().GetColumnListCount(), 7);
    // Fills up the remaining places after the seven defaults. The ASSERT also ends the loop if a
    // creation fails, as the count would then never reach the limit.
    while (t->Model().GetColumnListCount() < CPhotoTblCtrl::kMaxColumns)
        ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QString(), QString()), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
    // A full table still returns 1. The refusal shows only in the warning and in the unchanged
    // count, so callers cannot tell it from the result.
    EXPECT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QString(), QString()), 1);
    EXPECT_EQ(t->Model().GetColumnListCount(), CPhotoTblCtrl::kMaxColumns);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Warning! No more columns available."));
    // The last grid column is still a wavelength column, so the refused factor column displaced
    // nothing.
    EXPECT_EQ(t.grid().GetColumnTypeAt(CPhotoTblCtrl::kMaxColumns), int(colWavelength));
}

TEST(TableColumns, UnnamedColumnsOfATypeAreNumbered)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    // The default name is read from a freshly built column, so the test does not depend on its
    // wording.
    const QString base =
        CWavelengthColNode(colWavelength, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE).m_strName;
    ASSERT_FALSE(base.isEmpty());
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QString(), QString()), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QString(), QString()), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    // The first unnamed column keeps the bare name and the second gets " 1". The numbering
    // therefore starts with the second, and a column created with a name keeps it as given.
    EXPECT_EQ(t->Model().GetColNameAtTblPos(8), base);
    EXPECT_EQ(t->Model().GetColNameAtTblPos(9), base + QStringLiteral(" 1"));
    EXPECT_EQ(t->Model().GetColNameAtTblPos(10), QStringLiteral("A260"));
    EXPECT_EQ(t.grid().GetValueRowCol(0, 9), base + QStringLiteral(" 1"));
    // An equation column without a formula has the placeholder formula.
    ASSERT_EQ(t->Placement().CreateColumn(colEquation, TRUE, QString(), QString()), 1);
    auto* eq = dynamic_cast<CEquationColNode*>(t->Model().FindColumnByType(colEquation));
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->m_strFormula, QStringLiteral("Unknown Formula."));
    // No sample has been added, yet with these extra columns the table does not count as empty.
    EXPECT_FALSE(t->Automation().IsTableEmpty());
}

TEST(TableColumns, ComputeColumnWidthByType)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    const int w = t.grid().GetDefaultColWidth();
    ASSERT_EQ(w, 80); // the cases below are worked out for the grid's default width
    // The name "A" is narrower than the default column, so the widths come from the default of 80:
    // half for the exclude column, 80 / 2 = 40; a quarter more for type, date and time, 80 + 80 /
    // 4 = 100; and 2 * 80 + 80 / 4 = 180 for comments.
    struct Case {
        short type;
        short width;
    } cases[] = {{colSampleId, 88}, {colType, 100},     {colExclude, 40},       {colDate, 100},
                 {colTime, 100},    {colComments, 180}, {colConcentration, 80}, {colWavelength, 80},
                 {colFactor, 80},   {colEquation, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(t->Placement().ComputeColumnWidth(QStringLiteral("A"), c.type), c.width);
    }
    // A name wider than the default column counts its letters and one more.
    const QString longName(40, QLatin1Char('x'));
    const short wide = t->Placement().ComputeColumnWidth(longName, colWavelength);
    EXPECT_GT(wide, w);
    // The same proportions apply to the width of a long name. The exclude column may thus be
    // narrower than its own title needs.
    EXPECT_EQ(t->Placement().ComputeColumnWidth(longName, colExclude), wide / 2);
    EXPECT_EQ(t->Placement().ComputeColumnWidth(longName, colComments), 2 * wide + wide / 4);
}

TEST(TableColumns, DeletedColumnIsFoundOnlyWithTheFlagUntilPurged)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F1"), QString()), 1);
    // The column was created as F1 and is found as f1, so names are compared without regard to
    // case.
    ASSERT_EQ(t->Model().GetColumnTblPos(QStringLiteral("f1")), 8);
    // Deleting only marks the column. It loses its grid column and the normal look-ups, but stays
    // in the list and can be found by passing TRUE.
    EXPECT_TRUE(t.grid().DeleteTblCol(8));
    EXPECT_EQ(t->Model().GetColumnTblPos(QStringLiteral("F1")), -1);
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("F1"), FALSE), nullptr);
    ASSERT_NE(t->Model().FindColumnByName(QStringLiteral("F1"), TRUE), nullptr);
    QStringList deleted;
    t->Model().GetDeletedColNames(deleted, TRUE);
    EXPECT_EQ(deleted, QStringList{QStringLiteral("F1")});
    // The grid column is a spare one again, with no type and no title.
    EXPECT_EQ(t.grid().GetColumnTypeAt(8), -1);
    EXPECT_EQ(t.grid().GetValueRowCol(0, 8), QString());
    // A new column of that name purges the deleted one and takes the freed grid column.
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F1"), QString()), 1);
    EXPECT_EQ(t->Model().GetColumnTblPos(QStringLiteral("F1")), 8);
    // Seven defaults, the old F1 and the new one make nine. Purging removes the old column from
    // the deleted names, not from the count of the list.
    EXPECT_EQ(t->Model().GetColumnListCount(), 9);
    // Emptied first, so that the F1 from the earlier call cannot be taken for a new result.
    deleted.clear();
    t->Model().GetDeletedColNames(deleted, TRUE);
    EXPECT_TRUE(deleted.isEmpty());
}

TEST(TableColumns, DeletingAColumnMovesTheFollowingOnesLeft)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F1"), QString()), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F2"), QString()), 1);
    // Default columns are protected.
    EXPECT_FALSE(t.grid().DeleteTblCol(3));
    EXPECT_EQ(t->Model().GetColumnTblPos(QStringLiteral("Ex")), 3);
    EXPECT_TRUE(t.grid().DeleteTblCol(8));
    // F2 was in grid column 9 and moves into the gap, together with its title and type.
    EXPECT_EQ(t->Model().GetColumnTblPos(QStringLiteral("F2")), 8);
    EXPECT_EQ(t.grid().GetValueRowCol(0, 8), QStringLiteral("F2"));
    EXPECT_EQ(t.grid().GetColumnTypeAt(8), int(colFactor));
    EXPECT_EQ(t.grid().GetColumnTypeAt(9), -1);
    // The grid keeps its full number of columns after a deletion; column 9, which F2 left, is
    // hidden as a spare.
    EXPECT_EQ(t.grid().GetColCount(), ROWCOL(CPhotoTblCtrl::kMaxColumns));
    EXPECT_TRUE(t.grid().IsColHidden(9));
}

TEST(TableColumns, LookUpsByTypeAndPosition)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("W1"), QString()), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colWavelength, FALSE, QStringLiteral("W2"), QString()), 1);
    // Hidden columns count as well: W2 in column 9 is the last of its type although it is not
    // shown.
    EXPECT_EQ(t->Model().GetLastColumnTblPosOfType(colWavelength), 9);
    EXPECT_EQ(t->Model().GetLastColumnTblPosOfType(colFactor), -1);
    EXPECT_EQ(t->Model().GetConcColumnTblPos(), 7);
    EXPECT_EQ(t->Model().GetTypeColumnTblPos(), 2);
    EXPECT_TRUE(t->Model().IsWavelengthColumn(8));
    EXPECT_TRUE(t->Model().IsCommentsColumn(6));
    EXPECT_TRUE(t->Model().IsConcColumn(7));
    EXPECT_FALSE(t->Model().IsFactorsColumn(7));
    EXPECT_EQ(t->Model().FindColumnByType(-1), nullptr);
    QStringList names;
    EXPECT_TRUE(t->Model().GetColNamesOfType(names, colWavelength));
    // The names come in column order, with the hidden W2 included.
    EXPECT_EQ(names, (QStringList{QStringLiteral("W1"), QStringLiteral("W2")}));
    // Hidden at creation: the grid column is hidden, the flag follows show and hide.
    EXPECT_FALSE(t->Model().GetColumnShownFlag(QStringLiteral("W2")));
    EXPECT_TRUE(t.grid().IsColHidden(9));
    // Showing by name also ignores case: w2 reaches W2.
    t->Placement().ShowColumnByName(QStringLiteral("w2"));
    EXPECT_TRUE(t->Model().GetColumnShownFlag(QStringLiteral("W2")));
    EXPECT_FALSE(t.grid().IsColHidden(9));
    t->Placement().HideColumnByName(QStringLiteral("W1"));
    EXPECT_TRUE(t.grid().IsColHidden(8));
    // Seven defaults and two wavelength columns. Hiding is not deleting, so W1 still counts.
    EXPECT_EQ(t->Model().GetUndeletedColumnCount(), 9);
    // The concentration cell control follows the table kind and acquisition mode.
    CColumnNode& conc = *t->Model().FindColumnByType(colConcentration);
    // In a table of unknowns the concentration can be edited in mode 0 and is static in mode 1.
    // The standards table below has an editable one without any mode being set.
    t->EntryState().SetAcquisitionMode(0);
    EXPECT_EQ(t->Placement().GetColumnControlKind(conc), kCellEdit);
    t->EntryState().SetAcquisitionMode(1);
    EXPECT_EQ(t->Placement().GetColumnControlKind(conc), kCellStatic);
    CreatedTable standards(tableStandards);
    EXPECT_EQ(
        standards->Placement().GetColumnControlKind(*standards->Model().FindColumnByType(colConcentration)),
        kCellEdit);
}

TEST(TableColumns, ColumnsReadBeforeTheWindowArePlacedWithoutDefaults)
{
    TevUtil::ScopedRecordingMessages messages;
    // Built by hand because CreatedTable would call OnCreate at once, and the pending columns have
    // to be set before that.
    auto* table = new TestTable;
    table->AddRef();
    std::vector<std::unique_ptr<CColumnNode>> stored;
    auto ids = std::make_unique<CSampleIDColNode>(colSampleId, VT_BSTR, 90, kAlignVCenter, kAlignLeft, FALSE);
    // Each stored column brings its own grid position, counted from 1, and OnCreate places it
    // there.
    ids->m_nTablePos = 1;
    auto wave =
        std::make_unique<CWavelengthColNode>(colWavelength, VT_R8, 0, kAlignVCenter, kAlignRight, FALSE);
    wave->m_strName = QStringLiteral("A260");
    wave->m_nTablePos = 2;
    wave->m_bShown = FALSE;
    auto conc = std::make_unique<CConcColNode>(colConcentration, VT_R8, 70, kAlignVCenter, kAlignRight, TRUE);
    conc->m_nTablePos = 3;
    stored.push_back(std::move(ids));
    stored.push_back(std::move(wave));
    stored.push_back(std::move(conc));
    // Ownership of the columns passes to the table. They stay pending until OnCreate places them,
    // as the two checks around it show.
    table->Placement().SetPendingColumns(std::move(stored));
    EXPECT_TRUE(table->Storage().ColumnsPending());
    ASSERT_EQ(table->OnCreate(), 0);
    EXPECT_FALSE(table->Storage().ColumnsPending());
    // Only the three stored columns: the seven defaults are not added when columns are pending.
    EXPECT_EQ(table->Model().GetColumnListCount(), 3);
    CTblGrid& grid = *table->Grid();
    EXPECT_EQ(grid.GetValueRowCol(0, 1), QStringLiteral("Sample ID"));
    EXPECT_EQ(grid.GetValueRowCol(0, 2), QStringLiteral("A260"));
    EXPECT_EQ(grid.GetValueRowCol(0, 3), QStringLiteral("Conc"));
    // The widths 90 and 70 are those given to the constructors above and replace the computed
    // ones.
    EXPECT_EQ(grid.GetColWidth(1), 90);
    EXPECT_EQ(grid.GetColWidth(3), 70);
    EXPECT_TRUE(grid.IsColHidden(2));
    EXPECT_EQ(grid.GetColumnTypeAt(2), int(colWavelength));
    // The concentration column shows right-aligned as its record says.
    EXPECT_EQ(grid.ComposeStyleRowCol(1, 3).GetHorizontalAlignment(), TevGrid::CGXStyle::right);
    // A column created afterwards takes the first free grid column.
    ASSERT_EQ(table->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    // The three stored columns fill grid columns 1 to 3, so the next free one is 4.
    EXPECT_EQ(table->Model().GetColumnTblPos(QStringLiteral("F")), 4);
    table->Release();
}

TEST(TableColumns, UserWidthsGoToTheColumnAndTheLayoutList)
{
    TevUtil::ScopedRecordingMessages messages;
    CreatedTable t;
    // Called directly, as if the user had just finished dragging column 3 to a width of 55. The
    // new width must reach the column, the layout list and the grid alike.
    EXPECT_TRUE(t.grid().OnTrackColWidthEnd(3, 55));
    EXPECT_EQ(t->Model().FindColumnByTblPos(3, FALSE)->m_nWidth, 55);
    EXPECT_EQ(t->View().ColumnLayout()[3], 55);
    EXPECT_EQ(t.grid().GetColWidth(3), 55);
    // Hidden spare columns and the last grid column are not resized.
    EXPECT_FALSE(t.grid().OnTrackColWidthEnd(9, 70));
    EXPECT_FALSE(t.grid().OnTrackColWidthEnd(100, 70));
    // The layout list is indexed by grid column, and a refused resize leaves its entry at -1.
    EXPECT_EQ(t->View().ColumnLayout()[9], -1);
    EXPECT_FALSE(t.grid().horizontalHeader()->sectionsClickable());
    // Header sections count from 0, so section 99 is grid column 100, the one whose resize was
    // refused above.
    EXPECT_EQ(t.grid().horizontalHeader()->sectionResizeMode(99), QHeaderView::Fixed);
}

} // namespace TableColumnsTesting
