/*
 * Lays a uniform grid over a data set's x span and reads the natural cubic spline at each grid
 * point. The count check comes first and rejects bad input, then the grid is filled, the second
 * derivatives are solved, and one forward walk pairs grid points with knot intervals. The
 * allocating form sizes its buffers with the same count check and delegates the rest to the form
 * that writes into the caller's arrays.
 */
#include "Common/SpectrumMath/Resample.h"

#include "Common/SpectrumMath/CubicSpline.h"

#include <cfloat>
#include <cmath>
#include <new>

namespace SpectrumMath {

namespace {

// The tolerance of the grid walk (the smallest normal float).
constexpr double kEps = FLT_MIN;

// CubicSplineEvaluate, operation for operation (the same results), where the walk can inline it.
inline double evaluate(int i, const double* x, const double* y, const double* y2, double xv)
{
    const double h = x[i + 1] - x[i];
    if (std::fabs(h) < DBL_EPSILON)
        return kZeroWidthInterval;
    // a and b are the weights of the left and right knot and sum to 1; at a knot the cubic term
    // vanishes, leaving that knot's y.
    const double a = (x[i + 1] - xv) / h;
    const double b = (xv - x[i]) / h;
    const double c = ((b * b * b - b) * y2[i + 1] + (a * a * a - a) * y2[i]) * (h * h) * 0.16666666666666666;
    return (c + a * y[i]) + b * y[i + 1];
}

bool allFinite(const double* values, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

} // namespace

int ResampledCount(const double* x, const double* y, int n, double step)
{
    if (!x || !y || n < 2 || !std::isfinite(step) || step <= 0.0 || !allFinite(x, n) || !allFinite(y, n))
        return 0;
    const double span = x[n - 1] - x[0];
    // Span 10 with step 3 gives trunc(4.33) = 4 points, at offsets 0, 3, 6 and 9.
    const double count = std::trunc((std::fabs(span) + kEps) / step + 1.0);
    // Tested as a double, since converting an oversized or NaN count to int would be undefined.
    if (!(count >= 1.0) || count > double(kMaxResampledPoints))
        return 0;
    return int(count);
}

bool ResampleByCubicSplineInto(const double* x, const double* y, int n, double step, double* newX,
                               double* newY, double* y2, double* u)
{
    const int total = ResampledCount(x, y, n, step);
    if (total < 1 || !newX || !newY || !y2 || !u)
        return false;
    const bool ascending = x[1] - x[0] > 0;
    // Each point is computed from x[0], so rounding errors do not accumulate along the grid.
    for (int i = 0; i < total; ++i)
        newX[i] = ascending ? x[0] + i * step : x[0] - i * step;
    if (!CubicSplineSecondDerivatives(x, y, n, y2, u))
        return false;

    // One knot index for the whole walk: the grid is monotonic, so it never goes back.
    int k = 1;
    for (int i = 0; i < total; ++i) {
        const double xv = newX[i];
        if (ascending) {
            // The bound k < n - 1 keeps k a valid upper knot. At ordinary magnitudes kEps is lost
            // in the sum, so xv equal to x[k] stays in this interval, where a = 0 and b = 1 yield
            // y[k].
            while (k < n - 1 && xv + kEps > x[k])
                ++k;
            newY[i] = std::fabs(xv - x[k - 1]) < kEps ? y[k - 1] : evaluate(k - 1, x, y, y2, xv);
        } else {
            while (k < n - 1 && xv + kEps < x[k])
                ++k;
            newY[i] = std::fabs(xv - x[k]) < kEps ? y[k] : evaluate(k - 1, x, y, y2, xv);
        }
    }
    return true;
}

bool ResampleByCubicSpline(const double* x, const double* y, int n, double step,
                           std::unique_ptr<double[]>& newX, std::unique_ptr<double[]>& newY, int& newCount)
{
    // The old arrays are freed before the input is read, so x and y must not point into them.
    newX.reset();
    newY.reset();
    newCount = 0;
    const int total = ResampledCount(x, y, n, step);
    if (total < 1)
        return false;
    std::unique_ptr<double[]> gridX(new (std::nothrow) double[total]);
    std::unique_ptr<double[]> gridY(new (std::nothrow) double[total]);
    // One block serves both work arrays: y2 in the first n values, u in the second.
    std::unique_ptr<double[]> work(new (std::nothrow) double[2 * size_t(n)]);
    if (!gridX || !gridY || !work ||
        !ResampleByCubicSplineInto(x, y, n, step, gridX.get(), gridY.get(), work.get(), work.get() + n))
        return false;
    newX = std::move(gridX);
    newY = std::move(gridY);
    newCount = total;
    return true;
}

} // namespace SpectrumMath
