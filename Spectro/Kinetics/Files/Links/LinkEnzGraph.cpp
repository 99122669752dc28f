#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/Kinetics/Files/Links/LinkRecords.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

namespace Kinetics {

namespace {

// The source's look into the target graph; FALSE when either has none.
BOOL applyLook(CMMCustomGraph& source, CMMCustomGraph& target)
{
    SpectrumGraph::ISpectrumGraph* from = source.graph();
    SpectrumGraph::ISpectrumGraph* to = target.graph();
    if (!from || !to)
        return FALSE;
    ComPtr<IUnknown> settings;
    if (!from->GetSettingsObject(settings.put()) || !settings)
        return FALSE;
    return to->ApplySettingsObject(settings.get());
}

} // namespace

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
    if (IsNamesMode() && m_bCopyLook)
        return applyLook(*source, *m_pGraph);
    return TRUE;
}

BOOL CLinkEnzGraphData::FillDataSet(const QString& name, CKineDataBase* dataSet)
{
    if (!m_pGraph)
        return FALSE;
    if (!IsNamesMode()) {
        auto* set = dynamic_cast<CMMBaseDataSet*>(dataSet);
        std::unique_ptr<CMMGraphDataInfo> entry;
        if (!set || !m_pGraph->AddAndPlotDataSet(name, set, entry))
            return FALSE;
        if (entry)
            m_owned.push_back(std::move(entry));
        return TRUE;
    }
    CMMCustomGraph* source = sourceGraph();
    if (!m_pGraph->CopyDataSet(name, source))
        return FALSE;
    SpectrumGraph::ISpectrumGraph* target = m_pGraph->graph();
    if (m_nGraphKind == GraphKindStacked) {
        if (source && target && source->graph()) {
            applyLook(*source, *m_pGraph);
            const QByteArray key = name.toLocal8Bit();
            double from = 0.0, to = 0.0;
            if (source->graph()->GetDataXRange(key.constData(), &from, &to))
                target->SetDataXRange(key.constData(), from, to);
            if (source->graph()->GetDataYRange(key.constData(), &from, &to))
                target->SetDataYRange(key.constData(), from, to);
            target->SetDisplayMode(SpectrumGraph::StackedOwnRanges);
        }
    } else if (m_nGraphKind == GraphKindOverlay && target) {
        target->SetDisplayMode(SpectrumGraph::Overlaid);
    }
    return TRUE;
}

} // namespace Kinetics
