// Calibration-curve templates: standards, fitting, evaluation, bands and limits, and the
// templates of typed-in, one-point and K-factor curves.
#include "Common/RegressLib/tests/TestCurves.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RegressLib;
using namespace RegressLibTest;

namespace {

const CRuntimeClass* const kLinearX = &CLinearCCXAxis::classCLinearCCXAxis;
const CRuntimeClass* const kLinearY = &CLinearCCYAxis::classCLinearCCYAxis;

TEST(Module, FindsEveryClassByNameAndCreatesTheConcreteOnes)
{
    const CRegressLibModule* module = InitRegressLibDLL();
    ASSERT_NE(module, nullptr);
    // Repeated calls return the same module object, so the class list is not built anew for each
    // caller.
    EXPECT_EQ(module, InitRegressLibDLL());
    // The lower bound keeps the loop below from passing on an empty or nearly empty list.
    EXPECT_GE(module->Classes().size(), 30u);
    for (const CRuntimeClass* cls : module->Classes()) {
        EXPECT_EQ(module->FindClass(cls->m_lpszClassName), cls);
        // CreateObject hands over a new object that the caller must delete, hence the smart
        // pointer.
        std::unique_ptr<CObject> obj(cls->CreateObject());
        ASSERT_NE(obj, nullptr) << cls->m_lpszClassName;
        // Comparing with the exact class catches a derived class that forgot its own runtime
        // information and would report its base class instead.
        EXPECT_EQ(obj->GetRuntimeClass(), cls);
        EXPECT_TRUE(obj->IsKindOf(&CObject::classCObject));
    }
    EXPECT_EQ(module->FindClass("CNoSuchClass"), nullptr);
    EXPECT_TRUE(C3With0::classC3With0.IsDerivedFrom(&C3Without0::classC3Without0));
    EXPECT_FALSE(C3Without0::classC3Without0.IsDerivedFrom(&C3With0::classC3With0));
    // An abstract class answers nullptr. Since the loop above requires an object from every listed
    // class, such a class must not be in the module's list.
    EXPECT_EQ(CPolyTrans::classCPolyTrans.CreateObject(), nullptr); // abstract
}

TEST(Initialize, ReplacesOnlyTheGivenObjectsOfTheRightKind)
{
    CNormalPolyTemplate t;
    ASSERT_TRUE(t.Initialize(&C1Without0::classC1Without0, kLinearX, kLinearY));
    CBaseTrans* solution = t.GetTransObject();
    // A null argument means keep what is there, so the X axis can be exchanged without losing the
    // solution object.
    ASSERT_TRUE(t.Initialize(nullptr, &CLogCCXAxis::classCLogCCXAxis, nullptr));
    EXPECT_EQ(t.GetTransObject(), solution);
    EXPECT_EQ(t.GetCCXAxisObject()->GetRuntimeClass(), &CLogCCXAxis::classCLogCCXAxis);
    // A Y axis as X axis, an abstract solution: refused, the current objects stay.
    EXPECT_FALSE(t.Initialize(&CPolyTrans::classCPolyTrans, kLinearY, nullptr));
    EXPECT_EQ(t.GetTransObject(), solution);
    EXPECT_EQ(t.GetCCXAxisObject()->GetRuntimeClass(), &CLogCCXAxis::classCLogCCXAxis);
}

TEST(NormalTemplate, TwoStandardsOnALine)
{
    auto t = Curve(&C1Without0::classC1Without0, {{1, 2}, {2, 4}});
    ASSERT_EQ(t->UpdateWorkingCurve(), RL_OK);
    double c3, c2, c1, c0;
    ASSERT_EQ(t->GetCoefficients(c3, c2, c1, c0), 1);
    EXPECT_NEAR(c1, 2.0, 1e-15);
    EXPECT_EQ(c0, 0.0);
    double x = 0, y = 0, r = 0;
    ASSERT_EQ(t->YtoX(3.0, &x), RL_OK);
    EXPECT_DOUBLE_EQ(x, 1.5);
    ASSERT_EQ(t->XtoY(1.5, &y), RL_OK);
    EXPECT_DOUBLE_EQ(y, 3.0);
    ASSERT_EQ(t->GetCorrelationCoef_Org(&r), RL_OK);
    EXPECT_DOUBLE_EQ(r, 1.0);
    // Two standards less two parameters leave no degrees of freedom. The curve itself is valid and
    // evaluates, but whatever needs an error estimate is not available.
    EXPECT_EQ(t->IsIntervalsValid(), 0);
    double upper = 0, lower = 0;
    EXPECT_EQ(t->Get95Confidence(1.5, &upper, &lower), RL_E_NOT_AVAILABLE);
    EXPECT_EQ(t->GetErrorPrediction(1.5, &upper, &lower), RL_E_NOT_AVAILABLE);
    EXPECT_EQ(t->GetStandardDeviationofErros(0, &r), RL_E_NOT_AVAILABLE);
    double sse = -1;
    ASSERT_EQ(t->GetSumofSquaresofErrors(&sse), RL_OK);
    // The sum of squares needs no degrees of freedom, so it is available, and it is zero up to
    // rounding because the line passes through both standards.
    EXPECT_NEAR(sse, 0.0, 1e-28);
}

TEST(NormalTemplate, StandardsListAndWeights)
{
    CNormalPolyTemplate t;
    t.Initialize(&C1Without0::classC1Without0, kLinearX, kLinearY);
    // NaN is in the list because it compares false with everything, so a plain test for w <= 0
    // would let it through.
    for (double w : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(t.AddStandard(1.0, 2.0, w), RL_E_WEIGHT);
    EXPECT_EQ(t.GetNoOfStandards(), 0);
    double x, y, w;
    EXPECT_EQ(t.GetStandard(0, x, y, w), RL_E_INDEX);
    ASSERT_EQ(t.AddStandard(1.0, 2.0, 0.5), RL_OK);
    ASSERT_EQ(t.AddStandard(2.0, 4.5, 1.0), RL_OK);
    ASSERT_EQ(t.AddStandard(3.0, 6.0, 1.0), RL_OK);
    ASSERT_EQ(t.GetStandard(0, x, y, w), RL_OK);
    EXPECT_EQ(w, 0.5);
    // With three standards the valid indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(t.GetStandard(3, x, y, w), RL_E_INDEX);
    EXPECT_EQ(t.GetStandard(-1, x, y, w), RL_E_INDEX);
    // A delete with a bad index reports 0 and removes nothing: the fit below still runs on all
    // three standards.
    EXPECT_EQ(t.DeleteStandard(3), 0);
    EXPECT_EQ(t.DeleteStandard(-1), 0);
    ASSERT_EQ(t.UpdateWorkingCurve(), RL_OK);
    ASSERT_EQ(t.IsWorkingCurveValid(), 1);
    EXPECT_EQ(t.DeleteStandard(1), 1);
    // Removing a standard makes the fitted curve out of date at once, without waiting for the next
    // update.
    EXPECT_EQ(t.IsWorkingCurveValid(), 0);
    ASSERT_EQ(t.GetStandard(1, x, y, w), RL_OK);
    // The later standards move down by one, so any index kept from before the delete now points to
    // a different standard.
    EXPECT_EQ(x, 3.0);
    t.DeleteAllStandards();
    EXPECT_EQ(t.GetNoOfStandards(), 0);
    EXPECT_EQ(t.UpdateWorkingCurve(), RL_E_TOO_FEW);
}

TEST(NormalTemplate, ChangedStandardsInvalidateTheCurveAndEveryGetter)
{
    auto t = Curve(&C1Without0::classC1Without0, {{0, 0.1}, {1, 2.2}, {2, 3.9}, {3, 6.1}});
    ASSERT_EQ(t->UpdateWorkingCurve(), RL_OK);
    ASSERT_EQ(t->IsWorkingCurveValid(), 1);
    // Adding a standard invalidates the curve just as deleting one does. Every getter below must
    // then refuse, because its result would belong to the old set of standards.
    ASSERT_EQ(t->AddStandard(4.0, 8.0, 1.0), RL_OK);
    EXPECT_EQ(t->IsWorkingCurveValid(), 0);
    double v = 0, upper = 0, lower = 0;
    EXPECT_EQ(t->XtoY(1.0, &v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->YtoX(1.0, &v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetCorrelationCoef_Org(&v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetCorrelationCoef_Trn(&v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetFitness_Org(&v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetFitness_Trn(&v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetSumofSquaresofErrors(&v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetStandardDeviationofErros(1, &v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->Gett90Value(&v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetErrorofStandard(0, &v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetZScoreofErrors(1, 0, &v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->Get95Confidence(1.0, &upper, &lower), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetDetectionLimit(0, 0, &v, 0.0), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetQuantitationLimit(0, 0, &v, 0.0), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetDetectionLimitDeviation(0, &v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->IsIntervalsValid(), 0);
    // The standards themselves are kept, so a new fit is enough to make the template usable again.
    ASSERT_EQ(t->UpdateWorkingCurve(), RL_OK);
    EXPECT_EQ(t->XtoY(1.0, &v), RL_OK);
}

TEST(NormalTemplate, NeverFittedAnswersCurveInvalid)
{
    CNormalPolyTemplate empty;
    double v = 0;
    EXPECT_EQ(empty.IsWorkingCurveValid(), 0);
    EXPECT_EQ(empty.UpdateWorkingCurve(), RL_E_CURVE_INVALID); // no solution object
    EXPECT_EQ(empty.XtoY(1.0, &v), RL_E_CURVE_INVALID);
    EXPECT_EQ(empty.GetCorrelationCoef_Org(&v), RL_E_CURVE_INVALID);
    EXPECT_EQ(empty.GetDetectionLimitDeviation(0, &v), RL_E_CURVE_INVALID);
    // The values start at 1 to show that a failed call clears its outputs. That differs from the
    // statistics getters, which leave the caller's variable alone.
    double c3 = 1, c2 = 1, c1 = 1, c0 = 1;
    EXPECT_EQ(empty.GetCoefficients(c3, c2, c1, c0), 0);
    EXPECT_EQ(c1, 0.0);
    EXPECT_EQ(empty.SetCoefficients(1, 2, 3, 4), 0);

    // A solution that is not fitted to standards has no place in a fitted template.
    auto onePoint = Curve(&COnePoint::classCOnePoint, {{1, 2}, {2, 4}});
    EXPECT_EQ(onePoint->UpdateWorkingCurve(), RL_E_CURVE_INVALID);
    EXPECT_EQ(onePoint->GetCoefficients(c3, c2, c1, c0), 0);
}

// The standard at x = 0 has no logarithm. The whole fit is refused instead of leaving that
// standard out without a word.
TEST(NormalTemplate, AxisThatCannotTakeTheStandards)
{
    auto t =
        Curve(&C1Without0::classC1Without0, {{0, 0.1}, {1, 2.2}, {2, 3.9}}, &CLogCCXAxis::classCLogCCXAxis);
    EXPECT_EQ(t->UpdateWorkingCurve(), RL_E_AXIS_UNUSABLE);
    EXPECT_EQ(t->IsWorkingCurveValid(), 0);
}

TEST(NormalTemplate, FittedValueOutsideTheYAxisLeavesTheCurveInvalid)
{
    // In sqrt units the line through (0, 0), (1, 0), (2, 2) has the intercept −1/3, which no
    // signal maps to: the fit itself succeeds, the fitted value of the first standard cannot.
    auto t = Curve(&C1Without0::classC1Without0, {{0, 0}, {1, 0}, {2, 4}}, kLinearX,
                   &CSqrtCCYAxis::classCSqrtCCYAxis);
    EXPECT_EQ(t->UpdateWorkingCurve(), RL_E_AXIS_DOMAIN);
    EXPECT_EQ(t->IsWorkingCurveValid(), 0);
    double v = 0;
    EXPECT_EQ(t->GetSumofSquaresofErrors(&v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t->GetErrorofStandard(0, &v), RL_E_CURVE_INVALID);
    // The statistics pointer is null when the curve could not be completed, so callers have to
    // test it before use.
    EXPECT_EQ(t->GetOrgStatistics(), nullptr);
}

// c1 = 2, c0 = 0.1 and residuals ±d orthogonal to 1 and x, so that s = sqrt(4d² / 2) = 0.05.
std::unique_ptr<CNormalPolyTemplate> DetectionCurve()
{
    // The signs +, −, −, + add up to zero and so do their products with x, 0 − 1 − 2 + 3, so the
    // fit returns the line unchanged. The squares sum to 4·0.00125 = 0.005, and 0.005/2 = 0.05².
    const double d = 0.05 / std::sqrt(2.0);
    auto t = Curve(&C1Without0::classC1Without0, {{0, 0.1 + d}, {1, 2.1 - d}, {2, 4.1 - d}, {3, 6.1 + d}});
    // An ASSERT macro returns without a value and would not compile in a function that returns the
    // curve, so the failure is recorded with EXPECT.
    EXPECT_EQ(t->UpdateWorkingCurve(), RL_OK);
    return t;
}

TEST(DetectionLimits, WorkedExample)
{
    auto t = DetectionCurve();
    double s = 0.0, limit = 0.0;
    ASSERT_EQ(t->GetDetectionLimitDeviation(0, &s), RL_OK);
    EXPECT_NEAR(s, 0.05, 1e-15);
    // The limit is set in signal units at c0 + 3.3·s = 0.265 and then taken back through the
    // curve: (0.265 − 0.1)/2 = 0.0825.
    ASSERT_EQ(t->GetDetectionLimit(0, 0, &limit, 0.0), RL_OK);
    EXPECT_NEAR(limit, (0.1 + 0.165 - 0.1) / 2.0, 1e-14); // 0.0825
    EXPECT_NEAR(limit, 0.0825, 1e-14);
    EXPECT_EQ(t->GetDetectionLimit(5, 0, &limit, 0.0), RL_E_NOT_SUPPORTED);
    // The first argument selects the multiplier and the second the kind of deviation, of which 0
    // and 1 exist. Each is checked separately.
    EXPECT_EQ(t->GetDetectionLimit(0, 2, &limit, 0.0), RL_E_NOT_SUPPORTED);
}

struct LimitCase {
    bool quantitation;
    int kind;
    // The factor matters for the kinds that take their multiplier from the caller, 4 for detection
    // and 1 for quantitation; the other cases pass 0 and still get their fixed multiplier.
    double factor;
    double multiplier; // of s / c1
};

class DetectionLimitKindTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(DetectionLimitKindTest, MultiplierByKind)
{
    const LimitCase& c = GetParam();
    auto t = DetectionCurve();
    double limit = 0.0;
    // The two limits number their kinds separately: kind 1 means three deviations for detection
    // but the caller's factor for quantitation.
    const int rc = c.quantitation ? t->GetQuantitationLimit(c.kind, 0, &limit, c.factor)
                                  : t->GetDetectionLimit(c.kind, 0, &limit, c.factor);
    ASSERT_EQ(rc, RL_OK);
    // The constant term cancels when the signal limit is taken back through the line, so the
    // result is the multiplier times s/c1 = 0.025. Quantitation with 10 gives 0.25.
    EXPECT_NEAR(limit, c.multiplier * 0.05 / 2.0, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DetectionLimitKindTest,
                         ::testing::Values(LimitCase{false, 0, 0.0, 3.3}, LimitCase{false, 1, 0.0, 3.0},
                                           LimitCase{false, 2, 0.0, 2.0},
                                           LimitCase{false, 3, 0.0, 2.0 * 2.920}, // t90 with ν = 2
                                           LimitCase{false, 4, 4.5, 4.5}, LimitCase{true, 0, 0.0, 10.0},
                                           LimitCase{true, 1, 7.0, 7.0}));

TEST(DetectionLimits, DeviationWithTheVarianceOfTheConstant)
{
    auto t = DetectionCurve();
    // var(c0) = s² · Σx² / (n·Σx² − (Σx)²) = 0.0025 · 14 / 20.
    double d = 0.0;
    ASSERT_EQ(t->GetDetectionLimitDeviation(1, &d), RL_OK);
    // The two contributions are added as variances before the root is taken: 0.0025 + 0.00175 =
    // 0.00425, which gives about 0.065 instead of 0.05.
    EXPECT_NEAR(d, std::sqrt(0.0025 + 0.0025 * 14.0 / 20.0), 1e-14);
    EXPECT_EQ(t->GetQuantitationLimit(2, 0, &d, 0.0), RL_E_NOT_SUPPORTED);
}

TEST(DetectionLimits, NegativeLimitIsRefused)
{
    auto t = DetectionCurve();
    double limit = 0.0;
    // The factor −1 puts the signal limit at 0.1 − 0.05, which corresponds to the concentration
    // −0.025. A limit below zero has no meaning and is answered with its own code.
    EXPECT_EQ(t->GetDetectionLimit(4, 0, &limit, -1.0), RL_E_NEGATIVE_LIMIT);
}

TEST(Residuals, ErrorsAndZScoresOfStandards)
{
    auto t = DetectionCurve();
    const double d = 0.05 / std::sqrt(2.0);
    double e = 0.0, z = 0.0;
    ASSERT_EQ(t->GetErrorofStandard(1, &e), RL_OK);
    // The error is the standard minus the fitted value, so a standard below the line has a
    // negative one.
    EXPECT_NEAR(e, -d, 1e-14);
    ASSERT_EQ(t->GetZScoreofErrors(2, 1, &z), RL_OK);
    // Kind 2 divides by s, which uses the degrees of freedom: −d/0.05 is about −0.707.
    EXPECT_NEAR(z, -d / 0.05, 1e-12);
    ASSERT_EQ(t->GetZScoreofErrors(1, 0, &z), RL_OK);
    // Kind 1 divides by the deviation with n − 1 = 3 as divisor, so the same size of residual
    // gives a larger score, about 0.866.
    EXPECT_NEAR(z, d / std::sqrt(4.0 * d * d / 3.0), 1e-12);
    // Four standards are not enough for kind 3.
    EXPECT_EQ(t->GetZScoreofErrors(3, 0, &z), RL_E_TOO_FEW);
    // The index 4 is the first one past the end of the four standards.
    for (int bad : {-1, 4, 100}) {
        EXPECT_EQ(t->GetErrorofStandard(bad, &e), RL_E_INDEX);
        EXPECT_EQ(t->GetZScoreofErrors(1, bad, &z), RL_E_INDEX);
    }

    auto exact = Curve(&C1Without0::classC1Without0, {{0, 1}, {1, 3}, {2, 5}});
    ASSERT_EQ(exact->UpdateWorkingCurve(), RL_OK);
    // Residuals that are all zero give a deviation of zero, and the score would be 0/0.
    EXPECT_EQ(exact->GetZScoreofErrors(2, 0, &z), RL_E_ZERO_DEVIATION);
}

TEST(Bands, NormalTemplateBandsAroundTheCurve)
{
    auto t = DetectionCurve();
    ASSERT_EQ(t->IsIntervalsValid(), 1);
    double upper = 0, lower = 0, pu = 0, pl = 0, y = 0;
    ASSERT_EQ(t->Get95Confidence(1.5, &upper, &lower), RL_OK);
    ASSERT_EQ(t->GetErrorPrediction(1.5, &pu, &pl), RL_OK);
    ASSERT_EQ(t->XtoY(1.5, &y), RL_OK);
    // At the mean x: q = 1/n = 0.25, t95(2) = 4.303.
    EXPECT_NEAR(upper - y, 0.5 * 4.303 * 0.05, 1e-14);
    EXPECT_NEAR(y - lower, 0.5 * 4.303 * 0.05, 1e-14);
    // A prediction adds the scatter of a single new measurement, so 1 joins the 0.25 under the
    // root and the band grows from about 0.108 to 0.241.
    EXPECT_NEAR(pu - y, std::sqrt(1.25) * 4.303 * 0.05, 1e-14);
    EXPECT_NEAR(y - pl, std::sqrt(1.25) * 4.303 * 0.05, 1e-14);

    t->SetDistributionType(1);
    // The test fits again after changing the distribution, so that the multiplier is calculated
    // for the new one.
    ASSERT_EQ(t->UpdateWorkingCurve(), RL_OK);
    ASSERT_EQ(t->Get95Confidence(1.5, &upper, &lower), RL_OK);
    // The multiplier rises from 4.303 to the square root of 38, about 6.16, while the centre y and
    // the deviation stay the same.
    EXPECT_NEAR(upper - y, 0.5 * std::sqrt(2.0 * 19.0) * 0.05, 1e-14); // F(0.95; 2, 2) = 19.00
}

TEST(Bands, ReversedTemplateTakesASignalAndAnswersConcentrations)
{
    // Concentrations over signals: x = 0.5·y − 0.05 with small residuals.
    auto t = Curve<CRevPolyTemplate>(&C1Without0::classC1Without0,
                                     {{0.0, 0.1}, {0.52, 1.1}, {0.98, 2.0}, {1.51, 3.1}, {2.0, 4.1}});
    ASSERT_EQ(t->UpdateWorkingCurve(), RL_OK);
    double c3, c2, c1, c0;
    ASSERT_EQ(t->GetCoefficients(c3, c2, c1, c0), 1);
    EXPECT_NEAR(c1, 0.5, 0.02);
    double x = 0, y = 0, upper = 0, lower = 0;
    // In this template the polynomial has the signal as its variable. YtoX is therefore a plain
    // evaluation, and XtoY is the direction that has to solve for a root.
    ASSERT_EQ(t->YtoX(2.5, &x), RL_OK);
    EXPECT_NEAR(x, c0 + 2.5 * c1, 1e-14); // the forward polynomial of the signal
    ASSERT_EQ(t->XtoY(x, &y), RL_OK);
    EXPECT_NEAR(y, 2.5, 1e-12);
    // The first argument is a signal here, whereas the normal template takes a concentration at
    // this place.
    ASSERT_EQ(t->Get95Confidence(2.5, &upper, &lower), RL_OK);
    EXPECT_LT(lower, x);
    EXPECT_GT(upper, x);
    EXPECT_LT(upper - lower, 0.2); // a concentration interval, not a signal one
    double e = 0.0;
    ASSERT_EQ(t->GetErrorofStandard(2, &e), RL_OK);
    // The residual is measured in concentration too: the third standard has 0.98, and the
    // polynomial is evaluated at its signal 2.0.
    EXPECT_NEAR(e, 0.98 - (c0 + 2.0 * c1), 1e-14);
}

// ---- curves without standards ----

TEST(KFactor, ConcentrationIsK1TimesSignalPlusK0)
{
    CKFactor k;
    k.SetCoefficients(2.0, 1.0);
    double v = 0.0;
    // Setting the coefficients does not activate them; evaluation is refused until Create has
    // checked them.
    EXPECT_EQ(k.tYtotX(3.0, &v), RL_E_CURVE_INVALID); // not created yet
    ASSERT_EQ(k.Create(), RL_OK);
    // The factor applies to the signal, 2·3 + 1 = 7, and the opposite direction solves for it, (7
    // − 1)/2 = 3.
    ASSERT_EQ(k.tYtotX(3.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 7.0);
    ASSERT_EQ(k.tXtotY(7.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 3.0);
    // With K1 = 0 every signal would give the same concentration, and tXtotY would have to divide
    // by zero.
    k.SetCoefficients(0.0, 1.0);
    EXPECT_EQ(k.Create(), RL_E_KFACTOR_ZERO);
    EXPECT_EQ(k.IsWorkingCurveValid(), 0);
    EXPECT_EQ(k.tXtotY(7.0, &v), RL_E_CURVE_INVALID); // no stale factor after a failed Create
}

TEST(OnePoint, FactorFromTheStandard)
{
    COnePoint p;
    p.SetStandards(2.0, 0.5);
    ASSERT_EQ(p.Create(), RL_OK);
    // The factor is signal per concentration, 0.5/2 = 0.25, so a signal of 1 corresponds to the
    // concentration 4.
    EXPECT_DOUBLE_EQ(p.GetFactor(), 0.25);
    double v = 0.0;
    ASSERT_EQ(p.tYtotX(1.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 4.0);
    ASSERT_EQ(p.tXtotY(4.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 1.0);
    // A zero on either side gives a factor that is zero or undefined. In the third pair both
    // values are valid numbers, but their quotient 1e600 overflows, and it is refused with the
    // same code.
    for (auto [x, y] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{1e-300, 1e300}}) {
        p.SetStandards(x, y);
        EXPECT_EQ(p.Create(), RL_E_ONEPOINT_ZERO);
        // The factor 0.25 of the earlier successful Create must not be used after a failed one.
        EXPECT_EQ(p.tYtotX(1.0, &v), RL_E_CURVE_INVALID);
    }
}

TEST(EditPoly, SecondOrderRootSelection)
{
    CEditPoly2 q;
    q.SetCoefficients(1.0, 0.0, -4.0);
    ASSERT_EQ(q.Create(), RL_OK);
    double v = 0.0;
    // x² − 4 is zero at 2 and at −2, and without a selection the larger root is returned.
    ASSERT_EQ(q.tYtotX(0.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 2.0);
    // The selection takes effect on the next evaluation without another Create, because it does
    // not alter the polynomial.
    q.SetSolutionSelect(1);
    ASSERT_EQ(q.tYtotX(0.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, -2.0);
    // The signal −5 lies below the minimum −4, so x² would have to be −1.
    EXPECT_EQ(q.tYtotX(-5.0, &v), RL_E_NO_SOLUTION);
    ASSERT_EQ(q.tXtotY(3.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 5.0);
    // A constant alone cannot be inverted. At least one of the two higher coefficients must differ
    // from zero.
    q.SetCoefficients(0.0, 0.0, 3.0);
    EXPECT_EQ(q.Create(), RL_E_COEFS_ZERO);
    EXPECT_EQ(q.tXtotY(3.0, &v), RL_E_CURVE_INVALID);
}

TEST(EditPoly, ThirdOrderNeedsACoefficientAndConverges)
{
    CEditPoly3 c;
    c.SetCoefficients(0.0, 0.0, 0.0, 5.0);
    EXPECT_EQ(c.Create(), RL_E_COEFS_ZERO);
    c.SetCoefficients(1.0, 0.0, 1.0, 0.0); // x³ + x
    ASSERT_EQ(c.Create(), RL_OK);
    double v = 0.0;
    ASSERT_EQ(c.tYtotX(10.0, &v), RL_OK);
    // The iteration has to arrive at 2, since 8 + 2 = 10.
    EXPECT_NEAR(v, 2.0, 1e-9);
    // x³ − 2x + 2 from the candidate 0 cycles and must not be answered.
    c.SetCoefficients(1.0, 0.0, -2.0, 2.0);
    // At 0 the value 2 and the slope −2 lead to 1, where the value 1 and the slope 1 lead back to
    // 0. A real root exists near −1.77, so the code means that none was found from this candidate.
    c.SetFirstCandidate(0.0);
    ASSERT_EQ(c.Create(), RL_OK);
    EXPECT_EQ(c.tYtotX(0.0, &v), RL_E_NO_SOLUTION);
}

TEST(EditPoly, FirstOrder)
{
    CEditPoly1 l;
    l.SetCoefficients(0.0, 1.0);
    EXPECT_EQ(l.Create(), RL_E_COEFS_ZERO);
    l.SetCoefficients(0.5, 1.0);
    ASSERT_EQ(l.Create(), RL_OK);
    double v = 0.0;
    // The edited line gives the signal from the concentration: 0.5·x + 1 = 2 has the solution x =
    // 2.
    ASSERT_EQ(l.tYtotX(2.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 2.0);
    double k3, k2, k1, k0;
    ASSERT_EQ(l.GetPolyCoefficients(k3, k2, k1, k0), 1);
    EXPECT_EQ(k1, 0.5);
    // A first-order curve reports the higher coefficients as 0, so callers can treat all orders
    // alike.
    EXPECT_EQ(k3, 0.0);
}

TEST(EditTemplate, FailedCreateKeepsTheCurveValidButEvaluatesNothing)
{
    CNormalEditTemplate t;
    ASSERT_TRUE(t.Initialize(&CEditPoly3::classCEditPoly3, kLinearX, kLinearY));
    // The coefficients are passed from the highest power down, so the 1 is the constant term and
    // there is nothing to solve for x.
    ASSERT_EQ(t.SetCoefficients(0.0, 0.0, 0.0, 1.0), 1);
    EXPECT_EQ(t.UpdateWorkingCurve(), RL_E_COEFS_ZERO);
    // For an edited curve this flag does not tell whether the last Create succeeded. A caller has
    // to look at the result of UpdateWorkingCurve or of the evaluation itself.
    EXPECT_EQ(t.IsWorkingCurveValid(), 1);
    double v = 0.0;
    EXPECT_EQ(t.XtoY(1.0, &v), RL_E_CURVE_INVALID);
    EXPECT_EQ(t.YtoX(1.0, &v), RL_E_CURVE_INVALID);

    // Usable coefficients and another update are enough to recover; the template need not be
    // initialised again.
    ASSERT_EQ(t.SetCoefficients(0.0, 0.0, 2.0, 1.0), 1);
    ASSERT_EQ(t.UpdateWorkingCurve(), RL_OK);
    ASSERT_EQ(t.XtoY(1.0, &v), RL_OK);
    EXPECT_DOUBLE_EQ(v, 3.0);
    double k3, k2, k1, k0;
    ASSERT_EQ(t.GetCoefficients(k3, k2, k1, k0), 1);
    EXPECT_EQ(k1, 2.0);
}

TEST(EditTemplate, ReversedEditTemplateMapsSignalsThroughTheForwardPolynomial)
{
    CRevEditTemplate t;
    // The logarithmic axis is applied to the signal before the polynomial, so the coefficients
    // refer to log10 of the signal and not to the signal itself.
    ASSERT_TRUE(t.Initialize(&CEditPoly2::classCEditPoly2, kLinearX, &CLogCCYAxis::classCLogCCYAxis));
    ASSERT_EQ(t.SetCoefficients(0.0, 1.0, 0.0, 0.0), 1); // tX = tY²
    ASSERT_EQ(t.UpdateWorkingCurve(), RL_OK);
    double x = 0.0, y = 0.0;
    ASSERT_EQ(t.YtoX(100.0, &x), RL_OK); // log10 100 = 2, squared
    EXPECT_NEAR(x, 4.0, 1e-14);
    ASSERT_EQ(t.XtoY(4.0, &y), RL_OK); // the larger root 2, then 10²
    EXPECT_NEAR(y, 100.0, 1e-12);
}

TEST(EditTemplate, CoefficientsOnlyForEditSolutions)
{
    CNormalEditTemplate t;
    ASSERT_TRUE(t.Initialize(&CKFactor::classCKFactor, kLinearX, kLinearY));
    // A K-factor solution has its own setter and does not take four polynomial coefficients, so
    // the template refuses and returns 0.
    EXPECT_EQ(t.SetCoefficients(1, 2, 3, 4), 0);
    double k3 = 9, k2 = 9, k1 = 9, k0 = 9;
    EXPECT_EQ(t.GetCoefficients(k3, k2, k1, k0), 0);
    // The outputs are cleared although the call fails, so the 9 does not survive.
    EXPECT_EQ(k0, 0.0);
}

TEST(SimpleTemplate, KFactorCurveThroughItsAxes)
{
    CSimpleCCTemplate t;
    EXPECT_EQ(t.IsWorkingCurveValid(), 0);
    EXPECT_EQ(t.UpdateWorkingCurve(), RL_E_CURVE_INVALID);
    ASSERT_TRUE(t.Initialize(&CKFactor::classCKFactor, kLinearX, kLinearY));
    // Here valid means that the template has its solution and axis objects. It is already 1 before
    // the first update.
    EXPECT_EQ(t.IsWorkingCurveValid(), 1);
    // The template hands out the base type. The cast is correct because Initialize was just given
    // this very class, and it would have to change along with it.
    static_cast<CKFactor*>(t.GetTransObject())->SetCoefficients(2.0, 1.0);
    ASSERT_EQ(t.UpdateWorkingCurve(), RL_OK);
    double x = 0.0, y = 0.0;
    ASSERT_EQ(t.YtoX(3.0, &x), RL_OK);
    EXPECT_DOUBLE_EQ(x, 7.0);
    ASSERT_EQ(t.XtoY(7.0, &y), RL_OK);
    EXPECT_DOUBLE_EQ(y, 3.0);
    // The axis rejects NaN before the solution sees it, so the error names the axis and not the
    // curve.
    EXPECT_EQ(t.YtoX(std::nan(""), &x), RL_E_AXIS_DOMAIN);

    // Exchanging the solution alone keeps both axes. The new object starts without a factor and
    // needs its own standards and update.
    ASSERT_TRUE(t.Initialize(&COnePoint::classCOnePoint, nullptr, nullptr));
    static_cast<COnePoint*>(t.GetTransObject())->SetStandards(0.0, 1.0);
    EXPECT_EQ(t.UpdateWorkingCurve(), RL_E_ONEPOINT_ZERO);
    // The template passes on the refusal of its solution; nothing is left of the K-factor curve
    // that answered 7 for the same signal.
    EXPECT_EQ(t.YtoX(3.0, &x), RL_E_CURVE_INVALID);
}

} // namespace
