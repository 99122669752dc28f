/*
 * Keeps three things in step: the row objects of the bound data set, the grid's rows and cells,
 * and the column list m_cols with its text m_strColumnString. Cell contents come from the row
 * objects, since UpdateRow picks columns by id mask and UpdateCell lets the row write its cell; an
 * edit travels the other way through OnChangedRowCol. The text is what gets saved and parsed
 * again, so a change in m_cols must reach it through UpdateColumnString before OnChangedCols(TRUE)
 * or InitCols runs. Entry 0 of m_cols is the row header column, which makes an index in m_cols
 * equal to the grid's column number.
 */
#include "Common/TevGrid/DatasetGrid.h"

#include "Platform/Resources/Resources.h"

#include <QHeaderView>

#include <algorithm>

namespace TevGrid {

CGridWnd::CGridWnd(UINT idDefaultColumns, int coreFlag, UINT flags, CTevGridCallback* callback,
                   ur_callback* undo, QWidget* parent)
    : CGridWnd(Platform::Resources::loadString(idDefaultColumns), coreFlag, flags, callback, undo, parent)
{
}

CGridWnd::CGridWnd(const QString& defaultColumns, int coreFlag, UINT flags, CTevGridCallback* callback,
                   ur_callback* undo, QWidget* parent)
    : CTevGridWnd(coreFlag, flags, callback, parent), m_pUndoCallback(undo),
      m_strDefaultColumns(defaultColumns), m_strColumnString(defaultColumns)
{
    BuildColumns(m_cols, m_strColumnString);
}

CGridWnd::~CGridWnd() = default;

void CGridWnd::record(const ur_grid& step) const
{
    if (m_pUndoCallback)
        m_pUndoCallback->Record(step);
}

// Steps are wanted only when the base class and the recorder both agree; without a recorder the
// answer is FALSE.
BOOL CGridWnd::DoNotify() const
{
    if (!CTevGridWnd::DoNotify())
        return FALSE;
    return m_pUndoCallback ? m_pUndoCallback->DoRecord() : FALSE;
}

// ---- Binding and rows --------------------------------------------------------------------------

void CGridWnd::SetDataset(CGridDataset* dataset)
{
    // Recorded before the switch, while m_pDataset still holds the old set that the step needs
    // beside the new one.
    if (DoNotify())
        record(ur_grid_dataset(this, m_pDataset.get(), dataset, ur_type_dataset));
    m_pDataset = CDatasetRef(dataset);
    ReInitialize();
}

void CGridWnd::InitRows()
{
    if (!m_pDataset)
        return;
    SetRowCount(m_pDataset->RowCount());
    for (DWORD r = 1; r <= GetRowCount(); ++r)
        OnAddRow(r);
}

void CGridWnd::OnAddRow(DWORD row)
{
    UpdateRow(row, allFields);
}

BOOL CGridWnd::AddGridRow()
{
    return InsertRows(GetRowCount() + 1, 1);
}

BOOL CGridWnd::RemoveGridRows(DWORD first, DWORD last)
{
    return RemoveRows(first, last);
}

// Takes over the caller's reference to row: when there is no data set or the set refuses the row,
// it is released here, so the caller must not release it after a FALSE. The set is changed first
// and the grid second, and a grid that cannot grow has the set's entry removed again.
BOOL CGridWnd::AddData(CGridData* row)
{
    if (!row)
        return FALSE;
    if (!m_pDataset) {
        row->Release();
        return FALSE;
    }
    // The name is fetched before the set takes the row, and afterwards it is the key for finding
    // or removing the entry.
    const QString name = row->RowName();
    const CGridDataset::AddResult result = m_pDataset->AddData(row);
    if (result == CGridDataset::failed) {
        row->Release();
        return FALSE;
    }
    const DWORD gridRow = m_pDataset->RowByName(name);
    if (result == CGridDataset::replaced) {
        // The grid row shows the new row object.
        if (Initialized())
            OnAddRow(gridRow);
        return TRUE;
    }
    if (Initialized() && !AddGridRow()) {
        m_pDataset->Remove(name);
        return FALSE;
    }
    row->OnAdded();
    if (Initialized()) {
        // A data set may insert the row before others: the rows from there on show their objects.
        const Freeze freeze(*this);
        // The new grid row was appended at the end, while the set may have placed the object
        // earlier. With 5 rows and the object put at row 3, rows 3 to 6 are filled again.
        for (DWORD r = gridRow; r <= GetRowCount() && r != CGridDataset::npos; ++r)
            OnAddRow(r);
    }
    record(ur_grid());
    return TRUE;
}

BOOL CGridWnd::RemoveData(DWORD row)
{
    if (!m_pDataset || !m_pDataset->Remove(row))
        return FALSE;
    if (Initialized())
        RemoveGridRows(row, row);
    record(ur_grid());
    return TRUE;
}

BOOL CGridWnd::RemoveData(const QString& name)
{
    if (!m_pDataset)
        return FALSE;
    // The number has to be looked up before the removal, because the name can no longer be found
    // in the set afterwards.
    const DWORD row = m_pDataset->RowByName(name);
    if (!m_pDataset->Remove(name))
        return FALSE;
    if (Initialized())
        RemoveGridRows(row, row);
    return TRUE;
}

void CGridWnd::RemoveAllData()
{
    if (!m_pDataset)
        return;
    m_pDataset->RemoveAll();
    // Row 0 holds the column titles and stays.
    if (Initialized() && GetRowCount() > 0)
        RemoveGridRows(1, GetRowCount());
    record(ur_grid());
}

BOOL CGridWnd::GetListOfFiles(VARIANT* out, int selectedOnly) const
{
    if (!m_pDataset)
        return FALSE;
    if (!selectedOnly)
        return m_pDataset->GetListOfRows(out, nullptr);
    // Row 0 can be among the selected rows when the whole table is selected, but it has no data
    // row. With nothing selected the set gets an empty list, which is not the same as the null
    // pointer that asks for all rows.
    std::vector<DWORD> rows;
    for (ROWCOL r : GetSelectedRows())
        if (r != 0)
            rows.push_back(r);
    return m_pDataset->GetListOfRows(out, &rows);
}

void CGridWnd::OnResetState()
{
    RemoveAllData();
    m_strColumnString = m_strDefaultColumns;
    BuildColumns(m_cols, m_strColumnString);
    ReInitialize();
}

// ---- Cells -------------------------------------------------------------------------------------

void CGridWnd::UpdateCell(UINT id, CGridData* row, DWORD gridRow, DWORD col, DWORD extra)
{
    if (row)
        row->UpdateGrid(id, *this, gridRow, col, extra);
}

// Rewrites the cells whose column id shares a bit with idMask: a mask of 0x6 reaches the columns
// with ids 0x2 and 0x4. Columns with id 0 match no mask, and the row header in column 0 is written
// only for allFields, with field id 0.
void CGridWnd::UpdateRow(DWORD row, UINT idMask)
{
    if (!Initialized() || idMask == 0 || !m_pDataset)
        return;
    CGridData* data = m_pDataset->DataByRow(row);
    if (!data)
        return;
    if (idMask == allFields)
        UpdateCell(0, data, row, 0, m_dwCellExtra);
    for (DWORD col = 1; col < m_cols.size(); ++col)
        if (m_cols[col].m_id & idMask)
            UpdateCell(m_cols[col].m_id, data, row, col, m_dwCellExtra);
}

void CGridWnd::UpdateAllRows()
{
    if (!m_pDataset)
        return;
    const Freeze freeze(*this);
    for (DWORD i = 0; i < m_pDataset->RowCount(); ++i)
        UpdateRow(m_pDataset->RowByIndex(i), allFields);
}

// Hands an edited cell to its row object. The row decides whether it accepts the value and reports
// in mask which fields changed with it, so that dependent cells are rewritten too.
BOOL CGridWnd::OnChangedRowCol(ROWCOL row, ROWCOL col)
{
    CGridData* data = m_pDataset ? m_pDataset->DataByRow(row) : nullptr;
    const DWORD id = FieldIdOf(col);
    if (!data || id == 0xFFFFFFFF)
        return FALSE;
    const CGXStyle style = ComposeStyleRowCol(row, col);
    UINT mask = 0;
    if (!data->OnChangedField(id, style, mask)) {
        // The row keeps its value, and so does the cell.
        UpdateCell(id, data, row, col, m_dwCellExtra);
        return FALSE;
    }
    UpdateRow(row, mask);
    CTevGridWnd::OnChangedRowCol(row, col);
    // The value is read back after UpdateRow, so the step carries what the cell shows now, which
    // can differ from the text that was typed.
    if (DoNotify())
        record(ur_grid_editcell(this, row, col, m_strEditText, GetValueRowCol(row, col), m_pCallback));
    return TRUE;
}

// ---- Columns -----------------------------------------------------------------------------------

void CGridWnd::InitColData()
{
    BuildColumns(m_cols, m_strColumnString);
}

// The order matters: the columns must exist before titles, widths and styles can be set on them.
// The count leaves out entry 0, so 5 entries in m_cols make 4 grid columns beside the header
// column.
void CGridWnd::InitCols()
{
    InitColData();
    SetColCount(m_cols.empty() ? 0 : ROWCOL(m_cols.size() - 1));
    OnChangedCols(FALSE);
    InitColStyles(GetGLP());
}

// Brings titles, widths and visibility from m_cols into the grid. With rebuild set, m_cols is
// first parsed from m_strColumnString, and a change that is not yet in the text is lost.
void CGridWnd::OnChangedCols(int rebuild)
{
    if (!Initialized())
        return;
    const Freeze freeze(*this);
    if (rebuild)
        InitColData();
    for (DWORD i = 0; i < m_cols.size() && i <= GetColCount(); ++i) {
        SetValueRange(CGXRange(0, i), m_cols[i].m_title);
        SetColWidth(i, i, m_cols[i].m_width);
        HideCols(i, i, !m_cols[i].m_visible);
    }
}

BOOL CGridWnd::SetColStyle(UINT id, const CGXStyle& style, int)
{
    const DWORD col = FindCol(id);
    if (col == GX_INVALID)
        return FALSE;
    return SetStyleRange(CGXRange().SetCols(col), style);
}

void CGridWnd::UpdateColumnString()
{
    BuildGridString(m_cols, m_strColumnString, m_chOuter, m_chInner);
}

DWORD CGridWnd::FindCol(UINT id) const
{
    return ColByIterator(ColByID(id));
}

// Finds the first match, so id 0 gives the first column without an id.
std::vector<CGridCol>::const_iterator CGridWnd::ColByID(UINT id) const
{
    return std::find_if(m_cols.begin(), m_cols.end(), [id](const CGridCol& c) { return c.m_id == id; });
}

std::vector<CGridCol>::const_iterator CGridWnd::ColByIndex(DWORD col) const
{
    return col < m_cols.size() ? m_cols.begin() + col : m_cols.end();
}

DWORD CGridWnd::ColByIterator(std::vector<CGridCol>::const_iterator it) const
{
    return it == m_cols.end() ? GX_INVALID : DWORD(it - m_cols.begin());
}

// The value for a column outside the list equals allFields, so callers have to test for it before
// they use the result as a mask.
DWORD CGridWnd::FieldIdOf(DWORD col) const
{
    return col < m_cols.size() ? m_cols[col].m_id : 0xFFFFFFFF;
}

void CGridWnd::ChangeColumnHeader(UINT id, const QString& title)
{
    const DWORD col = FindCol(id);
    if (col == GX_INVALID)
        return;
    m_cols[col].m_title = title;
    if (Initialized())
        SetValueRange(CGXRange(0, col), title);
}

void CGridWnd::SetColumnString(const QString& list)
{
    if (DoNotify())
        record(ur_grid_columns(this, m_strColumnString, list, ur_type_columns));
    if (list.isEmpty())
        m_strColumnString.clear();
    else {
        // The first character separates the columns and the second is the delimiter inside the
        // first column. Both are kept for writing the text again: "|,0x1,80,+,Name" gives '|' and
        // ','.
        m_strColumnString = list;
        m_chOuter = char(list.at(0).toLatin1());
        if (list.size() > 1)
            m_chInner = char(list.at(1).toLatin1());
    }
    BuildColumns(m_cols, m_strColumnString);
    ReInitialize();
}

void CGridWnd::SetColumnMask(UINT mask)
{
    // Before the grid is built there is nothing to redraw and no step to record; the new
    // visibility only goes into the text and the list.
    if (!Initialized()) {
        std::vector<CGridCol> cols;
        BuildColumns(cols, m_strColumnString);
        TevGrid::SetColumnMask(cols, mask);
        BuildGridString(cols, m_strColumnString, m_chOuter, m_chInner);
        m_cols = cols;
        return;
    }
    const QString before = m_strColumnString;
    TevGrid::SetColumnMask(m_cols, mask);
    // Must come before OnChangedCols(TRUE), which parses the text again and would otherwise bring
    // back the old visibility.
    UpdateColumnString();
    if (DoNotify())
        record(ur_grid_columns(this, before, m_strColumnString, ur_type_columns));
    OnChangedCols(TRUE);
}

UINT CGridWnd::GetColumnMask() const
{
    if (Initialized())
        return TevGrid::GetColumnMask(m_cols);
    std::vector<CGridCol> cols;
    BuildColumns(cols, m_strColumnString);
    return TevGrid::GetColumnMask(cols);
}

void CGridWnd::SetGLP(BOOL glp)
{
    if (glp == GetGLP())
        return;
    CTevGridWnd::SetGLP(glp);
    if (Initialized())
        InitColStyles(glp);
}

void CGridWnd::SetupGrid()
{
    CTevGridWnd::SetupGrid();
    // Rows and columns are dragged by their headers.
    verticalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsMovable(true);
}

// ---- User actions ------------------------------------------------------------------------------

BOOL CGridWnd::OnDropRows(ROWCOL first, ROWCOL last, ROWCOL dest)
{
    if (!CTevGridWnd::OnDropRows(first, last, dest))
        return FALSE;
    // The set gets the same numbers as the grid, all counted before the move, so both end up in
    // the same order.
    if (m_pDataset)
        m_pDataset->MoveRows(first, last, dest);
    if (DoNotify())
        record(ur_grid_move(this, first, last, dest));
    return TRUE;
}

BOOL CGridWnd::OnDropCols(ROWCOL first, ROWCOL last, ROWCOL dest)
{
    if (!CTevGridWnd::OnDropCols(first, last, dest))
        return FALSE;
    if (last < m_cols.size()) {
        const size_t count = last - first + 1;
        std::vector<CGridCol> moved(m_cols.begin() + first, m_cols.begin() + last + 1);
        m_cols.erase(m_cols.begin() + first, m_cols.begin() + last + 1);
        // dest counts positions before the block was taken out. Columns 2 to 3 dropped in front of
        // 6 go in at 4, since two entries before the target are gone. The lower bound of 1 keeps
        // the row header entry first.
        size_t at = first < dest ? (dest >= count ? dest - count : 0) : dest;
        at = std::clamp<size_t>(at, 1, m_cols.size());
        m_cols.insert(m_cols.begin() + at, moved.begin(), moved.end());
    }
    UpdateColumnString();
    return TRUE;
}

BOOL CGridWnd::OnTrackColWidthEnd(ROWCOL col, int width)
{
    if (col < m_cols.size()) {
        m_cols[col].m_width = width;
        // The rows write this column again because a row may fit its text to the width. The text
        // is updated last, so that saved settings carry the new width.
        if (m_pDataset)
            for (DWORD i = 0; i < m_pDataset->RowCount(); ++i) {
                const DWORD row = m_pDataset->RowByIndex(i);
                UpdateCell(m_cols[col].m_id, m_pDataset->DataByRow(row), row, col, m_dwCellExtra);
            }
        UpdateColumnString();
    }
    return CTevGridWnd::OnTrackColWidthEnd(col, width);
}

// ---- Column settings ---------------------------------------------------------------------------

HRESULT CGridWnd::SaveColumnWidthSettings(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    ComPtr<IStorage> sub;
    // The names of the sub-storage and the stream are part of the saved format and must be the
    // same here and in LoadColumnWidthSettings, odd spelling included.
    HRESULT hr = storage->CreateStorage(olestr(QStringLiteral("ColumnStrage")),
                                        STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, sub.put());
    if (FAILED(hr))
        return hr;
    ComPtr<IStream> stream;
    hr = sub->CreateStream(olestr(QStringLiteral("ColumnStream")),
                           STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put());
    if (FAILED(hr))
        return S_OK;
    try {
        CArchive ar(stream.get(), CArchive::store);
        SerializeColumnSettings(ar);
        // Closed inside the try, so that an exception while closing also ends as E_FAIL.
        ar.Close();
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CGridWnd::LoadColumnWidthSettings(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    ComPtr<IStorage> sub;
    HRESULT hr = storage->OpenStorage(olestr(QStringLiteral("ColumnStrage")), nullptr,
                                      STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put());
    if (FAILED(hr))
        return hr;
    ComPtr<IStream> stream;
    hr = sub->OpenStream(olestr(QStringLiteral("ColumnStream")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                         stream.put());
    if (FAILED(hr))
        return hr;
    try {
        CArchive ar(stream.get(), CArchive::load);
        SerializeColumnSettings(ar);
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

// Only the column text is stored. On loading, the same number of columns can be applied to the
// standing grid, while another number needs the grid built anew; before the grid exists,
// OnChangedCols returns at once and just the list and text are set.
void CGridWnd::SerializeColumnSettings(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strColumnString;
        return;
    }
    QString list;
    ar >> list;
    m_strColumnString = list;
    const size_t before = m_cols.size();
    BuildColumns(m_cols, m_strColumnString);
    if (Initialized() && m_cols.size() != before)
        ReInitialize(); // another count of columns: the grid is built again
    else
        OnChangedCols(TRUE);
}

} // namespace TevGrid
