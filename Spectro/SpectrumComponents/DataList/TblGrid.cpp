/*
 * A read-only grid that asks its owner for the listed cells and reports heading clicks, column
 * moves, width changes and menu requests back to it. Column 0 holds the row headers, column 1 the
 * X values, and data sets start at column 2, hence the many comparisons with 1. A dropped column
 * block passes through OnDropCols, which moves the grid's columns, has the owner renumber its data
 * sets and then records the move unless it is a replay. Text export reads cells through CellText,
 * so it takes the owner's values first.
 */
#include "Spectro/SpectrumComponents/DataList/TblGrid.h"

#include "Common/TevGrid/LongOperation.h"
#include "Spectro/SpectrumComponents/SpectroControl/SymbolCell.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace DataList {

using TevGrid::ROWCOL;

// Tells where column c ends up when the block from..to moves so that its first column becomes
// newFirst, a number counted after the move.
int MovedColumnNumber(int c, int from, int to, int newFirst, int count)
{
    if (c == from)
        return newFirst;
    if (c > from && c <= to)
        return c - from + newFirst;
    // Moving right: the columns jumped over close the gap. With block 2..3 and newFirst 4, columns
    // 2 and 3 become 4 and 5, 4 and 5 become 2 and 3, and 6 stays.
    if (newFirst > from) {
        if (c >= newFirst + count || c < from)
            return c;
        return c > to ? c - count : c;
    }
    // Moving left: the columns jumped over make room. With block 5..6 and newFirst 3, columns 3
    // and 4 become 5 and 6.
    if (c >= newFirst && c < from)
        return c + count;
    return c;
}

CTblGrid::CTblGrid(QWidget* parent, GridOwner* owner) : TevGrid::CGXGridWnd(parent), m_owner(owner)
{
    SetColCount(1);
    SetReadOnly(TRUE);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionsMovable(true);
    // Header sections count from 0 and grid columns from 1; row 0 stands for the heading.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { ClickCell(0, ROWCOL(logical + 1)); });
    connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        ClickCell(ROWCOL(index.row() + 1), ROWCOL(index.column() + 1));
    });
}

// The controls are built for this particular grid, so the printing grid has to register its own as
// well.
void CTblGrid::RegisterCellControls()
{
    using SpectroControl::CBmpBtnStatic;
    for (UINT id : {SpectroControl::kListUpSymbolCell, SpectroControl::kListDownSymbolCell,
                    SpectroControl::kListBlankSymbolCell})
        RegisterControl(id, CBmpBtnStatic::ForDataList(this, id));
}

BOOL CTblGrid::GetSuppliedCell(ROWCOL row, ROWCOL col, QString& value, UINT& control) const
{
    if (row == 0 || col == 0 || !m_owner)
        return FALSE;
    return m_owner->SupplyCell(row, col, value, control) ? TRUE : FALSE;
}

void CTblGrid::ClickCell(ROWCOL row, ROWCOL col)
{
    // A data set heading is reported when the last click was in another column, and clicks on
    // cells count as well. The X heading is reported each time.
    if (row == 0 && col > 1 && col != m_lastClicked && m_owner) {
        m_lastClicked = col;
        m_owner->DataSetHeaderClicked(col);
        return;
    }
    const bool xHeader = row == 0 && col == 1;
    m_lastClicked = col;
    if (xHeader && m_owner)
        m_owner->XHeaderClicked();
}

BOOL CTblGrid::HasSelectedRows() const
{
    return GetSelection().empty() ? FALSE : TRUE;
}

BOOL CTblGrid::RenumberMovedColumns(int from, int to, int newFirst, int count)
{
    if (!m_owner || newFirst == from || from <= 1 || to <= 1 || newFirst <= 1)
        return FALSE;
    // Every new number first, then all of them at once: no data set is looked at after it moved.
    std::vector<int> columns = m_owner->DataSetColumns();
    for (int& c : columns)
        c = MovedColumnNumber(c, from, to, newFirst, count);
    m_owner->RenumberDataSets(columns);
    return TRUE;
}

BOOL CTblGrid::OnDropCols(ROWCOL first, ROWCOL last, ROWCOL dest)
{
    if (first <= 1 || last < first || last > GetColCount() || dest <= 1)
        return FALSE;
    const int count = int(last - first + 1);
    // dest is counted before the move, so a block going right loses its own width: block 2..3
    // dropped before 6 starts at 4. Dropped before 4 it would start at 2, its old place, and
    // nothing is done.
    const int newFirst = dest > first ? int(dest) - count : int(dest);
    if (newFirst == int(first) || newFirst <= 1)
        return FALSE;
    // The grid moves first; if it refuses, the owner's numbers remain untouched.
    if (!MoveCols(first, last, dest))
        return FALSE;
    if (!RenumberMovedColumns(int(first), int(last), newFirst, count))
        return FALSE;
    // In a replay the columns and data sets have moved by now; FALSE here means just that nothing
    // was recorded.
    if (m_owner->ReplayingColumnMove())
        return FALSE;
    m_owner->RecordColumnMove(int(first), int(dest), newFirst, count);
    return TRUE;
}

BOOL CTblGrid::OnTrackColWidthEnd(ROWCOL col, int width)
{
    // The base class finishes its own handling before the owner hears of the new width.
    CGXGridWnd::OnTrackColWidthEnd(col, width);
    if (m_owner)
        m_owner->ColumnWidthTracked(col, width);
    return TRUE;
}

BOOL CTblGrid::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT, QPoint point)
{
    // Row 0 with column 0 counts as no cell, which GX_INVALID marks in m_menuRow. The menu fields
    // must be filled before ContextMenuAt, so that the owner finds them ready.
    const bool onCell = row != 0 || col != 0;
    m_menuCol = onCell ? col : 0;
    m_menuRow = onCell ? row : TevGrid::GX_INVALID;
    m_menuCols.clear();
    // A selection outranks the clicked column; if it holds no whole columns, the list stays empty.
    if (!GetSelection().empty()) {
        // Only the first selected block of whole columns counts.
        for (const TevGrid::CGXRange& r : GetSelection()) {
            if (r.kind == TevGrid::CGXRange::cols || r.kind == TevGrid::CGXRange::table) {
                for (ROWCOL c = r.left; c <= std::min(r.right, GetColCount()); ++c)
                    m_menuCols.push_back(c);
                break;
            }
        }
    } else if (col != 0) {
        m_menuCols.push_back(col);
    }
    if (m_owner)
        m_owner->ContextMenuAt(point);
    return TRUE;
}

QString CTblGrid::CellText(ROWCOL row, ROWCOL col) const
{
    // Listed cells come straight from the owner; headings through the grid's styles.
    QString value;
    UINT kind = 0;
    if (row > 0 && col > 0 && m_owner && m_owner->SupplyCell(row, col, value, kind))
        return value;
    return const_cast<CTblGrid*>(this)->GetTextRowCol(row, col);
}

BOOL CTblGrid::WriteRangeText(QIODevice& file, const TevGrid::CGXRange& range) const
{
    return CopyTextToFile(file, TevGrid::CGXRangeList{range});
}

BOOL CTblGrid::CopyTextToFile(QIODevice& file, const TevGrid::CGXRangeList& ranges) const
{
    // Rows and columns are gathered separately, so several ranges yield all their combinations:
    // row 1 in column 2 plus row 5 in column 4 writes four cells.
    std::vector<ROWCOL> rows, cols;
    for (const TevGrid::CGXRange& range : ranges) {
        const TevGrid::CGXRange r = range.ExpandTo(GetRowCount(), GetColCount());
        // The heading row and the row headers are never copied.
        for (ROWCOL row = std::max<ROWCOL>(r.top, 1); row <= r.bottom && row <= GetRowCount(); ++row)
            rows.push_back(row);
        for (ROWCOL col = std::max<ROWCOL>(r.left, 1); col <= r.right && col <= GetColCount(); ++col)
            cols.push_back(col);
    }
    if (rows.empty() || cols.empty())
        return FALSE;
    const QString separator = copySeparator.isEmpty() ? QStringLiteral("\t") : copySeparator;
    // Worked out in double so that a large table cannot overflow an integer product.
    const double total = double(rows.size()) * double(cols.size());
    std::vector<bool> hidden(cols.size());
    int shownColumns = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        hidden[i] = GetColWidth(cols[i]) == 0;
        shownColumns += hidden[i] ? 0 : 1;
    }
    TevGrid::CGXLongOperation progress(const_cast<CTblGrid*>(this), QStringLiteral("Copying..."));
    QString out;
    bool anyText = false;
    double done = 0;
    auto flush = [&] {
        // A short or failed write makes the byte counts differ and ends the copy with FALSE.
        const QByteArray bytes = out.toUtf8();
        out.clear();
        return file.write(bytes) == bytes.size();
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out += QLatin1String("\r\n");
        for (size_t c = 0; c < cols.size(); ++c) {
            if (hidden[c])
                continue;
            if (c > 0)
                out += separator;
            QString text = CellText(rows[r], cols[c]);
            if (!text.isEmpty()) {
                anyText = true;
                // A line break inside a cell would split its row. The pair is replaced first, so
                // it becomes one space instead of two.
                if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
                    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
                    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
                    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
                }
                out += text;
            }
        }
        done += double(cols.size());
        // A false answer stops the copy; text flushed earlier remains in the file.
        if (!progress.SetPercentDone(int(std::min(100.0, done * 100.0 / total))))
            return FALSE;
        // Writing in chunks keeps the buffer small for long tables.
        if (out.size() > 65536 && !flush())
            return FALSE;
    }
    // A single cell is written without a closing line break.
    if (rows.size() > 1 || shownColumns > 1)
        out += QLatin1String("\r\n");
    if (!flush())
        return FALSE;
    // FALSE can also mean that the copy ran through but all cells were empty.
    return anyText ? TRUE : FALSE;
}

void CTblGrid::keyPressEvent(QKeyEvent* event)
{
    // Space acts as a click on the heading of the current cell's column.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ROWCOL row = 0, col = 0;
        if (GetCurrentCell(row, col)) {
            // Forgets the last click so that pressing Space again on the same data set column is
            // reported again.
            if (m_lastClicked == col && col > 1)
                m_lastClicked = 0;
            ClickCell(0, col);
            event->accept();
            return;
        }
    }
    CGXGridWnd::keyPressEvent(event);
}

} // namespace DataList
