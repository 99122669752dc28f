// The Win32 system colours, answered from the application palette through one table, so that
// drawing code written against COLOR_* indexes follows the user's Qt theme.
#pragma once

#include "Platform/Base/Export.h"

#include <QColor>
#include <QPalette>

// System colour indexes (the Win32 values).
enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
    COLOR_DESKTOP = COLOR_BACKGROUND,
    COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_3DSHADOW = COLOR_BTNSHADOW,
    COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT,
};

namespace TevUI {

// Where a system colour comes from in a palette.
struct SysColorRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette entry of a system colour; false for an index that is not a system colour.
ORVEXA_EXPORT bool sysColorRole(int index, SysColorRole& role);

} // namespace TevUI

// The colour of a system colour index in the application palette (or the palette given); an
// unknown index gives black, as the platform does.
ORVEXA_EXPORT QColor GetSysColor(int index);
ORVEXA_EXPORT QColor GetSysColor(int index, const QPalette& palette);
