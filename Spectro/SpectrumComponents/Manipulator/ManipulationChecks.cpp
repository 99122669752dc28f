/*
 * Checks shared by the computations: whether results are usable, and which part of X two ranges
 * have in common. The range functions read X in either direction and rely on its being monotonic.
 */
#include "Spectro/SpectrumComponents/Manipulator/ManipulationMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Manipulation {

namespace {

// The single-precision 1e30 and 1e-34 as doubles: results must survive a float.
constexpr double kLargest = 1.0000000150474662e30;
constexpr double kSmallest = 1.1754943508222875e-34;

} // namespace

int ValidateResult(const double* y, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const double v = y[i];
        const double m = std::fabs(v);
        // Zero passes, as the lower test starts above DBL_MIN; infinity fails against kLargest.
        if (v == DBL_MAX || std::isnan(v) || m > kLargest || (m > DBL_MIN && m < kSmallest))
            return kOutOfRange;
    }
    return kNoMessage;
}

double MeanSpacing(const Curve& c)
{
    return std::fabs(c.x[c.count - 1] - c.x[0]) / (c.count - 1);
}

bool Overlap(const Curve& a, const Curve& b, double& lo, double& hi)
{
    if (a.count < 1 || b.count < 1)
        return false;
    const auto [minA, maxA] = std::minmax(a.x[0], a.x[a.count - 1]);
    const auto [minB, maxB] = std::minmax(b.x[0], b.x[b.count - 1]);
    // Ranges that only touch still overlap: [1, 2] and [2, 3] give lo = hi = 2.
    if (!(maxA >= minB && maxB >= minA))
        return false;
    lo = std::max(minA, minB);
    hi = std::min(maxA, maxB);
    return true;
}

bool TrimIndices(const double* x, int count, double lo, double hi, int& first, int& last)
{
    if (count < 1)
        return false;
    // The first two points decide the direction; a single point counts as ascending.
    const bool ascending = count < 2 || x[1] - x[0] >= 0;
    first = -1;
    last = -1;
    for (int i = 0; i < count; ++i) {
        if (ascending ? x[i] >= lo : x[i] <= hi) {
            first = i;
            break;
        }
    }
    for (int i = count - 1; i >= 0; --i) {
        if (ascending ? x[i] <= hi : x[i] >= lo) {
            last = i;
            break;
        }
    }
    // An interval between two neighbours crosses the indices: for X 1, 2, 3 and [2.2, 2.8], first
    // is 2 and last is 1, hence false.
    return first >= 0 && last >= 0 && first <= last;
}

} // namespace Manipulation
