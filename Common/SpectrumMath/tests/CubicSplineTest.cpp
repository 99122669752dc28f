/*
 * Checks the natural cubic spline in the order a caller uses it: CubicSplineSecondDerivatives
 * first fills y2 for a set of knots, then CubicSplineEvaluate reads the curve on the interval
 * between knots i and i + 1, with i as its first argument. The caller picks the interval, so the
 * tests name it themselves. Small knot sets have answers worked out by hand; a sine and a reversed
 * knot order cover longer runs.
 */
#include "Common/SpectrumMath/CubicSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace SpectrumMath;

TEST(CubicSpline, ThreeKnotsGiveTheNaturalSecondDerivatives)
{
    const double x[] = {0.0, 1.0, 2.0};
    const double y[] = {0.0, 1.0, 0.0};
    // Filled with 7 so that the zeros expected at both ends must have been written by the call.
    double y2[3] = {7.0, 7.0, 7.0};
    ASSERT_TRUE(CubicSplineSecondDerivatives(x, y, 3, y2));
    EXPECT_EQ(y2[0], 0.0);
    // With unit spacing the middle equation is 4 * y2[1] = 6 * (0 - 2 * 1 + 0) = -12, hence -3.
    EXPECT_EQ(y2[1], -3.0);
    EXPECT_EQ(y2[2], 0.0);
    // Halfway, the chord gives 0.5 and the curvature adds (0.125 - 0.5) * -3 / 6 = 0.1875.
    EXPECT_DOUBLE_EQ(CubicSplineEvaluate(0, x, y, y2, 0.5), 0.6875);
    // The spline is symmetric about x = 1.
    EXPECT_DOUBLE_EQ(CubicSplineEvaluate(1, x, y, y2, 1.5), 0.6875);
}

TEST(CubicSpline, TwoKnotsAreAStraightLine)
{
    const double x[] = {10.0, 14.0};
    const double y[] = {1.0, 3.0};
    double y2[2] = {5.0, 5.0};
    ASSERT_TRUE(CubicSplineSecondDerivatives(x, y, 2, y2));
    EXPECT_EQ(y2[0], 0.0);
    EXPECT_EQ(y2[1], 0.0);
    // 16 lies past the last knot: the interval's formula simply continues the line, to 4.
    for (double xv : {10.0, 11.0, 12.5, 14.0, 16.0})
        EXPECT_DOUBLE_EQ(CubicSplineEvaluate(0, x, y, y2, xv), 1.0 + (xv - 10.0) * 0.5) << xv;
}

TEST(CubicSpline, FewerThanTwoKnotsAreRefusedWithoutWriting)
{
    const double x[] = {1.0};
    const double y[] = {2.0};
    double y2[2] = {9.0, 9.0};
    EXPECT_FALSE(CubicSplineSecondDerivatives(x, y, 1, y2));
    EXPECT_FALSE(CubicSplineSecondDerivatives(x, y, 0, y2));
    EXPECT_FALSE(CubicSplineSecondDerivatives(x, y, -3, y2));
    EXPECT_EQ(y2[0], 9.0);
    EXPECT_EQ(y2[1], 9.0);
}

TEST(CubicSpline, ZeroWidthIntervalAnswersTheMarker)
{
    const double x[] = {1.0, 1.0, 2.0};
    const double y[] = {0.0, 0.5, 1.0};
    const double y2[] = {0.0, 0.0, 0.0};
    // Knots 0 and 1 share x = 1, so the interval has no width to divide by.
    EXPECT_EQ(CubicSplineEvaluate(0, x, y, y2, 1.0), kZeroWidthInterval);
    EXPECT_EQ(CubicSplineEvaluate(1, x, y, y2, 1.5), 0.75);
}

TEST(CubicSpline, DescendingKnotsGiveTheSameCurve)
{
    const std::vector<double> up = {0.0, 1.0, 2.5, 3.0, 5.0};
    const std::vector<double> upY = {1.0, -2.0, 0.5, 4.0, 2.0};
    const std::vector<double> down(up.rbegin(), up.rend());
    const std::vector<double> downY(upY.rbegin(), upY.rend());
    std::vector<double> y2Up(5), y2Down(5);
    ASSERT_TRUE(CubicSplineSecondDerivatives(up.data(), upY.data(), 5, y2Up.data()));
    ASSERT_TRUE(CubicSplineSecondDerivatives(down.data(), downY.data(), 5, y2Down.data()));
    // The elimination starts from the other end, so rounding may differ: hence a tolerance.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(y2Up[i], y2Down[4 - i], 1e-12) << i;
    // Interval 1 going up is interval 2 going down.
    EXPECT_NEAR(CubicSplineEvaluate(1, up.data(), upY.data(), y2Up.data(), 1.7),
                CubicSplineEvaluate(2, down.data(), downY.data(), y2Down.data(), 1.7), 1e-12);
}

TEST(CubicSpline, FollowsASmoothFunctionAwayFromTheEnds)
{
    // The natural spline through many points of a smooth function is close to it away from the
    // ends, whose second derivative it forces to 0.
    std::vector<double> x, y;
    for (int i = 0; i <= 200; ++i) {
        x.push_back(i * 0.05);
        y.push_back(std::sin(x.back()));
    }
    std::vector<double> y2(x.size());
    ASSERT_TRUE(CubicSplineSecondDerivatives(x.data(), y.data(), int(x.size()), y2.data()));
    EXPECT_NEAR(y2[100], -std::sin(x[100]), 1e-3); // O(h^2) with h = 0.05
    EXPECT_NEAR(CubicSplineEvaluate(100, x.data(), y.data(), y2.data(), 5.025), std::sin(5.025), 1e-7);
}
