/*
 * Checks the tick marks of an axis from values to pixels to drawn lines. CalcFloatingTics and
 * CalcTicValues fill a table of values, CalcXTicPixels and CalcYTicPixels turn that table into
 * positions within a plot rectangle, and PlotTics draws them, so the calls have to come in that
 * order. A tick count is the number of intervals, which makes it the index of the last entry, and
 * loops therefore run up to and including it.
 */
#include "Spectro/PhotometricsComponents/GraphWin/TickMarks.h"

#include "RecordingSink.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

using namespace GraphWin;

namespace {

struct FloatingCase {
    const char* name;
    double a, b;
    std::vector<double> expected;
};

// The inner entries carry a small offset from the third one on, such as 0.40000051 instead of 0.4,
// and the tolerance of 1e-12 makes it part of the expected result. For 0 to 0.05 the offset is a
// hundred times smaller. The step from 0 to 7 is 2, so the last interval, 6 to 7, is cut short by
// the limit.
const FloatingCase kFloatingCases[] = {
    {"zero to one", 0, 1, {0, 0.2, 0.40000051, 0.60000051, 0.80000051, 1}},
    {"zero to seven, short last interval", 0, 7, {0, 2, 4.00000051, 6.00000051, 7}},
    {"scaled by a hundred", 0, 0.05, {0, 0.01, 0.0200000051, 0.0300000051, 0.0400000051, 0.05}},
    {"flipped", 1, 0, {1, 0.80000051, 0.60000051, 0.40000051, 0.2, 0}},
    {"equal limits", 5, 5, {5, 5}},
    {"negative limits", -3, -1, {-3, -2.5, -1.99999949, -1.49999949, -1}},
};

void checkFloatingTables()
{
    for (const auto& c : kFloatingCases) {
        SCOPED_TRACE(c.name);
        double out[kMaxTicks] = {};
        const int count = CalcFloatingTics(c.a, c.b, out);
        ASSERT_EQ(count + 1, int(c.expected.size()));
        for (int i = 0; i <= count; ++i)
            EXPECT_NEAR(out[i], c.expected[size_t(i)], 1e-12) << "entry " << i;
        // The first and last entries must equal the limits exactly, without the tolerance used
        // above.
        EXPECT_EQ(out[0], c.a);
        EXPECT_EQ(out[count], c.b);
    }
}

} // namespace

TEST(FloatingTicks, TablesFollowTheNiceNumberSteps)
{
    checkFloatingTables();
}

TEST(FloatingTicks, TablesAreTheSameUnderADecimalCommaLocale)
{
    Testing::ScopedGermanNumericLocale german;
    // Without this check the test would also pass where the German locale could not be set, and
    // prove nothing.
    ASSERT_TRUE(german.active());
    checkFloatingTables();
}

TEST(FloatingTicks, LimitsThatAreNotFiniteGiveTenEqualIntervalsAtOnce)
{
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    // The last two pairs are finite, but their difference overflows a double to infinity.
    const std::pair<double, double> cases[] = {
        {nan, 1}, {0, nan}, {0, inf}, {-inf, 0}, {-DBL_MAX, DBL_MAX}, {DBL_MAX, -DBL_MAX}};
    for (const auto& [a, b] : cases) {
        SCOPED_TRACE(testing::Message() << a << " .. " << b);
        double out[kMaxTicks];
        EXPECT_EQ(CalcFloatingTics(a, b, out), kFixedIntervals);
        // NaN never compares equal, not even to itself, so it needs the separate isnan test.
        EXPECT_TRUE(out[0] == a || (std::isnan(a) && std::isnan(out[0]))) << "entry 0 is the first limit";
        EXPECT_TRUE(out[kFixedIntervals] == b || (std::isnan(b) && std::isnan(out[kFixedIntervals])));
    }
}

TEST(FloatingTicks, NeverMoreThanElevenEntriesWhereDoublePrecisionRunsOut)
{
    // Limits a few units of the last place apart, at magnitudes where the step drowns in rounding.
    for (double base : {1e15, 1e16, 1e17, 3.3e18, 1e300, -7e16, 1e-300}) {
        for (int ulps = 1; ulps <= 64; ulps *= 2) {
            double b = base;
            for (int k = 0; k < ulps; ++k)
                b = std::nextafter(b, DBL_MAX);
            // The four extra entries leave room for a slightly overlong table, so that it shows up
            // as a wrong count.
            double out[kMaxTicks + 4];
            const int count = CalcFloatingTics(base, b, out);
            ASSERT_GE(count, 1);
            ASSERT_LE(count, kFixedIntervals) << base << " + " << ulps << " ulps";
            EXPECT_EQ(out[count], b);
        }
    }
}

TEST(FixedTicks, ElevenEntriesAtExactTenthsWithLongMarksAtEvenEntries)
{
    AxisTicks x;
    x.style = 0;
    // The high limit comes before the low one here, unlike in CalcFloatingTics, which takes the
    // first limit first.
    CalcTicValues(x, 20.0, 10.0);
    ASSERT_EQ(x.count, 10);
    for (int i = 0; i <= 10; ++i)
        EXPECT_DOUBLE_EQ(x.values[i], 10.0 + i);
    const Rect plot{100, 50, 300, 250};
    CalcXTicPixels(x, plot, 20.0, 10.0, 0, 96);
    AxisTicks y = x;
    y.count = 0; // no Y marks: only the X axis is looked at
    GraphWinTest::RecordingSink sink;
    PlotTics(sink, plot, x, y, y, 0, 16);
    std::map<int, int> lengthAtBottom;
    // Keeps the segments that start on the bottom edge and stores their upward length by X pixel,
    // leaving out marks that start elsewhere.
    for (const auto& [from, to] : sink.segments())
        if (from.y == plot.bottom)
            lengthAtBottom[from.x] = from.y - to.y;
    // Eleven entries give nine marks: the first and the last have none starting on the bottom
    // edge.
    ASSERT_EQ(lengthAtBottom.size(), 9u);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(lengthAtBottom[x.pixels[i]], i % 2 == 0 ? 8 : 4) << "tick " << i;
}

TEST(MinorTicks, CountsFollowTheSpacingInInches)
{
    const struct {
        int spacing, dpi, expected;
    } cases[] = {{47, 96, 1}, {48, 96, 4}, {144, 96, 4}, {145, 96, 9}, {1, 0, 9}, {500, 0, 9}, {10, 0, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(NumberOfMinorTicMarks(c.spacing, c.dpi), c.expected)
            << c.spacing << " at " << c.dpi << " dpi";
}

TEST(TickPixels, EmptyPlotPutsEveryTickAtTheLowEdge)
{
    AxisTicks x;
    CalcTicValues(x, 1.0, 0.0);
    // Left equals right and top equals bottom, so there is no width or height to spread the ticks
    // over.
    const Rect empty{40, 30, 40, 30};
    CalcXTicPixels(x, empty, 1.0, 0.0, 0, 96);
    AxisTicks y = x;
    CalcYTicPixels(y, empty, 1.0, 0.0, 0, 96);
    for (int i = 0; i <= x.count; ++i) {
        EXPECT_EQ(x.pixels[i], 40);
        EXPECT_EQ(y.pixels[i], 30);
    }
}

// Converting NaN or a value beyond the range of int to an int is undefined in C++, so pixel
// positions have to stay within kMinPixel and kMaxPixel for such limits. Both tick styles are
// tried, on X and on Y.
TEST(TickPixels, NonFiniteLimitsKeepPixelsInBounds)
{
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> cases[] = {
        {nan, 0}, {inf, 0}, {0, -inf}, {DBL_MAX, -DBL_MAX}, {nan, nan}};
    const Rect plot{50, 20, 350, 220};
    for (const auto& [high, low] : cases) {
        for (int style : {0, 1}) {
            AxisTicks a;
            a.style = style;
            CalcTicValues(a, high, low);
            CalcXTicPixels(a, plot, high, low, 1, 96);
            AxisTicks b = a;
            CalcYTicPixels(b, plot, high, low, 1, 96);
            for (int i = 0; i <= a.count; ++i) {
                EXPECT_GE(a.pixels[i], kMinPixel);
                EXPECT_LE(a.pixels[i], kMaxPixel);
                EXPECT_GE(b.pixels[i], kMinPixel);
                EXPECT_LE(b.pixels[i], kMaxPixel);
            }
        }
    }
}
