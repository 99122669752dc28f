/*
 * Makes the graph behind the facade, hands archive work to its settings store, and starts and
 * stops the library. The start state is shared by the whole process and guarded by a mutex: the
 * first start builds the colour tables and loads the line colours, later calls only add another
 * extension record.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"

#include <list>
#include <mutex>

IMPLEMENT_SERIAL(CGraph, CObject, 0)

void CGraph::Serialize(CArchive& ar)
{
    m_pGraph->settingsStore().Serialize(ar);
}

CGraphNotify::~CGraphNotify() = default;

CGraph::CGraph() : m_pGraph(std::make_unique<CGraphPrv>()) {}

CGraph::~CGraph() = default;

// Copies the contents into the existing graph object, so pointers taken from impl() stay valid.
CGraph& CGraph::operator=(const CGraph& other)
{
    *m_pGraph = *other.m_pGraph;
    return *this;
}

namespace {

// {595DA4A0-3E9C-11D2-863E-080009EC5D50}
constexpr GUID kGraphClassId = makeGuid("595DA4A0-3E9C-11D2-863E-080009EC5D50");

struct LibraryState {
    std::mutex mutex;
    bool started = false;
    std::list<GraphWinExtension> extensions; // records handed out, kept for the process
};

LibraryState& library()
{
    static LibraryState state;
    return state;
}

} // namespace

GraphWinExtension* _InitializeGraphWin()
{
    LibraryState& lib = library();
    const std::lock_guard lock(lib.mutex);
    if (!lib.started) {
        GraphWin::buildColorTables();
        GraphWin::loadDefaultLineColors(GraphWin::graphConfigPath());
        lib.started = true;
    }
    const Platform::Resources::ResourceHandle found =
        TevUtil::GetResourceHandle(kGraphClassId, Platform::Locale::threadLocale());
    GraphWin::setGraphResources(found);
    // A list does not move its elements when it grows, so the record addresses handed out earlier
    // remain valid.
    GraphWinExtension& record = lib.extensions.emplace_back();
    record.builtIn = GraphWin::graphBuiltInResources();
    record.resources = found;
    Platform::Resources::addToResourceChain({record.builtIn, record.resources});
    return &record;
}

void _TerminateGraphWin()
{
    LibraryState& lib = library();
    const std::lock_guard lock(lib.mutex);
    // A second stop without a new start does nothing, so the colours are not saved twice.
    if (!lib.started)
        return;
    if (GraphWin::colorLibrary().defaultTableChanged)
        GraphWin::saveDefaultLineColors(GraphWin::graphConfigPath());
    GraphWin::buildColorTables();
    lib.started = false;
}
