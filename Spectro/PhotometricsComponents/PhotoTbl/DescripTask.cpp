#include "Spectro/PhotometricsComponents/PhotoTbl/DescripTask.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableHistory.h"

namespace PhotoTbl {

CDescripTask::CDescripTask(CPhotoTblCtrl& table, const QString& sampleId, short row, BOOL rowDeletion,
                           const QString& description)
    : CTableCommand(table, description), m_strText(sampleId), m_nRow(row)
{
    // This form records a deletion only; the flag is the recording's.
    (void)rowDeletion;
    m_bValid = true;
}

CDescripTask::CDescripTask(CPhotoTblCtrl& table, const QString& text, const QString& secondText, short row,
                           short tablePos, const QString& description)
    : CTableCommand(table, description), m_strText(text), m_nRow(row),
      m_edit(std::in_place, tablePos, row, text, secondText)
{
    m_bValid = true;
}

HRESULT CDescripTask::Revert(CPhotoTblCtrl& table)
{
    if (m_edit)
        table.Undo().UpdateTableUndoRedoTask(m_nRow, m_edit->TablePos(), m_edit->Text(true));
    else
        table.RowOperations().UnDeleteRowWithRepeats(m_nRow, m_strText);
    table.RowSequence().NumberRowHeaders();
    return S_OK;
}

HRESULT CDescripTask::Apply(CPhotoTblCtrl& table)
{
    if (m_edit) {
        table.Undo().UpdateTableUndoRedoTask(m_nRow, m_edit->TablePos(), m_edit->Text(false));
        table.RowSequence().NumberRowHeaders();
        return S_OK;
    }
    // The row is found by its sample: a table that did not restore it has another sample in that
    // row now, which must not go.
    const short row = table.Model().GetRowPosBySampleIdName(m_strText);
    if (row >= 1) {
        table.RowOperations().DeleteTblRows(row, TRUE, FALSE, 0);
        if (table.EntryState().GetEventFlag())
            emit table.DeletedRow(m_strText);
        table.History().AddRowHistory(m_strText, historyDeleted);
    }
    table.RowSequence().NumberRowHeaders();
    return S_OK;
}

} // namespace PhotoTbl
