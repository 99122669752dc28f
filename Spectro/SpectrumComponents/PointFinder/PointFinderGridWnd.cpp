/*
 * Shows one data set's points as rows of X, Y and description, followed by an empty entry row in
 * which typing an X makes a new point. The grid holds only formatted text; the values live in the
 * data set, and row r shows the point at index r - 1, so the two must change together. A finished
 * edit runs from OnEndEditing through the checks to the control, which changes the points and
 * calls back into FillRow or the removal. During that time m_storing keeps EndEditing from
 * starting over.
 */
#include "Spectro/SpectrumComponents/PointFinder/PointFinderGridWnd.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/PointFinder/DataSet.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderStrings.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <algorithm>
#include <set>

namespace PointFinder {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::ROWCOL;

namespace {

// Widths of columns 0-3 in characters when none is remembered: the heading plus 3, at least these.
constexpr std::array<int, 4> kMinimumChars{6, 12, 12, 18};

} // namespace

// Keeps references to the control and the data set, so both must outlive the table. Only the entry
// row exists at first; points the set already holds appear with Rebuild.
CPointFinderGridWnd::CPointFinderGridWnd(CPointFinderCtrl& control, CDataSet& set, QWidget* parent)
    : CGXGridWnd(parent), m_control(control), m_set(set)
{
    setObjectName(QStringLiteral("pointTable"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetColCount(kColumns);
    SetRowCount(1);
    // Y follows from X and the curve, so its cells take no typing; ApplyEditRights leaves this
    // column alone for the same reason.
    SetStyleRange(CGXRange().SetCols(kColumnY), CGXStyle().SetControl(TevGrid::GX_IDS_CTRL_STATIC));
    for (ROWCOL c : {kColumnX, kColumnY})
        SetStyleRange(CGXRange().SetCols(c), CGXStyle().SetHorizontalAlignment(CGXStyle::right));
    QFont bold = horizontalHeader()->font();
    bold.setWeight(QFont::Bold);
    horizontalHeader()->setFont(bold);
    renumber(1);
}

// ---- layout ----

void CPointFinderGridWnd::SetHeadings(const std::array<QString, 4>& headings)
{
    for (ROWCOL c = 0; c < 4; ++c)
        SetValueRange(CGXRange(0, c), headings[c]);
}

void CPointFinderGridWnd::SetYHeading(const QString& heading)
{
    SetValueRange(CGXRange(0, kColumnY), heading);
}

// A width of -1 means none is remembered, and the column is sized from its heading, so headings
// and font should be set before. A heading of 10 characters in column 1 gives max(13, 12) = 13
// characters, at 7 pixels each 91.
void CPointFinderGridWnd::ApplyColumnWidths(const std::array<LONG, 4>& widths)
{
    // At least 1, so that a font reporting no average width does not give columns of width 0.
    const int charWidth = std::max(1, fontMetrics().averageCharWidth());
    for (ROWCOL c = 0; c < 4; ++c) {
        int width = int(widths[c]);
        if (width == -1) {
            const int chars = std::max(int(GetValueRowCol(0, c).size()) + 3, kMinimumChars[c]);
            width = chars * charWidth;
        }
        SetColWidth(c, c, width);
    }
}

void CPointFinderGridWnd::ApplyEditRights(bool canEdit)
{
    const UINT control = canEdit ? TevGrid::GX_IDS_CTRL_EDIT : TevGrid::GX_IDS_CTRL_STATIC;
    for (ROWCOL c : {kColumnX, kColumnDescription})
        SetStyleRange(CGXRange().SetCols(c), CGXStyle().SetControl(control));
}

void CPointFinderGridWnd::SetTableFont(const QFont& font)
{
    setFont(font);
    // The header has a font of its own, so it needs the bold copy set separately.
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    horizontalHeader()->setFont(bold);
    viewport()->update();
}

// ---- rows ----

void CPointFinderGridWnd::renumber(ROWCOL from)
{
    for (ROWCOL r = std::max<ROWCOL>(from, 1); r <= GetRowCount(); ++r)
        SetValueRange(CGXRange(r, 0), QString::number(r));
}

void CPointFinderGridWnd::writeRow(ROWCOL row, const CDataPoint& point)
{
    SetValueRange(CGXRange(row, kColumnX), m_control.FormatX(point.x));
    SetValueRange(CGXRange(row, kColumnY), m_control.FormatY(point.y));
    SetValueRange(CGXRange(row, kColumnDescription), point.description);
}

// Compares with the point list, so the list must already hold a new point when FillRow is called.
// It only adds rows: three points need four, and a table that has them is left as it is.
void CPointFinderGridWnd::ensureEntryRow()
{
    const ROWCOL wanted = ROWCOL(m_set.points.size() + 1);
    if (GetRowCount() < wanted) {
        const ROWCOL from = GetRowCount() + 1;
        SetRowCount(wanted);
        renumber(from);
    }
}

// With insert the rows from here on move down; without it the row is overwritten, or the table
// grows to reach it. Overwriting is how the entry row becomes a point's row.
void CPointFinderGridWnd::FillRow(int row, const CDataPoint& point, bool insert)
{
    EndEditing();
    if (row < 1)
        return;
    if (insert) {
        InsertRows(ROWCOL(row), 1);
        renumber(ROWCOL(row));
    } else if (ROWCOL(row) > GetRowCount()) {
        SetRowCount(ROWCOL(row));
        renumber(ROWCOL(row));
    }
    writeRow(ROWCOL(row), point);
    ensureEntryRow();
}

// Removes only the grid row; taking the point out of the data set is the caller's task.
BOOL CPointFinderGridWnd::RemoveRow(int row)
{
    EndEditing();
    if (row < 1 || ROWCOL(row) > GetRowCount())
        return FALSE;
    RemoveRows(ROWCOL(row), ROWCOL(row));
    // The table must not be left without an entry row, and the current cell went with the last
    // row.
    if (GetRowCount() == 0) {
        SetRowCount(1);
        MoveCurrentCell(1, kColumnX);
    }
    renumber(ROWCOL(row));
    return TRUE;
}

void CPointFinderGridWnd::ClearRows()
{
    EndEditing();
    // Going through zero rows drops the old cell texts, which a mere change of the count to 1
    // would leave in row 1.
    SetRowCount(0);
    SetRowCount(1);
    renumber(1);
}

void CPointFinderGridWnd::Rebuild()
{
    EndEditing();
    // The view takes the rows once, when they are all in.
    const BOOL locked = LockUpdate(TRUE);
    const int n = m_set.points.size();
    SetRowCount(0);
    SetRowCount(ROWCOL(n + 1));
    for (int i = 0; i < n; ++i)
        writeRow(ROWCOL(i + 1), *m_set.points.at(i));
    renumber(1);
    // Restores the earlier lock state instead of unlocking, so a caller that has locked the grid
    // itself stays in control.
    LockUpdate(locked);
}

// Touches X and Y only, so a description typed in the entry row survives a change of decimals.
void CPointFinderGridWnd::ReformatValues()
{
    for (int row = 1; row <= m_set.points.size(); ++row) {
        const CDataPoint& p = *m_set.points.at(row - 1);
        SetValueRange(CGXRange(ROWCOL(row), kColumnX), m_control.FormatX(p.x));
        SetValueRange(CGXRange(ROWCOL(row), kColumnY), m_control.FormatY(p.y));
    }
}

// Undoes what a refused edit left in the cells. On the entry row only X is emptied; a description
// typed there stays for the next try.
void CPointFinderGridWnd::restoreRow(int row)
{
    if (const CDataPoint* p = m_set.pointInRow(row))
        writeRow(ROWCOL(row), *p);
    else if (ROWCOL(row) <= GetRowCount())
        SetValueRange(CGXRange(ROWCOL(row), kColumnX), QString());
}

// -1 when there is no current cell or when it is in the heading or the entry row.
int CPointFinderGridWnd::GetCurrentPointRow() const
{
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col) || row < 1 || int(row) > m_set.points.size())
        return -1;
    return int(row);
}

void CPointFinderGridWnd::MoveCurrentCell(int row, ROWCOL col)
{
    if (row < 1 || ROWCOL(row) > GetRowCount())
        return;
    ROWCOL r = 0, c = 0;
    // Already there: returning early also keeps the user's selection, which the move below would
    // clear.
    if (GetCurrentCell(r, c) && r == ROWCOL(row) && c == col)
        return;
    // A move the control asks for selects nothing.
    ClearSelection();
    SetCurrentCell(ROWCOL(row), col);
    // Brings Qt's own current index along; NoUpdate keeps that from selecting the cell.
    selectionModel()->setCurrentIndex(IndexOf(ROWCOL(row), col), QItemSelectionModel::NoUpdate);
}

void CPointFinderGridWnd::EndEditing()
{
    // Not while an edit is being stored: its end may change the rows.
    if (m_storing || state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        // The base class's version is called on purpose: the override in this class could move the
        // current cell after the edit.
        CGXGridWnd::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CPointFinderGridWnd::SelectAllCells()
{
    EndEditing();
    ClearSelection();
    SelectRange(CGXRange(1, 1, GetRowCount(), GetColCount()));
}

// Finds the span of rows to act on, counted from 1, and is true only when the selection reaches
// every column. The last row may be the entry row, which holds no point.
bool CPointFinderGridWnd::SelectedWholeRows(int& first, int& last) const
{
    ROWCOL row = 0, col = 0;
    const bool current = GetCurrentCell(row, col);
    if (GetSelection().empty()) {
        // The current cell counts as the selection: whole only in a one-column table.
        if (!current || GetColCount() > 1)
            return false;
        first = last = int(std::max<ROWCOL>(row, 1));
        return true;
    }
    ROWCOL top = TevGrid::GX_MAXROWCOL, bottom = 0;
    std::set<ROWCOL> cols;
    for (const CGXRange& range : GetSelection()) {
        // A range of whole rows or columns has no real bounds until it is expanded to the size of
        // the table.
        const CGXRange r = range.ExpandTo(GetRowCount(), GetColCount());
        // Columns are gathered over the ranges together: in a table of three columns, rows 2 to 4
        // picked as columns 1-2 and then column 3 count as whole, with first 2 and last 4.
        for (ROWCOL c = std::max<ROWCOL>(r.left, 1); c <= r.right; ++c)
            cols.insert(c);
        top = std::min(top, r.top);
        bottom = std::max(bottom, r.bottom);
    }
    if (cols.size() < size_t(GetColCount()))
        return false;
    first = int(std::max<ROWCOL>(top, 1));
    last = int(bottom);
    return true;
}

QString CPointFinderGridWnd::CopyText(bool all) const
{
    // A set of row and column pairs drops cells covered by overlapping ranges and yields the rest
    // row by row, left to right, whatever order they were selected in.
    std::set<std::pair<ROWCOL, ROWCOL>> cells;
    auto take = [&](const CGXRange& range) {
        const CGXRange r = range.ExpandTo(GetRowCount(), GetColCount());
        for (ROWCOL row = std::max<ROWCOL>(r.top, 1); row <= r.bottom; ++row)
            for (ROWCOL col = std::max<ROWCOL>(r.left, 1); col <= r.right; ++col)
                cells.emplace(row, col);
    };
    if (all)
        take(CGXRange(1, 1, GetRowCount(), GetColCount()));
    else
        for (const CGXRange& range : GetSelection())
            take(range);
    auto* self = const_cast<CPointFinderGridWnd*>(this);
    // With nothing selected the current cell is copied alone, without a line end.
    if (cells.empty()) {
        ROWCOL row = 0, col = 0;
        if (!GetCurrentCell(row, col) || row < 1 || col < 1)
            return {};
        return self->GetTextRowCol(row, col);
    }
    QString out;
    ROWCOL lineRow = cells.begin()->first;
    QStringList line;
    for (const auto& [row, col] : cells) {
        // A new row ends the line before it. Cells (2,1), (2,2) and (3,1) give two lines, the
        // first with a tab between its two texts; columns that were not selected leave no gap.
        if (row != lineRow) {
            out += line.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
            line.clear();
            lineRow = row;
        }
        line << self->GetTextRowCol(row, col);
    }
    out += line.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return out;
}

// ---- editing ----

BOOL CPointFinderGridWnd::OnStartEditing(ROWCOL row, ROWCOL col)
{
    if (!CGXGridWnd::OnStartEditing(row, col))
        return FALSE;
    // OnEndEditing compares with this text. Without it, merely opening and leaving a cell would
    // take the rounded X on display for a new value.
    m_textAtStart = GetValueRowCol(row, col);
    return TRUE;
}

// On success x is the typed number moved onto the data, and a change has been reported to the
// history. On failure the edit is refused; after a warning the row is also put back.
bool CPointFinderGridWnd::validateX(int row, const QString& text, double& x)
{
    TevUtil::CIntlNumber number;
    if (!number.Parse(text))
        return false; // not a number: refused without a warning
    x = number.GetNumber();
    // The point's own X is the old value (the cell shows it rounded).
    const CDataPoint* point = m_set.pointInRow(row);
    const DataRange range = m_set.range();
    double snapped = 0;
    if (!range.SnapToData(x, snapped)) {
        TevUtil::AfxMessageBox(PointFinderText(IDS_OUTSIDE_DATA), MB_OK | MB_ICONEXCLAMATION);
        restoreRow(row);
        return false;
    }
    x = snapped;
    // Must come before the duplicate check, which would otherwise find the point itself and refuse
    // its own X.
    if (point && x == point->x)
        return true;
    if (m_set.points.HasPoint(x)) {
        TevUtil::AfxMessageBox(PointFinderText(IDS_ALREADY_SELECTED), MB_OK | MB_ICONEXCLAMATION);
        restoreRow(row);
        return false;
    }
    // Reported before the commit, while point->x is still the old value.
    m_control.ReportHistory(m_set, point ? HistoryKind::Changed : HistoryKind::Added, point ? point->x : 0,
                            x);
    return true;
}

bool CPointFinderGridWnd::endXEdit(int row, const QString& text)
{
    CDataPoint* point = m_set.pointInRow(row);
    if (text.trimmed().isEmpty()) {
        if (!point)
            return true;
        // Clearing a point's X asks to remove its row.
        bool removed = false;
        if (m_control.CanRemovePoints()) {
            ClearSelection();
            // RemoveSelectedPoints acts on the selection, so exactly this row is selected. After a
            // removal point is no longer valid and must not be used.
            SelectRange(CGXRange().SetRows(ROWCOL(row)));
            removed = m_control.RemoveSelectedPoints() != FALSE;
        }
        if (!removed)
            restoreRow(row);
        return removed;
    }
    double x = 0;
    if (!validateX(row, text, x))
        return false;
    if (point && x == point->x) {
        restoreRow(row); // unchanged: shown with its decimals again
        return true;
    }
    m_set.dirty = true;
    // The description cell is read as well, so that a text typed in the entry row before its X
    // goes into the new point. For a row that has a point the control ignores it.
    m_control.TableCommitX(m_set, row, x, GetValueRowCol(ROWCOL(row), kColumnDescription));
    return true;
}

bool CPointFinderGridWnd::endDescriptionEdit(int row, const QString& text)
{
    if (!m_set.pointInRow(row)) {
        // The entry row keeps it for the point its X will make.
        SetValueRange(CGXRange(ROWCOL(row), kColumnDescription), text);
        return true;
    }
    if (text != m_set.pointInRow(row)->description)
        m_control.TableCommitDescription(m_set, row, text);
    return true;
}

// Stores a changed text and tells the grid whether it may stand. An unchanged text is accepted
// without any check, so it makes neither a warning nor an undo step.
BOOL CPointFinderGridWnd::OnEndEditing(ROWCOL row, ROWCOL col)
{
    const QString text = PendingEditText();
    bool accepted = true;
    if (row >= 1 && text != m_textAtStart) {
        // Storing can reach FillRow or RemoveRow, which both call EndEditing; the flag makes that
        // call return at once instead of committing the same edit again.
        m_storing = true;
        if (col == kColumnX)
            accepted = endXEdit(int(row), text);
        else if (col == kColumnDescription)
            accepted = endDescriptionEdit(int(row), text);
        m_storing = false;
    }
    // Kept for closeEditor, which moves on to the next cell only after an accepted edit.
    m_lastEditAccepted = accepted;
    return accepted ? TRUE : FALSE;
}

void CPointFinderGridWnd::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    CGXGridWnd::OnMovedCurrentCell(row, col);
    m_control.TableRowMoved(m_set, int(row));
}

BOOL CPointFinderGridWnd::OnTrackColWidthEnd(ROWCOL col, int width)
{
    CGXGridWnd::OnTrackColWidthEnd(col, width);
    m_control.ShareColumnWidth(int(col), width, this);
    return TRUE;
}

BOOL CPointFinderGridWnd::OnRButtonClickedRowCol(ROWCOL, ROWCOL, UINT, QPoint point)
{
    // Done before the menu opens, since its commands can remove rows and read the cells.
    EndEditing();
    m_control.TableContextMenu(viewport()->mapToGlobal(point));
    return TRUE;
}

// ---- keys ----

bool CPointFinderGridWnd::moveByKey(int key, Qt::KeyboardModifiers modifiers)
{
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        return false;
    const ROWCOL last = GetRowCount();
    // Both forms are checked: a key event may bring Tab with Shift, while closeEditor passes
    // Backtab without modifiers.
    const bool backwards = key == Qt::Key_Backtab || (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier));
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        ClearSelection();
        if (!backwards) {
            if (col < GetColCount())
                MoveCurrentCell(int(row), col + 1);
            else if (row < last)
                MoveCurrentCell(int(row + 1), kColumnX);
        } else if (col > 1) {
            MoveCurrentCell(int(row), col - 1);
        } else if (row > 1) {
            MoveCurrentCell(int(row - 1), kColumnDescription);
        }
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ClearSelection();
        if (row < last)
            MoveCurrentCell(int(row + 1), kColumnX);
        return true;
    }
    return false;
}

void CPointFinderGridWnd::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    ROWCOL row = 0, col = 0;
    const bool current = GetCurrentCell(row, col);
    if (current && moveByKey(key, event->modifiers())) {
        event->accept();
        return;
    }
    if (current && key == Qt::Key_Delete) {
        // Never the grid's own clearing of cells.
        if (m_control.CanRemovePoints())
            m_control.RemoveSelectedPoints();
        // Accepted even when removal is not allowed, so the base class does not get the key.
        event->accept();
        return;
    }
    // A plain arrow key drops the selection before the base class moves the cell; with a modifier
    // held the selection is left to the base class.
    if (current && event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down))
        ClearSelection();
    CGXGridWnd::keyPressEvent(event);
}

void CPointFinderGridWnd::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab, Shift+Tab and Enter in an open editor: the edit ends (committed already), then the
    // cell moves as without an editor, but only when what was typed stood.
    int key = 0;
    if (hint == QAbstractItemDelegate::EditNextItem)
        key = Qt::Key_Tab;
    else if (hint == QAbstractItemDelegate::EditPreviousItem)
        key = Qt::Key_Backtab;
    else if (hint == QAbstractItemDelegate::SubmitModelCache)
        key = Qt::Key_Return;
    // For these keys the base class gets NoHint, as it would otherwise move the cell itself and
    // moveByKey would then move it a second time.
    CGXGridWnd::closeEditor(editor, key ? QAbstractItemDelegate::NoHint : hint);
    if (key && m_lastEditAccepted)
        moveByKey(key, Qt::NoModifier);
    // Reset so that a refused edit does not hold back the move after a later one.
    m_lastEditAccepted = true;
}

} // namespace PointFinder
