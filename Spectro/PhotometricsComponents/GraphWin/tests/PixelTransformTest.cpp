/*
 * Checks how data values become pixels and how the resulting lines are drawn. The tests follow a
 * plot's path: ClampPixel bounds one coordinate, ReducePoints turns float arrays into a shorter
 * point list, ClipDrawLine cuts a segment to the plot, and PolylineClipped sends strokes to a
 * RecordingSink whose calls are then inspected. kGapPoint links the last stages: the reduction
 * emits it for missing data between points, and the polyline breaks its stroke there.
 */
#include "Spectro/PhotometricsComponents/GraphWin/PixelTransform.h"

#include "RecordingSink.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace GraphWin;
using GraphWinTest::RecordingSink;

namespace {

// Values that are pixels already: v maps to trunc(v + 0.50001).
const Xform kIdentityX{1.0, 0.0};
const Xform kIdentityY{-1.0, 0.0}; // y pixel = 0 - (-1) * v

// Integer points cannot hold NaN, so an x of INT_MIN asks for a NaN sample. The identity
// transforms let a table state input and expected output in the same pixel units.
std::vector<Point> reduce(const std::vector<Point>& in, bool byColumn,
                          std::vector<CHighlightRegionData>* regions = nullptr)
{
    std::vector<float> x, y;
    for (const auto& p : in) {
        x.push_back(p.x == INT_MIN ? std::numeric_limits<float>::quiet_NaN() : float(p.x));
        y.push_back(float(p.y));
    }
    std::vector<Point> out;
    ReducePoints(x.data(), y.data(), int(x.size()), kIdentityX, kIdentityY, byColumn, out, regions);
    return out;
}

} // namespace

TEST(ClampPixel, BoundsAndRounding)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Rounding adds 0.50001 and truncates towards zero: 10.49998 becomes 10.99999 and gives 10,
    // while -3.2 becomes -2.69999 and gives -2. The range is lopsided, -8191 to 8192, so -8192 is
    // already outside.
    const struct {
        double p;
        int expected;
    } cases[] = {{8192.4, 8192},   {1e300, 8192},  {inf, 8192}, {-1e300, -8191}, {-inf, -8191},
                 {-8192.0, -8191}, {10.49998, 10}, {10.5, 11},  {-3.2, -2},      {0.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampPixel(c.p), c.expected) << c.p;
    // NaN comes back as the lowest pixel, just like a value far below the range; the flag tells
    // the two apart.
    bool isNaN = false;
    EXPECT_EQ(ClampPixel(std::nan(""), &isNaN), kMinPixel);
    EXPECT_TRUE(isNaN);
}

TEST(WidenEqualLimits, EqualLimitsWiden)
{
    // Equal limits spread by 0.2 percent: 5 * 1.002 = 5.01 and 5 * 0.998 = 4.99. The same factors
    // put the high limit of -5 at -5.01, numerically below the low one. Zero cannot be spread by a
    // factor, so high takes kFloatEpsilon.
    const struct {
        double value, high, low;
    } cases[] = {{5, 5.01, 4.99}, {0, kFloatEpsilon, 0}, {-5, -5.01, -4.99}};
    for (const auto& c : cases) {
        double high = c.value, low = c.value;
        EXPECT_TRUE(WidenEqualLimits(high, low));
        EXPECT_DOUBLE_EQ(high, c.high);
        EXPECT_DOUBLE_EQ(low, c.low);
    }
    double high = 2, low = 1;
    EXPECT_FALSE(WidenEqualLimits(high, low));
}

TEST(ReducePoints, ExactDuplicatesTable)
{
    // A point is compared with the last kept one, not with the whole output, so coming back to a
    // pixel survives. A gap needs kept points on both sides.
    const struct {
        const char* name;
        std::vector<Point> in, expected;
    } cases[] = {
        {"run on one pixel keeps the first", {{1, 1}, {1, 1}, {1, 1}, {2, 3}}, {{1, 1}, {2, 3}}},
        {"coming back is kept", {{1, 1}, {2, 2}, {1, 1}}, {{1, 1}, {2, 2}, {1, 1}}},
        {"one point", {{4, 4}}, {{4, 4}}},
        {"NaN leaves a gap", {{1, 1}, {INT_MIN, 5}, {3, 3}}, {{1, 1}, kGapPoint, {3, 3}}},
        {"leading and trailing NaN leave nothing", {{INT_MIN, 0}, {1, 1}, {INT_MIN, 0}}, {{1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reduce(c.in, false), c.expected);
    }
}

TEST(ReducePoints, AColumnKeepsFirstLowestHighestAndLast)
{
    // Column 5 receives y 4, 9, 1, 7, 6: 4 is first, 9 and 1 are the extremes, 6 is last, and 7
    // lies between them and goes.
    const std::vector<Point> in{{5, 4}, {5, 9}, {5, 1}, {5, 7}, {5, 6}, {6, 6}, {6, 6}};
    EXPECT_EQ(reduce(in, true), (std::vector<Point>{{5, 4}, {5, 9}, {5, 1}, {5, 6}, {6, 6}}));
    // Without the column rule only exact neighbours go.
    EXPECT_EQ(reduce(in, false).size(), 6u);
}

TEST(ReducePoints, HighlightBoundariesMoveOntoTheKeptPoint)
{
    // Inputs 0 and 1 become output 0, input 2 becomes 1, inputs 3 and 4 become 2. m_nFirst and
    // m_nLast index the input, the m_nWork pair indexes the output, so region 3..4 shrinks to
    // 2..2.
    std::vector<CHighlightRegionData> regions(3);
    regions[0].m_nFirst = 1, regions[0].m_nLast = 2; // 1 duplicates 0
    regions[1].m_nFirst = 3, regions[1].m_nLast = 4;
    regions[2].m_nFirst = 0, regions[2].m_nLast = 0;
    const std::vector<Point> in{{1, 1}, {1, 1}, {2, 2}, {3, 3}, {3, 3}};
    ASSERT_EQ(reduce(in, false, &regions).size(), 3u);
    EXPECT_EQ(regions[0].m_nWorkFirst, 0);
    EXPECT_EQ(regions[0].m_nWorkLast, 1);
    EXPECT_EQ(regions[1].m_nWorkFirst, 2);
    EXPECT_EQ(regions[1].m_nWorkLast, 2);
    EXPECT_EQ(regions[2].m_nWorkFirst, 0);
    EXPECT_EQ(regions[2].m_nWorkLast, 0);
}

TEST(ReducePoints, NonFiniteDataStaysInBounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float x[] = {0, inf, -inf, FLT_MAX, -FLT_MAX, 3, std::nanf(""), 4};
    const float y[] = {0, 1, 2, -inf, inf, FLT_MAX, 5, std::nanf("")};
    // After the plain scale come a zero scale, a NaN scale and one that overflows: 1e308 * 3 is
    // beyond a double and becomes infinity.
    for (const Xform hx : {Xform{1.0, 0.0}, Xform{0.0, 5.0}, Xform{std::nan(""), 0.0}, Xform{1e308, 1e308}}) {
        std::vector<Point> out;
        ReducePoints(x, y, 8, hx, kIdentityY, true, out);
        for (const auto& p : out) {
            // The gap marker is not a coordinate, so the pixel range does not apply to it.
            if (p == kGapPoint)
                continue;
            EXPECT_GE(p.x, kMinPixel);
            EXPECT_LE(p.x, kMaxPixel);
            EXPECT_GE(p.y, kMinPixel);
            EXPECT_LE(p.y, kMaxPixel);
        }
    }
}

TEST(ClipDrawLine, SegmentsAgainstThePlot)
{
    const Rect clip{10, 10, 100, 100};
    // Flag 1 says the first end was moved, flag 2 the second, and 3 both. On the corner miss x + y
    // stays 15 while the corner (10, 10) needs 20; its ends lie beyond different edges, so no
    // single edge rejects it.
    const struct {
        const char* name;
        Point a, b;
        int visible;
        DWORD flags;
        Point ca, cb;
    } cases[] = {
        {"inside", {20, 20}, {50, 60}, 1, 0, {20, 20}, {50, 60}},
        {"across the top outside", {0, 5}, {200, 5}, 0, 0, {}, {}},
        {"entering from the left", {0, 50}, {50, 50}, 1, 1, {10, 50}, {50, 50}},
        {"leaving at the bottom", {50, 50}, {50, 150}, 1, 2, {50, 50}, {50, 100}},
        {"through both sides", {0, 20}, {200, 20}, 1, 3, {10, 20}, {100, 20}},
        {"corner miss", {0, 15}, {15, 0}, 0, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Point a = c.a, b = c.b;
        // 99 is not an expected result, so flags left unwritten show up in the visible cases.
        DWORD flags = 99;
        EXPECT_EQ(ClipDrawLine(clip, a, b, flags), c.visible);
        if (!c.visible)
            continue;
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(a, c.ca);
        EXPECT_EQ(b, c.cb);
    }
}

TEST(PolylineClipped, StrokesAndChunks)
{
    const Rect clip{0, 0, 3000, 100};
    {
        SCOPED_TRACE("beyond the top edge nothing is drawn");
        const Point pts[] = {{0, -10}, {3000, -10}};
        RecordingSink sink;
        PolylineClipped(sink, clip, pts, 2);
        EXPECT_TRUE(sink.calls.empty());
    }
    {
        SCOPED_TRACE("leaving and re-entering gives two strokes");
        const Point pts[] = {{10, 50}, {20, 150}, {30, 50}, {40, 50}};
        RecordingSink sink;
        PolylineClipped(sink, clip, pts, 4);
        EXPECT_EQ(sink.count(RecordingSink::Call::Move), 2);
        EXPECT_EQ(sink.calls.front().points[0], (Point{10, 50}));
        EXPECT_EQ(sink.calls.back().points.back(), (Point{40, 50}));
    }
    {
        SCOPED_TRACE("2,500 visible points take three polyline calls");
        std::vector<Point> pts;
        for (int i = 0; i < 2500; ++i)
            pts.push_back({i, 10 + i % 50});
        RecordingSink sink;
        PolylineClipped(sink, clip, pts.data(), int(pts.size()));
        EXPECT_EQ(sink.count(RecordingSink::Call::Polyline), 3);
        EXPECT_EQ(sink.count(RecordingSink::Call::Move), 1);
        // The opening Move carries the first of the 2,500 points and the polyline calls continue
        // from it, which leaves 2,499 for them.
        size_t drawn = 0;
        for (const auto& c : sink.calls)
            if (c.kind == RecordingSink::Call::Polyline) {
                EXPECT_LE(c.points.size(), size_t(kMaxPolylineChunk));
                drawn += c.points.size();
            }
        EXPECT_EQ(drawn, 2499u);
        EXPECT_EQ(sink.calls.back().points.back(), pts.back());
    }
    {
        SCOPED_TRACE("one point draws nothing");
        const Point pts[] = {{10, 10}};
        RecordingSink sink;
        PolylineClipped(sink, clip, pts, 1);
        EXPECT_TRUE(sink.calls.empty());
    }
    {
        SCOPED_TRACE("a gap starts a new stroke");
        const Point pts[] = {{10, 10}, {20, 20}, kGapPoint, {30, 30}, {40, 40}};
        RecordingSink sink;
        PolylineClipped(sink, clip, pts, 5);
        EXPECT_EQ(sink.count(RecordingSink::Call::Move), 2);
        for (const auto& [from, to] : sink.segments())
            EXPECT_FALSE(from == kGapPoint || to == kGapPoint);
    }
}
