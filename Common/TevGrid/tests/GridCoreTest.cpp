/*
 * Checks the grid's store by itself and then the window that shows it. The store holds values,
 * layered styles, sizes, covers and selections, and reports changes of values and rows to derived
 * classes. The window tests change the store and look at the item model, the view or a picture to
 * see that it follows. Grid coordinates count from 1, with row 0 and column 0 as headers, while
 * the model and view count from 0, so cell (3, 1) is index (2, 0). Under an update lock the view
 * waits until the lock is taken off.
 */
#include "Common/TevGrid/GridWnd.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace TevGrid;

namespace {

// An attribute number of the tests' own; it matters just that setting and reading use the same
// one.
constexpr UINT kUnit = 2001;

// Lists a column's data rows without the header. An empty cell adds nothing between its
// separators, so two empty rows show up as three spaces in a row.
QString values(CGXGridCore& g, ROWCOL col)
{
    QStringList out;
    for (ROWCOL r = 1; r <= g.GetRowCount(); ++r)
        out << g.GetValueRowCol(r, col);
    return out.join(u' ');
}

// Names the rows in column 1, so that a row can be followed through inserts and moves; the other
// cells stay empty.
void fill(CGXGridCore& g, ROWCOL rows, ROWCOL cols)
{
    g.SetRowCount(rows);
    g.SetColCount(cols);
    for (ROWCOL r = 1; r <= rows; ++r)
        g.SetValueRange(CGXRange(r, 1), QStringLiteral("r%1").arg(r));
}

} // namespace

TEST(GridCoreTest, CellStylesComposeOverRowColumnAndTableStyles)
{
    CGXGridCore g;
    fill(g, 3, 3);
    g.SetStyleRange(
        CGXRange().SetCols(2),
        CGXStyle().SetHorizontalAlignment(CGXStyle::right).SetReadOnly(true).SetUserAttribute(kUnit, "nm"));
    g.SetStyleRange(CGXRange().SetRows(3), CGXStyle().SetInterior(Qt::yellow));
    // The cell's FALSE must beat the TRUE of its column, while the alignment and unit it leaves
    // open still come from there. Cell (1, 2) has no such style and stays read-only.
    g.SetStyleRange(CGXRange(3, 2), CGXStyle().SetValue("7.5").SetReadOnly(false));
    g.SetStyleRange(CGXRange().SetTable(), CGXStyle().SetTextColor(Qt::blue));

    const CGXStyle s = g.ComposeStyleRowCol(3, 2);
    EXPECT_EQ(s.GetValue(), QStringLiteral("7.5"));
    EXPECT_FALSE(s.GetReadOnly());
    EXPECT_EQ(s.GetHorizontalAlignment(), CGXStyle::right);
    EXPECT_EQ(s.GetUserAttribute(kUnit), QStringLiteral("nm"));
    EXPECT_EQ(s.GetInterior(), QColor(Qt::yellow));
    EXPECT_EQ(s.GetTextColor(), QColor(Qt::blue));
    EXPECT_TRUE(g.ComposeStyleRowCol(1, 2).GetReadOnly());
    EXPECT_FALSE(g.ComposeStyleRowCol(1, 3).GetIncludeUserAttribute(kUnit));

    CGXStyle own;
    ASSERT_TRUE(g.GetStyleRowCol(3, 2, own));
    EXPECT_FALSE(own.GetIncludeUserAttribute(kUnit)); // only the cell's own attributes
    // Row 4 lies outside the three rows, so reading fails, and so does the write to row 9 below.
    EXPECT_FALSE(g.GetStyleRowCol(4, 1, own));
    EXPECT_FALSE(g.SetValueRange(CGXRange(9, 1), "x"));
}

TEST(GridCoreTest, RowsAndColumnsInsertRemoveAndMoveWithTheirStyles)
{
    CGXGridCore g;
    fill(g, 5, 2);
    g.HideRows(4, 4);
    // Rows 3 and 4 go in front of row 2. Row 4 was hidden, so its new place, row 3, must now be
    // the hidden one.
    g.MoveRows(3, 4, 2);
    EXPECT_EQ(values(g, 1), QStringLiteral("r1 r3 r4 r2 r5"));
    EXPECT_TRUE(g.IsRowHidden(3)); // the hidden row moved along
    // The destination is counted before the move: r1 goes ahead of the row that is number 4 now,
    // r2, and ends up as row 3.
    g.MoveRows(1, 1, 4);
    EXPECT_EQ(values(g, 1), QStringLiteral("r3 r4 r1 r2 r5"));
    g.InsertRows(2, 2);
    EXPECT_EQ(values(g, 1), QStringLiteral("r3   r4 r1 r2 r5"));
    g.RemoveRows(2, 3);
    g.SetRowCount(2);
    EXPECT_EQ(values(g, 1), QStringLiteral("r3 r4"));
    EXPECT_FALSE(g.RemoveRows(0, 1)); // the header row stays

    g.SetValueRange(CGXRange(0, 1), "A");
    g.SetValueRange(CGXRange(0, 2), "B");
    g.InsertCols(1, 1);
    g.SetValueRange(CGXRange(0, 1), "new");
    // With three columns, 4 is one past the last and moves the column to the end.
    g.MoveCols(1, 1, 4);
    EXPECT_EQ(g.GetValueRowCol(0, 1), QStringLiteral("A"));
    EXPECT_EQ(g.GetValueRowCol(0, 3), QStringLiteral("new"));
    EXPECT_EQ(g.GetValueRowCol(1, 1), QStringLiteral("r3"));
}

namespace {

// Writes down each change the store reports to a derived grid.
class RecordingCore : public CGXGridCore {
public:
    QStringList changes;

protected:
    // The corners are written as top, left, bottom, right, in the order of the range's
    // constructor.
    void StoredValuesChanged(const CGXRange& r) override
    {
        changes << QStringLiteral("values %1,%2-%3,%4").arg(r.top).arg(r.left).arg(r.bottom).arg(r.right);
    }
    void StoredRowsInserted(ROWCOL before, ROWCOL count) override
    {
        changes << QStringLiteral("insert %1+%2").arg(before).arg(count);
    }
    void StoredRowsRemoved(ROWCOL first, ROWCOL last) override
    {
        changes << QStringLiteral("remove %1-%2").arg(first).arg(last);
    }
    // The target is the row where the block starts after the move, not the destination the caller
    // gave. Row 1 moved to 4 is reported as 3, because taking it out shifts the rows below it up
    // by one.
    void StoredRowsMoved(ROWCOL first, ROWCOL last, ROWCOL to) override
    {
        changes << QStringLiteral("move %1-%2 to %3").arg(first).arg(last).arg(to);
    }
};

} // namespace

TEST(GridCoreTest, ADerivedGridHearsOfEachValueAndRowChangeLockedOrNot)
{
    struct Case {
        const char* what;
        std::function<BOOL(CGXGridCore&)> change;
        const char* reported; // empty: nothing
        const char* columnAfter;
    };
    // Reports describe what really changed in the store. The block up to row 9 and column 3 is
    // clipped to 4,1-5,2, and a move to 99 ends at row 5. A style without a value, a whole row's
    // style and calls that change nothing report nothing.
    const Case cases[] = {
        {"one value", [](CGXGridCore& g) { return g.SetValueRange(CGXRange(2, 1), "x"); }, "values 2,1-2,1",
         "r1 x r3 r4 r5"},
        {"a block, clipped to the store",
         [](CGXGridCore& g) { return g.SetValueRange(CGXRange(4, 1, 9, 3), "y"); }, "values 4,1-5,2",
         "r1 r2 r3 y y"},
        {"a style without a value",
         [](CGXGridCore& g) { return g.SetStyleRange(CGXRange(1, 1), CGXStyle().SetReadOnly(true)); }, "",
         "r1 r2 r3 r4 r5"},
        {"a row's style",
         [](CGXGridCore& g) { return g.SetStyleRange(CGXRange().SetRows(2), CGXStyle().SetValue("z")); }, "",
         "r1 r2 r3 r4 r5"},
        {"rows inserted", [](CGXGridCore& g) { return g.InsertRows(2, 2); }, "insert 2+2",
         "r1   r2 r3 r4 r5"},
        {"rows added at the end", [](CGXGridCore& g) { return g.SetRowCount(6); }, "insert 6+1",
         "r1 r2 r3 r4 r5 "},
        {"rows removed", [](CGXGridCore& g) { return g.RemoveRows(2, 3); }, "remove 2-3", "r1 r4 r5"},
        {"rows cut from the end", [](CGXGridCore& g) { return g.SetRowCount(3); }, "remove 4-5", "r1 r2 r3"},
        {"rows moved up", [](CGXGridCore& g) { return g.MoveRows(3, 4, 2); }, "move 3-4 to 2",
         "r1 r3 r4 r2 r5"},
        {"a row moved down", [](CGXGridCore& g) { return g.MoveRows(1, 1, 4); }, "move 1-1 to 3",
         "r2 r3 r1 r4 r5"},
        {"moved beyond the end", [](CGXGridCore& g) { return g.MoveRows(2, 2, 99); }, "move 2-2 to 5",
         "r1 r3 r4 r5 r2"},
        {"moved onto itself", [](CGXGridCore& g) { return g.MoveRows(2, 3, 2); }, "", "r1 r2 r3 r4 r5"},
        {"nothing to remove", [](CGXGridCore& g) { return g.RemoveRows(7, 8); }, "", "r1 r2 r3 r4 r5"},
    };
    for (const Case& c : cases) {
        // The lock holds back drawing but must not lose, add or alter a report, so both runs
        // expect the same text once it is off.
        for (const bool locked : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (locked ? " (locked)" : ""));
            RecordingCore g;
            fill(g, 5, 2);
            // Filling the grid has itself been reported, so the record is emptied before the
            // change under test.
            g.changes.clear();
            g.LockUpdate(locked);
            c.change(g);
            g.LockUpdate(FALSE);
            EXPECT_EQ(g.changes.join(u'|'), QLatin1String(c.reported));
            EXPECT_EQ(values(g, 1), QLatin1String(c.columnAfter));
        }
    }
}

TEST(GridCoreTest, CoveredHiddenFrozenAndSizes)
{
    CGXGridCore g;
    fill(g, 6, 4);
    EXPECT_TRUE(g.SetCoveredCellsRowCol(2, 2, 3, 4));
    CGXRange cover;
    // A cell in the middle of the cover gives back the whole covered range.
    ASSERT_TRUE(g.GetCoveredCellsRowCol(3, 3, cover));
    EXPECT_EQ(cover, CGXRange(2, 2, 3, 4));
    EXPECT_FALSE(g.GetCoveredCellsRowCol(1, 1, cover));
    // The ranges share cell (3, 2). The older cover is dropped as a whole, so cell (2, 4), which
    // lies outside the new one, is no longer covered either.
    EXPECT_TRUE(g.SetCoveredCellsRowCol(3, 1, 3, 2)); // replaces the overlapping cover
    EXPECT_FALSE(g.GetCoveredCellsRowCol(2, 4, cover));
    g.RemoveRows(1, 1);
    ASSERT_TRUE(g.GetCoveredCellsRowCol(2, 1, cover)); // moved up with its rows
    // A cover that reaches past the last row is refused, as is freezing more rows than the grid
    // has; the frozen count stays at 2.
    EXPECT_FALSE(g.SetCoveredCellsRowCol(1, 1, 9, 1));

    EXPECT_TRUE(g.SetFrozenRows(2));
    EXPECT_FALSE(g.SetFrozenRows(9));
    EXPECT_EQ(g.GetFrozenRows(), 2u);
    g.SetColWidth(2, 3, 120);
    g.HideCols(3, 3);
    EXPECT_EQ(g.GetColWidth(2), 120);
    // A hidden column reports width 0 although 120 was set for it.
    EXPECT_EQ(g.GetColWidth(3), 0);
    EXPECT_EQ(g.GetColWidth(4), g.GetDefaultColWidth());
}

TEST(GridCoreTest, SelectionsGiveWholeRowsAndColumns)
{
    CGXGridCore g;
    fill(g, 5, 3);
    g.SelectRange(CGXRange().SetRows(0, 3));
    g.SelectRange(CGXRange(5, 1, 5, 2)); // not a whole row
    // A selection by rows includes the header row if it is named. The range in row 5 covers two of
    // three columns, so that row does not count.
    EXPECT_EQ(g.GetSelectedRows(), (std::vector<ROWCOL>{0, 1, 2, 3}));
    EXPECT_TRUE(g.GetSelectedCols().empty());
    g.ClearSelection();
    g.SelectRange(CGXRange(1, 2, 5, 3));
    // A column counts as whole once its data rows are selected, even without header row 0.
    EXPECT_EQ(g.GetSelectedCols(), (std::vector<ROWCOL>{2, 3}));
}

TEST(GridWndTest, ViewShowsTheStoreWithHeadersHiddenLinesAndCovers)
{
    CGXGridWnd w;
    w.resize(500, 300);
    fill(w, 4, 3);
    w.SetValueRange(CGXRange(0, 2), "Conc.");
    w.SetValueRange(CGXRange(3, 0), "Std 3");
    w.HideRows(2, 2);
    w.HideCols(3, 3);
    w.SetCoveredCellsRowCol(4, 1, 4, 2);
    w.SetColWidth(1, 1, 111);

    QAbstractItemModel* m = w.gridModel();
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Conc."));
    EXPECT_EQ(m->headerData(2, Qt::Vertical).toString(), QStringLiteral("Std 3"));
    EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("r3"));
    EXPECT_TRUE(w.isRowHidden(1));
    EXPECT_TRUE(w.isColumnHidden(2));
    // The cover over columns 1 and 2 of row 4 becomes a span of two at the view's cell (3, 0).
    EXPECT_EQ(w.columnSpan(3, 0), 2);
    EXPECT_EQ(w.columnWidth(0), 111);

    w.HideRows(2, 2, FALSE);
    EXPECT_FALSE(w.isRowHidden(1));
    w.InsertRows(1, 1);
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->index(3, 0).data().toString(), QStringLiteral("r3"));
}

TEST(GridWndTest, RedrawLockHoldsBackTheViewUntilUnlocked)
{
    CGXGridWnd w;
    fill(w, 2, 2);
    // The call returns the lock state it replaces, here FALSE and at the unlock TRUE, so a caller
    // can put back what it found.
    EXPECT_FALSE(w.LockUpdate(TRUE));
    w.SetRowCount(1000);
    // The view's model still has two rows at this point, so hiding row 5 can take effect there
    // only after the model has grown.
    w.HideRows(5, 5);
    w.SetValueRange(CGXRange(1, 2), "late");
    EXPECT_EQ(w.gridModel()->rowCount(), 2);
    EXPECT_TRUE(w.LockUpdate(FALSE));
    EXPECT_EQ(w.gridModel()->rowCount(), 1000);
    EXPECT_TRUE(w.isRowHidden(4));
    EXPECT_EQ(w.gridModel()->index(0, 1).data().toString(), QStringLiteral("late"));
}

TEST(GridWndTest, InPlaceEditingGoesThroughTheControlsAndRespectsReadOnly)
{
    CGXGridWnd w;
    w.resize(400, 200);
    fill(w, 2, 2);
    w.SetStyleRange(CGXRange(2, 2), CGXStyle().SetReadOnly(true));
    w.show();

    const QModelIndex cell = w.IndexOf(1, 2);
    w.setCurrentIndex(cell);
    w.edit(cell);
    auto* editor = w.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The text is set directly and the delegate's two signals stand in for the end of typing; the
    // value then reaches the store through the model.
    editor->setText(QStringLiteral("typed"));
    emit w.itemDelegate()->commitData(editor);
    emit w.itemDelegate()->closeEditor(editor);
    EXPECT_EQ(w.GetValueRowCol(1, 2), QStringLiteral("typed"));
    EXPECT_TRUE(w.GetModifiedFlag());
    ROWCOL row = 0, col = 0;
    EXPECT_TRUE(w.GetCurrentCell(row, col));
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(col, 2u);

    EXPECT_FALSE(w.gridModel()->flags(w.IndexOf(2, 2)) & Qt::ItemIsEditable);
    // Read-only is enforced twice: the model offers no editing for the cell, and a direct call is
    // refused too.
    EXPECT_FALSE(w.EditCell(2, 2, QStringLiteral("no")));
    w.SetReadOnly(TRUE);
    // The grid's own flag also blocks a cell whose style allows editing.
    EXPECT_FALSE(w.EditCell(1, 1, QStringLiteral("no")));
    w.SetReadOnly(FALSE);
    EXPECT_TRUE(w.EditCell(1, 1, QStringLiteral("yes")));
    EXPECT_EQ(w.GetValueRowCol(1, 1), QStringLiteral("yes"));

    w.SetStyleRange(CGXRange(2, 1), CGXStyle().SetControl(GX_IDS_CTRL_CHECKBOX).SetValue("0"));
    // A check box is changed through the check state and not through text, and the store then
    // holds 1 for checked.
    EXPECT_TRUE(w.gridModel()->setData(w.IndexOf(2, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(w.GetTextRowCol(2, 1), QStringLiteral("1"));
}

TEST(GridWndTest, DerivedGridsPaintTheirOwnRowHeaders)
{
    struct Painted : CGXGridWnd {
        std::vector<ROWCOL> rows;
        BOOL OnDrawRowHeader(QPainter* p, const QRect& rect, ROWCOL row) override
        {
            rows.push_back(row);
            p->fillRect(rect, Qt::red);
            // TRUE tells the grid that this header is painted already, so the red of row 1 has to
            // survive in the picture.
            return row == 1;
        }
    } w;
    w.resize(300, 200);
    fill(w, 3, 2);
    // Grabbing paints the window at once, which is what calls the handler; the window need not be
    // shown.
    const QImage shot = w.grab().toImage();
    EXPECT_NE(std::find(w.rows.begin(), w.rows.end(), ROWCOL(1)), w.rows.end());
    const QRect first(w.verticalHeader()->x(),
                      w.verticalHeader()->y() + w.verticalHeader()->sectionViewportPosition(0),
                      w.verticalHeader()->width(), w.rowHeight(0));
    EXPECT_EQ(shot.pixelColor(first.center()), QColor(Qt::red));
}

TEST(GridWndTest, PrintedRowsComeFromTheStoreAndLeaveTheScreenAlone)
{
    CGXGridWnd w;
    fill(w, 100, 2);
    w.SetDefaultRowHeight(20);
    w.HideRows(50, 50);
    // The height is made up of 20 for the heading row and 40 rows of 20, so row 40 is the last
    // that fits.
    EXPECT_EQ(w.LastRowThatFits(1, 20 + 40 * 20), 40u);
    EXPECT_EQ(w.LastRowThatFits(41, 20 + 40 * 20), 81u); // row 50 is hidden and takes no room
    // Not even one row fits here, and 0 stands for none.
    EXPECT_EQ(w.LastRowThatFits(1, 10), 0u);

    QImage page(400, 900, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    w.DrawRows(&painter, QRect(0, 0, 400, 900), 41, 81);
    painter.end();
    // The heading row takes y from 0 to 19, so 30 falls into the first printed row.
    EXPECT_EQ(page.pixelColor(5, 30), QColor(235, 235, 235));        // the header of row 41
    // The 40 visible rows end at 20 + 800 = 820, so y 825 is just below them.
    EXPECT_EQ(page.pixelColor(85, 25 + 40 * 20), QColor(Qt::white)); // below row 81: nothing
    // Printing must not hide or show rows on the screen; row 50 is still the one hidden row.
    for (ROWCOL r = 1; r <= 100; ++r)
        EXPECT_EQ(w.IsRowHidden(r), r == 50) << r;
}

// The view shows every row at the store's height, whichever height most rows have, and through
// hiding and showing.
TEST(GridWndTest, RowsKeepTheStoresHeightsWhenMostDifferFromTheDefault)
{
    CGXGridWnd w;
    fill(w, 6, 2);
    w.SetDefaultRowHeight(20);
    w.SetRowHeight(1, 6, 30);
    w.SetRowHeight(2, 2, 45);
    // One row is set back to the default height while most stand at 30, so it must not be given
    // the common height.
    w.SetRowHeight(5, 5, 20);
    w.HideRows(4, 4);
    // Reads the heights from the view, with 0 for a hidden row.
    auto heights = [&] {
        std::vector<int> out;
        for (int r = 0; r < 6; ++r)
            out.push_back(w.isRowHidden(r) ? 0 : w.rowHeight(r));
        return out;
    };
    EXPECT_EQ(heights(), (std::vector<int>{30, 45, 30, 0, 20, 30}));

    w.HideRows(4, 4, FALSE);
    w.SetRowHeight(2, 2, 30);
    // Row 4 comes back at the 30 it was given before it was hidden.
    EXPECT_EQ(heights(), (std::vector<int>{30, 30, 30, 30, 20, 30}));
    w.SetRowCount(8); // new rows have the default height
    // Sets a height once more after the rows were added; rows 7 and 8 must keep 20 even so.
    w.SetRowHeight(1, 1, 30);
    EXPECT_EQ(w.rowHeight(6), 20);
    EXPECT_EQ(w.rowHeight(7), 20);
}
