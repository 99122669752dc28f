/*
 * Routes undo to a step's Revert and redo to its Apply, and answers S_OK when the table is gone.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCommand.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

namespace PhotoTbl {

CTableCommand::CTableCommand(CPhotoTblCtrl& table, const QString& description)
    : CTevUndoRedoTask(description.toUtf8().constData()), m_table(&table), m_strDescription(description)
{
}

HRESULT CTableCommand::Undo()
{
    CPhotoTblCtrl* table = m_table.data();
    if (!table)
        return S_OK;
    // The guard lives until Revert has returned, so everything it changes counts as replay.
    CPhotoTblCtrl::URActive replaying(*table);
    return Revert(*table);
}

HRESULT CTableCommand::Redo()
{
    CPhotoTblCtrl* table = m_table.data();
    if (!table)
        return S_OK;
    CPhotoTblCtrl::URActive replaying(*table);
    return Apply(*table);
}

} // namespace PhotoTbl
