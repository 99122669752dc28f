/*
 * Sets up a linked time-course graph control from the document's own graph, copying data set
 * state, region marker, look and display mode. ApplyLink and InitReportGraph both go through
 * withTemporaryGraph, which wraps the target control in a CTmcCustomGraph and publishes it in
 * m_pGraph for the length of one call. PrepareObject and CopyDataSetState work on that shared
 * pointer and answer FALSE when it is null, so they have to run inside that scope.
 */
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/Files/Links/AttachedControl.h"
#include "Spectro/Kinetics/Files/Links/LinkRecords.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

namespace Kinetics {

CLinkTmcGraphData::CLinkTmcGraphData(const CLinkDocument& document, IUnknown* object,
                                     const QStringList& names, BOOL copyLook, short graphKind)
    : CIOcxSupPlusStorageData(document, object, names, copyLook), m_nGraphKind(graphKind)
{
}

CLinkTmcGraphData::CLinkTmcGraphData(const CLinkDocument& document, IUnknown* object, const QString& name,
                                     CKineDataBase* dataSet)
    : CIOcxSupPlusStorageData(document, object, name, dataSet)
{
}

CTmcCustomGraph* CLinkTmcGraphData::sourceGraph() const
{
    return m_document.GetTimeCourseGraph(m_nGraphKind == GraphKindActive);
}

IUnknown* CLinkTmcGraphData::GetSourceControl() const
{
    CTmcCustomGraph* source = sourceGraph();
    return source ? source->GetControlUnknown() : nullptr;
}

// m_pGraph holds the address of a local object, so it is cleared before the return and nothing may
// keep it once run has finished. When the control cannot be attached, run is not called at all.
BOOL CLinkTmcGraphData::withTemporaryGraph(const std::function<BOOL()>& run)
{
    CTmcCustomGraph graph;
    if (!graph.AttachControl(m_pObject))
        return FALSE;
    m_pGraph = &graph;
    const BOOL answer = run();
    graph.DetachControl();
    m_pGraph = nullptr;
    return answer;
}

BOOL CLinkTmcGraphData::ApplyLink()
{
    return withTemporaryGraph([this] { return CIOcxSupportData::ApplyLink(); });
}

BOOL CLinkTmcGraphData::InitReportGraph()
{
    return withTemporaryGraph([this] { return PrepareObject(); });
}

BOOL CLinkTmcGraphData::PrepareObject()
{
    if (!m_pGraph || !CIOcxSupportData::PrepareObject())
        return FALSE;
    if (m_nGraphKind == GraphKindStacked)
        m_pGraph->SetDisplayMode(SpectrumGraph::Stacked);
    if (!m_pGraph->InitGraph(TRUE, m_document.GetTimeUnit()))
        return FALSE;
    // Outside names mode, or without m_bCopyLook, the graph keeps what InitGraph gave it and no
    // source graph is needed.
    if (!IsNamesMode() || !m_bCopyLook)
        return TRUE;
    CTmcCustomGraph* source = sourceGraph();
    return source && ApplyGraphLook(*source, *m_pGraph);
}

BOOL CLinkTmcGraphData::CopyDataSetState(const QString& name)
{
    if (!m_pGraph || !CIOcxSupPlusStorageData::CopyDataSetState(name))
        return FALSE;
    CTmcCustomGraph* source = sourceGraph();
    SpectrumGraph::ISpectrumGraph* target = m_pGraph->graph();
    if (!source || !source->graph() || !target)
        return FALSE;
    const QByteArray key = name.toUtf8();
    if (m_nGraphKind == GraphKindActive) {
        ComPtr<IUnknown> look;
        if (!source->graph()->GetDataSettingsObject(key.constData(), look.put()) || !look ||
            !target->ApplyDataSettingsObject(key.constData(), look.get()))
            return FALSE;
    }
    auto* set = dynamic_cast<CTmcElementData*>(find(name));
    if (!set)
        return FALSE;
    // The region is marked as the window marks it: only where the user shows it.
    if (set->m_nActivityValid && set->m_nRegionShown) {
        // The activity limits are converted as seconds whatever unit the graph shows, because the
        // marker takes point indexes, not times. An index of -1 fails the whole copy.
        const qint32 first = set->TimeToIndex(TimeUnitSeconds, set->m_dActivityStart);
        const qint32 last = set->TimeToIndex(TimeUnitSeconds, set->m_dActivityEnd);
        if (first == -1 || last == -1)
            return FALSE;
        target->SetRangeMarker(key.constData(), kRegionMarkerKind, first, last, FALSE, kRegionMarkerColour,
                               kRegionMarkerWidth);
    }
    if (m_nGraphKind == GraphKindOverlay) {
        if (!ApplyGraphLook(*source, *m_pGraph))
            return FALSE;
        // The mode is set after the look is copied, so the graph ends as Overlaid whatever
        // ApplyGraphLook did to it.
        target->SetDisplayMode(SpectrumGraph::Overlaid);
    } else if (m_nGraphKind == GraphKindStacked) {
        if (!ApplyGraphLook(*source, *m_pGraph))
            return FALSE;
        CopyDataRanges(*source, *m_pGraph, key);
        // This replaces the Stacked mode that PrepareObject set, once the data set's ranges have
        // been copied.
        target->SetDisplayMode(SpectrumGraph::StackedOwnRanges);
    }
    return TRUE;
}

} // namespace Kinetics
