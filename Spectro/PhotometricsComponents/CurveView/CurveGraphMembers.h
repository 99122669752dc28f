// The calibration-curve control's dispatch members that pass graph operations through to its graph
// window: 0 when the graph carried the operation out, 1 otherwise (also without a graph); a change
// the graph made marks the control modified. A base of CCalCrvBaseCtrl (CalCrvBaseCtrl.h), which it
// reaches through the control it is given; the dispatch table names them as the control's.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"

#include <QString>

namespace CurveView {

class CCalCrvBaseCtrl;

class CCurveGraphMembers {
public:
    explicit CCurveGraphMembers(CCalCrvBaseCtrl& control) : m_control(control) {}
    CCurveGraphMembers(const CCurveGraphMembers&) = delete;
    CCurveGraphMembers& operator=(const CCurveGraphMembers&) = delete;

    LONG CopyGraph();
    LONG GetGraphLogFont(IUnknown*) { return 1; }
    LONG GetLimitFlip(LONG* style);
    LONG GetMatchingColor(const QString& name, LONG* colour);
    LONG GetNextRotating(LONG* colour);
    LONG GetXAxisLimits(double* min, double* max);
    LONG GraphProperties(const QString& caption);
    LONG RadarGraph(LONG axis);
    LONG RadarPlotData(const QString& name, LONG axis);
    LONG ReferenceLine(LONG style, double value);
    LONG ReleaseCustomColors();
    LONG RemoveMarkerLine();
    LONG Replot();
    LONG ResetRotatingColors();
    LONG RightAxisDisplayed();
    LONG SetAutoScaleMode(BOOL state);
    LONG SetCustomColors(LONG) { return 1; }
    LONG SetGraphBackgroundColor(LONG colour);
    LONG SetGraphColors(const VARIANT&) { return 1; }
    LONG SetGraphLogFont(IUnknown*) { return 1; }
    LONG SetGraphTitle(const QString& title);
    LONG SetGridAttributes(LONG style, LONG colour, SHORT lineType);
    LONG SetLimitFlip(LONG style);
    LONG SetPlotDataAttributes(const QString& name, LONG colour, SHORT lineType, SHORT width,
                               SHORT annotation, LONG annotationColour);
    LONG SetRadarType(LONG axis);
    LONG SetTicMarkType(SHORT type, SHORT minor);
    LONG SetXAxisLabel(const QString& label);
    LONG SetXAxisLimits(double min, double max);
    LONG ShowGrid(LONG style);
    LONG GetRadarType(SHORT* axis);
    LONG SetXAxisNumFmt(const QString& format);
    LONG GetCustomColors(LONG*) { return 1; }
    LONG GetGraphBackgroundColor(LONG* colour);
    LONG GetGridAttributes(LONG* style, LONG* colour, LONG* lineType);
    LONG GetPlotDataAttributes(const QString& name, LONG* colour, LONG* lineType, LONG* width,
                               LONG* annotation, LONG* annotationColour);
    LONG AnnotateLine(const QString& name, LONG mark, LONG skip);
    LONG AnnotatePoint(double x, double y, LONG axis, LONG colour, LONG mark);
    LONG GetTicMarkType(LONG* type, LONG* minor);
    LONG LabelPoint(double x, double y, LONG axis, LONG colour, LONG mark, const QString& label);
    LONG SetGraphColorsMode(LONG mode);
    LONG HiLitePoint(double x, double y, LONG axis, LONG mark);
    LONG SetMarkerLinePos(LONG style, double* value);
    LONG SetYAxisLabel(LONG axis, const QString& label);
    LONG SetYAxisNumFmt(LONG axis, const QString& format);
    LONG SetYAxisLimits(double min, double max, LONG axis);
    LONG GetYAxisLimits(double* min, double* max, LONG axis);

protected:
    ~CCurveGraphMembers() = default;

private:
    CCalCrvBaseCtrl& m_control;
};

} // namespace CurveView
