#include "Spectro/Spectrum/Document/DocEventSink.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include <algorithm>
#include <memory>

namespace Spectrum {

namespace {

struct Wire {
    UINT id;
    const char* signal;
    const char* slot;
};

// The events each control reports, by its window id.
const Wire kWires[] = {
    {ID_PEAK_AREA, SIGNAL(Print()), SLOT(onPrint())},
    {ID_PEAK_AREA, SIGNAL(EnableRangeSelection(BOOL, QString)), SLOT(onEnableRangeSelection(BOOL, QString))},
    {ID_PEAK_AREA, SIGNAL(AddArea(QString, SHORT, double, double, LONG, SHORT, BOOL)),
     SLOT(onAddArea(QString, SHORT, double, double, LONG, SHORT, BOOL))},
    {ID_PEAK_AREA, SIGNAL(UpdateArea(QString, SHORT, double, double, LONG, SHORT, BOOL)),
     SLOT(onUpdateArea(QString, SHORT, double, double, LONG, SHORT, BOOL))},
    {ID_PEAK_AREA, SIGNAL(RemoveArea(QString, SHORT, double, double)),
     SLOT(onRemoveArea(QString, SHORT, double, double))},
    {ID_PEAK_AREA, SIGNAL(DataSetSelected(QString)), SLOT(onDataSetSelected(QString))},
    {ID_PEAK_AREA, SIGNAL(HistoryChange(QString, QString, LONG)),
     SLOT(onHistoryChange(QString, QString, LONG))},

    {ID_PEAK_FINDER, SIGNAL(Print()), SLOT(onPrint())},
    {ID_PEAK_FINDER, SIGNAL(Properties(IUnknown*, QString)), SLOT(onProperties(IUnknown*, QString))},
    {ID_PEAK_FINDER, SIGNAL(DataSetSelected(QString)), SLOT(onDataSetSelected(QString))},
    {ID_PEAK_FINDER,
     SIGNAL(MarkPoint(QString, QVector<double>, QVector<double>, LONG, QStringList, SHORT, QStringList)),
     SLOT(onMarkPeaks(QString, QVector<double>, QVector<double>, LONG, QStringList, SHORT, QStringList))},
    {ID_PEAK_FINDER, SIGNAL(UnMarkPoint(QString, LONG, QStringList)),
     SLOT(onUnmarkPeaks(QString, LONG, QStringList))},
    {ID_PEAK_FINDER, SIGNAL(HistoryChange(QString, QString, LONG)),
     SLOT(onHistoryChange(QString, QString, LONG))},

    {ID_POINT_FINDER, SIGNAL(HistoryChange(QString, QString, LONG)),
     SLOT(onHistoryChange(QString, QString, LONG))},
    {ID_POINT_FINDER, SIGNAL(DataSetSelected(QString)), SLOT(onDataSetSelected(QString))},
    {ID_POINT_FINDER, SIGNAL(Print()), SLOT(onPrint())},
    {ID_POINT_FINDER, SIGNAL(EnablePointSelection(BOOL, QString)),
     SLOT(onEnablePointSelection(BOOL, QString))},
    {ID_POINT_FINDER, SIGNAL(SetSelectionPos(double)), SLOT(onSetSelectionPos(double))},
    {ID_POINT_FINDER, SIGNAL(MarkPoint(QString, QString, double, double, QString, SHORT)),
     SLOT(onMarkPoint(QString, QString, double, double, QString, SHORT))},
    {ID_POINT_FINDER, SIGNAL(UnMarkPoint(QString, QString, double, double)),
     SLOT(onUnmarkPoint(QString, QString, double, double))},
    {ID_POINT_FINDER, SIGNAL(HighlightPoint(QString, QString, double, double, QString, SHORT)),
     SLOT(onHighlightPoint(QString, QString, double, double, QString, SHORT))},
    {ID_POINT_FINDER, SIGNAL(UnHighlightPoint(QString, QString, double, double)),
     SLOT(onUnhighlightPoint(QString, QString, double, double))},

    {ID_MANIPULATOR, SIGNAL(Normalize(QString, QString)), SLOT(onNormalize(QString, QString))},
    {ID_MANIPULATOR, SIGNAL(DataSetSelected(QString)), SLOT(onDataSetSelected(QString))},
    {ID_MANIPULATOR,
     SIGNAL(CalculationPerformed(QString, QVector<double>, QVector<double>, LONG, LONG, QString)),
     SLOT(onCalculationPerformed(QString, QVector<double>, QVector<double>, LONG, LONG, QString))},

    {ID_DATA_LIST, SIGNAL(DataSetSelected(QString)), SLOT(onDataSetSelected(QString))},
    {ID_DATA_LIST, SIGNAL(Properties(IUnknown*, QString)), SLOT(onProperties(IUnknown*, QString))},
    {ID_DATA_LIST, SIGNAL(Print()), SLOT(onPrint())},

    {ID_METHOD_TEXT, SIGNAL(Print(IDispatch*)), SLOT(onPrint())},
    {ID_METHOD_TEXT, SIGNAL(Properties(IUnknown*, QString)), SLOT(onProperties(IUnknown*, QString))},

    {ID_SPLICER, SIGNAL(DataSetSelected(QString)), SLOT(onDataSetSelected(QString))},
    {ID_SPLICER, SIGNAL(EnableRangeSelection(BOOL, QString)), SLOT(onEnableRangeSelection(BOOL, QString))},
    {ID_SPLICER, SIGNAL(RangeSelected(QString, double, double)),
     SLOT(onRangeSelected(QString, double, double))},
    {ID_SPLICER, SIGNAL(CalculationPerformed(QString, QVector<double>, QVector<double>, LONG, LONG, QString)),
     SLOT(onCalculationPerformed(QString, QVector<double>, QVector<double>, LONG, LONG, QString))},

    {ID_SINGLE_GRAPH, SIGNAL(rangeSelected(LONG, double, double)),
     SLOT(onGraphRangeSelected(LONG, double, double))},
    {ID_SINGLE_GRAPH, SIGNAL(dataAttributesChanged(LONG, QString)), SLOT(onGraphAttributesChanged())},
    {ID_SINGLE_GRAPH, SIGNAL(backgroundColourChanged(LONG)), SLOT(onGraphBackColourChanged())},
    {ID_OVERLAY_GRAPH, SIGNAL(rangeSelected(LONG, double, double)),
     SLOT(onGraphRangeSelected(LONG, double, double))},
    {ID_OVERLAY_GRAPH, SIGNAL(dataAttributesChanged(LONG, QString)), SLOT(onGraphAttributesChanged())},
    // The overlay graph's background colour changes its legend items' too.
    {ID_OVERLAY_GRAPH, SIGNAL(backgroundColourChanged(LONG)), SLOT(onGraphAttributesChanged())},
};

// The computed points, in buffers of the document's own.
std::unique_ptr<double[]> copyPoints(const QVector<double>& values, LONG count)
{
    auto points = std::make_unique<double[]>(size_t(count));
    std::copy_n(values.constBegin(), count, points.get());
    return points;
}

} // namespace

CDocEventSink::CDocEventSink(CSpectrumDoc* document, UINT id, QObject* owner)
    : QObject(owner), m_doc(document), m_id(id)
{
}

CDocEventSink* CDocEventSink::Connect(CSpectrumDoc* document, IUnknown* control, QObject* owner, UINT id)
{
    QObject* source = TevOcx::CTevOleControl::FromUnknown(control);
    if (!source)
        return nullptr;
    auto* sink = new CDocEventSink(document, id, owner ? owner : source);
    for (const Wire& wire : kWires) {
        if (wire.id != id)
            continue;
        const QByteArray signature = QMetaObject::normalizedSignature(wire.signal + 1);
        if (source->metaObject()->indexOfSignal(signature.constData()) >= 0 &&
            QObject::connect(source, wire.signal, sink, wire.slot))
            ++sink->m_connected;
    }
    return sink;
}

void CDocEventSink::onPrint()
{
    if (m_doc)
        m_doc->GetControlEvents().OnControlPrint();
}

void CDocEventSink::onProperties(IUnknown* control, const QString& title)
{
    if (m_doc)
        m_doc->GetControlEvents().OnControlProperties(control, title);
}

void CDocEventSink::onDataSetSelected(const QString& name)
{
    if (m_doc)
        m_doc->SelectDataSet(name);
}

void CDocEventSink::onHistoryChange(const QString& name, const QString& text, LONG source)
{
    if (m_doc)
        m_doc->AddHistoryEvent(name, text, source);
}

void CDocEventSink::onEnableRangeSelection(BOOL enable, const QString& name)
{
    if (m_doc)
        m_doc->GetControlEvents().OnEnableRangeSelection(enable, name);
}

void CDocEventSink::onAddArea(const QString& name, SHORT region, double start, double end, LONG colour,
                              SHORT hatch, BOOL selected)
{
    if (m_doc)
        m_doc->GetControlEvents().OnAddArea(name, region, start, end, colour, hatch, selected);
}

void CDocEventSink::onUpdateArea(const QString& name, SHORT region, double start, double end, LONG colour,
                                 SHORT hatch, BOOL selected)
{
    if (m_doc)
        m_doc->GetControlEvents().OnUpdateArea(name, region, start, end, colour, hatch, selected);
}

void CDocEventSink::onRemoveArea(const QString& name, SHORT region, double start, double end)
{
    if (m_doc)
        m_doc->GetControlEvents().OnRemoveArea(name, region, start, end);
}

void CDocEventSink::onMarkPeaks(const QString& name, const QVector<double>& x, const QVector<double>& y,
                                LONG count, const QStringList& texts, SHORT style, const QStringList& keys)
{
    if (m_doc)
        m_doc->GetControlEvents().OnMarkPeaks(name, x, y, count, texts, style, keys);
}

void CDocEventSink::onUnmarkPeaks(const QString& name, LONG count, const QStringList& keys)
{
    if (m_doc)
        m_doc->GetControlEvents().OnUnmarkPeaks(name, count, keys);
}

void CDocEventSink::onEnablePointSelection(BOOL enable, const QString& name)
{
    if (m_doc)
        m_doc->GetControlEvents().OnEnablePointSelection(enable, name);
}

void CDocEventSink::onSetSelectionPos(double position)
{
    if (m_doc)
        m_doc->GetControlEvents().OnSetSelectionPos(position);
}

void CDocEventSink::onMarkPoint(const QString& name, const QString& label, double x, double y,
                                const QString& text, SHORT style)
{
    if (m_doc)
        m_doc->GetControlEvents().OnMarkPoint(name, label, x, y, text, style);
}

void CDocEventSink::onUnmarkPoint(const QString& name, const QString& label, double x, double y)
{
    if (m_doc)
        m_doc->GetControlEvents().OnUnmarkPoint(name, label, x, y);
}

void CDocEventSink::onHighlightPoint(const QString& name, const QString& label, double x, double y,
                                     const QString& text, SHORT style)
{
    if (m_doc)
        m_doc->GetControlEvents().OnHighlightPoint(name, label, x, y, text, style);
}

void CDocEventSink::onUnhighlightPoint(const QString& name, const QString& label, double x, double y)
{
    if (m_doc)
        m_doc->GetControlEvents().OnUnhighlightPoint(name, label, x, y);
}

void CDocEventSink::onNormalize(const QString& first, const QString& second)
{
    if (m_doc)
        m_doc->GetControlEvents().OnNormalize(first, second);
}

void CDocEventSink::onCalculationPerformed(const QString& name, const QVector<double>& x,
                                           const QVector<double>& y, LONG count, LONG mode,
                                           const QString& history)
{
    // A count beyond the arrays is taken as the arrays' length; an empty result is no data set.
    count = std::min(count, LONG(std::min(x.size(), y.size())));
    if (!m_doc || count <= 0)
        return;
    if (m_id == ID_SPLICER)
        m_doc->GetComputedDataSets().OnSplicerCalculationPerformed(
            name, copyPoints(x, count), copyPoints(y, count), count, mode, history);
    else
        m_doc->GetComputedDataSets().OnManipCalculationPerformed(name, copyPoints(x, count),
                                                                 copyPoints(y, count), count, mode, history);
}

void CDocEventSink::onRangeSelected(const QString& name, double start, double end)
{
    if (m_doc)
        m_doc->GetControlEvents().OnRangeSelected(name, start, end);
}

void CDocEventSink::onGraphRangeSelected(LONG, double from, double to)
{
    if (m_doc)
        m_doc->GetControlEvents().OnGraphRangeSelected(from, to);
}

void CDocEventSink::onGraphAttributesChanged()
{
    if (!m_doc)
        return;
    if (m_id == ID_SINGLE_GRAPH)
        m_doc->GetControlEvents().OnSingleGraphAttributesChanged();
    else
        m_doc->GetControlEvents().OnOverlayGraphAttributesChanged();
}

void CDocEventSink::onGraphBackColourChanged()
{
    if (m_doc)
        m_doc->GetControlEvents().OnSingleGraphBackColorChanged();
}

} // namespace Spectrum
