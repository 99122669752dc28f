#include "Spectro/SpectrumGraph/AxisTicks.h"

#include <cmath>

namespace SpectrumGraph {

namespace {

double niceStep(double span, int ticks)
{
    if (!(span > 0) || ticks < 1)
        return 1;
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * power;
}

} // namespace

AxisTicks MakeAxisTicks(double lo, double hi, int wanted)
{
    AxisTicks ticks;
    ticks.step = niceStep(hi - lo, wanted);
    for (double v = std::ceil(lo / ticks.step) * ticks.step; v <= hi + ticks.step * 1e-9; v += ticks.step)
        ticks.values.push_back(v);
    return ticks;
}

} // namespace SpectrumGraph
