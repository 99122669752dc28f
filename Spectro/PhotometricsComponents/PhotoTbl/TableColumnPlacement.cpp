// Creating and placing a table's columns in its grid: inserting a new column, placing stored ones,
// showing, hiding, renaming and deleting them, and keeping their table positions with the grid's.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableColumnPlacement.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

namespace PhotoTbl {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::ROWCOL;

namespace {

// Header and column names match without regard to case, so "Conc" and "CONC" are the same column.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The pending flag follows the list: an empty list clears it, so the flag and the list agree after
// this call.
void CTableColumnPlacement::SetPendingColumns(std::vector<std::unique_ptr<CColumnNode>> columns)
{
    m_table.Storage().PendingColumns() = std::move(columns);
    m_table.Storage().SetColumnsPending(!m_table.Storage().PendingColumns().empty());
}

// Needs the grid to exist, since HideUntakenColumns uses it without a check. Each column enters
// the model before it is placed, and one that LoadColumnIntoGrid refuses stays in the model.
void CTableColumnPlacement::PlacePendingColumns()
{
    CPhotoTblCtrl::ChangeLock lock(m_table);
    // The list is taken out of the storage before the first column is placed, so no column is
    // pending and in the model at once.
    auto pending = std::move(m_table.Storage().PendingColumns());
    m_table.Storage().PendingColumns().clear();
    for (auto& column : pending) {
        LoadColumnIntoGrid(m_table.Model().AppendColumn(std::move(column)));
    }
    m_table.Storage().SetColumnsPending(FALSE);
    HideUntakenColumns();
}

// A type of -1 marks a grid column that no table column has taken.
void CTableColumnPlacement::HideUntakenColumns()
{
    for (ROWCOL col = 1; col <= m_table.Grid()->GetColCount(); ++col)
        if (m_table.Grid()->GetColumnTypeAt(int(col)) == -1)
            m_table.Grid()->HideCols(col, col);
}

// The list owns its nodes, so this destroys them, and pointers to columns obtained earlier must
// not be used afterwards. The grid's headers and cells are not touched here.
void CTableColumnPlacement::DeleteAllColumns()
{
    m_table.Model().Columns().clear();
}

// The result is also stored in the column. Column types not listed keep the control they already
// have. A concentration column is editable in a standards table and static in a SEP table; in
// other tables it is editable only while the data acquire mode is 0.
DWORD CTableColumnPlacement::GetColumnControlKind(CColumnNode& column) const
{
    switch (column.m_nColumnType) {
    case colSampleId:
    case colComments:
    case colWavelength:
    case colFactor:
    case colEquation:
        column.m_dwCellControl = kCellEdit;
        break;
    case colConcentration:
        if (m_table.GetTableKind() == tableStandards)
            column.m_dwCellControl = kCellEdit;
        else if (m_table.GetTableKind() == tableSep)
            column.m_dwCellControl = kCellStatic;
        else
            column.m_dwCellControl = m_table.EntryState().m_nDataAcquireMode != 0 ? kCellStatic : kCellEdit;
        break;
    default:
        break;
    }
    return column.m_dwCellControl;
}

BOOL CTableColumnPlacement::InsertColumnNode(std::unique_ptr<CColumnNode> owned, const CGXStyle& style,
                                             BOOL keepPosition)
{
    if (!m_table.Grid() || !owned)
        throw CTableError();
    // The model owns the node from here on, and the reference is used for the rest of the method.
    CColumnNode& column = m_table.Model().AppendColumn(std::move(owned));

    const int col = m_table.Grid()->PlaceColumn(column, keepPosition);
    // The new node is the last in the list, so pop_back removes exactly that one. This destroys
    // the node, so column must not be used after it.
    if (col < 1 || ROWCOL(col) > m_table.Grid()->GetColCount()) {
        // A column without a place does not stay in the list.
        m_table.Model().Columns().pop_back();
        throw CTableError();
    }
    if (!keepPosition) {
        // The grid column at the end of the used ones is moved to the wanted place. With 8 used
        // columns and col 5, grid column 8 moves to 5 and those from 5 on make room.
        const int free = m_table.Grid()->GetUsedColumnCount();
        if (col < free) {
            m_table.Grid()->MoveCols(ROWCOL(free), ROWCOL(free), ROWCOL(col));
        }
    }
    column.m_nTablePos = short(col);
    m_table.Grid()->SetValueRange(CGXRange(0, ROWCOL(col)), column.m_strName);
    // A stored column without a width gets a computed one for the grid; the node itself keeps its
    // 0.
    short width = column.m_nWidth;
    if (keepPosition && width == 0)
        width = ComputeColumnWidth(column.m_strName, column.m_nColumnType);
    m_table.Grid()->SetColWidth(ROWCOL(col), ROWCOL(col), width);
    if (m_table.Grid()->IsColHidden(ROWCOL(col)))
        m_table.Grid()->HideCols(ROWCOL(col), ROWCOL(col), FALSE);
    const ROWCOL rows = m_table.Grid()->GetRowCount();
    if (rows > 0) {
        // The grid's read-only state is lifted for the style and the cleared values and then put
        // back as it was, so a locked table stays locked.
        const BOOL wasReadOnly = m_table.Grid()->IsReadOnly();
        m_table.Grid()->SetReadOnly(FALSE);
        m_table.Grid()->SetStyleRange(CGXRange(1, ROWCOL(col), rows, ROWCOL(col)), style);
        // The last row gets the style but keeps its value: with 10 rows, rows 1 to 9 are cleared.
        if (rows > 1)
            m_table.Grid()->SetValueRange(CGXRange(1, ROWCOL(col), rows - 1, ROWCOL(col)), QString());
        m_table.Grid()->SetReadOnly(wasReadOnly);
    }
    // The move may have shifted other columns, so all positions are read again from the headers.
    // This works only after the new column's name has been written to row 0 above, as the columns
    // are found by that name.
    if (!keepPosition)
        ReOrderColTblPositions();
    return TRUE;
}

// Returns FALSE without a grid, for a table position outside 1 to the storage's column limit, or
// when the position is taken and no grid column is free.
BOOL CTableColumnPlacement::LoadColumnIntoGrid(CColumnNode& column)
{
    if (!m_table.Grid())
        return FALSE;
    const int col = column.m_nTablePos;
    if (col < 1 || col > m_table.Storage().GetMaxColumns())
        return FALSE;
    // A column kind other than -1 takes the place of the type in the grid's type map.
    const int type = column.m_nColumnKind != -1 ? column.m_nColumnKind : column.m_nColumnType;
    // Room at the stored position (its own entry moves in from the end of the used ones).
    if (m_table.Grid()->GetColumnTypeAt(col) != -1) {
        const int free = m_table.Grid()->FindFreeColumn();
        if (free < 1)
            return FALSE;
        // The type map and the grid's columns have to shift together. With position 3 taken and 7
        // free, the free entry goes to 3 in both, and the entries from 3 on make room.
        m_table.Grid()->InsertColumnType(col, free);
        m_table.Grid()->MoveCols(ROWCOL(free), ROWCOL(free), ROWCOL(col));
    }
    // Marks the position as taken, so that a later column makes room instead of overwriting it and
    // HideUntakenColumns leaves it visible.
    const_cast<std::vector<int>&>(m_table.Grid()->ColumnTypeMap())[size_t(col)] = type;
    // The used count only grows here: a column at 6 raises a count of 4 to 6 but leaves a count of
    // 9 alone.
    m_table.Grid()->SetUsedColumnCount(short(std::max<int>(m_table.Grid()->GetUsedColumnCount(), col)));
    m_table.Grid()->SetValueRange(CGXRange(0, ROWCOL(col)), column.m_strName);
    const short width =
        column.m_nWidth ? column.m_nWidth : ComputeColumnWidth(column.m_strName, column.m_nColumnType);
    m_table.Grid()->SetColWidth(ROWCOL(col), ROWCOL(col), width);
    // This also shows a grid column again that was hidden while it was free.
    m_table.Grid()->HideCols(ROWCOL(col), ROWCOL(col), !column.m_bShown);
    // The alignments as ApplyColumnStyle maps them: a loaded table looks as it was saved.
    CGXStyle style;
    ApplyColumnStyle(style, column);
    const BOOL wasReadOnly = m_table.Grid()->IsReadOnly();
    m_table.Grid()->SetReadOnly(FALSE);
    if (m_table.Grid()->GetRowCount() > 0)
        m_table.Grid()->SetStyleRange(CGXRange(1, ROWCOL(col), m_table.Grid()->GetRowCount(), ROWCOL(col)),
                                      style);
    // The cells are filled while the read-only state is still lifted; it is restored only
    // afterwards.
    column.FillGrid(m_table.View(), 0);
    m_table.Grid()->SetReadOnly(wasReadOnly);
    return TRUE;
}

// The headers decide: each named grid column gives its number to the first column of that name
// that is not purged, which includes deleted ones. A header without a column ends the run, so
// columns further right keep their old positions.
void CTableColumnPlacement::ReOrderColTblPositions()
{
    if (!m_table.Grid())
        return;
    for (ROWCOL a = 1; a <= m_table.Grid()->GetColCount(); ++a) {
        const QString header = m_table.Grid()->GetValueRowCol(0, a);
        if (header.isEmpty())
            continue; // a free grid column
        CColumnNode* found = nullptr;
        for (const auto& c : m_table.Model().Columns()) {
            if (!c->IsPurged() && sameName(c->m_strName, header)) {
                found = c.get();
                break;
            }
        }
        if (!found) {
            ReportTableFailure(QStringLiteral("Table:ReOrderColTblPositions()."));
            return;
        }
        found->m_nTablePos = short(a);
    }
}

// Unlike ReOrderColTblPositions, a header without a matching column is passed over silently, and
// deleted columns count only on request. The result is the number of grid columns, not of
// corrected positions.
int CTableColumnPlacement::SyncColumnTblPositions(BOOL includeDeleted)
{
    if (!m_table.Grid())
        return 0;
    const ROWCOL count = m_table.Grid()->GetColCount();
    for (ROWCOL a = 1; a <= count; ++a) {
        const QString header = m_table.Grid()->GetValueRowCol(0, a);
        if (header.isEmpty())
            continue;
        if (CColumnNode* c = m_table.Model().FindColumnByName(header, includeDeleted);
            c && c->m_nTablePos != short(a))
            c->m_nTablePos = short(a);
    }
    return int(count);
}

// An unknown name also returns TRUE, so the result does not tell whether a column was found.
BOOL CTableColumnPlacement::ShowColumnByName(const QString& name)
{
    CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
    if (!c)
        return TRUE;
    c->m_bShown = TRUE;
    if (m_table.Grid() && c->m_nTablePos >= 1) {
        // A width of 0 would leave the column invisible even when unhidden, so one is computed and
        // kept in the node. The kind, if there is one, is used for it before the type.
        if (c->m_nWidth == 0)
            c->m_nWidth = ComputeColumnWidth(c->m_strName,
                                             c->m_nColumnKind != -1 ? c->m_nColumnKind : c->m_nColumnType);
        m_table.Grid()->SetColWidth(ROWCOL(c->m_nTablePos), ROWCOL(c->m_nTablePos), c->m_nWidth);
        m_table.Grid()->HideCols(ROWCOL(c->m_nTablePos), ROWCOL(c->m_nTablePos), FALSE);
    }
    return TRUE;
}

BOOL CTableColumnPlacement::HideColumnByName(const QString& name)
{
    CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE);
    if (!c)
        return TRUE;
    // The width in the node is left alone, so ShowColumnByName can bring the column back at the
    // same size.
    c->m_bShown = FALSE;
    if (m_table.Grid() && c->m_nTablePos >= 1)
        m_table.Grid()->HideCols(ROWCOL(c->m_nTablePos), ROWCOL(c->m_nTablePos), TRUE);
    return TRUE;
}

// Name and header change together because the position methods find a column by its header text.
// Every undeleted column of the type gets the same name.
void CTableColumnPlacement::RenameColumnsOfType(const QString& newName, short type)
{
    for (auto& c : m_table.Model().Columns()) {
        if (!c->m_bDeleted && c->m_nColumnType == type) {
            c->m_strName = newName;
            if (m_table.Grid() && c->m_nTablePos >= 1)
                m_table.Grid()->SetValueRange(TevGrid::CGXRange(0, ROWCOL(c->m_nTablePos)), newName);
        }
    }
}

// The node is only marked as deleted and stays in the model's list. The pages are notified and the
// table is marked modified only when an undeleted column had the name.
void CTableColumnPlacement::DeleteColumnByName(const QString& name)
{
    if (CColumnNode* c = m_table.Model().FindColumnByName(name, FALSE)) {
        c->SetDeleted(TRUE);
        m_table.Presentation().NotifyPagesChanged();
        m_table.MarkModified();
    }
}

// Covers all grid rows, the last one included, and hidden columns too; columns without a table
// position are left out.
void CTableColumnPlacement::UpdateColumnCellsForEdit(short type)
{
    if (!m_table.Grid())
        return;
    for (const auto& c : m_table.Model().Columns())
        if (!c->m_bDeleted && c->m_nColumnType == type && c->m_nTablePos >= 1)
            for (ROWCOL row = 1; row <= m_table.Grid()->GetRowCount(); ++row)
                m_table.Grid()->MakeCellEditable(c.get(), row, c->m_nTablePos, FALSE);
}

} // namespace PhotoTbl
