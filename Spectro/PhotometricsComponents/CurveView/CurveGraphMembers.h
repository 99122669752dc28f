// The calibration-curve control's graph part: the dispatch members that pass graph operations
// through to its graph window (0 when the graph carried the operation out, 1 otherwise, also
// without a graph; a change the graph made marks the control modified), the graph's view that an
// undo step restores, its title, and the graph's notifications. The control (CalCrvBaseCtrl.h)
// holds it and names its members in the dispatch table; the part reaches the control through the
// control's public members only.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <QString>

namespace CurveView {

class CCalCrvBaseCtrl;

// The view of a graph that an undo task restores.
struct GraphView {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double radarLow = 0, radarHigh = 0;
    WORD radarType = 0;
    bool operator==(const GraphView&) const = default;
};

class CCurveGraphMembers : public CGraphNotify {
public:
    explicit CCurveGraphMembers(CCalCrvBaseCtrl& control) : m_control(control) {}
    ~CCurveGraphMembers() override = default;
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

    // The graph's view: what an undoable change started from, and the change itself.
    BOOL RestoreGraphView(const GraphView& view);
    GraphView CurrentGraphView() const;
    void ReadGraphView();
    void RecordGraphChange(UINT descriptionId);
    // The default title, axis labels, number formats and radar settings of a new graph.
    void SetDefaultGraphTexts(const QString& xFormat, const QString& yFormat);
    const QString& graphTitle() const { return m_graphTitle; }

    // CGraphNotify: the events go on to the control.
    void OnGraphMouse(UINT controlId, UINT message, UINT keyFlags, int screenX, int screenY) override;
    void OnGraphEvent(UINT controlId, UINT eventCode) override;
    void OnGraphPageApplied(UINT, DWORD) override {}
    void OnGraphMenuCommand(UINT, quintptr, qintptr) override {}
    void OnGraphContextMenu(UINT controlId, int screenX, int screenY) override;

private:
    CCalCrvBaseCtrl& m_control;
    GraphView m_view; // the last known view: the "before" of the next undoable change
    QString m_graphTitle;
};

} // namespace CurveView
