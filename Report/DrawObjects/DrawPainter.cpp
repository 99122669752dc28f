/*
 * Paints shapes and text from plain look structures into whatever painter the caller supplies.
 * Point sizes go through PointsToUnits and colours through PrintColour, so scaling and greying are
 * each decided in one place. Both paint functions save the painter first and restore it on the way
 * out, leaving the caller's pen, brush, font and clip as they were.
 */
#include "Report/DrawObjects/DrawPainter.h"

#include "Common/TevOcx/TevOleControl.h"

#include <QPainter>

#include <cmath>

namespace DrawObjects {

double PointsToUnits(double points)
{
    // An inch has 72 points, so at 96 dpi 9 points become 9 * 96 / 72 = 12 units. The horizontal
    // resolution serves for both directions.
    return points * TevOcx::CTevOleControl::GetLogPixels(nullptr).width() / 72.0;
}

QColor PrintColour(const QColor& colour, bool grey)
{
    if (!grey)
        return colour;
    // qGray weighs the channels unequally: pure red (255, 0, 0) becomes 87. Alpha is carried over,
    // so a translucent colour stays translucent.
    const int g = qGray(colour.rgb());
    return QColor(g, g, g, colour.alpha());
}

void PaintShape(QPainter& p, const QRect& rc, const ShapeLook& look, bool grey)
{
    if (rc.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Whole pixels at the screen: 3 points are 4 pixels at 96 dpi.
    const double width = look.lineWidth > 0 ? std::max(1.0, std::round(PointsToUnits(look.lineWidth))) : 0.0;
    // A positive width was held at 1 or more above, because a pen of width 0 would turn cosmetic.
    QPen pen(PrintColour(look.lineColour, grey), width);
    pen.setStyle(look.lineStyle == PenDash  ? Qt::DashLine
                 : look.lineStyle == PenDot ? Qt::DotLine
                                            : Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // A line runs between the centres of the corner pixels (the object clips a wide one); the
    // outline of a shape stays inside the object, its middle half a width in from the edge.
    const QRectF pixels = QRectF(rc).adjusted(0, 0, -1, -1);
    // For a 100 by 50 object at the origin and a width of 4, the box runs from (2, 2) to (98, 48),
    // so the outline's outer edge meets the object's edge. With a width of 0 it runs to (99, 49),
    // the last pixel inside.
    const double half = width / 2.0;
    const QRectF box =
        look.kind == ShapeKind::Line || width == 0 ? pixels : QRectF(rc).adjusted(half, half, -half, -half);
    if (look.kind == ShapeKind::Line) {
        p.setBrush(Qt::NoBrush);
        // Rounding down keeps a level or upright line on a whole pixel: with a height of 20 at top
        // 0, the middle of 0 to 19 is 9.5 and the line goes to 9.
        const double midY = std::floor(box.center().y()), midX = std::floor(box.center().x());
        switch (look.direction) {
        case BottomLeftToTopRight:
            p.drawLine(QPointF(box.left(), box.bottom()), QPointF(box.right(), box.top()));
            break;
        case Horizontal:
            p.drawLine(QPointF(box.left(), midY), QPointF(box.right(), midY));
            break;
        case Vertical:
            p.drawLine(QPointF(midX, box.top()), QPointF(midX, box.bottom()));
            break;
        // Takes TopLeftToBottomRight and also any value outside the enumeration.
        default:
            p.drawLine(box.topLeft(), box.bottomRight());
            break;
        }
        // This branch leaves before the restore at the end, so it needs its own to balance the
        // save.
        p.restore();
        return;
    }
    p.setBrush(look.filled ? QBrush(PrintColour(look.fillColour, grey)) : QBrush(Qt::NoBrush));
    switch (look.kind) {
    case ShapeKind::Circle:
        p.drawEllipse(box);
        break;
    case ShapeKind::RoundRect: {
        const double radius = PointsToUnits(std::max<SHORT>(0, look.cornerRadius));
        p.drawRoundedRect(box, radius, radius);
        break;
    }
    // Reached by rectangles; lines have already returned.
    default:
        p.drawRect(box);
        break;
    }
    p.restore();
}

void PaintText(QPainter& p, const QRect& rc, const TextLook& look, bool grey)
{
    p.save();
    if (!look.transparent)
        p.fillRect(rc, PrintColour(look.back, grey));
    p.setFont(look.font);
    p.setPen(PrintColour(look.fore, grey));
    int flags = Qt::AlignTop | Qt::TextExpandTabs;
    flags |= look.alignment == AlignCentre  ? Qt::AlignHCenter
             : look.alignment == AlignRight ? Qt::AlignRight
                                            : Qt::AlignLeft;
    if (look.wordWrap)
        flags |= Qt::TextWordWrap;
    // Line ends of any kind break lines; no mnemonics, an ampersand shows as it is.
    QString text = look.text;
    // The pair must be replaced first. Turning lone carriage returns into line feeds before that
    // would make two breaks out of each "\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Intersecting keeps a clip the caller has already set, where replacing it could let text out
    // of the area being repainted.
    p.setClipRect(rc, Qt::IntersectClip);
    // The text gets a margin of 2 units at the sides and 1 above and below, so a 100 by 20 object
    // lays it out in 96 by 18. The clip stays at the full rectangle.
    p.drawText(rc.adjusted(2, 1, -2, -1), flags, text);
    p.restore();
}

} // namespace DrawObjects
