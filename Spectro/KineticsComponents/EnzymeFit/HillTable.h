// The Hill table: activity rows analysed by the Hill plot, ln(v/(Vmax − v)) over ln[S], with each
// transform's Vmax from the Michaelis-Menten results the data set was made with (table index 2 of
// the enzyme analysis control).
#pragma once

#include "Spectro/KineticsComponents/EnzymeFit/MmGridBase.h"
#include "Spectro/KineticsComponents/EnzymeFit/SeededGds.h"
#include "Spectro/KineticsComponents/EnzymeFit/TableWnd.h"

namespace EnzymeFit {

// [S], weight and v of each row with its Hill point for the seeded Vmax of the grid's transform.
class ORVEXA_EXPORT CHillGrid : public CMmGridBase {
    Q_OBJECT
public:
    CHillGrid(CMmGridCallback* callback, TevGrid::ur_callback* undo, CDecimal_callback* decimals,
              QWidget* parent = nullptr);

protected:
    // The current data set's seeded Vmax of the transform; 0 (no Hill values) without one.
    std::optional<double> CellVmax() const override;
    std::span<const NumberColumn> NumberColumns() const override;
};

// The Hill table's header: the transform, the Hill plot's picture and the seeded Vmax (field 231).
class ORVEXA_EXPORT CHillHeader : public CFieldHeader {
    Q_OBJECT
public:
    static constexpr UINT kIcon = 203;
    static constexpr UINT kVmaxField = 231;
    CHillHeader(CTableWndBase* table, CDecimal_callback* decimals, QWidget* parent = nullptr)
        : CFieldHeader(table, decimals, kIcon, kVmaxField, parent)
    {
    }
};

class ORVEXA_EXPORT CHillTable : public seeded_table<CHillHeader, CHillGrid, CHillGds> {
    Q_OBJECT
public:
    using seeded_table::seeded_table;

protected:
    CLSID DatasetClassId() const override { return CLSID_HillGds; }
};

} // namespace EnzymeFit
