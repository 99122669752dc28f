#include "Spectro/SpectrumGraph/AxisTicks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace SpectrumGraph {

namespace {

// A range narrower than this many steps of the numbers' resolution is widened.
constexpr double kMinSpanUlps = 256;
// How far a single value is widened each way, relative to its magnitude.
constexpr double kRelativeHalfWidth = 1e-9;
constexpr double kHalfWidth = 0.5;

// The spacing of doubles near the larger magnitude of a and b.
double resolution(double a, double b)
{
    const double magnitude = std::max(std::abs(a), std::abs(b));
    return std::max(magnitude * DBL_EPSILON, DBL_TRUE_MIN);
}

// 1, 2 or 5 times a power of ten, not below raw rounded to the nearest of them.
double niceStep(double raw)
{
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    const double step = (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * power;
    return std::isfinite(step) && step > 0 ? step : raw;
}

} // namespace

AxisTicks MakeAxisTicks(double lo, double hi, int wanted)
{
    AxisTicks ticks;
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
        return ticks;
    wanted = std::clamp(wanted, 2, kMaxTicks);
    // hi / n - lo / n: no overflow for ends near the largest doubles.
    const double raw = std::max(hi / wanted - lo / wanted, 4 * resolution(lo, hi));
    ticks.step = niceStep(raw);
    // Ticks are whole multiples n * step. As the step is at least four doubles apart, every n here
    // is below 2^53 and exact, and neither n nor n * step overflows for ends inside the doubles.
    const double firstN = std::ceil(lo / ticks.step);
    const double lastN = std::floor(hi / ticks.step + 1e-9);
    if (!std::isfinite(firstN) || !std::isfinite(lastN) || lastN < firstN)
        return ticks;
    const int count = int(std::min(lastN - firstN + 1, double(kMaxTicks)));
    for (int k = 0; k < count; ++k) {
        const double v = (firstN + k) * ticks.step;
        if (std::isfinite(v) && (ticks.values.empty() || v > ticks.values.back()))
            ticks.values.push_back(v);
    }
    return ticks;
}

AxisTicks FitAxisTicks(double lo, double hi, int wanted, double length, double gap,
                       const std::function<double(double value, double step)>& labelWidth)
{
    AxisTicks ticks = MakeAxisTicks(lo, hi, wanted);
    // Pixels between neighbouring ticks, against the room the widest label needs.
    const auto fits = [&](const AxisTicks& t, double& needed) {
        needed = 0;
        for (double v : t.values)
            needed = std::max(needed, labelWidth(v, t.step));
        needed += gap;
        return t.values.size() < 2 || length * (t.values[1] - t.values[0]) / (hi - lo) >= needed;
    };
    double needed = 0;
    for (int attempt = 0; attempt < 8 && !fits(ticks, needed); ++attempt) {
        const double spacing = length * (ticks.values[1] - ticks.values[0]) / (hi - lo);
        const int fewer = std::max(2, int(std::min<double>(wanted - 1, wanted * spacing / needed)));
        if (fewer >= wanted && wanted == 2)
            break;
        wanted = std::min(fewer, wanted - 1);
        ticks = MakeAxisTicks(lo, hi, wanted);
    }
    if (fits(ticks, needed))
        return ticks;
    const double spacing = length * (ticks.values[1] - ticks.values[0]) / (hi - lo);
    const size_t stride =
        size_t(std::min(std::ceil(needed / std::max(spacing, 1e-9)), double(ticks.values.size())));
    AxisTicks thinned{ticks.step, {}};
    for (size_t i = 0; i < ticks.values.size(); i += stride)
        thinned.values.push_back(ticks.values[i]);
    return thinned;
}

std::optional<AxisRange> DrawableRange(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
        return std::nullopt;
    const double minSpan = kMinSpanUlps * resolution(lo, hi);
    if (hi - lo >= minSpan)
        return std::isfinite(hi - lo) ? std::optional(AxisRange{lo, hi}) : std::nullopt;
    // A single value gets room each way; a narrow range the least width the numbers resolve.
    const double middle = lo / 2 + hi / 2;
    const double half =
        lo == hi ? std::max({kHalfWidth, std::abs(middle) * kRelativeHalfWidth, minSpan}) : minSpan / 2;
    const AxisRange r{middle - half, middle + half};
    if (!std::isfinite(r.lo) || !std::isfinite(r.hi) || !(r.lo < r.hi) || !std::isfinite(r.hi - r.lo))
        return std::nullopt;
    return r;
}

} // namespace SpectrumGraph
