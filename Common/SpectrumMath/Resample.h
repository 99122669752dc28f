// Resampling of a data set onto a uniform x grid through the natural cubic spline of its points.
#pragma once

#include <memory>

namespace SpectrumMath {

// The most points a resampled data set may have.
inline constexpr int kMaxResampledPoints = 1000000;

// Puts (x[i], y[i]), x strictly monotonic, onto the grid x[0], x[0] ± step, ... that stays inside
// the span (ascending when x[1] > x[0]). On success newX and newY hold newCount values each. False,
// with newX and newY empty, for fewer than 2 points, a step that is not a positive finite number,
// a value that is not finite, more than kMaxResampledPoints new points, or no memory; nothing is
// allocated before the input has been checked.
bool ResampleByCubicSpline(const double* x, const double* y, int n, double step,
                           std::unique_ptr<double[]>& newX, std::unique_ptr<double[]>& newY, int& newCount);

// The number of points ResampleByCubicSpline gives for these arguments; 0 for those it refuses.
int ResampledCount(const double* x, const double* y, int n, double step);

// ResampleByCubicSpline into the caller's arrays, nothing allocated: newX and newY of
// ResampledCount(x, y, n, step) values each; y2 and u, the spline's work, of n values each. No
// two of them overlap each other or x or y. The same values as ResampleByCubicSpline; false for
// the arguments it refuses.
bool ResampleByCubicSplineInto(const double* x, const double* y, int n, double step, double* newX,
                               double* newY, double* y2, double* u);

} // namespace SpectrumMath
