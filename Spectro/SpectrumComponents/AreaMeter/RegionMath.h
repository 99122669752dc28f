// The area meter's arithmetic: snapping a region's limits to the data points and the trapezoid
// area of a region. Qt-free, so the control, its tests and the benchmark share one copy.
//
// The X values are taken as evenly spaced between the first and the last point (the step is their
// distance over n - 1); only X[0] and X[n-1] are read. Point indices are full width, so spectra
// longer than 65,536 points are integrated over the points the limits name.
#pragma once

#include <cfloat>
#include <cstddef>

namespace AreaMeter {

// A value that is not set (an empty cell): the largest double.
inline constexpr double kNoValue = DBL_MAX;

inline bool IsSet(double value)
{
    return value != kNoValue;
}

// A data set's points as the integration sees them (borrowed).
struct PointSpan {
    const double* x = nullptr;
    const double* y = nullptr;
    std::ptrdiff_t n = 0;

    // At least two points: fewer define no step and no area.
    bool Usable() const { return x && y && n >= 2; }
    double Lowest() const { return X0() < XN() ? X0() : XN(); }
    double Highest() const { return X0() < XN() ? XN() : X0(); }
    // True when value lies within the data's X range (its ends included).
    bool Contains(double value) const { return Usable() && (value - Lowest()) * (value - Highest()) <= 0; }
    double X0() const { return x[0]; }
    double XN() const { return x[n - 1]; }
};

// Moves value onto the nearest data point; half a step goes to the larger X. False, with value
// unchanged, when the points are not usable or value lies outside the data's range.
bool SnapToDataPoint(const PointSpan& points, double& value);

// The index of the point that a limit names: trunc((limit - X[0] + h/2) / h) for rising X,
// trunc((X[0] - limit + h/2) / h) for falling X, kept within 0 to n - 1.
std::ptrdiff_t PointIndex(const PointSpan& points, double limit);

// The area of the region from start to end (either order): the trapezoid rule over the points
// the limits name, down to zero, or above the chord between the two end points when zeroBaseline
// is false. False, with area untouched, when the points are not usable or a limit lies outside
// the data's range.
bool IntegrateTrapezoid(const PointSpan& points, double start, double end, bool zeroBaseline, double& area);

// area x factor / divisor.
inline double RegionResult(double area, double factor, double divisor)
{
    return area * factor / divisor;
}

} // namespace AreaMeter
