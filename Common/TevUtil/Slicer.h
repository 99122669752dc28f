// Cuts header, footer, column and corner pieces off the remaining drawing rectangle of a control.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QRect>

namespace TevUtil {

// A rectangle by its edges, right and bottom exclusive (the Win32 RECT).
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    QRect toQRect() const { return QRect(int(left), int(top), int(Width()), int(Height())); }
    static RECT fromQRect(const QRect& r)
    {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    friend bool operator==(const RECT&, const RECT&) = default;
};
using CRect = RECT;

class ORVEXA_EXPORT CSlicer {
public:
    // Slicing flags: a strip across the width, a strip along the height (both: a corner box),
    // measured from the right or from the bottom edge instead of the left or top.
    enum : UINT { Horizontal = 0x1, Vertical = 0x2, FromRight = 0x4, FromBottom = 0x8 };
    // The edge formulas of a piece (L, T, R, B: the remaining rectangle; dx, dy, w, h: the piece's
    // left, top, width and height as given).
    enum Code : int {
        None = 0,
        L = 1,     // L
        LDx = 2,   // L + dx
        LDxW = 3,  // L + dx + w
        T = 4,     // T
        TDy = 5,   // T + dy
        TDyH = 6,  // T + dy + h
        R = 7,     // R
        RDx = 8,   // R - dx
        RDxW = 9,  // R - dx - w
        B = 10,    // B
        BDy = 11,  // B - dy
        BDyH = 12, // B - dy - h
    };
    static const Code s_Codes[16][4]; // by flags & 0xF: left, top, right, bottom

    CSlicer() = default;
    CSlicer(const RECT& remaining) : m_rect(remaining) {}
    CSlicer& operator=(const RECT& remaining)
    {
        m_rect = remaining;
        return *this;
    }
    operator const RECT&() const { return m_rect; }

    // Places piece (its left/top as offsets, its size) against the remaining rectangle; false
    // (piece unchanged) unless Horizontal or Vertical is set.
    bool Slice(CRect& piece, UINT flags) const;
    // The same and, with shrink, cuts the piece off the remaining rectangle.
    bool Slice(CRect& piece, UINT flags, bool shrink);
    static void DumpTable() {}

private:
    LONG Compute(Code code, const CRect& piece) const;
    RECT m_rect;
};

} // namespace TevUtil
