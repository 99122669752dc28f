/*
 * Shows the document's active or overlay graph under a tab bar and keeps bar, graph and stored tab
 * number in step. The constructor has both graphs made and only then listens for document updates;
 * OnInitialUpdate restores the stored tab and lays the pane out. A tab change arrives either from
 * a command through SelectTab or from the bar through OnTabChanged, and both end in
 * ShowGraphForTab. Overlay and Stacked share one graph and differ in its display mode, so the
 * order of hiding and showing matters.
 */
#include "Spectro/Kinetics/Window/MainTableGraphView.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/Measurement/KineInstrumentSide.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTabBar>

namespace Kinetics {

namespace {

// The tabs' pictures, 13 pixels wide on white: one curve, two overlaid, two stacked.
QIcon tabIcon(int tab)
{
    QPixmap picture(13, 13);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The line rises from bottom left to top right. With top 1 and height 11 the four points lie
    // at y 12, 5.4, 3.2 and 1.
    const auto curve = [&p](QColor colour, int top, int height) {
        p.setPen(QPen(colour, 1.4));
        const QPointF points[] = {
            {1, double(top + height)}, {4, top + height * 0.4}, {8, top + height * 0.2}, {12, double(top)}};
        p.drawPolyline(points, 4);
    };
    switch (tab) {
    case CMainTableGraphView::TabActive:
        curve(Qt::blue, 1, 11);
        break;
    case CMainTableGraphView::TabOverlay:
        curve(Qt::blue, 1, 11);
        curve(Qt::red, 4, 8);
        break;
    default:
        // The two curves take rows 0 to 5 and 7 to 12, which keeps them apart within the 13
        // pixels.
        curve(Qt::blue, 0, 5);
        curve(Qt::red, 7, 5);
        break;
    }
    // The painter must finish before the picture is copied into the icon.
    p.end();
    return QIcon(picture);
}

} // namespace

CMainTableGraphView::CMainTableGraphView(CKineticsDoc* document, QWidget* parent)
    : CKineBaseView(document, parent)
{
    m_wndTabs = new QTabBar(this);
    m_wndTabs->setObjectName(QStringLiteral("TimeCourseGraphTabs"));
    m_wndTabs->setFocusPolicy(Qt::NoFocus); // the tabs never take the focus; the menu selects them
    m_wndTabs->setDrawBase(false);
    m_wndTabs->setFont(QApplication::font());
    m_wndTabs->setIconSize(QSize(13, 13));
    const UINT texts[] = {IDS_TAB_ACTIVE, IDS_TAB_OVERLAY, IDS_TAB_STACKED};
    for (int tab = TabActive; tab <= TabStacked; ++tab)
        m_wndTabs->addTab(tabIcon(tab), kineticsString(texts[tab]));
    m_wndTabs->hide();
    // Connected after the tabs are added, because adding the first tab to an empty bar already
    // emits currentChanged.
    connect(m_wndTabs, &QTabBar::currentChanged, this, &CMainTableGraphView::OnTabChanged);

    if (!document)
        return;
    CTmcCustomGraph* active = document->GetTmcViews().CreateTmcActiveGraph(this);
    CTmcCustomGraph* overlay = active ? document->GetTmcViews().CreateTmcOverlayGraph(this) : nullptr;
    // If either graph is missing, m_bCreated stays false: the pane gets no document updates and
    // the destructor leaves the stored tab alone.
    if (!active || !overlay)
        return;
    for (CTmcCustomGraph* graph : {active, overlay})
        TEVEnableUndoRedo(graph->GetControlUnknown());
    // A title the user gives is stored at once with the graph's look, not only when the window goes.
    const std::pair<CTmcCustomGraph*, int> sections[] = {{active, SectionTmcSingleGraph},
                                                         {overlay, SectionTmcOverlayGraph}};
    for (const auto& [graph, section] : sections)
        connect(graph, &CTmcCustomGraph::userTitleChanged, this, [graph, section] {
            Platform::Registry::Key key;
            if (CKineModuleRegKey().CreateSectionKey(section, key))
                graph->SaveSettings(key);
        });
    m_bCreated = true;
    connect(document, &CKineticsDoc::viewsUpdated, this, &CMainTableGraphView::OnUpdate);
}

CMainTableGraphView::~CMainTableGraphView()
{
    // The graphs go while this window still holds them.
    if (CKineticsDoc* document = GetDocument())
        document->GetTmcViews().ReleaseTmcGraphs();
    // A pane that failed to get its graphs must not overwrite the tab stored by an earlier one.
    if (m_bCreated)
        CKineModuleRegKey().SetInt(SectionSettings, ValueTmcGraphTabs, m_nCurrentTab);
}

// The graph is asked from the document at each call and not kept here, so callers must test for
// null.
CTmcCustomGraph* CMainTableGraphView::ActiveGraph() const
{
    return GetDocument() ? GetDocument()->GetTmcViews().GetTmcActiveGraph() : nullptr;
}

CTmcCustomGraph* CMainTableGraphView::OverlayGraph() const
{
    return GetDocument() ? GetDocument()->GetTmcViews().GetTmcOverlayGraph() : nullptr;
}

void CMainTableGraphView::OnInitialUpdate()
{
    CKineBaseView::OnInitialUpdate();
    if (CKineticsDoc* doc = GetDocument())
        doc->GetInstrumentSide().CreateMethodSheet();
    int tab = TabActive;
    CKineModuleRegKey().GetInt(SectionSettings, ValueTmcGraphTabs, tab, TabActive);
    // The stored number may be out of range; 5, for example, opens the Active tab.
    if (tab < TabActive || tab > TabStacked)
        tab = TabActive;
    m_nCurrentTab = tab;
    {
        const QSignalBlocker quiet(m_wndTabs);
        m_wndTabs->setCurrentIndex(tab);
    }
    ShowGraphForTab(tab, true);
    m_wndTabs->show();
    ApplyDecimals();
    ApplyMiscSettings();
    ApplyMethod();
    // A resize is played by hand so that the tab bar and both graphs get their places now, without
    // waiting for a real resize event.
    QResizeEvent resize(size(), size());
    resizeEvent(&resize);
}

QWidget* CMainTableGraphView::GetActiveControl() const
{
    switch (m_nCurrentTab) {
    case TabActive:
        return ActiveGraph();
    case TabOverlay:
    case TabStacked:
        return OverlayGraph();
    default:
        return nullptr;
    }
}

BOOL CMainTableGraphView::ApplyMethod()
{
    CKineticsDoc* document = GetDocument();
    if (!document)
        return FALSE;
    for (CTmcCustomGraph* graph : {OverlayGraph(), ActiveGraph()})
        if (graph)
            graph->SetTimeUnit(document->GetTimeUnit());
    // With no files loaded both graphs are redrawn here; otherwise this method only hands them the
    // unit.
    if (!document->GetTimeCourseManager()->HasFiles())
        for (CTmcCustomGraph* graph : {OverlayGraph(), ActiveGraph()})
            if (graph)
                graph->Redraw(TRUE);
    return TRUE;
}

void CMainTableGraphView::GetDisplayName(QString& name) const
{
    switch (m_nCurrentTab) {
    case TabActive:
        name = kineticsString(IDS_ACTIVE_TMC_GRAPH);
        break;
    case TabOverlay:
        name = kineticsString(IDS_OVERLAY_TMC_GRAPH);
        break;
    case TabStacked:
        name = kineticsString(IDS_STACKED_TMC_GRAPH);
        break;
    default:
        name.clear();
        break;
    }
}

void CMainTableGraphView::ShowGraphForTab(int tab, bool show)
{
    switch (tab) {
    case TabActive:
        if (CTmcCustomGraph* graph = ActiveGraph())
            graph->setVisible(show);
        break;
    case TabOverlay:
    case TabStacked:
        if (CTmcCustomGraph* graph = OverlayGraph()) {
            // Mode 1 draws the curves overlaid, mode 2 stacked. The mode is set even when the
            // graph is being hidden, so a later show call for the new tab has to set it again.
            graph->SetDisplayMode(short(tab == TabOverlay ? 1 : 2));
            graph->setVisible(show);
        }
        break;
    default:
        break;
    }
}

void CMainTableGraphView::SelectTab(int tab)
{
    if (tab == m_nCurrentTab || tab < TabActive || tab > TabStacked)
        return;
    // Hide first, then show. From Overlay to Stacked both calls reach the same graph, and the
    // reverse order would leave it hidden.
    ShowGraphForTab(m_nCurrentTab, false);
    {
        // Without the blocker the bar would call OnTabChanged while m_nCurrentTab still holds the
        // old tab; the switch would run twice and the undo history would be cleared.
        const QSignalBlocker quiet(m_wndTabs);
        m_wndTabs->setCurrentIndex(tab);
    }
    ShowGraphForTab(tab, true);
    m_nCurrentTab = tab;
    ShowPropertiesIfOpen();
}

void CMainTableGraphView::OnTabChanged(int index)
{
    // QTabBar reports -1 when it has no current tab, which is ignored here. Unlike SelectTab, a
    // change made on the bar itself also clears the document's undo history.
    if (index == m_nCurrentTab || index < TabActive)
        return;
    ShowGraphForTab(m_nCurrentTab, false);
    ShowGraphForTab(index, true);
    m_nCurrentTab = index;
    ShowPropertiesIfOpen();
    if (CKineticsDoc* document = GetDocument())
        document->ClearUndoHistory();
}

void CMainTableGraphView::OnUpdate(quint32 hint)
{
    CKineticsDoc* document = GetDocument();
    // Hint 0, 0x100 or 0x101 goes on; 1 does not, since it lacks the time-course bit.
    if (!document || (hint != 0 && !(hint & kHintTimeCourses)))
        return;
    const int unit = document->GetTimeUnit();
    CTmcFileManager* manager = document->GetTimeCourseManager();
    // Each graph is initialised with the current unit before the manager refreshes it; if
    // InitGraph fails, its data and visibility are left as they are. The overlay graph is visible
    // for two tabs, the active graph for one.
    if (CTmcCustomGraph* overlay = OverlayGraph(); overlay && overlay->InitGraph(TRUE, unit)) {
        manager->RefreshOverlayGraph();
        overlay->setVisible(m_nCurrentTab == TabOverlay || m_nCurrentTab == TabStacked);
        overlay->EnableOption(FALSE);
    }
    if (CTmcCustomGraph* active = ActiveGraph(); active && active->InitGraph(FALSE, unit)) {
        manager->RefreshActiveGraph();
        active->setVisible(m_nCurrentTab == TabActive);
        active->EnableOption(FALSE);
    }
}

BOOL CMainTableGraphView::OnGraphCommand(UINT id)
{
    CCmdUI ui(id);
    // The update handler decides whether the command may run, so menu state and action cannot
    // disagree. An enabled command also means GetActiveControl returned one of the two graphs,
    // which is why graph is used below without a null test.
    if (!OnUpdateGraphCommand(id, &ui) || !ui.enabled())
        return FALSE;
    auto* graph = qobject_cast<CTmcCustomGraph*>(GetActiveControl());
    if (id == ID_TMC_GRAPH_AUTOSCALE)
        graph->EnableOption(TRUE);
    else
        graph->Customize();
    return TRUE;
}

BOOL CMainTableGraphView::OnUpdateGraphCommand(UINT id, CCmdUI* ui) const
{
    if (!ui || (id != ID_TMC_GRAPH_AUTOSCALE && id != ID_TMC_GRAPH_CUSTOMIZE))
        return FALSE;
    const bool control = GetActiveControl() != nullptr;
    // Auto Scale is off on the Stacked tab, while Customise needs only a graph. The result is TRUE
    // even for a disabled command, because it tells that the id is handled here.
    ui->Enable(control && (id == ID_TMC_GRAPH_CUSTOMIZE || m_nCurrentTab != TabStacked) ? TRUE : FALSE);
    return TRUE;
}

QRect CMainTableGraphView::DisplayArea() const
{
    QRect area = rect().adjusted(7, 7, -7, -7);
    // The 7 pixel top margin is replaced by the last pixel row of the first tab. In a pane 800
    // wide with a tab 20 high at the top, the area is 786 wide and starts at y 19.
    area.setTop(m_wndTabs->geometry().top() + m_wndTabs->tabRect(0).bottom());
    return area;
}

void CMainTableGraphView::resizeEvent(QResizeEvent* event)
{
    CKineBaseView::resizeEvent(event);
    // The bar is placed first, because DisplayArea reads its geometry.
    m_wndTabs->setGeometry(0, 0, width(), m_wndTabs->sizeHint().height());
    const QRect area = DisplayArea();
    for (CTmcCustomGraph* graph : {ActiveGraph(), OverlayGraph()})
        if (graph) {
            graph->setGeometry(area);
            // The control's window lies inside the graph, so it takes the graph's own rectangle,
            // which starts at 0,0, after the graph has its new size.
            if (QWidget* window = graph->GetControlWindow())
                window->setGeometry(graph->rect());
        }
}

} // namespace Kinetics
