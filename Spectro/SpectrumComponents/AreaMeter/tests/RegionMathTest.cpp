// Snapping and trapezoid areas, checked against the worked examples and against the formula
// written out here a second time.
#include "Spectro/SpectrumComponents/AreaMeter/RegionMath.h"
#include "Spectro/SpectrumComponents/AreaMeter/Regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace AreaMeter;

namespace {

// The rows are held as two vectors of equal length, so a reversed copy gives the same curve on a
// falling X axis.
struct Data {
    std::vector<double> x, y;
    // The span points into x and y without copying them, so it is good only while this Data lives
    // and its vectors keep their size.
    PointSpan span() const { return {x.data(), y.data(), std::ptrdiff_t(x.size())}; }
    Data reversed() const { return {{x.rbegin(), x.rend()}, {y.rbegin(), y.rend()}}; }
};

const Data kTriangle{{0, 1, 2, 3, 4}, {1, 2, 3, 2, 1}};

// The area formula as written down for the control, independent of the code under test.
double Transcribed(const Data& d, double s, double e, bool z)
{
    // Needs two points or more, since h divides by n - 1, and limits inside the data, since i and
    // j index y without a check.
    const std::ptrdiff_t n = std::ptrdiff_t(d.x.size());
    const double h = std::fabs(d.x[0] - d.x[n - 1]) / double(n - 1);
    std::ptrdiff_t i, j;
    if (d.x[0] > d.x[n - 1]) {
        // Half a step is added before truncating, which gives the nearest index. With X falling
        // from 4 to 0, s = 1 gives (4 - 1 + 0.5) / 1 = 3.5, so index 3, where X is 1.
        i = std::ptrdiff_t(std::trunc((d.x[0] - s + h / 2) / h));
        j = std::ptrdiff_t(std::trunc((d.x[0] - e + h / 2) / h));
    } else {
        i = std::ptrdiff_t(std::trunc((s - d.x[0] + h / 2) / h));
        j = std::ptrdiff_t(std::trunc((e - d.x[0] + h / 2) / h));
    }
    const std::ptrdiff_t lo = std::min(i, j), hi = std::max(i, j);
    double sum = 0;
    // Both branches add the ordinates from the lowest X to the highest. Floating-point sums depend
    // on their order, and the random test below compares with EXPECT_EQ.
    if (d.x[0] > d.x[n - 1])
        for (std::ptrdiff_t k = hi; k >= lo; --k)
            sum += d.y[k];
    else
        for (std::ptrdiff_t k = lo; k <= hi; ++k)
            sum += d.y[k];
    // Taking off the mean of the two end ordinates counts each end by half, which is the trapezoid
    // rule. For the triangle from 1 to 3: 2 + 3 + 2 - 2 = 5.
    const double m = (d.y[i] + d.y[j]) * 0.5;
    double a = h * (sum - m);
    // Without the zero line the area under the chord goes too: 5 - 1 * 2 * 2 = 1 for the triangle
    // from 1 to 3.
    if (!z)
        a = a - h * double(hi - lo) * m;
    return a;
}

double Area(const Data& d, double s, double e, bool z)
{
    // EXPECT_TRUE does not end the test, so an output that was never written comes back as this
    // odd value and fails the caller's comparison as well.
    double a = -12345;
    EXPECT_TRUE(IntegrateTrapezoid(d.span(), s, e, z, a)) << s << ".." << e;
    return a;
}

} // namespace

TEST(RegionMathTest, WorkedExamplesInBothDirectionsAndOrders)
{
    struct Case {
        double s, e;
        bool zero;
        double area;
    };
    // From 0 to 4 the ordinates add up to 9, less the end mean 1 gives 8, and less the chord's 4 *
    // 1 gives 4. Equal limits give 0, as the single ordinate is its own end mean.
    const Case cases[] = {{1, 3, true, 5}, {1, 3, false, 1}, {0, 4, true, 8},   {0, 4, false, 4},
                          {2, 2, true, 0}, {2, 2, false, 0}, {0, 1, true, 1.5}, {0, 1, false, 0}};
    for (const Data& d : {kTriangle, kTriangle.reversed()})
        for (const Case& c : cases) {
            EXPECT_EQ(Area(d, c.s, c.e, c.zero), c.area) << c.s << ".." << c.e << " z" << c.zero;
            // Swapped limits must give the same area, not its negative.
            EXPECT_EQ(Area(d, c.e, c.s, c.zero), c.area) << "swapped " << c.s << ".." << c.e;
        }
}

TEST(RegionMathTest, FactorAndDivisorScaleTheResult)
{
    // Factor 2 over divisor 4 halves the area. Both are powers of two, so the exact comparison
    // holds.
    for (const bool zero : {true, false}) {
        CAcRegionObj r;
        r.start = 1;
        r.end = 3;
        r.divisor = 4;
        r.Calculate(kTriangle.span(), zero, 2.0);
        EXPECT_EQ(r.result, r.area / 2);
        EXPECT_EQ(r.area, zero ? 5.0 : 1.0);
    }
    // The divisor stays at its default here: the area is still worked out, but the result has no
    // value.
    CAcRegionObj noDivisor;
    noDivisor.start = 0;
    noDivisor.end = 4;
    noDivisor.Calculate(kTriangle.span(), true, 1.0);
    EXPECT_EQ(noDivisor.area, 8.0);
    EXPECT_EQ(noDivisor.result, kNoValue);
}

TEST(RegionMathTest, StraightLineHasNoAreaAboveItsChord)
{
    // The trapezoids under a straight line equal the area under its chord, so only rounding is
    // left. The limits include some between points and one pair in falling order.
    Data line;
    for (int k = 0; k < 200; ++k) {
        line.x.push_back(300 + 0.5 * k);
        line.y.push_back(0.25 + 0.013 * k);
    }
    for (const auto& [s, e] : {std::pair{300.0, 399.5}, {310.2, 377.7}, {350.0, 301.0}})
        EXPECT_NEAR(Area(line, s, e, false), 0.0, 1e-12) << s << ".." << e;
}

TEST(RegionMathTest, AgreesWithTheFormulaAndALongDoubleTrapezoid)
{
    // The fixed seed draws the same curves on each run with a given standard library, so a failing
    // curve number can be reproduced.
    std::mt19937 gen(87);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int curve = 0; curve < 200; ++curve) {
        const int n = 2 + int(unit(gen) * 400);
        const double x0 = 190 + unit(gen) * 100, step = 0.1 + unit(gen);
        Data d;
        for (int k = 0; k < n; ++k) {
            d.x.push_back(x0 + step * k);
            d.y.push_back(std::sin(k / 7.0) + 2 + unit(gen) * 0.1);
        }
        if (curve % 2)
            d = d.reversed();
        const double lo = d.span().Lowest(), hi = d.span().Highest();
        // The limits are drawn independently within the data, so they come in either order and may
        // snap to the same point.
        const double s = lo + unit(gen) * (hi - lo), e = lo + unit(gen) * (hi - lo);
        for (const bool z : {true, false}) {
            const double a = Area(d, s, e, z);
            EXPECT_EQ(a, Transcribed(d, s, e, z)) << "curve " << curve;
            // The same points integrated as trapezoids in long double.
            const std::ptrdiff_t i = PointIndex(d.span(), s), j = PointIndex(d.span(), e);
            const long double h = std::fabs(d.x[0] - d.x[n - 1]) / (long double)(n - 1);
            long double ref = 0;
            // One trapezoid is added per step, so the loop stops before the upper index; equal
            // indices leave ref at 0.
            for (std::ptrdiff_t k = std::min(i, j); k < std::max(i, j); ++k)
                ref += h * ((long double)d.y[k] + d.y[k + 1]) / 2;
            if (!z)
                ref -= h * std::labs(i - j) * ((long double)d.y[i] + d.y[j]) / 2;
            // The tolerance is relative for areas above 1 and absolute below, so a tiny area does
            // not ask for impossible precision.
            EXPECT_LE(std::fabs(a - double(ref)), 1e-12 * std::max(1.0, std::fabs(double(ref))))
                << "curve " << curve;
        }
    }
}

TEST(RegionMathTest, RegionsBeyondPoint65535UseFullWidthIndices)
{
    // Y steps up at point 70,000 so that cut-off indices show: in 16 bits, 80,000 and 90,000
    // become 14,464 and 24,464, where Y is 1 and the area would be 100 instead of 300.
    Data d;
    for (int k = 0; k < 100000; ++k) {
        d.x.push_back(k * 0.01);
        d.y.push_back(k < 70000 ? 1.0 : 3.0);
    }
    // Points 80,000 to 90,000: 10,000 steps of 0.01 under Y = 3.
    EXPECT_NEAR(Area(d, 800.0, 900.0, true), 300.0, 1e-9);
    EXPECT_EQ(PointIndex(d.span(), 999.99), 99999);
    EXPECT_EQ(Area(d, 800.0, 900.0, true), Transcribed(d, 800.0, 900.0, true));
}

TEST(RegionMathTest, SnapsToTheNearestPointAndHalfAStepUp)
{
    Data d;
    for (int k = 0; k <= 10; ++k) {
        d.x.push_back(0.5 * k);
        d.y.push_back(k);
    }
    struct Case {
        double in, out;
    };
    // The step is 0.5, so 0.74 lies nearer to 0.5. 0.75 and 0.25 are exact in binary and thus true
    // ties, which must go to the higher X on a falling axis too.
    const Case cases[] = {{0.74, 0.5}, {0.75, 1.0}, {0.25, 0.5}, {0.0, 0.0},
                          {5.0, 5.0},  {4.76, 5.0}, {2.2, 2.0}};
    for (const Data& data : {d, d.reversed()})
        for (const Case& c : cases) {
            double v = c.in;
            EXPECT_TRUE(SnapToDataPoint(data.span(), v));
            EXPECT_EQ(v, c.out) << c.in;
        }
}

TEST(RegionMathTest, RefusesLimitsOutsideTheDataAndTooFewPoints)
{
    const Data one{{5}, {1}};
    const Data empty;
    struct Case {
        const Data* d;
        double s, e;
    };
    // One limit below the data, one above, then a single point and no points at all.
    const Case cases[] = {{&kTriangle, -0.01, 3}, {&kTriangle, 1, 4.01}, {&one, 5, 5}, {&empty, 0, 0}};
    for (const Case& c : cases) {
        double a = -7, v = c.s;
        EXPECT_FALSE(IntegrateTrapezoid(c.d->span(), c.s, c.e, true, a));
        // A refused call must leave its output as it was.
        EXPECT_EQ(a, -7);
        if (!c.d->span().Contains(c.s)) {
            EXPECT_FALSE(SnapToDataPoint(c.d->span(), v));
            EXPECT_EQ(v, c.s);
        }
    }
    CAcRegionObj r;
    r.start = 1;
    // The triangle ends at 4, so Calculate has to set both area and result to kNoValue.
    r.end = 9;
    r.divisor = 1;
    r.Calculate(kTriangle.span(), true, 1);
    EXPECT_EQ(r.area, kNoValue);
    EXPECT_EQ(r.result, kNoValue);
}

TEST(RegionListTest, RowsAreaIdsAndReinsertion)
{
    RegionList list;
    DefaultColourCycle colours;
    list.AppendNewRegionRow(1, colours.Next());
    // Each pass fills the open row and appends the next, so rows 1 to 3 hold 1 to 1.5, 2 to 2.5
    // and 3 to 3.5, and row 4 stays new.
    for (int k = 1; k <= 3; ++k) {
        CAcRegionObj& r = *list.NewRegionRow();
        r.start = k;
        r.end = k + 0.5;
        list.AppendNewRegionRow(k + 1, colours.Next());
    }
    ASSERT_EQ(list.RowCount(), 4);
    EXPECT_EQ(list.FindByRow(4)->areaId, 4);
    EXPECT_EQ(list.FindByRow(2)->colour, 0x000080u); // 128, 0, 0
    // Both limits have to match a row; a matching start alone removes nothing.
    EXPECT_FALSE(list.Remove(2.0, 2.4));
    const auto removed = list.Remove(2.0, 2.5);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->row, 2);
    EXPECT_EQ(list.FindByRow(2)->areaId, 3); // the row behind moved up, its AreaID kept
    EXPECT_EQ(list.FindByRow(3)->areaId, 4);
    list.AppendNewRegionRow(4, colours.Next());
    EXPECT_EQ(list.FindByRow(4)->areaId, 5); // never reused
    list.RemoveRow(4);
    // The removed region remembers row 2, so it goes back between AreaIDs 1 and 3.
    list.Reinsert(*removed);
    std::vector<int> ids;
    for (const auto* r : list.InRowOrder())
        ids.push_back(r->areaId);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
}

TEST(RegionListTest, ColourCycleWrapsAfterEighteen)
{
    DefaultColourCycle c;
    std::vector<COLORREF_t> got;
    for (int k = 0; k < 19; ++k)
        got.push_back(c.Next());
    EXPECT_EQ(got[0], 0x0000FFu);
    // Red is in the lowest byte: 0xC3 is 195, 0x87 is 135 and 0x43 is 67.
    EXPECT_EQ(got[14], 0x4387C3u); // 195, 135, 67
    EXPECT_EQ(got[17], 0u);
    EXPECT_EQ(got[18], got[0]);
}
