// Concentrations from signals to the precision of the curve's own coefficients, at any scale: the
// cubic and spline inversions against roots found by bisection in extended precision, the
// quadratic on nearly straight curves, fits over a span of 24 decades, and the answers to bad input.
#include "Common/RegressLib/tests/TestCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace RegressLib;
using namespace RegressLibTest;

namespace InverseAccuracyTesting {

using Wide = long double;

// The root of f in [a, b], where f changes sign, by bisection in extended precision.
template <typename F> Wide Bisect(F f, Wide a, Wide b)
{
    Wide fa = f(a);
    for (int i = 0; i < 200 && a != b; ++i) {
        const Wide m = (a + b) / 2;
        if (m == a || m == b)
            break;
        const Wide fm = f(m);
        if (fm == 0)
            return m;
        if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return (a + b) / 2;
}

::testing::AssertionResult Relative(double actual, Wide expected, double tolerance)
{
    const Wide difference = std::fabs(static_cast<Wide>(actual) - expected);
    if (difference <= tolerance * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " against " << static_cast<double>(expected) << " (relative "
           << static_cast<double>(difference / std::fabs(expected)) << ")";
}

const CRuntimeClass* const kLinearX = &CLinearCCXAxis::classCLinearCCXAxis;
const CRuntimeClass* const kLinearY = &CLinearCCYAxis::classCLinearCCYAxis;

// A bending calibration 0.05 + 0.4u − 0.03u² + 0.001u³ with u = x / r, over u in [0, 4].
std::unique_ptr<CNormalPolyTemplate> BendingCurve(const CRuntimeClass* solution, double r)
{
    auto t = std::make_unique<CNormalPolyTemplate>();
    t->Initialize(solution, kLinearX, kLinearY);
    const double us[] = {0.0, 0.25, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0};
    for (int i = 0; i < 8; ++i) {
        const double u = us[i];
        t->AddStandard(
            u * r, (0.05 + 0.4 * u - 0.03 * u * u + 0.001 * u * u * u) * (1.0 + 0.003 * std::sin(i)), 1.0);
    }
    EXPECT_EQ(t->UpdateWorkingCurve(), RL_OK);
    return t;
}

TEST(CubicInverse, RootsFromOneBillionthToOneBillionAgreeWithExtendedPrecision)
{
    for (double r : {1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9}) {
        SCOPED_TRACE(r);
        auto t = BendingCurve(&C3Without0::classC3Without0, r);
        double c[4];
        ASSERT_EQ(t->GetCoefficients(c[3], c[2], c[1], c[0]), 1);
        // Roots across the range, and one a millionth of the range above its bottom.
        for (double u : {1e-6, 0.3, 1.7, 3.6}) {
            double y = 0.0, x = 0.0;
            ASSERT_EQ(t->XtoY(u * r, &y), RL_OK);
            ASSERT_EQ(t->YtoX(y, &x), RL_OK);
            const Wide root = Bisect(
                [&](Wide v) {
                    return (Wide(c[0]) - Wide(y)) + v * (Wide(c[1]) + v * (Wide(c[2]) + v * Wide(c[3])));
                },
                -0.5L * r, 4.0L * r);
            EXPECT_TRUE(Relative(x, root, 1e-13)) << "u = " << u;
        }
    }
}

TEST(SplineInverse, AgreesWithExtendedPrecisionAtEveryScale)
{
    for (double r : {1e-9, 1e-3, 1.0, 1e6}) {
        SCOPED_TRACE(r);
        auto t = BendingCurve(&CSplineTrans::classCSplineTrans, r);
        const auto* spline = dynamic_cast<const CSplineTrans*>(t->GetTransObject());
        ASSERT_NE(spline, nullptr);
        for (double u : {0.1, 1.2, 3.3}) {
            double y = 0.0, x = 0.0;
            ASSERT_EQ(t->XtoY(u * r, &y), RL_OK);
            ASSERT_EQ(t->YtoX(y, &x), RL_OK);
            // The spline is monotone here: bisect on its own values (double), which is as far as
            // the root is defined.
            const Wide root = Bisect(
                [&](Wide v) {
                    double f = 0.0;
                    spline->fx(static_cast<double>(v), &f);
                    return Wide(f) - Wide(y);
                },
                0.0L, 4.0L * r);
            EXPECT_TRUE(Relative(x, root, 1e-13)) << "u = " << u;
        }
    }
}

TEST(QuadraticInverse, NearlyStraightCurvesKeepFullPrecision)
{
    // y = 1 + 2x + εx²: the textbook root formula cancels as ε shrinks.
    for (double eps : {1e-2, 1e-6, 1e-10, 1e-12, 1e-14}) {
        SCOPED_TRACE(eps);
        for (double signal : {1.5, 3.0, 21.0}) {
            double r1 = 0.0, r2 = 0.0;
            ASSERT_EQ(C2ndPolynomial(eps, 2.0, 1.0).GetRealSolution(signal, &r1, &r2), 2);
            const Wide root =
                Bisect([&](Wide v) { return (Wide(1.0) - Wide(signal)) + v * (Wide(2.0) + v * Wide(eps)); },
                       0.0L, 20.0L);
            EXPECT_TRUE(Relative(r2, root, 1e-13)) << "signal " << signal;
        }
        // Fitted to standards on that curve, the one root in the standards' range is answered.
        auto t =
            Curve(&C2Without0::classC2Without0, {{0, 1}, {1, 3 + eps}, {2, 5 + 4 * eps}, {4, 9 + 16 * eps}});
        ASSERT_EQ(t->UpdateWorkingCurve(), RL_OK);
        double c3, c2, c1, c0, x = 0.0;
        ASSERT_EQ(t->GetCoefficients(c3, c2, c1, c0), 1);
        ASSERT_EQ(t->YtoX(9.0, &x), RL_OK); // the top standard itself
        const Wide top =
            Bisect([&](Wide v) { return (Wide(c0) - 9.0L) + v * (Wide(c1) + v * Wide(c2)); }, 3.0L, 5.0L);
        EXPECT_TRUE(Relative(x, top, 1e-13));
    }
}

// Standards whose x reach from 1e-12 to 1e12, each order fitted against numpy's lstsq of the same
// problem with x divided by 2^40 (make_reference.py).
struct WideSpanCase {
    const CRuntimeClass* solution;
    double coef[4]; // c0..c3 of the curve in the standards' units
};

#include "Common/RegressLib/tests/WideSpan.inc"

TEST(WideSpan, CoefficientsAgreeWithLstsqOrTheFitIsRefused)
{
    for (const WideSpanCase& c : kWideSpan) {
        SCOPED_TRACE(c.solution->m_lpszClassName);
        std::unique_ptr<CPolyTrans> fit(static_cast<CPolyTrans*>(c.solution->CreateObject()));
        CDataPairList pairs;
        for (const Point& p : kWideSpanStandards)
            pairs.emplace_back(p.x, p.y, p.w);
        const int rc = fit->CreateTransObject(pairs);
        if (rc != RL_OK) {
            EXPECT_EQ(rc, RL_E_TOO_FEW); // a clear refusal, and nothing to evaluate
            double v = 0.0;
            EXPECT_EQ(fit->tXtotY(1.0, &v), RL_E_TOO_FEW);
            continue;
        }
        double got[4];
        ASSERT_EQ(fit->GetPolyCoefs(got[3], got[2], got[1], got[0]), 1);
        double scale = 0.0; // the largest term at the top of the span
        for (int k = 0; k < 4; ++k)
            scale = std::max(scale, std::fabs(c.coef[k]) * std::pow(1e12, k));
        for (int k = 0; k < 4; ++k)
            EXPECT_LE(std::fabs(got[k] - c.coef[k]),
                      1e-10 * std::max(std::fabs(c.coef[k]), scale * std::pow(1e-12, k)))
                << "c" << k << ": " << got[k] << " against " << c.coef[k];
    }
}

// ---- bad input ----

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct BadInput {
    const char* what;
    const CRuntimeClass* solution;
    std::vector<Point> standards;
    int addRc;    // AddStandard of the odd one out (the last)
    int updateRc; // UpdateWorkingCurve
};

TEST(BadInput, EachAnswersItsCodeAndNeverASuccessWithAWrongCurve)
{
    const CRuntimeClass* const kLine = &C1Without0::classC1Without0;
    const CRuntimeClass* const kCubic = &C3Without0::classC3Without0;
    const BadInput cases[] = {
        {"NaN concentration", kCubic, {{1, 1}, {2, 2}, {3, 3}, {kNaN, 4}}, RL_OK, RL_E_AXIS_DOMAIN},
        {"NaN signal", kCubic, {{1, 1}, {2, 2}, {3, 3}, {4, kNaN}}, RL_OK, RL_E_AXIS_DOMAIN},
        {"infinite concentration", kCubic, {{1, 1}, {2, 2}, {3, 3}, {kInf, 4}}, RL_OK, RL_E_AXIS_DOMAIN},
        {"1e300 concentration: sums of squares overflow",
         kLine,
         {{1, 1}, {2, 2}, {3, 3}, {1e300, 4}},
         RL_OK,
         RL_E_OUT_OF_RANGE},
        // beside 1e300, the powers of 1, 2 and 3 cannot be told apart
        {"1e300 concentration in a cubic", kCubic, {{1, 1}, {2, 2}, {3, 3}, {1e300, 4}}, RL_OK, RL_E_TOO_FEW},
        {"1e300 signal: sums of squares overflow",
         kCubic,
         {{1, 1}, {2, 2}, {3, 3}, {4, 1e300}},
         RL_OK,
         RL_E_OUT_OF_RANGE},
        {"all x equal", kCubic, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}, RL_OK, RL_E_TOO_FEW},
        {"fewer standards than order + 1", kCubic, {{1, 1}, {2, 2}, {3, 3}}, RL_OK, RL_E_TOO_FEW},
        {"negative weight", kCubic, {{1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 6, -1.0}}, RL_E_WEIGHT, RL_OK},
        {"zero weight", kCubic, {{1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 6, 0.0}}, RL_E_WEIGHT, RL_OK},
        {"infinite weight", kCubic, {{1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 6, kInf}}, RL_OK, RL_E_OUT_OF_RANGE},
        {"weights 1e-300 and 1e300",
         kCubic,
         {{1, 1, 1e-300}, {2, 2}, {3, 3}, {4, 5}, {5, 6, 1e300}},
         RL_OK,
         RL_E_OUT_OF_RANGE},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        CNormalPolyTemplate t;
        t.Initialize(c.solution, kLinearX, kLinearY);
        for (size_t i = 0; i + 1 < c.standards.size(); ++i)
            ASSERT_EQ(t.AddStandard(c.standards[i].x, c.standards[i].y, c.standards[i].w), RL_OK);
        const Point& last = c.standards.back();
        ASSERT_EQ(t.AddStandard(last.x, last.y, last.w), c.addRc);
        ASSERT_EQ(t.UpdateWorkingCurve(), c.updateRc);
        double v = 0.0, c3, c2, c1, c0;
        if (c.updateRc != RL_OK) {
            EXPECT_EQ(t.IsWorkingCurveValid(), 0);
            EXPECT_EQ(t.YtoX(2.0, &v), RL_E_CURVE_INVALID);
            EXPECT_EQ(t.GetCoefficients(c3, c2, c1, c0), 0);
        } else {
            // The refused standard is not in the curve: four standards, four coefficients, exact.
            EXPECT_EQ(t.GetNoOfStandards(), 4);
        }
    }
}

TEST(BadInput, ExtremeButUniformWeightsGiveTheSameCurve)
{
    // Weights of 1e-300 (or 1e300) on every standard say nothing but "equal": the curve is the one
    // of weights 1, and so are the coefficient variances, in which the weights' scale cancels.
    const std::vector<Point> points = {{0.5, 0.9}, {1, 2.1}, {2, 3.9}, {3, 6.2}, {4, 7.8}, {5, 10.1}};
    struct Result {
        double c[4], var[4];
    };
    auto fit = [&](double w) {
        CNormalPolyTemplate t;
        t.Initialize(&C2Without0::classC2Without0, kLinearX, kLinearY);
        for (const Point& p : points)
            t.AddStandard(p.x, p.y, w);
        Result r{};
        EXPECT_EQ(t.UpdateWorkingCurve(), RL_OK);
        EXPECT_EQ(t.GetCoefficients(r.c[3], r.c[2], r.c[1], r.c[0]), 1);
        EXPECT_EQ(t.GetTrnStatistics()->GetVarianceofCoefficients(&r.var[0], &r.var[1], &r.var[2], &r.var[3]),
                  1);
        return r;
    };
    const Result unit = fit(1.0);
    const double curveScale = std::fabs(unit.c[1]) * 5.0; // the largest term over the standards
    for (double w : {1e-300, 1e300}) {
        SCOPED_TRACE(w);
        const Result extreme = fit(w);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(extreme.c[k] * std::pow(5.0, k), unit.c[k] * std::pow(5.0, k), 1e-14 * curveScale);
            EXPECT_NEAR(extreme.var[k], unit.var[k], 1e-12 * unit.var[k]);
        }
    }
}

} // namespace InverseAccuracyTesting
