// The stock Font property through dispatch: a font travels as a font object (VT_DISPATCH) with the
// standard font members Name (0), Size (2, points as currency), Bold (3), Italic (4),
// Underline (5), Strikethrough (6), Weight (7) and Charset (8). A control answers a get with a
// new object holding a copy of its font; a put reads those members from whatever object comes.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"
#include "Platform/Com/Unknown.h"

#include <QFont>

namespace TevOcx {

enum : DISPID {
    DISPID_FONT_NAME = 0,
    DISPID_FONT_SIZE = 2,
    DISPID_FONT_BOLD = 3,
    DISPID_FONT_ITALIC = 4,
    DISPID_FONT_UNDER = 5,
    DISPID_FONT_STRIKE = 6,
    DISPID_FONT_WEIGHT = 7,
    DISPID_FONT_CHARSET = 8,
};

// A font object holding a copy of the font; its members can be read and changed.
ORVEXA_EXPORT ComPtr<IDispatch> MakeFontDispatch(const QFont& font);
// The font an object describes: name and size are required (false when either is missing, empty,
// or out of range: 1 to 1638 points); the other members are taken when present.
ORVEXA_EXPORT bool ReadFontDispatch(IDispatch* object, QFont& font);

} // namespace TevOcx
