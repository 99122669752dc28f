// The graph window library's exported class: a plotting window for named series against an X axis
// and one or two Y axes. A thin facade; every operation forwards to the graph (CGraphPrv) it owns
// and answers its result (GraphWin::GraphResult).
//
// Threads: a graph belongs to the GUI thread, except UpdatePlotData, which any thread may call.
#pragma once

#include "Platform/Resources/Resources.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include <memory>

// What a graph tells its client; the client derives from it and hands it to EnableNotifications.
class ORVEXA_EXPORT CGraphNotify {
public:
    // Virtual so that a client can be deleted through this base. It is defined in Graph.cpp
    // because the other members are pure and would give the class no body of its own.
    virtual ~CGraphNotify();
    // All five callbacks are pure, so a client must implement even those it has no use for, with
    // an empty body if need be. They all start with the control id, which lets one client serve
    // several graphs.
    virtual void OnGraphMouse(UINT controlId, UINT message, UINT keyFlags, int screenX, int screenY) = 0;
    virtual void OnGraphEvent(UINT controlId, UINT eventCode) = 0;
    virtual void OnGraphPageApplied(UINT controlId, DWORD pageId) = 0;
    // The two parameters are as wide as a pointer, so a 64-bit value passes through without being
    // cut.
    virtual void OnGraphMenuCommand(UINT controlId, quintptr wParam, qintptr lParam) = 0;
    virtual void OnGraphContextMenu(UINT controlId, int screenX, int screenY) = 0;
};

// Calls go one of two ways: straight to CGraphPrv, or to one of its parts such as annotations(),
// zoom() or settingsStore(). The facade checks no arguments, takes no locks and keeps no state
// besides the pointer, so a change in behaviour belongs in the graph or the part, and a new
// operation usually needs just a forwarder here.
class ORVEXA_EXPORT CGraph : public CObject {
    // Pairs with IMPLEMENT_SERIAL in Graph.cpp. Creating an object from an archive needs the
    // default constructor, so that must stay available.
    DECLARE_SERIAL(CGraph)
public:
    CGraph();
    ~CGraph() override;
    CGraph& operator=(const CGraph& other);
    // A copy is made in two steps: "CGraph b; b = a;" compiles, "CGraph b = a;" does not. Deleting
    // this constructor also leaves the class without a move constructor, so a graph cannot go by
    // value into a container that moves its elements.
    CGraph(const CGraph&) = delete;

    // Borrowed: it lives as long as this object and must not be deleted. A const CGraph still
    // gives out a changeable graph, because the constness of a unique_ptr does not reach what it
    // points to.
    CGraphPrv* impl() const { return m_pGraph.get(); }
    // One function for both directions, loading and storing, depending on the archive. Nothing is
    // written here besides what the settings store writes, so the order of the data is decided
    // there.
    void Serialize(CArchive& ar) override;

    // Life cycle and window.
    int CreateGraph(QWidget* parent, const GraphWin::Rect& rect, DWORD flags, UINT id, long menuConfiguration)
    {
        return m_pGraph->CreateGraph(parent, rect, flags, id, menuConfiguration);
    }
    int ShowGraph() { return m_pGraph->ShowGraph(); }
    int HideGraph() { return m_pGraph->HideGraph(); }
    int Update() { return m_pGraph->Update(); }
    // Markers from AnnotatePoint and AnnotateLine end with this call, so a client that wants to
    // keep them must stamp them again afterwards.
    int Replot() { return m_pGraph->Replot(); }
    int ReSizeGraph(const GraphWin::Rect& rect) { return m_pGraph->ReSizeGraph(rect); }
    int SizeGraph(const QPaintDevice* device, int x, int y, int cx, int cy, BOOL rightAxis)
    {
        return m_pGraph->SizeGraph(device, x, y, cx, cy, rightAxis);
    }
    // The two sizes come back through the pointers; the return value is the result code and not a
    // size.
    int GetMinimumGraphSize(const QPaintDevice* device, int* cx, int* cy) const
    {
        return m_pGraph->GetMinimumGraphSize(device, cx, cy);
    }
    // The caller supplies the painter along with a description of its device, and the two should
    // belong together: floating labels, for one, measure their text on the described device but
    // draw with the painter. They also turn black when the device is not marked as colour.
    int Plot(QPainter& painter, const GraphWin::PlotDevice& device, BOOL dataOnly = FALSE)
    {
        return m_pGraph->painter().Plot(painter, device, dataOnly);
    }
    int GetGraphClientRect(GraphWin::Rect* rect) const { return m_pGraph->GetGraphClientRect(rect); }
    int GetGraphScreenRect(GraphWin::Rect* rect) const { return m_pGraph->GetGraphScreenRect(rect); }
    int GetPlotRect(GraphWin::Rect& rect) const { return m_pGraph->GetPlotRect(rect); }
    // The direction is the reverse of assignment: this graph is the source and the argument is
    // changed.
    void CopyAppearance(CGraph& target) const { m_pGraph->CopyAppearance(*target.m_pGraph); }
    int CopyToClipboard() { return m_pGraph->CopyToClipboard(); }
    // Answers the image itself and no result code. Child windows are not part of painted content,
    // which is why the crosshair can also draw its values as text.
    QImage GetBitmap() { return m_pGraph->GetBitmap(); }

    // Series.
    int AddPlotData(const QString& name, DWORD flags, const float* x, const float* y, long count, DWORD color,
                    int lineType, int pointStyle)
    {
        // The name is the handle of the series: updating, removing, labelling, highlighting and
        // filling areas all find it by this string, so a client must keep it exactly as given
        // here.
        return m_pGraph->AddPlotData(name, flags, x, y, count, color, lineType, pointStyle);
    }
    // The overload is chosen by the pointer types, and both arrays must have the same one: float x
    // with double y does not compile, and neither does nullptr for both, which fits either form.
    // The count covers both arrays, so each must hold at least that many values.
    int AddPlotData(const QString& name, DWORD flags, const double* x, const double* y, long count,
                    DWORD color, int lineType, int pointStyle)
    {
        return m_pGraph->AddPlotData(name, flags, x, y, count, color, lineType, pointStyle);
    }
    // A worker thread may be inside this call while the GUI thread runs, and the facade does
    // nothing to hold the graph alive meanwhile. Stop such threads before destroying the CGraph.
    // Start comes before count and both are long, so swapping them compiles without a complaint.
    int UpdatePlotData(const QString& name, const float* x, const float* y, long start, long count)
    {
        return m_pGraph->UpdatePlotData(name, x, y, start, count);
    }
    int UpdatePlotData(const QString& name, const double* x, const double* y, long start, long count)
    {
        return m_pGraph->UpdatePlotData(name, x, y, start, count);
    }
    int RemovePlotData(const QString& name) { return m_pGraph->RemovePlotData(name); }
    int RemoveAllPlotData() { return m_pGraph->RemoveAllPlotData(); }
    int GetPlotDataAttributes(const QString& name, DWORD& color, int& lineType, int& lineWidth,
                              int& pointStyle, DWORD& labelColor) const
    {
        return m_pGraph->GetPlotDataAttributes(name, color, lineType, lineWidth, pointStyle, labelColor);
    }
    // Takes all the attributes at once, with no way to leave one out. To change just the line
    // width from 1 to 3, read the present values with GetPlotDataAttributes, replace the width and
    // pass everything back.
    int SetPlotDataAttributes(const QString& name, DWORD color, int lineType, int lineWidth, int pointStyle,
                              DWORD labelColor)
    {
        return m_pGraph->SetPlotDataAttributes(name, color, lineType, lineWidth, pointStyle, labelColor);
    }

    // Axis limits.
    int SetXAxisLimits(double low, double high) { return m_pGraph->SetXAxisLimits(low, high); }
    int GetXAxisLimits(double* low, double* high) const { return m_pGraph->GetXAxisLimits(low, high); }
    // The axis number follows the convention the crosshair uses for its values: 0 for the left
    // axis and 1 for the right. Here it comes last, while the label and number format calls take
    // it first.
    int SetYAxisLimits(double low, double high, int axis)
    {
        return m_pGraph->SetYAxisLimits(low, high, axis);
    }
    int GetYAxisLimits(double* low, double* high, int axis) const
    {
        return m_pGraph->GetYAxisLimits(low, high, axis);
    }
    int SetLimitFlip(DWORD bits) { return m_pGraph->SetLimitFlip(bits); }
    int GetLimitFlip(DWORD* bits) const { return m_pGraph->GetLimitFlip(bits); }

    // Markers stamped on the window until the next Replot.
    int AnnotatePoint(double x, double y, int axis, DWORD color, int style)
    {
        return m_pGraph->annotations().AnnotatePoint(x, y, axis, color, style);
    }
    int AnnotateLine(const QString& name, int style, int step)
    {
        return m_pGraph->annotations().AnnotateLine(name, style, step);
    }

    // Point labels.
    int LabelPoint(double x, double y, int style, DWORD color, int axis, const QString& text,
                   QPainter* painter = nullptr)
    {
        return m_pGraph->annotations().LabelPoint(x, y, style, color, axis, text, painter);
    }
    // Name and key together identify the label, and RemovePlotDataLabel needs the same pair.
    // LabelPoint takes neither, so a label made that way cannot be removed through those calls.
    int AddPlotDataLabel(const QString& name, const QString& key, double x, double y, int style,
                         const QString& text)
    {
        return m_pGraph->annotations().AddPlotDataLabel(name, key, x, y, style, text);
    }
    int RemovePlotDataLabel(const QString& name, const QString& key)
    {
        return m_pGraph->annotations().RemovePlotDataLabel(name, key);
    }
    int RemoveAllPlotDataLabels(const QString& name)
    {
        return m_pGraph->annotations().RemoveAllPlotDataLabels(name);
    }

    // Floating labels and the legend.
    int AddFloatingLabel() { return m_pGraph->floatingLabelsPart().AddFloatingLabel(); }
    int AddFloatingLabel(const QPoint& screenPoint)
    {
        return m_pGraph->floatingLabelsPart().AddFloatingLabel(screenPoint);
    }
    void RemoveAllFloatingLabels() { m_pGraph->floatingLabelsPart().RemoveAllFloatingLabels(); }
    int ShowLegend() { return m_pGraph->legendPart().ShowLegend(); }
    // The form without an argument is a separate overload and not a default value. Pass the flag
    // when a definite state is wanted; the same holds for DisplayCrossHair and LockCrossHair.
    int ShowLegend(BOOL show) { return m_pGraph->legendPart().ShowLegend(show); }
    int IsLegendVisible() const { return m_pGraph->legendPart().IsLegendVisible(); }

    // Crosshair, zoom, automatic scaling, menu and notifications.
    int DisplayCrossHair() { return m_pGraph->crossHairPart().DisplayCrossHair(); }
    int DisplayCrossHair(BOOL show) { return m_pGraph->crossHairPart().DisplayCrossHair(show); }
    int IsCrossHairVisible() const { return m_pGraph->crossHairPart().IsCrossHairVisible(); }
    int IsCrossHairLocked() const { return m_pGraph->crossHairPart().IsCrossHairLocked(); }
    int LockCrossHair() { return m_pGraph->crossHairPart().LockCrossHair(); }
    // Display first, then lock: CCrossHair ignores a lock while it is hidden and clears the lock
    // whenever it is shown.
    int LockCrossHair(BOOL lock) { return m_pGraph->crossHairPart().LockCrossHair(lock); }
    int EnableZoom(BOOL enable) { return m_pGraph->zoom().EnableZoom(enable); }
    int Radar() { return m_pGraph->autoScale().Radar(); }
    // WORD holds 16 bits, so a wider value is cut without an error: 0x10001 arrives as 1.
    // RadarPlotData takes its axes as long and does not cut them here.
    int Radar(WORD axes) { return m_pGraph->autoScale().Radar(axes); }
    int RadarPlotData(const QString& name, long axes)
    {
        return m_pGraph->autoScale().RadarPlotData(name, axes);
    }
    int SetRadarType(WORD type) { return m_pGraph->autoScale().SetRadarType(type); }
    // The type comes back through a pointer but the percentages through references. The pointer is
    // passed on as it is, without a test for null at this level.
    int GetRadarType(WORD* type) const { return m_pGraph->autoScale().GetRadarType(type); }
    int SetRadarPercent(double x, double y) { return m_pGraph->autoScale().SetRadarPercent(x, y); }
    int GetRadarPercent(double& x, double& y) const { return m_pGraph->autoScale().GetRadarPercent(x, y); }
    int SetAutoScaleMode(int mode) { return m_pGraph->autoScale().SetAutoScaleMode(mode); }
    // Unlike the percent and axis controls, this switch has no matching query here, so a client
    // that needs the state later must remember it.
    int EnableRadarDblClick(BOOL enable) { return m_pGraph->autoScale().EnableRadarDblClick(enable); }
    int EnableRadarPercentControls(BOOL enable)
    {
        return m_pGraph->autoScale().EnableRadarPercentControls(enable);
    }
    int IsRadarPercentControlsEnabled() const
    {
        return m_pGraph->autoScale().IsRadarPercentControlsEnabled();
    }
    int EnableRadarAxisControls(BOOL enable) { return m_pGraph->autoScale().EnableRadarAxisControls(enable); }
    int IsRadarAxisControlsEnabled() const { return m_pGraph->autoScale().IsRadarAxisControlsEnabled(); }
    int EnableMenu(BOOL enable) { return m_pGraph->menu().EnableMenu(enable); }
    int SetMenuConfiguration(long bits) { return m_pGraph->menu().SetMenuConfiguration(bits); }
    // RemoveMenuItem is given nothing but the id, so items that are to be removed singly need
    // different ids. Property pages work the same way, and OnGraphPageApplied names the page by an
    // id as well.
    int AddMenuItem(const QString& text, DWORD id, int position, QObject* target)
    {
        return m_pGraph->menu().AddMenuItem(text, id, position, target);
    }
    int RemoveMenuItem(DWORD id) { return m_pGraph->menu().RemoveMenuItem(id); }
    int RemoveAllMenuItems() { return m_pGraph->menu().RemoveAllMenuItems(); }
    int Properties(const QString& title) { return m_pGraph->menu().Properties(title); }
    int AddPropertyPage(CPropertyPage* page, DWORD id) { return m_pGraph->menu().AddPropertyPage(page, id); }
    int RemovePropertyPage(DWORD id) { return m_pGraph->menu().RemovePropertyPage(id); }
    int SetPropertyPageConfiguration(long bits)
    {
        return m_pGraph->menu().SetPropertyPageConfiguration(bits);
    }

    // The marker line.
    int AddMarkerLine(QObject* owner, long style, const QString& series, double* first, double* second,
                      BOOL notify)
    {
        return m_pGraph->markerLinePart().AddMarkerLine(owner, style, series, first, second, notify);
    }
    // Sets one position at a time, picked by the first argument, whereas GetMarkerLinePos answers
    // both together.
    int SetMarkerLinePos(long which, double* value)
    {
        return m_pGraph->markerLinePart().SetMarkerLinePos(which, value);
    }
    int GetMarkerLinePos(double& first, double& second) const
    {
        return m_pGraph->markerLinePart().GetMarkerLinePos(first, second);
    }
    int GetMarkerLineStyle(long& style, QString& series) const
    {
        return m_pGraph->markerLinePart().GetMarkerLineStyle(style, series);
    }
    int RemoveMarkerLine() { return m_pGraph->markerLinePart().RemoveMarkerLine(); }
    BOOL IsMarkerLineEnabled() const { return m_pGraph->markerLinePart().IsMarkerLineEnabled(); }
    int UpdateMarkerLinePos() { return m_pGraph->markerLinePart().UpdateMarkerLinePos(); }

    // Grid, highlights and reference lines.
    int ShowGrid(DWORD style) { return m_pGraph->ShowGrid(style); }
    int SetGridAttributes(DWORD style, DWORD color, int lineType)
    {
        return m_pGraph->SetGridAttributes(style, color, lineType);
    }
    int GetGridAttributes(DWORD* style, DWORD* color, int* lineType) const
    {
        return m_pGraph->GetGridAttributes(style, color, lineType);
    }
    // A region is found again by series name and id together, so the same id can be used under
    // another series. The id is a short: 40000 does not fit and would arrive as -25536. Area data
    // uses the same kind of id.
    int AddHighlightRegion(const QString& name, short id, long first, long last, DWORD color, int penStyle)
    {
        return m_pGraph->highlights().AddHighlightRegion(name, id, first, last, color, penStyle);
    }
    int RemoveHighlightRegion(const QString& name, short id)
    {
        return m_pGraph->highlights().RemoveHighlightRegion(name, id);
    }
    int RemoveAllHighlightRegions(const QString& name)
    {
        return m_pGraph->highlights().RemoveAllHighlightRegions(name);
    }
    int HighlightPoint(double x, double y, int axis, int style)
    {
        return m_pGraph->highlights().HighlightPoint(x, y, axis, style);
    }
    int AddPlotDataHighlight(const QString& name, const QString& key, double x, double y, int style)
    {
        return m_pGraph->highlights().AddPlotDataHighlight(name, key, x, y, style);
    }
    int RemovePlotDataHighlight(const QString& name, const QString& key)
    {
        return m_pGraph->highlights().RemovePlotDataHighlight(name, key);
    }
    int RemoveAllPlotDataHighlights(const QString& name)
    {
        return m_pGraph->highlights().RemoveAllPlotDataHighlights(name);
    }
    int AddReferenceLine(const QString& name, DWORD style, double value)
    {
        return m_pGraph->referenceLinesPart().AddReferenceLine(name, style, value);
    }
    int RemoveReferenceLine(const QString& name)
    {
        return m_pGraph->referenceLinesPart().RemoveReferenceLine(name);
    }
    int RemoveAllReferenceLines() { return m_pGraph->referenceLinesPart().RemoveAllReferenceLines(); }
    int AddAreaData(const QString& name, short id, long from, long to, int mode, DWORD color, int hatch)
    {
        return m_pGraph->areas().AddAreaData(name, id, from, to, mode, color, hatch);
    }
    int UpdateAreaData(const QString& name, short id, long from, long to, int mode, DWORD color, int hatch)
    {
        return m_pGraph->areas().UpdateAreaData(name, id, from, to, mode, color, hatch);
    }
    // The range is needed here besides name and id, so a client that wants to remove a single area
    // must keep the from and to values it used.
    int RemoveAreaData(const QString& name, short id, long from, long to)
    {
        return m_pGraph->areas().RemoveAreaData(name, id, from, to);
    }
    int RemoveAllAreaData(const QString& name) { return m_pGraph->areas().RemoveAllAreaData(name); }

    // Settings in the registry.
    int SaveToRegistry(const Platform::Registry::Key& key)
    {
        return m_pGraph->settingsStore().SaveToRegistry(key);
    }
    int LoadFromRegistry(const Platform::Registry::Key& key)
    {
        return m_pGraph->settingsStore().LoadFromRegistry(key);
    }

    // Axes, titles, fonts and ticks.
    int SetGraphTitle(const QString& text) { return m_pGraph->SetGraphTitle(text); }
    int GetGraphTitle(QString& text) const { return m_pGraph->GetGraphTitle(text); }
    int SetXAxisLabel(const QString& text) { return m_pGraph->SetXAxisLabel(text); }
    int GetXAxisLabel(QString& text) const { return m_pGraph->GetXAxisLabel(text); }
    int SetYAxisLabel(int axis, const QString& text) { return m_pGraph->SetYAxisLabel(axis, text); }
    int GetYAxisLabel(int axis, QString& text) const { return m_pGraph->GetYAxisLabel(axis, text); }
    int SetXAxisNumFmt(const QString& format) { return m_pGraph->SetXAxisNumFmt(format); }
    // CCrossHair reads the number formats from the graph state in Create, not in Move or
    // Reposition, so value windows already on the screen keep their format until they are made
    // again.
    int SetYAxisNumFmt(int axis, const QString& format) { return m_pGraph->SetYAxisNumFmt(axis, format); }
    // The size travels beside the font record instead of in its height field, and GetLogFont
    // likewise answers the two separately, so keep them together when storing a font.
    int SetLogFont(const GraphWin::LogFont* logFont, int pointSize, DWORD color)
    {
        return m_pGraph->SetLogFont(logFont, pointSize, color);
    }
    int GetLogFont(GraphWin::LogFont* logFont, int* pointSize, DWORD* color) const
    {
        return m_pGraph->GetLogFont(logFont, pointSize, color);
    }
    int SetTicMarkType(int style, int minorMode, const QPaintDevice* device)
    {
        return m_pGraph->SetTicMarkType(style, minorMode, device);
    }
    int GetTicMarkType(int* style, int* minorMode) const
    {
        return m_pGraph->GetTicMarkType(style, minorMode);
    }
    int HaveRightAxis() const { return m_pGraph->HaveRightAxis(); }
    int RightAxisDisplayed() const { return m_pGraph->RightAxisDisplayed(); }
    // Pixels are counted in the graph's own window, so a screen position must be mapped first, as
    // CCrossHair::Display does with mapFromGlobal.
    double PixelToDataX(int px) { return m_pGraph->PixelToDataX(px); }
    double PixelToDataY(int py, int axis) { return m_pGraph->PixelToDataY(py, axis); }
    // The Rpt forms are const while the plain ones are not. The crosshair shows the pattern: the
    // plain form when it is created or the layout has changed, then the Rpt form for the many
    // mouse moves that follow.
    double PixelToDataXRpt(int px) const { return m_pGraph->PixelToDataXRpt(px); }
    double PixelToDataYRpt(int py, int axis) const { return m_pGraph->PixelToDataYRpt(py, axis); }
    int DataToPixelX(double x) { return m_pGraph->DataToPixelX(x); }
    // Answers whole pixels, so converting to a pixel and back need not give the same value. With
    // 1000 data units over 500 pixels, each pixel stands for 2 units.
    int DataToPixelY(double y, int axis) { return m_pGraph->DataToPixelY(y, axis); }

    // Colours.
    int SetBackgroundColor(DWORD color) { return m_pGraph->SetBackgroundColor(color); }
    int GetBackgroundColor(DWORD& color) const { return m_pGraph->GetBackgroundColor(color); }
    int SetGraphColorsMode(int mode) { return m_pGraph->SetGraphColorsMode(mode); }
    int SetGraphColors(CLineColor* table, long count) { return m_pGraph->SetGraphColors(table, count); }
    int GetNextRotatingColor(CLineColor& entry) const { return m_pGraph->GetNextRotatingColor(entry); }
    int ResetRotatingColors() { return m_pGraph->ResetRotatingColors(); }
    int GetMatchingColor(const QString& name, CLineColor& entry) const
    {
        return m_pGraph->GetMatchingColor(name, entry);
    }
    void SetStopIncrementColor(int flag) { m_pGraph->SetStopIncrementColor(flag); }
    int GetStopIncrementColor() const { return m_pGraph->GetStopIncrementColor(); }
    // The three custom colour calls go to static functions that are not told which graph is
    // calling. The colours are therefore not kept per graph, and setting or releasing them through
    // one graph concerns the others too.
    int SetCustomColors(DWORD* colors) { return CGraphPrv::SetCustomColors(colors); }
    int GetCustomColors(DWORD* colors) { return CGraphPrv::GetCustomColors(colors); }
    int ReleaseCustomColors() { return CGraphPrv::ReleaseCustomColors(); }

    // Notifications.
    int EnableNotifications(CGraphNotify* target, long mask)
    {
        return m_pGraph->EnableNotifications(target, mask);
    }

    // The plotting interlock of an old Windows family: never held here.
    bool IsFGPlotting() const { return false; }
    // Being constantly false, both queries let a caller's loop that waits for plotting to finish
    // end at once.
    bool IsBGPlotting() const { return false; }

private:
    // Filled in the constructor and not replaced afterwards, not even by assignment, which is why
    // the forwarders use it without testing for null.
    std::unique_ptr<CGraphPrv> m_pGraph;
};

// The library's entry in the resource chain, as _InitializeGraphWin answers it.
struct GraphWinExtension {
    // Records belong to the library's list and must not be deleted by the caller.
    // _TerminateGraphWin does not empty that list, so a record can still be read after the library
    // has stopped.
    Platform::Resources::ResourceHandle builtIn = nullptr;
    Platform::Resources::ResourceHandle resources = nullptr; // the language library, when found
};

// Starts the library once (colour tables, "GraphWin.cfg"), takes the language library registered
// for the graph's class id and the thread locale into the resource chain, and answers a new
// extension record (each call adds one). Call it from the GUI thread before making graphs.
ORVEXA_EXPORT GraphWinExtension* _InitializeGraphWin();
// Saves "GraphWin.cfg" when the default line colours changed (a failure is logged) and frees the
// tables; the next _InitializeGraphWin starts the library again.
ORVEXA_EXPORT void _TerminateGraphWin();
