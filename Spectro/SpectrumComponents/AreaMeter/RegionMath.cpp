/*
 * Turns region limits into data points and sums the area between them. Both public calculations
 * first reject limits outside the data, then derive an index from an even step, with Clamp keeping
 * it inside the arrays.
 */
#include "Spectro/SpectrumComponents/AreaMeter/RegionMath.h"

#include <algorithm>
#include <cmath>

namespace AreaMeter {

namespace {

double Step(const PointSpan& points)
{
    return std::fabs(points.X0() - points.XN()) / double(points.n - 1);
}

// The negated test also sends a NaN to 0 before it can reach the integer cast.
std::ptrdiff_t Clamp(const PointSpan& points, double index)
{
    // The X values are only nearly even: a limit at the last point may compute just past it.
    if (!(index > 0))
        return 0;
    if (index >= double(points.n - 1))
        return points.n - 1;
    return std::ptrdiff_t(index);
}

} // namespace

bool SnapToDataPoint(const PointSpan& points, double& value)
{
    if (!points.Contains(value))
        return false;
    const double lo = points.Lowest();
    const double hi = points.Highest();
    const double step = (hi - lo) / double(points.n - 1);
    const std::ptrdiff_t k = step > 0 ? Clamp(points, std::trunc((value - lo) / step + 0.5)) : 0;
    // k counts from the lowest X, so falling data is mirrored: for X 10, 8, 6 and value 7, k is 1
    // and x[3 - 1 - 1] gives 8.
    value = points.X0() < points.XN() ? points.x[k] : points.x[points.n - 1 - k];
    return true;
}

std::ptrdiff_t PointIndex(const PointSpan& points, double limit)
{
    const double h = Step(points);
    if (!(h > 0))
        return 0;
    // The offset runs along the index, so a halfway limit takes the higher index: 7 in X 10, 8, 6
    // gives trunc((3 + 1) / 2) = 2.
    const double offset = points.X0() > points.XN() ? points.X0() - limit : limit - points.X0();
    return Clamp(points, std::trunc((offset + h / 2) / h));
}

bool IntegrateTrapezoid(const PointSpan& points, double start, double end, bool zeroBaseline, double& area)
{
    if (!points.Contains(start) || !points.Contains(end))
        return false;
    const double h = Step(points);
    const std::ptrdiff_t i = PointIndex(points, start);
    const std::ptrdiff_t j = PointIndex(points, end);
    const std::ptrdiff_t lo = std::min(i, j);
    const std::ptrdiff_t hi = std::max(i, j);
    // Summed from the smaller X towards the larger, so rising and falling data agree exactly.
    double sum = 0;
    if (points.X0() > points.XN()) {
        for (std::ptrdiff_t k = hi; k >= lo; --k)
            sum += points.y[k];
    } else {
        for (std::ptrdiff_t k = lo; k <= hi; ++k)
            sum += points.y[k];
    }
    const double mid = (points.y[i] + points.y[j]) * 0.5;
    // For y 1, 2, 3 and h 1 this is 6 - 2 = 4; the chord takes off 1 x 2 x 2 = 4, leaving 0.
    double a = h * (sum - mid);
    if (!zeroBaseline)
        a = a - h * double(hi - lo) * mid;
    area = a;
    return true;
}

} // namespace AreaMeter
