/*
 * Specialises the base grid for the table without inhibitor: it supplies the X and Y kinds of each
 * transform, the number columns with their decimals, and the captions of the two axis columns. The
 * base asks for the kinds whenever it writes an X or Y cell, so captions and cell values both
 * follow m_nTransform and must change together.
 */
#include "Spectro/KineticsComponents/EnzymeFit/MmGrid.h"

namespace EnzymeFit {

using EnzymeData::EnzymeMath;

CMmGrid::CMmGrid(CMmGridCallback* callback, TevGrid::ur_callback* undo, CDecimal_callback* decimals,
                 QWidget* parent)
    : CMmGridBase(enzymeFitString(IDS_MM_DEFAULT_COLUMNS), callback, undo, decimals, parent)
{
}

unsigned CMmGrid::XKindOf(int transform) const
{
    return EnzymeMath::XKindOf(transform);
}

unsigned CMmGrid::YKindOf(int transform) const
{
    return EnzymeMath::YKindOf(transform);
}

std::span<const NumberColumn> CMmGrid::NumberColumns() const
{
    // Static, because the returned span only points at the array.
    static constexpr NumberColumn columns[] = {
        {EnzymeData::KindSubstrate, &CDecimal_callback::GetSubstrateDecimals, true},
        {EnzymeData::KindX, &CDecimal_callback::GetXDecimals, false},
        {EnzymeData::KindY, &CDecimal_callback::GetYDecimals, false},
    };
    return columns;
}

void CMmGrid::InitCols()
{
    CMmGridBase::InitCols();
    UpdateAxisCaptions();
}

void CMmGrid::SetMethod(int transform)
{
    // Compared before the base call, which overwrites m_nTransform.
    const bool changed = transform != m_nTransform;
    CMmGridBase::SetMethod(transform);
    if (changed)
        UpdateAxisCaptions();
}

void CMmGrid::UpdateAxisCaptions()
{
    // The transform is the index into the caption lists, so a value outside them leaves the
    // captions alone.
    if (!Initialized() || m_nTransform < 0 || m_nTransform >= EnzymeData::kTransformCount)
        return;
    ChangeColumnHeader(EnzymeData::KindX, enzymeFitField(IDS_MM_X_CAPTIONS, m_nTransform));
    ChangeColumnHeader(EnzymeData::KindY, enzymeFitField(IDS_MM_Y_CAPTIONS, m_nTransform));
}

} // namespace EnzymeFit
