// The user entry: keys typed in the grid (not in a cell's editor).
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// The Enter-key modes that move by one cell; mode 4 (the default) keeps the sample-ID cell and
// moves the comments cell to the next row.
constexpr int kEnterOneCell = 3;
constexpr int kEnterDefault = 4;

} // namespace

BOOL CTableUserEntry::OnGridKeyDown(int key, Qt::KeyboardModifiers)
{
    if (!m_table.Grid())
        return FALSE;
    ROWCOL row = 0, col = 0;
    if (!m_table.Grid()->GetCurrentCell(row, col))
        return FALSE;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row == 0)
            return FALSE;
        if (col == 0)
            return TRUE;
        if (col == 1) {
            m_table.Grid()->SetCurrentCellView(row, 1);
            if (EntryState().m_nDataAcquireMode != 0)
                m_table.RowSequence().FindNextRowToRead(TRUE);
            if (m_table.Storage().EnterDirection() == kEnterOneCell)
                m_table.Grid()->MoveCurrentCell(CTblGrid::moveRight);
            return TRUE;
        }
        if (m_table.Model().IsCommentsColumn(short(col))) {
            m_table.Grid()->MoveCurrentCell(m_table.Storage().EnterDirection() == kEnterDefault
                                                ? int(CTblGrid::moveNextRow)
                                                : m_table.Storage().EnterDirection());
            return TRUE;
        }
        return FALSE;
    case Qt::Key_Space: {
        // The exclude column's mark, as a click on it.
        const CColumnNode* column = m_table.Model().FindColumnByTblPos(short(col), FALSE);
        if (row == 0 || col != 3 || !column || column->m_nColumnType != colExclude)
            return FALSE;
        if (ROWCOL(row) <= ROWCOL(m_table.Grid()->GetEntryRowCount()) &&
            m_table.SampleRows().CanEditCell(short(row), short(col)))
            ToggleExclude(short(row), short(col));
        return TRUE;
    }
    case Qt::Key_Left:
        if (row != 0 && col == 1)
            m_table.RowSequence().AutoFillSampleIds(short(row), m_table.RepeatState().m_nRepetitionCount > 1);
        return FALSE;
    case Qt::Key_Right:
        if (row == 0 || col != 1)
            return FALSE;
        m_table.Grid()->SetCurrentCellView(row, 2);
        return TRUE;
    case Qt::Key_Down:
        if (row != 0 && col == 1)
            m_table.RowSequence().AutoFillSampleIds(short(row), m_table.RepeatState().m_nRepetitionCount > 1);
        return FALSE;
    case Qt::Key_Delete:
        // Without the right to delete rows (or under GLP) Delete changes nothing: clearing cells
        // here would pass by the rights and the history. A cell is cleared by editing it.
        if (EntryState().m_bGLPConfigured ||
            (m_table.Automation().GetSecurityStatus() && !m_table.IsRowDeletionAllowed()))
            return TRUE;
        if (EntryState().m_nDataAcquireMode != 0 && EntryState().IsInstrumentReading())
            return TRUE;
        m_table.RowOperations().DeleteTblRows(0, FALSE, TRUE, 0);
        m_table.RowSequence().NumberRowHeaders();
        if (m_table.Grid() && !m_table.RowOperations().IsAutoFillSelected() &&
            m_table.Grid()->GetRowCount() >= 1)
            m_table.Grid()->SetCurrentCellView(m_table.Grid()->GetRowCount(), 1);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace PhotoTbl
