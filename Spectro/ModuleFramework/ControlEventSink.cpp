/*
 * Connects the analysis controls' signals to the sink's slots from a table of signal and slot
 * signatures. ConnectAnalysisControl turns a window id into a position among the analysis
 * controls, and ConnectControlEvents connects the rows for that position. The slots are virtual,
 * so an event ends up in the module's override. Some rows name a slot with fewer parameters than
 * the signal, and Qt drops the surplus arguments: the method text's Print passes an IDispatch, but
 * OnControlPrint takes nothing. Both graphs share OnGraphRangeEvent, which tells them apart by its
 * first argument, while their attribute and colour signals go to separate slots.
 */
#include "Spectro/ModuleFramework/ControlEventSink.h"

#include <QMetaObject>

namespace Spectrum {

namespace {

// The events each analysis control reports, by its place among them. Events not listed are not
// handled.
const ControlEventWire kAnalysisWires[] = {
    {AreaMeterControl, SIGNAL(Print()), SLOT(OnControlPrint())},
    {AreaMeterControl, SIGNAL(EnableRangeSelection(BOOL, QString)),
     SLOT(OnEnableRangeSelection(BOOL, QString))},
    {AreaMeterControl, SIGNAL(AddArea(QString, SHORT, double, double, LONG, SHORT, BOOL)),
     SLOT(OnAddArea(QString, SHORT, double, double, LONG, SHORT, BOOL))},
    {AreaMeterControl, SIGNAL(UpdateArea(QString, SHORT, double, double, LONG, SHORT, BOOL)),
     SLOT(OnUpdateArea(QString, SHORT, double, double, LONG, SHORT, BOOL))},
    {AreaMeterControl, SIGNAL(RemoveArea(QString, SHORT, double, double)),
     SLOT(OnRemoveArea(QString, SHORT, double, double))},
    {AreaMeterControl, SIGNAL(DataSetSelected(QString)), SLOT(OnDataSetSelected(QString))},
    {AreaMeterControl, SIGNAL(HistoryChange(QString, QString, LONG)),
     SLOT(OnHistoryChange(QString, QString, LONG))},

    {PeakFinderControl, SIGNAL(Print()), SLOT(OnControlPrint())},
    {PeakFinderControl, SIGNAL(Properties(IUnknown*, QString)),
     SLOT(OnControlProperties(IUnknown*, QString))},
    {PeakFinderControl, SIGNAL(DataSetSelected(QString)), SLOT(OnDataSetSelected(QString))},
    {PeakFinderControl,
     SIGNAL(MarkPoint(QString, QVector<double>, QVector<double>, LONG, QStringList, SHORT, QStringList)),
     SLOT(OnPeaksMarked(QString, QVector<double>, QVector<double>, LONG, QStringList, SHORT, QStringList))},
    {PeakFinderControl, SIGNAL(UnMarkPoint(QString, LONG, QStringList)),
     SLOT(OnPeaksUnmarked(QString, LONG, QStringList))},
    {PeakFinderControl, SIGNAL(HistoryChange(QString, QString, LONG)),
     SLOT(OnHistoryChange(QString, QString, LONG))},

    {DataListControl, SIGNAL(Print()), SLOT(OnControlPrint())},
    {DataListControl, SIGNAL(DataSetSelected(QString)), SLOT(OnDataSetSelected(QString))},
    {DataListControl, SIGNAL(Properties(IUnknown*, QString)), SLOT(OnControlProperties(IUnknown*, QString))},

    {PointFinderControl, SIGNAL(Print()), SLOT(OnControlPrint())},
    {PointFinderControl, SIGNAL(HistoryChange(QString, QString, LONG)),
     SLOT(OnHistoryChange(QString, QString, LONG))},
    {PointFinderControl, SIGNAL(DataSetSelected(QString)), SLOT(OnDataSetSelected(QString))},
    {PointFinderControl, SIGNAL(EnablePointSelection(BOOL, QString)),
     SLOT(OnEnablePointSelection(BOOL, QString))},
    {PointFinderControl, SIGNAL(SetSelectionPos(double)), SLOT(OnSelectionPos(double))},
    {PointFinderControl, SIGNAL(MarkPoint(QString, QString, double, double, QString, SHORT)),
     SLOT(OnPointMarked(QString, QString, double, double, QString, SHORT))},
    {PointFinderControl, SIGNAL(UnMarkPoint(QString, QString, double, double)),
     SLOT(OnPointUnmarked(QString, QString, double, double))},
    {PointFinderControl, SIGNAL(HighlightPoint(QString, QString, double, double, QString, SHORT)),
     SLOT(OnPointHighlighted(QString, QString, double, double, QString, SHORT))},
    {PointFinderControl, SIGNAL(UnHighlightPoint(QString, QString, double, double)),
     SLOT(OnPointUnhighlighted(QString, QString, double, double))},

    {SplicerControl, SIGNAL(DataSetSelected(QString)), SLOT(OnDataSetSelected(QString))},
    {SplicerControl, SIGNAL(EnableRangeSelection(BOOL, QString)),
     SLOT(OnEnableRangeSelection(BOOL, QString))},
    {SplicerControl, SIGNAL(RangeSelected(QString, double, double)),
     SLOT(OnSplicerRangeSelected(QString, double, double))},
    {SplicerControl,
     SIGNAL(CalculationPerformed(QString, QVector<double>, QVector<double>, LONG, LONG, QString)),
     SLOT(OnSplicerResult(QString, QVector<double>, QVector<double>, LONG, LONG, QString))},

    {ManipulatorControl, SIGNAL(Normalize(QString, QString)), SLOT(OnNormalize(QString, QString))},
    {ManipulatorControl, SIGNAL(DataSetSelected(QString)), SLOT(OnDataSetSelected(QString))},
    {ManipulatorControl,
     SIGNAL(CalculationPerformed(QString, QVector<double>, QVector<double>, LONG, LONG, QString)),
     SLOT(OnManipulationResult(QString, QVector<double>, QVector<double>, LONG, LONG, QString))},

    {ActiveGraphControl, SIGNAL(rangeSelected(LONG, double, double)),
     SLOT(OnGraphRangeEvent(LONG, double, double))},
    {ActiveGraphControl, SIGNAL(dataAttributesChanged(LONG, QString)), SLOT(OnActiveGraphAttributes())},
    {ActiveGraphControl, SIGNAL(backgroundColourChanged(LONG)), SLOT(OnActiveGraphColour())},
    {OverlayGraphControl, SIGNAL(rangeSelected(LONG, double, double)),
     SLOT(OnGraphRangeEvent(LONG, double, double))},
    {OverlayGraphControl, SIGNAL(dataAttributesChanged(LONG, QString)), SLOT(OnOverlayGraphAttributes())},
    {OverlayGraphControl, SIGNAL(backgroundColourChanged(LONG)), SLOT(OnOverlayGraphColour())},

    {MethodTextControl, SIGNAL(Print(IDispatch*)), SLOT(OnControlPrint())},
    {MethodTextControl, SIGNAL(Properties(IUnknown*, QString)),
     SLOT(OnControlProperties(IUnknown*, QString))},
};

} // namespace

// Rows are picked by plain equality of id, so id and the table must use the same numbering: the
// analysis table counts from 0, while a module's own table may hold full window ids. The
// connections are not made unique, so a second call for the same pair would make each event run
// its slot twice. Null source or receiver gives 0.
int ConnectControlEvents(QObject* source, QObject* receiver, UINT id, std::span<const ControlEventWire> wires)
{
    if (!source || !receiver)
        return 0;
    int connected = 0;
    for (const ControlEventWire& wire : wires) {
        if (wire.id != id)
            continue;
        // SIGNAL() puts a code digit before the signature.
        const QByteArray signature = QMetaObject::normalizedSignature(wire.signal + 1);
        // Looking the signal up first passes over a row the source cannot serve without the
        // runtime warning that connect would print. The lookup needs the normalized form, without
        // spaces, and includes inherited signals. A row whose slot the receiver lacks fails in
        // connect and is not counted.
        if (source->metaObject()->indexOfSignal(signature.constData()) >= 0 &&
            QObject::connect(source, wire.signal, receiver, wire.slot))
            ++connected;
    }
    return connected;
}

// The base id is fixed for the sink's lifetime, so the module's control windows must be numbered
// from the same value.
CControlEventSink::CControlEventSink(UINT firstId, QObject* parent) : QObject(parent), m_firstId(firstId) {}

CControlEventSink::~CControlEventSink() = default;

int CControlEventSink::ConnectAnalysisControl(QObject* source, UINT id)
{
    // With a base of 1000, ids 1000 to 1008 are accepted; 1009 gives 9, which equals
    // AnalysisControlCount, and is refused. An id below the base is refused before the unsigned
    // subtraction can wrap around.
    if (id < m_firstId || id - m_firstId >= AnalysisControlCount)
        return 0;
    // The position replaces the window id here, because the table is shared by modules with
    // different bases. Id 1003 with base 1000 becomes 3, PointFinderControl, and its nine rows are
    // tried.
    return ConnectControlEvents(source, this, id - m_firstId, kAnalysisWires);
}

} // namespace Spectrum
