// Everything a graph knows that can be copied as a value: look, titles, layout, limits, ticks and
// colour settings. The graph window (CGraphPrv) holds one, besides its series and its objects.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/LineColor.h"
#include "Spectro/PhotometricsComponents/GraphWin/PixelTransform.h"
#include "Spectro/PhotometricsComponents/GraphWin/TickMarks.h"

#include <QString>

namespace GraphWin {

enum Axis : int { AXIS_X = 0, AXIS_LEFT = 1, AXIS_RIGHT = 2 };

// Where the limit values are printed (clicking one opens its edit box).
enum LimitLabel : int {
    LL_X_LOW,
    LL_X_HIGH,
    LL_LEFT_HIGH,
    LL_LEFT_LOW,
    LL_RIGHT_HIGH,
    LL_RIGHT_LOW,
    LL_COUNT
};

struct GraphState {
    DWORD stateFlags = GSF_DOUBLE_CLICK_SCALES;
    bool foregroundPlotting = false;
    bool backgroundPlotting = false;
    DWORD style = 0x71;
    QString title, xTitle, yTitle, y2Title;
    QString xFormat, yFormat, y2Format;
    Rect graphRect, plotRect, innerPlotRect;
    Point contextMenuPoint;
    int lineWidth = 1;
    COLORREF backgroundColor = 0xFFFFFF;
    int autoScale = 0;
    DWORD gridStyle = 1;
    COLORREF gridColor = 0;
    int gridLineType = 0;

    int colorMode = COLORS_EXPLICIT;
    CLineColor* colorTable = nullptr; // not owned: the default table or a caller's
    int colorTableCount = 16;
    int rotatingIndex = 0;
    int stopIncrement = 0;

    double xHigh = 1.0, xLow = 0.0; // values at the right and left edges
    double yHigh[2] = {1.0, 1.0};   // at the top edge, left and right axis
    double yLow[2] = {0.0, 0.0};    // at the bottom edge
    int zoomBox[4] = {0, 0, 0, 0};
    int zoomEnabled = 1;
    int rightAxisDisplayed = 0;

    Xform xXform, yXform[2]; // the transforms of the last full pixel-to-data conversion
    AxisTicks ticks[3];      // X, left Y, right Y
    float minimumSpan[3] = {0.0f, 0.0f, 0.0f};
    int minorTicks = 0;
    int dpiX = 0, dpiY = 0; // of the device the minor ticks were set for
    int pointsMustBeTransformed = 0;

    LogFont labelLogFont;
    int labelPointSize = 80; // tenths of a point
    COLORREF labelColor = 0;
    QString labelFaceName;
    int labelWeight = 400;
    int labelItalic = 0;

    int notifyMask = 0;
    int menuEnabled = 1;
    WORD radarType = 7;
    double radarPercent[2] = {0.0, 10.0}; // X, Y
    int radarPercentEnabled = 1;
    int radarAxisEnabled = 1;
    Rect limitLabelRects[LL_COUNT];
    int lastLabelId = 2001;
    int pageConfig = 15;
    int menuConfig = 63;
    QString fallbackFormat = QStringLiteral("%.3E");
    QString savedXFormat, savedYFormat;
};

} // namespace GraphWin
