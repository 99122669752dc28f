// Plain types shared by the graph library: rectangles and points with inclusive edges as the
// graph's layout uses them, colours as 0x00BBGGRR, the result codes, and the pixel bounds.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <climits>

namespace GraphWin {

using COLORREF = DWORD;

// Left, top, right, bottom; the plot frame includes its right and bottom edges.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Marks a break in a transformed series (a point that has no position, such as NaN).
inline constexpr Point kGapPoint{INT_MIN, INT_MIN};

// Pixels are held inside these bounds whatever the data or the limits are.
inline constexpr int kMaxPixel = 8192;
inline constexpr int kMinPixel = -8191;
// The longest side of an image made of the graph (an A4 page at 600 dots per inch is 7016 long):
// a copy of a larger graph is refused rather than made.
inline constexpr int kLargestBitmapSide = kMaxPixel;

// The single-precision epsilon that stands in for an empty range.
inline constexpr double kFloatEpsilon = 1.1920928955078125e-7;

// Result codes of the graph operations.
enum GraphResult : int {
    GRAPH_OK = 1,
    GRAPH_FAILED = 0, // a registry, file or window call failed
    GRAPH_INVALID_ARG = -3,
    GRAPH_NOT_IN_STYLE = -4, // not possible in the graph's present style or mode
    GRAPH_NO_SERIES = -5,
    GRAPH_NO_MEMORY = -6, // also: no bitmap could be made
    GRAPH_MARKER_EXISTS = -7,
    GRAPH_NO_MARKER = -8,
    GRAPH_NOT_ROTATING = -9,
    GRAPH_NO_MATCHING_COLOR = -10,
    GRAPH_NO_AREA = -11,
    GRAPH_NO_CUSTOM_COLORS = -12,
    GRAPH_SERIES_EXISTS = -13,
    GRAPH_NO_HIGHLIGHT_REGION = -14,
    GRAPH_NO_REFERENCE_LINE = -15,
};

// Style flags given to CreateGraph.
enum GraphStyle : DWORD {
    GS_RIGHT_AXIS = 0x02,
    GS_NO_WINDOW = 0x04,
    GS_NO_DATA = 0x08,
    GS_FLIP_MASK = 0x70,
};

// Run-time state bits.
enum GraphStateFlag : DWORD {
    GSF_CROSSHAIR = 0x01,
    GSF_CROSSHAIR_HIDDEN = 0x02,
    GSF_CROSSHAIR_LOCKED = 0x04,
    GSF_ZOOMING = 0x10,
    GSF_MARKER_HELD = 0x20,
    GSF_LIMIT_EDIT = 0x40,
    GSF_OVER_TRACKER = 0x80,
    GSF_DOUBLE_CLICK_SCALES = 0x100,
};

// Colour modes of a graph.
enum ColorMode : int { COLORS_EXPLICIT = 1, COLORS_ROTATING = 2, COLORS_MATCHING = 3 };

// The Windows font record a graph keeps for its label font (face name as UTF-8 in 32 bytes).
struct LogFont {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 400;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 1;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
    bool operator==(const LogFont&) const = default;
};

} // namespace GraphWin
