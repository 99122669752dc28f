// The graph: one window that holds the whole state of a graph, its named series and its layout,
// and computes what painting draws (pixels, tick tables, clipped polylines).
//
// Threads: everything runs on the GUI thread except UpdatePlotData, which may run on another
// thread; it and the data pass of painting hold the series lock.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/GraphState.h"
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

    // Markers: stamped on the window until the next Replot (AnnotateLine marks every step-th point).
    int AnnotatePoint(double x, double y, int axis, DWORD color, int style);
    int AnnotateLine(const QString& name, int style, int step);

    // Point labels: a marker with its text running upward. With a painter they are drawn there (for
    // device, or the painter's own); without one they lie on the window until the next Replot.
    int LabelPoint(double x, double y, int style, DWORD color, int axis, const QString& text,
                   QPainter* painter = nullptr, const GraphWin::PlotDevice* device = nullptr);
    // Labels kept by a series and drawn at every plot; a key added again replaces its label.
    int AddPlotDataLabel(const QString& name, const QString& key, double x, double y, int style,
                         const QString& text);
    int RemovePlotDataLabel(const QString& name, const QString& key);
    int RemoveAllPlotDataLabels(const QString& name);

    // Floating labels: free texts anchored to a data position (ids from 2002, never reused).
    int AddFloatingLabel();                          // at the cursor
    int AddFloatingLabel(const QPoint& screenPoint); // a point of the window, in screen coordinates
    void RemoveAllFloatingLabels();
    const std::map<int, std::unique_ptr<GraphWin::CFloatingLabel>>& floatingLabels() const
    {
        return m_labels;
    }
    GraphWin::CFloatingLabel* FindFloatingLabel(int id) const;
    GraphWin::CFloatingLabel* SelectedFloatingLabel() const;
    const GraphWin::LabelTracker* tracker() const { return m_tracker.get(); }
    // A left press: selects the label under point (true), or ends the selection.
    bool SelectFloatingLabelAt(const QPoint& point);
    void DeselectFloatingLabel(bool replot);
    // A press on the selected label's tracker starts dragging it (true); moves and the release follow.
    bool FloatingLabelHitTest(UINT keyFlags, const QPoint& point);
    void TrackFloatingLabel(const QPoint& point);
    void EndFloatingLabelTrack();
    void UpdateAllFloatingLabelPositions();
    // Shifts rect (never resizes it) into the plot (area 1) or the graph (any other area).
    void KeepRectInArea(QRect& rect, int area) const;
    // What a label's editor asks; an id that is not a label changes nothing.
    int OnDeleteLabel(int id);
    int OnFinishedEditingLabel(int id, int deselect);
    int OnSetLabelColor(int id, GraphWin::COLORREF color);
    int OnSetLabelPointSize(int id, int pointSize);
    int OnSetLabelFont(int id, const GraphWin::LogFont& logFont);

    // The limit edit box over a printed limit: opened when point lies on one (1), else 0.
    int OpenLimitEdit(const QPoint& point);
    // A typed limit (ids 1046..1051); a text that is not a finite number up to FLT_MAX, with only
    // spaces after it, changes nothing. Replots and tells the client either way.
    void CommitLimitEdit(int id, const QString& text);
    QWidget* limitEdit() const;

    // The legend: a list of the series docked at a side of the graph.
    int ShowLegend();
    int ShowLegend(BOOL show);
    int IsLegendVisible() const;
    int OnLegendPosChange();
    CLegend* legend() const { return m_legend.get(); }

    // Tells the client an event of the graph (GraphWin::GraphEvent), when the mask asks for events.
    void SendGraphEvent(UINT code);

    // The crosshair.
    int DisplayCrossHair();
    int DisplayCrossHair(BOOL show);
    int IsCrossHairVisible() const;
    int IsCrossHairLocked() const;
    int LockCrossHair();
    int LockCrossHair(BOOL lock);
    CCrossHair* crossHair() const { return m_crossHair.get(); }
    // Whether a value of an axis (kind 0 left, 1 right, 2 X) or a pixel lies in the plot.
    BOOL IsPointInPlotRect(double& value, int kind);
    BOOL IsPointInPlotRect(int& pixel, int kind);

    // Zoom with a box dragged over the plot.
    int EnableZoom(BOOL enable);
    void StartZoom(const QPoint& point);
    void MoveZoomCorner(const QPoint& point);
    void EndZoom();

    // Automatic scaling.
    int Radar();
    int Radar(WORD axes);
    int RadarPlotData(const QString& name, long axes);
    void GetRadarValues(CPlotData& series) const;
    int SetRadarType(WORD type);
    int GetRadarType(WORD* type) const;
    int SetRadarPercent(double x, double y);
    int GetRadarPercent(double& x, double& y) const;
    int SetAutoScaleMode(int mode);
    int EnableRadarDblClick(BOOL enable);
    int EnableRadarPercentControls(BOOL enable);
    int IsRadarPercentControlsEnabled() const { return m_s.radarPercentEnabled; }
    int EnableRadarAxisControls(BOOL enable);
    int IsRadarAxisControlsEnabled() const { return m_s.radarAxisEnabled; }

    // The context menu: the standard items the configuration allows and the client's own, each
    // client item at its position; a chosen item goes to its target object (a GraphCommandEvent)
    // or else to the client. Shown without blocking; the menu deletes itself when closed.
    int EnableMenu(BOOL enable);
    int SetMenuConfiguration(long bits);
    int AddMenuItem(const QString& text, DWORD id, int position, QObject* target);
    int RemoveMenuItem(DWORD id);
    int RemoveAllMenuItems();
    QMenu* DisplayMenu(const QPoint& screenPoint);
    int OnCommand(int id, qintptr lParam);
    // The property sheet (modal): 1 after OK, 2 after Cancel. The page configuration (bits 1
    // appearance, 2 line colours, 4 limits, 8 settings) chooses the standard pages; the client's
    // pages follow in the order they were added (they stay the client's).
    int Properties(const QString& title);
    int AddPropertyPage(CPropertyPage* page, DWORD id);
    int RemovePropertyPage(DWORD id);
    int SetPropertyPageConfiguration(long bits);

    // The marker line (at most one line or pair): style 1 single, 2 pair, 8 horizontal, 16 on the
    // right axis. A vertical line snaps to the X values of its series, looked up at each use; it
    // needs two points with different X values (else -3) and goes when its series goes. first and
    // second are the caller's variables, kept up to date. markerLineMoved tells the owner.
    int AddMarkerLine(QObject* owner, long style, const QString& series, double* first, double* second,
                      BOOL notify);
    int SetMarkerLinePos(long which, double* value);
    int GetMarkerLinePos(double& first, double& second) const;
    int GetMarkerLineStyle(long& style, QString& series) const;
    int RemoveMarkerLine();
    BOOL IsMarkerLineEnabled() const;
    int UpdateMarkerLinePos();
    const CMarkerLine* markerLine() const { return m_marker.get(); }
    double FindNearestPoint(double x) const;
    void MoveMarkerLine(UINT keyFlags, const QPoint& point);
    void EndDisplayingMLValue();
    QLabel* markerValueWindow() const { return m_markerValue.data(); }

    // The grid (style bits: 1 none, 2 every second tick, 4 minor ticks too, 8 vertical, 16
    // horizontal); -4 and no grid while the left axis has floating ticks and the right axis shows.
    int ShowGrid(DWORD style);
    int SetGridAttributes(DWORD style, DWORD color, int lineType);
    int GetGridAttributes(DWORD* style, DWORD* color, int* lineType) const;

    // Highlights: index ranges of a series drawn with their own pen (ordered by first index, cut to
    // the series' points), points inverted on the window until the next Replot (a second call at
    // the same place takes one away), and a series' kept point highlights (screen only).
    int AddHighlightRegion(const QString& name, short id, long first, long last, DWORD color, int penStyle);
    int RemoveHighlightRegion(const QString& name, short id);
    int RemoveAllHighlightRegions(const QString& name);
    int HighlightPoint(double x, double y, int axis, int style);
    int AddPlotDataHighlight(const QString& name, const QString& key, double x, double y, int style);
    int RemovePlotDataHighlight(const QString& name, const QString& key);
    int RemoveAllPlotDataHighlights(const QString& name);

    // Reference lines by name: style bit 1 vertical at an X value, else horizontal at a left Y value;
    // the value is kept in single precision; drawn strictly inside the limits.
    struct CRefLineData {
        DWORD style = 1;
        float value = 0.0f;
        // Schema 0: the style as a DWORD, then the value's four bytes (the name is the map's).
        void Serialize(CArchive& ar);
    };
    int AddReferenceLine(const QString& name, DWORD style, double value);
    int RemoveReferenceLine(const QString& name);
    int RemoveAllReferenceLines();
    const std::map<QString, CRefLineData>& referenceLines() const { return m_refLines; }

    // Shaded areas of a series by id (per series): a run of points from..to (either order) closed
    // along its chord (mode 0 or below), y = 100 (mode 2) or y = 0 (other modes), filled solid
    // (hatch 10) or with a hatch 0..5; drawn after the series, cut to the points it has then.
    int AddAreaData(const QString& name, short id, long from, long to, int mode, DWORD color, int hatch);
    int UpdateAreaData(const QString& name, short id, long from, long to, int mode, DWORD color, int hatch);
    int RemoveAreaData(const QString& name, short id, long from, long to);
    int RemoveAllAreaData(const QString& name);

    // Settings under the client's key (the custom colours under the library's machine key first).
    // 0 when a step fails as the groups report it; a null key answers 0 after the custom colours.
    int SaveToRegistry(const Platform::Registry::Key& key);
    int LoadFromRegistry(const Platform::Registry::Key& key);
    // "RadarType" (2 bytes), "RadarXPercent", "RadarYPercent"; a null key does nothing and answers 1.
    int SaveRadarSettingsToRegistry(const Platform::Registry::Key& key) const;
    int LoadRadarSettingsFromRegistry(const Platform::Registry::Key& key);
    int SaveValuesToRegistry(const Platform::Registry::Key& key);

    // The settings archive (not the series). Reading adds reference lines and floating labels to
    // those the graph holds; a damaged archive throws CArchiveException and what was read before
    // the damage stays applied; a number format the setters refuse counts as damage.
    void Serialize(CArchive& ar);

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

    // Painting into any painter; device names the device whose metrics and colours count.
    virtual int Plot(QPainter& painter, const GraphWin::PlotDevice& device, BOOL dataOnly = FALSE);
    virtual void PutLabels(QPainter& painter, const GraphWin::PlotDevice& device);
    void PlotPoints(QPainter& painter, const GraphWin::PlotDevice& device);
    int PlotPixels(QPainter& painter, const GraphWin::PlotDevice& device, CPlotData& series);
    void PlaceStringHorizontal(QPainter& painter, const GraphWin::PlotDevice& device, int x, int y,
                               const QString& text, long flags);
    void PlaceStringVertical(QPainter& painter, const GraphWin::PlotDevice& device, int x, int y,
                             const QString& text, long flags);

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
    // The whole graph as an image of the graph rectangle's size (null when none can be made).
    QImage GetBitmap();
    int CopyToClipboard();
    int EnableNotifications(CGraphNotify* target, long mask);
    CGraphNotify* NotificationTarget() const { return m_notify; }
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
    void RebuildImage();
    int ApplyLimits(double low, double high, int axis); // axis -1: X
    void AnnotatePlotData(QPainter& painter, const GraphWin::PlotDevice& device, const CPlotData& series);
    QFont AnnotationFont(const GraphWin::PlotDevice& device) const;
    void DrawPointLabel(QPainter& painter, const GraphWin::PlotDevice& device, int px, int py, int style,
                        DWORD color, const QString& text);
    void PlotSeriesLabels(QPainter& painter, const GraphWin::PlotDevice& device, const CPlotData& series);
    int FillPlotData(CPlotData& series, DWORD flags, long count, DWORD color, int lineType, int pointStyle);
    void CreateLabelFont();
    GraphWin::CFloatingLabel& MakeFloatingLabel(int id, const QPoint& at, double dataX, double dataY,
                                                bool visible);
    void StoreSettings(CArchive& ar) const;
    void LoadSettings(CArchive& ar);
    void Select(GraphWin::CFloatingLabel& label);
    void DrawFloatingLabel(QPainter& painter, const GraphWin::PlotDevice& device);
    void LegendSeriesAdded(const CPlotData& series);
    void LegendSeriesChanged(const CPlotData& series);
    void LegendSeriesRemoved(const QString& name); // a null name: all
    void MakeRoomForLegend();
    bool InPlot(const QPoint& point) const;
    void NotBox();
    void DropZoom();
    void PaintZoomBox(QPainter& painter) const;
    void NotifyMouse(UINT message, UINT keyFlags, const QPoint& clientPoint);
    void NotifyMenuCommand(quintptr wParam, qintptr lParam);
    void NotifyPageApplied(DWORD pageId);
    void NotifyContextMenu(const QPoint& screenPoint);
    bool MarkerSeriesUsable(const QString& name) const;
    int MarkerPixel(double value);
    void PaintMarkerLine(QPainter& painter) const;
    void DisplayMLValue(int kind, int pixel, double value);
    void MarkerSeriesRemoved(const QString& name); // a null name: all
    bool GridImpossible() const;
    void PlotGrid(QPainter& painter, const GraphWin::PlotDevice& device);
    void DrawReferenceLines(QPainter& painter);
    void ClipHighlightRegions(CPlotData& series);
    void PaintPointHighlights(QPainter& painter) const;
    void PlotSeriesHighlights(QPainter& painter, const GraphWin::PlotDevice& device, const CPlotData& series);
    void PlotAreas(QPainter& painter, const GraphWin::PlotDevice& device);
    int ShadeArea(QPainter& painter, const GraphWin::PlotDevice& device, const CAreaData& area,
                  const CPlotData& series);
    void LayOut(const GraphWin::TextMetrics& m, bool rightAxis);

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
    std::map<int, std::unique_ptr<GraphWin::CFloatingLabel>> m_labels;
    std::unique_ptr<GraphWin::LabelTracker> m_tracker;
    int m_selectedLabel = 0; // id, 0: none
    bool m_trackFromPlot = false;
    QPointer<QWidget> m_limitEdit;
    std::unique_ptr<CLegend> m_legend;
    std::unique_ptr<CCrossHair> m_crossHair;
    bool m_trackerGrab = false; // the mouse is held while over the label tracker
    QPoint m_contextMenuPoint;  // screen point where the menu was opened
    struct MenuItem {
        QString text;
        DWORD id = 0;
        int position = 0;
        QPointer<QObject> target;
    };
    std::vector<MenuItem> m_menuItems;
    std::unique_ptr<CMarkerLine> m_marker;
    QPointer<QLabel> m_markerValue;
    bool m_markerGrab = false;
    std::map<QString, CRefLineData> m_refLines;
    struct PointHighlight {
        QPoint at;
        int style = 0;
    };
    std::vector<PointHighlight> m_pointHighlights;
    struct ClientPage {
        CPropertyPage* page = nullptr;
        DWORD id = 0;
    };
    std::vector<ClientPage> m_clientPages;
};
