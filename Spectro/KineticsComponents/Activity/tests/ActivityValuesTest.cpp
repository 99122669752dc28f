// The activity table's numbers: the worked table, the time rows at their edges, the row limit,
// and the values of random courses against the nearest-point walk and interpolation written out
// here step by step, without the search that rising times allow.
#include "Spectro/KineticsComponents/Activity/ActivityValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace ActivityValuesTesting {

using namespace Activity;

// An empty cell is a NaN, which compares unequal even to itself, so the tests must recognise it
// with std::isnan and not with ==.
constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

// The sizes are compared first because the loop indexes got by the length of want. The ASSERT
// leaves only this helper, so the calling test goes on to its next column. Filled cells may differ
// by 1e-12, since decimals such as 0.15 have no exact double.
void expectColumn(const std::vector<double>& got, const std::vector<double>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (std::isnan(want[i]))
            EXPECT_TRUE(std::isnan(got[i])) << what << " row " << i << " holds " << got[i];
        else
            EXPECT_NEAR(got[i], want[i], 1e-12) << what << " row " << i;
    }
}

// Rows fall at 0, 5, 10, 15, 20 and 25 s. At 5 s the value lies halfway between 0.1 and 0.2, so
// Abs is 0.15, the step from the row before is 0.05, and the activity is that step times the
// factor 2, which is 0.1. The first row has no predecessor and therefore no step or activity. The
// row at 25 s lies past the last point and stays empty in all four columns.
TEST(ActivityValues, TheWorkedTable)
{
    const std::vector<double> t{0, 10, 20}, a{0.1, 0.2, 0.4};
    const ActivityColumns c = FillColumns(t, a, StrictlyRising(t), {0, 25, 5}, 2);
    expectColumn(c.abs, {0.1, 0.15, 0.2, 0.3, 0.4, kEmpty}, "Abs");
    expectColumn(c.sinceFirst, {0, 0.05, 0.1, 0.2, 0.3, kEmpty}, "Abs-Abs(start)");
    expectColumn(c.step, {kEmpty, 0.05, 0.05, 0.1, 0.1, kEmpty}, "dAbs");
    expectColumn(c.activity, {kEmpty, 0.1, 0.1, 0.2, 0.2, kEmpty}, "Activity");
}

// Pitches such as 0.1 have no exact double: 0.6 / 0.1 comes out just below 6, so plain truncation
// would lose the seventh row. A pitch of 0 gives no rows at all.
TEST(ActivityValues, TimeRowsEndAtTheEndAndEveryRowIsFilled)
{
    const std::vector<double> t{0, 0.3, 0.6, 0.7}, a{0.1, 0.4, 0.7, 0.8};
    const struct {
        TimeRows rows;
        std::size_t count;
        double last;
    } cases[] = {
        {{0, 0.6, 0.1}, 7, 0.6},
        {{0, 0.6, 0.03}, 21, 0.6},
        {{0.1, 0.7, 0.2}, 4, 0.7},
        {{0, 0.6, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows.start << " to " << c.rows.end << " by " << c.rows.pitch);
        ASSERT_EQ(TimeRowCount(c.rows.start, c.rows.end, c.rows.pitch), c.count);
        const ActivityColumns v = FillColumns(t, a, true, c.rows, 1);
        ASSERT_EQ(v.abs.size(), c.count);
        if (c.count == 0)
            continue;
        // The last row must equal the end exactly. In the third case the end is also the last
        // point of the course, 0.7, so the slightest overshoot would leave that row empty.
        EXPECT_EQ(TimeOfRow(c.rows.start, c.rows.end, c.rows.pitch, c.count - 1), c.last);
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_FALSE(std::isnan(v.abs[i])) << "row " << i;
    }
}

TEST(ActivityValues, EmptyRowsBeforeTheCourseAndASinglePoint)
{
    // The course starts at 2 s: rows 0 and 1 stay empty, A0 is the value at 2 s.
    const std::vector<double> t{2, 4}, a{0.5, 0.7};
    const ActivityColumns late = FillColumns(t, a, true, {0, 4, 1}, 1);
    expectColumn(late.abs, {kEmpty, kEmpty, 0.5, 0.6, 0.7}, "Abs");
    expectColumn(late.sinceFirst, {kEmpty, kEmpty, 0, 0.1, 0.2}, "Abs-Abs(start)");
    expectColumn(late.step, {kEmpty, kEmpty, kEmpty, 0.1, 0.1}, "dAbs");

    // One point leaves nothing to interpolate with, so only a row exactly on it is filled: with a
    // pitch of 0.5 that is row 6, at 3 s.
    const std::vector<double> one{3}, oneA{0.9};
    const ActivityColumns single = FillColumns(one, oneA, true, {0, 5, 0.5}, 1);
    for (std::size_t i = 0; i < single.abs.size(); ++i)
        EXPECT_EQ(!std::isnan(single.abs[i]), i == 6) << "row " << i;
    EXPECT_EQ(single.abs[6], 0.9);
}

// Tiny pitches and an infinite end are cut to kMaxTimeRows. The two cases around the limit fix it
// at 100000: 0 to 99999 by 1 just reaches it, and 0 to 99998 stays one below. A negative or NaN
// pitch, or an end before the start, gives no rows.
TEST(ActivityValues, RowCountsAreLimited)
{
    const struct {
        double start, end, pitch;
        std::size_t rows;
    } cases[] = {
        {0, 60, 1e-12, kMaxTimeRows},
        {0, std::numeric_limits<double>::infinity(), 1, kMaxTimeRows},
        {0, 99999, 1, kMaxTimeRows},
        {0, 99998, 1, kMaxTimeRows - 1},
        {0, 60, -1, 0},
        {10, 5, 1, 0},
        {0, 60, std::numeric_limits<double>::quiet_NaN(), 0},
        {0, 251, 1, 252},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeRowCount(c.start, c.end, c.pitch), c.rows) << c.start << " " << c.end << " " << c.pitch;
}

// ---- The plain walk written out ----------------------------------------------------------------

int plainNearestIndex(const std::vector<double>& time, double t)
{
    if (time.empty())
        return -1;
    // The walk starts at the first point and moves on only while the distance strictly shrinks, so
    // of two equally near points the earlier one wins.
    int best = 0;
    double bestD = std::fabs(time[0] - t);
    if (bestD == 0)
        return 0;
    for (std::size_t i = 1; i < time.size(); ++i) {
        const double d = std::fabs(time[i] - t);
        if (d < bestD) {
            best = int(i);
            bestD = d;
            if (d == 0)
                break;
        } else {
            // The first point that is no nearer ends the walk, even if a later one would be. For
            // times 0, 5, 5, 10 and t = 10 the distances 10, 5, 5 stop it at index 1, and the
            // exact match at index 3 is not reached.
            break;
        }
    }
    return best;
}

std::optional<double> plainInterpolate(const std::vector<double>& time, const std::vector<double>& a,
                                       double t)
{
    if (time.empty() || t < time.front() || t > time.back())
        return std::nullopt;
    // At 15 s in the worked course, 10 s and 20 s are equally near, so c is 1 and f is 2, giving
    // 0.2 + 5 / 10 * (0.4 - 0.2) = 0.3.
    const int c = plainNearestIndex(time, t);
    if (t == time[std::size_t(c)])
        return a[std::size_t(c)];
    int f;
    if (t > time[std::size_t(c)])
        f = std::size_t(c + 1) < time.size() ? c + 1 : c - 1;
    else if (c == 0)
        f = time.size() == 1 ? -1 : 1;
    else
        f = c - 1;
    // Two points at the same time would make the division below a division by zero, so such a row
    // counts as empty.
    if (f == -1 || time[std::size_t(f)] == time[std::size_t(c)])
        return std::nullopt;
    return a[std::size_t(c)] + (t - time[std::size_t(c)]) / (time[std::size_t(f)] - time[std::size_t(c)]) *
                                   (a[std::size_t(f)] - a[std::size_t(c)]);
}

TEST(ActivityValues, RandomCoursesMatchThePlainWalk)
{
    // The fixed seed repeats the same engine sequence on each run, so a failing course can be
    // reproduced.
    std::mt19937 random(20260115);
    std::uniform_real_distribution<double> step(0.0, 2.0), value(-0.5, 2.5), unit(0.0, 1.0);
    std::uniform_int_distribution<int> points(1, 80);
    int checkedRows = 0;
    for (int course = 0; course < 1100; ++course) {
        // The first 1000 courses never step back in time. The last 100 are unordered, where the
        // walk can stop early and a search by halves would find other points.
        const bool ascending = course < 1000;
        std::vector<double> t, a;
        double now = 100 * unit(random);
        for (int i = points(random); i > 0; --i) {
            // Ascending courses sometimes repeat a time; the others jump about.
            now = ascending ? now + (unit(random) < 0.05 ? 0.0 : step(random)) : 150 * unit(random);
            t.push_back(now);
            a.push_back(value(random));
        }
        // This holds only the start and the pitch; the end is added in r, because it is drawn
        // relative to the start.
        const TimeRows rows{std::floor(120 * unit(random)), 0, 0.05 + 4 * unit(random)};
        const TimeRows r{rows.start, rows.start + 120 * unit(random), rows.pitch};
        const double factor = 0.1 + 5 * unit(random);
        const ActivityColumns got = FillColumns(t, a, StrictlyRising(t), r, factor);
        ASSERT_EQ(got.abs.size(), TimeRowCount(r.start, r.end, r.pitch));
        std::optional<double> first, previous;
        for (std::size_t i = 0; i < got.abs.size(); ++i, ++checkedRows) {
            const std::optional<double> want = plainInterpolate(t, a, TimeOfRow(r.start, r.end, r.pitch, i));
            ASSERT_EQ(want.has_value(), !std::isnan(got.abs[i])) << "course " << course << " row " << i;
            if (!want)
                continue;
            if (!first)
                first = want;
            // Equality is exact here, without tolerance, so the order of the floating-point
            // operations in plainInterpolate matters: rearranging the formula there or in
            // FillColumns can break the match in the last bit.
            ASSERT_EQ(got.abs[i], *want) << "course " << course << " row " << i;
            ASSERT_EQ(got.sinceFirst[i], *want - *first);
            if (previous) {
                ASSERT_EQ(got.step[i], *want - *previous);
                ASSERT_EQ(got.activity[i], (*want - *previous) * factor);
            } else {
                ASSERT_TRUE(std::isnan(got.step[i]) && std::isnan(got.activity[i]));
            }
            // Empty rows skip this line, so a step is taken from the last filled row, however many
            // empty ones lie between.
            previous = want;
        }
    }
    EXPECT_GT(checkedRows, 10000);
}

} // namespace ActivityValuesTesting
