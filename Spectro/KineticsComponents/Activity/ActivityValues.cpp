/*
 * Turns one time course into the four columns of an activity table. FillColumns sets the row count
 * with TimeRowCount, takes a row's time from TimeOfRow, reads the absorbance there through
 * Interpolate and derives the differences and the activity from it. Interpolate finds the nearest
 * point by bisection or by walking, as its rising flag says; the flag has to be StrictlyRising's
 * answer for the same times, because bisection needs ordered input. Nothing is kept between calls,
 * and a cell without a value is NaN.
 */
#include "Spectro/KineticsComponents/Activity/ActivityValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Activity {

bool StrictlyRising(std::span<const double> times)
{
    for (std::size_t i = 1; i < times.size(); ++i)
        if (!(times[i] > times[i - 1]))
            return false;
    // With two or more times the comparison above already fails on a NaN; this catches a lone NaN,
    // which has no neighbour.
    return std::all_of(times.begin(), times.end(), [](double t) { return !std::isnan(t); });
}

int NearestIndexWalk(std::span<const double> times, double t)
{
    if (times.empty())
        return -1;
    int best = 0;
    double bestDistance = std::fabs(times[0] - t);
    for (std::size_t i = 1; i < times.size() && bestDistance != 0; ++i) {
        const double d = std::fabs(times[i] - t);
        // The negated test also stops on a NaN distance. Since it stops at the first rise, times
        // 0, 20, 5 give index 0 for t = 5 although the third time matches.
        if (!(d < bestDistance))
            break;
        best = int(i);
        bestDistance = d;
    }
    return best;
}

int NearestIndexRising(std::span<const double> times, double t)
{
    if (times.empty())
        return -1;
    // The walk runs down the falling distances to the first time at or after t, then stops: the
    // last point before t or that one, whichever is strictly nearer (a tie keeps the earlier).
    const std::size_t k = std::size_t(std::lower_bound(times.begin(), times.end(), t) - times.begin());
    if (k == 0)
        return 0;
    if (k == times.size())
        return int(k - 1);
    return std::fabs(times[k] - t) < std::fabs(times[k - 1] - t) ? int(k) : int(k - 1);
}

std::optional<double> Interpolate(std::span<const double> times, std::span<const double> absorbances,
                                  bool rising, double t)
{
    const std::size_t n = std::min(times.size(), absorbances.size());
    if (n == 0 || t < times[0] || t > times[n - 1] || std::isnan(t))
        return std::nullopt;
    times = times.first(n);
    const int c = rising ? NearestIndexRising(times, t) : NearestIndexWalk(times, t);
    if (t == times[std::size_t(c)])
        return absorbances[std::size_t(c)];
    int f = -1;
    if (t > times[std::size_t(c)])
        f = std::size_t(c) + 1 < n ? c + 1 : c - 1;
    else
        f = c > 0 ? c - 1 : (n > 1 ? 1 : -1);
    if (f < 0 || times[std::size_t(f)] == times[std::size_t(c)])
        return std::nullopt;
    const double tc = times[std::size_t(c)], ac = absorbances[std::size_t(c)];
    // Halfway between (0, 0.1) and (10, 0.3), t = 5 gives 0.1 + 5 / 10 * 0.2 = 0.2.
    return ac + (t - tc) / (times[std::size_t(f)] - tc) * (absorbances[std::size_t(f)] - ac);
}

std::size_t TimeRowCount(double start, double end, double pitch)
{
    if (!(pitch > 0) || !(end >= start) || !std::isfinite(start))
        return 0;
    // The small addend makes up for rounding: 0.3 / 0.1 comes out just below 3 and would otherwise
    // lose the row at 0.3.
    const double intervals = (end - start) / pitch + 1e-9;
    // Written negated so that NaN and infinity end here too; converting them to an integer below
    // would be undefined.
    if (!(intervals < double(kMaxTimeRows - 1)))
        return kMaxTimeRows;
    return std::size_t(std::floor(intervals)) + 1;
}

double TimeOfRow(double start, double end, double pitch, std::size_t row)
{
    // Three steps of 0.1 come out just above 0.3; without the cap Interpolate would find that row
    // outside a course ending at 0.3.
    return std::min(start + double(row) * pitch, end);
}

ActivityColumns FillColumns(std::span<const double> times, std::span<const double> absorbances, bool rising,
                            const TimeRows& rows, double factor)
{
    const std::size_t count = TimeRowCount(rows.start, rows.end, rows.pitch);
    constexpr double empty = std::numeric_limits<double>::quiet_NaN();
    ActivityColumns out;
    out.abs.assign(count, empty);
    out.sinceFirst.assign(count, empty);
    out.step.assign(count, empty);
    out.activity.assign(count, empty);
    std::optional<double> first, previous;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<double> a =
            Interpolate(times, absorbances, rising, TimeOfRow(rows.start, rows.end, rows.pitch, i));
        if (!a)
            continue; // the row stays empty; the previous value stays the one before it
        if (!first)
            first = *a;
        out.abs[i] = *a;
        out.sinceFirst[i] = *a - *first;
        if (previous) {
            out.step[i] = *a - *previous;
            out.activity[i] = out.step[i] * factor;
        }
        previous = *a;
    }
    return out;
}

} // namespace Activity
