// The frame around a selected floating label: a hatched border with eight sizing handles outside
// the label's rectangle, and the drag that moves or resizes it.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <QPoint>
#include <QRect>

class QPainter;

namespace GraphWin {

class ORVEXA_EXPORT LabelTracker {
public:
    enum Hit { None = -1, TopLeft, TopRight, BottomRight, BottomLeft, Top, Right, Bottom, Left, Inside };
    static constexpr int kHandleSize = 6;

    explicit LabelTracker(const QRect& rect) : m_rect(rect) {}

    const QRect& rect() const { return m_rect; }
    void setRect(const QRect& rect) { m_rect = rect; }
    // Handles first, then the inside; the border's hatch counts as inside.
    Hit hitTest(const QPoint& point) const;
    void draw(QPainter& painter) const;

    // A drag from point on hit; moves are clamped to area (the graph).
    void begin(Hit hit, const QPoint& point, const QRect& area);
    bool tracking() const { return m_hit != None; }
    void moveTo(const QPoint& point);
    // Ends the drag; true when the rectangle changed.
    bool end();

private:
    QRect handle(Hit which) const;

    QRect m_rect;
    Hit m_hit = None;
    QPoint m_from;
    QRect m_start, m_area;
};

} // namespace GraphWin
