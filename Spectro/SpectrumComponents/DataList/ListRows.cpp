/*
 * Turns a range and an interval into a list of X positions and relates data points and symbols to
 * it. BuildRowPlan comes first; IndexRows, NearestPosition and MarkRows then work on its plan, and
 * their results are indexed like plan.positions, in ascending X. The grid's own row order enters
 * only through indexOfRow and rowOfIndex. Matching uses a tolerance of a thousandth of the
 * interval and never interpolates.
 */
#include "Spectro/SpectrumComponents/DataList/ListRows.h"

#include <algorithm>
#include <cmath>

namespace DataList {

namespace {

// Far beyond any table, yet safe to add to and multiply in 64 bits.
constexpr double kMaxCount = 4.0e18;

} // namespace

bool IsValidBound(double value)
{
    return std::isfinite(value);
}

bool IsValidInterval(double value)
{
    return std::isfinite(value) && value > 0.0;
}

std::int64_t CountRows(double start, double end, double interval)
{
    if (!IsValidInterval(interval) || !IsValidBound(start) || !IsValidBound(end))
        return 0;
    const double span = std::fabs(end - start);
    const double steps = std::trunc(span / interval);
    // Checked before the conversion, as a double too large for the integer type has no defined
    // result. An overflowing span or quotient ends here too.
    if (!(steps < kMaxCount))
        return std::int64_t(kMaxCount);
    std::int64_t rows = std::int64_t(steps) + 1;
    // From 0 to 0.3 by 0.1 the quotient comes out just below 3, so trunc gives 2 and rows is 3.
    // The rest is a full interval but for rounding, which adds the fourth row.
    if (std::fabs(std::fabs(span - steps * interval) - interval) < 0.0001 * interval)
        ++rows;
    return rows;
}

int RowPlan::indexOfRow(std::int64_t row) const
{
    if (row < 1 || row > listed())
        return -1;
    // With 5 positions listed in descending order, row 1 is index 4 and row 5 is index 0.
    return descending ? int(listed() - row) : int(row - 1);
}

bool BuildRowPlan(double start, double end, double interval, long rowLimit, bool descending, RowPlan& plan)
{
    const std::int64_t n = CountRows(start, end, interval);
    if (n <= 0)
        return false;
    std::int64_t listed = (rowLimit > 0 && rowLimit <= n) ? rowLimit : n;
    listed = std::min<std::int64_t>(listed, kMaxPositions);
    plan.count = n;
    // A row limit keeps the rows shown first, which are the highest positions when descending.
    // From 0 to 300 by 1 with a limit of 10, n is 301 and first is 291, so positions holds 291 to
    // 300.
    plan.first = descending ? n - listed : 0;
    plan.lower = std::min(start, end);
    plan.interval = interval;
    plan.descending = descending;
    plan.positions.resize(size_t(listed));
    // Each position is multiplied out from lower; adding the interval again and again would pile
    // up rounding errors.
    for (std::int64_t j = 0; j < listed; ++j)
        plan.positions[size_t(j)] = plan.lower + double(plan.first + j) * interval;
    return true;
}

Extent ComputeExtent(const double* x, long count)
{
    Extent e;
    if (!x || count <= 0)
        return e;
    e.hasPoints = true;
    const double first = x[0], last = x[count - 1];
    // The first two points decide the direction. A single point counts as not ascending, and
    // lowest and highest are then both its X.
    e.ascending = count > 1 && x[1] - x[0] > 0;
    e.lowest = e.ascending ? first : last;
    e.highest = e.ascending ? last : first;
    if (count > 1) {
        const double spacing = std::fabs(last - first) / double(count - 1);
        e.hasSpacing = IsValidInterval(spacing);
        if (e.hasSpacing)
            e.spacing = spacing;
    }
    return e;
}

bool MatchesX(double value, double x, double interval)
{
    const double tol = interval * 0.001;
    return x - tol < value && value < x + tol;
}

long PointIndexAt(const double* x, long count, double at, double interval)
{
    if (!x || count <= 0)
        return -1;
    if (count == 1)
        return MatchesX(x[0], at, interval) ? 0 : -1;
    const double tol = interval * 0.001;
    const bool ascending = x[1] - x[0] > 0;
    const double lower = (ascending ? x[0] : x[count - 1]) - tol;
    const double upper = (ascending ? x[count - 1] : x[0]) + tol;
    if (!(at >= lower && at <= upper))
        return -1;
    // Equal first points give no spacing to divide by.
    const double d = std::fabs(x[0] - x[1]);
    if (!(d > 0.0) || !std::isfinite(d))
        return -1;
    const double offset = x[0] < x[1] ? at - x[0] : x[0] - at;
    // Half a spacing is added so that trunc rounds to the nearest point. For data from 300 down by
    // 1, position 298 has offset 2 and gives trunc(2.5) = 2.
    const double i = std::trunc((offset + d * 0.5) / d);
    if (!(i >= 0.0 && i < double(count)))
        return -1;
    const long index = long(i);
    // The index assumes even spacing, so the point's real X has the last word; unevenly spaced
    // data gives -1 where the guess misses.
    return MatchesX(x[index], at, interval) ? index : -1;
}

void IndexRows(const double* x, long count, const RowPlan& plan, std::vector<std::int32_t>& out)
{
    out.resize(plan.positions.size());
    for (size_t j = 0; j < plan.positions.size(); ++j)
        out[j] = std::int32_t(PointIndexAt(x, count, plan.positions[j], plan.interval));
}

int NearestPosition(const RowPlan& plan, double x)
{
    if (plan.positions.empty() || !std::isfinite(x))
        return -1;
    const double t = std::round((x - plan.positions.front()) / plan.interval);
    // Keeps the conversion to long in range, yet lets through a centre one step outside, whose
    // neighbour may still be listed.
    if (!(t > -2.0 && t < double(plan.positions.size()) + 1.0))
        return -1;
    const long centre = long(t);
    int best = -1;
    double bestDistance = 0.0;
    // The division can round to the wrong side, so the neighbours are compared by real distance;
    // on a tie the lower position stays.
    for (long j = centre - 1; j <= centre + 1; ++j) {
        if (j < 0 || j >= long(plan.positions.size()))
            continue;
        const double distance = std::fabs(plan.positions[size_t(j)] - x);
        if (best < 0 || distance < bestDistance) {
            best = int(j);
            bestDistance = distance;
        }
    }
    // With whole-number positions, a peak at 250.4 is nearest to 250 but matches nothing and gets
    // no symbol.
    return best >= 0 && MatchesX(plan.positions[size_t(best)], x, plan.interval) ? best : -1;
}

void MarkRows(const std::vector<double>& peaks, const std::vector<double>& valleys, const RowPlan& plan,
              std::vector<std::uint8_t>& out)
{
    out.assign(plan.positions.size(), kNoSymbol);
    for (double x : peaks)
        if (const int j = NearestPosition(plan, x); j >= 0)
            out[size_t(j)] = kPeakSymbol;
    // Runs after the peaks so that a valley overwrites a peak at the same position.
    for (double x : valleys)
        if (const int j = NearestPosition(plan, x); j >= 0)
            out[size_t(j)] = kValleySymbol;
}

} // namespace DataList
