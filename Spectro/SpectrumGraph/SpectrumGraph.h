// CSpectrumGraph: the spectrum graph control. Named X-Y data sets drawn with QPainter against an X
// axis and a left and right Y axis, overlaid or stacked; zoom by a dragged rectangle (Escape steps
// back); a cursor on the nearest point of the selected data set (arrow keys move it); areas, range
// markers, point labels; live data from worker threads; per-data-set objects that persist in a
// storage; the look saved in the registry or copied between graphs as an object.
//
// Thread contract: ILiveGraphData (and members 46-48) may be called from any thread. They only
// append to a queue under a lock; the queue is merged into the data sets on the control's thread,
// which repaints at most every kLiveRepaintMs. Every other member belongs to the control's thread.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/SpectrumGraph/Decimation.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"
#include "Spectro/SpectrumGraph/SpectrumRecord.h"

#include <QPointer>
#include <QVariantMap>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QPainter;

namespace SpectrumGraph {

inline constexpr int kLiveRepaintMs = 40;

// The suite's 16 standard colours (0x00BBGGRR), black first: the palette of new data sets.
extern const LONG kPalette[16];

class ORVEXA_EXPORT CSpectrumGraph : public TevOcx::CTevOleControl, public ISpectrumGraph {
    Q_OBJECT
public:
    CSpectrumGraph();
    ~CSpectrumGraph() override;

    // Registers the class factory for creation by class id in this process (once).
    static void registerClass();

    // The id that the leading long of every signal carries.
    LONG controlId() const { return m_controlId; }
    void setControlId(LONG id) { m_controlId = id; }

    // IUnknown, IDispatch.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return CTevOleControl::AddRef(); }
    ULONG Release() override { return CTevOleControl::Release(); }
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;

    // ISpectrumGraph.
    void SetNameFormatEnabled(BOOL on) override { m_nameFormatEnabled = on; }
    BOOL GetNameFormatEnabled() override { return m_nameFormatEnabled; }
    void SetTimeCourseReset(BOOL on) override { m_timeCourseReset = on; }
    BOOL GetTimeCourseReset() override { return m_timeCourseReset; }
    BOOL RemoveData(const char* name) override;
    void RemoveAllData() override;
    BOOL SetTitle(const char* text) override;
    BOOL SetXLabel(const char* text) override;
    BOOL SetYLabel(SHORT axis, const char* text) override;
    BOOL SetXRange(double min, double max) override;
    BOOL SetYRange(double min, double max) override;
    BOOL GetXRange(double* min, double* max) override;
    BOOL GetYRange(double* min, double* max) override;
    BOOL SetGraphType(SHORT type) override;
    BOOL ResetGraph() override;
    BOOL GetDataAttributes(const char* name, LONG* kind, LONG* colour, LONG* style, LONG* width, LONG* marker,
                           LONG* colour2) override;
    BOOL SetDataAttributes(const char* name, LONG colour, LONG style, LONG width, LONG marker, LONG colour2) override;
    BOOL AddData(const char* name, const double* x, const double* y, LONG count, LONG kind, LONG colour, LONG style,
                 LONG marker) override;
    BOOL GetDataArrays(const char* name, std::vector<double>* x, std::vector<double>* y, LONG* count) override;
    BOOL MarkLoadedData(const char* name) override;
    BOOL RenameData(const char* oldName, const char* newName) override;
    BOOL GetDataXExtent(const char* name, double* min, double* max) override;
    LONG GetBackgroundColour() override;
    BOOL AddPoint(const char* name, double x, double y) override;
    BOOL BeginLiveData(const char* name, LONG points, LONG mode, LONG colour, SHORT style) override;
    BOOL EndLiveData(const char* name) override;
    BOOL AddArea(const char* name, SHORT areaId, double start, double end, SHORT zeroBaseline, LONG colour,
                 SHORT hatch) override;
    BOOL UpdateArea(const char* name, SHORT areaId, double start, double end, SHORT zeroBaseline, LONG colour,
                    SHORT hatch) override;
    BOOL RemoveArea(const char* name, SHORT areaId, double start, double end) override;
    BOOL SetRegion(double from, double to) override;
    BOOL HighlightData(const char* name, LONG mode) override;
    BOOL ClearHighlight() override;
    BOOL SetDisplayMode(SHORT mode) override;
    BOOL ShowDataSet(const char* name, BOOL show) override;
    BOOL IsDataSetShown(const char* name) override;
    BOOL AddPointLabel(const char* name, LONG label, double x, double y, const char* text, SHORT mark) override;
    BOOL RemovePointLabel(const char* name, LONG label) override;
    BOOL HighlightPoint(const char* name, LONG label, double x, double y, SHORT mark) override;
    BOOL UnhighlightPoint(const char* name, LONG label) override;
    BOOL GetDataSetNames(QStringList* names) override;
    BOOL SaveSettings(const Platform::Registry::Key& key) override;
    BOOL LoadSettings(const Platform::Registry::Key& key) override;
    BOOL SetRangeMarker(const char* name, LONG kind, double first, double last, BOOL filled, LONG colour,
                        LONG width) override;
    BOOL RemoveRangeMarker(const char* name) override;
    BOOL AddPropertyPage(IPropertyPage* page, LONG index) override;
    BOOL RemovePropertyPage(LONG index) override;
    void Customize() override;
    BOOL AutoScale(BOOL repaint) override;
    void SetXDecimals(LONG decimals) override;
    void SetYDecimals(LONG decimals) override;
    void SetDataGroup(const char* name, const QStringList& members) override;
    void SetShowInformation(BOOL on) override;
    void SetShowLegendBox(BOOL on) override;
    void SetShowGrid(BOOL on) override;
    void SetStyleValue(LONG value) override;
    void SetAxisMode(SHORT axis, SHORT mode) override;
    BOOL CompareDataSets(const char* first, const char* second) override;
    BOOL GetSettingsObject(IUnknown** out) override;
    BOOL ApplySettingsObject(IUnknown* settings) override;
    BOOL GetDataSettingsObject(const char* name, IUnknown** out) override;
    BOOL ApplyDataSettingsObject(const char* name, IUnknown* settings) override;
    BOOL GetDataXRange(const char* name, double* min, double* max) override;
    BOOL GetDataYRange(const char* name, double* min, double* max) override;
    BOOL SetDataXRange(const char* name, double min, double max) override;
    BOOL SetDataYRange(const char* name, double min, double max) override;

    // IOcxData and ILiveGraphData are answered by parts of the control (QueryInterface).
    HRESULT AddDataByReference(const char* name, double* x, double* y, LONG count, LONG mode);
    HRESULT GetDataSetIUnk(const char* name, IUnknown** out);
    HRESULT SelectData(const char* name);
    HRESULT FreeDataMemory(const char* name, BOOL free);
    HRESULT SetDataSetNameFormat(SHORT format);
    SHORT dataSetNameFormat() const { return m_nameFormat; }
    // The name as the graph shows it (the name format applies once property 10 is TRUE).
    QString displayName(const QString& name) const;

    // State for hosts and tests.
    QString title() const { return m_title; }
    QString xLabel() const { return m_xLabel; }
    QString yLabel(int axis) const { return m_yLabel[axis ? 1 : 0]; }
    SHORT displayMode() const { return m_displayMode; }
    QString selectedDataSet() const { return m_selected; }
    LONG selectionMode() const { return m_selectionMode; }
    std::optional<std::pair<double, double>> region() const { return m_region; }
    // The cursor's point: index into the selected data set, -1 when there is none.
    LONG cursorIndex() const { return m_cursor; }
    // The cursor readout shown in the graph ("name: x = ..., y = ...").
    QString cursorText() const;
    bool canZoomBack() const { return !m_zoomStack.empty(); }
    void ZoomBack();
    // The rectangle of the plot area inside the widget.
    QRectF plotArea() const { return plotRect(QRectF(rect())); }
    // Draws every point instead of the reduced polyline (for comparisons).
    void setDecimation(bool on) { m_decimate = on; m_cacheValid = false; }
    // The look as values (what the registry and the settings objects carry).
    QVariantMap look() const;
    void applyLook(const QVariantMap& look);
    // Merges the live queue now (the control's thread only).
    void flushLiveData();

    CLSID GetControlClassID() const override { return CLSID_SpectrumGraph; }
    void GetSecureObjectName(QString& name) const override { name = QStringLiteral("Spectrum Graph"); }

signals:
    // 1: a range picked (from, to); in point mode from = to = the picked point's x.
    void rangeSelected(LONG id, double from, double to);
    // 2: auto scale asked in the graph's menu.
    void autoScaleRequested(LONG id);
    // 3: the axes changed (zoom, ranges).
    void axesChanged(LONG id);
    // 4: display options changed.
    void displayOptionsChanged(LONG id);
    // 5: a lent page was applied (its index).
    void pageApplied(LONG id, LONG kind);
    // 6: a data set's attributes changed.
    void dataAttributesChanged(LONG id, const QString& name);
    // 7: the background colour changed.
    void backgroundColourChanged(LONG id);
    // 8: titles changed.
    void titlesChanged(LONG id);
    // 9, 10: one data set's settings or visibility changed.
    void dataSettingsChanged(LONG id, const QString& name);
    void dataVisibilityChanged(LONG id, const QString& name);
    // 11: a fit asked for a data set.
    void fitRequested(LONG id, const QString& name);

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    UINT GetContextMenuID(const QPoint&) const override { return 1; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Area {
        SHORT id;
        double start, end;
        bool zeroBaseline;
        LONG colour;
        SHORT hatch;
    };
    struct PointLabel {
        double x, y;
        QString text;
        SHORT mark;
        bool highlighted = false;
    };
    struct RangeMarker {
        LONG kind;
        double first, last;
        bool filled;
        LONG colour;
        LONG width;
    };
    struct DataSet {
        QString name;
        const double* refX = nullptr;
        const double* refY = nullptr;
        LONG refCount = 0;
        bool ownsRef = false; // FreeDataMemory(TRUE): the arrays are ours to delete[]
        bool useOwn = false;  // the graph's own arrays (loaded, live, or copied)
        std::vector<double> ownX, ownY;
        LONG mode = 0;
        DataAttributes attr;
        bool shown = true;
        bool markedLoaded = false;
        int axis = 0; // 0 left, 1 right
        bool hasXRange = false, hasYRange = false;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        std::map<LONG, PointLabel> labels;
        std::vector<Area> areas;
        std::optional<RangeMarker> marker;
        QStringList group;
        quint64 revision = 0;
        const double* xs() const { return useOwn ? ownX.data() : refX; }
        const double* ys() const { return useOwn ? ownY.data() : refY; }
        LONG count() const { return useOwn ? LONG(ownX.size()) : refCount; }
        void releaseRef();
        ~DataSet() { releaseRef(); }
    };
    struct LiveOp {
        enum Kind { Begin, Point, End } kind;
        QByteArray name;
        double x = 0, y = 0;
        LONG points = 0, mode = 0, colour = 0;
        SHORT style = 0;
    };
    class DataSetObject;
    class SettingsObject;
    class OcxDataPart;
    class LivePart;
    friend class DataSetObject;
    friend class OcxDataPart;
    friend class LivePart;
    std::unique_ptr<OcxDataPart> m_ocxData;
    std::unique_ptr<LivePart> m_livePart;

    DataSet* find(const QString& name) const;
    DataSet* find(const char* name) const { return find(QString::fromUtf8(name)); }
    LONG nextPaletteColour();
    SpectrumRecord recordOf(const DataSet& set) const;
    void applyRecord(DataSet& set, const SpectrumRecord& record);
    void dataChanged(DataSet* set);
    bool dataExtent(const DataSet& set, bool yAxis, double& min, double& max) const;
    QVariantMap dataLook(const DataSet& set) const;
    void applyDataLook(DataSet& set, const QVariantMap& look);

    void queueLive(LiveOp op);
    void scheduleLiveFlush();

    void drawGraph(QPainter& p, const QRectF& bounds);
    QRectF plotRect(const QRectF& bounds) const;
    void drawAxes(QPainter& p, const QRectF& plot, double x0, double x1, double y0, double y1, int yAxis,
                  bool xNumbers);
    void drawMarks(QPainter& p, const DataSet& set, const PlotMapping& map);
    void drawDataSet(QPainter& p, const DataSet& set, const PlotMapping& map);
    QString formatNumber(double v, double step, LONG decimals) const;
    void pushZoom();
    void setCursorNear(double x);
    void moveCursor(int delta);
    void fireRangeFromPoint(const QPointF& pos);

    LONG m_controlId = 0;
    std::vector<std::unique_ptr<DataSet>> m_sets;
    int m_paletteNext = 0;
    QString m_title, m_xLabel, m_yLabel[2];
    double m_x0 = 0, m_x1 = 100, m_y0 = 0, m_y1 = 1;
    SHORT m_graphType = EnzymeGraph;
    SHORT m_displayMode = Overlaid;
    SHORT m_axisMode[2] = {0, 0};
    QString m_compare[2];
    LONG m_xDecimals = -1, m_yDecimals = -1;
    BOOL m_nameFormatEnabled = FALSE, m_timeCourseReset = FALSE;
    BOOL m_showInformation = FALSE, m_showLegendBox = FALSE, m_showGrid = TRUE;
    LONG m_styleValue = 0;
    SHORT m_nameFormat = 6;
    LONG m_backColour = 0xFFFFFF;
    QString m_selected;
    LONG m_selectionMode = 0;
    LONG m_cursor = -1;
    std::optional<std::pair<double, double>> m_region;
    std::vector<std::array<double, 4>> m_zoomStack;
    std::optional<QPointF> m_dragStart;
    QPointF m_dragNow;
    std::optional<double> m_keyAnchor;
    std::map<LONG, ComPtr<IPropertyPage>> m_lentPages;
    bool m_decimate = true;

    // Reduced polylines per data set, valid while ranges, size and data stay.
    struct CacheEntry {
        quint64 revision;
        QRectF device;
        std::array<double, 4> ranges;
        std::vector<std::vector<QPointF>> lines;
    };
    std::map<const DataSet*, CacheEntry> m_cache;
    bool m_cacheValid = false;

    std::mutex m_liveLock;
    std::vector<LiveOp> m_liveQueue;
    std::atomic<bool> m_liveFlushPosted{false};
};

} // namespace SpectrumGraph
