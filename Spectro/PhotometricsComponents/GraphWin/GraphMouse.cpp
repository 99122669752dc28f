// The mouse on the graph: the presses, drags and releases that labels and limit boxes need.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/LabelTracker.h"

#include <QMouseEvent>

using namespace GraphWin;

void CGraphPrv::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (m_tracker)
            DeselectFloatingLabel(true);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_s.stateFlags & GSF_LIMIT_EDIT) {
        // Only takes the focus, which commits the open limit box.
        m_s.stateFlags &= ~DWORD(GSF_LIMIT_EDIT);
        setFocus(Qt::MouseFocusReason);
        return;
    }
    const bool overTracker = m_tracker && m_tracker->hitTest(at) != LabelTracker::None;
    if (overTracker && FloatingLabelHitTest(0, at))
        return;
    SelectFloatingLabelAt(at);
}

void CGraphPrv::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tracker && m_tracker->tracking())
        TrackFloatingLabel(event->position().toPoint());
}

void CGraphPrv::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_tracker && m_tracker->tracking()) {
        EndFloatingLabelTrack();
        return;
    }
    if (!(m_s.stateFlags & (GSF_ZOOMING | GSF_MARKER_HELD | GSF_LIMIT_EDIT)))
        OpenLimitEdit(event->position().toPoint());
}
