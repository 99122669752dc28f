/*
 * Supplies what the Hill table's grid adds to the common grid: the seeded Vmax its Hill cells are
 * worked out from, and its three number columns with their decimals.
 */
#include "Spectro/KineticsComponents/EnzymeFit/HillTable.h"

namespace EnzymeFit {

CHillGrid::CHillGrid(CMmGridCallback* callback, TevGrid::ur_callback* undo, CDecimal_callback* decimals,
                     QWidget* parent)
    : CMmGridBase(enzymeFitString(IDS_HILL_DEFAULT_COLUMNS), callback, undo, decimals, parent)
{
}

std::optional<double> CHillGrid::CellVmax() const
{
    // The cast gives null for no data set as well as for one of another class; both end in 0.0,
    // never in an empty optional.
    const auto* set = dynamic_cast<const CSeededGds*>(GetDataset());
    double vmax = 0, km = 0;
    return set && set->SeededValues(m_nTransform, vmax, km) ? vmax : 0.0;
}

std::span<const NumberColumn> CHillGrid::NumberColumns() const
{
    static constexpr NumberColumn columns[] = {
        {EnzymeData::KindSubstrate, &CDecimal_callback::GetSubstrateDecimals, true},
        {EnzymeData::KindLogS, &CDecimal_callback::GetXDecimals, false},
        {EnzymeData::KindHillRatio, &CDecimal_callback::GetYDecimals, false},
    };
    return columns;
}

} // namespace EnzymeFit
