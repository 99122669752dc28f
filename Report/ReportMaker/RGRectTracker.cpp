/*
 * Turns mouse positions into a new rectangle for the selected object and draws its frame and
 * handles. Setup() must come first: it stores the grid, the proportions and the minimum size that
 * the later steps use. In a drag, Begin() records the part hit and the starting rectangle,
 * MoveTo() applies the distance from that start with DragRect() and passes the result through
 * AdjustRect(), and End() tells whether the rectangle changed. The arithmetic sits in free
 * functions that take what they need as arguments and touch no tracker state.
 */
#include "Report/ReportMaker/RGRectTracker.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace ReportMaker {

namespace {

// Re-proportioning rounds a hair above one half.
constexpr double kRound = 0.500001;

int g_setupMinimum = 0; // 0: the style's scroll-bar arrow

int scrollArrowWidth()
{
    if (g_setupMinimum > 0)
        return g_setupMinimum;
    if (qApp)
        if (QStyle* style = QApplication::style())
            return style->pixelMetric(QStyle::PM_ScrollBarExtent);
    return 16;
}

} // namespace

CTrackRect CTrackRect::normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Adding half before the cast, which cuts towards zero, rounds to the nearest pixel. With g = 10,
// a remainder of 3 gives -3 (back to 0), 7 gives 3 (on to 10) and -7 gives -3 (to -10).
int SnapShift(double r, double g)
{
    if (r >= 0)
        return r < g / 2 ? int(-(r + 0.5)) : int(g - r + 0.5);
    return r >= -g / 2 ? int(-r + 0.5) : int(-g - r - 0.5);
}

CTrackRect SnapToGrid(const CTrackRect& rect, double g, double x0, double y0)
{
    if (!(g > 0))
        return rect;
    const double x = rect.left + x0;
    const double y = rect.top + y0;
    // The cast cuts towards zero, so the remainder keeps the sign of x: -17 on a grid of 10 leaves
    // -7. That is why SnapShift() handles both signs.
    const double rx = x - double(qint64(x / g)) * g;
    const double ry = y - double(qint64(y / g)) * g;
    return rect.translated(SnapShift(rx, g), SnapShift(ry, g));
}

// For corners and side handles the width leads and the height follows; for top and bottom the
// height leads and the right edge follows. At ratio 2, a bottom-right drag to a width of 100 gives
// a height of 50. Falling back to last holds the band at its last accepted shape when the drag
// goes too small.
CTrackRect Reproportion(const CTrackRect& rect, int hit, double ratio, QSize minimum, const CTrackRect& last)
{
    if (!(ratio > 0))
        return last;
    CTrackRect out = rect;
    const int w = rect.width();
    const int h = rect.height();
    switch (hit) {
    case hitTopLeft:
    case hitTopRight:
        out.top = out.bottom - int(w / ratio + kRound);
        break;
    case hitBottomRight:
    case hitBottomLeft:
    case hitRight:
    case hitLeft:
        out.bottom = out.top + int(w / ratio + kRound);
        break;
    case hitTop:
    case hitBottom:
        out.right = out.left + int(h * ratio + kRound);
        break;
    default:
        return rect;
    }
    if (out.width() >= minimum.width() && out.height() >= minimum.height())
        return out;
    return last;
}

CTrackRect EnforceMinimum(const CTrackRect& rect, int hit, QSize minimum)
{
    if (hit == hitMiddle || hit == hitNothing)
        return rect;
    CTrackRect out = rect;
    const bool leftEdge = hit == hitTopLeft || hit == hitBottomLeft || hit == hitLeft;
    const bool rightEdge = hit == hitTopRight || hit == hitBottomRight || hit == hitRight;
    const bool topEdge = hit == hitTopLeft || hit == hitTopRight || hit == hitTop;
    const bool bottomEdge = hit == hitBottomLeft || hit == hitBottomRight || hit == hitBottom;
    // An edge dragged across the opposite one makes the width negative, which this test catches
    // too. If the left edge of a rectangle from 0 to 100 is dragged to 95 with a minimum of 16, it
    // ends at 84 and the right edge stays.
    if (out.width() < minimum.width()) {
        if (leftEdge)
            out.left = out.right - minimum.width();
        else if (rightEdge)
            out.right = out.left + minimum.width();
    }
    if (out.height() < minimum.height()) {
        if (topEdge)
            out.top = out.bottom - minimum.height();
        else if (bottomEdge)
            out.bottom = out.top + minimum.height();
    }
    return out;
}

CTrackRect DragRect(const CTrackRect& start, int hit, QPoint d)
{
    CTrackRect r = start;
    switch (hit) {
    case hitMiddle:
        return start.translated(d.x(), d.y());
    case hitTopLeft:
        r.left += d.x();
        r.top += d.y();
        break;
    case hitTopRight:
        r.right += d.x();
        r.top += d.y();
        break;
    case hitBottomRight:
        r.right += d.x();
        r.bottom += d.y();
        break;
    case hitBottomLeft:
        r.left += d.x();
        r.bottom += d.y();
        break;
    case hitTop:
        r.top += d.y();
        break;
    case hitRight:
        r.right += d.x();
        break;
    case hitBottom:
        r.bottom += d.y();
        break;
    case hitLeft:
        r.left += d.x();
        break;
    default:
        break;
    }
    return r;
}

void CRGRectTracker::SetSetupMinimum(int pixels)
{
    g_setupMinimum = pixels;
}

BOOL CRGRectTracker::Setup(const CTrackRect& rect, UINT style, const QPoint* start, int snapMode,
                           double spacing, double originX, double originY, bool shift)
{
    m_nStyle = style;
    m_bShift = shift;
    // A spacing of 0 or less is no grid (it would divide by zero when snapping).
    m_spacing = spacing > 0 ? spacing : kNoGrid;
    m_originX = originX;
    m_originY = originY;
    m_nSnap = snapMode;
    if (snapMode == kSnapToGrid && m_spacing <= 0)
        return FALSE;
    m_rect = rect;
    m_last = rect;
    m_bSetUp = true;
    if (start)
        m_start = *start;
    // The empty test guards the ratio, which divides by the height. HitTest() below reads m_rect
    // and m_nStyle, so both are set before it.
    if (rect.isEmpty())
        return FALSE;
    m_ratio = double(rect.width()) / double(rect.height());
    m_nHit = start ? HitTest(*start) : hitNothing;
    const int minimum = scrollArrowWidth();
    m_minimum = QSize(minimum, minimum);
    return TRUE;
}

void CRGRectTracker::AdjustRect(int hit, CTrackRect& rect, bool shift)
{
    if (!m_bSetUp)
        return;
    m_bShift = shift;
    if (m_nSnap == kSnapFree) {
        if (shift && hit != hitMiddle) {
            rect = Reproportion(rect, hit, m_ratio, m_minimum, m_last);
            m_last = rect;
        }
    } else if (hit == hitMiddle) {
        rect = SnapToGrid(rect, m_spacing, m_originX, m_originY);
        m_last = rect;
    }
    rect = EnforceMinimum(rect, hit, m_minimum);
    m_rect = rect;
}

CTrackRect CRGRectTracker::GetSnappedRect(const CTrackRect& rect) const
{
    if (!m_bSetUp || rect.isEmpty())
        return {};
    return SnapToGrid(rect, m_spacing, m_originX, m_originY);
}

CTrackRect CRGRectTracker::HandleRect(int hit) const
{
    const CTrackRect r = m_rect.normalized();
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    QPoint c;
    switch (hit) {
    case hitTopLeft:
        c = {r.left, r.top};
        break;
    case hitTopRight:
        c = {r.right, r.top};
        break;
    case hitBottomRight:
        c = {r.right, r.bottom};
        break;
    case hitBottomLeft:
        c = {r.left, r.bottom};
        break;
    case hitTop:
        c = {cx, r.top};
        break;
    case hitRight:
        c = {r.right, cy};
        break;
    case hitBottom:
        c = {cx, r.bottom};
        break;
    case hitLeft:
        c = {r.left, cy};
        break;
    default:
        return {};
    }
    // Centred on the frame: half of each handle lies outside the object.
    const int half = kHandleSize / 2;
    // With a size of 7 and a half of 3, a centre at 100 covers 97 up to but not including 104,
    // which leaves the centre pixel in the middle.
    return {c.x() - half, c.y() - half, c.x() - half + kHandleSize, c.y() - half + kHandleSize};
}

int CRGRectTracker::HitTest(QPoint point) const
{
    // Handles come before the inside because they overlap it. They are tried in enum order, so a
    // corner wins over an edge where a small object makes them overlap; the loop needs the values
    // 0 to 7 to stay consecutive.
    if (m_nStyle & (resizeInside | resizeOutside))
        for (int hit = hitTopLeft; hit <= hitLeft; ++hit)
            if (HandleRect(hit).contains(point))
                return hit;
    return m_rect.normalized().contains(point) ? int(hitMiddle) : int(hitNothing);
}

CTrackRect CRGRectTracker::GetTrueRect() const
{
    int by = 0;
    if (m_nStyle & (solidLine | dottedLine))
        by = 1;
    if (m_nStyle & (resizeInside | resizeOutside))
        by = std::max(by, kHandleSize - kHandleSize / 2);
    return m_rect.normalized().inflated(by);
}

void CRGRectTracker::Draw(QPainter& painter) const
{
    painter.save();
    const CTrackRect r = m_rect.normalized();
    if (m_nStyle & (solidLine | dottedLine)) {
        // Both kinds are drawn solid, one pixel outside the object.
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        // The right and bottom edges already lie outside the object, so the frame of one from 10
        // to 20 runs at 9 and 20.
        painter.drawRect(r.left - 1, r.top - 1, r.width() + 1, r.height() + 1);
    }
    if (m_nStyle & (resizeInside | resizeOutside))
        for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
            const CTrackRect h = HandleRect(hit);
            painter.fillRect(h.left, h.top, h.width(), h.height(), Qt::black);
        }
    painter.restore();
}

BOOL CRGRectTracker::Begin(QPoint point)
{
    const int hit = HitTest(point);
    if (hit == hitNothing)
        return FALSE;
    m_nHit = hit;
    m_trackStart = m_rect;
    m_trackPoint = point;
    m_last = m_rect;
    m_bTracking = true;
    return TRUE;
}

void CRGRectTracker::MoveTo(QPoint point, bool shift)
{
    if (!m_bTracking)
        return;
    // The distance counts from the press, not from the previous move. On a grid of 10, an object
    // at 0 stays there for distances up to 4 and jumps to 10 at 5; adding one-pixel steps to the
    // snapped rectangle would leave it at 0 for good.
    CTrackRect r = DragRect(m_trackStart, m_nHit, point - m_trackPoint);
    AdjustRect(m_nHit, r, shift);
}

BOOL CRGRectTracker::End()
{
    if (!m_bTracking)
        return FALSE;
    m_bTracking = false;
    m_rect = m_rect.normalized();
    // A drag that ends where it began counts as no change.
    return m_rect == m_trackStart ? FALSE : TRUE;
}

} // namespace ReportMaker
