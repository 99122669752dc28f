// CDescripTask: the undo task of a table change that the container's Undo and Redo commands
// replay: a deleted row (restored by undo, deleted again by redo) or an edited cell (its old text
// back by undo, its new text by redo).
//
// The task lives in the container's undo list, which may hold it longer than the table lives (a
// document closed). It therefore holds the table weakly: once the table is gone, undo and redo do
// nothing. The table also removes its tasks when it is destroyed.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"

#include <QPointer>
#include <QString>

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CDescripTask final : public TevUtil::CTevUndoRedoTask {
public:
    // A deleted row: the sample ID it showed and its grid row.
    CDescripTask(CPhotoTblCtrl& table, const QString& sampleId, short row, BOOL rowDeletion,
                 const QString& description);
    // An edited cell: the text undo puts back, the text redo puts back, the cell.
    CDescripTask(CPhotoTblCtrl& table, const QString& text, const QString& secondText, short row,
                 short tablePos, const QString& description);

    HRESULT Undo() override;
    HRESULT Redo() override;
    const QString& GetDescriptionText() const { return m_strDescription; }

    const QString& Text() const { return m_strText; }
    short Row() const { return m_nRow; }
    short Column() const { return m_nColumn; }
    BOOL IsRowDeletion() const { return m_bRowDeletion; }
    CPhotoTblCtrl* Table() const { return m_table.data(); }

private:
    QString m_strText;
    QString m_strSecondText;
    short m_nRow;
    short m_nColumn;
    BOOL m_bRowDeletion;
    QPointer<CPhotoTblCtrl> m_table;
    QString m_strDescription;
};

} // namespace PhotoTbl
