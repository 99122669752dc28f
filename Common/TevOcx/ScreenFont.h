// A font sized in screen pixels. A control draws in logical units that are screen pixels (the base
// scales a printer's painter to them), so a font sized in points would grow with the device's
// resolution a second time; sized in screen pixels the text keeps its size on any device.
#pragma once

#include "Common/TevOcx/TevOleControl.h"

#include <QFont>

#include <cmath>

namespace TevOcx {

inline QFont ScreenPixelFont(QFont font)
{
    if (font.pointSizeF() > 0)
        font.setPixelSize(std::max(
            1, int(std::lround(font.pointSizeF() * CTevOleControl::GetLogPixels(nullptr).height() / 72.0))));
    return font;
}

} // namespace TevOcx
