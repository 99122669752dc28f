// The element-wise, pair, scalar and data-set operations, the integration and the peak finder.
#include "Common/SpectrumMath/DataOperations.h"
#include "Common/SpectrumMath/PeakValleyFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace SpectrumMath;

namespace {

using Elementwise = int (*)(const double*, size_t, double*, bool);

// Runs an array operation on a single element. The return value must be 1 even where the element
// itself has no result: that shows only as kInvalidValue in the output.
double one(Elementwise f, double x, bool percent)
{
    double out = 0;
    EXPECT_EQ(f(&x, 1, &out, percent), 1);
    return out;
}

// Overload for the operations without a percent flag; the number of arguments at the call selects
// it.
double one(int (*f)(const double*, size_t, double*), double x)
{
    double out = 0;
    EXPECT_EQ(f(&x, 1, &out), 1);
    return out;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(DataOperationsTest, ElementResults)
{
    struct Case {
        const char* what;
        double got;
        double expected;
    };
    double km = 0;
    // With the percent flag, values are hundredths: sqrt of 25 is sqrt(0.25) = 0.5, given as 50,
    // and the inverse of 4 is 1 / 0.04 = 25, given as 2500. Logarithms scale only their input:
    // log10 of 10 percent is log10(0.1) = -1. Absorbance 1 is -log10(10 / 100), and a
    // transmittance of 0 gives 10 in place of infinity. The Kubelka-Munk entry relies on the comma
    // operator: the call fills km before km is read, (1 - 0.5)^2 / (2 * 0.5) = 0.25.
    const Case cases[] = {
        {"sqrt -1", one(SqrtValues, -1, false), kInvalidValue},
        {"sqrt 25 percent", one(SqrtValues, 25, true), 50},
        {"inverse 0", one(InverseValues, 0, false), kInvalidValue},
        {"inverse 4 percent", one(InverseValues, 4, true), 2500},
        {"log10 10 percent", one(Log10Values, 10, true), -1},
        {"log10 0", one(Log10Values, 0, false), kInvalidValue},
        {"ln 100 percent", one(LnValues, 100, true), 0},
        {"absorbance 10", one(AbsorbanceValues, 10), 1},
        {"absorbance 0", one(AbsorbanceValues, 0), 10},
        {"absorbance of the invalid value", one(AbsorbanceValues, kInvalidValue), kInvalidValue},
        {"transmittance 2", one(TransmittanceValues, 2), 1},
        {"transmittance of the invalid value", one(TransmittanceValues, kInvalidValue), kInvalidValue},
        {"sqrt passes the invalid value", one(SqrtValues, kInvalidValue, false), kInvalidValue},
        {"sqrt of NaN", one(SqrtValues, kNaN, false), kInvalidValue},
        {"log10 of infinity", one(Log10Values, kInf, false), kInvalidValue},
        {"kubelka-munk 50", (KubelkaMunkValue(50, km), km), 0.25},
        {"divide pair percent", DividePair(6, 3, true), 200},
        {"multiply pair percent", MultiplyPair(50, 50, true), 25},
        {"divide pair by 0", DividePair(6, 0, false), kInvalidValue},
        {"add pair invalid operand", AddPair(kInvalidValue, 1, false), kInvalidValue},
        {"multiply pair overflowing", MultiplyPair(1e200, 1e200, false), kInvalidValue},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;

    // A refused value returns 0 and must leave the output variable as it was.
    double untouched = 7;
    EXPECT_EQ(KubelkaMunkValue(0.004, untouched), 0);
    EXPECT_EQ(untouched, 7);
    double power[] = {4, kInvalidValue, -8};
    EXPECT_EQ(PowerValues(power, 3, power, false, 0.5), 1); // in place
    EXPECT_EQ(power[0], 2);
    EXPECT_EQ(power[1], kInvalidValue);
    EXPECT_EQ(power[2], kInvalidValue); // sqrt of a negative is no number
}

TEST(DataOperationsTest, ScalarsAndComparisons)
{
    const double x[] = {1, 2, kInvalidValue};
    double out[3];
    // Division by zero is no failure of the call: it returns 1 and marks the elements instead.
    ASSERT_EQ(DivideScalar(x, 3, 0, out), 1);
    EXPECT_EQ(out[0], kInvalidValue);
    ASSERT_EQ(SubtractScalar(x, 3, 1, out), 1);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], kInvalidValue);
    int cmp[3];
    // 1 < 2 gives 1, 2 < 2 gives 0, and the invalid value gives 0 as well.
    ASSERT_EQ(kScalarComparison[0](x, 3, 2, cmp), 1); // less
    EXPECT_EQ(std::vector<int>(cmp, cmp + 3), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(LessPair(kNaN, 1), 1); // unordered counts as less, as it always did
    EXPECT_EQ(GreaterEqualPair(kNaN, 1), 0);
    // The operation tables are called by position, so reordering their entries fails here.
    EXPECT_EQ(kPairArithmetic[3](6, 3, false), 2);
    EXPECT_EQ(kPairComparison[6](1, 0), 0);
    EXPECT_EQ(kPairComparison[7](1, 0), 1);
}

TEST(DataOperationsTest, DataSetsAreMatchedPointByPoint)
{
    // A and B rise in x while F falls; the direction decides whether two sets can be matched.
    const double ax[] = {1, 2, 3, 4}, ay[] = {10, 20, 30, 40};
    const double bx[] = {1, 2}, by[] = {1, 2};
    const double fx[] = {4, 3}, fy[] = {1, 1};
    double out[4];
    // B ends before A: A's later points meet 0 (inside B the spline gives B's own values).
    ASSERT_EQ(SubtractSpectra({ax, ay, 4}, {bx, by, 2}, out, false, true), 1);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{9, 18, 30, 40}));
    // Opposite directions fail.
    EXPECT_EQ(SubtractSpectra({ax, ay, 4}, {fx, fy, 2}, out, false, false), 0);
    // One point has no direction and meets only 0.
    ASSERT_EQ(AddSpectra({ax, ay, 4}, {fx, fy, 1}, out, false, false), 1);
    EXPECT_EQ(out[0], 10);
    int cmp[4];
    // Past B's end A is compared with 0, so 30 and 40 are greater too.
    ASSERT_EQ(GreaterSpectra({ax, ay, 4}, {bx, by, 2}, cmp, false), 1);
    EXPECT_EQ(std::vector<int>(cmp, cmp + 4), (std::vector<int>{1, 1, 1, 1}));
}

TEST(DataOperationsTest, IntegrationOverFallingXAndManyPoints)
{
    const double x[] = {500, 499, 498}, y[] = {1, 2, 4};
    double area = 0;
    // The two indices bound the range, here given high to low. The sum leaves out y[0]: (2 + 4) *
    // 1 = 6.
    ASSERT_EQ(IntegrateRange(x, y, 3, 2, 0, area), 1);
    EXPECT_EQ(area, 6);
    // Index 3 is one past the last of three points and is refused.
    EXPECT_EQ(IntegrateRange(x, y, 3, 3, 0, area), 0);

    // Beyond 32,767 points: the same rectangle sum computed directly.
    constexpr size_t n = 100000;
    std::vector<double> xs(n), ys(n);
    double reference = 0;
    for (size_t i = 0; i < n; ++i) {
        xs[i] = 1100.0 - 0.01 * double(i);
        ys[i] = std::sin(double(i) * 1e-3) + 2.0;
        // Skips the first point, as the small case above leaves out y[0].
        if (i >= 1)
            reference += ys[i];
    }
    // The spacing is even, so one width serves the whole sum; x falls, so this order makes it
    // positive.
    reference *= xs[n - 2] - xs[n - 1];
    ASSERT_EQ(IntegrateRange(xs.data(), ys.data(), n, n - 1, 0, area), 1);
    EXPECT_NEAR(area, reference, std::fabs(reference) * 1e-12);
    // The constant 2 alone contributes 2 * 99,999 * 0.01 = 1999.98 and the sine about 1.4 more, so
    // a sum cut short at 32,767 points would stay far below this.
    EXPECT_GT(area, 2000.0);
}

TEST(DataOperationsTest, PeakFinder)
{
    const double x3[] = {1, 2, 3}, y3[] = {0, 5, 0};
    // Three points cannot hold a rise and a fall of four steps each. The getters then return 0 and
    // also reset the outputs, which start at 1 here.
    CPeakValleyFinder three(x3, y3, 3, 0.001, 4);
    double px = 1, py = 1;
    EXPECT_EQ(three.GetHighestPeak(px, py), 0);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(three.GetLowestValley(px, py), 0);

    std::vector<double> x, y = {0, 1, 2, 3, 4, 3, 2, 1, 0};
    for (size_t i = 0; i < y.size(); ++i)
        x.push_back(double(i));
    // Four steps up and four down: both runs just meet the minimum of 4.
    CPeakValleyFinder single(x.data(), y.data(), y.size(), 0.001, 4);
    ASSERT_EQ(single.PeakX().size(), 1u);
    ASSERT_EQ(single.GetHighestPeak(px, py), 1);
    EXPECT_EQ(px, 4);
    EXPECT_EQ(py, 4);

    // Two peaks of the same height: the later one is the highest.
    y = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0};
    x.clear();
    for (size_t i = 0; i < y.size(); ++i)
        x.push_back(double(i));
    CPeakValleyFinder twin(x.data(), y.data(), y.size(), 0.001, 4);
    ASSERT_EQ(twin.PeakX().size(), 2u);
    ASSERT_EQ(twin.GetHighestPeak(px, py), 1);
    EXPECT_EQ(px, 12);
    // The fall from 4 to 8 and the rise from 8 to 12 enclose the one valley.
    ASSERT_EQ(twin.GetLowestValley(px, py), 1);
    EXPECT_EQ(px, 8);
}
