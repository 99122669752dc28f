// CSpectrumGraph: the spectrum graph control. Named X-Y data sets drawn with QPainter against an X
// axis and a left and right Y axis, overlaid or stacked; zoom by a dragged rectangle (Escape steps
// back); a cursor on the nearest point of the selected data set (arrow keys move it); areas, range
// markers, point labels; live data from worker threads; per-data-set objects that persist in a
// storage; the look saved in the registry or copied between graphs as an object.
//
// The control is the one COM object; its parts each have one job: the data sets (GraphModel),
// the live-data queue (LiveDataQueue), drawing (GraphPainter), mouse and keys (GraphInteraction),
// the look and its storage (GraphSettings), and the dispatch members, declared once as a table
// (GraphDispatch.cpp) that TevOcx::DispatchTable turns into Invoke and GetIDsOfNames.
//
// Thread contract: IScanGraphData (and members 46-48) may be called from any thread. They only
// append to a queue under a lock; the queue is merged into the data sets on the control's thread,
// which repaints at most every kLiveRepaintMs. Every other member belongs to the control's thread.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/OcxData.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/SpectrumGraph/GraphInteraction.h"
#include "Spectro/SpectrumGraph/GraphModel.h"
#include "Spectro/SpectrumGraph/GraphPainter.h"
#include "Spectro/SpectrumGraph/GraphSettings.h"
#include "Spectro/SpectrumGraph/LiveDataQueue.h"

#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>

namespace SpectrumGraph {

inline constexpr int kLiveRepaintMs = 40;

class ORVEXA_EXPORT CSpectrumGraph : public TevOcx::CTevOleControl, public ISpectrumGraph {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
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
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);
    // The dispatch members: id, name, argument types and the member each calls.
    using DispatchTable = TevOcx::DispatchTable<CSpectrumGraph>;
    static const DispatchTable& dispatchTable();

    // ISpectrumGraph.
    void SetNameFormatEnabled(BOOL on) override { m_look.nameFormatEnabled = on; }
    BOOL GetNameFormatEnabled() override { return m_look.nameFormatEnabled; }
    void SetTimeCourseReset(BOOL on) override { m_look.timeCourseReset = on; }
    BOOL GetTimeCourseReset() override { return m_look.timeCourseReset; }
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
    BOOL SetDataAttributes(const char* name, LONG colour, LONG style, LONG width, LONG marker,
                           LONG colour2) override;
    BOOL AddData(const char* name, const double* x, const double* y, LONG count, LONG kind, LONG colour,
                 LONG style, LONG marker) override;
    BOOL GetDataArrays(const char* name, std::vector<double>* x, std::vector<double>* y,
                       LONG* count) override;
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
    BOOL AddPointLabel(const char* name, LONG label, double x, double y, const char* text,
                       SHORT mark) override;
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
    BOOL GetTitle(QString* text) override;

    // IOcxData and IScanGraphData are answered by parts of the control (QueryInterface).
    HRESULT AddDataByReference(const char* name, double* x, double* y, LONG count, LONG mode);
    HRESULT GetDataSetIUnk(const char* name, IUnknown** out);
    HRESULT SelectData(const char* name);
    HRESULT FreeDataMemory(const char* name, BOOL free);
    HRESULT SetDataSetNameFormat(SHORT format);
    SHORT dataSetNameFormat() const { return m_look.nameFormat; }
    // The name as the graph shows it (the name format applies once property 10 is TRUE).
    QString displayName(const QString& name) const { return m_look.displayName(name); }

    // State for hosts and tests.
    QString title() const { return m_look.title; }
    QString xLabel() const { return m_look.xLabel; }
    QString yLabel(int axis) const { return m_look.yLabel[axis ? 1 : 0]; }
    SHORT displayMode() const { return m_look.displayMode; }
    LONG xDecimals() const { return m_look.xDecimals; }
    LONG yDecimals() const { return m_look.yDecimals; }
    QString selectedDataSet() const { return m_view.selected; }
    LONG selectionMode() const { return m_view.selectionMode; }
    std::optional<std::pair<double, double>> region() const { return m_view.region; }
    // A data set's range marker (none also for a name not held).
    std::optional<RangeMarker> rangeMarker(const QString& name) const
    {
        const DataSet* set = m_model.find(name);
        return set ? set->marker : std::nullopt;
    }
    // The cursor's point: index into the selected data set, -1 when there is none.
    LONG cursorIndex() const { return m_view.cursor; }
    // The cursor readout shown in the graph ("name: x = ..., y = ...").
    QString cursorText() const;
    bool canZoomBack() const { return m_interaction.canZoomBack(); }
    void ZoomBack();
    // The rectangle of the plot area inside the widget.
    QRectF plotArea() const { return GraphPainter::plotRect(QRectF(rect()), font(), m_look); }
    // Draws every point instead of the reduced polyline (for comparisons).
    void setDecimation(bool on) { m_painter.setDecimation(on); }
    // The texts the last paint drew, with their rectangles.
    const std::vector<GraphPainter::DrawnText>& drawnTexts() const { return m_painter.drawnTexts(); }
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
    // The data sets travel with the control's own storage, so that a copy of the control (a
    // report printed elsewhere, a pasted graph) still draws the curves.
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    UINT GetContextMenuID(const QPoint&) const override { return 1; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    class DataSetObject;
    class OcxDataPart;
    class LivePart;
    friend class DataSetObject;

    DataSet* find(const char* name) const { return m_model.find(name); }
    // The points of set (null: the set of data sets) changed: modified, repainted.
    void dataChanged(DataSet* set);
    // The ranges or the way sets are drawn changed: every line is reduced again.
    void viewChanged();
    void scheduleLiveMerge();
    void applyOutcome(const InteractionOutcome& outcome);
    GraphScene scene() const;

    LONG m_controlId = 0;
    GraphModel m_model;
    GraphLook m_look;
    GraphViewState m_view;
    GraphInteraction m_interaction{m_model, m_look, m_view};
    GraphPainter m_painter;
    LiveDataQueue m_live;
    std::map<LONG, ComPtr<IPropertyPage>> m_lentPages;
    std::unique_ptr<OcxDataPart> m_ocxData;
    std::unique_ptr<LivePart> m_livePart;
};

} // namespace SpectrumGraph
