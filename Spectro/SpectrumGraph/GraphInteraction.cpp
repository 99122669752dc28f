/*
 * Turns mouse positions and keys into changes of the axis ranges, the cursor and the picked
 * region, and reports each result as an InteractionOutcome. A drag runs through press, move and
 * release, with dragStart set only while it lasts; in point mode press picks at once and starts no
 * drag. Pixels become data values through a PlotMapping made from the current ranges. Mouse and
 * keyboard zooms both go through zoomTo, which stacks the old ranges for zoomBack to restore.
 */
#include "Spectro/SpectrumGraph/GraphInteraction.h"

#include "Spectro/SpectrumGraph/Decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SpectrumGraph {

namespace {

// Compared with a strict less-than: 3 pixels are ignored, 4 count.
constexpr int kMinDrag = 4;     // pixels a drag must span to zoom or pick a range
constexpr int kCursorPage = 10; // points the cursor moves with Ctrl held

PlotMapping mappingOf(const AxisRanges& r, const QRectF& plot)
{
    return {r.x0, r.x1, r.y0, r.y1, plot};
}

// A default outcome already counts as handled, so only the repaint flag needs setting.
InteractionOutcome repaint()
{
    InteractionOutcome o;
    o.repaint = true;
    return o;
}

InteractionOutcome notHandled()
{
    InteractionOutcome o;
    o.handled = false;
    return o;
}

} // namespace

const DataSet* GraphInteraction::selectedSet() const
{
    // Looked up by name on each call, so a selected set that has since been removed gives null and
    // not a dangling pointer.
    return m_view.selected.isEmpty() ? nullptr : m_model.find(m_view.selected);
}

void GraphInteraction::setCursorNear(double x)
{
    const DataSet* sel = selectedSet();
    m_view.cursor = -1;
    // Starting at infinity lets the first finite distance win. A NaN or infinite X never compares
    // as nearer, so a set without finite X values leaves the cursor at -1; of two equally near
    // points the earlier one stays.
    double bestDistance = std::numeric_limits<double>::infinity();
    for (LONG i = 0; sel && i < sel->count(); ++i) {
        const double d = std::abs(sel->xs()[i] - x);
        if (d < bestDistance)
            bestDistance = d, m_view.cursor = i;
    }
}

bool GraphInteraction::zoomTo(const AxisRanges& ranges)
{
    // A rectangle narrower than the numbers resolve would leave nothing to draw.
    if (!ValidRange(ranges.x0, ranges.x1) || !ValidRange(ranges.y0, ranges.y1))
        return false;
    // Stacked only after both ranges passed, so a refused zoom leaves no step for zoomBack to
    // undo.
    m_view.zoomStack.push_back(m_look.ranges);
    m_look.ranges = ranges;
    return true;
}

InteractionOutcome GraphInteraction::zoomBack()
{
    if (m_view.zoomStack.empty())
        return {};
    m_look.ranges = m_view.zoomStack.back();
    m_view.zoomStack.pop_back();
    InteractionOutcome o = repaint();
    o.rangesChanged = true;
    return o;
}

InteractionOutcome GraphInteraction::press(const QPointF& pos, const QRectF& plot)
{
    if (m_view.selectionMode != SelectPoint) {
        m_view.dragStart = pos;
        m_view.dragNow = pos;
        return {};
    }
    setCursorNear(mappingOf(m_look.ranges, plot).fromX(pos.x()));
    InteractionOutcome o = repaint();
    if (const DataSet* sel = selectedSet(); sel && m_view.cursor >= 0)
        o.picked = std::pair{sel->xs()[m_view.cursor], sel->xs()[m_view.cursor]};
    return o;
}

InteractionOutcome GraphInteraction::move(const QPointF& pos)
{
    if (!m_view.dragStart)
        return notHandled();
    m_view.dragNow = pos;
    return repaint();
}

InteractionOutcome GraphInteraction::release(const QPointF& b, const QRectF& plot)
{
    if (!m_view.dragStart)
        return notHandled();
    const QPointF a = *m_view.dragStart;
    // The drag ends here whatever follows, so a release that is too short to zoom or pick still
    // clears it, and the repaint drops what was drawn for it.
    m_view.dragStart.reset();
    InteractionOutcome o = repaint();
    if (std::abs(b.x() - a.x()) < kMinDrag)
        return o;
    const PlotMapping map = mappingOf(m_look.ranges, plot);
    const double xa = map.fromX(std::min(a.x(), b.x())), xb = map.fromX(std::max(a.x(), b.x()));
    if (m_view.selectionMode == SelectRange) {
        m_view.region = std::pair{xa, xb};
        o.picked = m_view.region;
        return o;
    }
    if (std::abs(b.y() - a.y()) < kMinDrag)
        return o;
    // Device Y grows downwards, so the larger pixel Y gives the lower data end. On a plot 100
    // pixels high from pixel 0, showing 0 to 10, a drag between pixels 20 and 70 gives Y from 3 to
    // 8.
    o.rangesChanged = zoomTo({xa, xb, map.fromY(std::max(a.y(), b.y())), map.fromY(std::min(a.y(), b.y()))});
    return o;
}

InteractionOutcome GraphInteraction::key(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Escape:
        // One Escape does one thing: it drops a running drag first, and only the next one steps
        // the zoom back.
        if (m_view.dragStart) {
            m_view.dragStart.reset();
            return repaint();
        }
        return canZoomBack() ? zoomBack() : notHandled();
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
        return zoomByKey(key != Qt::Key_Minus);
    case Qt::Key_Left:
    case Qt::Key_Right:
        return moveCursor((key == Qt::Key_Left ? -1 : 1) *
                          ((modifiers & Qt::ControlModifier) ? kCursorPage : 1));
    case Qt::Key_Home:
        // Far beyond either end on purpose: moveCursor clamps the target to the first or last
        // point.
        return moveCursor(-std::numeric_limits<int>::max() / 2);
    case Qt::Key_End:
        return moveCursor(std::numeric_limits<int>::max() / 2);
    case Qt::Key_Space: {
        // In range mode Space fixes one end at the cursor; Enter picks up to the cursor.
        const DataSet* sel = selectedSet();
        if (m_view.selectionMode != SelectRange || !sel || m_view.cursor < 0)
            return notHandled();
        // Stores the X value and not the index, so the fixed end stays put while the cursor moves
        // on.
        m_view.keyAnchor = sel->xs()[m_view.cursor];
        return {};
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return pickByKey();
    default:
        return notHandled();
    }
}

InteractionOutcome GraphInteraction::zoomByKey(bool in)
{
    // Half (or twice) the X range around the cursor, or around the middle.
    const DataSet* sel = selectedSet();
    const AxisRanges& r = m_look.ranges;
    const double centre = sel && m_view.cursor >= 0 ? sel->xs()[m_view.cursor] : (r.x0 + r.x1) / 2;
    // This is half the new width: for 400 to 800, zooming in gives 100 and so a range 200 wide,
    // zooming out 400 and a range 800 wide.
    const double half = (r.x1 - r.x0) * (in ? 0.25 : 1.0);
    if (!(half > 0) || !std::isfinite(centre))
        return {};
    if (!zoomTo({centre - half, centre + half, r.y0, r.y1}))
        return {};
    InteractionOutcome o = repaint();
    o.rangesChanged = true;
    return o;
}

InteractionOutcome GraphInteraction::moveCursor(int delta)
{
    const DataSet* sel = selectedSet();
    if (!sel || sel->count() == 0)
        return {};
    // Without a cursor the first key press puts it on point 0, whatever the step. The sum is made
    // in long long so that it cannot overflow before the clamp; Ctrl+Left at point 5 gives -5,
    // hence 0.
    const long long target = m_view.cursor < 0 ? 0 : (long long)m_view.cursor + delta;
    m_view.cursor = LONG(std::clamp<long long>(target, 0, sel->count() - 1));
    return repaint();
}

InteractionOutcome GraphInteraction::pickByKey()
{
    const DataSet* sel = selectedSet();
    if (!sel || m_view.cursor < 0)
        return notHandled();
    const double x = sel->xs()[m_view.cursor];
    InteractionOutcome o;
    if (m_view.selectionMode == SelectPoint) {
        o.picked = std::pair{x, x};
        return o;
    }
    if (m_view.selectionMode != SelectRange || !m_view.keyAnchor)
        return notHandled();
    // The anchor may lie on either side of the cursor: fixed at 500 with the cursor at 450, the
    // region is 450 to 500. Clearing it makes the next range need a new Space.
    m_view.region = std::pair{std::min(*m_view.keyAnchor, x), std::max(*m_view.keyAnchor, x)};
    m_view.keyAnchor.reset();
    o.repaint = true;
    o.picked = m_view.region;
    return o;
}

} // namespace SpectrumGraph
