// The ranges and tick values of a graph axis, for any numbers a data set can hold: a range too
// narrow for the magnitude of its values is widened in proportion to that magnitude, and the ticks
// are multiples of a step of 1, 2 or 5 times a power of ten that is never finer than the numbers
// can show, at most kMaxTicks of them. Plain numbers only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace SpectrumGraph {

inline constexpr int kMaxTicks = 200;

struct AxisTicks {
    double step = 1;
    std::vector<double> values; // ascending, distinct, at most kMaxTicks
};

// About `wanted` intervals over [lo, hi]; no ticks for a range that is not finite or not ordered.
AxisTicks MakeAxisTicks(double lo, double hi, int wanted);

// Ticks along an axis `length` pixels long whose labels, `labelWidth(value, step)` pixels wide and
// centred on their ticks, keep at least `gap` pixels apart: fewer ticks are asked for until the
// widest label fits, and if even two intervals are too many, only every k-th tick is kept.
AxisTicks FitAxisTicks(double lo, double hi, int wanted, double length, double gap,
                       const std::function<double(double value, double step)>& labelWidth);

struct AxisRange {
    double lo, hi;
};

// [lo, hi] widened around its middle when it is narrower than the numbers resolve: by 0.5 each
// way for ordinary magnitudes (a single value v shows as v - 0.5 .. v + 0.5), and in proportion
// to the magnitude where 0.5 would be lost to rounding. Nothing for ends that are not finite or
// for a width that overflows.
std::optional<AxisRange> DrawableRange(double lo, double hi);

} // namespace SpectrumGraph
