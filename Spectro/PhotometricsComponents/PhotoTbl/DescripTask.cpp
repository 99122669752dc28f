#include "Spectro/PhotometricsComponents/PhotoTbl/DescripTask.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

namespace PhotoTbl {

CDescripTask::CDescripTask(CPhotoTblCtrl& table, const QString& sampleId, short row, BOOL rowDeletion,
                           const QString& description)
    : CTevUndoRedoTask(description.toUtf8().constData()), m_strText(sampleId), m_nRow(row), m_nColumn(-1),
      m_bRowDeletion(rowDeletion), m_table(&table), m_strDescription(description)
{
    m_bValid = true;
}

CDescripTask::CDescripTask(CPhotoTblCtrl& table, const QString& text, const QString& secondText, short row,
                           short tablePos, const QString& description)
    : CTevUndoRedoTask(description.toUtf8().constData()), m_strText(text), m_strSecondText(secondText),
      m_nRow(row), m_nColumn(tablePos), m_bRowDeletion(FALSE), m_table(&table), m_strDescription(description)
{
    m_bValid = true;
}

HRESULT CDescripTask::Undo()
{
    CPhotoTblCtrl* table = m_table.data();
    if (!table)
        return S_OK;
    CPhotoTblCtrl::URActive replaying(*table);
    if (m_bRowDeletion)
        table->UnDeleteRowWithRepeats(m_nRow, m_strText);
    else
        table->UpdateTableUndoRedoTask(m_nRow, m_nColumn, m_strText);
    table->NumberRowHeaders();
    return S_OK;
}

HRESULT CDescripTask::Redo()
{
    CPhotoTblCtrl* table = m_table.data();
    if (!table)
        return S_OK;
    CPhotoTblCtrl::URActive replaying(*table);
    if (!m_bRowDeletion) {
        table->UpdateTableUndoRedoTask(m_nRow, m_nColumn, m_strSecondText);
        table->NumberRowHeaders();
        return S_OK;
    }
    // The row is found by its sample: a table that did not restore it has another sample in that
    // row now, which must not go.
    const short row = table->GetRowPosBySampleIdName(m_strText);
    if (row >= 1) {
        table->DeleteTblRows(row, TRUE, FALSE, 0);
        if (table->GetEventFlag())
            table->FireDeletedRow(m_strText);
        table->AddRowHistory(m_strText, 1);
    }
    table->NumberRowHeaders();
    return S_OK;
}

} // namespace PhotoTbl
