// The natural cubic spline (second derivatives zero at both ends) through knots in strictly
// increasing or strictly decreasing x order. Plain numerics: no Qt, no allocation the caller sees.
#pragma once

namespace SpectrumMath {

// Second derivatives y2[0..n-1] of the natural spline through (x[i], y[i]). False, with y2
// untouched, when n is below 2 or the work array cannot be had.
bool CubicSplineSecondDerivatives(const double* x, const double* y, int n, double* y2);
// The same with the caller's work array u of n values (nothing allocated); u is not y2.
bool CubicSplineSecondDerivatives(const double* x, const double* y, int n, double* y2, double* u);

// The value of the spline on the interval [x[i], x[i+1]] at xv. The caller picks the interval;
// xv outside it extrapolates with that interval's cubic.
// kZeroWidthInterval when |x[i+1] - x[i]| < DBL_EPSILON.
double CubicSplineEvaluate(int i, const double* x, const double* y, const double* y2, double xv);

inline constexpr double kZeroWidthInterval = -10.0;

} // namespace SpectrumMath
