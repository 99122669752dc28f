// The numerics of a kinetics main table row: time units, the evenly spaced sampling of a time
// course, and the straight line over the points of its activity region from which the row's
// slope, standard error and activity come. Plain values in, plain values out; no Qt.
//
// The line is fitted by a QR factorisation updated one point at a time (Givens rotations of the
// rows (1, k | y − y0), k the point's index inside the region, y0 the region's first value), so a
// course streamed during a scan costs a constant amount per point and ends with the same numbers,
// bit for bit, as the whole course added at once. Raw sums of y, k·y and y² cancel badly on long
// courses with an offset; the rotations keep the residual sum to the precision of the data.
#pragma once

#include <cstddef>
#include <span>

namespace KineMainGrid {

// Display units of times; a row's own times are always seconds.
enum TimeUnit : short {
    TimeUnitOriginal = 0, // as a control's setting: each row's own unit
    TimeUnitSeconds = 1,
    TimeUnitMinutes = 2,
    TimeUnitHours = 3,
};
inline constexpr short kLastTimeUnit = TimeUnitHours;

// A time converted from one unit to another; a 0 unit on either side leaves it unchanged.
double ConvertTime(double value, int from, int to);

// The spacing of evenly spaced times, t[1] − t[0]; 0 when there are fewer than two times or the
// spacing is not a positive finite number (times repeated, decreasing or not numbers): such a
// course has no region and no results.
double TimeSpacing(std::span<const double> times);

// The index of the sample time nearest to t, or −1 when there are 2 times or fewer, the spacing is
// unusable or t lies outside the sampled range.
int IndexOfTime(std::span<const double> times, double t);

// The sample time nearest to t, always one of the times (t itself without times); the first time
// with fewer than 3 times or an unusable spacing. Times with gaps are not evenly spaced: the index
// computed from the first spacing is kept inside the times.
double SnapTime(std::span<const double> times, double t);

// What the line through a region says.
struct ActivityFit {
    bool valid = false;      // at least 3 points and a usable spacing
    double lineStart = 0.0;  // the line's value at the region's first point
    double slope = 0.0;      // absorbance per second
    double intercept = 0.0;  // the line's value at time zero
    double sd = 0.0;         // the standard error of the slope × 60000
    double mAbsPerMin = 0.0; // slope × 60000
};

// The least-squares line y = a + b·k over evenly spaced points, updated one point at a time.
class ActivityLine {
public:
    // Forgets every point.
    void Reset();
    // Adds the next point of the region: its time (remembered for the first point) and value.
    void Add(double time, double y);

    int Count() const { return m_count; }
    // The first point's value and time; 0 before any point.
    double InitialValue() const { return m_y0; }
    double FirstTime() const { return m_firstTime; }
    // The sum of squared residuals of the line through the points so far.
    double ResidualSquares() const { return m_residualSquares; }

    // The line over the points so far for a sample spacing dt (seconds); invalid, all zero, with
    // fewer than 3 points or a spacing that is not a positive finite number.
    ActivityFit Fit(double dt) const;

private:
    int m_count = 0;
    double m_y0 = 0.0;
    double m_firstTime = 0.0;
    // R = [r11 r12; 0 r22] and z = Qᵀ(y − y0) of the rows so far.
    double m_r11 = 0.0;
    double m_r12 = 0.0;
    double m_r22 = 0.0;
    double m_z1 = 0.0;
    double m_z2 = 0.0;
    double m_residualSquares = 0.0;
};

// Adds to line the points from index `from` on whose time lies inside [start, end]. Nothing is
// added when the course's spacing is unusable (a line that holds points then is reset).
void AccumulateRegion(ActivityLine& line, std::span<const double> times, std::span<const double> values,
                      std::size_t from, double start, double end);

// The activity of a slope (per second): |slope × correction × factor × 60|.
double ActivityOf(double slope, double factor, double correctionFactor);

} // namespace KineMainGrid
