// The tick values of a graph axis: a step of 1, 2 or 5 times a power of ten, and the multiples
// of it inside the range. Plain numbers only.
#pragma once

#include <vector>

namespace SpectrumGraph {

struct AxisTicks {
    double step = 1;
    std::vector<double> values; // ascending
};

// About `wanted` intervals over [lo, hi].
AxisTicks MakeAxisTicks(double lo, double hi, int wanted);

} // namespace SpectrumGraph
