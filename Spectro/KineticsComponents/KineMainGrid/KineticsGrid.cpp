/*
 * Shows the kinetics rows as a grid and ties three parties together: the row set, the control that
 * owns the grid, and the cell controls. SetDataset gives the rows their callback to the owner, and
 * the owner in turn supplies the digits and the name format when styles and controls are set up.
 * Changes made to a row elsewhere come in through RefreshRow, which finds the grid row by name.
 * For the clipboard, the selection or the whole set is turned into a block of activities and put
 * beside the formats of the base grid.
 */
#include "Spectro/KineticsComponents/KineMainGrid/KineticsGrid.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridStrings.h"

#include <QHeaderView>
#include <QMimeData>

#include <set>

namespace KineMainGrid {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;

BOOL CTimeUnit::GetControlText(QString& out, ROWCOL row, ROWCOL col, const QString* raw,
                               const CGXStyle& style)
{
    // An empty value counts as none, so clearing the cell brings the base's header text back.
    if (style.GetIncludeValue() && !style.GetValue().isEmpty()) {
        out = style.GetValue();
        return TRUE;
    }
    return CGXStatic::GetControlText(out, row, col, raw, style);
}

CKineticsGrid::CKineticsGrid(CKineticsGridOwner* owner, TevGrid::CTevGridCallback* callback,
                             TevGrid::ur_callback* undo, QWidget* parent)
    : CGridWnd(kineString(IDS_KINE_DEFAULT_COLUMNS), 1, InitOnCreate, callback, undo, parent), m_owner(owner)
{
}

CKineticsGrid::~CKineticsGrid()
{
    // The control holds its own reference to the rows, and a host may hold one too, so they can
    // outlive the grid and must not call an owner through it any more.
    if (Dataset())
        Dataset()->SetCallback(nullptr);
}

CKineticsData* CKineticsGrid::Row(const QString& name)
{
    return Dataset() ? Dataset()->Row(name) : nullptr;
}

void CKineticsGrid::RefreshRow(const CKineticsData* row, UINT mask)
{
    if (!row || !Dataset())
        return;
    // The lookup goes by the row's current name, so a rename has to be stored in the row before
    // the refresh. A row that is not in the set is skipped.
    const DWORD gridRow = Dataset()->RowByName(row->RowName());
    if (gridRow != TevGrid::CGridDataset::npos)
        UpdateRow(gridRow, mask);
}

void CKineticsGrid::SetDatasetFormat(int format)
{
    // Before RegisterControls has run there is no control to tell; the format is not lost, as
    // RegisterControls asks the owner for it.
    if (m_datasetControl)
        m_datasetControl->SetFormat(format);
}

void CKineticsGrid::SetDataset(TevGrid::CGridDataset* dataset)
{
    // The old set is cut off before the new one is bound, or its rows would go on reporting to
    // this owner.
    if (Dataset())
        Dataset()->SetCallback(nullptr);
    if (auto* rows = dynamic_cast<CKineticsDataset*>(dataset))
        rows->SetCallback(m_owner);
    CGridWnd::SetDataset(dataset);
}

void CKineticsGrid::RegisterControls()
{
    RegisterControl(kNumberControl, std::make_unique<TevGrid::CGXFloat>(
                                        this, kDigitsAttribute, kUnitsAttribute, kPlaceholderAttribute));
    auto names = std::make_unique<TevGrid::CGXDataset>(
        this, TevUtil::CDatasetName::Format(m_owner ? m_owner->GetDatasetFormat() : 0));
    // The plain pointer is taken before the move, because the grid owns the control afterwards;
    // SetDatasetFormat works through it.
    m_datasetControl = names.get();
    RegisterControl(kDatasetControl, std::move(names));
    RegisterControl(kTimeUnitControl, std::make_unique<CTimeUnit>(this));
}

// Digits are written into the column styles here, so a changed digits property shows after the
// grid is initialised again. Result columns are read-only in either mode; a non-zero glp also
// locks the region times and both factors, while sample ID, comment and the check boxes stay
// editable.
void CKineticsGrid::InitColStyles(int glp)
{
    auto number = [&](UINT field, bool readOnly) {
        const int digits = ClampDecimals(m_owner ? m_owner->GetDecimals(field) : 3);
        SetColStyle(field, CGXStyle()
                               .SetControl(kNumberControl)
                               .SetReadOnly(readOnly)
                               .SetUserAttribute(kDigitsAttribute, QString::number(digits)));
    };
    SetColStyle(FieldSampleID, CGXStyle().SetControl(TevGrid::GX_IDS_CTRL_EDIT).SetReadOnly(false));
    SetColStyle(FieldComment, CGXStyle().SetControl(TevGrid::GX_IDS_CTRL_EDIT).SetReadOnly(false));
    for (UINT check : {FieldGraph, FieldRegionShown})
        SetColStyle(check, CGXStyle()
                               .SetControl(TevGrid::GX_IDS_CTRL_CHECKBOX)
                               .SetReadOnly(false)
                               .SetHorizontalAlignment(CGXStyle::center));
    for (UINT result : {FieldActivity, FieldWavelength, FieldInitial, FieldSD, FieldMAbsMin})
        number(result, true);
    for (UINT editable : {FieldStart, FieldEnd, FieldFactor, FieldCorrection})
        number(editable, glp != 0);
}

void CKineticsGrid::InitCols()
{
    CGridWnd::InitCols();
    for (UINT field : {FieldStart, FieldEnd}) {
        const DWORD col = FindCol(field);
        // The column spec may leave a time column out, in which case there is no header cell in
        // row 0 to style.
        if (col != 0xFFFFFFFF && col <= GetColCount())
            SetStyleRange(CGXRange(0, col), CGXStyle().SetControl(kTimeUnitControl));
    }
}

void CKineticsGrid::OnAddRow(DWORD row)
{
    SetStyleRange(CGXRange(row, 0), CGXStyle().SetControl(kDatasetControl));
    CGridWnd::OnAddRow(row);
}

BOOL CKineticsGrid::CanEdit(ROWCOL row, ROWCOL col) const
{
    if (!CGridWnd::CanEdit(row, col))
        return FALSE;
    const DWORD field = FieldIdOf(col);
    if (field != FieldStart && field != FieldEnd)
        return TRUE;
    // A new region is snapped to sample times, so a row without a course has nothing to snap to
    // and its start and end stay locked.
    const auto* data =
        GetDataset() ? dynamic_cast<const CKineticsData*>(GetDataset()->DataByRow(row)) : nullptr;
    return data && data->HoldsCourse() ? TRUE : FALSE;
}

void CKineticsGrid::PreProcessExportedText(QString& text, ROWCOL row, ROWCOL col) const
{
    // Text columns are qualified always, numbers only when they would split the record (the base
    // qualifies the headers and the file column).
    const DWORD field = FieldIdOf(col);
    if (m_bCSV && m_chQualifier != 0 && row != 0 && col != 0 &&
        (field == FieldSampleID || field == FieldComment)) {
        AddTextQualifiers(text, m_chQualifier);
        return;
    }
    CGridWnd::PreProcessExportedText(text, row, col);
}

void CKineticsGrid::SetupGrid()
{
    CGridWnd::SetupGrid();
    // Columns keep their place: the column order is the column spec's (the Columns page sets it).
    horizontalHeader()->setSectionsMovable(false);
}

std::vector<DWORD> CKineticsGrid::SelectedRows() const
{
    // The set merges overlapping ranges and sorts: rows 2 to 4 and 3 to 5 give 2, 3, 4, 5.
    // Starting at 1 keeps the header row out, so a range from 0 to 3 gives 1, 2, 3.
    std::set<DWORD> rows;
    const ROWCOL count = GetRowCount();
    for (const CGXRange& range : GetSelection()) {
        const CGXRange r = range.ExpandTo(count, GetColCount());
        for (ROWCOL row = std::max<ROWCOL>(r.top, 1); row <= std::min(r.bottom, count); ++row)
            rows.insert(row);
    }
    return {rows.begin(), rows.end()};
}

// No value comes back when there is no row set. An empty selection still gives a block, with no
// entries.
std::optional<std::vector<std::uint8_t>> CKineticsGrid::ActivityBlock(bool all) const
{
    const auto* rows = GetDataset();
    if (!rows)
        return std::nullopt;
    std::vector<DWORD> gridRows;
    if (all) {
        for (DWORD i = 0; i < rows->RowCount(); ++i)
            gridRows.push_back(rows->RowByIndex(i));
    } else {
        gridRows = SelectedRows();
    }
    ActivityTransfer transfer;
    for (DWORD gridRow : gridRows) {
        const auto* row = dynamic_cast<const CKineticsData*>(rows->DataByRow(gridRow));
        if (!row)
            continue;
        // Fewer than two region points give no line, unless the results were loaded; such a row is
        // left out and the flag records that the list is incomplete.
        if (!row->HasResults()) {
            transfer.skipped = true;
            continue;
        }
        transfer.entries.push_back({row->RowName().toStdU16String(), row->Activity()});
    }
    return WriteActivityTransfer(transfer);
}

BOOL CKineticsGrid::CacheData(QMimeData* source, int all) const
{
    if (!source)
        return FALSE;
    const auto block = ActivityBlock(all != 0);
    if (!block)
        return FALSE;
    // QByteArray copies the bytes here, so the block may go at the end of the function.
    source->setData(TevOcx::ClipboardMimeType(QString::fromLatin1(kActivityFormatName)),
                    QByteArray(reinterpret_cast<const char*>(block->data()), qsizetype(block->size())));
    return CGridWnd::CacheData(source, all);
}

} // namespace KineMainGrid
