// A grid change that the table runs as one undo step: the change itself, a second step that
// follows once the rows show it (values that depend on the changed cells), and both in reverse.
// CGridTransactionTask is that step in the container's undo list; like the table's other tasks
// it holds the table weakly and does nothing once the table is gone.
#pragma once

#include "Common/TevUtil/UndoRedoTask.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CGridTransaction {
public:
    virtual ~CGridTransaction() = default;
    // The change (undo: reversed).
    virtual HRESULT Apply(bool undo) = 0;
    // Runs after the rows were redrawn with the change.
    virtual HRESULT Complete(bool undo) = 0;

    // A text the change may carry; the table's undo step takes over describing it.
    void SetDescription(const QString& text) { m_strDescription = text; }
    const QString& Description() const { return m_strDescription; }

private:
    QString m_strDescription;
};

class ORVEXA_EXPORT CGridTransactionTask final : public TevUtil::CTevUndoRedoTask {
public:
    CGridTransactionTask(CPhotoTblCtrl& table, short first, short last,
                         std::unique_ptr<CGridTransaction> change, const QString& description);

    HRESULT Undo() override;
    HRESULT Redo() override;

    // Both steps with the rows redrawn after each.
    static HRESULT Run(CPhotoTblCtrl& table, short first, short last, CGridTransaction& change, bool undo);

    CPhotoTblCtrl* Table() const { return m_table.data(); }
    CGridTransaction* Change() const { return m_change.get(); }

private:
    HRESULT replay(bool undo);

    short m_nFirst;
    short m_nLast;
    std::unique_ptr<CGridTransaction> m_change;
    QPointer<CPhotoTblCtrl> m_table;
};

} // namespace PhotoTbl
