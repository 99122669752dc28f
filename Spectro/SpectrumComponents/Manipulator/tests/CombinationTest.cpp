// Constant arithmetic, two-curve combination and trimming, blank subtraction, the ensemble average.
#include "CurveFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace Manipulation;

namespace {

// The natural cubic spline through (x, y) at v, in long double (knots ascending).
double naturalSpline(const std::vector<double>& x, const std::vector<double>& y, double v)
{
    // Needs at least two knots, because the code below reads a segment with both of its ends.
    const size_t n = x.size();
    std::vector<long double> y2(n, 0), u(n, 0);
    // Forward elimination of the tridiagonal system for the second derivatives. Until the back
    // substitution, y2 holds the factor for the next unknown and u the reduced right side. With
    // even spacing sig is 0.5, so the first step gives p = 2 and y2[1] = -0.25.
    for (size_t i = 1; i + 1 < n; ++i) {
        const long double sig = (x[i] - x[i - 1]) / (long double)(x[i + 1] - x[i - 1]);
        const long double p = sig * y2[i - 1] + 2;
        y2[i] = (sig - 1) / p;
        const long double d = (y[i + 1] - y[i]) / (long double)(x[i + 1] - x[i]) -
                              (y[i] - y[i - 1]) / (long double)(x[i] - x[i - 1]);
        u[i] = (6 * d / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    // The second derivative is zero at both ends, which makes the spline natural; the first end is
    // zero from the initial fill.
    y2[n - 1] = 0;
    // Runs from n - 2 down to 0, as k is lowered right after the test; a plain k >= 0 would never
    // end with an unsigned index.
    for (size_t k = n - 1; k-- > 0;)
        y2[k] = y2[k] * y2[k + 1] + u[k];
    size_t i = 0;
    // Stops at the segment holding v, and at the last one at the latest. For knots 0 to 10 and v =
    // 2.25 it stops at i = 2, giving a = 0.75 and b = 0.25.
    while (i + 2 < n && x[i + 1] < v)
        ++i;
    const long double h = x[i + 1] - x[i];
    const long double a = (x[i + 1] - v) / h, b = (v - x[i]) / h;
    return double(a * y[i] + b * y[i + 1] +
                  ((a * a * a - a) * y2[i] + (b * b * b - b) * y2[i + 1]) * h * h / 6);
}

// Adding a curve to these zeros leaves that curve's own contribution visible in the result.
OwnedCurve zeros(double x0, double dx, int count, int type = kAbsorbance)
{
    return OwnedCurve::grid(
        x0, dx, count, [](double) { return 0.0; }, type);
}

} // namespace

TEST(ManipulationArithmeticTest, ConstantOperations)
{
    // Y runs 2, 3, 4, 5. The percent type is chosen to show that a constant is applied as given,
    // without the factor 0.01 used between two percent curves.
    const OwnedCurve c = OwnedCurve::grid(
        400, 1, 4, [](double x) { return x - 398.0; }, kTransmittance);
    struct Case {
        int op;
        double k;
        std::function<double(double)> expected;
    };
    const Case cases[] = {
        {0, 1.5, [](double y) { return y + 1.5; }},
        {1, 1.5, [](double y) { return y - 1.5; }},
        {2, -3, [](double y) { return -3 * y; }},
        {3, 4, [](double y) { return y / 4; }},
    };
    for (const Case& t : cases) {
        const Result r = ArithmeticWithConstant(c.curve(), t.op, t.k);
        ASSERT_TRUE(r.ok()) << t.op;
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.type, kTransmittance);
        for (size_t i = 0; i < c.y.size(); ++i)
            EXPECT_DOUBLE_EQ(r.y[i], t.expected(c.y[i])) << "operation " << t.op << " point " << i;
    }
    // Both signs of zero are refused as divisors, while operation 4, one past the last, is a math
    // failure.
    EXPECT_EQ(ArithmeticWithConstant(c.curve(), 3, 0.0).message, kZeroConstantDivisor);
    EXPECT_EQ(ArithmeticWithConstant(c.curve(), 3, -0.0).message, kZeroConstantDivisor);
    EXPECT_EQ(ArithmeticWithConstant(c.curve(), 4, 1.0).message, kMathFailure);
}

TEST(ManipulationCombinationTest, KnotsExactSplineBetweenZeroBeyond)
{
    // B: knots 0..10 on a curved function; A: every quarter from 0 to 14, holding 0 (add).
    const OwnedCurve b = OwnedCurve::grid(0, 1, 11, [](double x) { return std::sin(x / 3) + 0.01 * x * x; });
    // Steps of 0.25 are exact in binary, so every fourth point falls exactly on a knot of B and
    // can be compared without tolerance.
    const OwnedCurve a = zeros(0, 0.25, 57);
    const Result r = CombineOnGrid(a.curve(), b.curve(), 0, false);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.y.size(), a.x.size());
    for (size_t i = 0; i < a.x.size(); ++i) {
        const double x = a.x[i];
        // B ends at 10 and adds nothing beyond it; the spline is not extended. The point at 10
        // itself is still a knot, index 40 / 4 = 10.
        if (x > 10) {
            EXPECT_EQ(r.y[i], 0.0) << "beyond B's end at " << x;
        } else if (i % 4 == 0) {
            EXPECT_EQ(r.y[i], b.y[i / 4]) << "knot at " << x;
        } else {
            const double s = naturalSpline(b.x, b.y, x);
            // The tolerance is relative for large values but never below 1e-13, so values near
            // zero do not demand impossible accuracy.
            EXPECT_NEAR(r.y[i], s, 1e-13 * std::max(1.0, std::fabs(s))) << "between knots at " << x;
        }
    }
}

TEST(ManipulationCombinationTest, PercentFlagScalesMultiplyAndDivide)
{
    OwnedCurve a = OwnedCurve::grid(0, 1, 5, [](double x) { return 10 + x; });
    const OwnedCurve b = OwnedCurve::grid(0, 1, 5, [](double) { return 50.0; });
    for (const int type : {kAbsorbance, kTransmittance}) {
        a.type = type;
        // For the first point, 10 and 50, absorbance gives 500 and 0.2, whereas transmittance
        // gives 5 and 20: percent times percent must lose a factor of 100, and percent over
        // percent must regain it.
        const double scale = type == kAbsorbance ? 1.0 : 0.01;
        const Result product = CombineCurves(a.curve(), b.curve(), 2);
        const Result quotient = CombineCurves(a.curve(), b.curve(), 3);
        ASSERT_TRUE(product.ok() && quotient.ok());
        EXPECT_EQ(product.type, type);
        for (size_t i = 0; i < a.y.size(); ++i) {
            EXPECT_DOUBLE_EQ(product.y[i], a.y[i] * 50 * scale) << type;
            EXPECT_DOUBLE_EQ(quotient.y[i], a.y[i] / 50 / scale) << type;
        }
    }
}

TEST(ManipulationCombinationTest, TrimmedToTheOverlapInEitherDirection)
{
    struct Case {
        double a0, da;
        double b0, db;
        int first, last; // indices of A kept
    };
    // A has 10 points and B has 11. In the first row A covers 0 to 9 and B starts at 3.5, so 4 to
    // 9 remain. In the last row A runs 10 down to 1, and indices 4 to 8 are the points 6 down to
    // 2.
    const Case cases[] = {
        {0, 1, 3.5, 1, 4, 9},      // ascending, B starts between A's points
        {10, -1, 2.5, 1, 0, 7},    // descending A, ascending B: refused below
        {10, -1, 20, -2, 0, 9},    // descending, B covers A
        {10, -1, 6.5, -0.5, 4, 8}, // descending, B covers 6.5 down to 1.5
    };
    for (const Case& t : cases) {
        const OwnedCurve a = OwnedCurve::grid(t.a0, t.da, 10, [](double x) { return x; });
        const OwnedCurve b = OwnedCurve::grid(t.b0, t.db, 11, [](double) { return 1.0; });
        const Result r = CombineCurves(a.curve(), b.curve(), 1);
        // The kept indices of such a row are not used, since curves running in opposite directions
        // give no result to compare.
        if ((t.da > 0) != (t.db > 0)) {
            EXPECT_EQ(r.message, kMathFailure) << "opposite directions from " << t.a0;
            continue;
        }
        ASSERT_TRUE(r.ok()) << t.a0 << " " << t.b0;
        const std::vector<double> keptX(a.x.begin() + t.first, a.x.begin() + t.last + 1);
        // The kept X values must be A's own, bit for bit; B is resampled onto them, and no point
        // is added at the edge of the overlap.
        EXPECT_EQ(r.x, keptX) << t.a0 << " " << t.b0;
        for (size_t i = 0; i < r.y.size(); ++i)
            EXPECT_DOUBLE_EQ(r.y[i], r.x[i] - 1.0);
    }
    const OwnedCurve a = zeros(0, 1, 5), far = zeros(10, 1, 5);
    EXPECT_EQ(CombineCurves(a.curve(), far.curve(), 0).message, kNoOverlap);
}

TEST(ManipulationCombinationTest, BlankSubtraction)
{
    const OwnedCurve blank = OwnedCurve::grid(
        0, 1, 21, [](double x) { return 40 + x; }, kTransmittance);
    // The sample covers 10 to 30 and the blank 0 to 20, so neither contains the other and the
    // result must be trimmed.
    OwnedCurve sample = OwnedCurve::grid(
        10, 1, 21, [](double x) { return 2 * x; }, kTransmittance);
    Result r = BlankSubtract(sample.curve(), blank.curve());
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.x.size(), 11u); // 10..20
    // Transmittance is divided by the blank and returned as percent: at x = 10 that is 20 / 50 *
    // 100 = 40.
    for (size_t i = 0; i < r.x.size(); ++i)
        EXPECT_DOUBLE_EQ(r.y[i], r.x[i] * 2 / (40 + r.x[i]) * 100);
    EXPECT_EQ(r.type, kTransmittance);

    // Only the sample's type changes, and the blank keeps transmittance, so the sample's type
    // decides between ratio and difference. At x = 10 the result is now 20 - 50 = -30.
    sample.type = kEnergy;
    r = BlankSubtract(sample.curve(), blank.curve());
    ASSERT_TRUE(r.ok());
    for (size_t i = 0; i < r.x.size(); ++i)
        EXPECT_DOUBLE_EQ(r.y[i], r.x[i] * 2 - (40 + r.x[i]));

    const OwnedCurve outside = zeros(30, 1, 5, kEnergy);
    EXPECT_EQ(BlankSubtract(outside.curve(), blank.curve()).message, kBlankNoOverlap);
}

TEST(ManipulationCombinationTest, BlankHoldingZeroGivesInvalidPointsThatAreRefused)
{
    OwnedCurve blank = OwnedCurve::grid(
        0, 1, 11, [](double x) { return 50 + x; }, kReflectance);
    blank.y[4] = 0;
    const OwnedCurve sample = OwnedCurve::grid(
        0, 1, 11, [](double) { return 30.0; }, kReflectance);
    EXPECT_EQ(CheckBlank(blank.curve()), kBlankHasZero);
    // BlankSubtract does not refuse the zero itself: it reports success and marks the point with
    // DBL_MAX. Refusal comes from CheckBlank beforehand or ValidateResult afterwards, so a caller
    // needs one of them.
    const Result r = BlankSubtract(sample.curve(), blank.curve());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.y[4], DBL_MAX);
    EXPECT_EQ(ValidateResult(r.y.data(), r.y.size()), kOutOfRange);

    blank.y[4] = 54;
    EXPECT_EQ(CheckBlank(blank.curve()), kNoMessage);
    blank.y[4] = 0;
    blank.type = kAbsorbance; // subtracted, not divided: a zero is no fault
    EXPECT_EQ(CheckBlank(blank.curve()), kNoMessage);
}

TEST(ManipulationAverageTest, MeanOnTheFirstGrid)
{
    std::vector<OwnedCurve> owned;
    // The curves are x, 2x and 3x, so the mean is 2x. The first has another type than the rest,
    // which shows that mixed types are accepted and the first one's type is kept.
    for (int k = 1; k <= 3; ++k)
        owned.push_back(OwnedCurve::grid(
            500, -0.5, 9, [k](double x) { return k * x; }, k == 1 ? 4 : 2));
    // These views borrow the arrays in owned, which must therefore outlive them.
    std::vector<Curve> curves;
    for (const OwnedCurve& c : owned)
        curves.push_back(c.curve());
    const Result r = EnsembleAverage(curves);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.x, owned[0].x);
    EXPECT_EQ(r.type, 4);
    for (size_t i = 0; i < r.x.size(); ++i)
        EXPECT_DOUBLE_EQ(r.y[i], 2 * r.x[i]);

    // Any difference of the last X refuses, however small.
    owned[2].x.back() = std::nextafter(owned[2].x.back(), 0.0);
    curves[2] = owned[2].curve();
    EXPECT_EQ(EnsembleAverage(curves).message, kRangesDiffer);
}

// Every operation that needs a direction or a spacing refuses a data set of fewer than two points
// before it reads an index.
TEST(ManipulationShortCurveTest, FewerThanTwoPointsRefused)
{
    const double one = 5.0;
    const Curve single{&one, &one, 1, kAbsorbance};
    // The null pointers make any read of a point before the count check fail at once; the single
    // point covers code that would read index 1.
    const Curve empty{nullptr, nullptr, 0, kAbsorbance};
    const OwnedCurve normal = OwnedCurve::grid(0, 1, 40, [](double x) { return x; });
    for (const Curve& shortCurve : {single, empty}) {
        const int n = shortCurve.count;
        // The short curve is tried on each side of the two-curve operations, as a check on one
        // argument alone would pass half of these lines.
        EXPECT_EQ(CombineCurves(shortCurve, normal.curve(), 0).message, kTooFewPoints) << n;
        EXPECT_EQ(CombineCurves(normal.curve(), shortCurve, 0).message, kTooFewPoints) << n;
        EXPECT_EQ(CombineOnGrid(normal.curve(), shortCurve, 0, false).message, kTooFewPoints) << n;
        EXPECT_EQ(BlankSubtract(shortCurve, normal.curve()).message, kTooFewPoints) << n;
        EXPECT_EQ(BlankSubtract(normal.curve(), shortCurve).message, kTooFewPoints) << n;
        EXPECT_EQ(EnsembleAverage({normal.curve(), shortCurve}).message, kTooFewPoints) << n;
        EXPECT_EQ(Interpolate(shortCurve, 0.5, 0.01).message, kTooFewPoints) << n;
        std::array<double, 4> choices{};
        EXPECT_EQ(PitchChoices(shortCurve, choices), kTooFewPoints) << n;
        EXPECT_EQ(Transform(shortCurve, kDerivative, {}).message, kTooFewPoints) << n;
    }
    // Two points at one X: no spacing to offer pitches from.
    const double xs[] = {3, 3}, ys[] = {1, 2};
    std::array<double, 4> choices{};
    EXPECT_EQ(PitchChoices({xs, ys, 2, kAbsorbance}, choices), kTooFewPoints);
}

TEST(ManipulationCombinationTest, SameGridGivesWhatTheKnotWalkGives)
{
    // B on A's grid, and B with one more point (so its grid differs and the knots are walked).
    for (const double dx : {0.7, -0.7}) {
        // A stays between 1 and 3 and B between 2 and 4, so no division meets a zero.
        const OwnedCurve a = OwnedCurve::grid(300, dx, 50, [](double x) { return std::cos(x) + 2; });
        const OwnedCurve b = OwnedCurve::grid(300, dx, 50, [](double x) { return std::sin(x) + 3; });
        OwnedCurve longer = b;
        // The extra knot lies one step past A's end, at 335 for dx = 0.7. All of A's points still
        // fall on knots, so its value of 1.0 must not affect any result.
        longer.x.push_back(300 + 50 * dx);
        longer.y.push_back(1.0);
        for (int op = 0; op < kOperationCount; ++op) {
            for (const bool percent : {false, true}) {
                const Result same = CombineOnGrid(a.curve(), b.curve(), op, percent);
                const Result walked = CombineOnGrid(a.curve(), longer.curve(), op, percent);
                ASSERT_TRUE(same.ok() && walked.ok());
                // Compared exactly, not within a tolerance: the shortcut for equal grids may save
                // time but must not change a single bit.
                EXPECT_EQ(same.y, walked.y) << "operation " << op << " percent " << percent << " dx " << dx;
            }
        }
    }
}
