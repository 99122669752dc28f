// Picking on 200..800 nm in 1 nm steps, stored rising and falling: range ends, snapping, the Y
// lookup's three-decimal key, the ids, and data without a step.
#include "Spectro/SpectrumComponents/PointFinder/PointPicking.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <vector>

namespace PointPickingTesting {

using namespace PointFinder;

struct Spectrum {
    std::vector<double> x, y;
    DataRange range() const { return DataRange(x.data(), y.data(), int(x.size())); }
};

// 200, 201, ..., 800 with y = x / 1000; falling stores the same pairs from 800 down.
Spectrum nanometres(bool falling)
{
    Spectrum s;
    for (int i = 0; i <= 600; ++i) {
        const double x = falling ? 800 - i : 200 + i;
        s.x.push_back(x);
        s.y.push_back(x / 1000);
    }
    return s;
}

TEST(PointPickingTest, SnapsAndBoundsTheSameOnRisingAndFallingData)
{
    struct Case {
        double x;
        bool inside;
        double snapped;
    };
    // The step is 1, so the range reaches from 199.5 to 800.5, both included. A half goes to the
    // larger X, 399.5 to 400, also on falling data, where that is the earlier index. NaN counts as
    // outside.
    const Case cases[] = {
        {399.5, true, 400}, {399.49, true, 399},
        {400.2, true, 400}, {199.5, true, 200},
        {800.5, true, 800}, {199.49, false, 0},
        {800.51, false, 0}, {200, true, 200},
        {-1e300, false, 0}, {std::numeric_limits<double>::quiet_NaN(), false, 0},
    };
    for (bool falling : {false, true}) {
        const Spectrum s = nanometres(falling);
        const DataRange r = s.range();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "x " << c.x << (falling ? " falling" : " rising"));
            // Starts at -1 so that the 0 expected after a refusal has to be written by SnapToData
            // itself.
            double snapped = -1;
            EXPECT_EQ(r.SnapToData(c.x, snapped), c.inside);
            EXPECT_EQ(r.IsOutside(c.x), !c.inside);
            EXPECT_EQ(snapped, c.snapped);
        }
    }
}

TEST(PointPickingTest, DataWithoutAStepHasEveryXOutside)
{
    const double one[] = {400}, y[] = {1, 2};
    const double flat[] = {400, 400};
    for (const DataRange& r :
         {DataRange(), DataRange(one, y, 1), DataRange(one, y, 0), DataRange(flat, y, 2)}) {
        double snapped = -1;
        // Fewer than two values give no step and hence no range, so even the X that is stored
        // counts as outside. Two equal values give a step of 0 and with it a margin of 0.
        if (r.count() < 2) {
            EXPECT_TRUE(r.IsOutside(400));
            EXPECT_FALSE(r.SnapToData(400, snapped));
            EXPECT_EQ(snapped, 0);
        } else {
            // Two equal ends: only that X itself is inside, and it snaps to itself.
            EXPECT_TRUE(r.SnapToData(400, snapped));
            EXPECT_EQ(snapped, 400);
            EXPECT_TRUE(r.IsOutside(400.001));
        }
    }
}

TEST(PointPickingTest, YLookupMatchesTheFirstValueOnThreeDecimals)
{
    // Uneven data with repeated keys: the first index of the key wins, in both directions.
    const std::vector<double> x = {1.0, 1.0004, 1.0009, 1.001, 2.5, 2.5, 3.1234};
    const std::vector<double> y = {10, 11, 12, 13, 14, 15, 16};
    std::vector<double> xr(x.rbegin(), x.rend()), yr(y.rbegin(), y.rend());
    const DataRange rising(x.data(), y.data(), int(x.size()));
    const DataRange falling(xr.data(), yr.data(), int(xr.size()));
    struct Case {
        double at, rising, falling;
    };
    // The key is X times 1000 cut to a whole number. Rising data meets key 1000 first at index 0,
    // with Y 10; the reversed data meets it first at the old index 3, with Y 13. 3.1239 shares key
    // 3123 with 3.1234, while 3.2 has no match and gives 0.
    const Case cases[] = {
        {1.0, 10, 13}, {1.0007, 10, 13}, {1.001, 10, 13}, // 1.001 x 1000 truncates to 1000
        {2.5, 14, 15}, {3.1239, 16, 16}, {3.2, 0, 0},     {0.5, 0, 0}, {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(rising.GetYAt(c.at), c.rising);
        EXPECT_EQ(falling.GetYAt(c.at), c.falling);
    }
    // Not monotonic: the scan still gives the first match.
    const std::vector<double> zig = {5, 3, 4, 3, 9};
    // The order 5, 3, 4, 3, 9 rules out a binary search. 3 occurs at index 1 and index 3, and
    // index 1 with Y 11 wins.
    const DataRange scanned(zig.data(), y.data(), 5);
    EXPECT_EQ(scanned.GetYAt(3), 11);
    EXPECT_EQ(scanned.GetYAt(9), 14);
    EXPECT_EQ(DataRange().GetYAt(1), 0);
}

TEST(PointPickingTest, YLookupAgreesWithAScanOnLongData)
{
    // 100,000 values 0.0004 apart: most keys are shared by two or three neighbours.
    std::vector<double> x(100000), y(100000);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 190 + 0.0004 * double(i);
        y[i] = double(i);
    }
    const DataRange r(x.data(), y.data(), int(x.size()));
    // Taking one value in 97 keeps this to 1,031 lookups, since the check scans from the start
    // each time. The scan ends at i at the latest, because x[i] has the key sought.
    for (size_t i = 0; i < x.size(); i += 97) {
        const double key = std::trunc(x[i] * 1000);
        size_t first = 0;
        while (std::trunc(x[first] * 1000) != key)
            ++first;
        ASSERT_EQ(r.GetYAt(x[i]), y[first]) << i;
    }
}

TEST(PointPickingTest, IdsAndFixedTextsIgnoreTheNumericLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string, since the next setlocale call may overwrite the text it returned.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // German numbers use a decimal comma, so a text made through the C locale would read
    // 2250,000000. The id joins mode and X without a separator, as 12 and -0.25 show.
    EXPECT_EQ(PointUniqueId(2, 250), "2250.000000");
    EXPECT_EQ(PointUniqueId(3, 500.5), "3500.500000");
    EXPECT_EQ(PointUniqueId(12, -0.25), "12-0.250000");
    EXPECT_EQ(FixedText(400.126, 2), "400.13");
    EXPECT_EQ(FixedText(400, 0), "400");
    // The numeric locale belongs to the whole process, so later tests would run under the German
    // one if it were not put back.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(PointPickingTest, MiddleOfTheData)
{
    const Spectrum rising = nanometres(false), falling = nanometres(true);
    // Halfway between the two ends, (200 + 800) / 2, whichever end is stored first; without data
    // the result is 0.
    EXPECT_EQ(rising.range().Middle(), 500);
    EXPECT_EQ(falling.range().Middle(), 500);
    EXPECT_EQ(DataRange().Middle(), 0);
}

} // namespace PointPickingTesting
