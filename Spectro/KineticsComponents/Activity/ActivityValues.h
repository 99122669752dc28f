// The numbers of the activity table, without Qt: the absorbance read off a time course at a time
// (nearest point, then a straight line to its neighbour), the evenly spaced time rows, and the
// four values of one data set per time row.
//
// A course's times are the caller's, in the caller's order. When they rise strictly (checked once
// when the points are set) the nearest point is found by bisection; otherwise by walking from the
// first point, which is what the bisection reproduces on rising times.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace Activity {

// No table shows more time rows than this, whatever the times and the pitch say.
inline constexpr std::size_t kMaxTimeRows = 100000;

// True when every time is larger than the one before (NaN is not).
bool StrictlyRising(std::span<const double> times);

// Walking from the first point: the index whose time is nearest to t before the distance stops
// falling (a tie keeps the earlier point, an exact match stops at once); -1 without points.
int NearestIndexWalk(std::span<const double> times, double t);
// The same index for strictly rising times, by bisection.
int NearestIndexRising(std::span<const double> times, double t);

// A(t): nothing outside [first time, last time] (first and last in the caller's order); the
// nearest point's absorbance at its exact time; else the straight line through the nearest point
// and its neighbour (the next one when t lies after it, the previous one when before; nothing
// when the two share their time).
std::optional<double> Interpolate(std::span<const double> times, std::span<const double> absorbances,
                                  bool rising, double t);

// rows = floor((end - start) / pitch + 1e-9) + 1, at most kMaxTimeRows; 0 for a pitch not above 0,
// an end before the start or a value that is no number.
std::size_t TimeRowCount(double start, double end, double pitch);
// t(i) = min(start + i * pitch, end): the last row ends exactly at the end.
double TimeOfRow(double start, double end, double pitch, std::size_t row);

// The four columns of one data set, one value per time row; NaN where a cell stays empty.
struct ActivityColumns {
    std::vector<double> abs;        // A(t)
    std::vector<double> sinceFirst; // A(t) - A0, A0 = A at the first filled row
    std::vector<double> step;       // A(t) - A at the previous filled row
    std::vector<double> activity;   // step * factor
};

struct TimeRows {
    double start = 0;
    double end = 60;
    double pitch = 1;
};

ActivityColumns FillColumns(std::span<const double> times, std::span<const double> absorbances, bool rising,
                            const TimeRows& rows, double factor);

} // namespace Activity
