/*
 * Maps series values to pixels, thins them out and strokes the result inside a clip rectangle.
 * ReducePoints applies both transforms, clamps the positions and feeds them to a Reducer, which
 * drops repeated pixels, can thin columns and marks breaks with kGapPoint. PolylineClipped splits
 * such a buffer at the marks and sends the visible parts to a DrawSink. The transforms divide by
 * high - low, so equal limits must go through WidenEqualLimits first.
 */
#include "Spectro/PhotometricsComponents/GraphWin/PixelTransform.h"

#include "Spectro/PhotometricsComponents/GraphWin/PlotData.h"

#include <algorithm>
#include <cmath>

namespace GraphWin {

DrawSink::~DrawSink() = default;

bool WidenEqualLimits(double& high, double& low)
{
    if (high != low)
        return false;
    high = high * 1.002;
    low = low - low * 0.002;
    if (high == 0.0)
        high = kFloatEpsilon;
    return true;
}

Xform HorzXform(const Rect& plot, double high, double low)
{
    Xform t;
    t.scale = double(plot.right - plot.left) / (high - low);
    t.offset = double(plot.right) - t.scale * high;
    return t;
}

Xform VertXform(const Rect& plot, double high, double low)
{
    Xform t;
    t.scale = double(plot.bottom - plot.top) / (high - low);
    // Pixel y grows downwards, so the value is subtracted from the offset. For a plot from 50 to
    // 250 with limits 15 and 5, offset is 20 * 5 + 250 = 350, which puts 5 at 250 and 15 at 50.
    t.offset = t.scale * low + double(plot.bottom);
    return t;
}

int ClampPixel(double p, bool* isNaN)
{
    if (isNaN)
        *isNaN = std::isnan(p);
    // NaN would pass both range checks below, and converting it to int is undefined.
    if (std::isnan(p))
        return kMinPixel;
    if (p > double(kMaxPixel))
        return kMaxPixel;
    if (p < -double(kMaxPixel))
        p = -double(kMaxPixel);
    return int(std::trunc(p + 0.50001));
}

namespace {

// Collects reduced points with the data index each came from.
class Reducer {
public:
    Reducer(std::vector<Point>& out, std::vector<int>* origin) : m_out(out), m_origin(origin) {}

    void keep(Point p, int index)
    {
        // The first index of a run of equal pixels stands for the whole run.
        if (!m_out.empty() && m_out.back() == p)
            return;
        m_out.push_back(p);
        if (m_origin)
            m_origin->push_back(index);
    }
    void gap(int index)
    {
        // The pending column belongs before the gap. Leading and repeated gaps are then dropped.
        flush();
        if (!m_out.empty() && !(m_out.back() == kGapPoint))
            keep(kGapPoint, index);
    }
    void addToColumn(Point p, int index)
    {
        if (m_active && p.x == m_first.x) {
            if (p.y < m_low.y)
                m_low = p, m_iLow = index;
            if (p.y > m_high.y)
                m_high = p, m_iHigh = index;
            m_last = p;
            m_iLast = index;
            return;
        }
        flush();
        m_active = true;
        m_first = m_low = m_high = m_last = p;
        m_iFirst = m_iLow = m_iHigh = m_iLast = index;
    }
    void flush()
    {
        if (!m_active)
            return;
        m_active = false;
        keep(m_first, m_iFirst);
        // The extremes go out in data order, which keeps the origin indices ascending for the
        // search in ReducePoints. A column with y 5, 6, 9, 2, 7 becomes 5, 9, 2, 7.
        if (m_iLow < m_iHigh) {
            keep(m_low, m_iLow);
            keep(m_high, m_iHigh);
        } else {
            keep(m_high, m_iHigh);
            keep(m_low, m_iLow);
        }
        keep(m_last, m_iLast);
    }

private:
    std::vector<Point>& m_out;
    std::vector<int>* m_origin;
    bool m_active = false;
    Point m_first, m_low, m_high, m_last;
    int m_iFirst = 0, m_iLow = 0, m_iHigh = 0, m_iLast = 0;
};

} // namespace

void ReducePoints(const float* x, const float* y, int count, const Xform& hx, const Xform& vy, bool byColumn,
                  std::vector<Point>& out, std::vector<CHighlightRegionData>* regions)
{
    out.clear();
    std::vector<int> origin;
    const bool track = regions && !regions->empty();
    if (track)
        origin.reserve(size_t(std::max(0, count)));
    Reducer reducer(out, track ? &origin : nullptr);
    for (int i = 0; i < count; ++i) {
        bool nanX = false, nanY = false;
        const Point p{ClampPixel(hx.scale * double(x[i]) + hx.offset, &nanX),
                      ClampPixel(vy.offset - vy.scale * double(y[i]), &nanY)};
        if (nanX || nanY)
            reducer.gap(i);
        else if (byColumn)
            reducer.addToColumn(p, i);
        else
            reducer.keep(p, i);
    }
    reducer.flush();
    if (!out.empty() && out.back() == kGapPoint) {
        out.pop_back();
        if (track)
            origin.pop_back();
    }
    if (!track)
        return;
    // A boundary on a dropped point moves onto the kept point it was reduced to.
    const auto slot = [&](int index) {
        // The entry before the first larger index is the last one kept at or before the boundary:
        // with origins 0, 3, 7, index 5 gives slot 1. The result is also 0 when nothing was kept.
        const auto it = std::upper_bound(origin.begin(), origin.end(), index);
        return std::max(0, int(it - origin.begin()) - 1);
    };
    for (auto& r : *regions) {
        r.m_nWorkFirst = slot(r.m_nFirst);
        r.m_nWorkLast = slot(r.m_nLast);
    }
}

namespace {

// One bit for each edge the point lies beyond, two in a corner region. A point on an edge counts
// as inside.
int outcode(const Rect& r, const Point& p)
{
    int code = 0;
    if (p.x < r.left)
        code |= 1;
    else if (p.x > r.right)
        code |= 2;
    if (p.y < r.top)
        code |= 4;
    else if (p.y > r.bottom)
        code |= 8;
    return code;
}

// Moves p onto an edge of r that the segment p..q crosses, trying the edges p lies beyond.
bool moveOntoEdge(const Rect& r, Point& p, const Point& q)
{
    const int code = outcode(r, p);
    const qint64 x1 = p.x, y1 = p.y, x2 = q.x, y2 = q.y;
    const auto vertical = [&](int e) {
        if (x2 == x1)
            return false;
        const qint64 y = y1 + (qint64(e) - x1) * (y2 - y1) / (x2 - x1);
        if (y < r.top || y > r.bottom)
            return false;
        p = {e, int(y)};
        return true;
    };
    const auto horizontal = [&](int e) {
        if (y2 == y1)
            return false;
        const qint64 x = x1 + (x2 - x1) * (qint64(e) - y1) / (y2 - y1);
        if (x < r.left || x > r.right)
            return false;
        p = {int(x), e};
        return true;
    };
    // A corner point tries the side edge first, then top or bottom if that crossing misses the
    // rectangle. With edges at 0 and 100, going from (-10, -50) to (50, 10), x = 0 gives y = -40,
    // so the top edge is used and p becomes (40, 0).
    return ((code & 1) && vertical(r.left)) || ((code & 2) && vertical(r.right)) ||
           ((code & 4) && horizontal(r.top)) || ((code & 8) && horizontal(r.bottom));
}

} // namespace

int ClipDrawLine(const Rect& clip, Point& p1, Point& p2, DWORD& flags)
{
    flags = 0;
    const int c1 = outcode(clip, p1), c2 = outcode(clip, p2);
    if (!c1 && !c2)
        return 1;
    if (c1 & c2)
        return 0;
    if (c1) {
        // Ends beyond different edges can still pass outside a corner, and then no edge accepts
        // the crossing.
        if (!moveOntoEdge(clip, p1, p2))
            return 0;
        flags |= 1;
    }
    if (!outcode(clip, p2))
        return 1;
    if (!moveOntoEdge(clip, p2, p1))
        return 0;
    flags |= 2;
    return 1;
}

namespace {

// Batches visible points into long calls. While placed is true, the sink stands at point s, or
// where segment s enters clip, and points s + 1 to i are still unsent.
int strokeClipped(DrawSink& sink, const Rect& clip, const Point* pts, int n)
{
    if (n < 2)
        return 0;
    bool placed = false;
    int s = 0;
    int result = 0;
    for (int i = 0; i <= n - 2; ++i) {
        Point a = pts[i], b = pts[i + 1];
        DWORD flags = 0;
        if (!ClipDrawLine(clip, a, b, flags))
            continue;
        if ((flags & 1) || !placed) {
            sink.moveTo(a);
            s = i;
            placed = true;
        }
        // Sending the backlog before segment i is added keeps the closing call, with its i + 1 - s
        // points, within kMaxPolylineChunk.
        if (i - s >= kMaxPolylineChunk) {
            result = sink.polylineTo(pts + s + 1, i - s) ? 0 : 1;
            s = i;
        }
        // The segment leaves clip, so the pending whole points go out before the cut end. The next
        // visible segment then needs its own moveTo.
        if (flags & 2) {
            if (i > s)
                sink.polylineTo(pts + s + 1, i - s);
            result = sink.lineTo(b) ? 0 : 1;
            placed = false;
        } else if (i == n - 2) {
            return sink.polylineTo(pts + s + 1, i + 1 - s) ? 0 : 1;
        }
    }
    return result;
}

} // namespace

int PolylineClipped(DrawSink& sink, const Rect& clip, const Point* points, int count)
{
    int result = 0;
    int start = 0;
    for (int i = 0; i <= count; ++i) {
        // The end of the array closes the last stroke as a gap does, and is tested first so that
        // points[count] is not read. Neighbouring gaps give empty strokes, which draw nothing.
        if (i == count || points[i] == kGapPoint) {
            if (strokeClipped(sink, clip, points + start, i - start))
                result = 1;
            start = i + 1;
        }
    }
    return result;
}

} // namespace GraphWin
