#include "Spectro/KineticsComponents/EnzymeFit/MmGrid.h"

namespace EnzymeFit {

using EnzymeData::EnzymeMath;
using TevGrid::CGXStyle;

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

void CMmGrid::InitColStyles(int glp)
{
    CMmGridBase::InitColStyles(glp);
    auto number = [&](UINT kind, short digits, bool readOnly) {
        SetColStyle(kind, CGXStyle()
                              .SetControl(kFloatControl)
                              .SetReadOnly(readOnly)
                              .SetUserAttribute(kDecimalsAttribute, QString::number(digits)));
    };
    number(EnzymeData::KindSubstrate, decimals(&CDecimal_callback::GetSubstrateDecimals), glp != 0);
    number(EnzymeData::KindX, decimals(&CDecimal_callback::GetXDecimals), true);
    number(EnzymeData::KindY, decimals(&CDecimal_callback::GetYDecimals), true);
}

void CMmGrid::InitCols()
{
    CMmGridBase::InitCols();
    UpdateAxisCaptions();
}

void CMmGrid::SetMethod(int transform)
{
    const bool changed = transform != m_nTransform;
    CMmGridBase::SetMethod(transform);
    if (changed)
        UpdateAxisCaptions();
}

void CMmGrid::UpdateAxisCaptions()
{
    if (!Initialized() || m_nTransform < 0 || m_nTransform >= EnzymeData::kTransformCount)
        return;
    ChangeColumnHeader(EnzymeData::KindX, enzymeFitField(IDS_MM_X_CAPTIONS, m_nTransform));
    ChangeColumnHeader(EnzymeData::KindY, enzymeFitField(IDS_MM_Y_CAPTIONS, m_nTransform));
}

} // namespace EnzymeFit
