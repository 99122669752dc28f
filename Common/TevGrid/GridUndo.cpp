/*
 * Applies recorded grid changes backwards or forwards. Each functor takes its grid and data set
 * from the record, and fails with E_FAIL when one it needs is missing. Cell edits and row moves go
 * to the data set first and reach the grid only while it is still bound to that set, which
 * CanUpdateGrid decides.
 */
#include "Common/TevGrid/GridUndo.h"

#include "Common/TevGrid/DatasetGrid.h"

namespace TevGrid {

ur_callback::~ur_callback() = default;

CDatasetRef::CDatasetRef(CGridDataset* set) : m_set(set)
{
    if (m_set)
        m_set->AddRef();
}

CDatasetRef& CDatasetRef::operator=(const CDatasetRef& other)
{
    // The new set is counted before the old one is released, so assigning a reference to itself
    // cannot drop the last count.
    if (other.m_set)
        other.m_set->AddRef();
    if (m_set)
        m_set->Release();
    m_set = other.m_set;
    return *this;
}

CDatasetRef::~CDatasetRef()
{
    if (m_set)
        m_set->Release();
}

ur_grid::ur_grid(CGridWnd* grid, DWORD type) : m_type(type), m_grid(grid)
{
    // Without a grid the record stays invalid, and ur_task takes over that state.
    if (grid) {
        m_dataset = grid->GetDataset();
        m_valid = true;
    }
}

bool ur_grid::CanUpdateGrid() const
{
    return m_grid && m_grid->GetDataset() == m_dataset.get();
}

ur_grid_editcell::ur_grid_editcell(CGridWnd* grid, DWORD row, DWORD col, const QString& before,
                                   const QString& after, CTevGridCallback* callback, DWORD type)
    : ur_grid(grid, type), m_before(before), m_after(after), m_row(row), m_col(col), m_callback(callback)
{
    m_valid = m_valid && row != 0xFFFFFFFF && col != 0xFFFFFFFF;
}

ur_grid_move::ur_grid_move(CGridWnd* grid, DWORD first, DWORD last, DWORD where, DWORD type)
    : ur_grid(grid, type), m_first(first), m_last(last), m_where(where)
{
    // A block of one row has first equal to last; 0xFFFFFFFF marks a missing row number.
    m_valid = m_valid && first != 0xFFFFFFFF && last != 0xFFFFFFFF && where != 0xFFFFFFFF && last >= first;
}

HRESULT GUREditCell::operator()(bool undo, ur_grid_editcell& r) const
{
    CGridWnd* grid = r.Grid();
    CGridDataset* set = r.Dataset();
    if (!grid || !set)
        return E_FAIL;
    CGridData* data = set->DataByRow(r.Row());
    if (!data)
        return E_FAIL;
    CGXStyle style;
    style.SetValue(undo ? r.m_before : r.m_after);
    const UINT id = grid->FieldIdOf(r.Col());
    UINT mask = 0;
    // The data set fills mask with the fields the change touched, and the edited field is added
    // before the row is refreshed. An unchanged field still counts as success.
    if (data->OnChangedField(id, style, mask)) {
        mask |= id;
        if (r.CanUpdateGrid())
            grid->UpdateRow(r.Row(), mask);
        if (r.Callback())
            r.Callback()->OnCellChanged(grid, r.Row(), r.Col());
    }
    return S_OK;
}

// The drag moved rows first..last in front of the row numbered where; the moved block then starts
// at s. Redo repeats the drag; undo moves the block back in front of the row that follows it in
// the original order. The data set and the grid take the same three numbers in all three paths.
HRESULT GURMoveRows::operator()(bool undo, ur_grid_move& r) const
{
    CGridWnd* grid = r.Grid();
    CGridDataset* set = r.Dataset();
    if (!grid || !set)
        return E_FAIL;
    const DWORD f = r.First(), l = r.Last(), d = r.Where();
    DWORD first = f, last = l, dest = d;
    if (undo) {
        // Moving rows 2..3 in front of 6 puts them at s = 4, so undo moves 4..5 in front of 2.
        // Moving 5..6 in front of 2 gives s = 2, and undo moves 2..3 in front of 7.
        const DWORD s = f < d ? d + f - l - 1 : d;
        first = s;
        last = l + s - f;
        dest = s < f ? l + 1 : f;
    }
    set->MoveRows(first, last, dest);
    if (r.CanUpdateGrid()) {
        const CTevGridWnd::Notify quiet(*grid);
        grid->MoveRows(first, last, dest);
    }
    return S_OK;
}

HRESULT GURChangeCols::operator()(bool undo, ur_grid_columns& r) const
{
    CGridWnd* grid = r.Grid();
    if (!grid)
        return E_FAIL;
    const QString& list = undo ? r.m_before : r.m_after;
    if (r.CanUpdateGrid()) {
        const CTevGridWnd::Notify quiet(*grid);
        grid->SetColumnString(list);
    } else
        grid->SetColumnString(list);
    return S_OK;
}

HRESULT GURSetDataset::operator()(bool undo, ur_grid_dataset& r) const
{
    CGridWnd* grid = r.Grid();
    if (!grid)
        return E_FAIL;
    // CanUpdateGrid is not asked here, because the binding itself is what this record changes.
    const CTevGridWnd::Notify quiet(*grid);
    grid->SetDataset(undo ? r.m_before.get() : r.m_after.get());
    return S_OK;
}

} // namespace TevGrid
