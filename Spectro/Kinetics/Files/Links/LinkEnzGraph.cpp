/*
 * Fills a graph object in a report from the enzyme graph of the document. ApplyLink wraps the
 * report's control in a local graph and publishes it as m_pGraph for the length of applyAll;
 * PrepareObject and FillDataSet work on that pointer and fail when it is null. Axes and look come
 * from the document's graph, while a data set is either plotted afresh or copied by name. Entries
 * whose arrays the report's control goes on drawing are kept in m_owned, beyond the life of the
 * local graph.
 */
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/Kinetics/Files/Links/AttachedControl.h"
#include "Spectro/Kinetics/Files/Links/LinkRecords.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

namespace Kinetics {

BOOL ApplyGraphLook(Spectrum::CSpectrum& source, Spectrum::CSpectrum& target)
{
    SpectrumGraph::ISpectrumGraph* from = source.graph();
    SpectrumGraph::ISpectrumGraph* to = target.graph();
    if (!from || !to)
        return FALSE;
    ComPtr<IUnknown> settings;
    // An answer without an object counts as having no look.
    if (!from->GetSettingsObject(settings.put()) || !settings)
        return FALSE;
    return to->ApplySettingsObject(settings.get());
}

void CopyDataRanges(Spectrum::CSpectrum& source, Spectrum::CSpectrum& target, const QByteArray& name)
{
    SpectrumGraph::ISpectrumGraph* from = source.graph();
    SpectrumGraph::ISpectrumGraph* to = target.graph();
    if (!from || !to)
        return;
    // X and Y are handled separately, so a range the source lacks leaves the target's own in
    // place.
    double low = 0.0, high = 0.0;
    if (from->GetDataXRange(name.constData(), &low, &high))
        to->SetDataXRange(name.constData(), low, high);
    if (from->GetDataYRange(name.constData(), &low, &high))
        to->SetDataYRange(name.constData(), low, high);
}

CMMCustomGraph* CLinkEnzGraphData::sourceGraph() const
{
    return m_document.GetEnzymeGraph(m_nEnzymeType, m_nGraphKind == GraphKindActive);
}

IUnknown* CLinkEnzGraphData::GetSourceControl() const
{
    CMMCustomGraph* source = sourceGraph();
    return source ? source->GetControlUnknown() : nullptr;
}

BOOL CLinkEnzGraphData::ApplyLink()
{
    CMMCustomGraph graph;
    if (!graph.AttachControl(m_pObject))
        return FALSE;
    // Points at a local, so it is set back to null before the function returns, whatever applyAll
    // answered.
    m_pGraph = &graph;
    const BOOL answer = applyAll();
    // The report's graph keeps showing the copied arrays: they go with the other owned entries.
    for (auto& entry : graph.TakeGraphData())
        m_owned.push_back(std::move(entry));
    graph.DetachControl();
    m_pGraph = nullptr;
    return answer;
}

BOOL CLinkEnzGraphData::PrepareObject()
{
    CMMCustomGraph* source = sourceGraph();
    // The axes come from the document's graph; without it there is nothing to take them from.
    if (!m_pGraph || !source)
        return FALSE;
    const EnzymePlot plot = source->GetPlot();
    if (m_nGraphKind == GraphKindStacked && m_pGraph->graph())
        m_pGraph->graph()->SetDisplayMode(SpectrumGraph::Stacked);
    if (!m_pGraph->InitGraph(TRUE, m_nEnzymeType, plot.axisType, plot.transform, plot.showInfo, 8))
        return FALSE;
    // Once a look is asked for, failing to apply it fails the whole preparation.
    if (IsNamesMode() && m_bCopyLook)
        return ApplyGraphLook(*source, *m_pGraph);
    return TRUE;
}

BOOL CLinkEnzGraphData::FillDataSet(const QString& name, CKineDataBase* dataSet)
{
    if (!m_pGraph)
        return FALSE;
    // Outside names mode the data set itself is plotted and has to be an enzyme one; in names mode
    // it is ignored and the name is looked up in the document's graph.
    if (!IsNamesMode()) {
        auto* set = dynamic_cast<CMMBaseDataSet*>(dataSet);
        std::unique_ptr<CMMGraphDataInfo> entry;
        if (!set || !m_pGraph->AddAndPlotDataSet(name, set, entry))
            return FALSE;
        // An entry handed back is owned here from now on, because the local graph won't outlive
        // ApplyLink.
        if (entry)
            m_owned.push_back(std::move(entry));
        return TRUE;
    }
    CMMCustomGraph* source = sourceGraph();
    if (!m_pGraph->CopyDataSet(name, source))
        return FALSE;
    SpectrumGraph::ISpectrumGraph* target = m_pGraph->graph();
    // The display mode is set last, after the look and the data set's own ranges that
    // StackedOwnRanges draws with. A look that can't be applied does not fail the data set here.
    if (m_nGraphKind == GraphKindStacked) {
        if (source && target && source->graph()) {
            ApplyGraphLook(*source, *m_pGraph);
            CopyDataRanges(*source, *m_pGraph, name.toLocal8Bit());
            target->SetDisplayMode(SpectrumGraph::StackedOwnRanges);
        }
    } else if (m_nGraphKind == GraphKindOverlay && target) {
        target->SetDisplayMode(SpectrumGraph::Overlaid);
    }
    return TRUE;
}

} // namespace Kinetics
