/*
 * Checks that ResampleByCubicSpline lays an even grid over a data set, starting at the first x and
 * following the direction of the data, and fills it with spline values. The grid takes as many
 * whole steps as fit the span, so the count is that number plus one. On success the function hands
 * over two new arrays and the count; on refusal it leaves both pointers null and the count 0.
 */
#include "Common/SpectrumMath/Resample.h"

#include "Common/SpectrumMath/CubicSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace SpectrumMath;

namespace {

struct Series {
    std::vector<double> x, y;
};

// A negative step gives descending x. Computing x from i, not by repeated addition, keeps rounding
// from piling up, so the tests may compare grid points exactly.
Series series(double first, double step, int n)
{
    Series s;
    for (int i = 0; i < n; ++i) {
        s.x.push_back(first + i * step);
        s.y.push_back(std::cos(0.07 * i) + 0.01 * i);
    }
    return s;
}

} // namespace

TEST(Resample, HalfStepKeepsEveryGivenPoint)
{
    const Series s = series(200.0, 1.0, 101);
    std::unique_ptr<double[]> nx, ny;
    int count = 0;
    ASSERT_TRUE(ResampleByCubicSpline(s.x.data(), s.y.data(), 101, 0.5, nx, ny, count));
    // The span of 100 holds 200 half steps, plus the starting point.
    ASSERT_EQ(count, 201);
    for (int i = 0; i < 101; ++i) {
        EXPECT_EQ(nx[2 * i], s.x[i]) << i;
        EXPECT_EQ(ny[2 * i], s.y[i]) << i;
    }
    EXPECT_EQ(nx[1], 200.5);
}

TEST(Resample, DescendingDataGiveADescendingGrid)
{
    const Series s = series(800.0, -1.0, 601);
    std::unique_ptr<double[]> nx, ny;
    int count = 0;
    ASSERT_TRUE(ResampleByCubicSpline(s.x.data(), s.y.data(), 601, 2.0, nx, ny, count));
    ASSERT_EQ(count, 301);
    EXPECT_EQ(nx[0], 800.0);
    EXPECT_EQ(nx[300], 200.0);
    // A step of 2 over a spacing of 1 puts new point i on given point 2 * i.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(ny[i], s.y[2 * i]) << i;
}

TEST(Resample, GridEndsAtTheLastWholeStepInsideTheSpan)
{
    const Series s = series(0.0, 1.0, 11); // span 10
    std::unique_ptr<double[]> nx, ny;
    int count = 0;
    ASSERT_TRUE(ResampleByCubicSpline(s.x.data(), s.y.data(), 11, 3.0, nx, ny, count));
    // Three steps fit into 10, giving 0, 3, 6 and 9; 12 would leave the span.
    ASSERT_EQ(count, 4);
    EXPECT_EQ(nx[3], 9.0);
}

TEST(Resample, PointsPastTheLastKnotUseTheLastInterval)
{
    // 0.3 + 3 * 0.2 rounds to 0.9000000000000001: the last grid point lies just past the last knot.
    const std::vector<double> x = {0.3, 0.5, 0.9};
    const std::vector<double> y = {1.0, 4.0, 2.0};
    std::unique_ptr<double[]> nx, ny;
    int count = 0;
    ASSERT_TRUE(ResampleByCubicSpline(x.data(), y.data(), 3, 0.2, nx, ny, count));
    ASSERT_EQ(count, 4);
    ASSERT_GT(nx[3], x[2]);
    // Three knots have intervals 0 and 1 only, so the point past the end is expected from interval
    // 1, as is 0.7 before it.
    double y2[3];
    ASSERT_TRUE(CubicSplineSecondDerivatives(x.data(), y.data(), 3, y2));
    EXPECT_EQ(ny[3], CubicSplineEvaluate(1, x.data(), y.data(), y2, nx[3]));
    EXPECT_NEAR(ny[3], 2.0, 1e-12);
    EXPECT_EQ(ny[2], CubicSplineEvaluate(1, x.data(), y.data(), y2, nx[2]));
}

TEST(Resample, BadInputIsRefusedBeforeAnyAllocation)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> x = {0.0, 1.0, 2.0};
    const std::vector<double> y = {1.0, 2.0, 3.0};
    // n is passed separately from the vectors, so "one point" and "no points" still come with
    // three readable values.
    struct Case {
        const char* what;
        std::vector<double> x, y;
        int n;
        double step;
    } cases[] = {
        {"one point", x, y, 1, 0.5},
        {"no points", x, y, 0, 0.5},
        {"zero step", x, y, 3, 0.0},
        {"negative step", x, y, 3, -0.5},
        {"NaN step", x, y, 3, nan},
        {"infinite step", x, y, 3, inf},
        {"NaN in x", {0.0, nan, 2.0}, y, 3, 0.5},
        {"infinity in y", x, {1.0, inf, 3.0}, 3, 0.5},
        {"too many new points", {0.0, 1.0, 1e7}, y, 3, 1.0},
        {"tiny step", x, y, 3, 1e-300},
    };
    for (const Case& c : cases) {
        // The outputs start out filled, so the checks below show that a refusal clears them.
        std::unique_ptr<double[]> nx(new double[1]), ny(new double[1]);
        int count = 42;
        EXPECT_FALSE(ResampleByCubicSpline(c.x.data(), c.y.data(), c.n, c.step, nx, ny, count)) << c.what;
        EXPECT_FALSE(nx) << c.what;
        EXPECT_FALSE(ny) << c.what;
        EXPECT_EQ(count, 0) << c.what;
    }
}

TEST(Resample, AMillionPointsIsTheLimit)
{
    const std::vector<double> x = {0.0, 999999.0};
    const std::vector<double> y = {0.0, 1.0};
    std::unique_ptr<double[]> nx, ny;
    int count = 0;
    ASSERT_TRUE(ResampleByCubicSpline(x.data(), y.data(), 2, 1.0, nx, ny, count));
    // 999,999 unit steps plus the starting point make exactly 1,000,000; one unit more of span is
    // refused below.
    EXPECT_EQ(count, kMaxResampledPoints);
    // Two knots make a straight line, so y is x / 999999.
    EXPECT_DOUBLE_EQ(ny[500000], 500000.0 / 999999.0);
    const std::vector<double> x2 = {0.0, 1000000.0};
    EXPECT_FALSE(ResampleByCubicSpline(x2.data(), y.data(), 2, 1.0, nx, ny, count));
}
