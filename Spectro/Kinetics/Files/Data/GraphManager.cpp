/*
 * Fills and replaces the two graph windows from the data sets the memory manager holds. Windows
 * are made by the installed factory, filled through AddData with the manager's own data-set
 * pointers, and a refresh is a fill followed by a redraw. For graphs without data records the
 * active graph copies its attributes from the overlay graph, so the overlay graph must hold the
 * active data set first.
 */
#include "Spectro/Kinetics/Files/Data/GraphManager.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"

namespace Kinetics {

IDataSetGraph::~IDataSetGraph() = default;
CGraphFactory::~CGraphFactory() = default;

CMMGraphManagerBase::CMMGraphManagerBase() = default;

CMMGraphManagerBase::~CMMGraphManagerBase()
{
    // The graphs were handed raw data-set pointers, so they go here, before the base class
    // destructor runs.
    DestroyActiveGraph();
    DestroyOverlayGraph();
}

BOOL CMMGraphManagerBase::SetClasses(CGraphFactory* factory)
{
    m_pGraphFactory = factory;
    return TRUE;
}

std::unique_ptr<IDataSetGraph> CMMGraphManagerBase::CreateGraph(QObject* parent, UINT controlId,
                                                                UINT failureText)
{
    if (!m_pGraphFactory)
        return nullptr;
    std::unique_ptr<IDataSetGraph> graph = m_pGraphFactory->CreateGraph(parent, controlId);
    // Only a factory that fails brings up the message; without a factory the caller just gets
    // null.
    if (!graph) {
        TevUtil::Message message;
        message.text = KineticsText(failureText);
        message.style = MB_OK | MB_ICONEXCLAMATION;
        message.id = failureText;
        TevUtil::messageService().show(message);
    }
    return graph;
}

IDataSetGraph* CMMGraphManagerBase::CreateActiveGraph(QObject* parent, UINT controlId)
{
    // The old graph goes before the new one is tried, so a failed creation leaves no active graph.
    DestroyActiveGraph();
    m_activeGraph = CreateGraph(parent, controlId, IDS_ACTIVE_GRAPH_FAILED);
    return m_activeGraph.get();
}

IDataSetGraph* CMMGraphManagerBase::CreateOverlayGraph(QObject* parent, UINT controlId)
{
    DestroyOverlayGraph();
    m_overlayGraph = CreateGraph(parent, controlId, IDS_OVERLAY_GRAPH_FAILED);
    return m_overlayGraph.get();
}

BOOL CMMGraphManagerBase::FillOverlayGraph()
{
    if (!m_overlayGraph)
        return FALSE;
    // Emptied before the names are asked for: a failure further down leaves the graph empty or
    // filled up to the data set that failed.
    m_overlayGraph->RemoveAllData();
    QStringList names;
    if (!GetAllDataSetNames(names))
        return FALSE;
    for (const QString& name : names) {
        CKineDataBase* dataSet = nullptr;
        if (!FindDataSet(name, &dataSet) || !m_overlayGraph->AddData(name, 1, 0, dataSet))
            return FALSE;
    }
    return TRUE;
}

BOOL CMMGraphManagerBase::FillActiveGraph()
{
    QString name;
    CKineDataBase* dataSet = nullptr;
    if (!m_activeGraph || !GetActiveDataSet(name, &dataSet))
        return FALSE;
    // Reached only with an active data set at hand; without one the graph keeps what it shows.
    m_activeGraph->RemoveAllData();
    if (m_pGraphFactory && m_pGraphFactory->HasDataRecords())
        return m_activeGraph->AddData(name, 1, 0, dataSet);
    // A time course looks the same in both graphs: the overlay graph's attributes go along.
    GraphDataAttributes attributes;
    if (!m_overlayGraph || !m_overlayGraph->GetDataAttributes(name, attributes) ||
        !m_activeGraph->AddData(name, 0, attributes.color, dataSet))
        return FALSE;
    // AddData took only the colour, so the other attributes follow once the graph holds the data
    // set.
    return m_activeGraph->SetDataAttributes(name, attributes);
}

BOOL CMMGraphManagerBase::RefreshActiveGraph()
{
    const BOOL filled = FillActiveGraph();
    // Redrawn even when the fill failed, because the fill may already have emptied the graph.
    if (m_activeGraph)
        m_activeGraph->Redraw(FALSE);
    return filled;
}

BOOL CMMGraphManagerBase::RefreshOverlayGraph()
{
    const BOOL filled = FillOverlayGraph();
    if (m_overlayGraph)
        m_overlayGraph->Redraw(TRUE);
    return filled;
}

void CMMGraphManagerBase::DestroyActiveGraph()
{
    if (m_activeGraph)
        m_activeGraph->DestroyWindow();
    m_activeGraph.reset();
}

void CMMGraphManagerBase::DestroyOverlayGraph()
{
    if (m_overlayGraph)
        m_overlayGraph->DestroyWindow();
    m_overlayGraph.reset();
}

} // namespace Kinetics
