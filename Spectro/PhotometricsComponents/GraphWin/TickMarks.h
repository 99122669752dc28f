// Tick marks of one axis: values (nice numbers or ten equal intervals), their pixels in the plot
// rectangle, the minor subdivision, and the drawing of the marks along the plot frame.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

namespace GraphWin {

class DrawSink;

inline constexpr int kMaxTicks = 11; // entries of a tick table
inline constexpr int kFixedIntervals = 10;
inline constexpr int kMaxMinorTicks = 9;

struct AxisTicks {
    int count = 0; // intervals: the table holds count + 1 entries
    double values[kMaxTicks] = {};
    int pixels[kMaxTicks] = {};
    int style = 1; // nonzero: nice numbers; 0: ten equal intervals
    int majorSpacing = 0;
    int minorCount = 0;
    int minorOffsets[kMaxMinorTicks] = {};
};

// Nice-number ticks from a to b (either order; the table follows it); the number of intervals.
// Limits that are not finite, or a table that would need more than 11 entries, give ten equal
// intervals instead.
ORVEXA_EXPORT int CalcFloatingTics(double a, double b, double* out);
// Ten (count) equal intervals from low to high.
ORVEXA_EXPORT void CalcFixedTics(double low, double high, int count, double* out);

// Minor marks between majors spacing pixels apart on a device of dpi dots per inch: 1, 4 or 9.
ORVEXA_EXPORT int NumberOfMinorTicMarks(int spacing, int dpi);

// Tick values of one axis from its limits (high end, low end) in its style.
ORVEXA_EXPORT void CalcTicValues(AxisTicks& axis, double high, double low);
// Pixels of the X axis along plot, of a Y axis up plot; then spacing and minor offsets for an
// axis in nice-number mode (minorMode 0: none; 1 from dpi; other: as dpi 0).
ORVEXA_EXPORT void CalcXTicPixels(AxisTicks& axis, const Rect& plot, double high, double low, int minorMode,
                                  int dpi);
ORVEXA_EXPORT void CalcYTicPixels(AxisTicks& axis, const Rect& plot, double high, double low, int minorMode,
                                  int dpi);

// Draws the interior marks along the four edges of plot: X at bottom and top, left Y at the left,
// right Y at the right. Long marks are tmHeight / 2, short ones tmHeight / 4.
ORVEXA_EXPORT void PlotTics(DrawSink& sink, const Rect& plot, const AxisTicks& x, const AxisTicks& left,
                            const AxisTicks& right, int minorMode, int tmHeight);

} // namespace GraphWin
