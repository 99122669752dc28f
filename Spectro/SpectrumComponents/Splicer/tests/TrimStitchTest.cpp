// The splicer's record, helpers, trim and stitch on small regular grids.
#include "Spectro/SpectrumComponents/Splicer/TrimStitch.h"

#include "Common/SpectrumMath/Resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Splicer;

namespace {

// The tests keep each Grid alive at least as long as the records made from its arrays, so they
// hold whether or not a record copies the points.
struct Grid {
    std::vector<double> x, y;
    // count points from x0 in steps of dx, y = f(x).
    template <class F> Grid(double x0, double dx, int count, F f)
    {
        // Each x comes from the index rather than a running sum, so rounding does not build up. y
        // is taken from the stored x, which lets tests compare it with Signal(x) exactly.
        for (int i = 0; i < count; ++i) {
            x.push_back(x0 + i * dx);
            y.push_back(f(x.back()));
        }
    }
    CDataSetObj record(const char* name = "a") const
    {
        return CDataSetObj(name, x.data(), y.data(), int(x.size()), 2);
    }
};

// The sine repeats about every 44 units and the slope adds 0.044 per period, so points a period
// apart still differ and a value taken from the wrong place shows.
double Signal(double x)
{
    return std::sin(x / 7.0) + 0.001 * x;
}

// 400 .. 700 with both ends, all whole numbers that doubles hold exactly.
Grid Rising()
{
    return Grid(400, 1, 301, Signal);
}
// The same 301 points in reverse order, so y at a given x is equal in both grids.
Grid Falling()
{
    return Grid(700, -1, 301, Signal);
}

// Values of r.x equal from, from + step, ... and r.y equal Signal of source x (x + sourceShift).
void ExpectRun(const SpliceResult& r, size_t at, size_t count, double from, double step, double sourceX)
{
    // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop below from
    // reading past the end of the result.
    ASSERT_LE(at + count, r.x.size());
    for (size_t i = 0; i < count; ++i) {
        EXPECT_DOUBLE_EQ(r.x[at + i], from + double(i) * step) << "point " << at + i;
        EXPECT_DOUBLE_EQ(r.y[at + i], Signal(sourceX + double(i) * step)) << "point " << at + i;
    }
}

} // namespace

// The step is span / target brought to 1, 2 or 5 times a power of ten: 50 / 1800 = 0.028 gives
// 0.05 and 150 / 1800 = 0.083 gives 0.1. It can also go down, as 12 gives 10.
TEST(SplicerHelpers, NiceIntervalPicksOneTwoFiveSteps)
{
    const struct {
        double span;
        int target;
        double step;
    } cases[] = {{0.3, 1, 0.5},    {0.55, 1, 1},     {3, 1, 5},          {12, 1, 10},
                 {50, 1800, 0.05}, {150, 1800, 0.1}, {1.5e-3, 1, 0.002}, {1e-3, 1, 1e-3}};
    for (const auto& c : cases)
        EXPECT_NEAR(NiceInterval(c.span, c.target), c.step, c.step * 1e-12) << c.span << "/" << c.target;
    // No step at all for a target below 1 or a span that is no number.
    EXPECT_TRUE(std::isnan(NiceInterval(50, 0)));
    // NaN compares unequal even to itself, so these cases need isnan rather than an expected
    // value.
    EXPECT_TRUE(std::isnan(NiceInterval(50, -3)));
    EXPECT_TRUE(std::isnan(NiceInterval(std::numeric_limits<double>::infinity(), 10)));
}

// True rounds up and false rounds down to the given number of decimals. Down means towards minus
// infinity, so -2.000001 becomes -2.00001 and not -2, while a value that already has five decimals
// must stay as it is.
TEST(SplicerHelpers, RoundInwardAndTheRecordsRange)
{
    EXPECT_DOUBLE_EQ(RoundInward(true, 5, 0.123451), 0.12346);
    EXPECT_DOUBLE_EQ(RoundInward(false, 5, 0.123459), 0.12345);
    EXPECT_DOUBLE_EQ(RoundInward(true, 5, 0.12345), 0.12345);
    EXPECT_DOUBLE_EQ(RoundInward(false, 5, -2.000001), -2.00001);
    EXPECT_DOUBLE_EQ(RoundInward(true, 3, 1.0001), 1.001);

    // The points run from 400.000001 to 700.000001. The low end is rounded up and the high end
    // down, so the stated range never reaches beyond the data.
    Grid rising(400.000001, 0.5, 601, Signal);
    CDataSetObj up = rising.record();
    EXPECT_TRUE(up.ascending());
    EXPECT_DOUBLE_EQ(up.firstX(), 400.00001);
    EXPECT_DOUBLE_EQ(up.lastX(), 700.0);
    EXPECT_DOUBLE_EQ(up.interval(), 0.5);
    // The rounding follows the smaller and the larger end, not the first and the last: here the
    // first x is the one rounded down. The interval stays positive although x falls.
    Grid falling(700.000001, -0.5, 601, Signal);
    CDataSetObj down = falling.record();
    EXPECT_FALSE(down.ascending());
    EXPECT_DOUBLE_EQ(down.firstX(), 700.0);
    EXPECT_DOUBLE_EQ(down.lastX(), 400.00001);
    EXPECT_DOUBLE_EQ(down.rangeMin(), 400.00001);
    EXPECT_DOUBLE_EQ(down.rangeMax(), 700.0);
    EXPECT_DOUBLE_EQ(down.interval(), 0.5);
}

TEST(SplicerHelpers, DefaultRangeAndSnapping)
{
    double lo = 0, hi = 0;
    // With only three points the default is the whole range, given as low and high whatever the
    // direction.
    Grid three(5, -1, 3, Signal);
    three.record().DefaultRange(lo, hi);
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 5);
    // With 100 points the range runs from index 10 to index 90, which are also the x values here.
    Grid hundred(0, 1, 100, Signal);
    hundred.record().DefaultRange(lo, hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 90);
    // Index 10 holds 89 and index 90 holds 9. The margins are counted by index and the ends then
    // put in order, hence 9 .. 89 instead of 10 .. 90.
    Grid falling(99, -1, 100, Signal);
    falling.record().DefaultRange(lo, hi);
    EXPECT_EQ(lo, 9);
    EXPECT_EQ(hi, 89);

    for (const Grid& g : {Rising(), Falling()}) {
        CDataSetObj r = g.record();
        // An x outside the data is refused and left as typed, one inside moves to the nearest
        // point, and both end points count as inside.
        const struct {
            double typed;
            bool ok;
            double snapped;
        } cases[] = {{399.5, false, 399.5}, {700.2, false, 700.2}, {450.4, true, 450},
                     {450.6, true, 451},    {400, true, 400},      {700, true, 700}};
        for (const auto& c : cases) {
            double x = c.typed;
            EXPECT_EQ(r.SnapToPoint(x), c.ok) << c.typed;
            EXPECT_EQ(x, c.snapped) << c.typed;
        }
    }
}

TEST(SplicerTrim, InsideAndOutsideBothDirections)
{
    const Grid up = Rising(), down = Falling();
    const CDataSetObj rising = up.record(), falling = down.record();
    TrimRequest inside{450, 500};
    // Both bounds belong to the kept range, so 450 .. 500 gives 51 points.
    SpliceResult r = CTrimCalculator::Trim(rising, inside);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.x.size(), 51u);
    ExpectRun(r, 0, 51, 450, 1, 450);
    EXPECT_EQ(r.interval, 1);

    // The request stays low to high for a falling record, and the result keeps the record's order.
    r = CTrimCalculator::Trim(falling, inside);
    ASSERT_EQ(r.x.size(), 51u);
    ExpectRun(r, 0, 51, 500, -1, 500);

    TrimRequest zero = inside;
    zero.moveToZero = true;
    r = CTrimCalculator::Trim(rising, zero);
    ASSERT_EQ(r.x.size(), 51u);
    EXPECT_EQ(r.x.front(), 0);
    EXPECT_EQ(r.x.back(), 50);
    EXPECT_EQ(r.y.front(), Signal(450));
    // The first kept x is subtracted, so a falling result starts at 0 and runs down to -50.
    r = CTrimCalculator::Trim(falling, zero);
    ASSERT_EQ(r.x.size(), 51u);
    EXPECT_EQ(r.x.front(), 0);
    EXPECT_EQ(r.x.back(), -50);
    EXPECT_EQ(r.y.front(), Signal(500));

    // Region 1 keeps what lies outside the bounds, and the bounds themselves: 400 .. 450 is 51
    // points and 500 .. 700 is 201, together 252.
    TrimRequest outside = inside;
    outside.region = 1;
    r = CTrimCalculator::Trim(rising, outside);
    ASSERT_EQ(r.x.size(), 252u);
    ExpectRun(r, 0, 51, 400, 1, 400);
    // The upper part moves down to close the gap, one interval after the lower part: point 51 sits
    // at 451 and carries the value from 500.
    for (size_t i = 51; i < 252; ++i) {
        EXPECT_EQ(r.x[i], 400 + double(i)) << i;
        EXPECT_EQ(r.y[i], Signal(449 + double(i))) << i;
    }
    r = CTrimCalculator::Trim(falling, outside);
    ASSERT_EQ(r.x.size(), 252u);
    // The upper part is also the one that moves when x falls, although it comes first: 700 .. 500
    // becomes 651 .. 451, and 450 .. 400 stays in place.
    for (size_t i = 0; i < 201; ++i) {
        EXPECT_EQ(r.x[i], 651 - double(i)) << i;
        EXPECT_EQ(r.y[i], Signal(700 - double(i))) << i;
    }
    ExpectRun(r, 201, 51, 450, -1, 450);

    outside.moveToZero = true;
    r = CTrimCalculator::Trim(rising, outside);
    ASSERT_EQ(r.x.size(), 252u);
    EXPECT_EQ(r.x.front(), 0);
    EXPECT_EQ(r.x[50], 50);
    EXPECT_EQ(r.x.back(), 251);
    // Here the smallest x becomes 0, so the falling result runs from 651 - 400 = 251 down to 0,
    // unlike the inside trim, which puts its first point at 0.
    r = CTrimCalculator::Trim(falling, outside);
    EXPECT_EQ(r.x.front(), 251);
    EXPECT_EQ(r.x.back(), 0);
}

TEST(SplicerTrim, TooFewPointsGive109)
{
    const Grid up = Rising(), down = Falling();
    for (const CDataSetObj* rec : {new CDataSetObj("u", up.x.data(), up.y.data(), 301, 2),
                                   new CDataSetObj("d", down.x.data(), down.y.data(), 301, 2)}) {
        // Eleven points are the least accepted. Outside 408 .. 700 there are 9 points up to 408
        // and the one at 700, ten in all; moving the bound to 409 adds the eleventh.
        const struct {
            double lo, hi;
            int region;
            bool ok;
        } cases[] = {{450, 459, 0, false},
                     {450, 460, 0, true},
                     {401, 700, 1, false},
                     {408, 700, 1, false},
                     {409, 700, 1, true}};
        for (const auto& c : cases) {
            TrimRequest q{c.lo, c.hi, c.region};
            const SpliceResult r = CTrimCalculator::Trim(*rec, q);
            EXPECT_EQ(r.ok(), c.ok) << rec->name() << " " << c.lo << ".." << c.hi;
            if (!c.ok) {
                EXPECT_EQ(r.message, kNotEnoughPoints);
                EXPECT_TRUE(r.x.empty());
            } else {
                EXPECT_EQ(r.x.size(), 11u);
            }
        }
        // The checks in this loop have to stay EXPECT: a failed ASSERT would return from the test
        // before this delete and leak the record.
        delete rec;
    }
    // Fewer than two points have no grid: refused before any index is read.
    const double one = 5;
    const CDataSetObj single("s", &one, &one, 1, 2);
    EXPECT_EQ(CTrimCalculator::Trim(single, TrimRequest{5, 5}).message, kNotEnoughPoints);
}

TEST(SplicerTrim, InterpolationStepAndLimit)
{
    const Grid up = Rising(), down = Falling();
    TrimRequest q{450, 500};
    q.interpolate = true;
    q.optimizer = 1800;
    for (const Grid* g : {&up, &down}) {
        const CDataSetObj rec = g->record();
        const bool ascending = g == &up;
        // 50 / 1800 leads to a step of 0.05, so 1000 steps and 1001 points. The reported interval
        // carries the direction as its sign.
        SpliceResult r = CTrimCalculator::Trim(rec, q);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.x.size(), 1001u);
        EXPECT_DOUBLE_EQ(r.interval, ascending ? 0.05 : -0.05);
        EXPECT_EQ(r.x.front(), ascending ? 450 : 500);
        EXPECT_NEAR(r.x.back(), ascending ? 500 : 450, 1e-9);
        // Knots are kept; between them the spline stays near the smooth signal.
        EXPECT_EQ(r.y[0], Signal(r.x[0]));
        // Twenty steps of 0.05 make one unit, so point 20 falls on a source point. Point 510 lies
        // 25.5 units in, midway between two, which is why it gets the wider tolerance.
        EXPECT_NEAR(r.y[20], Signal(r.x[20]), 1e-9);
        EXPECT_NEAR(r.y[510], Signal(r.x[510]), 1e-5);

        TrimRequest limited = q;
        limited.intervalLimit = 0.1;
        r = CTrimCalculator::Trim(rec, limited);
        EXPECT_EQ(r.message, kIntervalTooSmall);
        // The argument is the limit with three decimals, not the step, which would read 0.050.
        EXPECT_EQ(r.argument, "0.100");
        EXPECT_TRUE(r.x.empty());
        // The step itself is refused; just below it passes.
        limited.intervalLimit = 0.05;
        EXPECT_EQ(CTrimCalculator::Trim(rec, limited).message, kIntervalTooSmall);
        limited.intervalLimit = 0.0499;
        EXPECT_TRUE(CTrimCalculator::Trim(rec, limited).ok());
    }
}

// NiceInterval gives NaN for such targets. The result is then not ok yet has no message, so a
// caller has to test ok() and cannot rely on the message.
TEST(SplicerTrim, NoStepWithoutATargetFailsQuietly)
{
    const Grid up = Rising();
    const CDataSetObj rec = up.record();
    for (int optimizer : {0, -1}) {
        TrimRequest q{450, 500};
        q.interpolate = true;
        q.optimizer = optimizer;
        const SpliceResult r = CTrimCalculator::Trim(rec, q);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message, kNoMessage);
        EXPECT_TRUE(r.x.empty());
    }
}

TEST(SplicerStitch, SecondRangeFollowsTheFirst)
{
    const Grid first = Rising();
    // A straight line is reproduced by the spline and by linear sampling up to rounding, so the
    // expected values can be written down directly.
    const Grid second(550, 1, 151, [](double x) { return 3 * x + 1; });
    const CDataSetObj a = first.record("a"), b = second.record("b");
    StitchRequest q{400, 500, 600, 650};
    SpliceResult r = CStitchCalculator::Stitch(a, b, q);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.x.size(), 151u);
    ExpectRun(r, 0, 101, 400, 1, 400);
    // The second range is sampled at the first record's interval and continues at 501. It gives 50
    // points, from 600 to 649; its far end 650 is left out.
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_DOUBLE_EQ(r.x[101 + i], 501 + double(i));
        EXPECT_NEAR(r.y[101 + i], 3 * (600 + double(i)) + 1, 1e-9) << i;
    }

    q.moveToZero = true;
    r = CStitchCalculator::Stitch(a, b, q);
    ASSERT_EQ(r.x.size(), 151u);
    for (size_t i = 0; i < 151; ++i)
        EXPECT_DOUBLE_EQ(r.x[i], double(i));
    // Moving to zero shifts x only: point 101 still carries the value from 600.
    EXPECT_NEAR(r.y[101], 3 * 600 + 1, 1e-9);
}

TEST(SplicerStitch, FallingFirstKeepsItsDirection)
{
    const Grid first = Falling();
    const Grid second(550, 1, 151, [](double x) { return 3 * x + 1; });
    const CDataSetObj a = first.record("a"), b = second.record("b");
    // Sampling starts at the end that comes first in the output, here 650, so this time 600 is the
    // end left out.
    const SpliceResult r = CStitchCalculator::Stitch(a, b, StitchRequest{400, 500, 600, 650});
    ASSERT_EQ(r.x.size(), 151u);
    // 550 .. 501 carry the second data set at 650 .. 601, then 500 .. 400 of the first.
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_DOUBLE_EQ(r.x[i], 550 - double(i));
        EXPECT_NEAR(r.y[i], 3 * (650 - double(i)) + 1, 1e-9) << i;
    }
    ExpectRun(r, 50, 101, 500, -1, 500);
}

TEST(SplicerStitch, RefusalsAndQuietFailures)
{
    const Grid first = Rising();
    const Grid second(550, 1, 151, Signal);
    const CDataSetObj a = first.record("a"), b = second.record("b");
    // Ten points in all are too few, eleven are enough.
    EXPECT_EQ(CStitchCalculator::Stitch(a, b, StitchRequest{400, 404, 600, 605}).message, kNotEnoughPoints);
    // 400 .. 404 gives 5 points and 600 .. 606 gives 6, as the second range omits one end.
    EXPECT_EQ(CStitchCalculator::Stitch(a, b, StitchRequest{400, 404, 600, 606}).x.size(), 11u);

    const double one = 5;
    const CDataSetObj single("s", &one, &one, 1, 2);
    EXPECT_EQ(CStitchCalculator::Stitch(single, b, StitchRequest{5, 5, 600, 650}).message, kNotEnoughPoints);
    EXPECT_EQ(CStitchCalculator::Stitch(a, single, StitchRequest{400, 500, 5, 5}).message, kNotEnoughPoints);

    StitchRequest noTarget{400, 500, 600, 650};
    noTarget.optimizer = 0;
    SpliceResult r = CStitchCalculator::Stitch(a, b, noTarget);
    EXPECT_EQ(r.message, kNoMessage);
    EXPECT_TRUE(r.x.empty());

    // A first data set this fine asks for 10^8 samples of the second range: no result, no message.
    const Grid fine(0, 1e-6, 100, Signal);
    const CDataSetObj tiny = fine.record("f");
    r = CStitchCalculator::Stitch(tiny, b, StitchRequest{0, 1e-4, 550, 650});
    EXPECT_EQ(r.message, kNoMessage);
    EXPECT_TRUE(r.x.empty());
}

TEST(SplicerStitch, SampleSecondUsesTheNearerPointsSegment)
{
    const double gx[] = {0, 1, 2, 3};
    const double gy[] = {0, 10, 30, 60};
    double y = -1;
    // The point nearest to x is taken together with the one after it. For 1.25 that is 1 and 2: 10
    // + 0.25 * 20 = 15.
    EXPECT_TRUE(SampleSecond(gx, gy, 4, 1, true, 1.25, y));
    EXPECT_DOUBLE_EQ(y, 15);
    // The nearest point is now 2, so the slope is that of 2 .. 3: 30 - 0.25 * 30 = 22.5, where
    // plain interpolation would give 25.
    EXPECT_TRUE(SampleSecond(gx, gy, 4, 1, true, 1.75, y));
    EXPECT_DOUBLE_EQ(y, 22.5); // the segment 2..3 extended back
    EXPECT_TRUE(SampleSecond(gx, gy, 4, 1, true, 3, y));
    EXPECT_DOUBLE_EQ(y, 60);
    y = -1;
    // Beyond the last point the call fails and leaves y untouched.
    EXPECT_FALSE(SampleSecond(gx, gy, 4, 1, true, 3.01, y));
    EXPECT_EQ(y, -1);
    // In falling order the point after 2 is 1, so 1.75 uses that segment: 30 - 0.25 * 20 = 25.
    const double fx[] = {3, 2, 1, 0};
    const double fy[] = {60, 30, 10, 0};
    EXPECT_TRUE(SampleSecond(fx, fy, 4, 1, false, 1.75, y));
    EXPECT_DOUBLE_EQ(y, 25);
    EXPECT_FALSE(SampleSecond(fx, fy, 4, 1, false, -0.5, y));
}

// The computations resample into the result's own memory; the values must be exactly those of the
// shared resampler applied to the points they keep, whichever way the work is laid out.
TEST(SplicerResampling, SameValuesAsTheSharedResampler)
{
    const Grid up = Rising(), down = Falling();
    for (const Grid* g : {&up, &down}) {
        const CDataSetObj rec = g->record();
        for (int region : {0, 1}) {
            for (bool moveToZero : {false, true}) {
                TrimRequest q{450, 500, region, moveToZero};
                // The same trim without interpolation supplies the knots. For region 1 they are
                // already joined, so the spline runs across the seam.
                const SpliceResult kept = CTrimCalculator::Trim(rec, q);
                ASSERT_TRUE(kept.ok());
                q.interpolate = true;
                q.optimizer = 700;
                const SpliceResult r = CTrimCalculator::Trim(rec, q);
                std::unique_ptr<double[]> gx, gy;
                int count = 0;
                ASSERT_TRUE(SpectrumMath::ResampleByCubicSpline(
                    kept.x.data(), kept.y.data(), int(kept.x.size()), std::fabs(r.interval), gx, gy, count));
                EXPECT_EQ(r.x, std::vector<double>(gx.get(), gx.get() + count)) << region << moveToZero;
                EXPECT_EQ(r.y, std::vector<double>(gy.get(), gy.get() + count)) << region << moveToZero;
            }
        }
    }

    // A result at least as long as the second data set lends it the spline's work; a shorter one
    // does not.
    const Grid second(550, 1, 151, Signal);
    const CDataSetObj b = second.record("b");
    std::unique_ptr<double[]> gx, gy;
    int count = 0;
    // The step comes from the whole second data set, 150 / 1800 giving 0.1, and not from the 50
    // units requested.
    const double H = NiceInterval(150, 1800);
    ASSERT_TRUE(SpectrumMath::ResampleByCubicSpline(second.x.data(), second.y.data(), 151, H, gx, gy, count));
    for (const Grid* g : {&up, &down}) {
        const CDataSetObj a = g->record("a");
        // These bounds give both cases: 101 + 50 = 151 points, just as long as the second data
        // set, and 21 + 50 = 71, which is shorter.
        for (double hi1 : {500.0, 420.0}) {
            const SpliceResult r = CStitchCalculator::Stitch(a, b, StitchRequest{400, hi1, 600.5, 650.5});
            const size_t k = size_t(hi1 - 400) + 1, c = 50;
            ASSERT_EQ(r.x.size(), k + c);
            // A falling first record puts the second range ahead of it, so the two blocks swap
            // places.
            const size_t firstAt = g == &up ? 0 : c, secondAt = g == &up ? k : 0;
            for (size_t i = 0; i < k; ++i) {
                const double x = g == &up ? 400 + double(i) : hi1 - double(i);
                EXPECT_EQ(r.x[firstAt + i], x) << hi1 << " point " << firstAt + i;
                EXPECT_EQ(r.y[firstAt + i], Signal(x)) << hi1 << " point " << firstAt + i;
            }
            // The half units fall midway between source points, so real spline values are compared
            // and not just the knots.
            for (size_t i = 0; i < c; ++i) {
                double expected = 0;
                ASSERT_TRUE(SampleSecond(gx.get(), gy.get(), count, H, true,
                                         g == &up ? 600.5 + double(i) : 650.5 - double(i), expected));
                EXPECT_EQ(r.y[secondAt + i], expected) << hi1 << " point " << secondAt + i;
            }
        }
    }
}
