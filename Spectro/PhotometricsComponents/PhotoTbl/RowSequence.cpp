// The framework's row sequence: the row numbers, the row of a sample's next repeat or average and
// a host's new sample ID in the first free entry row.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRowSequence.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <algorithm>

namespace PhotoTbl {

using TevGrid::ROWCOL;

void CTableRowSequence::NumberRowHeaders()
{
    if (CTblGrid* grid = m_table.Grid()) {
        for (ROWCOL row = 1; row < grid->GetRowCount(); ++row)
            grid->SetValueRange(TevGrid::CGXRange(row, 0), QString::number(row));
    }
    FindNextRowToRead(TRUE);
}

short CTableRowSequence::InsertRowAfter(const QString& sampleName)
{
    CTblGrid* grid = m_table.Grid();
    if (!grid)
        return 0;
    const short rows = short(grid->GetRowCount());
    short r = m_table.Model().GetRowPosBySampleIdName(sampleName);
    const QString separator = tableString(IDS_REPEAT_SEPARATOR);
    const int dash = sampleName.indexOf(separator);
    const QString stem = dash < 0 ? sampleName : sampleName.left(dash);
    QString name;
    short target = 0;
    if (m_table.RepeatState().m_nRepetitionCount < 2) {
        if (r != 0 && r <= rows) {
            name = sampleName;
            target = short(r + 1);
        }
    } else if (m_table.RepeatState().m_nCurrentRepeat == m_table.RepeatState().m_nRepetitionCount &&
               m_table.RepeatState().m_bAverageDue) {
        name = CTableRepeatState::AverageRowName(stem);
        if (r == -1)
            r = short(m_table.RepeatState().m_nCurrentEntryRow + 1);
        target = r;
    } else {
        name = stem + separator + QString::number(m_table.RepeatState().m_nCurrentRepeat);
        target = short(r + 1);
    }
    if (target <= 0 || target > rows)
        target = rows;
    if (r == -1)
        return rows;
    if (r == rows) {
        grid->AcceptRowCountToken(r);
        return r;
    }
    const QString shown = m_table.View().SampleIdAtRow(target);
    if (shown.compare(name, Qt::CaseInsensitive) == 0)
        return target;
    if (shown.isEmpty() && target == r)
        return r;
    grid->InsertRows(ROWCOL(target), 1);
    grid->AddEntryRow();
    if (m_table.EntryState().m_nDataAcquireMode == 0)
        NumberRowHeaders();
    m_table.SampleRows().RenumberRows(short(target + 1), short(grid->GetRowCount()), short(target + 1));
    return target;
}

BOOL CTableRowSequence::AddSampleIdRow(const QString& sampleId)
{
    CTblGrid* grid = m_table.Grid();
    if (sampleId.isEmpty() || m_table.EntryState().m_bRowEntrySuspended || !grid)
        return FALSE;
    if (CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId);
        ids && ids->FindCellNoCase(sampleId))
        return FALSE;
    int empty = grid->FindFirstEmptyRow();
    if (empty < 1) {
        // The entry rows end at the next row to read, above samples listed but not read yet:
        // the empty row below those takes the sample, and the entry rows reach it again.
        for (ROWCOL r = ROWCOL(std::max<short>(grid->GetEntryRowCount(), 0)) + 1; r <= grid->GetRowCount();
             ++r) {
            if (grid->GetValueRowCol(r, 1).isEmpty()) {
                empty = int(r);
                grid->SetEntryRowCount(short(empty));
                break;
            }
        }
        if (empty < 1)
            return FALSE;
    }
    // The row after the last typed row above the empty one.
    int row = empty - 1;
    while (row >= 1 && m_table.SampleRows().GetSampleIDType(short(row)) == sampleNone)
        --row;
    row = row < 1 ? 1 : row + 1;
    // Written as if typed: the derived table makes the row a sample.
    grid->SetCellText(ROWCOL(row), 1, sampleId);
    m_table.UserEntry().GetUserEdit(short(row), 1, sampleId, kInvalidValue);
    grid->AcceptRowCountToken(empty);
    m_table.Undo().ResetUndoState();
    m_table.SetTableModified(TRUE);
    m_table.SaveState().m_bDirty = TRUE;
    grid->Redraw();
    return TRUE;
}

} // namespace PhotoTbl
