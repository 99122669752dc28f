// Smoothing and derivatives: polynomial exactness, the pre-smoothing and tap spacing against a
// long-double convolution, window limits, scaling.
#include "CurveFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

using namespace Manipulation;

namespace {

// Runs DerivativeValues on synthetic curves and compares its output with closed forms or with a
// slow second implementation. The derivative helper makes the call and, unless the caller passes a
// message pointer, also expects success; callers that test a refusal take the code through that
// pointer. The reference helper redoes the same sums in long double from its own coefficient
// tables, so a changed kernel has to be changed there too. The tests share no state and can run in
// any order.
std::vector<double> derivative(const OwnedCurve& c, int order, int k, double scale, int* message = nullptr)
{
    // The -1 fill makes a point that the call leaves unwritten stand out.
    std::vector<double> out(c.x.size(), -1.0);
    const int m = DerivativeValues(c.x.data(), c.y.data(), int(c.x.size()), {order, k, scale}, out.data());
    if (message)
        *message = m;
    else
        EXPECT_EQ(m, kNoMessage);
    return out;
}

// The reference: triangular pre-smoothing, 17-point convolution with taps 2^k apart, ends copied.
std::vector<double> reference(const OwnedCurve& c, int order, int k, double scale)
{
    // Half of each symmetric kernel, indexed by distance from the centre. For order 0, 43 + 2 *
    // (42 + 39 + 34 + 27 + 18 + 7 - 6 - 21) = 323, its divisor, so a constant keeps its value.
    static const int tables[5][9] = {// t = 0..8; odd orders are antisymmetric
                                     {43, 42, 39, 34, 27, 18, 7, -6, -21},
                                     {0, 1, 2, 3, 4, 5, 6, 7, 8},
                                     {-24, -23, -20, -15, -8, 1, 12, 25, 40},
                                     {0, -7, -13, -17, -18, -15, -7, 7, 28},
                                     {36, 31, 17, -3, -24, -39, -39, -13, 52}};
    static const long double divisors[5] = {323, 408, 3876, 3876, 8398};
    const int n = int(c.y.size());
    // Needs n > 2w; the sources v[w] and v[n-1-w] lie outside both overwritten ranges, so copying
    // in place is sound.
    auto copyEnds = [n](std::vector<long double>& v, int w) {
        for (int j = 0; j < w; ++j) {
            v[size_t(j)] = v[size_t(w)];
            v[size_t(n - 1 - j)] = v[size_t(n - 1 - w)];
        }
    };
    std::vector<long double> v(c.y.begin(), c.y.end());
    if (k > 0) {
        // The half width runs 1, 2, 4 for k = 1, 2, 3. The triangle's weights for k = 1 are 1, 2,
        // 1 with total 4.
        const int w = k == 3 ? 4 : k;
        long double total = 0;
        for (int d = -w; d <= w; ++d)
            total += w + 1 - std::abs(d);
        std::vector<long double> s(v.size());
        for (int j = w; j < n - w; ++j) {
            long double sum = 0;
            for (int d = -w; d <= w; ++d)
                sum += (w + 1 - std::abs(d)) * v[size_t(j + d)];
            s[size_t(j)] = sum / total;
        }
        // The ends are filled before the convolution, whose windows reach into them; otherwise
        // they would read zeros.
        copyEnds(s, w);
        v = s;
    }
    const int stride = 1 << k, w = 8 * stride;
    // The sign of the spacing is kept, so odd orders come out right on a falling grid.
    const long double h = (long double)(c.x[1] - c.x[0]) * stride;
    std::vector<long double> out(v.size());
    for (int j = w; j < n - w; ++j) {
        long double sum = 0;
        for (int t = -8; t <= 8; ++t) {
            // The table holds t >= 0 only; an odd order negates the left half, so order 1 at t =
            // -3 uses -3.
            const int coef = tables[order][std::abs(t)] * (order % 2 && t < 0 ? -1 : 1);
            sum += coef * v[size_t(j + t * stride)];
        }
        out[size_t(j)] = sum / (std::pow(h, (long double)order) * divisors[order]);
    }
    copyEnds(out, w);
    std::vector<double> result;
    for (long double o : out)
        result.push_back(double(o * scale));
    return result;
}

} // namespace

TEST(ManipulationDerivativeTest, ExactOnPolynomialsWithEndsCopied)
{
    struct Case {
        int order;
        std::function<double(double)> y;
        std::function<double(double)> expected;
    };
    const Case cases[] = {
        {0, [](double x) { return 0.5 * x * x - 3 * x + 7; },
         [](double x) { return 0.5 * x * x - 3 * x + 7; }},
        {1, [](double x) { return 0.5 * x * x - 3 * x + 7; }, [](double x) { return x - 3; }},
        {2, [](double x) { return x * x; }, [](double) { return 2.0; }},
        {3, [](double x) { return x * x * x; }, [](double) { return 6.0; }},
        {4, [](double x) { return x * x * x * x; }, [](double) { return 24.0; }},
    };
    for (const Case& c : cases) {
        const OwnedCurve curve = OwnedCurve::grid(-20, 1, 41, c.y);
        const std::vector<double> out = derivative(curve, c.order, 0, 1.0);
        // With 41 points and a reach of 8, only 8 to 32 have a full window; the rest are copies of
        // points 8 and 32.
        for (int j = 8; j <= 32; ++j) {
            const double e = c.expected(curve.x[size_t(j)]);
            EXPECT_NEAR(out[size_t(j)], e, 1e-9 * std::max(1.0, std::fabs(e)))
                << "order " << c.order << " at " << j;
        }
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(out[size_t(j)], out[8]) << "order " << c.order;
            EXPECT_EQ(out[size_t(40 - j)], out[32]) << "order " << c.order;
        }
    }
}

TEST(ManipulationDerivativeTest, StepIsTheFirstSpacingTimesTheTapDistance)
{
    // A line of slope 3 on a 0.5 grid falling: the first derivative is 3 whatever k, wherever the
    // window stays clear of the pre-smoothing's copied ends.
    const OwnedCurve line = OwnedCurve::grid(900, -0.5, 200, [](double x) { return 3 * x + 1; });
    const int smoothingHalfWidth[] = {0, 1, 2, 4};
    for (int k = 0; k <= 3; ++k) {
        const std::vector<double> out = derivative(line, 1, k, 2.0);
        // At k = 3 the reach is 64 + 4 = 68, which leaves points 68 to 131 of the 200 to check.
        const int reach = 8 * (1 << k) + smoothingHalfWidth[k];
        for (int j = reach; j < 200 - reach; ++j)
            EXPECT_NEAR(out[size_t(j)], 6.0, 1e-9) << "k " << k << " at " << j; // scaled by 2
    }
}

TEST(ManipulationDerivativeTest, AgreesWithALongDoubleConvolutionOnNoisyData)
{
    // The fixed seed keeps the noise the same from run to run, so a failure can be repeated.
    std::mt19937 rng(91);
    std::normal_distribution<double> noise(0, 0.05);
    const OwnedCurve c = OwnedCurve::grid(
        250, 0.2, 700, [&](double x) { return std::sin(x / 9) + 0.3 * std::cos(x / 2) + noise(rng); });
    for (int order = 0; order <= 4; ++order) {
        for (int k = 0; k <= 3; ++k) {
            const double scale = 1.0 + order * 0.5;
            const std::vector<double> got = derivative(c, order, k, scale);
            const std::vector<double> want = reference(c, order, k, scale);
            double largest = 0;
            for (double w : want)
                largest = std::max(largest, std::fabs(w));
            // The tolerance scales with the largest expected value, since the size of the results
            // varies widely with order and step.
            for (size_t j = 0; j < got.size(); ++j)
                ASSERT_NEAR(got[j], want[j], 1e-12 * largest)
                    << "order " << order << " k " << k << " at " << j;
        }
    }
}

TEST(ManipulationDerivativeTest, WindowMustFit)
{
    const OwnedCurve c17 = OwnedCurve::grid(0, 1, 17, [](double x) { return x * x; });
    const std::vector<double> out = derivative(c17, 1, 0, 1.0);
    for (double v : out)
        EXPECT_NEAR(v, 16.0, 1e-12); // one computed point (x = 8), copied 17 times

    int message = 0;
    // Taps 2 apart reach 16 points to each side, so 33 points are needed: 17 are refused here and
    // exactly 33 pass below.
    derivative(c17, 1, 1, 1.0, &message);
    EXPECT_EQ(message, kTooFewPoints);
    EXPECT_EQ(Transform(c17.curve(), kDerivative, {{1, 1, 1.0}, 0}).message, kTooFewPoints);
    const OwnedCurve c33 = OwnedCurve::grid(0, 1, 33, [](double x) { return x; });
    derivative(c33, 2, 1, 1.0, &message);
    EXPECT_EQ(message, kNoMessage);
    const OwnedCurve c16 = OwnedCurve::grid(0, 1, 16, [](double x) { return x; });
    derivative(c16, 0, 0, 1.0, &message);
    EXPECT_EQ(message, kTooFewPoints);
}

TEST(ManipulationDerivativeTest, InvalidPointsSpoilOnlyTheirWindows)
{
    OwnedCurve c = OwnedCurve::grid(0, 1, 60, [](double x) { return x; });
    // DBL_MAX marks an invalid point. With k = 0 it touches outputs 22 to 38 only, including 30,
    // where its own coefficient is 0 but the mark must still appear.
    c.y[30] = DBL_MAX;
    const std::vector<double> out = derivative(c, 1, 0, 1.0);
    for (int j = 8; j < 52; ++j) {
        if (std::abs(j - 30) <= 8)
            EXPECT_EQ(out[size_t(j)], DBL_MAX) << j;
        else
            EXPECT_NEAR(out[size_t(j)], 1.0, 1e-12) << j;
    }
}
