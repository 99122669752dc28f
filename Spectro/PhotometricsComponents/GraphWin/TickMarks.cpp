/*
 * Computes where an axis has its tick marks and draws them along the plot frame. All state lives
 * in AxisTicks and is built in order: CalcTicValues sets count and values, CalcXTicPixels or
 * CalcYTicPixels turns them into pixels, spacing and minor offsets, and PlotTics draws from those.
 * The style must stay the same through these steps, because each of them branches on it. Interval
 * 0 and the last one may be shorter than the rest in nice-number mode, which shapes much of the
 * spacing and minor tick code.
 */
#include "Spectro/PhotometricsComponents/GraphWin/TickMarks.h"

#include "Platform/Base/CNumeric.h"
#include "Spectro/PhotometricsComponents/GraphWin/PixelTransform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace GraphWin {

// Fills count + 1 entries, so out needs room for one more than the number of intervals. The last
// is assigned and not computed, so it equals high exactly.
void CalcFixedTics(double low, double high, int count, double* out)
{
    out[0] = low;
    for (int i = 1; i < count; ++i)
        out[i] = low + (double(i) / double(count)) * (high - low);
    out[count] = high;
}

namespace {

// Powers of ten far beyond any double's exponent end the searches.
constexpr int kMaxExponent = 400;

} // namespace

// Puts ticks on multiples of a round step and the limits themselves at both ends. From 3 to 47 the
// range 44 gives power 100 and n 0.44, hence step 10 and the table 3, 10, 20, 30, 40, 47, which is
// five intervals. The work is done in ascending order and turned round at the end if a was the
// larger.
int CalcFloatingTics(double a, double b, double* out)
{
    double lo = a, hi = b;
    const bool reversed = a > b;
    if (reversed)
        std::swap(lo, hi);
    double range = hi - lo;
    // The range is tested as well because two finite limits can overflow it, as -1e308 and 1e308
    // do.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(range)) {
        CalcFixedTics(a, b, kFixedIntervals, out);
        return kFixedIntervals;
    }
    if (std::fabs(range) < kFloatEpsilon) {
        out[0] = a;
        out[1] = b;
        return 1;
    }
    double factor = 1.0;
    // Small ranges are scaled up by powers of ten so that the absolute nudge of 5.1e-7 below stays
    // small beside the step. A range of 0.05 becomes 5 with factor 100, and the results are
    // divided by 100 again.
    if (range < 0.2) {
        for (int k = 1; k < kMaxExponent && range * factor < 1.0; ++k)
            factor *= 10.0;
        range *= factor;
        lo *= factor;
        hi *= factor;
    }
    int e = 0;
    double power = 1.0;
    while (range / power > 1.0 && e < kMaxExponent) {
        ++e;
        power *= 10.0;
    }
    // Rounding to three decimals makes a ratio a hair above 0.25 choose the same step as 0.25
    // itself.
    const double n = Platform::cStrtod(Platform::cFormat("%5.3f", range / power).constData());
    // n is a fraction of the power of ten, and the step grows with it so that about five steps at
    // most span the range: 0.5 / 0.1 and 1.0 / 0.2 both give five.
    const double s = n <= 0.1 ? 0.02 : n <= 0.25 ? 0.05 : n <= 0.5 ? 0.1 : 0.2;
    const double step = power * s;

    double table[kMaxTicks];
    int v = 2;
    table[0] = lo;
    // The first multiple of step above lo. A lo that already is a multiple moves on to the next,
    // so lo 2 with step 2 gives 4 and not a second tick at 2.
    table[1] = std::floor(lo / step + 1.00000051) * step;
    if (hi <= table[1]) {
        table[1] = hi;
    } else {
        for (int j = 1;; ++j) {
            if (v == kMaxTicks) { // more than the table holds: ten equal intervals
                CalcFixedTics(a, b, kFixedIntervals, out);
                return kFixedIntervals;
            }
            // The nudge lets a candidate that rounding left just below hi still count as having
            // reached it; otherwise a tick would sit right beside the limit.
            table[v] = double(j) * step + table[1] + 5.1e-7;
            if (table[v++] >= hi)
                break;
        }
        // The candidate that reached or passed hi is replaced by hi, so the last interval may be
        // short.
        table[v - 1] = hi;
    }
    if (reversed)
        std::reverse(table, table + v);
    for (int i = 0; i < v; ++i)
        out[i] = factor != 1.0 ? table[i] / factor : table[i];
    // The ends are the limits themselves, whatever the scaling rounded.
    out[0] = a;
    out[v - 1] = b;
    return v - 1;
}

// At 96 dpi half is 48: a spacing below 48 pixels gives 1 mark, 48 to 144 gives 4, and more gives
// 9. At dpi 0 half is 0, so each positive spacing gives 9.
int NumberOfMinorTicMarks(int spacing, int dpi)
{
    const int half = int(std::trunc(dpi * 0.5 + 0.50001));
    if (spacing < half)
        return 1;
    if (spacing <= half + dpi)
        return 4;
    return 9;
}

void CalcTicValues(AxisTicks& axis, double high, double low)
{
    if (axis.style)
        axis.count = CalcFloatingTics(low, high, axis.values);
    else {
        axis.count = kFixedIntervals;
        CalcFixedTics(low, high, axis.count, axis.values);
    }
}

namespace {

// trunc(v + 0.50001) held within the pixel bounds.
int roundPixel(double v)
{
    return ClampPixel(v);
}

void minorTicks(AxisTicks& axis, int minorMode, int dpi)
{
    const int n = axis.count;
    const auto dist = [&](int i, int j) { return std::abs(axis.pixels[j] - axis.pixels[i]); };
    // Interval 0 may be cut short by the limit, so with more than three intervals the second one
    // is measured. With three, the larger of the first two is taken.
    if (n > 3)
        axis.majorSpacing = dist(1, 2);
    else if (n == 3)
        axis.majorSpacing = std::max(dist(0, 1), dist(1, 2));
    else if (n >= 1)
        axis.majorSpacing = dist(0, 1);
    if (!minorMode)
        return;
    axis.minorCount = NumberOfMinorTicMarks(axis.majorSpacing, minorMode == 1 ? dpi : 0);
    // A spacing of 50 with 4 marks gives offsets 10, 20, 30 and 40. The integer division truncates
    // each offset by itself, so errors do not add up.
    for (int j = 1; j <= axis.minorCount; ++j)
        axis.minorOffsets[j - 1] = (j * axis.majorSpacing) / (axis.minorCount + 1);
}

} // namespace

void CalcXTicPixels(AxisTicks& axis, const Rect& plot, double high, double low, int minorMode, int dpi)
{
    const int width = std::abs(plot.right - plot.left);
    const int n = std::clamp(axis.count, 0, kMaxTicks - 1);
    if (axis.style) {
        double units = high - low;
        if (units == 0.0)
            units = kFloatEpsilon;
        // On a reversed axis the numerator and units are both negative, so the pixel offset stays
        // positive: low 10, high 0 and width 500 put the value 8 at 100 pixels from the left.
        const double perPixel = units / width;
        for (int i = 0; i <= n; ++i)
            axis.pixels[i] = width == 0
                                 ? plot.left
                                 : std::clamp(roundPixel((axis.values[i] - low) / perPixel) + plot.left,
                                              kMinPixel, kMaxPixel);
        minorTicks(axis, minorMode, dpi);
    } else {
        for (int i = 0; i <= n; ++i)
            axis.pixels[i] = roundPixel(double(i) / n * width) + plot.left;
    }
}

void CalcYTicPixels(AxisTicks& axis, const Rect& plot, double high, double low, int minorMode, int dpi)
{
    const int height = std::abs(plot.bottom - plot.top);
    const int n = std::clamp(axis.count, 0, kMaxTicks - 1);
    if (axis.style) {
        double units = high - low;
        if (units == 0.0)
            units = kFloatEpsilon;
        // Pixel rows grow downwards, so the distance from low is subtracted from the bottom edge.
        for (int i = 0; i <= n; ++i)
            axis.pixels[i] =
                height == 0 ? plot.bottom
                            : std::clamp(plot.bottom - roundPixel((axis.values[i] - low) / (units / height)),
                                         kMinPixel, kMaxPixel);
        minorTicks(axis, minorMode, dpi);
    } else {
        // Entry 0 lands on the bottom and entry n on the top: with height 200 and n 10, entry 3 is
        // 140 pixels below the top.
        for (int i = 0; i <= n; ++i)
            axis.pixels[i] = plot.top + roundPixel(double(n - i) / n * height);
    }
}

namespace {

void tick(DrawSink& sink, int x1, int y1, int x2, int y2)
{
    sink.moveTo({x1, y1});
    sink.lineTo({x2, y2});
}

} // namespace

void PlotTics(DrawSink& sink, const Rect& plot, const AxisTicks& x, const AxisTicks& left,
              const AxisTicks& right, int minorMode, int tmHeight)
{
    const int longLen = tmHeight / 2, shortLen = tmHeight / 4;
    // In nice-number mode i % 1 is 0, so each major mark is long; with ten equal intervals the odd
    // ones are short.
    const auto len = [&](const AxisTicks& a, int i) {
        return i % (a.style ? 1 : 2) == 0 ? longLen : shortLen;
    };
    // Gives 0 when minor marks are off or the intervals are fixed, because minorCount is not
    // updated in those cases and may be stale.
    const auto minors = [&](const AxisTicks& a) { return a.style && minorMode ? a.minorCount : 0; };

    // Bottom edge, right to left.
    const int xm = minors(x);
    for (int i = x.count - 1; i >= 1; --i) {
        for (int j = 0; j < xm; ++j)
            if (x.pixels[i] + x.minorOffsets[j] < plot.right)
                tick(sink, x.pixels[i] + x.minorOffsets[j], plot.bottom, x.pixels[i] + x.minorOffsets[j],
                     plot.bottom - shortLen);
        tick(sink, x.pixels[i], plot.bottom, x.pixels[i], plot.bottom - len(x, i));
    }
    if (x.count >= 1)
        for (int j = xm - 1; j >= 0; --j) {
            // Minor marks of the first interval are counted back from tick 1 by a full spacing,
            // since tick 0 may sit closer. With tick 1 at 30, spacing 50 and the left edge at 0,
            // offsets 40 and 30 give marks at 20 and 10; offset 20 gives 0 and ends the loop, as
            // smaller offsets lie further left.
            const int px = x.pixels[1] - x.majorSpacing + x.minorOffsets[j];
            if (px <= plot.left)
                break;
            tick(sink, px, plot.bottom, px, plot.bottom - shortLen);
        }

    // Left edge, bottom to top.
    const int lm = minors(left);
    if (left.count >= 1)
        for (int j = 0; j < lm; ++j) {
            const int py = left.pixels[1] + left.majorSpacing - left.minorOffsets[j];
            if (py < plot.bottom)
                tick(sink, plot.left, py, plot.left + shortLen, py);
        }
    for (int i = 1; i < left.count; ++i) {
        tick(sink, plot.left, left.pixels[i], plot.left + len(left, i), left.pixels[i]);
        // The last interval may be shorter than the spacing, so marks that would reach or pass the
        // top edge are left out.
        for (int j = 0; j < lm; ++j)
            if (left.pixels[i] - left.minorOffsets[j] > plot.top)
                tick(sink, plot.left, left.pixels[i] - left.minorOffsets[j], plot.left + shortLen,
                     left.pixels[i] - left.minorOffsets[j]);
    }

    // Top edge, left to right.
    if (x.count >= 1)
        for (int j = 0; j < xm; ++j) {
            const int px = x.pixels[1] - x.majorSpacing + x.minorOffsets[j];
            if (px > plot.left)
                tick(sink, px, plot.top, px, plot.top + shortLen);
        }
    for (int i = 1; i < x.count; ++i) {
        tick(sink, x.pixels[i], plot.top, x.pixels[i], plot.top + len(x, i));
        for (int j = 0; j < xm; ++j)
            if (x.pixels[i] + x.minorOffsets[j] < plot.right)
                tick(sink, x.pixels[i] + x.minorOffsets[j], plot.top, x.pixels[i] + x.minorOffsets[j],
                     plot.top + shortLen);
    }

    // Right edge, top to bottom.
    const int rm = minors(right);
    for (int i = right.count - 1; i >= 1; --i) {
        for (int j = 0; j < rm; ++j)
            if (right.pixels[i] - right.minorOffsets[j] > plot.top)
                tick(sink, plot.right, right.pixels[i] - right.minorOffsets[j], plot.right - shortLen,
                     right.pixels[i] - right.minorOffsets[j]);
        tick(sink, plot.right, right.pixels[i], plot.right - len(right, i), right.pixels[i]);
    }
    if (right.count >= 1)
        for (int j = 0; j < rm; ++j) {
            const int py = right.pixels[1] + right.majorSpacing - right.minorOffsets[j];
            if (py < plot.bottom)
                tick(sink, plot.right, py, plot.right - shortLen, py);
        }
}

} // namespace GraphWin
