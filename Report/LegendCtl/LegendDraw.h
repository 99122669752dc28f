// Drawing a legend entry's sample (box, line, marker) and the whole legend into any painter, as
// the list shows it and as printing and drawing into a picture lay it out.
#pragma once

#include "Report/LegendCtl/LegendData.h"

#include <QFont>
#include <QList>
#include <QRect>

class QPainter;

namespace LegendCtl {

QColor colorOf(LONG colorRef);
Qt::PenStyle penStyleOf(LONG lineType);

// A marker at centre with half-sizes sx, sy; arrows (8 and 9) take their size from the font's
// text height and average character width.
void drawMarker(QPainter& p, LONG annotation, QPoint centre, int sx, int sy, const QColor& color,
                int textHeight, int averageChar);

// The sample box: framed in black, filled with the background, the line at mid-height inset by
// the pen's width, and the marker at markerX (colour false: white box, black line and marker).
void drawSample(QPainter& p, const QRect& box, const CLegendData& d, int markerX, int sx, int sy,
                int textHeight, int averageChar, bool colour);

struct LegendLine {
    QString text; // as shown: formatted name, or a text-only entry's text
    CLegendData data;
};

// The legend content in bounds: top-down while a line still fits, text-only lines without their
// first character, others a sample box eight average characters wide and the name after it.
// fillBackground false for a raster printer (the paper is the background).
void drawLegendContent(QPainter& p, QRect bounds, const QList<LegendLine>& lines, const QFont& font,
                       bool colour, bool fillBackground);

} // namespace LegendCtl
