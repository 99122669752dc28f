/*
 * Builds a natural cubic spline in two stages: a tridiagonal solve finds the second derivative at
 * each knot, and evaluation blends the two knots of one interval with those derivatives.
 * Evaluation therefore needs the y2 computed from the same x and y.
 */
#include "Common/SpectrumMath/CubicSpline.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <new>

namespace SpectrumMath {

bool CubicSplineSecondDerivatives(const double* x, const double* y, int n, double* y2)
{
    if (n < 2)
        return false;
    std::unique_ptr<double[]> u(new (std::nothrow) double[n]);
    return u && CubicSplineSecondDerivatives(x, y, n, y2, u.get());
}

bool CubicSplineSecondDerivatives(const double* x, const double* y, int n, double* y2, double* u)
{
    if (n < 2)
        return false;
    y2[0] = 0.0;
    y2[n - 1] = 0.0;
    u[0] = 0.0;
    // Tridiagonal decomposition; the order of the operations is part of the result.
    for (int i = 1; i <= n - 2; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    // Runs downwards because each y2[k] holds its sweep factor until y2[k + 1] is final. With n =
    // 2 neither loop runs and the spline is a straight line.
    for (int k = n - 2; k >= 1; --k)
        y2[k] = y2[k] * y2[k + 1] + u[k];
    return true;
}

double CubicSplineEvaluate(int i, const double* x, const double* y, const double* y2, double xv)
{
    // Negative for falling x, yet a and b remain fractions from 0 to 1 inside the interval.
    const double h = x[i + 1] - x[i];
    if (std::fabs(h) < DBL_EPSILON)
        return kZeroWidthInterval;
    const double a = (x[i + 1] - xv) / h;
    const double b = (xv - x[i]) / h;
    // A multiplication by the double nearest 1/6, not a division by 6.
    const double c = ((b * b * b - b) * y2[i + 1] + (a * a * a - a) * y2[i]) * (h * h) * 0.16666666666666666;
    return (c + a * y[i]) + b * y[i + 1];
}

} // namespace SpectrumMath
