/*
 * Builds the dockable scan window and keeps its graph sized to it. Create makes the client widget
 * and the graph, loads the stored line look into m_lineAttributes, then ties the graph window's
 * look signals to saveLineAttributes, so a later change by the user is written back. Until Create
 * has succeeded m_graph is null, and the other methods test for that. ClearGraph works on the data
 * set named by IDS_SCAN_DATA_NAME.
 */
#include "Spectro/Photometric/Window/ScanBar.h"

#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QEvent>
#include <QMainWindow>
#include <QMetaMethod>

namespace Photometric {

namespace {

// The graph's events after which the user's changes are kept: a page applied, a data set's look,
// the background colour, the titles, a data set's settings or visibility.
const char* const kLookEvents[] = {"pageApplied",   "dataAttributesChanged", "backgroundColourChanged",
                                   "titlesChanged", "dataSettingsChanged",   "dataVisibilityChanged"};

} // namespace

CScanBar::CScanBar(QWidget* parent) : QDockWidget(parent) {}

CScanBar::~CScanBar() = default;

Spectrum::CSpectrum* CScanBar::GetGraph() const
{
    return m_graph;
}

BOOL CScanBar::Create(QMainWindow* mainFrame, Qt::DockWidgetArea area, UINT id)
{
    if (!mainFrame)
        return FALSE;
    Spectrum::CTEVManageState state(moduleResources());
    m_mainFrame = mainFrame;
    setWindowTitle(windowString(IDS_SCAN_BAR_TITLE));
    setObjectName(QStringLiteral("ScanBar%1").arg(id));
    m_client = new QWidget(this);
    m_client->setMinimumSize(160, 120);
    setWidget(m_client);
    m_client->installEventFilter(this);
    auto* graph = new Spectrum::CSpectrum(m_client);
    const QRect inside = m_client->rect().adjusted(kGraphInset, kGraphInset, -kGraphInset, -kGraphInset);
    if (!graph->Create(QStringLiteral("Spectrum"), Spectrum::kStyleVisible, inside, m_client, kGraphId) ||
        !graph->graph()) {
        delete graph;
        return FALSE;
    }
    // Set once the graph really exists; the event filter installed above may already have seen a
    // resize and must find null until now.
    m_graph = graph;
    graph->graph()->SetTitle(windowString(IDS_SCAN_GRAPH_TITLE).toUtf8().constData());
    LoadScanLineAttributes(m_lineAttributes, graph->graph());
    // The events are the graph window's signals, found by name.
    if (QObject* window = graph->GetControlWindow()) {
        // Connecting by QMetaMethod needs the slot as a method object too. The slot takes no
        // arguments, so it fits a signal with any parameters.
        const QMetaMethod save = metaObject()->method(metaObject()->indexOfSlot("saveLineAttributes()"));
        const QMetaObject* events = window->metaObject();
        for (int i = 0; i < events->methodCount(); ++i) {
            const QMetaMethod event = events->method(i);
            if (event.methodType() != QMetaMethod::Signal)
                continue;
            for (const char* name : kLookEvents)
                if (event.name() == name)
                    connect(window, event, this, save);
        }
    }
    mainFrame->addDockWidget(area, this);
    placeGraph();
    return TRUE;
}

void CScanBar::placeGraph()
{
    // The inset is taken off all four sides: a client of 160 by 120 gives a graph of 150 by 110 at
    // (5, 5).
    if (m_graph && m_client)
        m_graph->setGeometry(m_client->rect().adjusted(kGraphInset, kGraphInset, -kGraphInset, -kGraphInset));
}

bool CScanBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        placeGraph();
    return QDockWidget::eventFilter(watched, event);
}

void CScanBar::saveLineAttributes()
{
    if (m_graph)
        SaveScanLineAttributes(m_lineAttributes, m_graph->graph());
}

BOOL CScanBar::ClearGraph()
{
    if (m_graph) {
        std::vector<double> x, y;
        long count = 0;
        const QString data = windowString(IDS_SCAN_DATA_NAME);
        // The arrays are fetched just to learn whether the set exists; their contents are dropped.
        if (!m_graph->GetDataArrays(data, &x, &y, &count))
            return FALSE;
        m_graph->RemoveData(data);
    }
    update();
    return TRUE;
}

BOOL CScanBar::Show(BOOL show)
{
    if (!m_mainFrame)
        return FALSE;
    setVisible(show != FALSE);
    return TRUE;
}

} // namespace Photometric
