/*
 * Sets axis limits on a graph and reads them back to pin down which pairs are altered, refused or
 * stored as given. A pair closer together than one step of the axis number format is pulled apart,
 * ends close to zero become zero, and non-finite ends are refused with the old limits kept. The
 * last test follows new limits into the tick values and separates the flip bits from the rest of
 * the style.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace GraphWin;

TEST(GraphLimits, EqualLimitsArePulledOneSpanApartOnTheAxisSide)
{
    CGraph graph;
    graph.SetXAxisNumFmt(QStringLiteral("%.2f"));
    ASSERT_EQ(graph.SetXAxisLimits(5, 5), GRAPH_OK);
    double low = 0, high = 0;
    graph.GetXAxisLimits(&low, &high);
    EXPECT_NEAR(low, 4.99, 1e-6); // the span is kept as a float
    EXPECT_DOUBLE_EQ(high, 5);
    // Leaves low above high, so the next equal pair is pulled the other way: low becomes 5 + 0.01
    // = 5.01 instead of 4.99.
    graph.SetXAxisLimits(10, 2); // reversed
    graph.SetXAxisLimits(5, 5);
    graph.GetXAxisLimits(&low, &high);
    EXPECT_NEAR(low, 5.01, 1e-6);
    EXPECT_DOUBLE_EQ(high, 5);
}

TEST(GraphLimits, TinyEndsBecomeZeroAfterThePull)
{
    CGraph graph;
    graph.SetYAxisNumFmt(0, QStringLiteral("%.3f"));
    ASSERT_EQ(graph.SetYAxisLimits(0.0, 0.00000005, 0), GRAPH_OK);
    double low = 1, high = 1;
    graph.GetYAxisLimits(&low, &high, 0);
    EXPECT_EQ(high, 0.0);
    // The pull comes first and starts from the original high: 0.00000005 - 0.001 = -0.00099995.
    // Zeroing high before the pull would give -0.001, which this tolerance tells apart.
    EXPECT_NEAR(low, -0.00099995, 1e-9);
}

TEST(GraphLimits, WithoutAFormatNothingIsPulled)
{
    CGraph graph;
    graph.SetYAxisLimits(3, 3.0000001, 1);
    double low, high;
    graph.GetYAxisLimits(&low, &high, 1);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 3.0000001);
}

TEST(GraphLimits, ABadAxisAnswersMinusThreeAndWritesNothing)
{
    CGraph graph;
    double low = 42, high = 43;
    EXPECT_EQ(graph.GetYAxisLimits(&low, &high, 2), GRAPH_INVALID_ARG);
    EXPECT_EQ(low, 42);
    EXPECT_EQ(high, 43);
}

TEST(GraphLimits, LimitsThatAreNotFiniteAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> cases[] = {{nan, 1}, {0, nan}, {-inf, 1}, {0, inf}};
    CGraph graph;
    graph.SetXAxisLimits(2, 8);
    graph.SetYAxisLimits(-1, 1, 0);
    graph.SetYAxisLimits(10, 20, 1);
    for (const auto& [low, high] : cases) {
        EXPECT_EQ(graph.SetXAxisLimits(low, high), GRAPH_INVALID_ARG);
        EXPECT_EQ(graph.SetYAxisLimits(low, high, 0), GRAPH_INVALID_ARG);
        // The two sg_ calls take the high end first, so the arguments are swapped.
        EXPECT_EQ(graph.impl()->sg_xrange(high, low), GRAPH_INVALID_ARG);
        EXPECT_EQ(graph.impl()->sg_yrange(high, low, 1), GRAPH_INVALID_ARG);
    }
    double l, h;
    graph.GetXAxisLimits(&l, &h);
    EXPECT_EQ(l, 2);
    EXPECT_EQ(h, 8);
    graph.GetYAxisLimits(&l, &h, 0);
    EXPECT_EQ(l, -1);
    graph.GetYAxisLimits(&l, &h, 1);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(graph.SetXAxisLimits(-DBL_MAX, DBL_MAX), GRAPH_OK) << "large but finite";
}

TEST(GraphLimits, TheTicksFollowAndTheFlipBitsAreKept)
{
    CGraph graph;
    graph.impl()->state().style = 0x75;
    QImage image(400, 300, QImage::Format_RGB32);
    graph.SizeGraph(&image, 0, 0, 400, 300, FALSE);
    graph.impl()->sg_xrange(7, 0);
    const AxisTicks& t = graph.impl()->state().ticks[AXIS_X];
    EXPECT_EQ(t.count, 4);
    // The last tick has the index count, so there are count + 1 values.
    EXPECT_EQ(t.values[4], 7);
    DWORD bits = 0;
    graph.GetLimitFlip(&bits);
    EXPECT_EQ(bits, 0x75u);
    // Of 0x75 this clears 0x10 and 0x40 and keeps 0x20. The 0x02 is not taken over and the old
    // 0x05 stays, which leaves 0x25.
    graph.SetLimitFlip(0x20 | 0x02);
    graph.GetLimitFlip(&bits);
    EXPECT_EQ(bits, 0x25u) << "only the flip bits change";
    CGraph fresh;
    fresh.GetLimitFlip(&bits);
    EXPECT_EQ(bits, 0x71u);
}
