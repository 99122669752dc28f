/*
 * Checks the activity calculation: converting times between units, snapping them to measured
 * points, and fitting a least-squares line over a region. Courses are built in memory, accumulated
 * into a line, and the line is then fitted with the spacing of the same times. Expected values
 * come from an exact line, from hand-computed figures and from a second, independent calculation
 * in long double. Long courses are also fed in chunks, because a scan that grows must end with the
 * same bits as one added whole.
 */
#include "Spectro/KineticsComponents/KineMainGrid/ActivityLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ActivityLineTesting {

using namespace KineMainGrid;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The last value is included: 9 gives ten times, 0 to 9, in which each index equals its time.
std::vector<double> secondsUpTo(int last)
{
    std::vector<double> t;
    for (int i = 0; i <= last; ++i)
        t.push_back(i);
    return t;
}

// The 0 is the index of the first point to take, so a fresh line sees the whole course. Both ends
// of the region count: 2 to 7 over whole seconds takes six points.
ActivityLine lineOver(const std::vector<double>& t, const std::vector<double>& y, double start, double end)
{
    ActivityLine line;
    AccumulateRegion(line, t, y, 0, start, end);
    return line;
}

// The line, its standard error and residuals by the two-pass textbook sums in long double: the
// reference the streaming update is held to.
struct Reference {
    long double slope = 0;
    long double sd = 0;
};

// The means come first, so that the second pass sums small deviations and not large, nearly equal
// squares. It needs at least three points with differing times; otherwise n - 2 or sxx is zero and
// the division fails.
Reference twoPass(const std::vector<double>& t, const std::vector<double>& y)
{
    const auto n = static_cast<long double>(t.size());
    long double mx = 0, my = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        mx += t[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    long double sxx = 0, sxy = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        sxx += (t[i] - mx) * (t[i] - mx);
        sxy += (t[i] - mx) * (y[i] - my);
    }
    const long double b = sxy / sxx;
    const long double a = my - b * mx;
    long double sse = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const long double r = y[i] - a - b * t[i];
        sse += r * r;
    }
    // The variance of the slope is the residual variance, sse / (n - 2), divided by sxx. The
    // factor 60000 is 60 seconds times 1000 mAbs, the same step that turns a slope of 0.01 per
    // second into 600 mAbs/min.
    return {b, sqrtl(sse / (n - 2) / sxx) * 60000};
}

// Minutes and hours go through factors of 60 and 3600, so 7200 seconds are 2 hours. Unit 7 is not
// a known one and leaves its value alone, just as unit zero does.
TEST(ActivityLine, ConvertsBetweenUnitsAndLeavesUnitZeroAlone)
{
    struct Case {
        double value;
        int from, to;
        double expected;
    } cases[] = {
        {90, TimeUnitMinutes, TimeUnitSeconds, 5400}, {2, TimeUnitHours, TimeUnitSeconds, 7200},
        {2, TimeUnitHours, TimeUnitMinutes, 120},     {90, TimeUnitSeconds, TimeUnitMinutes, 1.5},
        {7200, TimeUnitSeconds, TimeUnitHours, 2},    {90, TimeUnitMinutes, TimeUnitHours, 1.5},
        {90, TimeUnitOriginal, TimeUnitHours, 90},    {90, TimeUnitHours, TimeUnitOriginal, 90},
        {90, TimeUnitMinutes, TimeUnitMinutes, 90},   {90, 7, TimeUnitSeconds, 90},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ConvertTime(c.value, c.from, c.to), c.expected) << c.from << " -> " << c.to;
}

// The two functions differ outside the course: the index becomes -1, while the snap goes to the
// nearer end. The spacing comes from the first two times, so in the paused course it is 1 and time
// 20 gives index 20, past the five points. Without a usable spacing the snap falls back to the
// first time.
TEST(ActivityLine, IndexAndSnapOfTimes)
{
    const std::vector<double> even = secondsUpTo(9);
    const std::vector<double> paused = {0, 1, 2, 30, 31};
    const std::vector<double> repeated = {0, 0, 1, 2};
    const std::vector<double> decreasing = {3, 2, 1, 0};
    const std::vector<double> notNumbers = {0, kNaN, 2, 3};
    const std::vector<double> two = {0, 1};
    struct Case {
        const char* what;
        const std::vector<double>* times;
        double t;
        int index;
        double snapped;
    } cases[] = {
        {"inside, rounds down", &even, 2.4, 2, 2},
        {"inside, rounds up", &even, 6.6, 7, 7},
        {"half way", &even, 3.5, 4, 4},
        {"first", &even, 0, 0, 0},
        {"before the first, within half a step", &even, -0.4, 0, 0},
        {"before the first, a step and a half away", &even, -1.6, -1, 0},
        {"last", &even, 9, 9, 9},
        {"after the last", &even, 9.6, -1, 9},
        {"far after", &even, 1e300, -1, 9},
        {"not a number", &even, kNaN, -1, 0},
        {"pause: index past the points", &paused, 20, -1, 31},
        {"pause: index inside", &paused, 2.2, 2, 2},
        {"repeated times", &repeated, 1, -1, 0},
        {"decreasing times", &decreasing, 1, -1, 3},
        {"spacing not a number", &notNumbers, 2, -1, 0},
        {"two points only", &two, 1, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IndexOfTime(*c.times, c.t), c.index) << c.what;
        // Exact comparison is right here, since the snapped value is one of the measured times and
        // not a calculated one.
        EXPECT_EQ(SnapTime(*c.times, c.t), c.snapped) << c.what;
    }
    EXPECT_EQ(SnapTime({}, 4.5), 4.5) << "without times there is nothing to snap to";
    // Zero stands for having no usable spacing. Repeated times give it by subtraction, and an
    // infinite step is reported the same way.
    EXPECT_EQ(TimeSpacing(repeated), 0.0);
    EXPECT_EQ(TimeSpacing(std::vector<double>{0, kInf}), 0.0);
}

TEST(ActivityLine, ExactLineOverTheSnappedRegion)
{
    const std::vector<double> t = secondsUpTo(9);
    std::vector<double> a;
    for (double ti : t)
        a.push_back(0.1 + 0.01 * ti);
    // With a spacing of 1, 2.4 rounds down to 2 and 6.6 up to 7, which leaves six points in the
    // region.
    const double start = SnapTime(t, 2.4);
    const double end = SnapTime(t, 6.6);
    ASSERT_EQ(start, 2);
    ASSERT_EQ(end, 7);

    const ActivityLine line = lineOver(t, a, start, end);
    const ActivityFit fit = line.Fit(TimeSpacing(t));
    ASSERT_TRUE(fit.valid);
    EXPECT_EQ(line.Count(), 6);
    // This is the measured value at the first point of the region, whereas lineStart below is the
    // fitted line's value there, 0.1 + 0.01 * 2 = 0.12, and the intercept is its value at time 0.
    EXPECT_EQ(line.InitialValue(), a[2]);
    EXPECT_EQ(line.FirstTime(), 2);
    EXPECT_NEAR(fit.slope, 0.01, 1e-15);
    EXPECT_NEAR(fit.mAbsPerMin, 600, 1e-10);
    EXPECT_NEAR(fit.lineStart, 0.12, 1e-15);
    EXPECT_NEAR(fit.intercept, 0.1, 1e-15);
    // The textbook sums Syy − … leave about 6.5e-5 here.
    EXPECT_LT(fit.sd, 1e-9);
    // The slope per minute is 0.01 * 60 = 0.6, and 2 and 0.5 multiply to 1, so the rate itself is
    // expected.
    EXPECT_NEAR(ActivityOf(fit.slope, 2, 0.5), 0.6, 1e-13);
    EXPECT_NEAR(ActivityOf(-fit.slope, 2, 0.5), 0.6, 1e-13) << "the activity is a magnitude";
}

TEST(ActivityLine, HandComputedCourse)
{
    const std::vector<double> t = secondsUpTo(9);
    const std::vector<double> a = {0.100, 0.112, 0.119, 0.131, 0.140, 0.152, 0.159, 0.171, 0.180, 0.191};
    // Times 2 to 7 have the mean 4.5 and sxx = 17.5. The values give sxy = 0.178, so the slope is
    // 0.178 / 17.5 = 0.0101714, and the intercept is 0.1453333 - 4.5 * 0.0101714 = 0.0995619.
    const ActivityLine line = lineOver(t, a, 2, 7);
    const ActivityFit fit = line.Fit(1.0);
    ASSERT_TRUE(fit.valid);
    // Exact values (50-digit decimal arithmetic), compared to 10 significant digits.
    struct Case {
        const char* what;
        double actual, expected;
    } cases[] = {
        {"initial value", line.InitialValue(), 0.119},
        {"slope", fit.slope, 0.01017142857143},
        {"mAbs/min", fit.mAbsPerMin, 610.2857142857},
        {"intercept", fit.intercept, 0.0995619047619},
        {"SD", fit.sd, 18.72682240934},
        {"activity", ActivityOf(fit.slope, 2, 0.5), 0.6102857142857},
    };
    // The tolerance is relative because the expected values range from about 0.01 to 610.
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, std::fabs(c.expected) * 1e-10) << c.what;
}

// Points in the region are counted even when they are too few for a fit: two define a line but
// leave n - 2 = 0 for its error. With an unusable spacing nothing is counted. In either case the
// results are plain zeros and not NaN.
TEST(ActivityLine, TooFewPointsOrNoSpacingGiveNoResults)
{
    const std::vector<double> t = secondsUpTo(9);
    std::vector<double> a(t.size(), 0.5);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += 0.01 * double(i);
    struct Case {
        const char* what;
        std::vector<double> times;
        double start, end;
        int count;
    } cases[] = {
        {"two points", t, 2, 3, 2},
        {"one point", t, 4, 4, 1},
        {"none", t, 20, 30, 0},
        {"repeated times", {0, 0, 1, 2, 3}, 0, 3, 0},
        {"decreasing times", {4, 3, 2, 1, 0}, 0, 4, 0},
        {"infinite spacing", {0, kInf, kInf, kInf}, 0, kInf, 0},
    };
    for (const Case& c : cases) {
        const ActivityLine line = lineOver(c.times, a, c.start, c.end);
        EXPECT_EQ(line.Count(), c.count) << c.what;
        const ActivityFit fit = line.Fit(TimeSpacing(c.times));
        EXPECT_FALSE(fit.valid) << c.what;
        EXPECT_EQ(fit.slope, 0) << c.what;
        EXPECT_EQ(fit.sd, 0) << c.what;
        EXPECT_EQ(fit.mAbsPerMin, 0) << c.what;
        EXPECT_EQ(fit.intercept, 0) << c.what;
    }
    // A spacing that turns out unusable drops what a stream had counted.
    ActivityLine line;
    const std::vector<double> streamed = {5, 4, 3, 2};
    // One time has no spacing to judge yet, so its point is counted. The next call sees 5 and 4, a
    // spacing of -1, and empties the line.
    AccumulateRegion(line, std::span(streamed).first(1), a, 0, 0, 10);
    EXPECT_EQ(line.Count(), 1);
    AccumulateRegion(line, streamed, a, 1, 0, 10);
    EXPECT_EQ(line.Count(), 0);
}

// A deterministic noise in [−1, 1].
double noise(std::uint64_t i)
{
    // The remainder runs from 0 to 2000, so the result runs from -1 to 1: index 0 gives -1 and
    // index 1 gives 1207 / 1000 - 1 = 0.207. The product is formed in 64 bits and does not
    // overflow for the indexes used here.
    return double((i * 2654435761u) % 2001u) / 1000.0 - 1.0;
}

TEST(ActivityLine, LongCoursesMatchTwoPassLeastSquaresAndStreamBitForBit)
{
    struct Case {
        double offset, rate, amplitude;
    } cases[] = {{3.0, 1e-5, 1e-4}, {0.5, 1e-4, 1e-5}, {2.0, 2e-5, 1e-5}};
    // At 0.1 seconds a step the course lasts almost 10000 seconds, in which a rate of 1e-5 rises
    // by only 0.1 on an offset of 3. Plain sums of squares would lose digits here.
    constexpr int kPoints = 100000;
    for (const Case& c : cases) {
        std::vector<double> t(kPoints), y(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            // Multiplying the index keeps rounding errors from adding up, as they would with
            // repeated steps of 0.1.
            t[i] = i * 0.1;
            y[i] = c.offset + c.rate * t[i] + c.amplitude * noise(std::uint64_t(i));
        }
        const ActivityLine whole = lineOver(t, y, t.front(), t.back());
        const ActivityFit fit = whole.Fit(TimeSpacing(t));
        ASSERT_TRUE(fit.valid);
        const Reference ref = twoPass(t, y);
        EXPECT_NEAR(fit.slope, double(ref.slope), std::fabs(double(ref.slope)) * 1e-12) << c.offset;
        EXPECT_NEAR(fit.sd, double(ref.sd), double(ref.sd) * 1e-9) << c.offset;

        // Chunks of 1 start before a spacing is known, and 7 does not divide 100000, so its last
        // chunk holds only 5 points.
        for (size_t chunk : {size_t(1), size_t(7), size_t(1000)}) {
            ActivityLine streamed;
            for (size_t have = 0; have < t.size();) {
                const size_t next = std::min(t.size(), have + chunk);
                // Each call gets the course from its beginning, not just the new points, and have
                // marks the first one not yet taken. Passing a wrong start would count points
                // twice or skip them.
                AccumulateRegion(streamed, std::span(t).first(next), std::span(y).first(next), have,
                                 t.front(), t.back());
                have = next;
            }
            const ActivityFit again = streamed.Fit(TimeSpacing(t));
            // Equality to the last bit holds only if the line is updated point by point in the
            // same order, whatever the chunk size. An update that summed each chunk first would
            // round differently.
            EXPECT_EQ(again.slope, fit.slope) << "chunk " << chunk;
            EXPECT_EQ(again.sd, fit.sd) << "chunk " << chunk;
            EXPECT_EQ(again.intercept, fit.intercept) << "chunk " << chunk;
            EXPECT_EQ(again.lineStart, fit.lineStart) << "chunk " << chunk;
        }
    }
}

} // namespace ActivityLineTesting
