// The table control: rows the grid deletes, selections and a few small members.
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableChange.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// A blank row that goes withdraws its correction from the rows after it first; whether the row
// was a blank's.
bool withdrawDeletedBlank(CPhotoTblCtrl& table, short row, const QString& sampleId)
{
    if (!table.Equations().IsBlankRow(row))
        return false;
    table.Blanks().ApplyBlankToFollowingRows(row, TRUE, TRUE);
    table.Blanks().DeleteBlank(sampleId);
    if (table.Grid())
        table.Grid()->Redraw();
    return true;
}

} // namespace

// Drops the first match only, ignoring case, and leaves at once because the later indexes have
// moved. A name that is not listed changes nothing.
void CTableRowOperations::RemoveNameFromList(QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
            names.removeAt(i);
            return;
        }
    }
}

BOOL CTableRowOperations::DeleteSampleRow(const QString& sampleId, QStringList& names, short row,
                                          std::vector<short>& rows, BOOL recordUndo)
{
    // The blank is withdrawn while its sample is still in the model. The result is kept because
    // deleteOwnRow writes no history entry for a blank's row.
    const bool blank = withdrawDeletedBlank(m_table, row, sampleId);
    deleteOwnRow(sampleId, names, row, rows, recordUndo, blank);
    return TRUE;
}

// Deletes the sample but leaves its grid row standing. The row number goes into rows, and the
// caller removes the collected rows together, so row numbers stay usable until then.
void CTableRowOperations::deleteOwnRow(const QString& sampleId, QStringList& names, short row,
                                       std::vector<short>& rows, BOOL recordUndo, bool blank)
{
    m_table.SampleRows().DeleteSample(sampleId);
    RemoveNameFromList(names, sampleId);
    rows.push_back(row);
    if (recordUndo) {
        m_table.EntryState().SetUndoPendingFlag(1);
        m_table.Undo().RecordRowUndo(row, 1, sampleId);
        if (!blank)
            m_table.History().AddRowHistory(sampleId, historyDeleted);
    }
}

BOOL CTableRowOperations::DeleteSampleRowWithRepeats(const QString& sampleId, QStringList& names, short row,
                                                     std::vector<short>& rows, BOOL recordUndo)
{
    const bool blank = withdrawDeletedBlank(m_table, row, sampleId);
    // Repeats and the statistics row always get a history entry, but no undo record of their own;
    // only the average row, through deleteOwnRow, follows recordUndo.
    auto deleteRow = [&](short r) {
        const QString id = m_table.View().SampleIdAtRow(r);
        m_table.SampleRows().DeleteSample(id);
        RemoveNameFromList(names, id);
        rows.push_back(r);
        m_table.History().AddRowHistory(id, historyDeleted);
    };
    // The repeats stand directly above their average: with 3 repeats and the average in row 5,
    // rows 2 to 4 are looked at.
    for (short r = short(row - m_table.RepeatState().GetRepetitionCount()); r < row; ++r) {
        // The count can reach above the first row: an average in row 2 with a count of 3 starts at
        // -1.
        if (r < 1)
            continue;
        const short type = m_table.SampleRows().GetSampleIDType(r);
        // The type is tested because a row in this range need not be a repeat.
        if (type == sampleRepeat || type == sampleBlankRepeat)
            deleteRow(r);
    }
    deleteOwnRow(sampleId, names, row, rows, recordUndo, blank);
    // The grid has not lost a row yet, so an SD or SEM row is still found at row + 1, provided the
    // average is not the last row.
    if (m_table.Grid() && ROWCOL(row) < m_table.Grid()->GetRowCount()) {
        const short next = short(row + 1);
        const short type = m_table.SampleRows().GetSampleIDType(next);
        if (!m_table.View().SampleIdAtRow(next).isEmpty() && (type == sampleStdDev || type == sampleStdErr))
            deleteRow(next);
    }
    return TRUE;
}

void CTableUndo::UpdateTableUndoRedoTask(short row, short tablePos, const QString& text)
{
    // The model first; the grid shows what it holds.
    if (!CCellTextChange::Put(m_table.Model(), tablePos, row, text)) {
        // When the model refuses the text, the grid keeps what it showed, so the two do not drift
        // apart.
        ReportTableFailure(QStringLiteral("Table: UpdateTableUndoRedoTask()."));
        return;
    }
    m_table.View().SetCellText(row, tablePos, text);
}

BOOL CPhotoTblCtrl::DontSerializeOnFont(BOOL on)
{
    // The setting is kept in the save state even when there is no grid to pass it to.
    SaveState().m_bDontSerializeFont = on;
    if (Grid())
        Grid()->SetKeepFontOutOfStorage(on);
    return TRUE;
}

} // namespace PhotoTbl
