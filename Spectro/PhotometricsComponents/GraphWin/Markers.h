// Marker shapes drawn at a pixel: triangle, diamond, square, bars, plus, cross and two arrows.
#pragma once

#include "Platform/Base/Export.h"

class QPainter;
class QFontMetrics;

namespace GraphWin {

inline constexpr int kMaxMarkerStyle = 9;

// Draws marker style 1..9 at (x, y) with the painter's pen and brush, sized from the text height and
// average character width of fm; other styles draw nothing.
ORVEXA_EXPORT void DrawMarker(QPainter& painter, int x, int y, int style, const QFontMetrics& fm);

} // namespace GraphWin
