// The graph: one window that holds the state of a graph, its named series and its layout, and
// computes what painting draws (pixels, tick tables, clipped polylines). What has a concern of its
// own is a part the graph holds, with its own state, reaching the graph through its public members
// only: floating labels, the marker line, the menu and property sheet, highlights, reference
// lines, shaded areas, zoom, the crosshair, the legend, the limit edit box, markers and point
// labels, the settings kept in the registry and the archive, automatic scaling and the painter.
// Callers reach a part through its accessor.
//
// Threads: everything runs on the GUI thread except UpdatePlotData, which may run on another
// thread; it and the data pass of painting hold the series lock.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/GraphAnnotations.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphAreas.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphCrossHair.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphFloatingLabels.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphHighlights.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphLegend.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphLimitEdit.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMarkerLine.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMenu.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPainter.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphRadar.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphReferenceLines.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphSettingsStore.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphState.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphZoom.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotData.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotDevice.h"
#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include "Platform/Registry/Registry.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CArchive;
class CPropertyPage;
class CGraphNotify;
class CLegend;
class CCrossHair;
struct CMarkerLine;

class QMenu;
class QContextMenuEvent;
class QFocusEvent;
namespace GraphWin {
class CFloatingLabel;
class LabelTracker;
} // namespace GraphWin

class ORVEXA_EXPORT CGraphPrv : public QWidget {
    Q_OBJECT
public:
    CGraphPrv();
    ~CGraphPrv() override;

    // The settings of another graph (never its series, labels, legend or colour tables); the copy
    // has no window (style 4) and no minor ticks.
    CGraphPrv& operator=(const CGraphPrv& source);
    // Gives target this graph's look and leaves its data alone.
    void CopyAppearance(CGraphPrv& target) const;

    // Lays the graph out for its window (or, without one, for the rectangle it was given) on the
    // device of parent (the screen when null) and recomputes the ticks.
    void InitMemberVariables(QWidget* parent);

    // The parts, each with its own state. The painter draws the graph into any painter; device
    // names the device whose metrics and colours count.
    GraphWin::CGraphPainter& painter() { return m_painter; }
    GraphWin::CGraphAutoScale& autoScale() { return m_autoScale; }
    const GraphWin::CGraphAutoScale& autoScale() const { return m_autoScale; }
    GraphWin::CGraphSettingsStore& settingsStore() { return m_settingsStore; }
    const GraphWin::CGraphSettingsStore& settingsStore() const { return m_settingsStore; }
    GraphWin::CGraphAnnotations& annotations() { return m_annotations; }
    const GraphWin::CGraphAnnotations& annotations() const { return m_annotations; }
    GraphWin::CGraphLimitEdit& limitEditPart() { return m_limitEditPart; }
    const GraphWin::CGraphLimitEdit& limitEditPart() const { return m_limitEditPart; }
    GraphWin::CGraphLegend& legendPart() { return m_legendPart; }
    const GraphWin::CGraphLegend& legendPart() const { return m_legendPart; }
    GraphWin::CGraphCrossHair& crossHairPart() { return m_crossHairPart; }
    const GraphWin::CGraphCrossHair& crossHairPart() const { return m_crossHairPart; }
    GraphWin::CGraphZoom& zoom() { return m_zoom; }
    const GraphWin::CGraphZoom& zoom() const { return m_zoom; }
    GraphWin::CGraphAreas& areas() { return m_areas; }
    const GraphWin::CGraphAreas& areas() const { return m_areas; }
    GraphWin::CReferenceLines& referenceLinesPart() { return m_referenceLines; }
    const GraphWin::CReferenceLines& referenceLinesPart() const { return m_referenceLines; }
    GraphWin::CGraphHighlights& highlights() { return m_highlights; }
    const GraphWin::CGraphHighlights& highlights() const { return m_highlights; }
    GraphWin::CGraphMenu& menu() { return m_menu; }
    const GraphWin::CGraphMenu& menu() const { return m_menu; }
    GraphWin::CGraphMarkerLine& markerLinePart() { return m_markerLine; }
    const GraphWin::CGraphMarkerLine& markerLinePart() const { return m_markerLine; }
    GraphWin::CFloatingLabels& floatingLabelsPart() { return m_floatingLabels; }
    const GraphWin::CFloatingLabels& floatingLabelsPart() const { return m_floatingLabels; }

    // The reference lines and floating labels the graph holds.
    const auto& referenceLines() const { return m_referenceLines.referenceLines(); }
    const auto& floatingLabels() const { return m_floatingLabels.floatingLabels(); }

    using CRefLineData = GraphWin::CReferenceLines::CRefLineData;

    const GraphWin::GraphState& state() const { return m_s; }
    GraphWin::GraphState& state() { return m_s; }
    const QFont& labelFont() const { return m_labelFont; }
    GraphWin::TextMetrics labelMetrics(const QPaintDevice* device) const;
    void SetLabelFont(const GraphWin::LogFont& logFont, int pointSize, GraphWin::COLORREF color);

    // Layout.
    int SizeGraph(const QPaintDevice* device, int x, int y, int cx, int cy, BOOL rightAxis);
    virtual int ReSizeGraph(const GraphWin::Rect& rect);
    int GetMinimumGraphSize(const QPaintDevice* device, int* cx, int* cy) const;
    int GetAveWidthOfNumericChar(const QPaintDevice* device) const;
    QString GetMaxLenString() const;
    int GetGraphClientRect(GraphWin::Rect* rect) const;
    int GetGraphScreenRect(GraphWin::Rect* rect) const;
    int GetPlotRect(GraphWin::Rect& rect) const;
    int GetScrollRect(GraphWin::Rect& rect) const;
    int HaveRightAxis() const { return int(m_s.style & GraphWin::GS_RIGHT_AXIS); }

    // Ticks.
    int SetTicMarkType(int style, int minorMode, const QPaintDevice* device);
    int GetTicMarkType(int* style, int* minorMode) const;
    void CalcXTicValues();
    void CalcYTicValues(int axis);
    void CalcTicMarkPixels();
    void PlotTics(GraphWin::DrawSink& sink, const GraphWin::TextMetrics& metrics) const;

    // Transforms (equal limits are widened and stored first).
    GraphWin::Xform HorzXform();
    GraphWin::Xform VertXform(int axis);
    int DataToPixelX(double x);
    int DataToPixelY(double y, int axis);
    double PixelToDataX(int px);
    double PixelToDataY(int py, int axis);
    double PixelToDataXRpt(int px) const;
    double PixelToDataYRpt(int py, int axis) const;

    // Series.
    int AddPlotData(const QString& name, DWORD flags, const float* x, const float* y, long count, DWORD color,
                    int lineType, int pointStyle);
    int AddPlotData(const QString& name, DWORD flags, const double* x, const double* y, long count,
                    DWORD color, int lineType, int pointStyle);
    int UpdatePlotData(const QString& name, const float* x, const float* y, long start, long count);
    int UpdatePlotData(const QString& name, const double* x, const double* y, long start, long count);
    int RemovePlotData(const QString& name);
    int RemoveAllPlotData();
    int GetPlotDataAttributes(const QString& name, DWORD& color, int& lineType, int& lineWidth,
                              int& pointStyle, DWORD& labelColor) const;
    int SetPlotDataAttributes(const QString& name, DWORD color, int lineType, int lineWidth, int pointStyle,
                              DWORD labelColor);
    CPlotData* FindPlotData(const QString& name) const;
    const std::map<QString, std::unique_ptr<CPlotData>>& series() const { return m_series; }
    std::mutex& seriesLock() const { return m_seriesLock; }
    // The reduced pixels of a series for the present layout and limits (computed when they
    // changed); the caller holds the series lock.
    const std::vector<GraphWin::Point>& OptimizePoints(CPlotData& series);
    void OptimizePlotData();

    // Colours.
    int SetGraphColorsMode(int mode);
    int SetGraphColors(CLineColor* table, long count);
    int GetNextRotatingColor(CLineColor& entry) const;
    int ResetRotatingColors();
    int GetMatchingColor(const QString& name, CLineColor& entry) const;
    void SetStopIncrementColor(int flag) { m_s.stopIncrement = flag; }
    int GetStopIncrementColor() const { return m_s.stopIncrement; }
    static int SetCustomColors(DWORD* colors);
    static int ReleaseCustomColors();
    static int GetCustomColors(DWORD* colors);
    int SetBackgroundColor(DWORD color);
    int GetBackgroundColor(DWORD& color) const;
    static int LoadCustomColors();
    static int SaveCustomColors();
    int LoadBackgroundColor(const Platform::Registry::Key& key);
    int SaveBackgroundColor(const Platform::Registry::Key& key) const;

    // Axis limits. A limit that is not finite is refused with -3 and nothing changes; ends closer
    // than the axis's minimum span are pulled one span apart.
    int SetXAxisLimits(double low, double high);
    int GetXAxisLimits(double* low, double* high) const;
    int SetYAxisLimits(double low, double high, int axis);
    int GetYAxisLimits(double* low, double* high, int axis) const;
    int sg_xrange(double high, double low);
    int sg_yrange(double high, double low, int axis);
    int SetLimitFlip(DWORD bits);
    int GetLimitFlip(DWORD* bits) const;

    // Tells the client an event of the graph (GraphWin::GraphEvent), when the mask asks for events.
    void SendGraphEvent(UINT code);

    // The grid (style bits: 1 none, 2 every second tick, 4 minor ticks too, 8 vertical, 16
    // horizontal); -4 and no grid while the left axis has floating ticks and the right axis shows.
    int ShowGrid(DWORD style);
    int SetGridAttributes(DWORD style, DWORD color, int lineType);
    int GetGridAttributes(DWORD* style, DWORD* color, int* lineType) const;
    // Grid lines cannot follow two tick tables: floating left ticks with the right axis shown.
    bool GridImpossible() const;

Q_SIGNALS:
    // A line of the marker moved (1 the first, 2 the second), delivered at once.
    void markerLineMoved(int line);

public:
    // Titles, number formats and the label font.
    int SetGraphTitle(const QString& text);
    int GetGraphTitle(QString& text) const;
    int SetXAxisLabel(const QString& text);
    int GetXAxisLabel(QString& text) const;
    // axis 1 the right axis, any other the left; a right title switches the right axis on or off.
    int SetYAxisLabel(int axis, const QString& text);
    int GetYAxisLabel(int axis, QString& text) const;
    // -3 for a format that is not literal text with one floating conversion (the old one stays).
    int SetXAxisNumFmt(const QString& format);
    int SetYAxisNumFmt(int axis, const QString& format);
    // The LOGFONT's height field carries the point size in tenths.
    int SetLogFont(const GraphWin::LogFont* logFont, int pointSize, DWORD color);
    int GetLogFont(GraphWin::LogFont* logFont, int* pointSize, DWORD* color) const;
    int RightAxisDisplayed() const { return m_s.rightAxisDisplayed; }

    // The window.
    int CreateGraph(QWidget* parent, const GraphWin::Rect& rect, DWORD flags, UINT id,
                    long menuConfiguration);
    bool HasWindow() const { return m_created && !(m_s.style & GraphWin::GS_NO_WINDOW); }
    UINT GraphId() const { return m_id; }
    virtual int ShowGraph();
    int HideGraph();
    int Update();
    // Draws the graph anew into the window's image and schedules a paint.
    virtual int Replot();
    // The whole graph as an image of the graph rectangle's size (null when none can be made, or
    // either side is longer than kLargestBitmapSide).
    QImage GetBitmap();
    int CopyToClipboard();
    int EnableNotifications(CGraphNotify* target, long mask);
    CGraphNotify* NotificationTarget() const { return m_notify; }
    // Tells the notification target a command of the graph's menu, or a property page applied.
    void NotifyMenuCommand(quintptr wParam, qintptr lParam);
    void NotifyPageApplied(DWORD pageId);
    // The point lies in the plot rectangle (left and top edges in, right and bottom out).
    bool InPlot(const QPoint& point) const;
    // Drawn over the graph's image with an inverting raster operation at every paint, last.
    using OverlayPainter = std::function<void(QPainter&)>;
    // inverting: drawn with an inverting raster operation; transient: gone at the next Replot.
    void AddOverlay(OverlayPainter overlay, bool inverting = true, bool transient = false);
    void ClearOverlay();
    int paintCount() const { return m_paintCount; }
    const QImage& cachedImage() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The largest image the window keeps of itself: the size of its screen (all of them).
    QSize LargestImage() const;
    void RebuildImage();
    int ApplyLimits(double low, double high, int axis); // axis -1: X
    int FillPlotData(CPlotData& series, DWORD flags, long count, DWORD color, int lineType, int pointStyle);
    void CreateLabelFont();
    void NotifyMouse(UINT message, UINT keyFlags, const QPoint& clientPoint);
    void NotifyContextMenu(const QPoint& screenPoint);
    void LayOut(const GraphWin::TextMetrics& m, bool rightAxis);

    // The parts come first: they go last, after the state they reach.
    GraphWin::CGraphSettingsStore m_settingsStore{*this};
    GraphWin::CGraphAnnotations m_annotations{*this};
    GraphWin::CGraphLimitEdit m_limitEditPart{*this};
    GraphWin::CGraphLegend m_legendPart{*this};
    GraphWin::CGraphCrossHair m_crossHairPart{*this};
    GraphWin::CGraphZoom m_zoom{*this};
    GraphWin::CGraphAreas m_areas{*this};
    GraphWin::CReferenceLines m_referenceLines{*this};
    GraphWin::CGraphHighlights m_highlights{*this};
    GraphWin::CGraphMenu m_menu{*this};
    GraphWin::CGraphMarkerLine m_markerLine{*this};
    GraphWin::CFloatingLabels m_floatingLabels{*this};
    GraphWin::CGraphPainter m_painter{*this};
    GraphWin::CGraphAutoScale m_autoScale{*this};
    GraphWin::GraphState m_s;
    QFont m_labelFont;
    std::map<QString, std::unique_ptr<CPlotData>> m_series;
    mutable std::mutex m_seriesLock;
    bool m_created = false;
    UINT m_id = 0;
    CGraphNotify* m_notify = nullptr;
    QImage m_image; // the graph as painting shows it
    struct Overlay {
        OverlayPainter paint;
        bool inverting = true;
        bool transient = false;
    };
    std::vector<Overlay> m_overlay;
    int m_paintCount = 0;
};
