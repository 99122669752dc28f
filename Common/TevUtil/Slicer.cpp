/*
 * Places pieces against the rectangle that remains free and, on request, shrinks it so that the
 * next piece lands beside the last. The low four flag bits pick a table row with one formula per
 * edge, which Compute evaluates. A piece goes in as offsets and size but comes out as edges, so it
 * has to be set up afresh before it is sliced again.
 */
#include "Common/TevUtil/Slicer.h"

#include <utility>

namespace TevUtil {

const CSlicer::Code CSlicer::s_Codes[16][4] = {
    {None, None, None, None}, // 0
    {LDx, TDy, R, TDyH},      // 1: strip at the top
    {LDx, TDy, LDxW, B},      // 2: strip at the left
    {LDx, TDy, LDxW, TDyH},   // 3: top-left box
    {None, None, None, None}, // 4
    {L, TDy, RDx, TDyH},      // 5
    {RDxW, TDy, RDx, B},      // 6: strip at the right
    {RDxW, TDy, RDx, TDyH},   // 7: top-right box
    {None, None, None, None}, // 8
    {LDx, BDyH, R, BDy},      // 9: strip at the bottom
    {LDx, T, LDxW, BDy},      // 10
    {LDx, BDyH, LDxW, BDy},   // 11: bottom-left box
    {None, None, None, None}, // 12
    {L, BDyH, RDx, BDy},      // 13
    {RDxW, T, RDx, BDy},      // 14
    {RDxW, BDyH, RDx, BDy},   // 15: bottom-right box
};

LONG CSlicer::Compute(Code code, const CRect& piece) const
{
    LONG dx = piece.left, dy = piece.top, w = piece.Width(), h = piece.Height();
    // A mirrored remaining rectangle measures the other way.
    if (m_rect.right < m_rect.left) {
        // With left 100 and right 0, offset 10 and width 20 become -10 and -20, so LDx gives 90
        // and LDxW gives 70.
        dx = -dx;
        w = -w;
    }
    if (m_rect.bottom < m_rect.top) {
        dy = -dy;
        h = -h;
    }
    switch (code) {
    case L:
        return m_rect.left;
    case LDx:
        return m_rect.left + dx;
    case LDxW:
        return m_rect.left + dx + w;
    case T:
        return m_rect.top;
    case TDy:
        return m_rect.top + dy;
    case TDyH:
        return m_rect.top + dy + h;
    case R:
        return m_rect.right;
    case RDx:
        return m_rect.right - dx;
    case RDxW:
        return m_rect.right - dx - w;
    case B:
        return m_rect.bottom;
    case BDy:
        return m_rect.bottom - dy;
    case BDyH:
        return m_rect.bottom - dy - h;
    case None:
        break;
    }
    return 0;
}

bool CSlicer::Slice(CRect& piece, UINT flags) const
{
    if (!(flags & (Horizontal | Vertical)))
        return false;
    const Code* row = s_Codes[flags & 0xF];
    const CRect old = piece;
    // Example: remaining 0, 0, 100, 50 and a piece of height 10 without offsets, cut with
    // Horizontal and FromBottom (row 9), give 0, 40, 100, 50.
    piece = CRect{Compute(row[0], old), Compute(row[1], old), Compute(row[2], old), Compute(row[3], old)};
    return true;
}

bool CSlicer::Slice(CRect& piece, UINT flags, bool shrink)
{
    if (!std::as_const(*this).Slice(piece, flags))
        return false;
    if (shrink) {
        // The piece's inner edge becomes the new boundary, so an offset gap goes with it; the
        // example above lowers bottom from 50 to 40. A corner box shrinks both axes.
        if (flags & Horizontal) {
            if (flags & FromBottom)
                m_rect.bottom = piece.top;
            else
                m_rect.top = piece.bottom;
        }
        if (flags & Vertical) {
            if (flags & FromRight)
                m_rect.right = piece.left;
            else
                m_rect.left = piece.right;
        }
    }
    return true;
}

} // namespace TevUtil
