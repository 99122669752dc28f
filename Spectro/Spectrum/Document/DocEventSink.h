// The spectrum document's event sink: one per control that the document makes, it turns the
// control's events (Qt signals, found by name so that no control's header is needed, wired by the
// framework's table) into calls of the document's handlers. Which events are taken depends on the
// control's window id.
#pragma once

#include "Platform/Com/Unknown.h"
#include "Spectro/ModuleFramework/ControlEventSink.h"

#include <QPointer>

namespace Spectrum {

class CSpectrumDoc;

// The controls' window ids, in the order of the framework's analysis controls.
enum : UINT {
    ID_PEAK_AREA = 21000,
    ID_PEAK_FINDER = 21001,
    ID_DATA_LIST = 21002,
    ID_POINT_FINDER = 21003,
    ID_SPLICER = 21004,
    ID_MANIPULATOR = 21005,
    ID_SINGLE_GRAPH = 21006,
    ID_OVERLAY_GRAPH = 21007,
    ID_METHOD_TEXT = 21008,
};

class CDocEventSink : public CControlEventSink {
    Q_OBJECT
public:
    // Connects the events of the control (a window of the suite's control base) that the id
    // takes; the sink lives as long as owner. Null when the control has no window.
    static CDocEventSink* Connect(CSpectrumDoc* document, IUnknown* control, QObject* owner, UINT id);

    // How many of the id's events the control answered with a signal.
    int ConnectedCount() const { return m_connected; }

    // Each event goes to the document's handler of it; nothing once the document is gone.
    void OnControlPrint() override;
    BOOL OnControlProperties(IUnknown* control, const QString& caption) override;
    BOOL OnDataSetSelected(const QString& name) override;
    BOOL OnHistoryChange(const QString& name, const QString& text, LONG category) override;
    BOOL OnEnableRangeSelection(BOOL state, const QString& name) override;
    BOOL OnAddArea(const QString& name, SHORT area, double start, double end, LONG colour, SHORT hatch,
                   BOOL zeroBaseline) override;
    BOOL OnUpdateArea(const QString& name, SHORT area, double start, double end, LONG colour, SHORT hatch,
                      BOOL zeroBaseline) override;
    BOOL OnRemoveArea(const QString& name, SHORT area, double start, double end) override;
    BOOL OnGraphRangeEvent(LONG graphId, double start, double end) override;
    BOOL OnSplicerRangeSelected(const QString& name, double start, double end) override;
    BOOL OnPeaksMarked(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                       const QStringList& labels, SHORT mark, const QStringList& ids) override;
    BOOL OnPeaksUnmarked(const QString& name, LONG count, const QStringList& ids) override;
    BOOL OnEnablePointSelection(BOOL state, const QString& name) override;
    BOOL OnSelectionPos(double value) override;
    BOOL OnPointMarked(const QString& name, const QString& id, double x, double y, const QString& label,
                       SHORT mark) override;
    BOOL OnPointUnmarked(const QString& name, const QString& id, double x, double y) override;
    BOOL OnPointHighlighted(const QString& name, const QString& id, double x, double y, const QString& label,
                            SHORT mark) override;
    BOOL OnPointUnhighlighted(const QString& name, const QString& id, double x, double y) override;
    BOOL OnManipulationResult(const QString& name, const QVector<double>& x, const QVector<double>& y,
                              LONG count, LONG mode, const QString& history) override;
    BOOL OnSplicerResult(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                         LONG mode, const QString& history) override;
    BOOL OnNormalize(const QString& reference, const QString& normalized) override;
    BOOL OnActiveGraphAttributes() override;
    BOOL OnOverlayGraphAttributes() override;
    BOOL OnActiveGraphColour() override;
    // The overlay graph's background colour changes its legend items' too.
    BOOL OnOverlayGraphColour() override { return OnOverlayGraphAttributes(); }

private:
    CDocEventSink(CSpectrumDoc* document, QObject* owner);

    QPointer<CSpectrumDoc> m_doc;
    int m_connected = 0;
};

} // namespace Spectrum
