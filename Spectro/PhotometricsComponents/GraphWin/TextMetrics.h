// The label font's measures on a device (screen, image, printer), under the names the layout uses.
#pragma once

#include "Platform/Base/Export.h"

#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <QFont>

class QPaintDevice;

namespace GraphWin {

struct TextMetrics {
    int tmHeight = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmOverhang = 0;
    bool trueType = true;     // every font can be rotated
    int numericCharWidth = 0; // width of "0123456789" div 10 - 2
    int widestLabel = 0;      // width of the fallback format's text of -10000.0
    int dpiX = 96, dpiY = 96;

    int lineHeight() const { return tmHeight + tmExternalLeading; }
    int charWidth() const { return tmAveCharWidth + tmOverhang; }
    // Room for a vertical title: a line height when the font rotates.
    int titleWidth() const { return trueType ? lineHeight() : tmMaxCharWidth; }
};

// The font a LOGFONT names, at pointSize tenths of a point (the one place the two meet).
ORVEXA_EXPORT QFont FontFromLogFont(const LogFont& logFont, int pointSize);
ORVEXA_EXPORT QString FaceNameOf(const LogFont& logFont);
ORVEXA_EXPORT void SetFaceName(LogFont& logFont, const QString& face);

// Measures font on device (null: the screen); fallbackFormat formats the widest label.
ORVEXA_EXPORT TextMetrics MeasureText(const QFont& font, const QPaintDevice* device,
                                      const QString& fallbackFormat);

} // namespace GraphWin
