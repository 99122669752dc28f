/*
 * Translates the control and alignment numbers of a column record into grid attributes and merges
 * them into a cell's style. ApplyColumnStyle has ColumnCellStyle build a fresh style, which passes
 * the record's numbers through the three translators. Nothing is kept between calls, so a changed
 * record takes effect only when it is applied again.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"

namespace PhotoTbl {

using TevGrid::CGXStyle;

UINT GridControlFor(DWORD cellControl)
{
    switch (cellControl) {
    case kCellEdit:
        return TevGrid::GX_IDS_CTRL_EDIT;
    case kCellStatic:
        return TevGrid::GX_IDS_CTRL_STATIC;
    default:
        return UINT(cellControl);
    }
}

CGXStyle::HorzAlign GridHorzAlign(DWORD align)
{
    switch (align) {
    case kAlignCenter:
        return CGXStyle::center;
    case kAlignRight:
        return CGXStyle::right;
    // Takes kAlignLeft (0) and any number not listed above.
    default:
        return CGXStyle::left;
    }
}

CGXStyle::VertAlign GridVertAlign(DWORD align)
{
    switch (align) {
    case kAlignVCenter:
        return CGXStyle::vcenter;
    case kAlignBottom:
        return CGXStyle::bottom;
    default:
        return CGXStyle::top;
    }
}

CGXStyle ColumnCellStyle(const CColumnNode& column)
{
    CGXStyle style;
    // A zero control is left unset in the style instead of being passed on as control number 0.
    if (column.m_dwCellControl != 0)
        style.SetControl(GridControlFor(column.m_dwCellControl));
    style.SetHorizontalAlignment(GridHorzAlign(column.m_dwHAlign))
        .SetVerticalAlignment(GridVertAlign(column.m_dwVAlign))
        .SetReadOnly(column.m_bReadOnly);
    return style;
}

void ApplyColumnStyle(TevGrid::CGXStyle& style, const CColumnNode& column)
{
    if (column.m_nColumnType > colEquation)
        return;
    style.ChangeStyle(ColumnCellStyle(column));
}

} // namespace PhotoTbl
