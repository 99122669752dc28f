/*
 * Paints legend samples and whole legends with any QPainter. The content routine lays out the
 * lines top-down and hands each sample box to the sample routine, which draws frame, line and then
 * marker, turning the entry's stored numbers into Qt colours and pen styles on the way. Each
 * drawing routine saves and restores the painter, so pens, brushes and clips set in one do not
 * reach its caller.
 */
#include "Report/LegendCtl/LegendDraw.h"

#include "Report/LegendCtl/ILegendCtl.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace LegendCtl {

// Red sits in the low byte, so 0x000000FF gives pure red and 0x00FF0000 pure blue; the top byte is
// ignored.
QColor colorOf(LONG colorRef)
{
    const auto c = quint32(colorRef);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

Qt::PenStyle penStyleOf(LONG lineType)
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    // A type outside 0 to 5 falls back to a solid line instead of reading past the table.
    return lineType >= 0 && lineType < LONG(std::size(kStyles)) ? kStyles[lineType] : Qt::SolidLine;
}

void drawMarker(QPainter& p, LONG annotation, QPoint c, int sx, int sy, const QColor& color, int textHeight,
                int averageChar)
{
    if (annotation < 1 || annotation > 9)
        return;
    p.save();
    p.setPen(QPen(color, 1, Qt::SolidLine));
    p.setBrush(color);
    const int x = c.x(), y = c.y();
    switch (annotation) {
    case 1:
        p.drawPolygon(QPolygon({QPoint(x, y - sy), QPoint(x - sx, y + sy), QPoint(x + sx, y + sy)}));
        break;
    case 2:
        p.drawPolygon(QPolygon({QPoint(x, y - sy), QPoint(x + sx, y), QPoint(x, y + sy), QPoint(x - sx, y)}));
        break;
    case 3:
        p.drawRect(QRect(QPoint(x - sx, y - sy), QPoint(x + sx, y + sy)));
        break;
    case 4:
        p.drawLine(x, y - sy, x, y + sy);
        break;
    case 5:
        p.drawLine(x, y - 2 * sy, x, y + 2 * sy);
        break;
    case 6:
        p.drawLine(x - sx, y, x + sx, y);
        p.drawLine(x, y - sy, x, y + sy);
        break;
    case 7:
        p.drawLine(x - sx, y - sy, x + sx, y + sy);
        p.drawLine(x - sx, y + sy, x + sx, y - sy);
        break;
    // Since y grows downwards, a positive dir puts the shaft below the tip and the arrow points
    // up. With a text height of 15 and an average character of 6, arrow 8 has its shaft end at y +
    // 15, its barbs 2 pixels to each side at y + 7 and its notch at y + 5.
    default: { // arrows: up (8) or down (9), tip at the centre
        const int dir = annotation == 8 ? 1 : -1;
        const int side = std::max(1, averageChar / 3);
        p.drawLine(x, y, x, y + dir * textHeight);
        p.drawPolygon(
            QPolygon({QPoint(x, y), QPoint(x - side, y + dir * textHeight / 2),
                      QPoint(x, y + dir * textHeight / 3), QPoint(x + side, y + dir * textHeight / 2)}));
        break;
    }
    }
    p.restore();
}

void drawSample(QPainter& p, const QRect& box, const CLegendData& d, int markerX, int sx, int sy,
                int textHeight, int averageChar, bool colour)
{
    p.save();
    const QColor back = colour ? colorOf(d.backColor) : QColor(Qt::white);
    const QColor line = colour ? colorOf(d.lineColor) : QColor(Qt::black);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(back);
    // Qt strokes a one-pixel outline one pixel beyond the rectangle's width and height, so
    // shrinking by one keeps the frame inside the box.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    // A stored width is drawn no thicker than the box is high inside its frame: a wider pen would paint over
    // the lines around it (and a width near the int limit overflowed the line's ends).
    const int width = int(std::clamp<LONG>(d.lineWidth, 1, std::max(1, box.height() - 2)));
    const int y = box.center().y();
    QPen pen(line, width, penStyleOf(d.lineType));
    // A flat cap ends the stroke exactly at its end points; Qt's default square cap would add half
    // the pen's width at both ends and eat into the inset.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    // In opaque mode the gaps of a dashed or dotted line are painted with the background colour
    // set next.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(back);
    if (pen.style() != Qt::NoPen)
        p.drawLine(box.left() + width, y, box.right() - width, y);
    p.restore();
    drawMarker(p, d.annotation, QPoint(markerX, y), sx, sy, line, textHeight, averageChar);
}

void drawLegendContent(QPainter& p, QRect bounds, const QList<LegendLine>& lines, const QFont& font,
                       bool colour, bool fillBackground)
{
    p.save();
    if (fillBackground)
        p.fillRect(bounds, Qt::white);
    // Clips to the full bounds, before the margin is taken off, and intersects with whatever clip
    // the caller already set.
    p.setClipRect(bounds, Qt::IntersectClip);
    bounds.adjust(3, 3, -3, -3);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const int textHeight = metrics.height();
    const int averageChar = metrics.averageCharWidth();
    // The part of the text height above the font's pixel size; the sample box leaves it out so
    // that it is about as high as the letters.
    const int internalLeading =
        std::max(0, metrics.ascent() + metrics.descent() - QFontInfo(font).pixelSize());
    int top = bounds.top();
    p.setPen(Qt::black);
    for (const LegendLine& line : lines) {
        // QRect's bottom is the last pixel inside, hence the + 1. With bounds 100 high and a text
        // height of 15, the inner area runs from 3 to 96 and sample lines start every 18 pixels:
        // the fifth begins at 75 and fits, a sixth at 93 would need 108 and ends the loop.
        if (top + textHeight > bounds.bottom() + 1)
            break;
        if (line.data.drawOption == DRAW_TEXT_ONLY) {
            p.drawText(QRect(bounds.left(), top, bounds.width(), textHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, line.text.mid(1));
            top += textHeight;
            continue;
        }
        // This gap comes after the fit test, so the last sample line may reach up to 3 pixels into
        // the bottom margin; its box is cut back to the inner area below.
        top += 3;
        QRect box(bounds.left(), top, 8 * averageChar, textHeight - internalLeading);
        box.setBottom(std::min(box.bottom(), bounds.bottom()));
        if (box.height() > 0) {
            const int half = std::max(1, textHeight / 6);
            drawSample(p, box, line.data, box.center().x(), half, half, textHeight, averageChar, colour);
        }
        p.setPen(Qt::black);
        const int textLeft = box.right() + 1 + averageChar / 2;
        p.drawText(QRect(textLeft, top, bounds.right() - textLeft, textHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, line.text);
        top += textHeight;
    }
    p.restore();
}

} // namespace LegendCtl
