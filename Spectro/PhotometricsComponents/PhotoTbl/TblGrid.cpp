/*
 * Turns typing, keys, clicks, pastes and removals in the grid into changes of the table behind it.
 * An edit passes OnStartEditing, is checked in OnEndEditing and goes through handleModifiedCell to
 * the control's user entry; a refused text comes to OnEditRefused, which opens the editor again.
 * The type map holds the column type at each grid position, -1 for a free one, and needs
 * ResetColumnTypeMap before PlaceColumn can find a new place. m_nEntryRows counts the entry rows
 * and grows as the last one is filled. Changes of stored cells and rows are passed to the view,
 * whose entry rows follow them.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include "Common/TevGrid/CellControls.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/IntlFloatCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PhotoTbl {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using ROWCOL = TevGrid::ROWCOL;

// ---- CBmpBtnStatic ----

void CBmpBtnStatic::Draw(QPainter* painter, const QRect& rect, ROWCOL, ROWCOL, const CGXStyle& style,
                         const CGXStyle*)
{
    DrawBackground(painter, rect, style);
    const QRect box(rect.center().x() - kWidth / 2, rect.center().y() - kHeight / 2, kWidth, kHeight);
    painter->save();
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::white);
    // An outline of one pixel reaches one pixel past the rectangle's size, so the box is drawn one
    // smaller to stay within kWidth by kHeight.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    if (m_checked) {
        painter->setPen(QPen(Qt::black, 2));
        const QPointF a(box.left() + 3, box.top() + 7), b(box.left() + 6, box.bottom() - 3),
            c(box.right() - 2, box.top() + 3);
        painter->drawLine(a, b);
        painter->drawLine(b, c);
    }
    painter->restore();
}

BOOL CBmpBtnStatic::GetControlText(QString& out, ROWCOL, ROWCOL, const QString*, const CGXStyle&)
{
    // The picture is the content; copied text shows the mark.
    out = m_checked ? QStringLiteral("1") : QString();
    return TRUE;
}

// ---- CTblGrid ----

CTblGrid::CTblGrid(CPhotoTblCtrl& control, QWidget* parent) : CGXGridWnd(parent), m_control(control) {}

CTblGrid::~CTblGrid() = default;

void CTblGrid::ResetColumnTypeMap(int maxColumns)
{
    // Slot 0 stands for the row numbers, hence one slot more than columns: 100 columns give slots
    // 0 to 100. A negative count still leaves slot 0, and this matters because GetColumnTypeAt and
    // MapIndex treat an empty map as one that was not set up.
    m_typeMap.assign(size_t(std::max(0, maxColumns) + 1), -1);
}

int CTblGrid::FindFreeColumn()
{
    // Slot 0 is not offered, as it belongs to the row numbers. The first slot with -1 wins, and
    // its grid column is shown again if it was a hidden spare.
    for (size_t i = 1; i < m_typeMap.size(); ++i) {
        if (m_typeMap[i] == -1) {
            if (i <= GetColCount() && IsColHidden(ROWCOL(i)))
                HideCols(ROWCOL(i), ROWCOL(i), FALSE);
            return int(i);
        }
    }
    // Each slot is taken: the user is told, and the caller gets -1.
    TevUtil::Message m;
    m.text = tableString(IDS_NO_MORE_COLUMNS);
    m.id = IDS_NO_MORE_COLUMNS;
    m.style = MB_OK | MB_ICONERROR;
    TevUtil::messageService().show(m);
    return -1;
}

// Returns the position taken, or a value below 1 when the column got no place. With keepPosition
// the node's own position is used and its slot overwritten; otherwise the first free slot is found
// and the types are shifted to open the place that the control asks for.
int CTblGrid::PlaceColumn(CColumnNode& column, BOOL keepPosition)
{
    // The kind, when set, goes into the map in place of the type, so lookups by type in the map
    // must use the same value.
    const int type = column.m_nColumnKind != -1 ? column.m_nColumnKind : column.m_nColumnType;
    int col;
    if (keepPosition) {
        col = column.m_nTablePos;
        if (col < 1 || size_t(col) >= m_typeMap.size())
            return 0;
    } else {
        // A failed search gives -1, which is turned into 0 here, so m_nUsedColumns does not become
        // negative.
        const int free = std::max(0, FindFreeColumn());
        m_nUsedColumns = short(free);
        if (free < 1)
            return free;
        col = m_control.Placement().GetColumnInsertPosition(type, free);
        if (col < 1)
            return col;
        // With free slot 5 and wanted position 3, the types at 3 and 4 move to 4 and 5, and slot 3
        // is open for the new type. This shifts the map alone; the positions held by the column
        // nodes are not changed here.
        if (col != free && !InsertColumnType(col, free))
            return 0;
    }
    m_typeMap[size_t(col)] = type;
    return col;
}

// Before the map is set up a position counts as its own type. Afterwards a position outside the
// map gives -1, the same answer as a free slot.
int CTblGrid::GetColumnTypeAt(int col) const
{
    if (m_typeMap.empty())
        return col;
    return col >= 0 && size_t(col) < m_typeMap.size() ? m_typeMap[size_t(col)] : -1;
}

int CTblGrid::MapIndex(int index) const
{
    if (m_typeMap.empty())
        return index;
    // Indexes 0 to 4 read slots 1 to 5; any other index, or a slot past the map's end, gives 0.
    if (index < 0 || index > 4 || size_t(index + 1) >= m_typeMap.size())
        return 0;
    return m_typeMap[size_t(index + 1)];
}

// The end is not included: from 1 to 6 looks at slots 1 to 5. A result of 0 means that none was
// found.
int CTblGrid::FindLastColumnOfType(int type, int from, int to) const
{
    int last = 0;
    for (int c = std::max(0, from); c < to && size_t(c) < m_typeMap.size(); ++c)
        if (m_typeMap[size_t(c)] == type)
            last = c;
    return last;
}

// Uses the same range rule as FindLastColumnOfType, with the end left out.
int CTblGrid::CountColumnsOfType(int type, int from, int to) const
{
    int n = 0;
    for (int c = std::max(0, from); c < to && size_t(c) < m_typeMap.size(); ++c)
        n += m_typeMap[size_t(c)] == type;
    return n;
}

BOOL CTblGrid::InsertColumnType(int target, int source)
{
    if (target < 1 || source < target || size_t(source) >= m_typeMap.size())
        return FALSE;
    // Runs from the free slot down to the target, so each type is copied before its slot is
    // overwritten. The type that stood at source is lost, so source has to be a free slot.
    for (int c = source; c > target; --c)
        m_typeMap[size_t(c)] = m_typeMap[size_t(c - 1)];
    m_typeMap[size_t(target)] = -1;
    return TRUE;
}

void CTblGrid::RemoveColumnType(int col)
{
    if (col < 1 || size_t(col) >= m_typeMap.size())
        return;
    m_typeMap[size_t(col)] = -1;
    // The gap is closed up to the next free slot, and types behind that one stay in place. With 2,
    // 5, 7, -1 in slots 1 to 4, removing slot 2 leaves 2, 7, -1, -1.
    size_t c = size_t(col);
    for (; c + 1 < m_typeMap.size() && m_typeMap[c + 1] != -1; ++c)
        m_typeMap[c] = m_typeMap[c + 1];
    m_typeMap[c] = -1;
}

void CTblGrid::StoredValuesChanged(const TevGrid::CGXRange& cells)
{
    m_control.View().FollowGridValues(int(cells.top), int(cells.bottom), int(cells.left), int(cells.right));
}

void CTblGrid::StoredRowsInserted(ROWCOL before, ROWCOL count)
{
    m_control.View().FollowGridRowsInserted(int(before), int(count));
}

void CTblGrid::StoredRowsRemoved(ROWCOL first, ROWCOL last)
{
    m_control.View().FollowGridRowsRemoved(int(first), int(last));
}

void CTblGrid::StoredRowsMoved(ROWCOL first, ROWCOL last, ROWCOL to)
{
    m_control.View().FollowGridRowsMoved(int(first), int(last), int(to));
}

void CTblGrid::AddEntryRow()
{
    // The count goes up even when the grid already has enough rows and none is added below.
    ++m_nEntryRows;
    // The entry rows end at the next row to read, which may stand above samples typed but not
    // read yet: the grid never gives up a row it shows here, and below a last row that holds a
    // sample it adds the empty row.
    const ROWCOL before = GetRowCount();
    // With 8 grid rows and the count now 5 the grid stays at 8, unless row 8 holds an ID; then it
    // gets a ninth, empty row.
    ROWCOL rows = std::max<ROWCOL>(before, ROWCOL(std::max<short>(m_nEntryRows, 0)));
    if (rows == before && before >= 1 && !GetValueRowCol(before, 1).isEmpty())
        ++rows;
    if (rows == before)
        return;
    SetRowCount(rows);
    // The height is set again over the whole grid, so that the new rows do not keep the default
    // height.
    if (m_nRowHeight > 0)
        SetRowHeight(0, GetRowCount(), m_nRowHeight);
    // Only a new row's sample ID takes input until the row has a sample.
    const ROWCOL first = std::max<ROWCOL>(before + 1, 2);
    if (rows >= first)
        m_control.SampleRows().LockOutExistingRowData(short(rows), short(first), TRUE,
                                                      m_control.GetTableKind() != 2, FALSE);
}

// A count of 0 means "as many as needed": a grid with one row gets one more, a grid with several
// gets none, and an empty one is filled up to m_nMinEntryRows. A count that comes out negative
// adds nothing.
void CTblGrid::AddEntryRows(int count)
{
    if (m_bNoAutoEntryRows)
        return;
    if (count == 0) {
        const ROWCOL rows = GetRowCount();
        count = rows == 1 ? 1 : rows > 1 ? 0 : m_nMinEntryRows - int(rows);
    }
    for (int i = 0; i < count; ++i)
        AddEntryRow();
}

// The count must match the present number of entry rows. AddEntryRows normally raises that number,
// so the same count is refused the next time. With m_bNoAutoEntryRows set nothing is added, yet
// the answer is still TRUE.
BOOL CTblGrid::AcceptRowCountToken(int count)
{
    if (count != m_nEntryRows)
        return FALSE;
    AddEntryRows(1);
    return TRUE;
}

int CTblGrid::FindFirstEmptyRow() const
{
    // Limited by the entry rows as well as by the grid's rows, since the grid may show rows below
    // the last entry row. Column 1 decides whether a row is empty.
    for (int row = 1; row <= m_nEntryRows && ROWCOL(row) <= GetRowCount(); ++row)
        if (GetValueRowCol(ROWCOL(row), 1).isEmpty())
            return row;
    return -1;
}

void CTblGrid::MakeCellEditable(CColumnNode* column, ROWCOL row, int tablePos, BOOL readOnly)
{
    try {
        if (!column)
            column = m_control.Model().FindColumnByTblPos(short(tablePos), FALSE);
        // A position without a column is an error and is reported, while a row past the end or a
        // purged column below is passed over quietly.
        if (!column)
            throw CTableError();
        if (row > GetRowCount() || column->IsPurged())
            return;
        CGXStyle style;
        ApplyColumnStyle(style, *column);
        if (readOnly) {
            style.SetControl(GridControlFor(kCellStatic)).SetReadOnly(true);
        } else {
            const short type = column->m_nColumnType;
            const DWORD kind = type == colConcentration || type == colWavelength || type == colFactor
                                   ? DWORD(kCellNumberEdit)
                                   : kCellEdit;
            // Opening a cell changes the column node too, so the control kind and the cleared
            // read-only flag hold for the column and not just for this cell. Closing a cell leaves
            // the node as it was.
            column->m_dwCellControl = kind;
            column->m_bReadOnly = FALSE;
            style.SetControl(GridControlFor(kind)).SetReadOnly(false);
        }
        // The grid's own read-only state is lifted for the one write and put back as it was, so a
        // locked grid stays locked for the user.
        const BOOL wasReadOnly = IsReadOnly();
        SetReadOnly(FALSE);
        SetStyleRange(CGXRange(row, ROWCOL(tablePos)), style);
        SetReadOnly(wasReadOnly);
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("TblGrid: MakeCellEditable()."));
    }
}

void CTblGrid::SetCellCheckValue(ROWCOL row, ROWCOL col, BOOL checked)
{
    const BOOL wasReadOnly = IsReadOnly();
    SetReadOnly(FALSE);
    // The two picture controls must have neighbouring ids: the checked cell takes the id after
    // kCellBlankBitmap.
    SetStyleRange(CGXRange(row, col), CGXStyle().SetControl(kCellBlankBitmap + (checked ? 1 : 0)));
    SetReadOnly(wasReadOnly);
}

// Writes past the grid's read-only state, without the checks that a typed entry goes through in
// OnEndEditing, and returns whether the grid took the text.
BOOL CTblGrid::SetCellText(ROWCOL row, ROWCOL col, const QString& text)
{
    const BOOL wasReadOnly = IsReadOnly();
    SetReadOnly(FALSE);
    const BOOL ok = SetStyleRange(CGXRange(row, col), CGXStyle().SetValue(text));
    SetReadOnly(wasReadOnly);
    return ok;
}

// Returns 1, with nothing written, when the position has no column type, and 0 after the write.
// The text is in the cell before user entry is told of it.
int CTblGrid::SetValueToGridUpdateCol(ROWCOL row, ROWCOL col, const QString& text, double value)
{
    if (m_control.Placement().IsColumnTypeMissing(short(col)))
        return 1;
    SetCellText(row, col, text);
    m_control.UserEntry().GetUserEdit(short(row), short(col), text, value);
    m_bEditHandled = FALSE;
    return 0;
}

void CTblGrid::SetRowSelectionMode(BOOL on)
{
    if (on) {
        ROWCOL row = 0, col = 0;
        const bool current = GetCurrentCell(row, col);
        std::vector<ROWCOL> rows = GetSelectedRows();
        // Cell ranges are widened to their rows, so cells in rows 3 to 5 select the rows 3, 4 and
        // 5. Other kinds of range fail the test on kind and add nothing. The rows are gathered
        // completely before SelectRange changes the selection being read.
        for (const auto& r : GetSelection())
            for (ROWCOL x = std::max<ROWCOL>(1, r.top); r.kind == TevGrid::CGXRange::cells && x <= r.bottom;
                 ++x)
                rows.push_back(x);
        // Without a selection the current cell's row is taken, but not the header.
        if (rows.empty() && current && row >= 1)
            rows.push_back(row);
        for (ROWCOL x : rows)
            SelectRange(CGXRange().SetRows(x));
        m_bSelectionMode = TRUE;
    } else {
        ClearSelection();
        m_bSelectionMode = FALSE;
    }
}

void CTblGrid::RedrawRows(ROWCOL first, ROWCOL last)
{
    // Starts at column 0, so the row numbers are drawn again too.
    cellsChanged(CGXRange(first, 0, last, GetColCount()));
}

// Keeps a number for one cell. handleModifiedCell passes it on when that very cell is stored, and
// clears it after handing the entry over.
void CTblGrid::SetEditContext(ROWCOL row, ROWCOL col, double value)
{
    m_contextRow = row;
    m_contextCol = col;
    m_contextValue = value;
}

void CTblGrid::ClearEditContext()
{
    // ROWCOL(-1) stands for no cell, so a later edit does not pick up the old number and gets
    // kInvalidValue instead.
    m_contextRow = m_contextCol = ROWCOL(-1);
    m_contextValue = kInvalidValue;
}

void CTblGrid::RegisterBitmapControls()
{
    RegisterControl(kCellCheckBitmap, std::make_unique<CBmpBtnStatic>(this, true));
    RegisterControl(kCellBlankBitmap, std::make_unique<CBmpBtnStatic>(this, false));
}

void CTblGrid::GetRowSampleIds(const std::vector<ROWCOL>& rows, QStringList& ids) const
{
    // A row past the grid's end adds an empty string, so the IDs appended keep the order and
    // number of the rows asked for.
    for (ROWCOL row : rows)
        ids.append(row <= GetRowCount() ? GetValueRowCol(row, 1) : QString());
}

BOOL CTblGrid::RemoveRows(const std::vector<ROWCOL>& rows)
{
    if (rows.empty())
        return FALSE;
    CPhotoTblCtrl& c = m_control;
    std::vector<ROWCOL> sorted(rows);
    std::sort(sorted.begin(), sorted.end());
    // Duplicates must go, because a repeated row would break a run below and be counted twice when
    // m_nEntryRows is reduced.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Run by run from the bottom up, so the rows still to go keep their places; the rows are
    // numbered again once for all of them.
    for (size_t end = sorted.size(); end > 0;) {
        // For rows 2, 3 and 7 the first pass removes 7 and the second removes 2 to 3 in one step.
        size_t begin = end - 1;
        while (begin > 0 && sorted[begin - 1] + 1 == sorted[begin])
            --begin;
        // A run whose last row lies past the grid's end is left out as a whole.
        if (sorted[end - 1] <= GetRowCount())
            CGXGridCore::RemoveRows(sorted[begin], sorted[end - 1]);
        end = begin;
    }
    const ROWCOL first = sorted.front();
    // The entry state gets the new count before the rows are renumbered and checked, so those
    // steps do not work with the old one.
    m_nEntryRows = short(std::max<int>(0, m_nEntryRows - int(sorted.size())));
    c.EntryState().SetGridRows(m_nEntryRows);
    c.SampleRows().RenumberRows(1, short(GetRowCount()), 1);
    c.SampleRows().CheckNoRowData();

    const ROWCOL b = first;
    // Row 1 was removed and another sample has moved up into it. If that sample is a repeat and
    // more than one repetition is set, its cells need their modes set again for the new place.
    if (b == 1 && GetRowCount() >= 1 && !GetValueRowCol(1, 1).isEmpty()) {
        const short type = c.SampleRows().GetSampleIDType(1);
        if ((type == sampleRepeat || type == sampleBlankRepeat) &&
            b < ROWCOL(c.RepeatState().GetRepetitionCount())) {
            c.SampleRows().SetRowCellModes(1);
        }
        // A count of 0 adds a row here when just one row is left.
        AddEntryRows(0);
    } else if (b == 1) {
        // The first row went and no sample followed it, so the table's settings are cleared along
        // with the rows.
        c.RowOperations().ClearTableSettings(FALSE);
    } else {
        ROWCOL examined = b - 1;
        if (c.RepeatState().GetRepetitionCount() > 1 && examined >= 1) {
            short type = c.SampleRows().GetSampleIDType(short(examined));
            // Looks upward from the row above the gap for the nearest one with a sample type, and
            // stops at row 1. With rows 4 and 5 untyped and row 3 a repeat, a removal at row 6
            // finds row 3.
            while (type == sampleNone && examined > 1)
                type = c.SampleRows().GetSampleIDType(short(--examined));
            if (type == sampleRepeat || type == sampleBlankRepeat) {
                // The row that moved up into the gap now follows a repeat, so its cell modes are
                // set again, provided that such a row exists.
                if (b <= GetRowCount())
                    c.SampleRows().SetRowCellModes(short(b));
            }
        }
        if (c.RowSequence().CanAddEntryRow())
            AddEntryRows(0);
    }
    return TRUE;
}

void CTblGrid::DiscardOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // Released without the commit that losing the focus would make.
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

BOOL CTblGrid::DeleteTblCol(ROWCOL col)
{
    try {
        // The columns are remembered by header name, not by position, because each removal shifts
        // the positions to its right. Position 0 asks for all selected columns.
        QStringList names;
        if (col != 0) {
            names.append(GetValueRowCol(0, col));
        } else {
            for (ROWCOL c : GetSelectedCols())
                names.append(GetValueRowCol(0, c));
        }
        BOOL deleted = FALSE;
        for (const QString& name : names) {
            CColumnNode* column = m_control.Model().FindColumnByName(name, FALSE);
            // A name without a column, or a protected column, is passed over; the others are still
            // deleted.
            if (!column || column->m_bDeleteProtected)
                continue;
            const int pos = column->m_nTablePos;
            // Deleted columns that are only hidden keep their grid columns; those to the right
            // move left with the grid, or coming back would show another column's place.
            std::vector<CColumnNode*> hiddenRight;
            for (int i = 0; i < m_control.Model().GetColumnListCount(); ++i) {
                CColumnNode* c = m_control.Model().GetColumnAt(i);
                // The header text must match the node's name, which shows that the grid column at
                // this position is really this node's. The list has to be made before the removal,
                // while positions and headers still agree.
                if (c && c->m_bDeleted && !c->IsPurged() && c->m_nTablePos > pos &&
                    ROWCOL(c->m_nTablePos) <= GetColCount() &&
                    GetValueRowCol(0, ROWCOL(c->m_nTablePos)) == c->m_strName)
                    hiddenRight.push_back(c);
            }
            m_control.Placement().DeleteColumnByName(name);
            RemoveColumnType(pos);
            RemoveCols(ROWCOL(pos), ROWCOL(pos));
            // A hidden column at 5 goes to 4 when the one at 3 is removed.
            for (CColumnNode* c : hiddenRight)
                --c->m_nTablePos;
            // The grid keeps its column count: spare columns stay hidden at the end.
            SetColCount(GetColCount() + 1);
            HideCols(GetColCount(), GetColCount());
            if (m_nUsedColumns > 0)
                --m_nUsedColumns;
            // Runs after the grid, the type map and the hidden columns agree again, once for each
            // deleted column.
            m_control.Placement().SyncColumnTblPositions(FALSE);
            deleted = TRUE;
        }
        return deleted;
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("TblGrid: DeleteTblCol()."));
        return FALSE;
    }
}

// ---- record ----

GridRecord CTblGrid::Record() const
{
    // Starts from the record applied last, so the values that the grid does not track itself come
    // out unchanged.
    GridRecord r = m_stored;
    r.modifiedCell = m_bModifiedCell;
    r.entryRows = m_nEntryRows;
    r.minEntryRows = m_nMinEntryRows;
    r.usedColumns = m_nUsedColumns;
    r.rowHeight = m_nRowHeight;
    r.noAutoEntryRows = m_bNoAutoEntryRows;
    const QFont f = font();
    r.fontFace = f.family();
    // The size is kept in tenths of a point: 9.75 becomes 98. A font sized in pixels reports -1
    // and gives -10, which ApplyRecord takes as no font.
    r.fontTenths = qint32(std::lround(f.pointSizeF() * 10));
    r.fontWeight = qint32(f.weight());
    // One bit for each style: an italic, underlined font gives 1 + 2 = 3.
    r.fontStyle = (f.italic() ? 1 : 0) | (f.underline() ? 2 : 0) | (f.strikeOut() ? 4 : 0);
    return r;
}

void CTblGrid::ApplyRecord(const GridRecord& r)
{
    m_stored = r;
    m_bModifiedCell = r.modifiedCell;
    m_nEntryRows = r.entryRows;
    m_nMinEntryRows = r.minEntryRows;
    m_nUsedColumns = r.usedColumns;
    m_nRowHeight = r.rowHeight;
    m_bNoAutoEntryRows = r.noAutoEntryRows;
    // The counts and flags above are taken over in any case; without a usable face and size, or
    // with m_bKeepFontOut set, the grid keeps the font it has.
    if (m_bKeepFontOut || r.fontFace.isEmpty() || r.fontTenths <= 0)
        return;
    QFont f(r.fontFace);
    f.setPointSizeF(r.fontTenths / 10.0);
    // Qt's weights run from 1 to 1000, so a stored value outside that range is brought to the
    // nearer end.
    f.setWeight(QFont::Weight(std::clamp(r.fontWeight, 1, 1000)));
    f.setItalic(r.fontStyle & 1);
    f.setUnderline(r.fontStyle & 2);
    f.setStrikeOut(r.fontStyle & 4);
    setFont(f);
}

// ---- clipboard ----

BOOL CTblGrid::CopyTextToFile(QIODevice& file, const CGXRange& range) const
{
    // Whole rows, columns or the whole table are given real bounds, so the loops can run over
    // them.
    const CGXRange r = range.ExpandTo(GetRowCount(), GetColCount());
    const QString separator = GetExportSeparator().isEmpty() ? QStringLiteral("\t") : GetExportSeparator();
    QString text;
    int written = 0;
    for (ROWCOL row = r.top; row <= r.bottom; ++row) {
        if (row > r.top)
            text += QStringLiteral("\r\n");
        bool firstCell = true;
        for (ROWCOL col = r.left; col <= r.right; ++col) {
            // Hidden columns have no width and are left out. The separator hangs on firstCell
            // rather than on the first column, so a hidden first column leaves no separator at the
            // start of the line.
            if (GetColWidth(col) == 0)
                continue;
            if (!firstCell)
                text += separator;
            firstCell = false;
            QString cell = const_cast<CTblGrid*>(this)->GetTextRowCol(row, col);
            // A line break inside a cell would read as a new row when pasted. The pair is replaced
            // first, so it becomes one space and not two.
            cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            cell.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            text += cell;
            ++written;
        }
    }
    // A single cell is copied as bare text, without a line end, so it can be pasted into a field;
    // a block closes its last row.
    if (written > 1)
        text += QStringLiteral("\r\n");
    if (written == 0)
        return FALSE;
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure, and text without a single visible cell was already
    // refused above.
    return file.write(bytes) == bytes.size();
}

QString CTblGrid::CopyText(const CGXRange& range) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!CopyTextToFile(buffer, range))
        return {};
    return QString::fromUtf8(buffer.data());
}

BOOL CTblGrid::PasteText(const QString& text, const CGXRange& target)
{
    CColumnNode* column = m_control.Model().FindColumnByTblPos(short(target.left), FALSE);
    if (!column)
        return FALSE;
    const short type = column->m_nColumnType;
    // Auto-fill makes the sample IDs itself, so pasted ones are refused with a message.
    if (type == colSampleId && m_control.EntryState().IsAutoFillActive()) {
        TevUtil::Message m;
        m.text = tableString(IDS_NO_PASTE_AUTOFILL);
        m.id = IDS_NO_PASTE_AUTOFILL;
        m.style = MB_OK | MB_ICONWARNING;
        TevUtil::messageService().show(m);
        return FALSE;
    }
    // Pasting works for sample IDs, comments and concentrations; a block that starts in another
    // column is refused as a whole.
    if (type != colSampleId && type != colComments && type != colConcentration)
        return FALSE;

    QStringList entries;
    const QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).split(QLatin1Char('\r'));
    for (int i = 0; i < lines.size(); ++i) {
        // The text's own final line end gives no entry.
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        // An empty line keeps its place as an empty entry, so the lines after it still land in
        // their own rows.
        if (lines[i].isEmpty()) {
            entries.append(QString());
            continue;
        }
        // The fields of a line go below one another, not side by side. The lines "A tab B", an
        // empty one and "C" give four entries: A, B, an empty one and C.
        for (const QString& field : lines[i].split(QLatin1Char('\t')))
            if (!field.isEmpty())
                entries.append(field);
    }
    ROWCOL row = std::max<ROWCOL>(1, target.top);
    // Text longer than the target runs on below it: 4 entries from row 3 reach row 3 + 4 - 1 = 6.
    // A larger target is not filled up, since the loop ends with the entries.
    ROWCOL last = std::max(target.bottom, row + ROWCOL(entries.size()) - 1);
    const ROWCOL col = target.left;
    for (const QString& entry : entries) {
        // The row count is read anew for each entry, because an ID stored in the last entry row
        // can add a row for the next one.
        if (row > last || row > GetRowCount())
            break;
        const ROWCOL rowsBefore = GetRowCount();
        SetCurrentCell(row, col);
        // A refused entry ends the paste. The ones before it stay in the table, and the answer is
        // still TRUE.
        if (!EditCell(row, col, entry))
            break;
        if (type == colSampleId && GetRowCount() > rowsBefore) {
            last = std::max(last, GetRowCount());
            if (m_control.EntryState().GetDataAcquireMode() != 0)
                m_control.RowSequence().FindNextRowToRead(1);
        }
        ++row;
    }
    return TRUE;
}

// Just the first range of a selection counts. Without one the current cell is used, and without
// that the first cell, so callers get a range in any case.
CGXRange CTblGrid::SelectionOrCurrent() const
{
    const auto& sel = GetSelection();
    if (!sel.empty())
        return sel.front().ExpandTo(GetRowCount(), GetColCount());
    ROWCOL row = 0, col = 0;
    if (GetCurrentCell(row, col))
        return CGXRange(row, col);
    return CGXRange(1, 1);
}

BOOL CTblGrid::Copy()
{
    if (m_control.Automation().GetSecurityStatus() && !m_control.IsClipboardAllowed())
        return FALSE;
    const QString text = CopyText(SelectionOrCurrent());
    // With nothing to copy, such as a single empty cell, the clipboard keeps what it had.
    if (text.isEmpty())
        return FALSE;
    if (auto* clipboard = QGuiApplication::clipboard()) {
        auto* data = new QMimeData;
        data->setText(text);
        // The clipboard takes ownership of the data object, so it is not deleted here.
        clipboard->setMimeData(data);
    }
    return TRUE;
}

BOOL CTblGrid::Cut()
{
    // Cutting changes the table through the clipboard: the same right as copying.
    if (m_control.Automation().GetSecurityStatus() && !m_control.IsClipboardAllowed())
        return FALSE;
    // Nothing is emptied unless the text reached Copy's successful end, so a failed copy loses no
    // entries.
    if (!Copy())
        return FALSE;
    const CGXRange r = SelectionOrCurrent();
    // Each cell is asked whether it may be edited, and is then emptied through EditCell like a
    // typed entry. Cells that may not be edited are copied but keep their text.
    for (ROWCOL row = r.top; row <= r.bottom; ++row)
        for (ROWCOL col = r.left; col <= r.right; ++col)
            if (OnStartEditing(row, col))
                EditCell(row, col, QString());
    ClearSelection();
    return TRUE;
}

BOOL CTblGrid::Paste()
{
    if (m_control.Automation().GetSecurityStatus() && !m_control.IsClipboardAllowed())
        return FALSE;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->mimeData() || !clipboard->mimeData()->hasText())
        return FALSE;
    return PasteText(clipboard->mimeData()->text(), SelectionOrCurrent());
}

// ---- kit handlers ----

BOOL CTblGrid::CheckColumn(ROWCOL col) const
{
    // Limits input to the positions the control's column list can account for; the spare columns
    // behind them do not open.
    return col <= ROWCOL(m_control.Columns().size());
}

BOOL CTblGrid::OnStartEditing(ROWCOL row, ROWCOL col)
{
    m_bEditHandled = FALSE;
    if (!CheckColumn(col))
        return FALSE;
    return CGXGridWnd::OnStartEditing(row, col);
}

BOOL CTblGrid::OnEndEditing(ROWCOL row, ROWCOL col)
{
    // Starts from FALSE, so OnEditRefused opens the editor again just for refusals that set the
    // flag below, not for one by the base class or after an exception.
    m_bKeepEditing = FALSE;
    if (auto* number = dynamic_cast<CIntlFloatCtrl*>(GetControl(row, col))) {
        QString text = PendingEditText();
        m_strWarning.clear();
        if (!number->OnValidate(text)) {
            m_bKeepEditing = TRUE;
            // A text that is no number: the table's own check says why in its words (the number
            // cell only leaves its warning text), so a refused entry does not reopen without a word.
            if (!m_strWarning.isEmpty())
                m_control.UserEntry().ValidateCellEntry(short(row), short(col), text);
            return FALSE;
        }
        // The validated text replaces the typed one, so the table's check and the store below work
        // with what the number control accepted.
        SetPendingEditText(text);
    }
    try {
        if (!m_control.UserEntry().ValidateCellEntry(short(row), short(col), PendingEditText())) {
            // The table showed why; the editor opens again with the typed text.
            m_bKeepEditing = TRUE;
            return FALSE;
        }
        if (!CGXGridWnd::OnEndEditing(row, col))
            return FALSE;
        // Set after the base class accepted the edit, since handleModifiedCell does nothing
        // without it.
        m_bModifiedCell = TRUE;
        handleModifiedCell(row, col);
        return TRUE;
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("TblGrid: OnValidateCell()."));
        return FALSE;
    }
}

BOOL CTblGrid::handleModifiedCell(ROWCOL row, ROWCOL col)
{
    if (!m_bModifiedCell)
        return FALSE;
    m_editedRow = row;
    m_editedCol = col;
    const QString text = GetValueRowCol(row, col);
    // The number kept by SetEditContext counts for its own cell alone; an edit in any other cell
    // passes kInvalidValue.
    const double value = (row == m_contextRow && col == m_contextCol) ? m_contextValue : kInvalidValue;
    CColumnNode* column = m_control.Model().FindColumnByTblPos(short(col), FALSE);
    const short type = column ? column->m_nColumnType : short(-1);
    // An emptied cell is passed on for comments alone, where no text is a valid entry; other types
    // report text.
    if (type == colComments || !text.isEmpty()) {
        m_control.UserEntry().GetUserEdit(short(row), short(col), text, value);
        m_control.MarkModified();
        ClearEditContext();
        // An entry in the last entry row opens the next one; with 5 entry rows, storing into row 5
        // makes it 6.
        if (int(row) == m_nEntryRows)
            AddEntryRow();
    }
    if (col == 1) {
        const QString id = m_control.View().SampleIdAtRow(row);
        // An emptied ID cell gets back the ID that the view still shows for the row, so a sample
        // does not lose its name by being cleared.
        if (GetValueRowCol(row, 1).isEmpty() && !id.isEmpty())
            SetCellText(row, 1, id);
        m_bModifiedCell = FALSE;
        m_bEditHandled = FALSE;
        return TRUE;
    }
    if (type == colConcentration || type == colComments || type == colFactor) {
        m_bModifiedCell = FALSE;
        return TRUE;
    }
    if (type == colWavelength && m_control.EntryState().GetDataAcquireMode() == 0) {
        double v = 0;
        QString shown = text;
        // Readings typed in mode 0 are passed on with five decimals, so "0.5" becomes "0.50000".
        // Text that is no number goes on as typed, and a row without a sample passes nothing.
        if (ParseNumber(text, v))
            shown = QString::asprintf("%.5f", v);
        if (!m_control.View().SampleIdAtRow(row).isEmpty())
            m_control.UserEntry().OnCellEntry(short(row), short(col), shown, colWavelength);
        m_bModifiedCell = FALSE;
    }
    return TRUE;
}

BOOL CTblGrid::OnCanChangeCell(ROWCOL row, ROWCOL col)
{
    if (!CheckColumn(col))
        return FALSE;
    return m_control.SampleRows().CanEditCell(short(row), short(col));
}

BOOL CTblGrid::OnClickedButtonRowCol(ROWCOL row, ROWCOL col)
{
    return CGXGridWnd::OnClickedButtonRowCol(row, col);
}

BOOL CTblGrid::OnRButtonClickedRowCol(ROWCOL, ROWCOL, UINT, QPoint point)
{
    // Takes the focus back from an open cell editor, which commits its text before the menu acts
    // on the table.
    if (QWidget* editor = QApplication::focusWidget(); editor && editor != this && isAncestorOf(editor))
        setFocus();
    // The menu is the control's, so the click point is carried from the viewport over the screen
    // into the control's coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, m_control.mapFromGlobal(viewport()->mapToGlobal(point)),
                            viewport()->mapToGlobal(point));
    QApplication::sendEvent(&m_control, &event);
    return TRUE;
}

void CTblGrid::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    if (row >= 1) {
        m_bEditHandled = FALSE;
        // Fills in IDs before the base class handles the move, so the row is ready when the cell
        // becomes current. The header row is left out.
        m_control.RowSequence().AutoFillSampleIds(short(row),
                                                  m_control.RepeatState().GetRepetitionCount() > 1);
    }
    CGXGridWnd::OnMovedCurrentCell(row, col);
}

BOOL CTblGrid::OnTrackColWidthEnd(ROWCOL col, int width)
{
    // Spare columns and the last one are not the user's to size.
    if (col > 99 || IsColHidden(col))
        return FALSE;
    if (!CGXGridWnd::OnTrackColWidthEnd(col, width))
        return FALSE;
    // The new width goes to the column node and into the view's layout, so both agree with what
    // the grid shows.
    if (CColumnNode* column = m_control.Model().FindColumnByTblPos(short(col), FALSE)) {
        column->m_nWidth = short(width);
        m_control.View().SetColumnLayoutValue(short(col), width);
    }
    return TRUE;
}

void CTblGrid::OnEditRefused(ROWCOL row, ROWCOL col, const QString& text)
{
    if (!m_bKeepEditing)
        return;
    m_bKeepEditing = FALSE;
    // Tells eventFilter that the cell is to open again, so Return is not passed on as a move to
    // another cell. The queued call clears it.
    m_bReopening = TRUE;
    // The view closes the editor after this call; it opens again with the refused text.
    QMetaObject::invokeMethod(
        this,
        [this, row, col, text] {
            m_bReopening = FALSE;
            const QModelIndex index = IndexOf(row, col);
            // The row or column may be gone by the time the queued call runs.
            if (!index.isValid())
                return;
            SetCurrentCellView(row, col);
            edit(index);
            if (QWidget* editor = indexWidget(index))
                if (TevGrid::CGXControl* control = GetControl(row, col))
                    control->SetEditorText(editor, text);
        },
        Qt::QueuedConnection);
}

BOOL CTblGrid::SetCurrentCellView(ROWCOL row, ROWCOL col)
{
    if (!SetCurrentCell(row, col))
        return FALSE;
    const QModelIndex index = IndexOf(row, col);
    // The grid's current cell and the view's current index are kept the same, and NoUpdate leaves
    // the selection as it is.
    if (index.isValid() && currentIndex() != index)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return TRUE;
}

// At the top, bottom or either side the cell stays where it is, and this still counts as a move.
// FALSE comes from an unknown direction, from a missing current cell or from a cell that cannot be
// made current.
BOOL CTblGrid::MoveCurrentCell(int direction)
{
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        return FALSE;
    switch (direction) {
    case moveUp:
        row = row > 1 ? row - 1 : row;
        break;
    case moveDown:
    case moveNextRow:
        row = row < GetRowCount() ? row + 1 : row;
        break;
    case moveRight:
        col = col < GetColCount() ? col + 1 : col;
        while (col < GetColCount() && IsColHidden(col))
            ++col;
        break;
    case moveLeft:
        col = col > 1 ? col - 1 : col;
        break;
    default:
        return FALSE;
    }
    return SetCurrentCellView(row, col);
}

bool CTblGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = CGXGridWnd::edit(index, trigger, event);
    // Installed after the view's own filter, this one sees the editor's keys first.
    if (QWidget* editor = editing ? indexWidget(index) : nullptr)
        editor->installEventFilter(this);
    return editing;
}

bool CTblGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && state() == QAbstractItemView::EditingState) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* editor = indexWidget(currentIndex());
        if (editor && watched == editor && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Return commits here, at once and once. The view's own way queues the commit, and the
            // table's Return, a move to another cell, commits the editor before that queued call
            // comes to an editor the view has closed.
            commitData(editor);
            // The commit has to come first: closing reverts nothing that was stored, and
            // m_bReopening is read after both steps to see whether the entry was refused.
            closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            // A refused entry keeps its cell: the editor opens there again.
            if (!m_bReopening)
                keyPressEvent(key);
            return true;
        }
    }
    return CGXGridWnd::eventFilter(watched, event);
}

void CTblGrid::keyPressEvent(QKeyEvent* event)
{
    // A key that reaches the grid while a cell is in editing (a host may hand its keys to the
    // grid rather than to the editor) belongs to the editor: Return there commits the entry.
    if (state() == QAbstractItemView::EditingState && !m_bForwardingKey)
        if (QWidget* editor = indexWidget(currentIndex())) {
            // An editor that ignores a key lets Qt offer it to its parents, which brings it back
            // here. The flag sends it on to the grid's own handling that time instead of round in
            // a circle.
            m_bForwardingKey = TRUE;
            QApplication::sendEvent(editor, event);
            m_bForwardingKey = FALSE;
            return;
        }
    // The table's own keys come first; what it handles reaches neither the clipboard shortcuts nor
    // the base class.
    if (m_control.UserEntry().OnGridKeyDown(event->key(), event->modifiers()))
        return;
    ROWCOL row = 0, col = 0;
    const bool current = GetCurrentCell(row, col);
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        Cut();
        return;
    }
    // Space on an exclude cell toggles it, as a click does.
    if (event->key() == Qt::Key_Space && current && row >= 1 && int(row) <= m_nEntryRows) {
        CColumnNode* column = m_control.Model().FindColumnByTblPos(short(col), FALSE);
        if (column && column->m_nColumnType == colExclude &&
            m_control.SampleRows().CanEditCell(short(row), short(col))) {
            m_control.UserEntry().ToggleExclude(short(row), short(col));
            return;
        }
    }
    CGXGridWnd::keyPressEvent(event);
}

void CTblGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The cell is looked up before the base class handles the release, so the toggle goes to the
    // cell that was under the pointer.
    const QModelIndex index = indexAt(event->position().toPoint());
    CGXGridWnd::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const ROWCOL row = ROWCOL(index.row() + 1), col = ROWCOL(index.column() + 1);
        CColumnNode* column = m_control.Model().FindColumnByTblPos(short(col), FALSE);
        if (column && column->m_nColumnType == colExclude && int(row) <= m_nEntryRows &&
            m_control.SampleRows().CanEditCell(short(row), short(col)))
            m_control.UserEntry().ToggleExclude(short(row), short(col));
    }
    // A release of any button, on a cell or beside the cells, makes this the active table.
    m_control.Presentation().SetTableActiveState(TRUE);
}

void CTblGrid::focusInEvent(QFocusEvent* event)
{
    CGXGridWnd::focusInEvent(event);
    // The keyboard's way to choose the table that readings and commands go to. Focus that the
    // program moves itself (a closed dialog, another pane shown) leaves the active table as it is.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_control.Presentation().SetTableActiveState(TRUE);
}

} // namespace PhotoTbl
