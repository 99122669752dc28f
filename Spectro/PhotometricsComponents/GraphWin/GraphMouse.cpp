// The mouse on the graph, in the order the handlers consult the state: labels and their tracker,
// the zoom box, the crosshair, limit boxes and double-click scaling; each reports to the client.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/CrossHair.h"
#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelTracker.h"

#include <QMouseEvent>

using namespace GraphWin;

// Turns mouse events into label drags, zoom boxes, crosshair and marker moves and limit edits, and
// lets the crosshair be shown or locked. The handlers share the bits of stateFlags and the label
// tracker: a press sets a state, moves follow it, and the release ends it. The tests run in a
// fixed order, so the first state that applies claims the event. Most paths end in NotifyMouse,
// but a label drag and a press that selects a label return before it.
CGraphCrossHair::CGraphCrossHair(CGraphPrv& graph)
    : m_graph(graph), m_crossHair(std::make_unique<CCrossHair>())
{
}

// Leaves the pointer null. DisplayCrossHair and LockCrossHair use it directly, so this must come
// after the last of those calls.
void CGraphCrossHair::destroyCrossHair()
{
    m_crossHair.reset();
}

// Defined here because unique_ptr needs the complete CCrossHair type to delete it, which
// CrossHair.h provides.
CGraphCrossHair::~CGraphCrossHair() = default;

namespace {

// Describes the buttons held after the event: Qt leaves the released button out of buttons(), so a
// left release carries no GMK_LBUTTON. A left press with Shift gives 1 | 4 = 5.
UINT keyFlags(const QMouseEvent* e)
{
    UINT f = 0;
    if (e->buttons() & Qt::LeftButton)
        f |= GMK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        f |= GMK_RBUTTON;
    if (e->buttons() & Qt::MiddleButton)
        f |= GMK_MBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        f |= GMK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        f |= GMK_CONTROL;
    return f;
}

Qt::CursorShape trackerCursor(LabelTracker::Hit hit)
{
    switch (hit) {
    case LabelTracker::TopLeft:
    case LabelTracker::BottomRight:
        return Qt::SizeFDiagCursor;
    case LabelTracker::TopRight:
    case LabelTracker::BottomLeft:
        return Qt::SizeBDiagCursor;
    case LabelTracker::Top:
    case LabelTracker::Bottom:
        return Qt::SizeVerCursor;
    case LabelTracker::Left:
    case LabelTracker::Right:
        return Qt::SizeHorCursor;
    default:
        return Qt::SizeAllCursor;
    }
}

// While one of these bits is set, a left press neither selects a label nor starts a zoom box.
constexpr DWORD kGestureBits = GSF_MARKER_HELD | GSF_LIMIT_EDIT | GSF_OVER_TRACKER;

} // namespace

// Half-open test: with left 10 and right 110, x = 10 is inside and x = 110 outside, so an empty
// rectangle contains nothing.
bool CGraphPrv::InPlot(const QPoint& p) const
{
    const Rect& r = m_s.plotRect;
    return r.left <= p.x() && p.x() < r.right && r.top <= p.y() && p.y() < r.bottom;
}

// Tests one coordinate only: kind 2 is an x value, 1 a y value on the second axis, anything else a
// y value on the first. The other coordinate is set one pixel inside the plot so that it does not
// decide the result.
BOOL CGraphCrossHair::IsPointInPlotRect(double& value, int kind)
{
    if (kind == 2)
        return m_graph.InPlot(QPoint(m_graph.DataToPixelX(value), m_graph.state().plotRect.top + 1));
    return m_graph.InPlot(
        QPoint(m_graph.state().plotRect.left + 1, m_graph.DataToPixelY(value, kind == 1 ? 1 : 0)));
}

// Takes a pixel already converted, so the two y axes need no distinction here.
BOOL CGraphCrossHair::IsPointInPlotRect(int& pixel, int kind)
{
    if (kind == 2)
        return m_graph.InPlot(QPoint(pixel, m_graph.state().plotRect.top + 1));
    return m_graph.InPlot(QPoint(m_graph.state().plotRect.left + 1, pixel));
}

void CGraphPrv::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_floatingLabels.tracker() && m_floatingLabels.tracker()->tracking()) {
        m_floatingLabels.TrackFloatingLabel(at); // a drag of the label owns the mouse until the release
        return;
    }
    // A held marker keeps its cursor, and the tracker is not consulted until it is let go.
    if (!(m_s.stateFlags & GSF_MARKER_HELD)) {
        const LabelTracker::Hit hit =
            m_floatingLabels.tracker() ? m_floatingLabels.tracker()->hitTest(at) : LabelTracker::None;
        if (hit != LabelTracker::None) {
            // Over the tracker the mouse stays with the graph.
            m_s.stateFlags |= GSF_OVER_TRACKER;
            setCursor(trackerCursor(hit));
            // The grab is taken once and remembered, so repeated moves over the tracker do not
            // grab again and the branch below releases only a grab made here.
            if (!m_floatingLabels.trackerGrabbed() && !(m_s.stateFlags & GSF_ZOOMING)) {
                grabMouse();
                m_floatingLabels.setTrackerGrabbed(true);
            }
        } else {
            m_s.stateFlags &= ~DWORD(GSF_OVER_TRACKER);
            if (m_floatingLabels.trackerGrabbed()) {
                releaseMouse();
                m_floatingLabels.setTrackerGrabbed(false);
            }
            setCursor(InPlot(at) ? Qt::CrossCursor : Qt::ArrowCursor);
        }
    }
    if (m_s.stateFlags & GSF_ZOOMING) {
        // If the left button is no longer down, the release never arrived here; the box is dropped
        // instead of following a free mouse.
        if (event->buttons() & Qt::LeftButton) {
            m_zoom.MoveZoomCorner(at);
        } else {
            m_zoom.NotBox();
            m_s.stateFlags &= ~DWORD(GSF_ZOOMING);
        }
    } else if ((m_s.stateFlags & GSF_CROSSHAIR) && !(m_s.stateFlags & GSF_CROSSHAIR_LOCKED)) {
        m_crossHairPart.crossHair()->Move(at.x(), at.y());
    }
    // The flags are read again because the zoom bit may just have been cleared, in which case this
    // same move already reaches the marker line.
    if (!(m_s.stateFlags & (GSF_ZOOMING | GSF_CROSSHAIR)))
        m_markerLine.MoveMarkerLine(keyFlags(event), at);
    NotifyMouse(GM_MOUSEMOVE, keyFlags(event), at);
}

void CGraphPrv::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (m_floatingLabels.tracker())
            m_floatingLabels.DeselectFloatingLabel(true);
        NotifyMouse(GM_RBUTTONDOWN, keyFlags(event), at);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Read once, so the label and zoom decisions below agree even if deselecting a label changes
    // the flags.
    const bool gesture = m_s.stateFlags & kGestureBits;
    if (!gesture) {
        // A press on a label selects it and goes no further.
        for (auto& [id, label] : m_floatingLabels.floatingLabels())
            if (label->rect().contains(at)) {
                m_floatingLabels.SelectFloatingLabelAt(at);
                return;
            }
        if (m_floatingLabels.tracker())
            m_floatingLabels.DeselectFloatingLabel(true);
    }
    if (InPlot(at) && !gesture && m_s.zoomEnabled) {
        m_s.stateFlags |= GSF_ZOOMING;
        // The crosshair leaves the screen before the zoom box starts. GSF_CROSSHAIR stays set,
        // which is how the release knows to create it again.
        if (m_s.stateFlags & GSF_CROSSHAIR) {
            m_crossHairPart.crossHair()->Remove();
            m_s.stateFlags |= GSF_CROSSHAIR_HIDDEN;
        }
        m_zoom.StartZoom(at);
    } else if (!InPlot(at) || gesture) {
        if (m_s.stateFlags & GSF_LIMIT_EDIT) {
            // Only takes the focus, which commits the open limit box.
            setFocus(Qt::MouseFocusReason);
            m_s.stateFlags &= ~DWORD(GSF_LIMIT_EDIT);
        } else {
            // The hit test may begin a label drag. Then the press is neither redrawn nor reported,
            // and the release handler ends the drag.
            m_floatingLabels.FloatingLabelHitTest(keyFlags(event), at);
            if (m_floatingLabels.tracker() && m_floatingLabels.tracker()->tracking())
                return; // the drag takes the mouse until its release
            Replot();
        }
    }
    NotifyMouse(GM_LBUTTONDOWN, keyFlags(event), at);
}

void CGraphPrv::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        NotifyMouse(GM_RBUTTONUP, keyFlags(event), at);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_floatingLabels.tracker() && m_floatingLabels.tracker()->tracking()) {
        m_floatingLabels.EndFloatingLabelTrack();
        return;
    }
    // The states are tried in turn. A release while a limit box is open does nothing but is still
    // reported, and only with no state active is a limit looked for under the mouse.
    if (m_s.stateFlags & GSF_ZOOMING) {
        // Tests the whole window and not the plot, so a box pulled past the axes still zooms.
        if (rect().contains(at))
            m_zoom.EndZoom();
        else
            m_zoom.DropZoom(); // released outside the window: no zoom
        m_s.stateFlags &= ~DWORD(GSF_ZOOMING);
        if (m_s.stateFlags & GSF_CROSSHAIR) {
            m_crossHairPart.crossHair()->Create();
            m_s.stateFlags &= ~DWORD(GSF_CROSSHAIR_HIDDEN);
        }
    } else if (m_s.stateFlags & GSF_MARKER_HELD) {
        m_markerLine.EndDisplayingMLValue();
    } else if (m_s.stateFlags & GSF_LIMIT_EDIT) {
    } else if (!m_limitEditPart.OpenLimitEdit(at)) {
        return; // a release on nothing is not reported
    }
    NotifyMouse(GM_LBUTTONUP, keyFlags(event), at);
}

// Qt sends this in place of the second press, so that press starts no zoom box. The double click
// is reported wherever it falls, even if it scales nothing.
void CGraphPrv::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (m_s.stateFlags & GSF_DOUBLE_CLICK_SCALES) && InPlot(at) &&
        !(m_s.stateFlags & (GSF_MARKER_HELD | GSF_LIMIT_EDIT))) {
        m_autoScale.Radar();
        SendGraphEvent(GE_AUTO_SCALED);
        Replot();
    }
    if (event->button() == Qt::LeftButton)
        NotifyMouse(GM_LBUTTONDBLCLK, keyFlags(event), at);
}

int CGraphCrossHair::DisplayCrossHair()
{
    return DisplayCrossHair(m_graph.state().stateFlags & GSF_CROSSHAIR ? FALSE : TRUE);
}

int CGraphCrossHair::DisplayCrossHair(BOOL show)
{
    // Without a window nothing is displayed, yet the call still returns GRAPH_OK.
    if (m_graph.HasWindow())
        m_crossHair->Display(&m_graph, show != 0);
    return GRAPH_OK;
}

// Reports the switched-on state, so it stays 1 while a zoom box temporarily hides the crosshair.
int CGraphCrossHair::IsCrossHairVisible() const
{
    return m_graph.state().stateFlags & GSF_CROSSHAIR ? 1 : 0;
}

int CGraphCrossHair::IsCrossHairLocked() const
{
    return m_graph.state().stateFlags & GSF_CROSSHAIR_LOCKED ? 1 : 0;
}

int CGraphCrossHair::LockCrossHair()
{
    return LockCrossHair(m_graph.state().stateFlags & GSF_CROSSHAIR_LOCKED ? FALSE : TRUE);
}

int CGraphCrossHair::LockCrossHair(BOOL lock)
{
    m_crossHair->Lock(lock != 0);
    return GRAPH_OK;
}
