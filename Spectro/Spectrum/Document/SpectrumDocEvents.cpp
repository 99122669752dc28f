// The spectrum document's answers to what the user does in the processing panes and the graphs:
// the selection of a data set mirrored everywhere, history events, ranges, areas and point labels
// drawn on the graphs, plot attributes kept alike in both graphs and the legend, printing and
// property sheets started from a control.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QApplication>

namespace Spectrum {

namespace {

CKineDataSetName splitName(const QString& packedName)
{
    CKineDataSetName parts;
    parts.ParsePackedName(packedName);
    return parts;
}

// One hash key for a data set and a control's key. The line break keeps pairs apart that would
// otherwise run together: "AB" with "C" and "A" with "BC" would both give "ABC".
QString labelKey(const QString& name, const QString& key)
{
    return name + QLatin1Char('\n') + key;
}

// The graphs report every change of attributes, also the ones the document makes when it mirrors
// one graph in the other: those must not be mirrored back.
bool g_mirroringAttributes = false;

// Holds the flag for the length of a scope, so each early return of a handler clears it as well.
// The destructor sets false instead of restoring the former value, so guards must not be nested;
// the handlers test the flag before they make one.
class MirrorGuard {
public:
    MirrorGuard() { g_mirroringAttributes = true; }
    ~MirrorGuard() { g_mirroringAttributes = false; }
    MirrorGuard(const MirrorGuard&) = delete;
    MirrorGuard& operator=(const MirrorGuard&) = delete;
};

} // namespace

// Central point of a change of selection: status bar, legend and active file first, then the data
// and method from memory, then the panes, and last the picking mode the visible pane needs. A name
// memory does not hold, such as an empty one or one still being renamed, skips the data steps but
// still reaches the legend and the panes.
void CSpectrumDoc::SelectDataSet(const QString& fullName)
{
    SetActiveDataSet(fullName);
    if (m_panes.GetLegend())
        m_panes.GetLegend()->SelectItem(fullName);
    const CKineDataSetName parts = splitName(fullName);
    m_strActiveFile = parts.m_strFile;
    double *x = nullptr, *y = nullptr;
    long count = 0, mode = 0;
    const bool held = m_memoryManager.GetDataSet(parts.m_strFile, parts.m_strStorage, parts.m_strDataSet, &x,
                                                 &y, &count, &mode);
    if (held) {
        m_panes.ShowInSingleGraph(fullName, x, y, count, mode);
        // The method is looked up only when there is a view to show it in. The pointer starts as
        // null, so a data set without a method passes null on unless the lookup sets it.
        if (m_views.GetActiveView()) {
            CMemoryStorage* method = nullptr;
            m_memoryManager.GetMethodStorage(parts.m_strFile, parts.m_strStorage, parts.m_strDataSet,
                                             &method);
            m_views.ShowMethod(method);
        }
        m_panes.UpdateAllViews();
    }
    const QByteArray packed = fullName.toUtf8();
    for (const ComPtr<IOcxData>& pane : m_panes.GetPaneData())
        if (pane)
            pane->SelectData(packed.constData());
    // The overlay graph's axis 1 takes the mode of the selected data set. Without held data, mode
    // is just its initial 0 and must not reach the graph.
    if (held && m_panes.GetOverlayGraph())
        m_panes.GetOverlayGraph()->SetAxisMode(1, short(mode));
    // A pane that is hidden or absent leaves the graphs' picking mode as it was.
    QWidget* active = m_panes.GetActivePane();
    if (!active || !active->isVisible())
        return;
    // The pane shown picks its range or its points in the graphs.
    if (qobject_cast<CAreameter*>(active) || qobject_cast<CSplicer*>(active)) {
        // Areas and splices are picked as a range, in the single graph alone. ClearGraph comes
        // first so that the new selection does not start on top of an earlier one.
        if (m_panes.GetSingleGraph()) {
            m_panes.GetSingleGraph()->ClearGraph();
            m_panes.GetSingleGraph()->BeginSelection(fullName, SpectrumGraph::SelectRange);
        }
    } else if (qobject_cast<CPointFinder*>(active)) {
        // Points can be picked in either graph, so both are put into point selection.
        for (CSpectrum* graph : {m_panes.GetSingleGraph(), m_panes.GetOverlayGraph()})
            if (graph) {
                graph->ClearGraph();
                graph->BeginSelection(fullName, SpectrumGraph::SelectPoint);
            }
    }
}

// Stamps the event with the current time, the next number of the document's counter and the full
// name of the user. The counter moves on even when memory refuses the event, so numbers may have
// gaps but do not repeat while it runs on.
BOOL CSpectrumDoc::AddHistoryEvent(const QString& name, const QString& text, long source)
{
    const DATE now = TevUtil::CIntlDateTime::GetCurrentTime();
    QString user, fullName, group;
    // Without a security store, or when it cannot tell the user, the event is written with an
    // empty name instead of being dropped.
    if (m_pSecurityStore && !m_pSecurityStore->GetCurrentUser(&user, &fullName, &group))
        fullName.clear();
    const CHistoryEvent event(int(m_nHistoryCounter++), now, int(source), fullName, text);
    const CKineDataSetName parts = splitName(name);
    return m_memoryManager.AddHistoryEvent(parts.m_strFile, parts.m_strStorage, parts.m_strDataSet, event);
}

// Gives a data set's key its label number, making one at first use and returning the same one
// afterwards. Numbers start at 1 and are not handed out again: if "a" got 1 and "b" got 2,
// unmarking "a" and marking it again gives 3.
long CControlEvents::graphLabel(const QString& name, const QString& key)
{
    auto it = m_graphLabels.find(labelKey(name, key));
    if (it == m_graphLabels.end())
        it = m_graphLabels.insert(labelKey(name, key), m_nNextGraphLabel++);
    return it.value();
}

// Enabling with an empty name is the one case answered with FALSE. A name memory does not hold
// starts no selection but still returns TRUE, as does a missing single graph.
BOOL CControlEvents::OnEnableRangeSelection(BOOL enable, const QString& name)
{
    if (!m_doc.GetDocumentPanes().GetSingleGraph())
        return TRUE;
    if (!enable) {
        m_doc.GetDocumentPanes().GetSingleGraph()->ClearGraph();
        return TRUE;
    }
    if (name.isEmpty())
        return FALSE;
    if (m_doc.GetMemoryManager().FullNameExists(name))
        m_doc.GetDocumentPanes().GetSingleGraph()->BeginSelection(name, SpectrumGraph::SelectRange);
    return TRUE;
}

BOOL CControlEvents::OnEnablePointSelection(BOOL enable, const QString& name)
{
    // The name matters only for enabling. Disabling clears both graphs whatever name comes with
    // it.
    if (enable && (name.isEmpty() || !m_doc.GetMemoryManager().FullNameExists(name)))
        return TRUE;
    for (CSpectrum* graph :
         {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
        if (graph) {
            if (enable)
                graph->BeginSelection(name, SpectrumGraph::SelectPoint);
            else
                graph->ClearGraph();
        }
    return TRUE;
}

// The type of the active pane decides what a pick in a graph means: a range for the areas, a point
// for the point finder, a range of the selected data set for the splicer. Without an active pane
// the casts give null and the pick is ignored.
BOOL CControlEvents::OnGraphRangeSelected(double from, double to)
{
    QWidget* active = m_doc.GetDocumentPanes().GetActivePane();
    if (auto* areas = qobject_cast<CAreameter*>(active)) {
        areas->SetRange(from, to);
    } else if (auto* points = qobject_cast<CPointFinder*>(active)) {
        // A point is a single place, so only the start of the range is used.
        points->AddPoint(m_doc.GetSelectedDataSet(), from);
        // The graph that was not clicked shows the same place.
        CSpectrum* other = m_doc.GetDocumentPanes().GetSingleGraph() &&
                                   m_doc.GetDocumentPanes().GetSingleGraph()->isVisible()
                               ? m_doc.GetDocumentPanes().GetOverlayGraph()
                               : m_doc.GetDocumentPanes().GetSingleGraph();
        // Which graph was clicked is inferred from visibility: with the single graph visible the
        // overlay graph is the other one, otherwise the single graph is. Either may be missing.
        if (other)
            other->SetSelection(from, to);
    } else if (auto* splicer = qobject_cast<CSplicer*>(active)) {
        splicer->SetRange(m_doc.GetSelectedDataSet(), from, to);
    }
    return TRUE;
}

// Moves the selection in both graphs to one position; a position has no end, so 0.0 is passed for
// it.
BOOL CControlEvents::OnSetSelectionPos(double position)
{
    for (CSpectrum* graph :
         {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
        if (graph)
            graph->SetSelection(position, 0.0);
    return TRUE;
}

// The name is ignored: the range goes to the single graph whatever data set that shows.
BOOL CControlEvents::OnRangeSelected(const QString&, double start, double end)
{
    if (m_doc.GetDocumentPanes().GetSingleGraph())
        m_doc.GetDocumentPanes().GetSingleGraph()->SetSelection(start, end);
    return TRUE;
}

BOOL CControlEvents::OnAddArea(const QString& name, short region, double start, double end, long colour,
                               short hatch, BOOL selected)
{
    // Only the data set the single graph shows gets its areas drawn.
    if (!m_doc.GetDocumentPanes().GetSingleGraph() || name != m_doc.GetSelectedDataSet())
        return TRUE;
    // BOOL may hold other nonzero values, so selected is brought to exactly 1 or 0 for the graph.
    m_doc.GetDocumentPanes().GetSingleGraph()->AddRegion(name, region, start, end, selected ? 1 : 0, colour,
                                                         hatch);
    m_doc.GetDocumentPanes().GetSingleGraph()->update();
    // The area just added also becomes the graph's selection, whether or not it is flagged as
    // selected.
    m_doc.GetDocumentPanes().GetSingleGraph()->SetSelection(start, end);
    return TRUE;
}

BOOL CControlEvents::OnUpdateArea(const QString& name, short region, double start, double end, long colour,
                                  short hatch, BOOL selected)
{
    // Same condition as in OnAddArea: areas of other data sets are not drawn, so there is nothing
    // to update for them.
    if (!m_doc.GetDocumentPanes().GetSingleGraph() || name != m_doc.GetSelectedDataSet())
        return TRUE;
    m_doc.GetDocumentPanes().GetSingleGraph()->UpdateRegion(name, region, start, end, selected ? 1 : 0,
                                                            colour, hatch);
    m_doc.GetDocumentPanes().GetSingleGraph()->update();
    m_doc.GetDocumentPanes().GetSingleGraph()->SetSelection(start, end);
    return TRUE;
}

// Unlike adding and updating, removal does not ask whether the data set is the selected one, so an
// area can also go after the selection has moved on.
BOOL CControlEvents::OnRemoveArea(const QString& name, short region, double start, double end)
{
    if (!m_doc.GetDocumentPanes().GetSingleGraph())
        return TRUE;
    m_doc.GetDocumentPanes().GetSingleGraph()->RemoveRegion(name, region, start, end);
    m_doc.GetDocumentPanes().GetSingleGraph()->update();
    return TRUE;
}

BOOL CControlEvents::OnMarkPeaks(const QString& name, const QVector<double>& x, const QVector<double>& y,
                                 long count, const QStringList& texts, short style, const QStringList& keys)
{
    // The smallest of the count and the list lengths keeps each index below within its list. With
    // count 5, four keys, three texts and five coordinates, three peaks are marked; a negative
    // count becomes 0 and marks none. The casts give std::min the single type its list needs.
    const qsizetype marks =
        std::min({qsizetype(std::max(count, 0L)), texts.size(), keys.size(), x.size(), y.size()});
    for (qsizetype i = 0; i < marks; ++i) {
        // The number is taken once per peak, outside the loop over the graphs, so both graphs know
        // the label by the same number.
        const long label = graphLabel(name, keys[i]);
        for (CSpectrum* graph :
             {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
            if (graph)
                graph->AddPointLabel(name, label, x[i], y[i], texts[i], style);
    }
    // One repaint request per graph after the last label, instead of one for each peak.
    for (CSpectrum* graph :
         {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
        if (graph)
            graph->update();
    return TRUE;
}

// Removes the labels one at a time by key. OnUnmarkPoint finds a label by its key alone, so zeros
// do for the coordinates.
BOOL CControlEvents::OnUnmarkPeaks(const QString& name, long count, const QStringList& keys)
{
    const qsizetype marks = std::min(qsizetype(std::max(count, 0L)), keys.size());
    for (qsizetype i = 0; i < marks; ++i)
        OnUnmarkPoint(name, keys[i], 0.0, 0.0);
    return TRUE;
}

BOOL CControlEvents::OnMarkPoint(const QString& name, const QString& label, double x, double y,
                                 const QString& text, short style)
{
    // A key marked before keeps its number, so marking it again addresses the same label in both
    // graphs.
    const long id = graphLabel(name, label);
    for (CSpectrum* graph :
         {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
        if (graph) {
            graph->AddPointLabel(name, id, x, y, text, style);
            graph->update();
        }
    return TRUE;
}

BOOL CControlEvents::OnUnmarkPoint(const QString& name, const QString& label, double, double)
{
    // A label the graphs never got has nothing to remove.
    const auto it = m_graphLabels.constFind(labelKey(name, label));
    if (it == m_graphLabels.constEnd())
        return TRUE;
    // The number is copied before the entry is erased, because erasing makes the iterator invalid.
    // With the entry gone, a later mark under this key gets a new number.
    const long id = it.value();
    m_graphLabels.erase(it);
    for (CSpectrum* graph :
         {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
        if (graph) {
            graph->RemoveLabel(name, id);
            graph->update();
        }
    return TRUE;
}

// Highlighting goes by the number graphLabel gives, so a key that was not marked before gets one
// here too. The text is not used.
BOOL CControlEvents::OnHighlightPoint(const QString& name, const QString& label, double x, double y,
                                      const QString&, short style)
{
    const long id = graphLabel(name, label);
    for (CSpectrum* graph :
         {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
        if (graph) {
            graph->HighlightLabel(name, id, x, y, style);
            graph->update();
        }
    return TRUE;
}

BOOL CControlEvents::OnUnhighlightPoint(const QString& name, const QString& label, double, double)
{
    const long id = graphLabel(name, label);
    for (CSpectrum* graph :
         {m_doc.GetDocumentPanes().GetSingleGraph(), m_doc.GetDocumentPanes().GetOverlayGraph()})
        if (graph) {
            graph->UnhighlightLabel(name, id);
            graph->update();
        }
    return TRUE;
}

// Copies the selected data set's look from the single graph to the overlay graph and the legend.
// The kind is read because GetDataAttributes returns it, but it is not passed on.
BOOL CControlEvents::OnSingleGraphAttributesChanged()
{
    if (g_mirroringAttributes)
        return TRUE;
    // SetDataAttributes below makes the overlay graph report a change in turn; while the guard
    // lives, that report returns at once instead of writing back to this graph.
    const MirrorGuard guard;
    long kind = 0, colour = 0, style = 0, width = 0, marker = 0, colour2 = 0;
    if (m_doc.GetSelectedDataSet().isEmpty() || !m_doc.GetDocumentPanes().GetSingleGraph() ||
        !m_doc.GetDocumentPanes().GetSingleGraph()->GetDataAttributes(
            m_doc.GetSelectedDataSet(), &kind, &colour, &style, &width, &marker, &colour2))
        return TRUE;
    if (m_doc.GetDocumentPanes().GetOverlayGraph())
        m_doc.GetDocumentPanes().GetOverlayGraph()->SetDataAttributes(m_doc.GetSelectedDataSet(), colour,
                                                                      style, width, marker, colour2);
    if (m_doc.GetDocumentPanes().GetLegend()) {
        // The legend item is given the overlay graph's background colour, or 0 when there is no
        // overlay graph.
        m_doc.GetDocumentPanes().GetLegend()->UpdateItem(
            m_doc.GetSelectedDataSet(), colour, style, width, marker,
            m_doc.GetDocumentPanes().GetOverlayGraph()
                ? m_doc.GetDocumentPanes().GetOverlayGraph()->GetBackColor()
                : 0);
        m_doc.GetDocumentPanes().GetLegend()->update();
    }
    return TRUE;
}

// The event does not say which data set changed. The selected one is copied to the single graph,
// and then the legend is refreshed for all data sets in memory whose attributes the overlay graph
// can give.
BOOL CControlEvents::OnOverlayGraphAttributesChanged()
{
    if (!m_doc.GetDocumentPanes().GetOverlayGraph() || g_mirroringAttributes)
        return TRUE;
    const MirrorGuard guard;
    long kind = 0, colour = 0, style = 0, width = 0, marker = 0, colour2 = 0;
    // A missing selection or single graph skips only this copy; the legend is still brought up to
    // date below.
    if (!m_doc.GetSelectedDataSet().isEmpty() && m_doc.GetDocumentPanes().GetSingleGraph() &&
        m_doc.GetDocumentPanes().GetOverlayGraph()->GetDataAttributes(
            m_doc.GetSelectedDataSet(), &kind, &colour, &style, &width, &marker, &colour2))
        m_doc.GetDocumentPanes().GetSingleGraph()->SetDataAttributes(m_doc.GetSelectedDataSet(), colour,
                                                                     style, width, marker, colour2);
    if (!m_doc.GetDocumentPanes().GetLegend())
        return TRUE;
    QStringList names;
    m_doc.GetMemoryManager().GetAllDataSetNames(names);
    const long back = m_doc.GetDocumentPanes().GetOverlayGraph()->GetBackColor();
    // The attribute variables are reused for each name, so an item is updated only when the graph
    // has just filled them. A data set the overlay graph has no attributes for keeps its legend
    // item unchanged.
    for (const QString& name : names)
        if (m_doc.GetDocumentPanes().GetOverlayGraph()->GetDataAttributes(name, &kind, &colour, &style,
                                                                          &width, &marker, &colour2)) {
            m_doc.GetDocumentPanes().GetLegend()->UpdateItem(name, colour, style, width, marker, back);
            m_doc.GetDocumentPanes().GetLegend()->update();
        }
    return TRUE;
}

BOOL CControlEvents::OnSingleGraphBackColorChanged()
{
    // The areas pane is looked up by its class, not taken from the active pane, so its hatch
    // background follows the graph even while another pane is in front.
    auto* areas = qobject_cast<CAreameter*>(m_doc.GetDocumentPanes().FindPane(CAreameter::staticMetaObject));
    if (areas && m_doc.GetDocumentPanes().GetSingleGraph())
        areas->SetHatchBkColor(m_doc.GetDocumentPanes().GetSingleGraph()->GetBackColor());
    return TRUE;
}

BOOL CControlEvents::OnNormalize(const QString& first, const QString& second)
{
    // The request to show the overlay goes out before the graph is looked up, since normalising
    // takes place there.
    emit m_doc.overlayDisplayRequested();
    if (!m_doc.GetDocumentPanes().GetOverlayGraph())
        return TRUE;
    const QString names[] = {first, second};
    // Axis 1 takes the mode of the first data set and axis 2 that of the second, hence names[axis
    // - 1]. A negative mode or a name memory does not hold leaves that axis as it is. The axes are
    // set before Normalize runs.
    for (short axis = 1; axis <= 2; ++axis) {
        const long mode = m_doc.GetDataSetMode(names[axis - 1]);
        if (mode >= 0 && m_doc.GetMemoryManager().FullNameExists(names[axis - 1]))
            m_doc.GetDocumentPanes().GetOverlayGraph()->SetAxisMode(axis, short(mode));
    }
    m_doc.GetDocumentPanes().GetOverlayGraph()->Normalize(first, second);
    m_doc.GetDocumentPanes().GetOverlayGraph()->update();
    return TRUE;
}

// Printing goes through the document's commands and needs an active view; FALSE tells the caller
// that there was none.
BOOL CControlEvents::OnControlPrint()
{
    if (m_doc.GetViews().GetActiveViewName().isEmpty())
        return FALSE;
    m_doc.GetCommands().printActiveItem(PrintUse::PrintDirect);
    return TRUE;
}

BOOL CControlEvents::OnControlProperties(IUnknown* control, const QString& title)
{
    // attach takes over the reference the call returns without adding another, and the ComPtr
    // releases it on each way out.
    const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<IPinnedOlePropertySheet> sheet;
    if (!container || FAILED(container->GetPinnedPropertySheet(sheet.put())) || !sheet)
        return TRUE;
    // The wait cursor lasts until the method returns, so it covers the filling of the property
    // sheet.
    const TevUtil::CWaitCursor wait;
    sheet->SetObjects(control, documentString(IDS_PROPERTIES_CAPTION, title), TRUE, TRUE);
    return TRUE;
}

} // namespace Spectrum
