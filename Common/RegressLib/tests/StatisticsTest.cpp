// Fit statistics, the t and F multipliers and what the statistics report when they cannot be had.
#include "Common/RegressLib/tests/TestCurves.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RegressLib;
using namespace RegressLibTest;

namespace {

// Pairs whose fitted value is the line 1 + 2x, with the residuals given.
CDataPairList Residuals(std::initializer_list<double> residuals)
{
    CDataPairList list;
    double x = 0.0;
    for (double e : residuals) {
        // The residual e is added to the signal and the fitted value is set by hand, so the
        // statistics can be tested without running a fit. The x values are 0, 1, 2 and so on, all
        // with weight 1.
        list.emplace_back(x, 1.0 + 2.0 * x + e, 1.0);
        list.back().setFitted(1.0 + 2.0 * x);
        x += 1.0;
    }
    return list;
}

TEST(WeightedSums, FollowTheirFormulas)
{
    // With the weights 1, 2 and 1 each sum differs from its unweighted counterpart. For example
    // Σw·x·y = 2 + 12 + 28 = 42, where the plain sum would be 36.
    CCCStatistics s;
    ASSERT_EQ(s.Update(Pairs({{1.0, 2.0, 1.0}, {2.0, 3.0, 2.0}, {4.0, 7.0, 1.0}})), RL_OK);
    EXPECT_EQ(s.GetNoOfStandards(), 3);
    EXPECT_DOUBLE_EQ(s.GetSumW(), 4.0);
    EXPECT_DOUBLE_EQ(s.GetSumWX(), 9.0);
    EXPECT_DOUBLE_EQ(s.GetSumWY(), 15.0);
    EXPECT_DOUBLE_EQ(s.GetSumWXX(), 25.0);
    EXPECT_DOUBLE_EQ(s.GetSumWXY(), 42.0);
    EXPECT_DOUBLE_EQ(s.GetSumWYY(), 71.0);
    EXPECT_DOUBLE_EQ(s.GetAveWX(), 2.25);
    EXPECT_DOUBLE_EQ(s.GetAveWY(), 3.75);
    // The centred sums subtract the product of the sums divided by Σw, not by the number of
    // standards: 25 − 81/4 = 4.75.
    EXPECT_DOUBLE_EQ(s.GetSWXX(), 25.0 - 81.0 / 4.0);
    EXPECT_DOUBLE_EQ(s.GetSWXY(), 42.0 - 9.0 * 15.0 / 4.0);
    EXPECT_DOUBLE_EQ(s.GetSWYY(), 71.0 - 225.0 / 4.0);
    // A second update starts afresh instead of adding to the first.
    ASSERT_EQ(s.Update(Pairs({{1.0, 2.0, 1.0}, {2.0, 3.0, 2.0}, {4.0, 7.0, 1.0}})), RL_OK);
    EXPECT_EQ(s.GetNoOfStandards(), 3);
    EXPECT_DOUBLE_EQ(s.GetSumWXY(), 42.0);
}

TEST(ResidualStatistics, FiveStandardsWithTwoParameters)
{
    CCCTDistribution t;
    // The number of fitted parameters and the matrix must be in place before Update, which derives
    // the degrees of freedom and the multipliers.
    t.SetRestrictedDegree(2);
    // This is the inverse of the normal matrix for x = 0 to 4, stored by rows in a 4 × 4 layout.
    // With n = 5, Σx = 10 and Σx² = 30 the determinant is 50, giving 30/50, −10/50 and 5/50.
    const double m[16] = {0.6, -0.2, 0, 0, -0.2, 0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    t.SetCorrelations(m);
    ASSERT_EQ(t.Update(Residuals({0.1, -0.2, 0.0, 0.2, -0.1})), RL_OK);
    EXPECT_EQ(t.GetDegreesOfFreedom(), 3);
    // The squares are 0.01 + 0.04 + 0 + 0.04 + 0.01 = 0.1.
    EXPECT_NEAR(t.GetSumofSquaresofErrors(), 0.1, 1e-15);
    EXPECT_NEAR(t.GetMeanofErrors(), 0.0, 1e-16);
    double s = 0, sd = 0, mult = 0, t90 = 0, r = 0;
    ASSERT_EQ(t.GetEstimatedErrorDeviation(&s), 1);
    // The two deviations differ in the divisor: this one uses the degrees of freedom, 5 − 2 = 3,
    // while the next uses n − 1 = 4.
    EXPECT_NEAR(s, std::sqrt(0.1 / 3.0), 1e-15);
    ASSERT_EQ(t.GetStandardDeviationofErrors(&sd), 1);
    EXPECT_NEAR(sd, std::sqrt(0.1 / 4.0), 1e-15);
    ASSERT_EQ(t.GetConfidenceMultiplier(&mult), 1);
    // Both multipliers are compared exactly because they come straight from the t table for 3
    // degrees of freedom.
    EXPECT_EQ(mult, 3.182);
    ASSERT_EQ(t.Gett90Constant(&t90), 1);
    EXPECT_EQ(t90, 2.353);
    EXPECT_EQ(t.IsIntervalsValid(), 1);
    ASSERT_EQ(t.GetCorrelationCoefficient(&r), 1);
    EXPECT_GT(r, 0.99);

    // Offsets: sqrt(q) · 3.182 · s with q = 0.6 − 0.4·tX + 0.1·tX² (and + 1 for prediction).
    double offset = 0.0, q = 0.0;
    ASSERT_EQ(t.GetSquaredFactorDeviation(2.0, &q), 1);
    // The result 0.2 is 1/n, as it must be at the mean x = 2, where the band is narrowest.
    EXPECT_NEAR(q, 0.6 - 0.8 + 0.4, 1e-15);
    ASSERT_EQ(t.Get95ConfidenceOffset(2.0, &offset), RL_OK);
    EXPECT_NEAR(offset, std::sqrt(0.2) * 3.182 * s, 1e-14);
    ASSERT_EQ(t.GetErrorPredictionOffset(2.0, &offset), RL_OK);
    EXPECT_NEAR(offset, std::sqrt(1.2) * 3.182 * s, 1e-14);
    double v0, v1, v2, v3;
    ASSERT_EQ(t.GetVarianceofCoefficients(&v0, &v1, &v2, &v3), 1);
    EXPECT_NEAR(v0, s * s * 0.6, 1e-16);
    // The variances are s² times the diagonal of the matrix, so the coefficient of x takes the
    // entry 0.1, and the unused powers give 0.
    EXPECT_NEAR(v1, s * s * 0.1, 1e-16);
    EXPECT_EQ(v2, 0.0);

    CCCFDistribution f;
    f.SetRestrictedDegree(2);
    ASSERT_EQ(f.Update(Residuals({0.1, -0.2, 0.0, 0.2, -0.1})), RL_OK);
    ASSERT_EQ(f.GetConfidenceMultiplier(&mult), 1);
    // For two parameters the F multiplier is the square root of 2·F(0.95; 2, 3) with F = 9.55,
    // about 4.37. It is larger than the t value 3.182, so the band becomes wider.
    EXPECT_DOUBLE_EQ(mult, std::sqrt(2.0 * 9.55));
}

TEST(ResidualStatistics, SquaredFactorDeviationIsTheQuadraticForm)
{
    CCPolyStatistics s;
    // A symmetric matrix with every entry in use.
    const double m[16] = {4, 1, 0.5, 0.25, 1, 3, 0.2, 0.1, 0.5, 0.2, 2, 0.3, 0.25, 0.1, 0.3, 1};
    s.SetCorrelations(m);
    for (double tX : {-1.5, 0.0, 0.7, 2.0}) {
        // The vector holds the powers of tX from 0 to 3, in the order of the matrix rows.
        const double v[4] = {1.0, tX, tX * tX, tX * tX * tX};
        double expected = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                expected += v[i] * m[4 * i + j] * v[j];
        double q = 0.0;
        ASSERT_EQ(s.GetSquaredFactorDeviation(tX, &q), 1);
        EXPECT_NEAR(q, expected, 1e-12 * expected) << tX;
    }
}

TEST(ResidualStatistics, NoDegreesOfFreedomMeansNoBandsButACorrelation)
{
    CCCTDistribution t; // two standards on a line with constant term
    t.SetRestrictedDegree(2);
    // The entries not listed are zero, which leaves ones at positions 0 and 5, the diagonal places
    // of the constant and the linear term.
    const double m[16] = {1, 0, 0, 0, 0, 1};
    t.SetCorrelations(m);
    // Two standards less two parameters leave no degrees of freedom. The code says that the bands
    // are missing, but the correlation stays readable, unlike after an update that fails on its
    // input.
    EXPECT_EQ(t.Update(Residuals({0.0, 0.0})), RL_E_NOT_AVAILABLE);
    double v = 0.0;
    EXPECT_EQ(t.GetEstimatedErrorDeviation(&v), 0);
    EXPECT_EQ(t.GetConfidenceMultiplier(&v), 0);
    EXPECT_EQ(t.Gett90Constant(&v), 0);
    EXPECT_EQ(t.Get95ConfidenceOffset(0.5, &v), RL_E_NOT_AVAILABLE);
    EXPECT_EQ(t.GetErrorPredictionOffset(0.5, &v), RL_E_NOT_AVAILABLE);
    EXPECT_EQ(t.IsIntervalsValid(), 0);
    ASSERT_EQ(t.GetCorrelationCoefficient(&v), 1);
    EXPECT_DOUBLE_EQ(v, 1.0);
}

TEST(ResidualStatistics, EqualSignalsHaveNoCorrelation)
{
    CCPolyStatistics s;
    // Rounding can leave a tiny spread where none exists: 0.1 has no exact binary form, and 1e-20
    // checks that small signals are judged by the same rule.
    for (double y : {2.0, 0.1, 1e-20}) {
        CDataPairList pairs = Pairs({{1.0, y}, {2.0, y}, {3.0, y}});
        ASSERT_EQ(s.Update(pairs), RL_OK);
        double r = -5.0;
        EXPECT_EQ(s.GetCorrelationCoefficient(&r), 0) << y;
        EXPECT_EQ(r, -5.0);
        EXPECT_EQ(s.GetFitnessValue(&r), 0) << y;
    }
}

TEST(ResidualStatistics, NegativeRestrictionAddsDegreesOfFreedom)
{
    CCCTDistribution t; // the average of tangents counts ν = n + 1
    t.SetRestrictedDegree(-1);
    ASSERT_EQ(t.Update(Residuals({0.1, -0.1, 0.05})), RL_OK);
    // The restriction is subtracted, so 3 − (−1) = 4.
    EXPECT_EQ(t.GetDegreesOfFreedom(), 4);
    double mult = 0.0, s = 0.0;
    ASSERT_EQ(t.GetConfidenceMultiplier(&mult), 1);
    EXPECT_EQ(mult, 2.776);
    ASSERT_EQ(t.GetEstimatedErrorDeviation(&s), 1);
    // The squares 0.01 + 0.01 + 0.0025 add up to 0.0225, divided by 4 rather than by 3.
    EXPECT_NEAR(s, std::sqrt(0.0225 / 4.0), 1e-15);
    // Without a correlation matrix there is no band to give.
    EXPECT_EQ(t.Get95ConfidenceOffset(1.0, &s), RL_E_NOT_AVAILABLE);
    double v0, v1, v2, v3;
    EXPECT_EQ(t.GetVarianceofCoefficients(&v0, &v1, &v2, &v3), 0);
}

TEST(ResidualStatistics, ZeroRestrictionHasNoMultiplier)
{
    CCCTDistribution t; // a spline
    // Three standards less zero parameters would leave 3 degrees of freedom, yet zero parameters
    // count as having no multipliers at all.
    t.SetRestrictedDegree(0);
    EXPECT_EQ(t.Update(Residuals({0.0, 0.0, 0.0})), RL_E_NOT_AVAILABLE);
    double v = 0.0;
    EXPECT_EQ(t.Gett90Constant(&v), 0);
    EXPECT_EQ(t.GetConfidenceMultiplier(&v), 0);
    CCCFDistribution f;
    // The F values exist for one to four parameters. Seven standards leave 2 degrees of freedom
    // here, so it is the 5 that makes the update fail.
    f.SetRestrictedDegree(5);
    EXPECT_EQ(f.Update(Residuals({0.1, -0.1, 0.0, 0.1, 0.2, -0.3, 0.0})), RL_E_NOT_AVAILABLE);
    EXPECT_EQ(f.GetConfidenceMultiplier(&v), 0);
}

TEST(ResidualStatistics, FailedUpdateLeavesNothingValid)
{
    CCCTDistribution t;
    t.SetRestrictedDegree(2);
    const double m[16] = {1, 0, 0, 0, 0, 1};
    t.SetCorrelations(m);
    // The good update comes first so that there are old values which a careless failure could
    // still hand out.
    ASSERT_EQ(t.Update(Residuals({0.1, -0.2, 0.0, 0.2, -0.1})), RL_OK);
    ASSERT_EQ(t.IsIntervalsValid(), 1);

    // An empty list after a good update: nothing of the old fit may still be handed out.
    EXPECT_EQ(t.Update({}), RL_E_INDEX);
    EXPECT_FALSE(t.IsUpdated());
    EXPECT_EQ(t.GetNoOfStandards(), 0);
    // One variable goes through all the getters below, and the final check that it is still −5
    // proves that none of them wrote to it.
    double v = -5.0;
    EXPECT_EQ(t.GetEstimatedErrorDeviation(&v), 0);
    EXPECT_EQ(t.GetStandardDeviationofErrors(&v), 0);
    EXPECT_EQ(t.Gett90Constant(&v), 0);
    EXPECT_EQ(t.GetConfidenceMultiplier(&v), 0);
    EXPECT_EQ(t.GetCorrelationCoefficient(&v), 0);
    EXPECT_EQ(t.GetFitnessValue(&v), 0);
    EXPECT_EQ(t.Get95ConfidenceOffset(1.0, &v), RL_E_NOT_AVAILABLE);
    EXPECT_EQ(t.GetErrorPredictionOffset(1.0, &v), RL_E_NOT_AVAILABLE);
    double v0, v1, v2, v3;
    EXPECT_EQ(t.GetVarianceofCoefficients(&v0, &v1, &v2, &v3), 0);
    EXPECT_EQ(t.IsIntervalsValid(), 0);
    EXPECT_EQ(v, -5.0);
}

TEST(WeightedSums, RefuseNegativeOrMissingWeightsAndOverflow)
{
    CCCStatistics s;
    EXPECT_EQ(s.Update(Pairs({{1.0, 2.0, 1.0}, {2.0, 3.0, -1.0}})), RL_E_WEIGHT);
    // Zero weights pass as single values, but their sum is zero and the means divide by it.
    EXPECT_EQ(s.Update(Pairs({{1.0, 2.0, 0.0}, {2.0, 3.0, 0.0}})), RL_E_WEIGHT);
    EXPECT_EQ(s.Update(Pairs({{1.0, 2.0}, {2.0, 1e200}})), RL_E_OUT_OF_RANGE); // Σw·y² overflows
    EXPECT_FALSE(s.IsUpdated());
    // Spread is judged against the values' own size, not against FLT_MIN: Sxx of 2e-40 is a spread.
    CCPolyStatistics p;
    // The points lie exactly on y = 2x − 1e-20, so the correlation must be 1 in spite of the tiny
    // values.
    ASSERT_EQ(p.Update(Pairs({{1e-20, 1e-20}, {2e-20, 3e-20}, {3e-20, 5e-20}})), RL_OK);
    double r = 0.0;
    ASSERT_EQ(p.GetCorrelationCoefficient(&r), 1);
    EXPECT_NEAR(r, 1.0, 1e-9);
}

TEST(ResidualStatistics, NonFiniteResidualsAreNotValid)
{
    CCCTDistribution t;
    t.SetRestrictedDegree(2);
    CDataPairList pairs = Residuals({0.1, -0.2, 0.0, 0.2});
    // One infinite fitted value makes the sum of squares infinite. The getters must then answer 0
    // instead of passing on infinity or NaN.
    pairs[1].setFitted(std::numeric_limits<double>::infinity());
    t.Update(pairs);
    double v = 0.0;
    EXPECT_EQ(t.GetEstimatedErrorDeviation(&v), 0);
    EXPECT_EQ(t.GetStandardDeviationofErrors(&v), 0);
    EXPECT_EQ(t.GetFitnessValue(&v), 0);
    EXPECT_EQ(t.IsIntervalsValid(), 0);
}

struct QuantileCase {
    int nu;
    double t90, t95;
    // A tolerance of 0 demands the exact table entry; the formula case allows for its
    // approximation.
    double tolerance;
};

class QuantileTest : public ::testing::TestWithParam<QuantileCase> {};

TEST_P(QuantileTest, TableUpToThirtyFormulaBeyond)
{
    const QuantileCase& c = GetParam();
    double t = 0.0;
    ASSERT_EQ(CCPolyStatistics::Calculate_t90_Value(c.nu, &t), 1);
    EXPECT_NEAR(t, c.t90, c.tolerance);
    ASSERT_EQ(CCPolyStatistics::Calculate_t95_Value(c.nu, &t), 1);
    EXPECT_NEAR(t, c.t95, c.tolerance);
}

// The cases 30 and 31 stand on either side of the change from table to formula, where a wrong
// boundary would show.
INSTANTIATE_TEST_SUITE_P(
    StudentT, QuantileTest,
    ::testing::Values(QuantileCase{1, 6.314, 12.706, 0.0}, QuantileCase{2, 2.920, 4.303, 0.0},
                      QuantileCase{3, 2.353, 3.182, 0.0}, QuantileCase{10, 1.812, 2.228, 0.0},
                      QuantileCase{30, 1.697, 2.042, 0.0}, QuantileCase{31, 1.6953, 2.0393, 5e-5}));

TEST(Quantiles, OutsideTheirRange)
{
    double v = 0.0;
    // On bad arguments the quantile functions return 0 as a status, so the caller must check it
    // before using the value.
    EXPECT_EQ(CCPolyStatistics::Calculate_t90_Value(0, &v), 0);
    EXPECT_EQ(CCPolyStatistics::Calculate_t95_Value(-3, &v), 0);
    EXPECT_EQ(CCPolyStatistics::Calculate_F95_Value(0, 5, &v), 0);
    // The first argument, the number of parameters, may be 1 to 4, so 5 is the first one refused
    // above the range.
    EXPECT_EQ(CCPolyStatistics::Calculate_F95_Value(5, 5, &v), 0);
    EXPECT_EQ(CCPolyStatistics::Calculate_F95_Value(2, 0, &v), 0);
    ASSERT_EQ(CCPolyStatistics::Calculate_F95_Value(1, 1, &v), 1);
    EXPECT_EQ(v, 161.4);
    ASSERT_EQ(CCPolyStatistics::Calculate_F95_Value(4, 1, &v), 1);
    EXPECT_EQ(v, 224.6);
    ASSERT_EQ(CCPolyStatistics::Calculate_F95_Value(2, 40, &v), 1);
    // Beyond the table an approximation is used: 0.896/37.888 is about 0.0236, and 1/(0.3333 −
    // 0.0236) is about 3.229. The next check compares this with the true quantile.
    EXPECT_NEAR(v, 1.0 / (1.0 / 3.0 - 0.896 / (40 - 2.112)), 1e-12);
    EXPECT_NEAR(v, 3.23, 0.01); // F(0.95; 2, 40) = 3.2317
}

} // namespace
