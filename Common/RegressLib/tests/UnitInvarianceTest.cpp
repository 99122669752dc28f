// The same standards in other units give the same curve, scaled: every model fitted to data sets of
// absorbance, µg/L and mol/L size, with x and y scaled by powers of two (which must scale every
// answer exactly) and by powers of ten (which round the data, so the answers agree to 1e-12).
#include "Common/RegressLib/tests/TestCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace RegressLib;
using namespace RegressLibTest;

namespace {

// The standards run in rising x, because the test takes front().x and back().x as the ends of the
// calibrated range.
struct DataSet {
    const char* name;
    std::vector<Point> standards;
};

// A deterministic wobble of about 1 % so that no curve fits its standards exactly.
double Wobble(int i)
{
    // The noise depends on the index alone and stays within 0.99 to 1.01, so repeated runs see
    // identical data; i = 0 gives 1 + 0.01 · sin(0.4), about 1.0039.
    return 1.0 + 0.01 * std::sin(3.7 * i + 0.4);
}

std::vector<DataSet> DataSets()
{
    std::vector<DataSet> sets;
    DataSet absorbance{"absorbance", {}};
    const double xa[] = {0.25, 0.5, 1.0, 2.0, 4.0, 6.0, 8.0, 10.0};
    // The bound repeats the length of xa by hand, as the two loops below do for their arrays, so a
    // concentration added to a list needs its bound raised as well.
    for (int i = 0; i < 8; ++i) {
        const double x = xa[i];
        absorbance.standards.push_back({x, (0.004 + 0.0481 * x - 0.0009 * x * x) * Wobble(i), 1.0});
    }
    sets.push_back(absorbance);
    DataSet micrograms{"micrograms per litre, weighted", {}};
    const double xm[] = {5.0, 20.0, 50.0, 100.0, 200.0, 400.0, 800.0};
    for (int i = 0; i < 7; ++i) {
        const double x = xm[i];
        const double y = 1.3e-3 * std::pow(x, 0.93) * Wobble(i);
        // Weighting by 1/y² makes relative errors count alike: the weight falls from about 3e4 at
        // x = 5 to about 2.4 at x = 800.
        micrograms.standards.push_back({x, y, 1.0 / (y * y)});
    }
    sets.push_back(micrograms);
    DataSet moles{"moles per litre", {}};
    const double xs[] = {1e-6, 3e-6, 1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 5e-4, 1e-3};
    for (int i = 0; i < 9; ++i) {
        const double x = xs[i];
        // This parabola peaks near x = 2.6e-3, beyond the last standard at 1e-3, so the responses
        // keep rising over the whole range.
        moles.standards.push_back({x, (2.1e3 * x - 4.0e5 * x * x) * Wobble(i), 1.0});
    }
    sets.push_back(moles);
    return sets;
}

// Everything a calibration shows of its curve, with the result code of each answer.
struct Answers {
    // The index is the power of x, here and in var; GetCoefficients takes its arguments from the
    // highest power down, hence the reversed order in Ask.
    double coef[4] = {};
    int coefOk = 0;
    int sseRc = 0, sRc = 0, sdRc = 0, rRc = 0, fitRc = 0;
    double sse = 0, s = 0, sd = 0, r = 0, fitness = 0;
    // Stays 0, with var all zero, when the curve has no statistics object; base and scaled fit
    // must then agree on that too.
    int varOk = 0;
    double var[4] = {};
    std::vector<int> bandRc;
    std::vector<double> band; // confidence upper, lower, prediction upper, lower per concentration
    std::vector<int> inverseRc;
    std::vector<double> inverse;
};

// Collects every answer without asserting anything, so a model that refuses a question is still
// covered: the scaled fit has to return the same code. The curve must have been through
// UpdateWorkingCurve first.
Answers Ask(const CNormalPolyTemplate& t, const std::vector<double>& concentrations,
            const std::vector<double>& responses)
{
    Answers a;
    a.coefOk = t.GetCoefficients(a.coef[3], a.coef[2], a.coef[1], a.coef[0]);
    a.sseRc = t.GetSumofSquaresofErrors(&a.sse);
    a.sRc = t.GetStandardDeviationofErros(0, &a.s);
    a.sdRc = t.GetStandardDeviationofErros(1, &a.sd);
    a.rRc = t.GetCorrelationCoef_Org(&a.r);
    a.fitRc = t.GetFitness_Org(&a.fitness);
    if (const CCPolyStatistics* trn = t.GetTrnStatistics())
        a.varOk = trn->GetVarianceofCoefficients(&a.var[0], &a.var[1], &a.var[2], &a.var[3]);
    // Each concentration adds two codes and four numbers, a layout the band comparison in the test
    // relies on.
    for (double v : concentrations) {
        double u = 0, l = 0, pu = 0, pl = 0;
        a.bandRc.push_back(t.Get95Confidence(v, &u, &l));
        a.bandRc.push_back(t.GetErrorPrediction(v, &pu, &pl));
        a.band.insert(a.band.end(), {u, l, pu, pl});
    }
    for (double y : responses) {
        double x = 0;
        a.inverseRc.push_back(t.YtoX(y, &x));
        a.inverse.push_back(x);
    }
    return a;
}

// Only loads the standards; the caller runs UpdateWorkingCurve and checks its result.
std::unique_ptr<CNormalPolyTemplate> Fit(const CRuntimeClass* solution, const DataSet& data, double sx,
                                         double sy)
{
    auto t = std::make_unique<CNormalPolyTemplate>();
    t->Initialize(solution, &CLinearCCXAxis::classCLinearCCXAxis, &CLinearCCYAxis::classCLinearCCYAxis);
    // The weight is passed on unscaled, so a weighted sum of squares changes by sy² alone, just
    // like an unweighted one.
    for (const Point& p : data.standards)
        t->AddStandard(p.x * sx, p.y * sy, p.w);
    return t;
}

struct Scaling {
    double sx, sy;
    bool binary; // exact powers of two: the answers must scale exactly
};

class UnitInvarianceTest : public ::testing::TestWithParam<const CRuntimeClass*> {};

TEST_P(UnitInvarianceTest, AnswersScaleWithTheUnits)
{
    // Powers of two change only the exponent of a double. The largest factor they lead to, sx^6 =
    // 2^240 for the variance of c3, is still far inside the range of a double, so nothing
    // overflows.
    const Scaling scalings[] = {
        {0x1p-40, 1.0, true},   {1.0, 0x1p40, true}, {0x1p40, 0x1p-40, true}, {0x1p-17, 0x1p23, true},
        {0x1p40, 0x1p40, true}, {1e-9, 1.0, false},  {1.0, 1e9, false},       {1e9, 1e-9, false},
        {1e-3, 1e6, false},     {1e9, 1e9, false},
    };
    for (const DataSet& data : DataSets()) {
        SCOPED_TRACE(data.name);
        auto base = Fit(GetParam(), data, 1.0, 1.0);
        ASSERT_EQ(base->UpdateWorkingCurve(), RL_OK);
        const double lo = data.standards.front().x, hi = data.standards.back().x;
        const std::vector<double> concentrations = {lo, 0.37 * (lo + hi), hi};
        std::vector<double> responses;
        // The responses are read off the base curve at 5, 45 and 90 % of the range, so YtoX is
        // asked for values the curve really takes between its standards.
        for (double f : {0.05, 0.45, 0.9}) {
            double y = 0;
            ASSERT_EQ(base->XtoY(lo + f * (hi - lo), &y), RL_OK);
            responses.push_back(y);
        }
        const Answers want = Ask(*base, concentrations, responses);
        // The largest term of the curve over the standards, for coefficients that are near zero.
        double curveScale = 0;
        for (int k = 0; k < 4; ++k)
            curveScale = std::max(curveScale, std::fabs(want.coef[k]) * std::pow(hi, k));

        for (const Scaling& sc : scalings) {
            SCOPED_TRACE("x * " + std::to_string(sc.sx) + ", y * " + std::to_string(sc.sy));
            auto scaled = Fit(GetParam(), data, sc.sx, sc.sy);
            ASSERT_EQ(scaled->UpdateWorkingCurve(), RL_OK);
            std::vector<double> scaledConcentrations, scaledSignals;
            for (double v : concentrations)
                scaledConcentrations.push_back(v * sc.sx);
            for (double y : responses)
                scaledSignals.push_back(y * sc.sy);
            const Answers got = Ask(*scaled, scaledConcentrations, scaledSignals);

            // The binary tolerance is about 8.9e-16, a few units in the last place.
            const double tolerance = sc.binary ? 4.0 * DBL_EPSILON : 1e-12;
            // got · factor against want, relative to max(|want|, floor).
            auto same = [&](const char* what, double g, double factor, double w, double floor = 0.0) {
                // With a zero expectation and no floor the allowed difference is zero, so the
                // answer must be exactly zero; a NaN fails as well, because the comparison is then
                // false.
                const double mapped = g * factor;
                EXPECT_LE(std::fabs(mapped - w), tolerance * std::max(std::fabs(w), floor))
                    << what << ": " << mapped << " against " << w;
            };
            // Codes are compared before the numbers that depend on them. A mismatch ends the test
            // for this model, while a wrong number is reported and the checks go on.
            ASSERT_EQ(got.coefOk, want.coefOk);
            // If the terms at hi = 1e-3 were 2.1 for c1 and 0.4 for c2, curveScale would be 2.1
            // and the floor for c2 would be 2.1 / 1e-6 = 2.1e6.
            for (int k = 0; k < 4; ++k) {
                // c_k carries y / x^k; compared as terms over the standards' range.
                same(("c" + std::to_string(k)).c_str(), got.coef[k], std::pow(sc.sx, k) / sc.sy, want.coef[k],
                     curveScale / std::pow(hi, k));
            }
            ASSERT_EQ(got.sseRc, want.sseRc);
            same("SSE", got.sse, 1.0 / (sc.sy * sc.sy), want.sse);
            ASSERT_EQ(got.sRc, want.sRc);
            same("s", got.s, 1.0 / sc.sy, want.s);
            ASSERT_EQ(got.sdRc, want.sdRc);
            same("deviation of residuals", got.sd, 1.0 / sc.sy, want.sd);
            ASSERT_EQ(got.rRc, want.rRc);
            same("r", got.r, 1.0, want.r);
            ASSERT_EQ(got.fitRc, want.fitRc);
            same("fitness", got.fitness, 1.0, want.fitness);
            ASSERT_EQ(got.varOk, want.varOk);
            for (int k = 0; k < 4; ++k) {
                // A variance carries the square of its coefficient's unit: for k = 1, sx = 1e-3
                // and sy = 1e6 the factor is 1e-6 / 1e12 = 1e-18.
                const double f = std::pow(sc.sx, 2 * k) / (sc.sy * sc.sy);
                same(("var(c" + std::to_string(k) + ")").c_str(), got.var[k], f, want.var[k]);
            }
            ASSERT_EQ(got.bandRc, want.bandRc);
            // A band end is the curve ± an offset, so it is measured on the larger of its group.
            for (size_t i = 0; i < got.band.size(); ++i) {
                // Rounds i down to the start of its group of four: i = 6 gives 4, the upper
                // confidence end of the second concentration.
                const double* group = &want.band[i - i % 4];
                const double floor = std::max(
                    {std::fabs(group[0]), std::fabs(group[1]), std::fabs(group[2]), std::fabs(group[3])});
                same("band", got.band[i], 1.0 / sc.sy, want.band[i], floor);
            }
            ASSERT_EQ(got.inverseRc, want.inverseRc);
            for (size_t i = 0; i < got.inverse.size(); ++i)
                same("YtoX", got.inverse[i], 1.0 / sc.sx, want.inverse[i]);
        }
    }
}

// The class name becomes the suffix of the test name, so it has to be unique in the list below and
// made of letters, digits and underscores, as GoogleTest demands.
std::string ModelName(const ::testing::TestParamInfo<const CRuntimeClass*>& info)
{
    return info.param->m_lpszClassName;
}

INSTANTIATE_TEST_SUITE_P(EveryModel, UnitInvarianceTest,
                         ::testing::Values(&C1Without0::classC1Without0, &C1With0::classC1With0,
                                           &C2Without0::classC2Without0, &C2With0::classC2With0,
                                           &C3Without0::classC3Without0, &C3With0::classC3With0,
                                           &CSplineTrans::classCSplineTrans, &CSplineWith0::classCSplineWith0,
                                           &CAverageofTangents::classCAverageofTangents),
                         ModelName);

} // namespace
