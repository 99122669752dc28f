// A grid change that the table runs as one undo step: the change itself, a second step that
// follows once the rows show it (values that depend on the changed cells), and both in reverse.
// CGridTransactionTask is that step in the container's undo list, a `CTableCommand` like the
// table's other steps.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableCommand.h"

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

class ORVEXA_EXPORT CGridTransactionTask final : public CTableCommand {
public:
    CGridTransactionTask(CPhotoTblCtrl& table, short first, short last,
                         std::unique_ptr<CGridTransaction> change, const QString& description);

    // Both steps with the rows redrawn after each.
    static HRESULT Run(CPhotoTblCtrl& table, short first, short last, CGridTransaction& change, bool undo);

    CGridTransaction* Change() const { return m_change.get(); }

protected:
    HRESULT Revert(CPhotoTblCtrl& table) override;
    HRESULT Apply(CPhotoTblCtrl& table) override;

private:
    short m_nFirst;
    short m_nLast;
    std::unique_ptr<CGridTransaction> m_change;
};

} // namespace PhotoTbl
