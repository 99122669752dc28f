// The device a graph is drawn for: whose metrics count, whether it prints, whether it has colour.
#pragma once

#include "Platform/Base/Export.h"

class QPaintDevice;

namespace GraphWin {

// False for a printer set to grey scale and for a one-bit image: those draw black on white.
ORVEXA_EXPORT bool IsColorDevice(const QPaintDevice* device);

struct PlotDevice {
    const QPaintDevice* device = nullptr; // null: the screen
    bool printing = false;
    bool color = true;

    ORVEXA_EXPORT static PlotDevice of(const QPaintDevice* device);
};

} // namespace GraphWin
