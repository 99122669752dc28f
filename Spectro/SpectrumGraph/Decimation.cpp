/*
 * Reduces a data series to polylines with few points per pixel column, so that dense data keeps
 * its visible peaks. Consecutive points in one column form a run, of which flush emits the first,
 * lowest, highest and last. A value that is not finite ends the current polyline and leaves a gap.
 * Finished polylines are appended to out, which is not cleared.
 */
#include "Spectro/SpectrumGraph/Decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SpectrumGraph {

namespace {

// One run of points in one column: indexes of its first, lowest, highest and last point.
struct Run {
    size_t first, low, high, last;
};

// Sorting the indexes restores the data order, and an index holding several roles is emitted once:
// a run of a single point gives one point, not four.
void flush(const Run& run, const double* x, const double* y, const PlotMapping& map, std::vector<QPointF>& line)
{
    size_t idx[4] = {run.first, run.low, run.high, run.last};
    std::sort(std::begin(idx), std::end(idx));
    size_t previous = std::numeric_limits<size_t>::max();
    for (size_t i : idx) {
        if (i == previous)
            continue;
        previous = i;
        const QPointF pt(map.toX(x[i]), map.toY(y[i]));
        if (std::isfinite(pt.y())) // a value far outside the Y range may map beyond the doubles
            line.push_back(pt);
    }
}

} // namespace

void DecimatePolyline(const double* x, const double* y, size_t count, const PlotMapping& map,
                      std::vector<std::vector<QPointF>>& out)
{
    // A span that is not finite maps every point to NaN: nothing is drawn for it.
    if (!x || !y || count == 0 || !(map.x1 > map.x0) || !(map.y1 > map.y0) || map.device.width() <= 0 ||
        !std::isfinite(map.x1 - map.x0) || !std::isfinite(map.y1 - map.y0))
        return;
    const double left = map.device.left();
    const double right = map.device.right();
    // Points beyond either side share one column per side, so long stretches off the plot collapse
    // into one run. It also keeps the cast to values inside the device.
    auto columnOf = [&](double px) -> long long {
        if (px < left)
            return std::numeric_limits<long long>::min();
        if (px >= right)
            return std::numeric_limits<long long>::max();
        return static_cast<long long>(std::floor(px));
    };

    std::vector<QPointF> line;
    bool inRun = false;
    long long column = 0;
    Run run{};
    for (size_t i = 0; i < count; ++i) {
        const double px = map.toX(x[i]);
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(px)) {
            if (inRun)
                flush(run, x, y, map, line);
            inRun = false;
            if (!line.empty())
                out.push_back(std::move(line));
            // A moved-from vector has no guaranteed content, so it is cleared before reuse.
            line.clear();
            continue;
        }
        const long long c = columnOf(px);
        if (inRun && c == column) {
            run.last = i;
            if (y[i] < y[run.low])
                run.low = i;
            if (y[i] > y[run.high])
                run.high = i;
            continue;
        }
        if (inRun)
            flush(run, x, y, map, line);
        inRun = true;
        column = c;
        run = {i, i, i, i};
    }
    if (inRun)
        flush(run, x, y, map, line);
    if (!line.empty())
        out.push_back(std::move(line));
}

} // namespace SpectrumGraph
