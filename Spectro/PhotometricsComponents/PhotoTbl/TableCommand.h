// CTableCommand: what every table's undo step shares, whatever it changes: its place in the
// container's undo list, its description, and its hold on the table. The list may hold a step
// longer than the table lives (a document closed), so the step holds the table weakly: once the
// table is gone, undo and redo do nothing (the table also removes its steps when it goes). Undo and
// redo run with the table marked as replaying, so that the replay records nothing new.
//
// A step applies to the model first and the grid shows it (the cell edit through `CTableChange`);
// a deleted row is put back by the table's own restore, which returns the sample's cells to the
// model and then shows its rows.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"

#include <QPointer>
#include <QString>

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CTableCommand : public TevUtil::CTevUndoRedoTask {
public:
    HRESULT Undo() final;
    HRESULT Redo() final;

    const QString& GetDescriptionText() const { return m_strDescription; }
    CPhotoTblCtrl* Table() const { return m_table.data(); }

protected:
    CTableCommand(CPhotoTblCtrl& table, const QString& description);

    // The change taken back (undo) or made again (redo) on a table that is still there.
    virtual HRESULT Revert(CPhotoTblCtrl& table) = 0;
    virtual HRESULT Apply(CPhotoTblCtrl& table) = 0;

private:
    QPointer<CPhotoTblCtrl> m_table;
    QString m_strDescription;
};

} // namespace PhotoTbl
