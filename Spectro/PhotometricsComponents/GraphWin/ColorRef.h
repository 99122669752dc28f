// Colours as the graph keeps them (0x00BBGGRR) and as Qt draws them.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <QColor>

namespace GraphWin {

inline QColor ToQColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline COLORREF ToColorRef(const QColor& c)
{
    return COLORREF(c.red()) | (COLORREF(c.green()) << 8) | (COLORREF(c.blue()) << 16);
}

} // namespace GraphWin
