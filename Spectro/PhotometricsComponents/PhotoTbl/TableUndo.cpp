// The table control: rights, undo recording of deleted rows, edited cells and wrapped grid
// changes, restoring a deleted row, and purging a deleted column's name.
#include "Spectro/PhotometricsComponents/PhotoTbl/DescripTask.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/GridTransaction.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <algorithm>
#include <new>

namespace PhotoTbl {

using TevGrid::ROWCOL;

namespace {

// The rights the table registers.
constexpr UINT kRightDeleteRows = 0;
// The history kind of a restored row.
constexpr int kHistoryUndeleted = 2;
// A blank's average row.

} // namespace

BOOL CPhotoTblCtrl::InitRights()
{
    m_tokenMap.AddToken(tableString(IDS_RIGHT_DELETE_ROWS), kRightDeleteRows, TRUE);
    m_tokenMap.AddToken(tableString(IDS_RIGHT_CLIPBOARD), TevOcx::kClipboardRight, TRUE);
    return TRUE;
}

QString CPhotoTblCtrl::GetUndoDescription(short columnType)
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

void CPhotoTblCtrl::RecordCellEditUndo(short tablePos, short row, short columnType, const QString& newText,
                                       const QString& oldText)
{
    if (!m_bUndoPending)
        return;
    m_bUndoPending = 0;
    // Undo puts the old text back, redo the new one.
    auto* task = new CDescripTask(*this, oldText, newText, row, tablePos, GetUndoDescription(columnType));
    AddUndoTask(task);
}

void CPhotoTblCtrl::RecordRowUndo(short row, int rowDeletion, const QString& sampleId)
{
    if (!m_bUndoPending)
        return;
    m_bUndoPending = 0;
    auto* task =
        new CDescripTask(*this, sampleId, row, rowDeletion, tableString(IDS_UNDO_DELETED_ROW) + sampleId);
    if (task->IsValid() && m_bEventFlag)
        emit DeletedRow(sampleId);
    AddUndoTask(task);
}

void CPhotoTblCtrl::RunGridTransaction(short first, short last, std::unique_ptr<CGridTransaction> task,
                                       UINT descriptionId)
{
    if (!task)
        return;
    // The table's step describes the change; the change's own text would list it twice.
    task->SetDescription(QString());
    if (m_pGrid)
        m_pGrid->SetRowSelectionMode(FALSE);
    CGridTransaction& change = *task;
    auto* step = new CGridTransactionTask(*this, first, last, std::move(task),
                                          localizedTableString(languageLibrary(), descriptionId));
    CGridTransactionTask::Run(*this, first, last, change, false);
    AddUndoTask(step);
}

void CPhotoTblCtrl::ResetUndoState()
{
    RemoveAllUndoRedoTasks();
    m_blankManager.ClearDeletedBlanks();
}

void CPhotoTblCtrl::UnDeleteRowToTable(const QString& sampleId, short row, short sampleType)
{
    try {
        UnDeleteSample(sampleId);
        if (m_pGrid) {
            const ROWCOL rows = m_pGrid->GetRowCount();
            // A row beyond the grid goes in front of its last (entry) row.
            if (rows >= 1 && ROWCOL(row) > rows)
                row = short(rows);
            if (row < 1)
                row = 1;
            if (rows >= 1)
                m_pGrid->InsertRows(ROWCOL(row), 1);
            m_pGrid->AddEntryRow();
            RenumberRows(short(row + 1), short(m_pGrid->GetRowCount()), short(row + 1));
        }
        ShowRestoredSampleRow(sampleId, row);
        const bool blank = sampleType == sampleBlank || sampleType == kBlankAverageType;
        if (blank && IsSampleIdExcludeBitOn(sampleId) != 0) {
            ApplyBlankToFollowingRows(row, TRUE, TRUE);
            SendExcludedSampleIDToClient(sampleId, TRUE);
            m_bBlankSubtraction = FALSE;
        }
        if (blank) {
            AddRowHistory(tableString(IDS_BLANK_ROW), kHistoryUndeleted);
            m_blankManager.RestoreBlank(&sampleId);
        } else {
            AddRowHistory(sampleId, kHistoryUndeleted);
        }
        m_bTableEmpty = FALSE;
        m_bHasRowData = TRUE;
        CColumnNode* ids = FindColumnByType(colSampleId);
        if (m_nRepetitionCount < 2) {
            if (ids)
                ids->SetCellShowAttribute(sampleId, TRUE);
        } else if (!m_bShowRepeats) {
            UpdateSampleIDColShowRepeatsStatus();
            if (sampleType == sampleRepeat)
                HideOrShowRepeat(sampleId);
            if (m_pGrid)
                m_pGrid->HideRows(ROWCOL(row), ROWCOL(row), sampleType == sampleRepeat);
        }
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: UnDeleteRowToTable()."));
    } catch (const std::bad_alloc&) {
        ReportTableFailure(QStringLiteral("Table: UnDeleteRowToTable()."));
    }
}

void CPhotoTblCtrl::PurgeDeletedColumn(const QString& name)
{
    if (name.isEmpty())
        return;
    for (auto& column : m_model.Columns()) {
        if (column->m_bDeleted && !column->IsPurged() &&
            column->m_strName.compare(name, Qt::CaseInsensitive) == 0) {
            column->m_nColumnType = -1;
            column->m_nColumnKind = -1;
            return;
        }
    }
}

} // namespace PhotoTbl
