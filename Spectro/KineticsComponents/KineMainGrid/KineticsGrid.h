// The grid window of the kinetics main table: one row per time course, the columns of the
// table's column spec, its cell controls (numbers with digits, units and a placeholder; data-set
// names; the time columns' headers) and the activity transfer format on the clipboard.
#pragma once

#include "Common/TevGrid/CellControls.h"
#include "Common/TevGrid/DatasetGrid.h"
#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsData.h"

#include <optional>

namespace KineMainGrid {

using TevGrid::ROWCOL;

// Cell controls of the grid.
inline constexpr UINT kNumberControl = 256;
inline constexpr UINT kDatasetControl = 264;
inline constexpr UINT kTimeUnitControl = 265;

// The header of a time column: the cell's value text when it holds one, else the header text.
class CTimeUnit : public TevGrid::CGXStatic {
public:
    using CGXStatic::CGXStatic;
    BOOL GetControlText(QString& out, ROWCOL row, ROWCOL col, const QString* raw,
                        const TevGrid::CGXStyle& style) override;
};

// The values the grid reads of its control.
class CKineticsGridOwner : public CKineticsDataCB {
public:
    virtual short GetDecimals(UINT field) = 0;
};

class ORVEXA_EXPORT CKineticsGrid : public TevGrid::CGridWnd {
    Q_OBJECT
public:
    CKineticsGrid(CKineticsGridOwner* owner, TevGrid::CTevGridCallback* callback, TevGrid::ur_callback* undo,
                  QWidget* parent = nullptr);
    ~CKineticsGrid() override;

    CKineticsDataset* Dataset() { return static_cast<CKineticsDataset*>(GetDataset()); }
    CKineticsData* Row(const QString& name);
    // Refreshes the row's fields in mask.
    void RefreshRow(const CKineticsData* row, UINT mask);
    // The data-set name cells' display format.
    void SetDatasetFormat(int format);

    // The activities of all rows or of the selected ones; rows without results are left out.
    std::optional<std::vector<std::uint8_t>> ActivityBlock(bool all) const;
    // Grid rows the selection touches, in order.
    std::vector<DWORD> SelectedRows() const;

    // ---- CGridWnd ----
    void SetDataset(TevGrid::CGridDataset* dataset) override;
    void RegisterControls() override;
    void InitColStyles(int glp) override;
    void InitCols() override;
    void OnAddRow(DWORD row) override;
    BOOL CanEdit(ROWCOL row, ROWCOL col) const override;
    void PreProcessExportedText(QString& text, ROWCOL row, ROWCOL col) const override;
    void SetupGrid() override;
    BOOL CacheData(QMimeData* source, int all) const override;

private:
    CKineticsGridOwner* m_owner;
    TevGrid::CGXDataset* m_datasetControl = nullptr;
};

} // namespace KineMainGrid
