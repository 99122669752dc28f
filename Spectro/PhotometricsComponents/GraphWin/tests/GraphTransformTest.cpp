/*
 * Checks the conversion between data values and pixels in both directions, including limits that
 * are reversed, equal or not finite. The fixture lays a graph out for an image, and setX() and
 * setY() put limits into the state and recompute the tick values, which the conversions then use.
 * The last two tests look at the pixel list kept in each series: where it has gaps and when it
 * must be built again.
 */
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace GraphWin;

namespace GraphTransformTesting {

class GraphTransform : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph.state().style = 0x75;
        graph.SizeGraph(&image, 0, 0, 800, 600, FALSE);
        // This is a copy, so it describes the layout until the next SizeGraph call.
        plot = graph.state().plotRect;
    }
    // Takes the high end first. Writing to the state goes around the public setters, which refuse
    // non-finite limits, so such values can reach the conversion. The tick values must be computed
    // afterwards to match the new limits.
    void setX(double high, double low)
    {
        graph.state().xHigh = high;
        graph.state().xLow = low;
        graph.CalcXTicValues();
    }
    void setY(double high, double low)
    {
        graph.state().yHigh[0] = high;
        graph.state().yLow[0] = low;
        graph.CalcYTicValues(0);
    }

    QImage image{800, 600, QImage::Format_RGB32};
    CGraphPrv graph;
    Rect plot;
};

TEST_F(GraphTransform, LimitsMapOntoThePlotEdges)
{
    setX(10, 0);
    setY(5, -5);
    EXPECT_EQ(graph.DataToPixelX(0), plot.left);
    EXPECT_EQ(graph.DataToPixelX(10), plot.right);
    // Pixel rows count downwards, so the high end belongs to the top edge.
    EXPECT_EQ(graph.DataToPixelY(5, 0), plot.top);
    EXPECT_EQ(graph.DataToPixelY(-5, 0), plot.bottom);
}

TEST_F(GraphTransform, ReversedLimitsRunTheOtherWay)
{
    setX(0, 10);
    EXPECT_EQ(graph.DataToPixelX(0), plot.right);
    EXPECT_EQ(graph.DataToPixelX(10), plot.left);
    EXPECT_LT(graph.HorzXform().scale, 0);
}

TEST_F(GraphTransform, FarOutsideIsClamped)
{
    setX(1, 0);
    setY(1, 0);
    EXPECT_EQ(graph.DataToPixelX(1e9), kMaxPixel);
    EXPECT_EQ(graph.DataToPixelX(-1e9), kMinPixel);
    EXPECT_EQ(graph.DataToPixelY(-1e9, 0), kMaxPixel) << "far below";
    EXPECT_EQ(graph.DataToPixelY(1e9, 0), kMinPixel) << "far above";
}

TEST_F(GraphTransform, APixelOnAMajorTickReturnsTheTickValueExactly)
{
    setX(1, 0);
    setY(7, 0);
    const AxisTicks& x = graph.state().ticks[AXIS_X];
    ASSERT_GE(x.count, 3);
    const int px = x.pixels[2];
    // A pixel stands for a small range of values. On a major tick the stored tick value is
    // returned instead of the computed one, so the tick reads back exactly.
    EXPECT_EQ(graph.PixelToDataX(px), x.values[2]);
    const Xform t = graph.HorzXform();
    // The Rpt variant is compared with the plain inverse. For Y the difference is turned round,
    // because rows grow downwards while values grow upwards.
    EXPECT_DOUBLE_EQ(graph.PixelToDataXRpt(px + 1), (px + 1 - t.offset) / t.scale);
    EXPECT_NE(graph.PixelToDataXRpt(px + 1), x.values[2]);

    const AxisTicks& y = graph.state().ticks[AXIS_LEFT];
    const int py = y.pixels[1];
    EXPECT_EQ(graph.PixelToDataY(py, 0), y.values[1]);
    const Xform v = graph.VertXform(0);
    EXPECT_DOUBLE_EQ(graph.PixelToDataYRpt(py - 1, 0), (v.offset - (py - 1)) / v.scale);
}

TEST_F(GraphTransform, EqualLimitsWidenAndAreStored)
{
    const struct {
        double value, high, low;
    } cases[] = {{5, 5.01, 4.99}, {0, 1.1920928955078125e-7, 0}, {-5, -5.01, -4.99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setX(c.value, c.value);
        graph.DataToPixelX(c.value);
        // The widened limits must stand in the state itself, not just in the scale used for this
        // one conversion.
        EXPECT_DOUBLE_EQ(graph.state().xHigh, c.high);
        EXPECT_DOUBLE_EQ(graph.state().xLow, c.low);
        EXPECT_DOUBLE_EQ(graph.state().ticks[AXIS_X].values[0], c.low) << "the tick values follow";
        setY(c.value, c.value);
        graph.DataToPixelY(c.value, 0);
        EXPECT_DOUBLE_EQ(graph.state().yHigh[0], c.high);
        EXPECT_DOUBLE_EQ(graph.state().yLow[0], c.low);
    }
}

TEST_F(GraphTransform, NonFiniteLimitsAndDataStayInBounds)
{
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {nan, inf, -inf, DBL_MAX, -DBL_MAX, 0.5};
    // Pairs of high and low. DBL_MAX and -DBL_MAX are finite, but their difference overflows to
    // infinity.
    const std::pair<double, double> limits[] = {{1, 0},    {nan, 0}, {inf, 0}, {0, -inf}, {DBL_MAX, -DBL_MAX},
                                                {nan, nan}};
    for (const auto& [high, low] : limits) {
        SCOPED_TRACE(testing::Message() << "limits " << high << " .. " << low);
        setX(high, low);
        setY(high, low);
        graph.SetTicMarkType(1, 1, &image);
        for (const auto& axis : graph.state().ticks)
            for (int i = 0; i <= axis.count; ++i) {
                EXPECT_GE(axis.pixels[i], kMinPixel);
                EXPECT_LE(axis.pixels[i], kMaxPixel);
            }
        for (double v : values) {
            const int px = graph.DataToPixelX(v), py = graph.DataToPixelY(v, 0);
            EXPECT_GE(px, kMinPixel);
            EXPECT_LE(px, kMaxPixel);
            EXPECT_GE(py, kMinPixel);
            EXPECT_LE(py, kMaxPixel);
            // The results are not compared; the inverse conversions just have to return for these
            // limits.
            graph.PixelToDataX(px);
            graph.PixelToDataY(py, 0);
        }
        GraphWinTest::RecordingSink sink;
        graph.PlotTics(sink, graph.labelMetrics(&image));
    }
}

TEST_F(GraphTransform, ANaNPointLeavesAGapInTheSeriesPixels)
{
    setX(10, 0);
    setY(10, 0);
    const double x[] = {1, 2, std::nan(""), 4, 5};
    const double y[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(graph.AddPlotData(QStringLiteral("s"), 1, x, y, 5, 0, 0, 0), 1);
    // Held while the pixels are read, because the result is a reference and not a copy.
    const std::lock_guard lock(graph.seriesLock());
    const auto& pixels = graph.OptimizePoints(*graph.FindPlotData(QStringLiteral("s")));
    ASSERT_EQ(pixels.size(), 5u);
    // The gap keeps its index, so pixel i still belongs to point i, and a single NaN coordinate is
    // enough to cause it although y is 3 here.
    EXPECT_EQ(pixels[2], kGapPoint);
    EXPECT_EQ(pixels[0], (Point{graph.DataToPixelX(1), graph.DataToPixelY(1, 0)}));
    EXPECT_EQ(pixels[4], (Point{graph.DataToPixelX(5), graph.DataToPixelY(5, 0)}));
}

TEST_F(GraphTransform, ReducedPixelsAreKeptUntilValuesLimitsOrLayoutChange)
{
    setX(10, 0);
    setY(10, 0);
    const double x[] = {1, 2, 3}, y[] = {1, 2, 3};
    ASSERT_EQ(graph.AddPlotData(QStringLiteral("s"), 1, x, y, 3, 0, 0, 0), 1);
    CPlotData& s = *graph.FindPlotData(QStringLiteral("s"));
    const Point first = graph.OptimizePoints(s).front();
    s.m_pointArray.front() = {-1, -1}; // a kept result is returned as it is
    EXPECT_EQ(graph.OptimizePoints(s).front(), (Point{-1, -1}));
    setX(20, 0);
    // The planted point disappears only if the pixels are computed again, so it shows that new
    // limits made the kept list out of date.
    EXPECT_NE(graph.OptimizePoints(s).front(), (Point{-1, -1}));
    setX(10, 0);
    EXPECT_EQ(graph.OptimizePoints(s).front(), first);
    // Planted again before each further change, since the previous check has already replaced it
    // and the next one would pass without a rebuild.
    s.m_pointArray.front() = {-1, -1};
    graph.SizeGraph(&image, 0, 0, 700, 500, FALSE);
    EXPECT_NE(graph.OptimizePoints(s).front(), (Point{-1, -1}));
    s.m_pointArray.front() = {-1, -1};
    const double y2[] = {4, 5, 6};
    graph.UpdatePlotData(QStringLiteral("s"), x, y2, 0, 3);
    EXPECT_NE(graph.OptimizePoints(s).front(), (Point{-1, -1}));
}

} // namespace GraphTransformTesting
