// The polynomial fit, the axis transforms and the inversion of second- and third-order curves.
#include "Common/RegressLib/tests/TestCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

using namespace RegressLib;
using namespace RegressLibTest;

namespace PolyTransTesting {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- axes ----

struct AxisCase {
    const CRuntimeClass* cls;
    double v;      // untransformed
    int forwardRc; // v → t
    double t;      // expected t when forwardRc is 0
};

class AxisTransformTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisTransformTest, TransformsWithinTheDomainAndRefusesOutside)
{
    const AxisCase& c = GetParam();
    std::unique_ptr<CObject> obj(c.cls->CreateObject());
    double t = -12345.0, back = -12345.0;
    int rc = 0, backRc = 0;
    if (auto* x = dynamic_cast<CBaseCCXAxis*>(obj.get())) {
        rc = x->XtotX(c.v, &t);
        if (rc == RL_OK)
            backRc = x->tXtoX(t, &back);
    } else {
        auto* y = dynamic_cast<CBaseCCYAxis*>(obj.get());
        ASSERT_NE(y, nullptr);
        rc = y->YtotY(c.v, &t);
        if (rc == RL_OK)
            backRc = y->tYtoY(t, &back);
    }
    ASSERT_EQ(rc, c.forwardRc);
    if (rc != RL_OK) {
        EXPECT_EQ(t, -12345.0) << "a refused value writes nothing";
        return;
    }
    EXPECT_NEAR(t, c.t, 1e-15 * std::max(1.0, std::fabs(c.t)));
    ASSERT_EQ(backRc, RL_OK);
    EXPECT_NEAR(back, c.v, 1e-14 * std::max(1.0, std::fabs(c.v)));
}

INSTANTIATE_TEST_SUITE_P(
    Axes, AxisTransformTest,
    ::testing::Values(AxisCase{&CLinearCCXAxis::classCLinearCCXAxis, -3.5, RL_OK, -3.5},
                      AxisCase{&CLinearCCYAxis::classCLinearCCYAxis, kNaN, RL_E_AXIS_DOMAIN, 0},
                      AxisCase{&CLinearCCXAxis::classCLinearCCXAxis, kInf, RL_E_AXIS_DOMAIN, 0},
                      AxisCase{&CLogCCXAxis::classCLogCCXAxis, 100.0, RL_OK, 2.0},
                      AxisCase{&CLogCCXAxis::classCLogCCXAxis, 0.0, RL_E_AXIS_DOMAIN, 0},
                      // log10(0) is -infinity: refused like any other value outside the domain
                      AxisCase{&CLogCCYAxis::classCLogCCYAxis, 0.0, RL_E_AXIS_DOMAIN, 0},
                      AxisCase{&CLogCCYAxis::classCLogCCYAxis, 0.001, RL_OK, -3.0},
                      AxisCase{&CNaturalLogCCXAxis::classCNaturalLogCCXAxis, std::exp(2.0), RL_OK, 2.0},
                      AxisCase{&CNaturalLogCCYAxis::classCNaturalLogCCYAxis, -1.0, RL_E_AXIS_DOMAIN, 0},
                      AxisCase{&CSqrtCCXAxis::classCSqrtCCXAxis, 0.0, RL_OK, 0.0},
                      AxisCase{&CSqrtCCYAxis::classCSqrtCCYAxis, 6.25, RL_OK, 2.5},
                      AxisCase{&CSqrtCCXAxis::classCSqrtCCXAxis, -0.01, RL_E_AXIS_DOMAIN, 0},
                      AxisCase{&CInverseCCXAxis::classCInverseCCXAxis, 4.0, RL_OK, 0.25},
                      AxisCase{&CInverseCCYAxis::classCInverseCCYAxis, 0.0, RL_E_AXIS_DOMAIN, 0},
                      AxisCase{&CSqrdInverseCCXAxis::classCSqrdInverseCCXAxis, 2.0, RL_OK, 0.25},
                      AxisCase{&CSqrdInverseCCYAxis::classCSqrdInverseCCYAxis, -2.0, RL_E_AXIS_DOMAIN, 0}));

TEST(AxisBackTransform, RefusesValuesOutsideItsDomainOrOverflowing)
{
    double v = 0.0;
    EXPECT_EQ(CSqrtCCXAxis().tXtoX(-1.0, &v), RL_E_AXIS_DOMAIN);
    EXPECT_EQ(CInverseCCYAxis().tYtoY(0.0, &v), RL_E_AXIS_DOMAIN);
    EXPECT_EQ(CSqrdInverseCCXAxis().tXtoX(-4.0, &v), RL_E_AXIS_DOMAIN);
    EXPECT_EQ(CLogCCYAxis().tYtoY(400.0, &v), RL_E_AXIS_DOMAIN); // 10^400 is not a double
    EXPECT_EQ(CNaturalLogCCXAxis().tXtoX(1000.0, &v), RL_E_AXIS_DOMAIN);
    EXPECT_EQ(CLinearCCXAxis().tXtoX(kNaN, &v), RL_E_AXIS_DOMAIN);
}

TEST(AxisCreate, AcceptsOnlyStandardsInsideTheDomain)
{
    const CDataPairList withZero = Pairs({{0.0, 1.0}, {1.0, 2.0}});
    const CDataPairList positive = Pairs({{0.5, 1.0}, {1.0, 2.0}});
    EXPECT_EQ(CLinearCCXAxis().CreateCCXAxis(withZero), 1);
    EXPECT_EQ(CLogCCXAxis().CreateCCXAxis(withZero), 0);
    EXPECT_EQ(CLogCCXAxis().CreateCCXAxis(positive), 1);
    EXPECT_EQ(CSqrtCCXAxis().CreateCCXAxis(withZero), 1);
    EXPECT_EQ(CInverseCCXAxis().CreateCCXAxis(withZero), 0);
    EXPECT_EQ(CLogCCYAxis().CreateCCYAxis(Pairs({{1.0, 0.0}, {2.0, 1.0}})), 0);
    EXPECT_EQ(CSqrtCCYAxis().CreateCCYAxis(Pairs({{1.0, -0.1}, {2.0, 1.0}})), 0);
}

TEST(LogitAxis, BoundsLieTenPercentBeyondTheSignalRange)
{
    CLogitCCYAxis axis;
    ASSERT_EQ(axis.CreateCCYAxis(Pairs({{1.0, 10.0}, {2.0, 50.0}, {3.0, 90.0}})), 1);
    EXPECT_DOUBLE_EQ(axis.GetLowerBound(), 2.0);
    EXPECT_DOUBLE_EQ(axis.GetUpperBound(), 98.0);
    double t = 0.0, y = 0.0;
    EXPECT_EQ(axis.YtotY(1.0, &t), RL_E_LOGIT_BELOW);
    EXPECT_EQ(axis.YtotY(99.0, &t), RL_E_LOGIT_ABOVE);
    EXPECT_EQ(axis.YtotY(2.0, &t), RL_E_AXIS_DOMAIN); // the bound itself: infinite logit
    ASSERT_EQ(axis.YtotY(50.0, &t), RL_OK);
    EXPECT_DOUBLE_EQ(t, 0.0);
    ASSERT_EQ(axis.YtotY(80.0, &t), RL_OK);
    EXPECT_NEAR(t, std::log((78.0 / 96.0) / (18.0 / 96.0)), 1e-15);
    ASSERT_EQ(axis.tYtoY(t, &y), RL_OK);
    EXPECT_NEAR(y, 80.0, 1e-12);
    ASSERT_EQ(axis.tYtoY(1000.0, &y), RL_OK); // far out the logistic still meets its bound
    EXPECT_DOUBLE_EQ(y, 98.0);
}

// ---- distinct values ----

TEST(DistinctValues, ValuesCloserThanFltMinCountAsOne)
{
    const CDataPairList s = Pairs({{1.0, 0.0}, {1.0 + 1e-40, 0.0}, {0.0, 3.0}, {1e-39, 3.0}, {2.0, 5.0}});
    EXPECT_EQ(CPolyTrans::GetNoOfDifXValues(s), 3);        // 1e-39 lies within FLT_MIN of 0
    EXPECT_EQ(CPolyTrans::GetNoOfNonZeroDifXValues(s), 2); // 1e-39 lies within FLT_MIN of zero
    EXPECT_EQ(CPolyTrans::GetNoOfDifYValues(s), 3);
    EXPECT_EQ(CPolyTrans::GetNoOfNonZeroDifYValues(s), 2);
    EXPECT_EQ(CPolyTrans::GetNoOfDifXValues({}), 0);
    EXPECT_EQ(CPolyTrans::GetNoOfDifXValues(Pairs({{1.0, 0.0}, {1.0 + 1e-15, 0.0}})), 2);
    // Each value is compared with every earlier one: a chain of near neighbours counts once.
    EXPECT_EQ(CPolyTrans::GetNoOfDifXValues(Pairs({{0.0, 0.0}, {1e-38, 0.0}, {2e-38, 0.0}})), 1);
}

// The count against the rule itself (each value against every earlier one) over sets built to
// meet its corners: repeats, near neighbours in both orders, chains, zeros, NaN and infinities.
TEST(DistinctValues, CountFollowsTheRuleOverRepeatsChainsAndSpecialValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
    auto rule = [](const std::vector<double>& values, bool skipZero) {
        std::vector<double> earlier;
        int count = 0;
        for (double v : values) {
            if (skipZero && !(std::fabs(v) > FLT_MIN))
                continue;
            if (std::none_of(earlier.begin(), earlier.end(),
                             [v](double e) { return std::fabs(v - e) < FLT_MIN; }))
                ++count;
            earlier.push_back(v);
        }
        return count;
    };
    std::vector<std::vector<double>> sets = {
        {2e-38, 1e-38, 0.0},           // a chain, largest first: each is near a later one only
        {1e-38, 0.0, 2e-38, 3e-38},    // a chain entered in the middle
        {nan, nan, 1.0, nan, 1.0},     // NaN is never near anything
        {inf, inf, -inf, 1.0, -inf},   // inf - inf is NaN: infinities never repeat
        {0.0, -0.0, 5e-39, -5e-39, 1}, // zeros and values near them
        {3, 1, 2, 3, 1, 2, 3},
    };
    std::vector<double> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(double((i * 7919) % 1000) * 0.5 + (i % 3 == 0 ? 1e-39 : 0.0));
    sets.push_back(many);
    for (const auto& values : sets) {
        CDataPairList s;
        for (double v : values)
            s.emplace_back(v, -v, 1.0);
        EXPECT_EQ(CPolyTrans::GetNoOfDifXValues(s), rule(values, false)) << values.size();
        EXPECT_EQ(CPolyTrans::GetNoOfNonZeroDifXValues(s), rule(values, true)) << values.size();
        std::vector<double> negated;
        for (double v : values)
            negated.push_back(-v);
        EXPECT_EQ(CPolyTrans::GetNoOfDifYValues(s), rule(negated, false)) << values.size();
    }
}

// ---- the fit ----

TEST(PolynomialFit, FirstOrderThroughZeroNeedsOneStandardWithConstantTwo)
{
    C1With0 through0;
    ASSERT_EQ(through0.CreateTransObject(Pairs({{2.0, 4.0}})), RL_OK);
    double c3, c2, c1, c0;
    ASSERT_EQ(through0.GetPolyCoefs(c3, c2, c1, c0), 1);
    EXPECT_DOUBLE_EQ(c1, 2.0);
    EXPECT_EQ(c0, 0.0);
    EXPECT_EQ(through0.GetRestriction(), 1);

    C1Without0 withConstant;
    EXPECT_EQ(withConstant.CreateTransObject(Pairs({{2.0, 4.0}})), RL_E_TOO_FEW);
    EXPECT_EQ(withConstant.IsWorkingCurveValid(), 0);
    EXPECT_EQ(withConstant.GetRestriction(), 2);
}

TEST(PolynomialFit, TooFewDistinctXValuesPerOrder)
{
    struct Case {
        const CRuntimeClass* cls;
        CDataPairList standards;
        int rc;
    };
    const Case cases[] = {
        {&C2Without0::classC2Without0, Pairs({{1.0, 1.0}, {1.0, 2.0}, {1.0, 3.0}}), RL_E_TOO_FEW},
        {&C2Without0::classC2Without0, Pairs({{0.0, 1.0}, {1.0, 2.0}, {2.0, 5.0}}), RL_OK},
        {&C2With0::classC2With0, Pairs({{0.0, 0.0}, {1.0, 2.0}}), RL_E_TOO_FEW}, // x = 0 does not count
        {&C2With0::classC2With0, Pairs({{1.0, 1.0}, {2.0, 4.0}}), RL_OK},
        {&C3Without0::classC3Without0, Pairs({{0.0, 1.0}, {1.0, 2.0}, {2.0, 5.0}, {2.0, 5.0}}), RL_E_TOO_FEW},
        {&C3With0::classC3With0, Pairs({{0.0, 0.0}, {1.0, 1.0}, {2.0, 8.0}, {3.0, 27.0}}), RL_OK},
        {&C1Without0::classC1Without0, {}, RL_E_TOO_FEW},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CPolyTrans> t(static_cast<CPolyTrans*>(c.cls->CreateObject()));
        EXPECT_EQ(t->CreateTransObject(c.standards), c.rc) << c.cls->m_lpszClassName;
        EXPECT_EQ(t->IsWorkingCurveValid(), c.rc == RL_OK ? 1 : 0);
    }
}

TEST(PolynomialFit, ExactCubicIsRecoveredWithItsRange)
{
    C3Without0 cubic; // y = 1 − 2x + 0.5x² + 0.25x³
    CDataPairList s;
    for (double x : {-2.0, -1.0, 0.0, 1.5, 3.0})
        s.emplace_back(x, 1.0 - 2.0 * x + 0.5 * x * x + 0.25 * x * x * x, 1.0);
    ASSERT_EQ(cubic.CreateTransObject(s), RL_OK);
    double c3, c2, c1, c0;
    ASSERT_EQ(cubic.GetPolyCoefs(c3, c2, c1, c0), 1);
    EXPECT_NEAR(c3, 0.25, 1e-13);
    EXPECT_NEAR(c2, 0.5, 1e-13);
    EXPECT_NEAR(c1, -2.0, 1e-13);
    EXPECT_NEAR(c0, 1.0, 1e-13);
    EXPECT_DOUBLE_EQ(cubic.GetMinX(), -2.0);
    EXPECT_DOUBLE_EQ(cubic.GetMaxX(), 3.0);
    EXPECT_DOUBLE_EQ(cubic.GetMaxY(), 1.0 - 6.0 + 4.5 + 6.75);
    EXPECT_TRUE(cubic.HasInverseMatrix());
}

TEST(PolynomialFit, CoefficientBelowDoubleEpsilonOfTheCurveIsStoredAsZero)
{
    // A straight line fitted as a quadratic: its c2 is rounding noise beside the other terms and is
    // stored as exactly 0, in whatever units the standards come.
    for (double scale : {1.0, 0x1p-30, 0x1p40}) {
        SCOPED_TRACE(scale);
        C2Without0 fit;
        CDataPairList s;
        for (double x : {0.0, 1.0, 3.0, 4.0, 6.0, 7.0})
            s.emplace_back(x * scale, (0.25 + 1.5 * x) * scale, 1.0); // exact in binary
        ASSERT_EQ(fit.CreateTransObject(s), RL_OK);
        double c3, c2, c1, c0;
        fit.GetPolyCoefs(c3, c2, c1, c0);
        EXPECT_EQ(c2, 0.0);
        EXPECT_NEAR(c1, 1.5, 1e-14);
        EXPECT_NEAR(c0, 0.25 * scale, 1e-14 * scale);
    }
    // A coefficient that is small only in absolute terms is the curve itself and is kept.
    C1With0 tiny;
    ASSERT_EQ(tiny.CreateTransObject(Pairs({{1.0, 1e-17}})), RL_OK);
    double c3, c2, c1, c0;
    tiny.GetPolyCoefs(c3, c2, c1, c0);
    EXPECT_DOUBLE_EQ(c1, 1e-17);
    double tX = 0.0;
    ASSERT_EQ(tiny.tYtotX(3e-17, &tX), RL_OK);
    EXPECT_DOUBLE_EQ(tX, 3.0);
    // A flat line's slope is noise beside its constant: zero slope for the inversion.
    C1Without0 flat;
    ASSERT_EQ(flat.CreateTransObject(Pairs({{0.1, 0.7}, {0.3, 0.7}, {1.9, 0.7}})), RL_OK);
    EXPECT_EQ(flat.tYtotX(0.7, &tX), RL_E_ZERO_SLOPE);
}

TEST(PolynomialFit, UnfittedSolutionHandsOutNoCoefficients)
{
    C2Without0 fit;
    double c3 = 1, c2 = 1, c1 = 1, c0 = 1;
    EXPECT_EQ(fit.GetPolyCoefs(c3, c2, c1, c0), 0);
    EXPECT_EQ(c3, 0.0);
    EXPECT_EQ(c2, 0.0);
    EXPECT_EQ(c1, 0.0);
    EXPECT_EQ(c0, 0.0);
    // A reset after a fit takes the coefficients away again.
    ASSERT_EQ(fit.CreateTransObject(Pairs({{0.0, 1.0}, {1.0, 2.0}, {2.0, 5.0}})), RL_OK);
    fit.InitNonPersistentParameters();
    EXPECT_EQ(fit.GetPolyCoefs(c3, c2, c1, c0), 0);
    EXPECT_EQ(fit.IsWorkingCurveValid(), 0);
}

TEST(PolynomialFit, SingularNormalMatrixIsReportedNotSolved)
{
    // Two x values a hair apart: distinct to the counting, but the normal matrix is singular in
    // double precision and its "solution" would be noise.
    C1Without0 nearSame;
    EXPECT_EQ(nearSame.CreateTransObject(Pairs({{1.0, 1.0}, {1.0 + 1e-13, 3.0}})), RL_E_TOO_FEW);
    EXPECT_EQ(nearSame.IsWorkingCurveValid(), 0);

    // A zero weight takes a standard out of the fit: three x values, but only two count.
    C2Without0 zeroWeight;
    EXPECT_EQ(zeroWeight.CreateTransObject(Pairs({{0.0, 1.0}, {1.0, 2.0}, {2.0, 7.0, 0.0}})), RL_E_TOO_FEW);
    double c3, c2, c1, c0;
    EXPECT_EQ(zeroWeight.GetPolyCoefs(c3, c2, c1, c0), 0);

    // Through zero, all weight on x = 0 leaves nothing to fit.
    C1With0 atOrigin;
    EXPECT_EQ(atOrigin.CreateTransObject(Pairs({{0.0, 0.0}, {1.0, 1.0, 0.0}})), RL_E_TOO_FEW);

    // A negative weight is refused by the solution itself, not only by the templates.
    for (const CRuntimeClass* cls :
         {&C1Without0::classC1Without0, &C2With0::classC2With0, &C3Without0::classC3Without0}) {
        std::unique_ptr<CPolyTrans> fit(static_cast<CPolyTrans*>(cls->CreateObject()));
        EXPECT_EQ(fit->CreateTransObject(Pairs({{1, 1}, {2, 3}, {3, 4}, {4, 6, -0.5}, {5, 8}})), RL_E_WEIGHT)
            << cls->m_lpszClassName;
    }
}

TEST(PolynomialFit, NonFiniteDataIsRefused)
{
    C1Without0 fit;
    ASSERT_EQ(fit.CreateTransObject(Pairs({{0.0, 1.0}, {1.0, 3.0}})), RL_OK);
    EXPECT_EQ(fit.CreateTransObject(Pairs({{0.0, 1.0}, {1.0, kNaN}, {2.0, 3.0}})), RL_E_OUT_OF_RANGE);
    EXPECT_EQ(fit.CreateTransObject(Pairs({{0.0, 1.0}, {kInf, 2.0}, {2.0, 3.0}})), RL_E_OUT_OF_RANGE);
    EXPECT_EQ(fit.CreateTransObject(Pairs({{0.0, 1.0}, {1.0, 2.0, kInf}, {2.0, 3.0}})), RL_E_OUT_OF_RANGE);
    EXPECT_EQ(fit.IsWorkingCurveValid(), 0);
    // The failed fit answers for every evaluation: nothing of the earlier line is handed out.
    double v = 0.0;
    EXPECT_EQ(fit.tXtotY(1.0, &v), RL_E_OUT_OF_RANGE);
    EXPECT_EQ(fit.tYtotX(1.0, &v), RL_E_OUT_OF_RANGE);
    EXPECT_EQ(fit.GetDetectionLimit(0.1, &v), RL_E_OUT_OF_RANGE);
    // Values near the top of the range still make a line of representable coefficients.
    ASSERT_EQ(fit.CreateTransObject(Pairs({{1.0, 1e308}, {2.0, -1e308}, {3.0, 1e308}})), RL_OK);
    double c3, c2, c1, c0;
    ASSERT_EQ(fit.GetPolyCoefs(c3, c2, c1, c0), 1);
    EXPECT_EQ(c1, 0.0);
    EXPECT_NEAR(c0, 1e308 / 3.0, 1e293);
}

TEST(PolynomialFit, EvaluationNeverAnswersANonFiniteValue)
{
    C1Without0 line;
    ASSERT_EQ(line.CreateTransObject(Pairs({{0.0, 1.0}, {1.0, 3.0}})), RL_OK);
    double v = 0.0;
    ASSERT_EQ(line.tXtotY(2.0, &v), RL_OK);
    EXPECT_NEAR(v, 5.0, 1e-14);
    EXPECT_EQ(line.tXtotY(1e308, &v), RL_E_NO_SOLUTION);
    EXPECT_EQ(line.tXtotY(kNaN, &v), RL_E_NO_SOLUTION);
    EXPECT_EQ(line.tYtotX(kInf, &v), RL_E_NO_SOLUTION);
    ASSERT_EQ(line.tYtotX(5.0, &v), RL_OK);
    EXPECT_NEAR(v, 2.0, 1e-14);
}

TEST(PolynomialFit, FirstOrderDetectionLimitFollowsTheSlope)
{
    C1Without0 rising, falling;
    ASSERT_EQ(rising.CreateTransObject(Pairs({{0.0, 0.1}, {1.0, 2.1}})), RL_OK);
    ASSERT_EQ(falling.CreateTransObject(Pairs({{0.0, 0.1}, {1.0, -1.9}})), RL_OK);
    double tX = 0.0;
    ASSERT_EQ(rising.GetDetectionLimit(0.5, &tX), RL_OK);
    EXPECT_NEAR(tX, 0.25, 1e-14);
    ASSERT_EQ(falling.GetDetectionLimit(0.5, &tX), RL_OK);
    EXPECT_NEAR(tX, 0.25, 1e-14);
}

// ---- second order ----

TEST(QuadraticRoots, RealRootsInOrder)
{
    double r1 = 0, r2 = 0;
    EXPECT_EQ(C2ndPolynomial(2, -3, 1).GetRealSolution(0.0, &r1, &r2), 2);
    EXPECT_DOUBLE_EQ(r1, 0.5);
    EXPECT_DOUBLE_EQ(r2, 1.0);
    EXPECT_EQ(C2ndPolynomial(-2, 3, -1).GetRealSolution(0.0, &r1, &r2), 2);
    EXPECT_DOUBLE_EQ(r1, 0.5);
    EXPECT_DOUBLE_EQ(r2, 1.0);
    EXPECT_EQ(C2ndPolynomial(0, 2, 1).GetRealSolution(5.0, &r1, &r2), 1);
    EXPECT_DOUBLE_EQ(r1, 2.0);
    EXPECT_EQ(C2ndPolynomial(1, 0, 1).GetRealSolution(0.0, &r1, &r2), 0);
    EXPECT_EQ(C2ndPolynomial(0, 0, 1).GetRealSolution(1.0, &r1, &r2), 0);
    EXPECT_EQ(C2ndPolynomial(1, 0, 0).GetRealSolution(kNaN, &r1, &r2), 0);
    EXPECT_DOUBLE_EQ(C2ndPolynomial(2, -3, 1).GetForwardValue(2.0), 3.0);
}

TEST(QuadraticRoots, RootsThatOverflowAreNotAnswered)
{
    double r1 = -777, r2 = -777;
    EXPECT_EQ(C2ndPolynomial(0, 1e-37, 0).GetRealSolution(1e300, &r1, &r2), 0);
    EXPECT_EQ(r1, -777);
    // b² overflows the discriminant: whatever is answered must be a finite number.
    r1 = r2 = 0.0;
    const int n = C2ndPolynomial(1e-37, 1e300, 0).GetRealSolution(1.0, &r1, &r2);
    EXPECT_LE(n, 2);
    EXPECT_TRUE(std::isfinite(r1));
    EXPECT_TRUE(std::isfinite(r2));
}

// 2x² − 3x + 1 fitted through three standards spanning [lo, hi].
std::unique_ptr<C2Without0> Quadratic(double lo, double hi, unsigned short flag)
{
    auto q = std::make_unique<C2Without0>();
    q->SetSolutionFlag(flag);
    CDataPairList s;
    for (double x : {lo, (lo + hi) / 2.0, hi})
        s.emplace_back(x, 2.0 * x * x - 3.0 * x + 1.0, 1.0);
    EXPECT_EQ(q->CreateTransObject(s), RL_OK);
    return q;
}

struct RootFlagCase {
    double lo, hi;
    unsigned short flag;
    int rc;
    double root;
};

class RootFlagTest : public ::testing::TestWithParam<RootFlagCase> {};

TEST_P(RootFlagTest, ChoosesTheRootTheFlagAndRangeName)
{
    const RootFlagCase& c = GetParam();
    auto q = Quadratic(c.lo, c.hi, c.flag);
    double tX = -777.0;
    ASSERT_EQ(q->tYtotX(0.0, &tX), c.rc);
    if (c.rc == RL_OK)
        EXPECT_NEAR(tX, c.root, 1e-9); // roots outside the standards are extrapolated
    else
        EXPECT_EQ(tX, -777.0);
}

INSTANTIATE_TEST_SUITE_P(
    TwoXSquaredMinusThreeXPlusOne, RootFlagTest,
    ::testing::Values(RootFlagCase{0.4, 2.0, 0x0102, RL_OK, 0.5},           // both inside: smaller
                      RootFlagCase{0.8, 2.0, 0x0102, RL_OK, 1.0},           // only 1 inside
                      RootFlagCase{3.0, 5.0, 0x0102, RL_E_ROOT_REFUSED, 0}, // neither: refuse
                      RootFlagCase{0.4, 2.0, 0x0104, RL_OK, 1.0},           // both inside: larger
                      RootFlagCase{0.4, 2.0, 0x0101, RL_E_ROOT_REFUSED, 0}, // both inside: refuse
                      RootFlagCase{3.0, 5.0, 0x0202, RL_OK, 0.5},           // neither: smaller
                      RootFlagCase{3.0, 5.0, 0x0402, RL_OK, 1.0},           // neither: larger
                      // a byte naming no rule chooses nothing rather than answering an unset value
                      RootFlagCase{0.4, 2.0, 0x0103, RL_E_ROOT_REFUSED, 0},
                      RootFlagCase{3.0, 5.0, 0x0002, RL_E_ROOT_REFUSED, 0}));

TEST(QuadraticInverse, NoRootAndOneRoot)
{
    auto q = Quadratic(0.4, 2.0, 0x0102);
    double tX = 0.0;
    EXPECT_EQ(q->tYtotX(-1.0, &tX), RL_E_NO_SOLUTION); // below the vertex at -0.125
    EXPECT_EQ(q->tYtotX(kNaN, &tX), RL_E_NO_SOLUTION);
}

TEST(QuadraticDetectionLimit, TakesTheRootOnTheSideOfTheCoefficientSigns)
{
    C2Without0 same, opposite;
    // y = x² + 2x + 1 (signs agree: the larger root); y = −0.1x² + 2x + 1 (differ: the smaller).
    ASSERT_EQ(same.CreateTransObject(Pairs({{0, 1}, {1, 4}, {2, 9}})), RL_OK);
    ASSERT_EQ(opposite.CreateTransObject(Pairs({{0, 1}, {1, 2.9}, {2, 4.6}})), RL_OK);
    double tX = 0.0;
    ASSERT_EQ(same.GetDetectionLimit(1.25, &tX), RL_OK);
    EXPECT_NEAR(tX, 0.5, 1e-12); // x² + 2x = 1.25
    ASSERT_EQ(opposite.GetDetectionLimit(1.0, &tX), RL_OK);
    EXPECT_NEAR(tX, (2.0 - std::sqrt(4.0 - 0.4)) / 0.2, 1e-12); // −0.1x² + 2x = 1
}

// ---- third order ----

TEST(CubicNewton, ConvergesFromTheFirstCandidate)
{
    C3rdPolynomial p(1, 0, -2, 2); // x³ − 2x + 2, one real root near −1.7693
    p.SetFirstCandidate(-2.0);
    double x = 0.0;
    ASSERT_EQ(p.GetRealSolution(0.0, &x), RL_OK);
    EXPECT_NEAR(p.GetForwardValue(x), 0.0, 1e-9);
    double slope = 0.0;
    EXPECT_EQ(p.dfx(2.0, &slope), 0);
    EXPECT_DOUBLE_EQ(slope, 10.0);
}

TEST(CubicNewton, ACycleThatNeverSettlesIsNoSolution)
{
    // From 0 Newton's method on x³ − 2x + 2 jumps 0 → 1 → 0 ... for ever: after its passes the
    // solver must not hand out its last estimate as a root.
    C3rdPolynomial p(1, 0, -2, 2);
    p.SetFirstCandidate(0.0);
    double x = -777.0;
    EXPECT_EQ(p.GetRealSolution(0.0, &x), RL_E_NO_SOLUTION);
    EXPECT_EQ(x, -777.0);
}

TEST(CubicNewton, DegenerateCubicWithoutRealRootStopsBeforeIterating)
{
    C3rdPolynomial p(0, 1, 0, 1); // x² + 1
    double x = 0.0;
    EXPECT_EQ(p.GetRealSolution(0.0, &x), RL_E_NO_SOLUTION);
    C3rdPolynomial q(0, 1, 0, -4); // x² − 4 from 1 reaches 2
    q.SetFirstCandidate(1.0);
    ASSERT_EQ(q.GetRealSolution(0.0, &x), RL_OK);
    EXPECT_NEAR(x, 2.0, 1e-9);
}

// x³ − 6x² + 9x: a maximum at x = 1 (y = 4) and a minimum at x = 3 (y = 0).
std::unique_ptr<C3Without0> TurningCubic(std::initializer_list<double> xs)
{
    auto c = std::make_unique<C3Without0>();
    CDataPairList s;
    for (double x : xs)
        s.emplace_back(x, x * x * x - 6.0 * x * x + 9.0 * x, 1.0);
    EXPECT_EQ(c->CreateTransObject(s), RL_OK);
    return c;
}

TEST(CubicInverse, SignalOnTheFallingSegmentIsResolvedThere)
{
    auto c = TurningCubic({0.9, 1.5, 2.5, 3.2, 4.0});
    double p1 = 0, p2 = 0;
    ASSERT_EQ(c->GetPoles(&p1, &p2), 2);
    EXPECT_NEAR(std::min(p1, p2), 1.0, 1e-9);
    EXPECT_NEAR(std::max(p1, p2), 3.0, 1e-9);

    // The start interpolated over the whole range (y from 3.969 to 4) lies far to the left and
    // reaches the root 2 − √3, outside the standards.
    const double x0 = 0.9 + 3.1 * (2.0 - 3.969) / (4.0 - 3.969);
    double first = 0.0;
    ASSERT_EQ(c->Get3rdOrderSolution(x0, 2.0, &first), RL_OK);
    EXPECT_NEAR(first, 2.0 - std::sqrt(3.0), 1e-6);

    // The segments are [0.9, 1] (3.969..4), [1, 3] (4..0) and [3, 4] (0..4); 2 lies only on the
    // falling one, whose root is 2.
    double tX = 0.0;
    ASSERT_EQ(c->tYtotX(2.0, &tX), RL_OK);
    EXPECT_NEAR(tX, 2.0, 1e-9);
}

TEST(CubicInverse, FirstMatchingSegmentWins)
{
    auto c = TurningCubic({0.0, 1.5, 2.5, 3.2, 4.0});
    double tX = 0.0;
    // 3 lies on [0, 1] (0..4) first: the rising branch's root.
    ASSERT_EQ(c->tYtotX(3.0, &tX), RL_OK);
    EXPECT_GT(tX, 0.0);
    EXPECT_LT(tX, 1.0);
    EXPECT_NEAR(tX * tX * tX - 6.0 * tX * tX + 9.0 * tX, 3.0, 1e-9);
}

TEST(CubicInverse, FindGoodIndexTakesEitherOrderAndBounds)
{
    const double values[] = {3.9, 4.0, 0.0, 4.0};
    EXPECT_EQ(C3Without0::FindGoodIndex(4, 2.0, values), 1);
    EXPECT_EQ(C3Without0::FindGoodIndex(4, 4.0, values), 0);
    EXPECT_EQ(C3Without0::FindGoodIndex(4, 5.0, values), -1);
}

TEST(CubicInverse, NoSignalRangeIsRefused)
{
    C3With0 flat;
    ASSERT_EQ(flat.CreateTransObject(Pairs({{1.0, 5.0}, {2.0, 5.0}, {3.0, 5.0}})), RL_OK);
    double tX = 0.0;
    EXPECT_EQ(flat.tYtotX(5.0, &tX), RL_E_NO_Y_RANGE);
    EXPECT_EQ(flat.tYtotX(1.0, &tX), RL_E_NO_Y_RANGE);
}

TEST(CubicInverse, PolesByDiscriminant)
{
    C3Without0 quadraticOnly; // c3 = 0: no pair of extreme points, and no division by zero
    ASSERT_EQ(quadraticOnly.CreateTransObject(Pairs({{0, 0}, {1, 1}, {2, 4}, {3, 9}})), RL_OK);
    double q1 = -1, q2 = -1;
    EXPECT_EQ(quadraticOnly.GetPoles(&q1, &q2), 0);
    EXPECT_TRUE(std::isfinite(q1) && std::isfinite(q2));

    auto c = TurningCubic({0.0, 1.0, 2.0, 4.0});
    double p1 = 0, p2 = 0;
    EXPECT_EQ(c->GetPoles(&p1, &p2), 2);
    C3Without0 monotone; // x³ + x has no extreme point
    CDataPairList s;
    for (double x : {-1.0, 0.0, 1.0, 2.0})
        s.emplace_back(x, x * x * x + x, 1.0);
    ASSERT_EQ(monotone.CreateTransObject(s), RL_OK);
    EXPECT_EQ(monotone.GetPoles(&p1, &p2), 0);
    double tX = 0.0;
    ASSERT_EQ(monotone.tYtotX(10.0, &tX), RL_OK);
    EXPECT_NEAR(tX, 2.0, 1e-9);
}

TEST(CubicDetectionLimit, InvertsAtTheConstantPlusDelta)
{
    C3Without0 c; // y = 0.1 + 2x + 0.05x³ rises at x = 1
    CDataPairList s;
    for (double x : {0.0, 1.0, 2.0, 3.0, 4.0})
        s.emplace_back(x, 0.1 + 2.0 * x + 0.05 * x * x * x, 1.0);
    ASSERT_EQ(c.CreateTransObject(s), RL_OK);
    double tX = 0.0;
    ASSERT_EQ(c.GetDetectionLimit(0.165, &tX), RL_OK);
    EXPECT_NEAR(2.0 * tX + 0.05 * tX * tX * tX, 0.165, 1e-9);
}

} // namespace PolyTransTesting
