// Time units of the kinetics data: 0 seconds, 1 minutes, 2 hours.
#pragma once

namespace Kinetics {

enum TimeUnit : int { TimeUnitSeconds = 0, TimeUnitMinutes = 1, TimeUnitHours = 2 };

inline bool IsTimeUnit(int unit)
{
    return unit >= TimeUnitSeconds && unit <= TimeUnitHours;
}

// value, given in unit from, in unit to; a unit outside 0..2 leaves the value as it is.
inline double ConvertTimeUnit(double value, int from, int to)
{
    if (!IsTimeUnit(from) || !IsTimeUnit(to))
        return value;
    // Towards smaller units a product, towards larger ones a quotient (exact for whole minutes).
    static constexpr double kFactor[] = {3600.0, 60.0, 1.0, 60.0, 3600.0};
    return to < from ? value * kFactor[to - from + 2] : value / kFactor[to - from + 2];
}

} // namespace Kinetics
