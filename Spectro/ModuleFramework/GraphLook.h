// The spectrum graph's colours and line styles as Qt draws them, for the pictures a module makes
// of a data set's look (legend images in trees and lists).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QColor>

#include <span>

namespace Spectrum {

// The graph keeps colours as 0x00BBGGRR.
inline QColor GraphColour(DWORD c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A graph line style by the module's own table of styles (index: the style number); a number the
// table does not hold draws solid.
inline Qt::PenStyle GraphPenStyle(long style, std::span<const Qt::PenStyle> styles)
{
    return style >= 0 && size_t(style) < styles.size() ? styles[size_t(style)] : Qt::SolidLine;
}

} // namespace Spectrum
