// The spectrum document's event sink: one per control that the document makes, it turns the
// control's events (Qt signals, found by name so that no control's header is needed) into calls of
// the document's handlers. Which events are taken depends on the control's window id.
#pragma once

#include "Platform/Com/Unknown.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Spectrum {

class CSpectrumDoc;

// The controls' window ids.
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

class CDocEventSink : public QObject {
    Q_OBJECT
public:
    // Connects the events of the control (a window of the suite's control base) that the id
    // takes; the sink lives as long as owner. Null when the control has no window.
    static CDocEventSink* Connect(CSpectrumDoc* document, IUnknown* control, QObject* owner, UINT id);

    // How many of the id's events the control answered with a signal.
    int ConnectedCount() const { return m_connected; }

private slots:
    void onPrint();
    void onProperties(IUnknown* control, const QString& title);
    void onDataSetSelected(const QString& name);
    void onHistoryChange(const QString& name, const QString& text, LONG source);
    void onEnableRangeSelection(BOOL enable, const QString& name);
    void onAddArea(const QString& name, SHORT region, double start, double end, LONG colour, SHORT hatch,
                   BOOL selected);
    void onUpdateArea(const QString& name, SHORT region, double start, double end, LONG colour, SHORT hatch,
                      BOOL selected);
    void onRemoveArea(const QString& name, SHORT region, double start, double end);
    void onMarkPeaks(const QString& name, const QVector<double>& x, const QVector<double>& y, LONG count,
                     const QStringList& texts, SHORT style, const QStringList& keys);
    void onUnmarkPeaks(const QString& name, LONG count, const QStringList& keys);
    void onEnablePointSelection(BOOL enable, const QString& name);
    void onSetSelectionPos(double position);
    void onMarkPoint(const QString& name, const QString& label, double x, double y, const QString& text,
                     SHORT style);
    void onUnmarkPoint(const QString& name, const QString& label, double x, double y);
    void onHighlightPoint(const QString& name, const QString& label, double x, double y, const QString& text,
                          SHORT style);
    void onUnhighlightPoint(const QString& name, const QString& label, double x, double y);
    void onNormalize(const QString& first, const QString& second);
    void onCalculationPerformed(const QString& name, const QVector<double>& x, const QVector<double>& y,
                                LONG count, LONG mode, const QString& history);
    void onRangeSelected(const QString& name, double start, double end);
    void onGraphRangeSelected(LONG id, double from, double to);
    void onGraphAttributesChanged();
    void onGraphBackColourChanged();

private:
    CDocEventSink(CSpectrumDoc* document, UINT id, QObject* owner);

    QPointer<CSpectrumDoc> m_doc;
    UINT m_id;
    int m_connected = 0;
};

} // namespace Spectrum
