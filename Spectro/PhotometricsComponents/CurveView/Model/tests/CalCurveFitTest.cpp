// What a model answers about its curve: coefficients, conversions, replicates, chi-square,
// z-scores, deleted standards and axis transforms.
#include "Spectro/PhotometricsComponents/CurveView/Model/CalCurve.h"

#include "ModelTestHelpers.h"

#include "Common/RegressLib/RegressCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace CurveView;
using namespace CurveViewTest;

namespace {

// Passes no weights and no deviations, so each point gets weight 1.0 and replicate averaging is
// left as it was.
long add(CCalCurve& model, const std::vector<double>& x, const std::vector<double>& y)
{
    return model.AddStandards(doubles(x), doubles(y), none(), none());
}

} // namespace

// The points lie exactly on y = 0.5 x - 0.01, for example 0.5 * 8 - 0.01 = 3.99, so the tolerance
// has to cover rounding alone.
TEST(CalCurveFit, ExactLineGivesItsCoefficients)
{
    CCalCurve model;
    ASSERT_EQ(add(model, {0.5, 1.0, 2.0, 4.0, 8.0}, {0.24, 0.49, 0.99, 1.99, 3.99}), kCurveOk);
    double k0 = 0, k1 = 0;
    ASSERT_EQ(model.GetK0(&k0), kCurveOk);
    ASSERT_EQ(model.GetK1(&k1), kCurveOk);
    EXPECT_NEAR(k1, 0.5, 1e-12);
    EXPECT_NEAR(k0, -0.01, 1e-12);
    Platform::Com::Variant k;
    ASSERT_EQ(model.GetCoefficients(&k), kCurveOk);
    const std::vector<double> got = values(k);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0], -0.01, 1e-12);
    EXPECT_NEAR(got[1], 0.5, 1e-12);
    EXPECT_EQ(model.IsWorkingCurveValid(), 1);
}

// The check goes from a reading to x and back through the same fitted curve, so it holds even for
// the first and second order, which cannot pass through these cubic data. The data rise steadily
// from about 0.44 to 2.81, and the readings stay inside that span.
TEST(CalCurveFit, ConversionsRoundTripForTheFittedOrders)
{
    const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<double> y;
    for (double v : x)
        y.push_back(0.05 + 0.4 * v - 0.01 * v * v + 0.0004 * v * v * v);
    for (short order : {0, 1, 2}) {
        CCalCurve model;
        model.SetOrder(order);
        ASSERT_EQ(add(model, x, y), kCurveOk) << order;
        for (double reading : {0.5, 1.2, 2.0, 2.7}) {
            double c = 0, back = 0;
            ASSERT_EQ(model.YtoX(reading, &c), kCurveOk) << order << " " << reading;
            ASSERT_EQ(model.XtoY(c, &back), kCurveOk) << order << " " << reading;
            EXPECT_NEAR(back, reading, 1e-9) << order << " " << reading;
        }
    }
}

TEST(CalCurveFit, CoefficientCurvesConvertBothWays)
{
    CCalCurve model;
    // The order is set while the model is still of type 0; second order then asks for three
    // coefficients.
    model.SetOrder(1);
    model.SetCalibrationType(1);
    const auto k = doubles({0.01, 0.5, 0.02});
    ASSERT_EQ(model.SetCoefficients(&k), kCurveOk);
    double y = 0, x = 0;
    ASSERT_EQ(model.XtoY(2.0, &y), kCurveOk);
    EXPECT_NEAR(y, 0.01 + 1.0 + 0.08, 1e-12);
    ASSERT_EQ(model.YtoX(y, &x), kCurveOk);
    EXPECT_NEAR(x, 2.0, 1e-12);

    // Two values are too few for second order. K1 must still read 0.5 rather than 0.7, which shows
    // that the array is refused before any element is stored.
    const auto tooShort = doubles({0.3, 0.7});
    EXPECT_EQ(model.SetCoefficients(&tooShort), kCurveNotAvailable);
    double k1 = 0;
    model.GetK1(&k1);
    EXPECT_EQ(k1, 0.5);
    ASSERT_EQ(model.XtoY(2.0, &y), kCurveOk);
    EXPECT_NEAR(y, 1.09, 1e-12);
    // Fitted statistics do not exist for a curve given by coefficients.
    double s = 0;
    EXPECT_EQ(model.GetBasicStandardDeviation(&s), kCurveNotAvailable);
    EXPECT_EQ(model.AddStandards(doubles({1.0}), doubles({1.0}), none(), none()), kCurveNotAvailable);
}

// Both getters must leave the caller's variable alone when they refuse: the VARIANT stays empty
// and k0 keeps its 5.0.
TEST(CalCurveFit, SplineHasNoCoefficients)
{
    CCalCurve model;
    model.SetOrder(3);
    add(model, {1, 2, 3, 4}, {0.1, 0.25, 0.33, 0.5});
    Platform::Com::Variant k;
    EXPECT_EQ(model.GetCoefficients(&k), kCurveNotAvailable);
    EXPECT_EQ(k.vt, VT_EMPTY);
    double k0 = 5.0;
    EXPECT_EQ(model.GetK0(&k0), kCurveNotAvailable);
    EXPECT_EQ(k0, 5.0);
}

// The group's weight is its number of replicates. Its deviation divides by n - 1: the differences
// -0.02, 0 and 0.02 give sqrt(0.0008 / 2) = 0.02. The standards count still reports the 4 raw
// points, not the 2 averaged ones.
TEST(CalCurveFit, ReplicatesAreAveragedIntoOnePoint)
{
    CCalCurve model;
    add(model, {1.0, 1.0, 1.0, 2.0}, {0.10, 0.12, 0.14, 0.3});
    const CDataList& working = model.WorkingList();
    ASSERT_EQ(working.GetCount(), 2);
    CData point;
    working.GetAt(0, point);
    EXPECT_EQ(point.x, 1.0);
    EXPECT_NEAR(point.y, 0.12, 1e-15);
    EXPECT_EQ(point.wf, 3.0);
    EXPECT_NEAR(point.sd, 0.02, 1e-15);
    long count = 0;
    model.GetNumStandards(&count);
    EXPECT_EQ(count, 4);
    Platform::Com::Variant x, y, wf, sd;
    ASSERT_EQ(model.GetReplicateInfo(&x, &y, &wf, &sd), kCurveOk);
    EXPECT_EQ(values(wf), (std::vector<double>{3.0, 1.0}));
}

TEST(CalCurveFit, ReplicateKeysWithinTheDoubleEpsilon)
{
    // Keys 0 and 1e-17 are closer than kMatchEpsilon and merge, while 0 and 1e-15 stay apart. The
    // point at 3.0 adds one more group, so the lists hold 2 and 3 points.
    struct Case {
        double second;
        int groups;
    } cases[] = {{1e-17, 1}, {1e-15, 2}};
    for (const Case& c : cases) {
        CCalCurve model;
        add(model, {0.0, c.second, 3.0}, {0.1, 0.2, 0.3});
        EXPECT_EQ(model.WorkingList().GetCount(), c.groups + 1) << c.second;
    }
}

TEST(CalCurveFit, WeightsSwitchAveragingOffForGood)
{
    CCalCurve model;
    EXPECT_TRUE(model.IsReplicateAveraging());
    ASSERT_EQ(model.AddStandards(doubles({1.0, 1.0, 3.0}), doubles({0.1, 0.2, 0.3}), doubles({1.0, 2.0, 1.0}),
                                 none()),
              kCurveOk);
    EXPECT_FALSE(model.IsReplicateAveraging());
    // The second call brings no weights, yet its two replicates at 2.0 stay separate, giving 3 + 2
    // = 5 working points.
    ASSERT_EQ(add(model, {2.0, 2.0}, {0.3, 0.4}), kCurveOk);
    const CDataList& working = model.WorkingList();
    ASSERT_EQ(working.GetCount(), 5);
    CData point;
    // Sorted x is 1, 1, 2, 2, 3. Position 1 is the second replicate at 1.0 with its given weight;
    // position 3 is an unweighted one with the default 1.0.
    working.GetAt(1, point);
    EXPECT_EQ(point.wf, 2.0);
    working.GetAt(3, point);
    EXPECT_EQ(point.x, 2.0);
    EXPECT_EQ(point.wf, 1.0);
}

// A zero weight is refused by the template, not by the list: the call returns the template's code,
// yet all four points remain stored. The refused point has index -1 and the later ones move up, so
// working position 2 is template position 1.
TEST(CalCurveFit, RefusedWeightsAreReported)
{
    CCalCurve model;
    EXPECT_EQ(model.AddStandards(doubles({1.0, 2.0, 3.0, 4.0}), doubles({0.1, 0.2, 0.3, 0.4}),
                                 doubles({1.0, 0.0, 1.0, 1.0}), none()),
              RegressLib::RL_E_WEIGHT);
    long count = 0;
    model.GetNumStandards(&count);
    EXPECT_EQ(count, 4);
    const int32_t* index = nullptr;
    model.WorkingList().GetArrays(nullptr, nullptr, nullptr, nullptr, &index);
    EXPECT_EQ(std::vector<int32_t>(index, index + 4), (std::vector<int32_t>{0, -1, 1, 2}));
    EXPECT_EQ(model.IsWorkingCurveValid(), 1); // the other three were fitted
}

// The limit itself survives, since only magnitudes below it become 0.0. Each value is tried on
// Chop alone and again through a model's K0, with 99.0 as a start value that would reveal an
// unwritten result.
TEST(CalCurveFit, ChopAtTheLimit)
{
    struct Case {
        double in, out;
    } cases[] = {{5e-08, 0.0}, {-5e-08, 0.0}, {-1e-07, -1e-07}, {1e-07, 1e-07}, {0.25, 0.25}};
    for (const Case& c : cases) {
        EXPECT_EQ(Chop(c.in), c.out) << c.in;
        CCalCurve model;
        model.SetCalibrationType(1);
        const auto k = doubles({c.in, 0.5});
        ASSERT_EQ(model.SetCoefficients(&k), kCurveOk) << c.in;
        double k0 = 99.0;
        ASSERT_EQ(model.GetK0(&k0), kCurveOk);
        EXPECT_EQ(k0, c.out) << c.in;
    }
}

TEST(CalCurveFit, ChiSquareUndefinedWithoutPointsOrWithAZeroExpectation)
{
    CCalCurve model;
    double chi = 7.0;
    EXPECT_EQ(model.GetChiSquare(&chi), kCurveChiSquareUndefined);
    EXPECT_EQ(chi, 0.0);

    // Forced through zero, the curve expects exactly 0 at x = 0, which would be the divisor of
    // that point's term. The result is set to 0.0 in both failing cases, replacing the 7.0.
    model.SetThroughZero(1);
    add(model, {0.0, 1.0, 2.0}, {0.0, 0.5, 1.0});
    chi = 7.0;
    EXPECT_EQ(model.GetChiSquare(&chi), kCurveChiSquareUndefined);
    EXPECT_EQ(chi, 0.0);

    // The fitted line has slope 1 and gives about 1.033, 2.033 and 3.033, so chi-square is about
    // 0.0145. The loop rebuilds the sum from XtoY to compare it with the model's own.
    CCalCurve noisy;
    add(noisy, {1.0, 2.0, 3.0}, {1.1, 1.9, 3.1});
    ASSERT_EQ(noisy.GetChiSquare(&chi), kCurveOk);
    double expected = 0.0;
    for (auto [x, y] : {std::pair{1.0, 1.1}, {2.0, 1.9}, {3.0, 3.1}}) {
        double fitted = 0.0;
        noisy.XtoY(x, &fitted);
        expected += (y - fitted) * (y - fitted) / fitted;
    }
    EXPECT_NEAR(chi, expected, 1e-15);
}

TEST(CalCurveFit, CoefficientOrdersThatCannotChange)
{
    for (short present : {3, 4}) {
        CCalCurve model;
        // The order must be chosen before the switch to type 1, because afterwards the model
        // refuses to leave spline or average of tangents.
        model.SetOrder(present);
        model.SetCalibrationType(1);
        EXPECT_EQ(model.SetOrder(0), kCurveNotAvailable) << present;
        short order = -1;
        model.GetOrder(&order);
        EXPECT_EQ(order, present);
    }
    CCalCurve tangents;
    tangents.SetOrder(4);
    tangents.SetCalibrationType(1);
    const double k0 = 0.3;
    // This curve form has no free intercept, so K0 is refused while K1 is accepted; 0.5 * 2.0 =
    // 1.0 confirms that the refused 0.3 did not enter.
    EXPECT_EQ(tangents.SetK0(&k0), kCurveNotAvailable);
    const double k1 = 0.5;
    ASSERT_EQ(tangents.SetK1(&k1), kCurveOk);
    double y = 0.0;
    ASSERT_EQ(tangents.XtoY(2.0, &y), kCurveOk);
    EXPECT_NEAR(y, 1.0, 1e-12); // through the origin
}

// Follows one deletion through the working list, the template and the fit. The z-scores come
// first, while all four points are present, and must be distinct and in x order.
TEST(CalCurveFit, ZScoresAndDeletingTheSecondStandard)
{
    CCalCurve model;
    const std::vector<double> x = {1.0, 2.0, 3.0, 4.0};
    const std::vector<double> y = {0.12, 0.19, 0.33, 0.39};
    ASSERT_EQ(add(model, x, y), kCurveOk);
    Platform::Com::Variant zx, zy, zw, z;
    ASSERT_EQ(model.GetZScores(1, &zx, &zy, &zw, &z), kCurveOk);
    const std::vector<double> scores = values(z);
    ASSERT_EQ(scores.size(), 4u);
    EXPECT_EQ(std::set<double>(scores.begin(), scores.end()).size(), 4u);
    EXPECT_EQ(values(zx), x);

    double before = 0.0;
    model.GetK1(&before);
    ASSERT_EQ(model.DeleteStandards(doubles({2.0}), doubles({0.19}), none()), kCurveOk);
    // The cast relies on the model being of type 0, whose templates are fitted ones.
    const auto* poly = static_cast<const RegressLib::CBasePolyTemplate*>(model.Template());
    ASSERT_EQ(poly->GetNoOfStandards(), 3);
    for (int i = 0; i < 3; ++i) {
        double sx = 0, sy = 0, sw = 0;
        poly->GetStandard(i, sx, sy, sw);
        EXPECT_EQ(sx, std::vector<double>({1.0, 3.0, 4.0})[size_t(i)]);
    }
    double after = 0.0;
    model.GetK1(&after);
    EXPECT_NE(after, before);
    // The points behind the removed one are addressed by their new template positions.
    const int32_t* index = nullptr;
    ASSERT_EQ(model.WorkingList().GetArrays(nullptr, nullptr, nullptr, nullptr, &index), 3);
    EXPECT_EQ(std::vector<int32_t>(index, index + 3), (std::vector<int32_t>{0, 1, 2}));
    // The point at 4.0 started at template position 3 and is now at 2. Deleting it works only if
    // the indices were renumbered after the first deletion; a stale one would miss it and leave
    // something other than 3.0 in last place.
    ASSERT_EQ(model.DeleteStandards(doubles({4.0}), doubles({0.39}), none()), kCurveOk);
    EXPECT_EQ(poly->GetNoOfStandards(), 2);
    double last = 0, ly = 0, lw = 0;
    poly->GetStandard(1, last, ly, lw);
    EXPECT_EQ(last, 3.0);
    // The raw list keeps them: the next rebuild brings them back.
    long count = 0;
    model.GetNumStandards(&count);
    EXPECT_EQ(count, 4);
    model.SetOrder(1);
    EXPECT_EQ(poly->GetNoOfStandards(), 4);
}

TEST(CalCurveFit, YAxisTransformsStraightenTheirCurves)
{
    struct Case {
        short code;
        double (*curve)(double x); // the signal at concentration x; its transform is 0.2 x
        double reading, concentration;
    } cases[] = {
        {2, [](double x) { return (0.2 * x) * (0.2 * x); }, 0.16, 2.0},
        {3, [](double x) { return 1.0 / (0.2 * x); }, 2.5, 2.0},
        {4, [](double x) { return 1.0 / std::sqrt(0.2 * x); }, 1.0 / std::sqrt(0.4), 2.0},
    };
    for (const Case& c : cases) {
        CCalCurve model;
        // The returned code is not asserted, since there is nothing to fit yet; what counts is
        // that the transform is stored and used when standards arrive.
        model.SetYAxisTransform(c.code); // no standards yet: the fit's code
        short stored = -1;
        model.GetYAxisTransform(&stored);
        ASSERT_EQ(stored, c.code);
        std::vector<double> x, y;
        for (double v : {1.0, 1.5, 2.5, 3.0, 4.0}) {
            x.push_back(v);
            y.push_back(c.curve(v));
        }
        ASSERT_EQ(add(model, x, y), kCurveOk) << c.code;
        double k1 = 0, k0 = 9, r = 0;
        model.GetK1(&k1);
        model.GetK0(&k0);
        EXPECT_NEAR(k1, 0.2, 1e-12) << c.code;
        // An exact comparison works because an intercept made of rounding error alone is below
        // kChopLimit and is reported as 0.0.
        EXPECT_EQ(k0, 0.0) << c.code;
        ASSERT_EQ(model.GetCorrelationCoefficient(&r), kCurveOk);
        EXPECT_NEAR(r, 1.0, 1e-12) << c.code;
        double concentration = 0.0;
        ASSERT_EQ(model.YtoX(c.reading, &concentration), kCurveOk) << c.code;
        EXPECT_NEAR(concentration, c.concentration, 1e-12) << c.code;
    }
}

// Results are compared for equality, without tolerance, because the model should pass on the
// template's own numbers and not recompute them.
TEST(CalCurveFit, StatisticsAndIntervalsDelegateToTheTemplate)
{
    CCalCurve model;
    add(model, {1, 2, 3, 4, 5}, {0.11, 0.19, 0.32, 0.41, 0.49});
    const auto* poly = static_cast<const RegressLib::CBasePolyTemplate*>(model.Template());
    double ours = 0, theirs = 0, upper = 0, lower = 0, u2 = 0, l2 = 0;
    ASSERT_EQ(model.GetSumofSquaresofErrors(&ours), kCurveOk);
    poly->GetSumofSquaresofErrors(&theirs);
    EXPECT_EQ(ours, theirs);
    ASSERT_EQ(model.GetEstStdDevOfError(&ours), kCurveOk);
    poly->GetStandardDeviationofErros(2, &theirs);
    EXPECT_EQ(ours, theirs);
    ASSERT_EQ(model.Get95Confidence(3.0, &upper, &lower), kCurveOk);
    poly->Get95Confidence(3.0, &u2, &l2);
    EXPECT_EQ(upper, u2);
    EXPECT_LT(lower, upper);
    // Reuses u2 and l2 for the prediction band, after the template's confidence bound has been
    // compared.
    ASSERT_EQ(model.GetErrorPrediction(3.0, &u2, &l2), kCurveOk);
    EXPECT_GT(u2 - l2, upper - lower); // a prediction band is wider than the confidence band
    EXPECT_EQ(model.IsIntervalValid(), 1);
    double limit = 0;
    // The return codes are compared with each other rather than with kCurveOk, so the test follows
    // whatever the template answers.
    EXPECT_EQ(model.GetDetectionLimit(0, 0, &limit, 0.0), poly->GetDetectionLimit(0, 0, &theirs, 0.0));
    EXPECT_EQ(limit, theirs);
}

TEST(CalCurveFit, ReversedEquationGroupsReplicatesByReading)
{
    CCalCurve model;
    model.SetEquation(1); // before any standard: the raw list is ordered by y from the start
    ASSERT_EQ(add(model, {1.0, 3.0, 2.0, 2.2}, {0.5, 0.1, 0.5, 0.3}), kCurveOk);
    EXPECT_TRUE(model.RawList().IsSortedByY());
    const CDataList& working = model.WorkingList();
    ASSERT_EQ(working.GetCount(), 3);
    CData point;
    working.GetAt(2, point); // the two readings of 0.5 averaged on x
    EXPECT_EQ(point.y, 0.5);
    EXPECT_NEAR(point.x, 1.5, 1e-15);
    EXPECT_EQ(point.wf, 2.0);
    EXPECT_EQ(std::string(model.Template()->GetRuntimeClass()->m_lpszClassName), "CRevPolyTemplate");
}
