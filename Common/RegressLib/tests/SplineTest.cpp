// Natural-spline and average-of-tangents solutions, alone and inside a template.
#include "Common/RegressLib/tests/TestCurves.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RegressLib;
using namespace RegressLibTest;

namespace {

// The middle knot is the one unknown of the spline, so every expected value can be worked out by
// hand: the natural ends have y″ = 0 and the interior row gives y″ = 3.
TEST(Spline, WorkedExample)
{
    CSplineTrans s;
    ASSERT_EQ(s.CreateTransObject(Pairs({{2, 4}, {0, 0}, {1, 1}})), RL_OK); // any order
    ASSERT_EQ(s.GetNoOfKnots(), 3);
    // The standards went in as x = 2, 0, 1; the fit sorts them by x, and each y has to move along
    // with its x.
    EXPECT_EQ(s.GetKnotsX(), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(s.GetKnotsY(), (std::vector<double>{0, 1, 4}));
    // Interior row: diagonal 2/3, right side (4 − 1) − (1 − 0) = 2, so y″ = 3.
    EXPECT_NEAR(s.Get2ndDerivatives()[1], 3.0, 1e-15);
    EXPECT_EQ(s.Get2ndDerivatives()[0], 0.0);
    EXPECT_EQ(s.Get2ndDerivatives()[2], 0.0);
    double v = 0.0;
    // The chord of [0, 1] gives 0.5 at x = 0.5, and the curvature term (0.5³ − 0.5)·3/6 = −0.1875
    // brings it down to 0.3125.
    ASSERT_EQ(s.tXtotY(0.5, &v), RL_OK);
    EXPECT_NEAR(v, 0.3125, 1e-15);
    ASSERT_EQ(s.tYtotX(0.3125, &v), RL_OK);
    // The tolerance is wider than for the forward value because the inverse is found by iteration
    // rather than by a closed formula.
    EXPECT_NEAR(v, 0.5, 1e-9);
    ASSERT_EQ(s.dfx(1.0, &v), RL_OK);
    EXPECT_NEAR(v, 2.0, 1e-15); // on [0, 1]: (1 − 0) + (3·1² − 1)·3/6
    EXPECT_EQ(s.GetRestriction(), 0);
    double c3, c2, c1, c0;
    // A spline has a separate cubic for each interval, so there is no single set of four
    // coefficients to return, and 0 says so.
    EXPECT_EQ(s.GetPolyCoefs(c3, c2, c1, c0), 0);
    EXPECT_EQ(s.GetDetectionLimit(0.1, &v), RL_E_NOT_SUPPORTED);
}

// With two knots there is no interior row to solve. Both second derivatives are the zero end
// values, which leaves the chord y = 2x.
TEST(Spline, TwoKnotsAreAStraightLine)
{
    CSplineTrans s;
    ASSERT_EQ(s.CreateTransObject(Pairs({{1, 2}, {3, 6}})), RL_OK);
    double v = 0.0;
    // 0 and 5 lie outside the knots 1 and 3, so the loop also checks that the end interval is
    // continued beyond its knots.
    for (double x : {0.0, 2.0, 5.0}) {
        ASSERT_EQ(s.tXtotY(x, &v), RL_OK);
        EXPECT_NEAR(v, 2.0 * x, 1e-14);
    }
    ASSERT_EQ(s.tYtotX(5.0, &v), RL_OK);
    EXPECT_NEAR(v, 2.5, 1e-12);
}

TEST(Spline, WithOriginAddsTheKnotAtZero)
{
    // This class puts the knot (0, 0) in front of the standards, so two standards make three
    // knots.
    CSplineWith0 s;
    ASSERT_EQ(s.CreateTransObject(Pairs({{1, 2}, {2, 3}})), RL_OK);
    ASSERT_EQ(s.GetNoOfKnots(), 3);
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{1.0, 2.0}, std::pair{2.0, 3.0}}) {
        // Starting at −1 makes the check at x = 0 meaningful: the expected 0 must really have been
        // written.
        double v = -1.0;
        ASSERT_EQ(s.tXtotY(x, &v), RL_OK);
        EXPECT_NEAR(v, y, 1e-14) << x;
    }
    // A standard at zero already: the standards alone.
    ASSERT_EQ(s.CreateTransObject(Pairs({{0, 0.5}, {1, 2}, {2, 3}})), RL_OK);
    // Three knots instead of four show that no second knot at x = 0 was added. Two knots at the
    // same x would be refused as an interval of zero width.
    EXPECT_EQ(s.GetNoOfKnots(), 3);
    EXPECT_EQ(s.GetKnotsY()[0], 0.5);
}

TEST(Spline, RefusedStandards)
{
    CSplineTrans s;
    CSplineWith0 s0;
    // Two standards at x = 1 leave an interval of width zero, and the spline formulas divide by
    // the width.
    EXPECT_EQ(s.CreateTransObject(Pairs({{1, 2}, {1, 3}, {2, 4}})), RL_E_SPLINE_INTERVAL);
    EXPECT_EQ(s0.CreateTransObject(Pairs({{1, 2}, {1, 3}, {2, 4}})), RL_E_SPLINE_INTERVAL);
    EXPECT_EQ(s.CreateTransObject(Pairs({{1, 2}})), RL_E_TOO_FEW);
    EXPECT_EQ(s.CreateTransObject({}), RL_E_TOO_FEW);
    // A standard at zero stops the origin from being added, so a single knot remains, which is too
    // few for an interval.
    EXPECT_EQ(s0.CreateTransObject(Pairs({{0, 2}})), RL_E_TOO_FEW);
    EXPECT_EQ(s0.CreateTransObject({}), RL_E_TOO_FEW);
    // The last call on this object failed with an empty list, and no knots of any earlier attempt
    // may remain.
    EXPECT_EQ(s.IsWorkingCurveValid(), 0);
    EXPECT_EQ(s.GetNoOfKnots(), 0);
    double v = 0.0;
    // Evaluations answer what the last fit failed with.
    EXPECT_EQ(s.tXtotY(1.0, &v), RL_E_TOO_FEW);
    EXPECT_EQ(s.tYtotX(1.0, &v), RL_E_TOO_FEW);
    CSplineTrans fresh;
    // An object that was never fitted has no failure to repeat, so it answers with the general
    // code.
    EXPECT_EQ(fresh.tXtotY(1.0, &v), RL_E_CURVE_INVALID);
    // A negative weight is refused here as well, although the spline does not use the weights.
    EXPECT_EQ(s.CreateTransObject(Pairs({{1, 2}, {2, 3, -1.0}, {3, 4}})), RL_E_WEIGHT);
}

TEST(Spline, ResetFreesTheKnots)
{
    CSplineTrans s;
    ASSERT_EQ(s.CreateTransObject(Pairs({{0, 0}, {1, 1}, {2, 4}})), RL_OK);
    // The reset drops the fit together with its knots. Afterwards the object answers like one that
    // was never fitted.
    s.InitNonPersistentParameters();
    EXPECT_EQ(s.GetNoOfKnots(), 0);
    EXPECT_EQ(s.IsWorkingCurveValid(), 0);
    double v = 0.0;
    EXPECT_EQ(s.tXtotY(1.0, &v), RL_E_CURVE_INVALID);
}

// Both end knots have the signal 0, which leaves the inverse without a start, although the curve
// passes 0.5 on its way up to 1 and again on its way down.
TEST(SplineInverse, EqualEndValuesHaveNoStart)
{
    CSplineTrans s;
    ASSERT_EQ(s.CreateTransObject(Pairs({{0, 0}, {1, 1}, {2, 0}})), RL_OK);
    // An improbable starting value shows that a failed inverse leaves the caller's variable
    // untouched.
    double v = -777.0;
    EXPECT_EQ(s.tYtotX(0.5, &v), RL_E_NO_SOLUTION);
    EXPECT_EQ(v, -777.0);
    ASSERT_EQ(s.tXtotY(0.5, &v), RL_OK); // forward evaluation is unaffected
}

TEST(SplineInverse, SignalTheCurveNeverReachesIsNoSolution)
{
    // This spline's lowest value, beyond its knots, is about −1.014: −2.75 has no x, and the
    // Newton iteration that hunts for one must not hand out where it stopped.
    CSplineTrans s;
    ASSERT_EQ(s.CreateTransObject(Pairs({{0, 1.75}, {1, 3}, {2, 1}})), RL_OK);
    double v = -777.0;
    EXPECT_EQ(s.tYtotX(-2.75, &v), RL_E_NO_SOLUTION);
    EXPECT_EQ(v, -777.0);
    // The signal 2 is reached twice, while the curve rises from 1.75 to 3 and while it falls from
    // 3 to 1. The test therefore does not name an x but evaluates the answer forward again.
    ASSERT_EQ(s.tYtotX(2.0, &v), RL_OK);
    double back = 0.0;
    ASSERT_EQ(s.tXtotY(v, &back), RL_OK);
    EXPECT_NEAR(back, 2.0, 1e-9);
}

TEST(SplineInverse, RoundTripsOnAMonotoneCalibration)
{
    CSplineTrans s;
    ASSERT_EQ(
        s.CreateTransObject(Pairs({{0, 0.002}, {0.5, 0.121}, {1, 0.236}, {2, 0.455}, {4, 0.83}, {8, 1.41}})),
        RL_OK);
    for (double x : {0.1, 0.7, 1.5, 3.3, 6.0, 7.9}) {
        double y = 0.0, back = 0.0;
        ASSERT_EQ(s.tXtotY(x, &y), RL_OK);
        ASSERT_EQ(s.tYtotX(y, &back), RL_OK);
        // The tolerance is absolute up to x = 1 and relative above it: 1e-8 at 0.1, but 7.9e-8 at
        // 7.9.
        EXPECT_NEAR(back, x, 1e-8 * std::max(1.0, x)) << x;
    }
}

TEST(AverageOfTangents, WeightedMeanSlopeThroughTheOrigin)
{
    CAverageofTangents a;
    // The slopes to the origin are 2/1 = 2 and 6/2 = 3, with the mean 2.5. Least squares through
    // the origin would give 14/5 = 2.8, so the two methods cannot be confused here.
    ASSERT_EQ(a.CreateTransObject(Pairs({{1, 2, 1}, {2, 6, 1}})), RL_OK);
    double c3, c2, c1, c0;
    ASSERT_EQ(a.GetPolyCoefs(c3, c2, c1, c0), 1);
    EXPECT_DOUBLE_EQ(c1, 2.5);
    EXPECT_EQ(c0, 0.0);
    // The statistics subtract this number from the count of standards, so −1 adds a degree of
    // freedom.
    EXPECT_EQ(a.GetRestriction(), -1);
    double v = 0.0;
    ASSERT_EQ(a.tYtotX(5.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 2.0);
    ASSERT_EQ(a.tXtotY(2.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 5.0);
    EXPECT_EQ(a.GetDetectionLimit(0.1, &v), RL_E_NOT_SUPPORTED);

    // The weight 3 now pulls the mean towards the slope 2 of the first standard: 9/4 = 2.25.
    ASSERT_EQ(a.CreateTransObject(Pairs({{1, 2, 3}, {2, 6, 1}})), RL_OK);
    a.GetPolyCoefs(c3, c2, c1, c0);
    EXPECT_DOUBLE_EQ(c1, (3 * 2.0 + 3.0) / 4.0);
}

TEST(AverageOfTangents, RefusedStandards)
{
    CAverageofTangents a;
    EXPECT_EQ(a.CreateTransObject({}), RL_E_TOO_FEW);
    // The slope y/x of a standard at x = 0 does not exist, so one such standard refuses the whole
    // fit.
    EXPECT_EQ(a.CreateTransObject(Pairs({{0, 0, 1}, {2, 6, 1}})), RL_E_AXIS_UNUSABLE);
    // Unlike the spline, which answers RL_E_WEIGHT for a negative weight, this solution reports
    // zero and negative weights as an unusable axis.
    EXPECT_EQ(a.CreateTransObject(Pairs({{1, 2, 0}, {2, 6, 1}})), RL_E_AXIS_UNUSABLE);
    EXPECT_EQ(a.CreateTransObject(Pairs({{1, 2, -1}, {2, 6, 1}})), RL_E_AXIS_UNUSABLE);
    EXPECT_EQ(a.CreateTransObject(Pairs({{1e-310, 1, 1}})), RL_E_AXIS_UNUSABLE); // slope overflows
    EXPECT_EQ(a.IsWorkingCurveValid(), 0);
    // Signals that are all zero give the slope 0. That is a valid fit, and the failure comes
    // later, when the inverse would have to divide by the slope.
    EXPECT_EQ(a.CreateTransObject(Pairs({{1, 0, 1}, {2, 0, 1}})), RL_OK);
    double v = 0.0;
    EXPECT_EQ(a.tYtotX(1.0, &v), RL_E_ZERO_SLOPE);
}

TEST(SplineTemplate, EvaluatesButHasNoBandsLimitsOrCoefficients)
{
    auto t = Curve(&CSplineTrans::classCSplineTrans, {{0, 0.002}, {1, 0.236}, {2, 0.455}, {4, 0.83}});
    ASSERT_EQ(t->UpdateWorkingCurve(), RL_OK);
    ASSERT_EQ(t->IsWorkingCurveValid(), 1);
    double x = 0.0, v = 0.0, upper = 0.0, lower = 0.0;
    ASSERT_EQ(t->YtoX(0.455, &x), RL_OK);
    EXPECT_NEAR(x, 2.0, 1e-9);
    EXPECT_EQ(t->IsIntervalsValid(), 0);
    EXPECT_EQ(t->Get95Confidence(1.0, &upper, &lower), RL_E_NOT_AVAILABLE);
    // The code refers to the missing t value here; the curve itself was reported valid above.
    EXPECT_EQ(t->Gett90Value(&v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetDetectionLimit(0, 0, &v, 0.0), RL_E_NOT_SUPPORTED);
    EXPECT_EQ(t->GetDetectionLimit(3, 0, &v, 0.0), RL_E_NOT_SUPPORTED);
    double c3, c2, c1, c0;
    EXPECT_EQ(t->GetCoefficients(c3, c2, c1, c0), 0);
    // Through every standard: no residual.
    ASSERT_EQ(t->GetSumofSquaresofErrors(&v), RL_OK);
    EXPECT_NEAR(v, 0.0, 1e-28);
}

TEST(AverageOfTangentsTemplate, StatisticsWithoutAnInverseMatrix)
{
    auto t = Curve(&CAverageofTangents::classCAverageofTangents, {{1, 2.1}, {2, 3.9}, {4, 8.2}});
    ASSERT_EQ(t->UpdateWorkingCurve(), RL_OK);
    double v = 0.0, upper = 0.0, lower = 0.0;
    ASSERT_EQ(t->YtoX(4.0, &v), RL_OK);
    EXPECT_NEAR(v, 4.0 / ((2.1 + 1.95 + 2.05) / 3.0), 1e-12);
    // Three standards and a restriction of −1 give 3 + 1 = 4 degrees of freedom.
    EXPECT_EQ(t->GetTrnStatistics()->GetDegreesOfFreedom(), 4);
    ASSERT_EQ(t->GetStandardDeviationofErros(0, &v), RL_OK);
    // A standard deviation needs no more than the residuals and their degrees of freedom. The
    // bands also need the inverse matrix, which this solution does not supply.
    EXPECT_EQ(t->IsIntervalsValid(), 0);
    EXPECT_EQ(t->Get95Confidence(2.0, &upper, &lower), RL_E_NOT_AVAILABLE);
    EXPECT_EQ(t->GetErrorPrediction(2.0, &upper, &lower), RL_E_NOT_AVAILABLE);
    EXPECT_EQ(t->GetDetectionLimit(0, 0, &v, 0.0), RL_E_NOT_SUPPORTED);
    EXPECT_EQ(t->GetDetectionLimitDeviation(1, &v), RL_E_NOT_SUPPORTED);
}

} // namespace
