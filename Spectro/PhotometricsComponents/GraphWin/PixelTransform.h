// Data values to pixels and back, the reduction of a series to the pixels worth drawing, and
// polylines cut to the plot rectangle in bounded chunks. Plain values only; the graph supplies its
// plot rectangle and limits, and painting supplies a DrawSink.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <vector>

struct CHighlightRegionData;

namespace GraphWin {

// A linear axis transform: x pixel = scale * v + offset; y pixel = offset - scale * v.
struct Xform {
    double scale = 0, offset = 0;
};

// Equal limits are widened (5, 5 to 5.01 high and 4.99 low; 0, 0 to FLT_EPSILON and 0); true when
// they were.
ORVEXA_EXPORT bool WidenEqualLimits(double& high, double& low);
ORVEXA_EXPORT Xform HorzXform(const Rect& plot, double high, double low);
ORVEXA_EXPORT Xform VertXform(const Rect& plot, double high, double low);

// A pixel position held within kMinPixel .. kMaxPixel: above 8192 gives 8192, else it is raised to
// -8192, 0.50001 added and truncated. NaN gives kMinPixel (and *isNaN true).
ORVEXA_EXPORT int ClampPixel(double p, bool* isNaN = nullptr);

// The pixels of (x[i], y[i]) with consecutive duplicates dropped. With byColumn, a run of points in
// one pixel column is further reduced to its first, lowest, highest and last point, which a
// one-pixel solid pen draws on the same pixels. A point with a NaN coordinate ends a stroke: a
// kGapPoint goes into out. The working ranges of regions follow the dropped points.
ORVEXA_EXPORT void ReducePoints(const float* x, const float* y, int count, const Xform& hx, const Xform& vy,
                                bool byColumn, std::vector<Point>& out,
                                std::vector<CHighlightRegionData>* regions = nullptr);

// Cohen-Sutherland against the inclusive rectangle: 1 when some of the segment is visible (its ends
// moved onto the edges, flags 1 and 2 telling which), else 0.
ORVEXA_EXPORT int ClipDrawLine(const Rect& clip, Point& p1, Point& p2, DWORD& flags);

// Where drawing goes: painting maps it onto a QPainter, tests record it.
class ORVEXA_EXPORT DrawSink {
public:
    virtual ~DrawSink();
    virtual void moveTo(Point p) = 0;
    virtual bool lineTo(Point p) = 0;
    // From the current position through points; the last becomes the current position.
    virtual bool polylineTo(const Point* points, int count) = 0;
};

// No polyline call takes more than this many points.
inline constexpr int kMaxPolylineChunk = 1000;

// Draws the polyline clipped to clip, a separate stroke after each kGapPoint and after each part
// outside clip; nonzero when a drawing call failed.
ORVEXA_EXPORT int PolylineClipped(DrawSink& sink, const Rect& clip, const Point* points, int count);

} // namespace GraphWin
