// The table control: rights, undo recording of deleted rows, edited cells and wrapped grid
// changes, restoring a deleted row, and purging a deleted column's name.
#include "Spectro/PhotometricsComponents/PhotoTbl/DescripTask.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/GridTransaction.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <algorithm>
#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// The rights the table registers.
constexpr UINT kRightDeleteRows = 0;
// The history kind of a restored row.
// A blank's average row.

} // namespace

BOOL CPhotoTblCtrl::InitRights()
{
    m_tokenMap.AddToken(tableString(IDS_RIGHT_DELETE_ROWS), kRightDeleteRows, TRUE);
    m_tokenMap.AddToken(tableString(IDS_RIGHT_CLIPBOARD), TevOcx::kClipboardRight, TRUE);
    return TRUE;
}

// A column type outside the three cases falls through to the deleted-row text, so colSampleId, for
// instance, gives the same description as a row deletion.
QString CTableUndo::GetUndoDescription(short columnType)
{
    switch (columnType) {
    case colComments:
        return tableString(IDS_UNDO_COMMENTS);
    case colConcentration:
        return tableString(IDS_UNDO_CONC);
    case colFactor:
        return tableString(IDS_UNDO_FACTORS);
    default:
        return tableString(IDS_UNDO_DELETED_ROW);
    }
}

void CTableUndo::RecordCellEditUndo(short tablePos, short row, short columnType, const QString& newText,
                                    const QString& oldText)
{
    if (!m_table.EntryState().UndoPending())
        return;
    // The pending flag is used up by one record: a second edit adds no step until something sets
    // the flag again.
    m_table.EntryState().SetUndoPendingFlag(0);
    // Undo puts the old text back, redo the new one.
    auto* task = new CDescripTask(m_table, oldText, newText, row, tablePos, GetUndoDescription(columnType));
    m_table.AddUndoTask(task);
}

void CTableUndo::RecordRowUndo(short row, int rowDeletion, const QString& sampleId)
{
    if (!m_table.EntryState().UndoPending())
        return;
    m_table.EntryState().SetUndoPendingFlag(0);
    // The description ends with the sample's ID, so with the text "Deleted row - " deleting S1 is
    // listed as "Deleted row - S1".
    auto* task =
        new CDescripTask(m_table, sampleId, row, rowDeletion, tableString(IDS_UNDO_DELETED_ROW) + sampleId);
    // The signal goes out before the step joins the undo list, so a directly connected slot runs
    // while the list does not yet hold this deletion.
    if (task->IsValid() && m_table.EntryState().GetEventFlag())
        emit m_table.DeletedRow(sampleId);
    m_table.AddUndoTask(task);
}

void CTableUndo::RunGridTransaction(short first, short last, std::unique_ptr<CGridTransaction> task,
                                    UINT descriptionId)
{
    if (!task)
        return;
    // The table's step describes the change; the change's own text would list it twice.
    task->SetDescription(QString());
    if (m_table.Grid())
        m_table.Grid()->SetRowSelectionMode(FALSE);
    // The reference is taken before the move because task is empty afterwards. The change then
    // belongs to step, so it must run before step is handed over to the undo list.
    CGridTransaction& change = *task;
    auto* step = new CGridTransactionTask(m_table, first, last, std::move(task),
                                          localizedTableString(m_table.languageLibrary(), descriptionId));
    CGridTransactionTask::Run(m_table, first, last, change, false);
    m_table.AddUndoTask(step);
}

// Both go together: UnDeleteRowToTable takes a deleted blank back from the blank manager's
// records, and those serve no step once the undo tasks are gone.
void CTableUndo::ResetUndoState()
{
    m_table.RemoveAllUndoRedoTasks();
    m_table.Blanks().BlankManager().ClearDeletedBlanks();
}

// Works from the model outwards: the sample is undeleted first, then its grid row is made and
// filled, and blanks, history and row visibility follow. Without a grid the model, history and
// flag steps still run, with row as the caller gave it.
void CTableUndo::UnDeleteRowToTable(const QString& sampleId, short row, short sampleType)
{
    try {
        m_table.SampleRows().UnDeleteSample(sampleId);
        if (m_table.Grid()) {
            // With 10 rows, a requested row 14 becomes 10; the insert pushes the old row 10 down
            // to 11 and the entry row count is set to 10. A grid with no rows skips the insert and
            // only gets its entry row.
            const ROWCOL rows = m_table.Grid()->GetRowCount();
            // A row beyond the grid goes in front of its last (entry) row.
            if (rows >= 1 && ROWCOL(row) > rows)
                row = short(rows);
            if (row < 1)
                row = 1;
            if (rows >= 1) {
                m_table.Grid()->InsertRows(ROWCOL(row), 1);
                // The entry count follows the next row to read and may stand below the rows still
                // listed: the entry row added here must not cut them off.
                m_table.Grid()->SetEntryRowCount(short(m_table.Grid()->GetRowCount() - 1));
            }
            m_table.Grid()->AddEntryRow();
            // Numbering starts below the restored row, which ShowRestoredSampleRow fills next; for
            // a row restored at 10 it starts at 11.
            m_table.SampleRows().RenumberRows(short(row + 1), short(m_table.Grid()->GetRowCount()),
                                              short(row + 1));
        }
        m_table.SampleRows().ShowRestoredSampleRow(sampleId, row);
        const bool blank = sampleType == sampleBlank || sampleType == kBlankAverageType;
        // Only a blank whose exclude bit is set comes here. The test reads the model, so it relies
        // on UnDeleteSample having run, and the rows to follow are counted from the adjusted row.
        if (blank && m_table.Model().IsSampleIdExcludeBitOn(sampleId) != 0) {
            m_table.Blanks().ApplyBlankToFollowingRows(row, TRUE, TRUE);
            m_table.Equations().SendExcludedSampleIDToClient(sampleId, TRUE);
            m_table.EntryState().SetBlankSubtractionApplied(FALSE);
        }
        if (blank) {
            m_table.History().AddRowHistory(tableString(IDS_BLANK_ROW), historyUndeleted);
            m_table.Blanks().BlankManager().RestoreBlank(&sampleId);
        } else {
            m_table.History().AddRowHistory(sampleId, historyUndeleted);
        }
        m_table.EntryState().SetTableEmptyFlag(FALSE);
        m_table.EntryState().SetHasRowData(TRUE);
        CColumnNode* ids = m_table.Model().FindColumnByType(colSampleId);
        // Below two repetitions the ID cell is simply shown. From two on, with repeats hidden, the
        // ID column is refreshed and the new row is hidden if it is a repeat, otherwise shown.
        // With repeats shown nothing needs changing.
        if (m_table.RepeatState().GetRepetitionCount() < 2) {
            if (ids)
                ids->SetCellShowAttribute(sampleId, TRUE);
        } else if (!m_table.RepeatState().GetShowRepeats()) {
            m_table.RowOperations().UpdateSampleIDColShowRepeatsStatus();
            if (sampleType == sampleRepeat)
                m_table.RowOperations().HideOrShowRepeat(sampleId);
            if (m_table.Grid())
                m_table.Grid()->HideRows(ROWCOL(row), ROWCOL(row), sampleType == sampleRepeat);
        }
    } catch (const CTableError&) {
        // The failure is reported here and does not reach the caller; steps finished before it are
        // not rolled back.
        ReportTableFailure(QStringLiteral("Table: UnDeleteRowToTable()."));
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: UnDeleteRowToTable()."));
    }
}

void CTableUndo::PurgeDeletedColumn(const QString& name)
{
    // An empty name would otherwise match a deleted column that has no name.
    if (name.isEmpty())
        return;
    for (auto& column : m_table.Model().Columns()) {
        if (column->m_bDeleted && !column->IsPurged() &&
            column->m_strName.compare(name, Qt::CaseInsensitive) == 0) {
            // The node stays in the model's list, still marked deleted, and only its type and kind
            // are overwritten. One call purges one column: the first deleted, unpurged match,
            // ignoring case.
            column->m_nColumnType = -1;
            column->m_nColumnKind = -1;
            return;
        }
    }
}

} // namespace PhotoTbl
