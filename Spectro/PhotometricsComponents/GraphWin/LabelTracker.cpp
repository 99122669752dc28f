/*
 * Works out where the frame and handles of a selected label lie, tells which part a point hits,
 * paints the frame and turns a drag into a new rectangle. hitTest and draw both use handle(), so
 * what is painted is what can be grabbed. A drag runs through begin, moveTo for the cursor
 * positions, then end; outside a drag moveTo does nothing.
 */
#include "Spectro/PhotometricsComponents/GraphWin/LabelTracker.h"

#include <QPainter>

namespace GraphWin {

QRect LabelTracker::handle(Hit which) const
{
    const int s = kHandleSize;
    const QRect r = m_rect.adjusted(-s, -s, s, s); // handles lie outside the label
    const int cx = r.center().x() - s / 2, cy = r.center().y() - s / 2;
    switch (which) {
    case TopLeft:
        return {r.left(), r.top(), s, s};
    case TopRight:
        // QRect's right() is left + width - 1, hence the + 1. For a label 50 wide at x = 10 the
        // outer right is 65, and the handle covers 60 to 65, just past the label's last column,
        // 59.
        return {r.right() - s + 1, r.top(), s, s};
    case BottomRight:
        return {r.right() - s + 1, r.bottom() - s + 1, s, s};
    case BottomLeft:
        return {r.left(), r.bottom() - s + 1, s, s};
    case Top:
        return {cx, r.top(), s, s};
    case Right:
        return {r.right() - s + 1, cy, s, s};
    case Bottom:
        return {cx, r.bottom() - s + 1, s, s};
    case Left:
        return {r.left(), cy, s, s};
    default:
        return {};
    }
}

LabelTracker::Hit LabelTracker::hitTest(const QPoint& point) const
{
    for (int h = TopLeft; h <= Left; ++h)
        if (handle(Hit(h)).contains(point))
            return Hit(h);
    const int s = kHandleSize;
    return m_rect.adjusted(-s, -s, s, s).contains(point) ? Inside : None;
}

void LabelTracker::draw(QPainter& painter) const
{
    painter.save();
    const int s = kHandleSize;
    const QRect outer = m_rect.adjusted(-s, -s, s, s);
    QBrush hatch(Qt::black, Qt::BDiagPattern);
    QRegion border = QRegion(outer) - QRegion(m_rect.adjusted(-1, -1, 1, 1));
    painter.setClipRegion(border, Qt::IntersectClip);
    painter.fillRect(outer, hatch);
    // The handles are six pixels deep but the clipped ring only five, so with the clip still on
    // they would lose their inner row.
    painter.setClipping(false);
    for (int h = TopLeft; h <= Left; ++h)
        painter.fillRect(handle(Hit(h)), Qt::black);
    painter.restore();
}

void LabelTracker::begin(Hit hit, const QPoint& point, const QRect& area)
{
    m_hit = hit;
    m_from = point;
    m_start = m_rect;
    m_area = area;
}

// The rectangle is worked out from m_start and the whole distance since begin, so successive moves
// don't add up. The area given to begin must not be empty, as std::clamp needs ordered bounds.
void LabelTracker::moveTo(const QPoint& at)
{
    if (m_hit == None)
        return;
    // The cursor is held inside the graph while dragging.
    const QPoint point(std::clamp(at.x(), m_area.left(), m_area.right()),
                       std::clamp(at.y(), m_area.top(), m_area.bottom()));
    const QPoint d = point - m_from;
    QRect r = m_start;
    switch (m_hit) {
    case Inside:
        r.translate(d);
        break;
    case TopLeft:
        r.setTopLeft(r.topLeft() + d);
        break;
    case TopRight:
        r.setTopRight(r.topRight() + d);
        break;
    case BottomRight:
        r.setBottomRight(r.bottomRight() + d);
        break;
    case BottomLeft:
        r.setBottomLeft(r.bottomLeft() + d);
        break;
    case Top:
        r.setTop(r.top() + d.y());
        break;
    case Right:
        r.setRight(r.right() + d.x());
        break;
    case Bottom:
        r.setBottom(r.bottom() + d.y());
        break;
    case Left:
        r.setLeft(r.left() + d.x());
        break;
    default:
        break;
    }
    // A side dragged past its opposite gives a negative size, which normalized() turns round.
    m_rect = r.normalized();
}

// A drag that comes back to its starting rectangle counts as no change, and so does a call with no
// drag begun.
bool LabelTracker::end()
{
    const bool changed = m_hit != None && m_rect != m_start;
    m_hit = None;
    return changed;
}

} // namespace GraphWin
