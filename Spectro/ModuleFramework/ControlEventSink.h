// CControlEventSink: a measuring module's document end of the analysis controls' events. Every
// module hosts the same analysis controls (area meter, peak finder, data list, point finder,
// splicer, manipulator, the two graphs and the method text); their window ids follow one another
// from a base the module chooses, in AnalysisControl's order. One table here wires each control's
// Qt signals to the slots below; a module's sink implements the slots and may wire controls of
// its own through ConnectControlEvents with a table of its own.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <span>

namespace Spectrum {

// The analysis controls, in the order of their window ids.
enum AnalysisControl : UINT {
    AreaMeterControl = 0,
    PeakFinderControl,
    DataListControl,
    PointFinderControl,
    SplicerControl,
    ManipulatorControl,
    ActiveGraphControl,
    OverlayGraphControl,
    MethodTextControl,
    AnalysisControlCount
};

// The window id of an analysis control in a module whose area meter has firstId.
constexpr UINT AnalysisControlId(UINT firstId, AnalysisControl control)
{
    return firstId + UINT(control);
}

// One row of an events table: the control's window id, its signal and the receiver's slot (both
// as SIGNAL() and SLOT() give them).
struct ControlEventWire {
    UINT id;
    const char* signal;
    const char* slot;
};

// Connects the signals of source that the rows of id name to receiver's slots; a row whose signal
// source does not have is passed over. The number connected.
ORVEXA_EXPORT int ConnectControlEvents(QObject* source, QObject* receiver, UINT id,
                                       std::span<const ControlEventWire> wires);

class ORVEXA_EXPORT CControlEventSink : public QObject {
    Q_OBJECT
public:
    // firstId: the window id of the module's area meter, the first analysis control.
    explicit CControlEventSink(UINT firstId, QObject* parent = nullptr);
    ~CControlEventSink() override;

    // Connects the events of an analysis control's window; 0 for an id of no analysis control.
    int ConnectAnalysisControl(QObject* source, UINT id);

public slots:
    virtual void OnControlPrint() = 0;
    virtual BOOL OnControlProperties(IUnknown* control, const QString& caption) = 0;
    virtual BOOL OnDataSetSelected(const QString& name) = 0;
    virtual BOOL OnHistoryChange(const QString& name, const QString& text, LONG category) = 0;

    // Ranges and areas (area meter, splicer, graphs).
    virtual BOOL OnEnableRangeSelection(BOOL state, const QString& name) = 0;
    virtual BOOL OnAddArea(const QString& name, SHORT area, double start, double end, LONG colour,
                           SHORT hatch, BOOL zeroBaseline) = 0;
    virtual BOOL OnUpdateArea(const QString& name, SHORT area, double start, double end, LONG colour,
                              SHORT hatch, BOOL zeroBaseline) = 0;
    virtual BOOL OnRemoveArea(const QString& name, SHORT area, double start, double end) = 0;
    // The graph's pick, with the graph's own window id first.
    virtual BOOL OnGraphRangeEvent(LONG graphId, double start, double end) = 0;
    virtual BOOL OnSplicerRangeSelected(const QString& name, double start, double end) = 0;

    // Marks: the graphs know a label by a number, the panes by a key of their own.
    virtual BOOL OnPeaksMarked(const QString& name, const QVector<double>& x, const QVector<double>& y,
                               LONG count, const QStringList& labels, SHORT mark, const QStringList& ids) = 0;
    virtual BOOL OnPeaksUnmarked(const QString& name, LONG count, const QStringList& ids) = 0;
    virtual BOOL OnEnablePointSelection(BOOL state, const QString& name) = 0;
    virtual BOOL OnSelectionPos(double value) = 0;
    virtual BOOL OnPointMarked(const QString& name, const QString& id, double x, double y,
                               const QString& label, SHORT mark) = 0;
    virtual BOOL OnPointUnmarked(const QString& name, const QString& id, double x, double y) = 0;
    virtual BOOL OnPointHighlighted(const QString& name, const QString& id, double x, double y,
                                    const QString& label, SHORT mark) = 0;
    virtual BOOL OnPointUnhighlighted(const QString& name, const QString& id, double x, double y) = 0;

    // The manipulator's and the splicer's results, the normalising.
    virtual BOOL OnManipulationResult(const QString& name, const QVector<double>& x, const QVector<double>& y,
                                      LONG count, LONG mode, const QString& history) = 0;
    virtual BOOL OnSplicerResult(const QString& name, const QVector<double>& x, const QVector<double>& y,
                                 LONG count, LONG mode, const QString& history) = 0;
    virtual BOOL OnNormalize(const QString& reference, const QString& normalized) = 0;

    // The graphs' data-set attributes and background colour.
    virtual BOOL OnActiveGraphAttributes() = 0;
    virtual BOOL OnOverlayGraphAttributes() = 0;
    virtual BOOL OnActiveGraphColour() = 0;
    virtual BOOL OnOverlayGraphColour() = 0;

private:
    UINT m_firstId;
};

} // namespace Spectrum
