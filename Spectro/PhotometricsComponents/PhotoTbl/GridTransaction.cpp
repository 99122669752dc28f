/*
 * Plays a grid change forward or backward for the table's undo list. Apply and Revert differ only
 * in the undo flag they hand to Run, which does the work for both directions. A task without a
 * change answers S_OK and touches nothing.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/GridTransaction.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <algorithm>

namespace PhotoTbl {

CGridTransactionTask::CGridTransactionTask(CPhotoTblCtrl& table, short first, short last,
                                           std::unique_ptr<CGridTransaction> change,
                                           const QString& description)
    : CTableCommand(table, description), m_nFirst(first), m_nLast(last), m_change(std::move(change))
{
    // The parameter was moved from in the initializer list, so the member is tested here.
    m_bValid = m_change != nullptr;
}

HRESULT CGridTransactionTask::Run(CPhotoTblCtrl& table, short first, short last, CGridTransaction& change,
                                  bool undo)
{
    const auto redraw = [&] {
        // Row 0 holds the column names, so the range is raised to start at 1; without a grid
        // nothing is drawn.
        if (CTblGrid* grid = table.Grid())
            grid->RedrawRows(TevGrid::ROWCOL(std::max<short>(first, 1)),
                             TevGrid::ROWCOL(std::max<short>(last, 1)));
    };
    const HRESULT applied = change.Apply(undo);
    // Drawn before the result is tested, so the rows also show whatever a failed Apply left
    // behind. Complete does not run after such a failure.
    redraw();
    if (FAILED(applied))
        return applied;
    const HRESULT completed = change.Complete(undo);
    redraw();
    return completed;
}

HRESULT CGridTransactionTask::Revert(CPhotoTblCtrl& table)
{
    return m_change ? Run(table, m_nFirst, m_nLast, *m_change, true) : S_OK;
}

HRESULT CGridTransactionTask::Apply(CPhotoTblCtrl& table)
{
    return m_change ? Run(table, m_nFirst, m_nLast, *m_change, false) : S_OK;
}

} // namespace PhotoTbl
