// CRGRectTracker: the rubber band with which the layout view shows the selected object and lets the
// user move or size it. Its rules are pure functions of rectangles in client pixels: a moved object
// snaps to the report's grid when snapping is on, a sized one keeps its proportions while Shift is
// held (not while snapping), and nothing becomes smaller than the minimum size. The view drives it
// with press, move and release; there is no modal tracking loop.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QPoint>
#include <QSize>

class QPainter;

namespace ReportMaker {

// A rectangle as left, top, right and bottom (right and bottom outside it).
struct CTrackRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return width() <= 0 || height() <= 0; }
    bool contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    CTrackRect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    CTrackRect inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
    CTrackRect normalized() const;
    friend bool operator==(const CTrackRect&, const CTrackRect&) = default;
};

// Where a point meets the tracker.
enum TrackerHit : int {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8, // inside: a move
};

// Style bits.
enum TrackerStyle : UINT {
    solidLine = 1,
    dottedLine = 2,
    hatchedBorder = 4,
    resizeInside = 8,
    resizeOutside = 16,
    hatchInside = 32,
};

// Snap modes.
enum : int { kSnapFree = 0, kSnapToGrid = 1 };

// The grid spacing of "no grid".
inline constexpr double kNoGrid = -1.0;

// The shift that brings a remainder r of a grid of spacing g (r in (-g, g)) to the nearest grid line.
int SnapShift(double remainder, double spacing);
// The rectangle moved so that (left + x0, top + y0) lies on the grid; its size is kept. A spacing of
// 0 or less is no grid: the rectangle comes back unchanged.
CTrackRect SnapToGrid(const CTrackRect& rect, double spacing, double x0, double y0);
// The rectangle sized by the edge of hit to keep width / height = ratio; `last` when the result
// would be smaller than the minimum.
CTrackRect Reproportion(const CTrackRect& rect, int hit, double ratio, QSize minimum, const CTrackRect& last);
// The minimum size: the dragged edge gives way so that the rectangle is at least `minimum` (a
// move is left alone).
CTrackRect EnforceMinimum(const CTrackRect& rect, int hit, QSize minimum);
// The rectangle as a drag from `start` by `delta` on the part `hit` makes it.
CTrackRect DragRect(const CTrackRect& start, int hit, QPoint delta);

class ORVEXA_EXPORT CRGRectTracker {
public:
    static constexpr int kHandleSize = 7;
    static constexpr int kInitialMinimum = 10;

    CRGRectTracker() = default;

    // Stores the style, the Shift state, the grid and the snap mode; FALSE when snapping is asked
    // without a grid (spacing 0 or less) or the rectangle is empty. Given a start point, the part
    // under it becomes the drag's part. The minimum size becomes the scroll-bar arrow's width.
    BOOL Setup(const CTrackRect& rect, UINT style, const QPoint* start, int snapMode, double spacing,
               double originX, double originY, bool shift = false);
    // The rules applied to a rectangle the user dragged to (only after a successful setup).
    void AdjustRect(int hit, CTrackRect& rect, bool shift);
    // The rectangle moved to the grid; empty when it is empty or the tracker was never set up.
    CTrackRect GetSnappedRect(const CTrackRect& rect) const;

    // The part under a point: a handle (when the style has handles), the inside, or nothing.
    int HitTest(QPoint point) const;
    // The rectangle with its frame and handles.
    CTrackRect GetTrueRect() const;
    CTrackRect HandleRect(int hit) const;
    // The frame one pixel outside the rectangle and the handles, in black.
    void Draw(QPainter& painter) const;

    // Tracking without a modal loop: Begin at the press (FALSE when the point hits nothing),
    // MoveTo for every move, End at the release (TRUE when the rectangle changed).
    BOOL Begin(QPoint point);
    void MoveTo(QPoint point, bool shift);
    BOOL End();
    bool isTracking() const { return m_bTracking; }

    CTrackRect m_rect;
    UINT m_nStyle = 0;

    int hit() const { return m_nHit; }
    const CTrackRect& lastRect() const { return m_last; }
    double aspectRatio() const { return m_ratio; }
    QSize minimumSize() const { return m_minimum; }
    // The minimum size that setups use (the scroll-bar arrow's width unless set).
    static void SetSetupMinimum(int pixels);

private:
    int m_nHit = hitNothing;
    CTrackRect m_last;
    bool m_bShift = false;
    double m_ratio = 1.0;
    QPoint m_start;
    QSize m_minimum{kInitialMinimum, kInitialMinimum};
    bool m_bSetUp = false;
    int m_nSnap = kSnapFree;
    double m_spacing = kNoGrid;
    double m_originX = 0;
    double m_originY = 0;
    bool m_bTracking = false;
    CTrackRect m_trackStart;
    QPoint m_trackPoint;
};

} // namespace ReportMaker
