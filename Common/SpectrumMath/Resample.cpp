#include "Common/SpectrumMath/Resample.h"

#include "Common/SpectrumMath/CubicSpline.h"

#include <cfloat>
#include <cmath>
#include <new>

namespace SpectrumMath {

namespace {

// The tolerance of the grid walk (the smallest normal float).
constexpr double kEps = FLT_MIN;

bool allFinite(const double* values, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

} // namespace

bool ResampleByCubicSpline(const double* x, const double* y, int n, double step,
                           std::unique_ptr<double[]>& newX, std::unique_ptr<double[]>& newY, int& newCount)
{
    newX.reset();
    newY.reset();
    newCount = 0;
    if (!x || !y || n < 2 || !std::isfinite(step) || step <= 0.0 || !allFinite(x, n) || !allFinite(y, n))
        return false;
    const double span = x[n - 1] - x[0];
    const double count = std::trunc((std::fabs(span) + kEps) / step + 1.0);
    if (!(count >= 1.0) || count > double(kMaxResampledPoints))
        return false;
    const int total = int(count);

    std::unique_ptr<double[]> gridX(new (std::nothrow) double[total]);
    std::unique_ptr<double[]> gridY(new (std::nothrow) double[total]);
    std::unique_ptr<double[]> work(new (std::nothrow) double[n]());
    if (!gridX || !gridY || !work)
        return false;

    const bool ascending = x[1] - x[0] > 0;
    for (int i = 0; i < total; ++i) {
        gridX[i] = ascending ? x[0] + i * step : x[0] - i * step;
        gridY[i] = 0.0;
    }
    if (!CubicSplineSecondDerivatives(x, y, n, work.get()))
        return false;

    // One knot index for the whole walk: the grid is monotonic, so it never goes back.
    int k = 1;
    for (int i = 0; i < total; ++i) {
        const double xv = gridX[i];
        if (ascending) {
            while (k < n - 1 && xv + kEps > x[k])
                ++k;
            gridY[i] =
                std::fabs(xv - x[k - 1]) < kEps ? y[k - 1] : CubicSplineEvaluate(k - 1, x, y, work.get(), xv);
        } else {
            while (k < n - 1 && xv + kEps < x[k])
                ++k;
            gridY[i] = std::fabs(xv - x[k]) < kEps ? y[k] : CubicSplineEvaluate(k - 1, x, y, work.get(), xv);
        }
    }
    newX = std::move(gridX);
    newY = std::move(gridY);
    newCount = total;
    return true;
}

} // namespace SpectrumMath
