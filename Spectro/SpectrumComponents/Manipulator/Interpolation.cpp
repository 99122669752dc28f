/*
 * Offers round pitches for a curve and resamples it at a chosen one. PitchChoices scales a fixed
 * table to the mean spacing, and Interpolate refuses unsuitable input before the spline runs.
 */
#include "Common/SpectrumMath/Resample.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulationMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace Manipulation {

namespace {

constexpr double kPitchTable[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0};

} // namespace

int PitchChoices(const Curve& c, std::array<double, 4>& choices)
{
    if (c.count < 2)
        return kTooFewPoints;
    const double s = MeanSpacing(c);
    if (!(s > 0) || !std::isfinite(s))
        return kTooFewPoints;
    // Brings the spacing to about 0.1 to 1. For 0.3 the scale is 1 and i stops at 0.5 (index 5),
    // so b is 1 and the choices are 0.02, 0.05, 0.1 and 0.2, all finer than the spacing.
    const double scale = std::pow(10.0, std::ceil(std::log10(s)));
    const double r = s / scale;
    int i = 0;
    while (i < 7 && !(r <= kPitchTable[i] + DBL_EPSILON))
        ++i;
    const int b = std::max(i, 4) - 4;
    for (int j = 0; j < 4; ++j)
        choices[size_t(j)] = scale * kPitchTable[b + j];
    return kNoMessage;
}

int PitchDecimals(double firstChoice)
{
    // 0.02 gives 2 decimals; 5 gives 0.
    const int d = -int(std::floor(std::log10(firstChoice)));
    return d > 0 ? d : 0;
}

Result Interpolate(const Curve& c, double pitch, double intervalLimit)
{
    if (c.count < 2)
        return Result::refused(kTooFewPoints);
    // The negated test refuses NaN too. FLT_MIN makes a limit of 0 refuse a pitch of 0, which
    // would be a divisor below.
    if (!(intervalLimit + FLT_MIN <= pitch))
        return Result::refused(kPitchTooSmall);
    const double span = std::fabs(c.x[c.count - 1] - c.x[0]);
    if (!(std::trunc(span / pitch) < kMaxInterpolatedPoints + 1))
        return Result::refused(kTooManyPoints);
    std::unique_ptr<double[]> newX, newY;
    int newCount = 0;
    if (!SpectrumMath::ResampleByCubicSpline(c.x, c.y, c.count, pitch, newX, newY, newCount))
        return Result::refused(kLackOfMemory);
    // Copying into the vectors can run out of memory as well; it ends as the same refusal.
    try {
        Result r;
        r.x.assign(newX.get(), newX.get() + newCount);
        r.y.assign(newY.get(), newY.get() + newCount);
        r.type = c.type;
        return r;
    } catch (const std::bad_alloc&) {
        return Result::refused(kLackOfMemory);
    }
}

} // namespace Manipulation
