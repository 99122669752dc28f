// The data list's table arithmetic: how many positions a range holds and which are listed, which
// point sits at a position (the first spacing's index, strictly within 0.001 x Interval, inside the
// data), which positions carry symbols, and the data set's 56-byte stream.
#include "Spectro/SpectrumComponents/DataList/ListRows.h"
#include "Spectro/SpectrumComponents/DataList/DataListStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace DataList;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each value is from + i * step rather than a running sum, so rounding errors don't pile up.
// steps(200, 300, 0.5) rounds 100 / 0.5 to 200 and returns 201 points, the last exactly 300.
std::vector<double> steps(double from, double to, double step)
{
    std::vector<double> x;
    const int n = int(std::lround((to - from) / step)) + 1;
    for (int i = 0; i < n; ++i)
        x.push_back(from + i * step);
    return x;
}

TEST(ListRowsTest, CountsPositionsOfARange)
{
    struct Case {
        double start, end, interval;
        std::int64_t rows;
    };
    // A zero, negative or NaN interval and a non-finite end are all expected to count as 0
    // positions, so a caller needs no check of its own before counting.
    const Case cases[] = {
        {0, 300, 1, 301},
        {300, 0, 1, 301},         // either end first
        {0, 0.99999999, 0.1, 11}, // 9.9999999 steps: the last one is only rounding away
        {0, 0.95, 0.1, 10},       // half a step short is short
        {5, 5, 1, 1},
        {0, 300, 0, 0},
        {0, 300, -1, 0},
        {0, 300, kNaN, 0},
        {0, kInf, 1, 0},
        {kNaN, 300, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountRows(c.start, c.end, c.interval), c.rows)
            << c.start << " " << c.end << " " << c.interval;
    // A tiny interval over a wide range counts in 64 bits without wrapping.
    EXPECT_GT(CountRows(0, 1e300, 1e-300), std::int64_t(1) << 40);
    // The true count is about 3e14, far above what 32 bits hold, so a count narrowed on the way
    // could not pass this bound.
    EXPECT_GT(CountRows(0, 300, 1e-12), std::int64_t(300000000000));
}

TEST(ListRowsTest, PlansAtMostTheRowLimitAndNeverMoreThan32000Positions)
{
    RowPlan plan;
    // The fourth argument is the row limit, and 0 stands for no limit of the caller's own: all 301
    // positions are listed.
    ASSERT_TRUE(BuildRowPlan(0, 300, 1, 0, false, plan));
    EXPECT_EQ(plan.listed(), 301);
    EXPECT_EQ(plan.positions.front(), 0.0);
    EXPECT_EQ(plan.positions.back(), 300.0);
    // Rows count from 1 and indices from 0, so row 1 is index 0. Row 302 is one past the last row
    // and gives -1.
    EXPECT_EQ(plan.indexOfRow(1), 0);
    EXPECT_EQ(plan.indexOfRow(302), -1);

    // Descending with a limit: the L highest, the highest first.
    ASSERT_TRUE(BuildRowPlan(300, 0, 1, 10, true, plan));
    // Positions stay stored in rising order, 291 to 300, even for a descending list. Only the
    // mapping between rows and indices turns round: row 1 is index 9 and row 10 is index 0.
    EXPECT_EQ(plan.listed(), 10);
    EXPECT_EQ(plan.positions.front(), 291.0);
    EXPECT_EQ(plan.positions[size_t(plan.indexOfRow(1))], 300.0);
    EXPECT_EQ(plan.positions[size_t(plan.indexOfRow(10))], 291.0);
    EXPECT_EQ(plan.rowOfIndex(9), 1);

    // A limit above the count lists all.
    ASSERT_TRUE(BuildRowPlan(0, 9, 1, 50, false, plan));
    EXPECT_EQ(plan.listed(), 10);

    // An astronomical range lists as under a limit of 32,000, position i at lower + i x interval.
    ASSERT_TRUE(BuildRowPlan(0, 300, 1e-12, 0, false, plan));
    EXPECT_EQ(plan.listed(), kMaxPositions);
    // Index 31999 is the last one kept. Its value is compared with one product, so a plan built by
    // repeated addition could drift away from it.
    EXPECT_DOUBLE_EQ(plan.positions[31999], 31999 * 1e-12);
    ASSERT_TRUE(BuildRowPlan(0, 1e300, 1e-300, 0, true, plan));
    EXPECT_EQ(plan.listed(), kMaxPositions);

    // No positions: FALSE and the plan as it was.
    ASSERT_TRUE(BuildRowPlan(0, 4, 1, 0, false, plan));
    // The plan built just before, 0 to 4, has 5 positions. Finding 5 again after two refused calls
    // shows that a refusal leaves it alone.
    EXPECT_FALSE(BuildRowPlan(0, 300, 0, 0, false, plan));
    EXPECT_FALSE(BuildRowPlan(0, 300, -2, 0, false, plan));
    EXPECT_EQ(plan.listed(), 5);
}

TEST(ListRowsTest, FindsThePointAtAPositionByTheFirstSpacingOnly)
{
    // 101 points, so the expected index of a position on this curve is the position minus 200.
    std::vector<double> up = steps(200, 300, 1);
    std::vector<double> down(up.rbegin(), up.rend());
    std::vector<double> near = up;
    // With an interval of 1 the tolerance is 0.001: this point is 0.0004 away from 250 and is
    // found, the one in off is 0.002 away and is not.
    near[50] = 250.0004;
    std::vector<double> off = up;
    off[50] = 250.002;
    // The first spacing is 1, so position 50 computes index 50, past the three points, and gives
    // -1. Position 1 computes index 1, where the value really is 1.
    std::vector<double> uneven{0, 1, 100};
    std::vector<double> flat{5, 5, 5};
    std::vector<double> one{7};
    // x is a reference, so the vectors above must outlive the table of cases.
    struct Case {
        const char* what;
        const std::vector<double>& x;
        double at, interval;
        long index;
    };
    // On falling data both differences are negative: (250 - 300) / -1 gives index 50. Equal X
    // values leave no spacing to divide by, so even an exact match in flat gives -1, while a
    // single point can still match at index 0.
    const Case cases[] = {
        {"below the data", up, 199, 1, -1},
        {"first", up, 200, 1, 0},
        {"inside", up, 250, 1, 50},
        {"last", up, 300, 1, 100},
        {"above", up, 301, 1, -1},
        {"between points", up, 250.5, 0.5, -1},
        {"within 0.001", near, 250, 1, 50},
        {"beyond 0.001", off, 250, 1, -1},
        {"falling data", down, 250, 1, 50},
        {"falling first", down, 300, 1, 0},
        {"index past the end of uneven data", uneven, 50, 1, -1},
        {"uneven data where it fits", uneven, 1, 1, 1},
        {"zero spacing", flat, 5, 1, -1},
        {"one point", one, 7, 1, 0},
        {"one point missed", one, 7.5, 1, -1},
        {"not a number", up, kNaN, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointIndexAt(c.x.data(), long(c.x.size()), c.at, c.interval), c.index) << c.what;
    EXPECT_EQ(PointIndexAt(nullptr, 0, 5, 1), -1);
}

TEST(ListRowsTest, IndexesEveryListedRowInOnePass)
{
    std::vector<double> x = steps(200, 300, 1);
    RowPlan plan;
    // The plan starts 200 positions before the data, so the first 200 rows have no point and carry
    // -1.
    ASSERT_TRUE(BuildRowPlan(0, 300, 1, 0, false, plan));
    std::vector<std::int32_t> rows;
    IndexRows(x.data(), long(x.size()), plan, rows);
    ASSERT_EQ(rows.size(), 301u);
    for (int p = 0; p <= 300; ++p)
        EXPECT_EQ(rows[size_t(p)], p < 200 ? -1 : p - 200) << p;

    // At half the data's spacing, position i is i x 0.5: index 400 is 200.0, and each odd index
    // falls midway between two whole numbers. The rows vector is reused, so it must grow from 301
    // to 601 entries.
    ASSERT_TRUE(BuildRowPlan(0, 300, 0.5, 0, false, plan));
    IndexRows(x.data(), long(x.size()), plan, rows);
    ASSERT_EQ(rows.size(), 601u);
    EXPECT_EQ(rows[400], 0);  // 200.0
    EXPECT_EQ(rows[401], -1); // 200.5
    EXPECT_EQ(rows[402], 1);  // 201.0
    EXPECT_EQ(rows[600], 100);
}

TEST(ListRowsTest, PlacesSymbolsOnlyWhereAPositionMatchesTheResult)
{
    RowPlan plan;
    ASSERT_TRUE(BuildRowPlan(0, 10, 1, 0, false, plan));
    std::vector<std::uint8_t> symbols;
    // Peaks come first, valleys second. 3.0004 is within 0.001 of position 3 and is marked there;
    // 7.0 is in both lists, so it shows which of the two wins.
    MarkRows({3.0004, 5.5, 7.0}, {7.0, 9.0}, plan, symbols);
    ASSERT_EQ(symbols.size(), 11u);
    EXPECT_EQ(symbols[3], kPeakSymbol);
    EXPECT_EQ(symbols[5], kNoSymbol); // half a step off: no arrow
    EXPECT_EQ(symbols[6], kNoSymbol);
    EXPECT_EQ(symbols[7], kValleySymbol); // the valley is listed after the peak
    EXPECT_EQ(symbols[9], kValleySymbol);
    // The tolerance also reaches just outside the range: -0.0005 still belongs to position 0, but
    // 10.002 is too far past the last position.
    EXPECT_EQ(NearestPosition(plan, -0.0005), 0);
    EXPECT_EQ(NearestPosition(plan, 10.002), -1);
    EXPECT_EQ(NearestPosition(plan, kNaN), -1);
}

TEST(ListRowsTest, ExtentAndSpacingNeedTwoDistinctEnds)
{
    std::vector<double> up = steps(200, 300, 0.5);
    // 0.5 and its multiples are exact in binary, which is why the spacing can be compared without
    // a tolerance.
    Extent e = ComputeExtent(up.data(), long(up.size()));
    EXPECT_TRUE(e.ascending);
    EXPECT_EQ(e.lowest, 200);
    EXPECT_EQ(e.highest, 300);
    EXPECT_EQ(e.spacing, 0.5);
    std::vector<double> down(up.rbegin(), up.rend());
    e = ComputeExtent(down.data(), long(down.size()));
    EXPECT_FALSE(e.ascending);
    EXPECT_EQ(e.lowest, 200);
    EXPECT_EQ(e.highest, 300);
    const double one = 4;
    e = ComputeExtent(&one, 1);
    EXPECT_TRUE(e.hasPoints);
    EXPECT_FALSE(e.hasSpacing);
    std::vector<double> flat{5, 5};
    EXPECT_FALSE(ComputeExtent(flat.data(), 2).hasSpacing);
    EXPECT_FALSE(ComputeExtent(nullptr, 0).hasPoints);
}

TEST(DataListStreamTest, WritesTheFiftySixBytesAndReadsWhatIsComplete)
{
    StoredSettings s;
    s.start = 200;
    s.end = 800;
    s.interval = 0.5;
    s.threshold = 0.001;
    s.markPeaks = 1;
    s.markValleys = 0;
    // autoFit and sortType are neighbours of the same size, so they get different values: swapping
    // them would change the bytes.
    s.autoFit = 2;
    s.sortType = 1;
    s.column = 3;
    s.width = 75;
    s.shown = 1;
    const QByteArray bytes = EncodeSettings(s);
    // Four 8-byte doubles, two 4-byte marks, two 2-byte values and three 4-byte values make 32 + 8
    // + 4 + 12 = 56 bytes. The low byte comes first, so the width 75 is written as 4b000000.
    EXPECT_EQ(bytes.toHex(),
              QByteArray("0000000000006940" // 200.0
                         "0000000000008940" // 800.0
                         "000000000000e03f" // 0.5
                         "fca9f1d24d62503f" // 0.001
                         "01000000"
                         "00000000" // marking
                         "0200"
                         "0100" // fit, sort
                         "03000000"
                         "4b000000"
                         "01000000"));
    StoredSettings back;
    // The return value is the number of complete fields read, 11 for a full stream.
    EXPECT_EQ(DecodeSettings(bytes, back), 11);
    EXPECT_EQ(back, s);

    StoredSettings part;
    // 40 bytes end exactly after the two marks (4 x 8 + 2 x 4), so 6 fields are read. Byte 41 is
    // half of the 2-byte autoFit and adds nothing.
    EXPECT_EQ(DecodeSettings(bytes.left(40), part), 6);
    EXPECT_EQ(part.markValleys, 0);
    EXPECT_EQ(part.autoFit, 0); // not complete: unchanged
    EXPECT_EQ(DecodeSettings(bytes.left(41), part), 6);
    EXPECT_EQ(DecodeSettings(QByteArray(), part), 0);
}

} // namespace
