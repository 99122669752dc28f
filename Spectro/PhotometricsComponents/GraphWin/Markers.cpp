/*
 * Draws the small point symbols of the graph, with all sizes derived from the font metrics passed
 * in, so a symbol grows with the text beside it.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Markers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace GraphWin {

void DrawMarker(QPainter& painter, int x, int y, int style, const QFontMetrics& fm)
{
    const int h = fm.height();
    const int m = h / 4;
    // Rounded, while m is cut off: a text height of 15 gives m = 3 but r = 4, so plus and cross
    // can reach one pixel further than the polygons.
    const int r = int(std::trunc(h * 0.25 + 0.5));
    const int w = fm.averageCharWidth() / 3;
    const auto polygon = [&](std::initializer_list<QPoint> points) { painter.drawPolygon(QPolygon(points)); };
    const auto line = [&](int x2, int y2) { painter.drawLine(x, y, x2, y2); };
    switch (style) {
    case 1:
        polygon({{x, y - m}, {x - m, y + m}, {x + m, y + m}});
        break;
    case 2:
        polygon({{x, y - m}, {x + m, y}, {x, y + m}, {x - m, y}});
        break;
    case 3:
        polygon({{x + m, y - m}, {x + m, y + m}, {x - m, y + m}, {x - m, y - m}});
        break;
    case 4:
        painter.drawLine(x, y - m, x, y + m);
        break;
    case 5:
        painter.drawLine(x, y - 2 * m, x, y + 2 * m);
        break;
    case 6:
        line(x, y + r), line(x - r, y), line(x, y - r), line(x + r, y);
        break;
    case 7:
        line(x + r, y + r), line(x - r, y + r), line(x + r, y - r), line(x - r, y - r);
        break;
    case 8:
        // The arrow's tip is the marked pixel itself; the shaft runs down from it by a full text
        // height, and style 9 mirrors this upwards.
        line(x, y + h);
        polygon({{x, y}, {x + w, y + h / 2}, {x, y + h / 3}, {x - w, y + h / 2}});
        break;
    case 9:
        line(x, y - h);
        polygon({{x, y}, {x + w, y - h / 2}, {x, y - h / 3}, {x - w, y - h / 2}});
        break;
    default:
        break;
    }
}

} // namespace GraphWin
