/*
 * Passes the events of one analysis control on to the document. Connect finds the window behind
 * the control, makes a sink owned by a QObject and lets the framework wire the signals that belong
 * to the window id. From then on each override forwards its arguments: most go to the document's
 * control events handler, computed curves go to its computed data sets, and data set selection and
 * history go to the document itself. The document is held through a QPointer, so an event that
 * comes after its destruction finds null and is answered with TRUE.
 */
#include "Spectro/Spectrum/Document/DocEventSink.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include <algorithm>
#include <memory>

namespace Spectrum {

namespace {

// The ids follow the framework's order of the analysis controls.
static_assert(ID_PEAK_FINDER == AnalysisControlId(ID_PEAK_AREA, PeakFinderControl) &&
              ID_DATA_LIST == AnalysisControlId(ID_PEAK_AREA, DataListControl) &&
              ID_POINT_FINDER == AnalysisControlId(ID_PEAK_AREA, PointFinderControl) &&
              ID_SPLICER == AnalysisControlId(ID_PEAK_AREA, SplicerControl) &&
              ID_MANIPULATOR == AnalysisControlId(ID_PEAK_AREA, ManipulatorControl) &&
              ID_SINGLE_GRAPH == AnalysisControlId(ID_PEAK_AREA, ActiveGraphControl) &&
              ID_OVERLAY_GRAPH == AnalysisControlId(ID_PEAK_AREA, OverlayGraphControl) &&
              ID_METHOD_TEXT == AnalysisControlId(ID_PEAK_AREA, MethodTextControl));

// The computed points, in buffers of the document's own.
std::unique_ptr<double[]> copyPoints(const QVector<double>& values, LONG count)
{
    // The count must not be negative, since size_t would turn it into a huge allocation, and must
    // not exceed the vector's length. Both callers cut it down and test it for more than zero
    // first.
    auto points = std::make_unique<double[]>(size_t(count));
    std::copy_n(values.constBegin(), count, points.get());
    return points;
}

} // namespace

CDocEventSink::CDocEventSink(CSpectrumDoc* document, QObject* owner)
    : CControlEventSink(ID_PEAK_AREA, owner), m_doc(document)
{
}

// Without an owner the control's own window becomes the owner, so the sink goes when the control
// goes. The sink is returned even when no signal could be connected; ConnectedCount then tells the
// caller so.
CDocEventSink* CDocEventSink::Connect(CSpectrumDoc* document, IUnknown* control, QObject* owner, UINT id)
{
    QObject* source = TevOcx::CTevOleControl::FromUnknown(control);
    if (!source)
        return nullptr;
    auto* sink = new CDocEventSink(document, owner ? owner : source);
    // The number is kept on the sink because the constructor cannot connect: it does not get the
    // source or the id.
    sink->m_connected = sink->ConnectAnalysisControl(source, id);
    return sink;
}

void CDocEventSink::OnControlPrint()
{
    if (m_doc)
        m_doc->GetControlEvents().OnControlPrint();
}

BOOL CDocEventSink::OnControlProperties(IUnknown* control, const QString& caption)
{
    // The handler's answer goes back to the control unchanged; TRUE stands in for it once the
    // document is gone. The other one-line overrides follow the same pattern.
    return m_doc ? m_doc->GetControlEvents().OnControlProperties(control, caption) : TRUE;
}

BOOL CDocEventSink::OnDataSetSelected(const QString& name)
{
    if (m_doc)
        m_doc->SelectDataSet(name);
    // TRUE is answered whatever became of the selection, as SelectDataSet's outcome is not passed
    // back.
    return TRUE;
}

BOOL CDocEventSink::OnHistoryChange(const QString& name, const QString& text, LONG category)
{
    // History goes straight to the document, not through the control events handler.
    if (m_doc)
        m_doc->AddHistoryEvent(name, text, category);
    return TRUE;
}

BOOL CDocEventSink::OnEnableRangeSelection(BOOL state, const QString& name)
{
    return m_doc ? m_doc->GetControlEvents().OnEnableRangeSelection(state, name) : TRUE;
}

BOOL CDocEventSink::OnAddArea(const QString& name, SHORT area, double start, double end, LONG colour,
                              SHORT hatch, BOOL zeroBaseline)
{
    return m_doc ? m_doc->GetControlEvents().OnAddArea(name, area, start, end, colour, hatch, zeroBaseline)
                 : TRUE;
}

BOOL CDocEventSink::OnUpdateArea(const QString& name, SHORT area, double start, double end, LONG colour,
                                 SHORT hatch, BOOL zeroBaseline)
{
    return m_doc ? m_doc->GetControlEvents().OnUpdateArea(name, area, start, end, colour, hatch, zeroBaseline)
                 : TRUE;
}

BOOL CDocEventSink::OnRemoveArea(const QString& name, SHORT area, double start, double end)
{
    return m_doc ? m_doc->GetControlEvents().OnRemoveArea(name, area, start, end) : TRUE;
}

// The graph id is dropped, so the handler gets only the two ends of the range and cannot tell from
// this call which graph sent it.
BOOL CDocEventSink::OnGraphRangeEvent(LONG, double start, double end)
{
    return m_doc ? m_doc->GetControlEvents().OnGraphRangeSelected(start, end) : TRUE;
}

// Unlike the range of a graph, this one carries the data set's name and goes to a handler of its
// own, OnRangeSelected.
BOOL CDocEventSink::OnSplicerRangeSelected(const QString& name, double start, double end)
{
    return m_doc ? m_doc->GetControlEvents().OnRangeSelected(name, start, end) : TRUE;
}

BOOL CDocEventSink::OnPeaksMarked(const QString& name, const QVector<double>& x, const QVector<double>& y,
                                  LONG count, const QStringList& labels, SHORT mark, const QStringList& ids)
{
    return m_doc ? m_doc->GetControlEvents().OnMarkPeaks(name, x, y, count, labels, mark, ids) : TRUE;
}

BOOL CDocEventSink::OnPeaksUnmarked(const QString& name, LONG count, const QStringList& ids)
{
    return m_doc ? m_doc->GetControlEvents().OnUnmarkPeaks(name, count, ids) : TRUE;
}

BOOL CDocEventSink::OnEnablePointSelection(BOOL state, const QString& name)
{
    return m_doc ? m_doc->GetControlEvents().OnEnablePointSelection(state, name) : TRUE;
}

BOOL CDocEventSink::OnSelectionPos(double value)
{
    return m_doc ? m_doc->GetControlEvents().OnSetSelectionPos(value) : TRUE;
}

BOOL CDocEventSink::OnPointMarked(const QString& name, const QString& id, double x, double y,
                                  const QString& label, SHORT mark)
{
    return m_doc ? m_doc->GetControlEvents().OnMarkPoint(name, id, x, y, label, mark) : TRUE;
}

BOOL CDocEventSink::OnPointUnmarked(const QString& name, const QString& id, double x, double y)
{
    return m_doc ? m_doc->GetControlEvents().OnUnmarkPoint(name, id, x, y) : TRUE;
}

BOOL CDocEventSink::OnPointHighlighted(const QString& name, const QString& id, double x, double y,
                                       const QString& label, SHORT mark)
{
    return m_doc ? m_doc->GetControlEvents().OnHighlightPoint(name, id, x, y, label, mark) : TRUE;
}

BOOL CDocEventSink::OnPointUnhighlighted(const QString& name, const QString& id, double x, double y)
{
    return m_doc ? m_doc->GetControlEvents().OnUnhighlightPoint(name, id, x, y) : TRUE;
}

BOOL CDocEventSink::OnNormalize(const QString& reference, const QString& normalized)
{
    return m_doc ? m_doc->GetControlEvents().OnNormalize(reference, normalized) : TRUE;
}

// A count beyond the arrays is taken as the arrays' length; an empty result is no data set.
BOOL CDocEventSink::OnManipulationResult(const QString& name, const QVector<double>& x,
                                         const QVector<double>& y, LONG count, LONG mode,
                                         const QString& history)
{
    // Cut to the shorter array, so that copyPoints never reads past either one: a count of 100
    // with 80 x values and 75 y values becomes 75.
    count = std::min(count, LONG(std::min(x.size(), y.size())));
    // The test for more than zero also stops a negative count, which std::min lets through.
    if (m_doc && count > 0)
        m_doc->GetComputedDataSets().OnManipCalculationPerformed(name, copyPoints(x, count),
                                                                 copyPoints(y, count), count, mode, history);
    return TRUE;
}

// Takes the same path as OnManipulationResult, with the same limits on the count, but ends in the
// splicer's handler. Each array is copied into a buffer of its own, so the result does not depend
// on the signal's vectors after the call.
BOOL CDocEventSink::OnSplicerResult(const QString& name, const QVector<double>& x, const QVector<double>& y,
                                    LONG count, LONG mode, const QString& history)
{
    count = std::min(count, LONG(std::min(x.size(), y.size())));
    // With no points or no document nothing is copied, and the control still gets TRUE.
    if (m_doc && count > 0)
        m_doc->GetComputedDataSets().OnSplicerCalculationPerformed(
            name, copyPoints(x, count), copyPoints(y, count), count, mode, history);
    return TRUE;
}

BOOL CDocEventSink::OnActiveGraphAttributes()
{
    return m_doc ? m_doc->GetControlEvents().OnSingleGraphAttributesChanged() : TRUE;
}

// Also reached from OnOverlayGraphColour, so a change of the overlay graph's background ends in
// this handler as well.
BOOL CDocEventSink::OnOverlayGraphAttributes()
{
    return m_doc ? m_doc->GetControlEvents().OnOverlayGraphAttributesChanged() : TRUE;
}

BOOL CDocEventSink::OnActiveGraphColour()
{
    return m_doc ? m_doc->GetControlEvents().OnSingleGraphBackColorChanged() : TRUE;
}

} // namespace Spectrum
