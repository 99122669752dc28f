// Fits of a dozen calibration data sets against values computed independently (make_reference.py):
// least squares and residual sums in 60-digit arithmetic, scipy's quantiles and numpy's polynomial
// roots; and NIST's certified regressions (Norris, Pontius, NoInt1, NoInt2).
#include "Common/RegressLib/RegressLib.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace RegressLib;

namespace {

// The member order matters to the data tables, and SetUp hands the three values to AddStandard in
// the same order, the last one as the weight of the standard.
struct Standard {
    double x, y, w;
};
// Expected limits at one evaluation point v, upper before lower, which is also the order of the
// output arguments of Get95Confidence and GetErrorPrediction.
struct Band {
    double v, confidenceUpper, confidenceLower, predictionUpper, predictionLower;
};
struct Inverse {
    double signal, x;
};

// One expected result set per data set. The solution and axes are kept as class names that SetUp
// resolves with FindClass. A value given as exactly 0 and compared without a scale, such as a
// coefficient the model lacks, has a tolerance of 0, so the library must return exactly 0 for it.
struct ReferenceFit {
    const char* name;
    const char* solution;
    const char* xAxis;
    const char* yAxis;
    bool reversed;
    int distribution;
    std::vector<Standard> standards;
    double coef[4]; // c0..c3
    double sse, estErrorDeviation, sdErrors, meanErrors, corrOrg, corrTrn, fitnessOrg, fitnessTrn;
    double estErrorDeviationTrn;
    double varCoef[4];
    double multiplier, t90;
    std::vector<Band> bands;
    std::vector<Inverse> inverses; // YtoX
    // A NaN in detectionLimit marks a fit without reference limits, and then none of these three
    // values is compared.
    double detectionLimit, quantitationLimit, detectionLimitWithVarC0;
};

struct SplineSample {
    double x, value;
};
// x and y are parallel: the test reads y at each index of x, so y needs at least as many elements.
struct ReferenceSpline {
    std::vector<double> x, y;
    std::vector<SplineSample> samples;
};

// The library returns variances, so sd is compared with their square roots. Both b and sd are
// indexed by power of x.
struct CertifiedFit {
    const char* name;
    const char* solution;
    std::vector<std::pair<double, double>> standards; // (x, y), weight 1
    double b[4], sd[4];                               // coefficients and their SD by power of x
    double residualSD, sse, r2;
    bool centred; // R² of a model with constant; else uncentred, 1 − SSE / Σy²
};

// Declared ahead of the include below so that the tables in it can use the name.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

#include "Common/RegressLib/tests/ReferenceFits.inc"

// Coefficients, their variances, the residual sums and deviations and the correlations: to 11
// significant digits. Values derived further (bands, inverses, limits): to 9.
constexpr double kCore = 1e-11;
constexpr double kRelative = 1e-9;

// |actual − expected| <= relative · max(|expected|, scale): relative, except that a value that is
// zero in theory (the mean residual of a fit with a constant term) is measured on its group's scale.
::testing::AssertionResult Agrees(const char* what, double actual, double expected, double scale = 0.0,
                                  double relative = kRelative)
{
    // With expected 200 and relative 1e-11 the tolerance is 2e-9. With expected 0 and scale 0 it
    // is 0, and only an exact match passes.
    const double tolerance = relative * std::max(std::fabs(expected), scale);
    // The test is <= so that an exact 0 against a reference 0 passes. A NaN on either side makes
    // the comparison false and so counts as a disagreement.
    if (std::fabs(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    // The ratio divides by the reference, so a nonzero result against a reference of 0 is reported
    // as infinite. It serves only the message, not the verdict.
    return ::testing::AssertionFailure()
           << what << ": " << actual << " vs reference " << expected << " (relative difference "
           << std::fabs(actual - expected) / std::fabs(expected) << ")";
}

// GoogleTest builds a new fixture for each test, so the curve is fitted again every time and no
// test sees what another did to it. A failed ASSERT in SetUp keeps the test body from running on a
// curve that was not fitted.
class ReferenceFitTest : public ::testing::TestWithParam<ReferenceFit> {
protected:
    void SetUp() override
    {
        const ReferenceFit& ref = GetParam();
        const CRegressLibModule* module = InitRegressLibDLL();
        if (ref.reversed)
            curve = std::make_unique<CRevPolyTemplate>();
        else
            curve = std::make_unique<CNormalPolyTemplate>();
        // The order matters: solution and axis classes first, then the distribution type and the
        // standards, and the fit last, since the values the tests read come from
        // UpdateWorkingCurve.
        ASSERT_TRUE(curve->Initialize(module->FindClass(ref.solution), module->FindClass(ref.xAxis),
                                      module->FindClass(ref.yAxis)));
        curve->SetDistributionType(ref.distribution);
        for (const Standard& s : ref.standards)
            ASSERT_EQ(curve->AddStandard(s.x, s.y, s.w), RL_OK);
        ASSERT_EQ(curve->UpdateWorkingCurve(), RL_OK);
    }

    std::unique_ptr<CBasePolyTemplate> curve;
};

TEST_P(ReferenceFitTest, CoefficientsAgree)
{
    const ReferenceFit& ref = GetParam();
    double c[4];
    // GetCoefficients takes its outputs from the highest power down. Passing c[3] first leaves
    // c[k] as the coefficient of power k, matching ref.coef. Success here is 1, not RL_OK.
    ASSERT_EQ(curve->GetCoefficients(c[3], c[2], c[1], c[0]), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Agrees(("c" + std::to_string(k)).c_str(), c[k], ref.coef[k], 0.0, kCore));
}

TEST_P(ReferenceFitTest, ResidualStatisticsAgree)
{
    const ReferenceFit& ref = GetParam();
    double v = 0.0;
    ASSERT_EQ(curve->GetSumofSquaresofErrors(&v), RL_OK);
    EXPECT_TRUE(Agrees("SSE", v, ref.sse, 0.0, kCore));
    // The first argument selects the deviation: 0 gives sqrt(SSE / nu), and 1, used below, gives
    // the deviation of the residuals.
    ASSERT_EQ(curve->GetStandardDeviationofErros(0, &v), RL_OK);
    EXPECT_TRUE(Agrees("sqrt(SSE / nu)", v, ref.estErrorDeviation, 0.0, kCore));
    ASSERT_EQ(curve->GetStandardDeviationofErros(1, &v), RL_OK);
    EXPECT_TRUE(Agrees("deviation of residuals", v, ref.sdErrors, 0.0, kCore));
    // The reference mean can be almost 0, so the deviation of the residuals sets the scale. With a
    // deviation of 0.5 the tolerance is at least 5e-10.
    EXPECT_TRUE(
        Agrees("mean residual", curve->GetOrgStatistics()->GetMeanofErrors(), ref.meanErrors, ref.sdErrors));
    ASSERT_EQ(curve->GetCorrelationCoef_Org(&v), RL_OK);
    EXPECT_TRUE(Agrees("r", v, ref.corrOrg, 0.0, kCore));
    ASSERT_EQ(curve->GetCorrelationCoef_Trn(&v), RL_OK);
    EXPECT_TRUE(Agrees("r transformed", v, ref.corrTrn, 0.0, kCore));
    ASSERT_EQ(curve->GetFitness_Org(&v), RL_OK);
    EXPECT_TRUE(Agrees("fitness", v, ref.fitnessOrg, 0.0, kCore));
    ASSERT_EQ(curve->GetFitness_Trn(&v), RL_OK);
    EXPECT_TRUE(Agrees("fitness transformed", v, ref.fitnessTrn, 0.0, kCore));

    // Residuals of the standards themselves, and their z-scores, follow from the same values.
    double sumResiduals = 0.0;
    for (int i = 0; i < curve->GetNoOfStandards(); ++i) {
        double e = 0.0, z = 0.0;
        ASSERT_EQ(curve->GetErrorofStandard(i, &e), RL_OK);
        ASSERT_EQ(curve->GetZScoreofErrors(2, i, &z), RL_OK);
        // The z-score is the residual divided by sqrt(SSE / nu). For a standard lying almost on
        // the curve it is close to 0, so the scale of 1e-6 keeps the tolerance from falling below
        // 1e-15.
        EXPECT_TRUE(Agrees("z-score", z, e / ref.estErrorDeviation, 1e-6));
        sumResiduals += e;
    }
    // The plain average, with no weights, must match the same reference as GetMeanofErrors does
    // above.
    EXPECT_TRUE(
        Agrees("sum of residuals", sumResiduals / curve->GetNoOfStandards(), ref.meanErrors, ref.sdErrors));
}

TEST_P(ReferenceFitTest, CoefficientVariancesAndMultipliersAgree)
{
    const ReferenceFit& ref = GetParam();
    const CCPolyStatistics* trn = curve->GetTrnStatistics();
    ASSERT_NE(trn, nullptr);
    double s = 0.0, m = 0.0, t90 = 0.0, var[4];
    ASSERT_EQ(trn->GetEstimatedErrorDeviation(&s), 1);
    EXPECT_TRUE(Agrees("s transformed", s, ref.estErrorDeviationTrn, 0.0, kCore));
    // The outputs run from c0 up to c3, the reverse of GetCoefficients. Swapping the order would
    // compare variances with the wrong powers.
    ASSERT_EQ(trn->GetVarianceofCoefficients(&var[0], &var[1], &var[2], &var[3]), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Agrees(("var(c" + std::to_string(k) + ")").c_str(), var[k], ref.varCoef[k], 0.0, kCore));
    ASSERT_EQ(trn->GetConfidenceMultiplier(&m), 1);
    EXPECT_TRUE(Agrees("multiplier", m, ref.multiplier));
    ASSERT_EQ(curve->Gett90Value(&t90), RL_OK);
    EXPECT_TRUE(Agrees("t90", t90, ref.t90));
    EXPECT_EQ(curve->IsIntervalsValid(), 1);
}

TEST_P(ReferenceFitTest, ConfidenceAndPredictionBandsAgree)
{
    for (const Band& b : GetParam().bands) {
        SCOPED_TRACE(b.v);
        double upper = 0.0, lower = 0.0;
        ASSERT_EQ(curve->Get95Confidence(b.v, &upper, &lower), RL_OK);
        EXPECT_TRUE(Agrees("confidence upper", upper, b.confidenceUpper));
        EXPECT_TRUE(Agrees("confidence lower", lower, b.confidenceLower));
        ASSERT_EQ(curve->GetErrorPrediction(b.v, &upper, &lower), RL_OK);
        EXPECT_TRUE(Agrees("prediction upper", upper, b.predictionUpper));
        EXPECT_TRUE(Agrees("prediction lower", lower, b.predictionLower));
    }
}

TEST_P(ReferenceFitTest, InverseEvaluationAndLimitsAgree)
{
    const ReferenceFit& ref = GetParam();
    for (const Inverse& inv : ref.inverses) {
        SCOPED_TRACE(inv.signal);
        double x = 0.0, y = 0.0;
        ASSERT_EQ(curve->YtoX(inv.signal, &x), RL_OK);
        EXPECT_TRUE(Agrees("YtoX", x, inv.x));
        // The input is the x just computed, not the reference x, so this checks that the two
        // directions undo each other.
        ASSERT_EQ(curve->XtoY(x, &y), RL_OK); // and back
        EXPECT_TRUE(Agrees("XtoY(YtoX)", y, inv.signal));
    }
    if (std::isnan(ref.detectionLimit))
        return;
    double limit = 0.0;
    ASSERT_EQ(curve->GetDetectionLimit(0, 0, &limit, 0.0), RL_OK);
    EXPECT_TRUE(Agrees("detection limit", limit, ref.detectionLimit));
    ASSERT_EQ(curve->GetQuantitationLimit(0, 0, &limit, 0.0), RL_OK);
    EXPECT_TRUE(Agrees("quantitation limit", limit, ref.quantitationLimit));
    // The second argument switches the variance of c0 into the limit, which is why this call has
    // its own reference value.
    ASSERT_EQ(curve->GetDetectionLimit(0, 1, &limit, 0.0), RL_OK);
    EXPECT_TRUE(Agrees("detection limit with var(c0)", limit, ref.detectionLimitWithVarC0));
}

// GoogleTest accepts only letters, digits and underscores in parameter names and requires them to
// be unique. Data set names that differ only in punctuation would collide: "a-b" and "a b" both
// become "a_b".
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(NumpyScipy, ReferenceFitTest, ::testing::ValuesIn(kReferenceFits),
                         CaseName<ReferenceFit>);

// NIST's certified values to 11 significant digits. The R² of a model through zero is NIST's
// uncentred one, 1 − SSE / Σy², which the library leaves to the caller (its correlation is centred).
class CertifiedFitTest : public ::testing::TestWithParam<CertifiedFit> {};

// Both axes are linear, so the transformed fit is the fit in the original units. That is why the
// variances from GetTrnStatistics can be compared directly with the certified deviations.
TEST_P(CertifiedFitTest, AgreesToElevenDigits)
{
    const CertifiedFit& ref = GetParam();
    CNormalPolyTemplate curve;
    ASSERT_TRUE(curve.Initialize(InitRegressLibDLL()->FindClass(ref.solution),
                                 &CLinearCCXAxis::classCLinearCCXAxis, &CLinearCCYAxis::classCLinearCCYAxis));
    for (const auto& [x, y] : ref.standards)
        ASSERT_EQ(curve.AddStandard(x, y, 1.0), RL_OK);
    ASSERT_EQ(curve.UpdateWorkingCurve(), RL_OK);
    double c[4], var[4], s = 0.0, sse = 0.0;
    ASSERT_EQ(curve.GetCoefficients(c[3], c[2], c[1], c[0]), 1);
    ASSERT_EQ(curve.GetTrnStatistics()->GetVarianceofCoefficients(&var[0], &var[1], &var[2], &var[3]), 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(Agrees(("B" + std::to_string(k)).c_str(), c[k], ref.b[k], 0.0, kCore));
        EXPECT_TRUE(
            Agrees(("sd(B" + std::to_string(k) + ")").c_str(), std::sqrt(var[k]), ref.sd[k], 0.0, kCore));
    }
    ASSERT_EQ(curve.GetStandardDeviationofErros(0, &s), RL_OK);
    EXPECT_TRUE(Agrees("residual SD", s, ref.residualSD, 0.0, kCore));
    ASSERT_EQ(curve.GetSumofSquaresofErrors(&sse), RL_OK);
    EXPECT_TRUE(Agrees("SSE", sse, ref.sse, 0.0, kCore));
    double r2 = 0.0;
    if (ref.centred) {
        double fitness = 0.0;
        ASSERT_EQ(curve.GetFitness_Org(&fitness), RL_OK);
        // Fitness is on the scale of a correlation, so its square is R²: 0.9 gives 0.81.
        r2 = fitness * fitness;
    } else {
        // All weights are 1 here, so the weighted sum serves as Σy². An SSE of 2 against a sum of
        // 200 gives 0.99.
        r2 = 1.0 - sse / curve.GetOrgStatistics()->GetSumWYY();
    }
    EXPECT_TRUE(Agrees("R squared", r2, ref.r2, 0.0, kCore));
}

INSTANTIATE_TEST_SUITE_P(Nist, CertifiedFitTest, ::testing::ValuesIn(kCertifiedFits), CaseName<CertifiedFit>);

TEST(QuantileTables, MatchScipyRoundedQuantiles)
{
    // The reference tables start at nu = 1 and p = 1, hence the index shifts by one.
    // EXPECT_DOUBLE_EQ allows only 4 units in the last place, so library and tables must be
    // rounded to the same digits.
    for (int nu = 1; nu <= 30; ++nu) {
        double t = 0.0;
        ASSERT_EQ(CCPolyStatistics::Calculate_t90_Value(nu, &t), 1);
        EXPECT_DOUBLE_EQ(t, kReferenceT90[nu - 1]) << "t90, nu " << nu;
        ASSERT_EQ(CCPolyStatistics::Calculate_t95_Value(nu, &t), 1);
        EXPECT_DOUBLE_EQ(t, kReferenceT95[nu - 1]) << "t95, nu " << nu;
        for (int p = 1; p <= 4; ++p) {
            double f = 0.0;
            ASSERT_EQ(CCPolyStatistics::Calculate_F95_Value(p, nu, &f), 1);
            EXPECT_DOUBLE_EQ(f, kReferenceF95[p - 1][nu - 1]) << "F, p " << p << ", nu " << nu;
        }
    }
}

TEST(ReferenceSplines, NaturalSplineMatchesScipyInsideAndBeyondTheKnots)
{
    for (const ReferenceSpline& ref : kReferenceSplines) {
        CDataPairList knots;
        for (size_t i = 0; i < ref.x.size(); ++i)
            knots.emplace_back(ref.x[i], ref.y[i], 1.0);
        // A new spline is built for each knot set and then evaluated at all of its samples, so
        // nothing carries over from one set to the next.
        CSplineTrans spline;
        ASSERT_EQ(spline.CreateTransObject(knots), RL_OK);
        for (const SplineSample& s : ref.samples) {
            double v = 0.0;
            ASSERT_EQ(spline.tXtotY(s.x, &v), RL_OK);
            EXPECT_TRUE(Agrees("spline", v, s.value)) << "at " << s.x;
        }
    }
}

} // namespace
