/*
 * Shows enzyme kinetics data in six fixed graphs, an active and an overlay one for each of three
 * types, plus a grid of custom graphs, behind four tabs. The constructor has the document's enzyme
 * object create the fixed graphs; OnInitialUpdate then reads the settings, lends out the property
 * pages and opens the way for OnUpdate, which ignores calls until then. After that the document's
 * viewsUpdated signal drives OnUpdate, while graph events come back through slots with a graph id
 * that GraphById resolves. The overlay and stacked tabs share one graph in two display modes, so a
 * tab change must hide before it shows.
 */
#include "Spectro/Kinetics/Window/KineticsGraphView.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/Kinetics/Document/KineEnzyme.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Files/Graphs/CustomGraphPage.h"
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/Kinetics/Files/Graphs/MMGraphAxisPage.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>

namespace Kinetics {

namespace {

// These numbers name the stored values, so a changed one leaves settings already saved unread. The
// custom graphs take consecutive values from ValueGraphNo1: the six that ReadSettings accepts use
// 11 to 16, which must stay free of other values.
enum : int {
    ValueKineGraphTabs = 1,
    ValueNoofCustomGraph = 8,
    ValueOrientation = 9,
    ValueGraphNo1 = 11,
    ItemDataType = 0,
    ItemAxisType = 1,
    ItemTransType = 2,
};
constexpr long kFixedStyle = 8, kCustomStyle = 12;

// The tabs' pictures, 13 pixels wide on white: a curve, two overlaid, two stacked, four small plots.
QIcon enzymeTabIcon(int tab)
{
    QPixmap picture(13, 13);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The curve rises from the lower left to the upper right corner, through points set as
    // fractions of the box: {1, 1, 11, 11} gives (1, 12), (4.3, 5.4), (7.6, 2.65) and (12, 1).
    const auto curve = [&p](QColor colour, QRectF box) {
        p.setPen(QPen(colour, 1.2));
        const QPointF points[] = {box.bottomLeft(),
                                  {box.left() + box.width() * 0.3, box.top() + box.height() * 0.4},
                                  {box.left() + box.width() * 0.6, box.top() + box.height() * 0.15},
                                  box.topRight()};
        p.drawPolyline(points, 4);
    };
    switch (tab) {
    case CKineticsGraphView::TabActive:
        curve(Qt::blue, {1, 1, 11, 11});
        break;
    case CKineticsGraphView::TabOverlay:
        curve(Qt::blue, {1, 1, 11, 11});
        curve(Qt::red, {1, 5, 11, 7});
        break;
    case CKineticsGraphView::TabStacked:
        curve(Qt::blue, {1, 0, 11, 5});
        curve(Qt::red, {1, 7, 11, 5});
        break;
    default:
        for (int i = 0; i < 4; ++i)
            curve(i % 2 ? Qt::red : Qt::blue, {1.0 + (i % 2) * 6, 1.0 + (i / 2) * 6, 5, 5});
        break;
    }
    // Painting has to end before the pixmap is handed to the icon, as a pixmap should not be
    // copied while a painter is active on it.
    p.end();
    return QIcon(picture);
}

} // namespace

CKineticsGraphView::CKineticsGraphView(CKineticsDoc* document, QWidget* parent)
    : CKineBaseView(document, parent)
{
    m_wndTabs = new QTabBar(this);
    m_wndTabs->setObjectName(QStringLiteral("EnzymeGraphTabs"));
    m_wndTabs->setFocusPolicy(Qt::NoFocus); // the tabs never take the focus; the menu selects them
    m_wndTabs->setDrawBase(false);
    m_wndTabs->setFont(QApplication::font());
    m_wndTabs->setIconSize(QSize(13, 13));
    const UINT texts[] = {IDS_TAB_ACTIVE, IDS_TAB_OVERLAY, IDS_TAB_STACKED, IDS_TAB_CUSTOM};
    for (int tab = TabActive; tab <= TabCustom; ++tab)
        m_wndTabs->addTab(enzymeTabIcon(tab), kineticsString(texts[tab]));
    m_wndTabs->hide();
    // Connected only after the tabs are added, because a tab bar also emits currentChanged when
    // its first tab arrives, and the graphs don't exist yet.
    connect(m_wndTabs, &QTabBar::currentChanged, this, &CKineticsGraphView::OnTabChanged);

    if (!document)
        return;
    CKineEnzyme& enzyme = document->GetEnzyme();
    for (int type = 0; type < 3; ++type) {
        CMMCustomGraph* single = enzyme.CreateEnzSingleGraph(type, this, GraphId(type, true));
        CMMCustomGraph* overlay =
            single ? enzyme.CreateEnzOverlayGraph(type, this, GraphId(type, false)) : nullptr;
        // A failure leaves the constructor early, without m_bCreated and without the connection to
        // the document's updates. On success type 1, for example, has graphs 101 and 104.
        if (!single || !overlay)
            return;
        ConnectGraph(single);
        ConnectGraph(overlay);
    }
    m_bCreated = true;
    connect(document, &CKineticsDoc::viewsUpdated, this, &CKineticsGraphView::OnUpdate);
}

CKineticsGraphView::~CKineticsGraphView()
{
    // The fixed graphs are released through the enzyme object that created them. The custom ones
    // are this view's own and are destroyed explicitly below, while the property pages they borrow
    // still exist.
    if (CKineticsDoc* document = GetDocument())
        document->GetEnzyme().ReleaseEnzymeGraphs();
    // Before OnInitialUpdate the members don't hold the stored settings, so writing them then
    // would replace what was saved.
    if (m_bInitialized)
        WriteSettings();
    DestroyCustomGraphs();
}

UINT CKineticsGraphView::GraphId(int type, bool active)
{
    // Active graphs have the ids 100 to 102 and overlay graphs 103 to 105. The partners lie 3
    // apart, which OnAttributesEvent relies on.
    return type >= 0 && type < 3 ? UINT((active ? 100 : 103) + type) : 0;
}

CMMCustomGraph* CKineticsGraphView::GraphById(UINT id) const
{
    CKineticsDoc* document = GetDocument();
    if (document && id >= 100 && id <= 102)
        return document->GetEnzyme().GetEnzActiveGraph(int(id - 100));
    if (document && id >= 103 && id <= 105)
        return document->GetEnzyme().GetEnzOverlayGraph(int(id - 103));
    // Custom ids are offsets into m_customGraphs, so an id names the same graph only until the
    // next rebuild.
    if (id >= kFirstCustomId && id < kFirstCustomId + m_customGraphs.size())
        return m_customGraphs[id - kFirstCustomId].data();
    return nullptr;
}

// The graph control's events, by name: the control's class is its own library's.
void CKineticsGraphView::ConnectGraph(CMMCustomGraph* graph)
{
    QWidget* control = graph ? graph->GetControlWindow() : nullptr;
    if (!control)
        return;
    const struct {
        const char* signal;
        const char* slot;
    } events[] = {
        {SIGNAL(autoScaleRequested(LONG)), SLOT(OnAutoScaleEvent(LONG))},
        {SIGNAL(axesChanged(LONG)), SLOT(OnDisplayEvent(LONG))},
        {SIGNAL(displayOptionsChanged(LONG)), SLOT(OnDisplayEvent(LONG))},
        {SIGNAL(pageApplied(LONG, LONG)), SLOT(OnPageAppliedEvent(LONG, LONG))},
        {SIGNAL(dataAttributesChanged(LONG, QString)), SLOT(OnAttributesEvent(LONG, QString))},
        {SIGNAL(dataSettingsChanged(LONG, QString)), SLOT(OnDataSetEvent(LONG, QString))},
        {SIGNAL(dataVisibilityChanged(LONG, QString)), SLOT(OnDataSetEvent(LONG, QString))},
        {SIGNAL(fitRequested(LONG, QString)), SLOT(OnFitEvent(LONG, QString))},
    };
    // SIGNAL puts one code character before the signature, which e.signal + 1 skips for the
    // lookup; connect itself needs the whole string. A control whose class lacks a signal is
    // simply left without that connection.
    for (const auto& e : events)
        if (control->metaObject()->indexOfSignal(
                QMetaObject::normalizedSignature(e.signal + 1).constData()) >= 0)
            connect(control, e.signal, this, e.slot);
}

// ---- Settings and the first update -----------------------------------------------------------------

void CKineticsGraphView::ReadSettings()
{
    const CKineModuleRegKey key;
    int tab = TabActive, info = 0, count = 1;
    key.GetInt(SectionSettings, ValueKineGraphTabs, tab, TabActive);
    m_nCurrentTab = tab >= TabActive && tab <= TabCustom ? tab : TabActive;
    key.GetInt(SectionSettings, ValueShowEnzCurve, info, 0);
    m_bShowInfo = info != 0;
    key.GetInt(SectionCustomGraph, ValueOrientation, m_nOrientation, 2);
    m_definitions.clear();
    // Without a stored count there is one default definition. A stored count is obeyed up to six:
    // 9 gives six definitions, and 0 or less gives none.
    if (!key.GetInt(SectionCustomGraph, ValueNoofCustomGraph, count, 1)) {
        m_definitions.push_back({0, 1, 0});
        return;
    }
    for (int i = 0; i < std::min(count, 6); ++i) {
        CustomDefinition d;
        key.GetSubInt(SectionCustomGraph, ValueGraphNo1 + i, ItemDataType, d.dataType, 0);
        key.GetSubInt(SectionCustomGraph, ValueGraphNo1 + i, ItemAxisType, d.axisType, 1);
        key.GetSubInt(SectionCustomGraph, ValueGraphNo1 + i, ItemTransType, d.transform, 0);
        m_definitions.push_back(d);
    }
}

void CKineticsGraphView::WriteSettings() const
{
    const CKineModuleRegKey key;
    key.SetInt(SectionSettings, ValueKineGraphTabs, m_nCurrentTab);
    key.SetInt(SectionSettings, ValueShowEnzCurve, m_bShowInfo ? 1 : 0);
    key.SetInt(SectionCustomGraph, ValueOrientation, m_nOrientation);
    // The count goes first, and the definitions are left alone when it can't be written. Values
    // beyond the new count are not removed; ReadSettings stops at the count and doesn't reach
    // them.
    if (!key.SetInt(SectionCustomGraph, ValueNoofCustomGraph, int(m_definitions.size())))
        return;
    for (size_t i = 0; i < m_definitions.size(); ++i) {
        const CustomDefinition& d = m_definitions[i];
        key.SetSubInt(SectionCustomGraph, ValueGraphNo1 + int(i), ItemDataType, d.dataType);
        key.SetSubInt(SectionCustomGraph, ValueGraphNo1 + int(i), ItemAxisType, d.axisType);
        key.SetSubInt(SectionCustomGraph, ValueGraphNo1 + int(i), ItemTransType, d.transform);
    }
}

void CKineticsGraphView::OnInitialUpdate()
{
    if (m_bInitialized)
        return;
    ReadSettings();
    m_pCustomPage = std::make_unique<CCustomGraphPPG>();
    m_pAxisPage = std::make_unique<CMMGraphAxisPPG>();
    CKineBaseView::OnInitialUpdate();
    {
        const QSignalBlocker quiet(m_wndTabs);
        m_wndTabs->setCurrentIndex(m_nCurrentTab);
    }
    m_wndTabs->show();
    // The shared pages start with the view's settings, because OnGraphPagesApplied later compares
    // them with the members to see whether anything changed.
    m_pAxisPage->m_nAxisType = m_nAxisType;
    m_pAxisPage->m_bShowInfo = m_bShowInfo ? TRUE : FALSE;
    for (const CustomDefinition& d : m_definitions)
        m_pCustomPage->AddElement(d.dataType, d.axisType, d.transform);
    m_pCustomPage->SetOrientation(m_nOrientation);
    // "Custom graph" first: the index a graph lends a page under is the kind its event reports.
    for (int type = 0; type < 3; ++type) {
        CMMCustomGraph* single = GraphById(GraphId(type, true));
        CMMCustomGraph* overlay = GraphById(GraphId(type, false));
        if (single && overlay)
            for (CMMCustomGraph* graph : {single, overlay}) {
                graph->AddPropertyPage(m_pCustomPage.get());
                graph->AddPropertyPage(m_pAxisPage.get());
            }
    }
    // Must be set before the call below, since OnUpdate returns at once while it is false. Hint 0
    // asks for a full update, including the custom graphs.
    m_bInitialized = true;
    OnUpdate(0);
    ShowTab(m_nCurrentTab, true);
    LayOut();
    ApplyMiscSettings();
    if (CKineticsDoc* document = GetDocument())
        document->ClearUndoHistory();
}

// ---- Tabs ----------------------------------------------------------------------------------------

QWidget* CKineticsGraphView::GetActiveControl() const
{
    // The custom tab can show several graphs and names none of them as active. PrintItemOf and
    // OnUpdateGraphCommand both have a case for that null.
    switch (m_nCurrentTab) {
    case TabActive:
        return GraphById(GraphId(m_nType, true));
    case TabOverlay:
    case TabStacked:
        return GraphById(GraphId(m_nType, false));
    default:
        return nullptr;
    }
}

std::vector<CMMCustomGraph*> CKineticsGraphView::AllGraphs() const
{
    std::vector<CMMCustomGraph*> graphs;
    for (int type = 0; type < 3; ++type) {
        CMMCustomGraph* single = GraphById(GraphId(type, true));
        CMMCustomGraph* overlay = GraphById(GraphId(type, false));
        if (single && overlay)
            graphs.insert(graphs.end(), {single, overlay});
    }
    for (const auto& graph : m_customGraphs)
        if (graph)
            graphs.push_back(graph.data());
    return graphs;
}

BOOL CKineticsGraphView::ApplyDecimals()
{
    CKineticsDoc* document = GetDocument();
    CViewSettings* sheet = document ? document->GetViewSettings() : nullptr;
    int places[2] = {};
    // Without a settings sheet, or when it gives no places, the graphs keep the decimals they
    // have, and that still counts as success. Otherwise the first number is for x and the second
    // for y.
    if (!sheet || !sheet->GetEnzymeDecimals(2, places))
        return TRUE;
    for (CMMCustomGraph* graph : AllGraphs()) {
        graph->SetXDecimals(places[0]);
        graph->SetYDecimals(places[1]);
        graph->Redraw(TRUE);
    }
    return TRUE;
}

BOOL CKineticsGraphView::ApplyMiscSettings()
{
    // The format the settings sheet keeps in the module settings.
    int format = 0;
    CKineModuleRegKey().GetInt(SectionSettings, ValueDataFormat, format, 0);
    for (CMMCustomGraph* graph : AllGraphs()) {
        graph->SetProperty10(TRUE);
        graph->SetDataSetNameFormat(short(format));
        graph->Redraw(TRUE);
    }
    return TRUE;
}

void CKineticsGraphView::GetDisplayName(QString& name) const
{
    const UINT texts[] = {IDS_ACTIVE_ENZ_GRAPH, IDS_OVERLAY_ENZ_GRAPH, IDS_STACKED_ENZ_GRAPH,
                          IDS_CUSTOM_ENZ_GRAPH};
    name = m_nCurrentTab >= TabActive && m_nCurrentTab <= TabCustom ? kineticsString(texts[m_nCurrentTab])
                                                                    : QString();
}

void CKineticsGraphView::ShowTab(int tab, bool show)
{
    switch (tab) {
    case TabActive:
        if (CMMCustomGraph* graph = GraphById(GraphId(m_nType, true)))
            graph->setVisible(show);
        break;
    case TabOverlay:
    case TabStacked:
        // The mode is set on the overlay graphs of all three types, not only the current one, so
        // that a later change of type finds its graph in the right mode. This happens on hiding as
        // well.
        for (int type = 0; type < 3; ++type)
            if (CMMCustomGraph* graph = GraphById(GraphId(type, false)); graph && graph->graph())
                graph->graph()->SetDisplayMode(SHORT(tab == TabOverlay ? 1 : 2));
        if (CMMCustomGraph* graph = GraphById(GraphId(m_nType, false))) {
            graph->setVisible(show);
            StoreOverlayAttributes();
            graph->PlotAll(TRUE);
            if (tab == TabStacked)
                graph->ReplotAtDataRanges();
        }
        break;
    case TabCustom:
        for (const auto& graph : m_customGraphs)
            if (graph) {
                graph->setVisible(show);
                graph->update();
            }
        break;
    default:
        break;
    }
}

void CKineticsGraphView::SelectTab(int tab)
{
    if (tab == m_nCurrentTab || tab < TabActive || tab > TabCustom)
        return;
    // Hide first, then show: overlay and stacked share a graph, and in the other order going from
    // one to the other would leave that graph hidden and in the old mode.
    ShowTab(m_nCurrentTab, false);
    {
        // m_nCurrentTab still holds the old tab here, so an unblocked signal would send
        // OnTabChanged through the same switch as well.
        const QSignalBlocker quiet(m_wndTabs);
        m_wndTabs->setCurrentIndex(tab);
    }
    ShowTab(tab, true);
    m_nCurrentTab = tab;
    ShowPropertiesIfOpen();
}

void CKineticsGraphView::OnTabChanged(int index)
{
    if (index == m_nCurrentTab || index < TabActive)
        return;
    ShowTab(m_nCurrentTab, false);
    ShowTab(index, true);
    // Set before the fit, which picks its graph by m_nCurrentTab.
    m_nCurrentTab = index;
    FitShownGraphToData();
    ShowPropertiesIfOpen();
}

// ---- Updates ---------------------------------------------------------------------------------------

void CKineticsGraphView::OnUpdate(quint32 hint)
{
    CKineticsDoc* document = GetDocument();
    // Hint 0 means a full update; any other needs the kHintEnzyme bit, without which the
    // auto-scale and custom-graph bits have no effect.
    if (!document || !m_bInitialized || (hint != 0 && !(hint & kHintEnzyme)))
        return;
    const int typeBefore = m_nType, transformBefore = m_nTransform;
    document->GetEnzymeGraphState(m_nType, m_nTransform);
    // Another plot of the data (type or transform) has other axes: the ones of the last plot,
    // even when they hold the new points, would show them as a speck.
    const bool otherPlot = m_nType != typeBefore || m_nTransform != transformBefore;
    StoreOverlayAttributes();
    // All three types are refreshed, not just the one on show. Visibility is then settled from
    // m_nType and the current tab, so a change of type also hides the graphs of the former one.
    for (int type = 0; type < 3; ++type) {
        CMMFileManager* manager = document->GetEnzymeManager(type);
        if (CMMCustomGraph* overlay = GraphById(GraphId(type, false));
            overlay && overlay->InitGraph(TRUE, type, m_nAxisType, m_nTransform, m_bShowInfo, kFixedStyle)) {
            manager->RefreshOverlayGraph();
            overlay->PlotAll(TRUE);
            const bool shown =
                type == m_nType && (m_nCurrentTab == TabOverlay || m_nCurrentTab == TabStacked);
            if (shown && m_nCurrentTab == TabStacked)
                overlay->ReplotAtDataRanges();
            overlay->setVisible(shown);
        }
        if (CMMCustomGraph* single = GraphById(GraphId(type, true));
            single && single->InitGraph(FALSE, type, m_nAxisType, m_nTransform, m_bShowInfo, kFixedStyle)) {
            manager->RefreshActiveGraph();
            single->PlotAll(TRUE);
            single->setVisible(type == m_nType && m_nCurrentTab == TabActive);
        }
    }
    FitShownGraphToData();
    // After a change from type 0 to 2, graphs 102 and 105 are both scaled. A plain auto-scale hint
    // scales the current type's active graph, and its overlay graph only on the stacked tab.
    if ((hint & kHintAutoScale) || otherPlot) {
        AutoScaleGraph(GraphId(m_nType, true));
        if (m_nCurrentTab == TabStacked || otherPlot)
            AutoScaleGraph(GraphId(m_nType, false));
    }
    if (hint == 0 || (hint & kHintCustomGraphs))
        RebuildCustomGraphs();
    // Layout and decimals come after the rebuild, because new custom graphs need both.
    LayOut();
    ApplyDecimals();
}

void CKineticsGraphView::AutoScaleGraph(UINT id)
{
    CMMCustomGraph* graph = GraphById(id);
    if (!graph)
        return;
    AxisRanges r;
    graph->GetUnionRanges(r);
    graph->SetXRange(r.xMin, r.xMax);
    graph->SetYRange(r.yMin, r.yMax);
    StoreOverlayAttributes();
    graph->PlotAll(TRUE);
}

void CKineticsGraphView::FitShownGraphToData()
{
    // Left out are the stacked tab, which ShowTab and OnUpdate replot at its data ranges, and the
    // custom tab, which has no single graph to fit.
    if (m_nCurrentTab != TabActive && m_nCurrentTab != TabOverlay)
        return;
    const UINT id = GraphId(m_nType, m_nCurrentTab == TabActive);
    CMMCustomGraph* graph = GraphById(id);
    SpectrumGraph::ISpectrumGraph* control = graph ? graph->graph() : nullptr;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!control || graph->GetGraphDataCount() == 0 || !control->GetXRange(&x0, &x1) ||
        !control->GetYRange(&y0, &y1))
        return;
    AxisRanges data;
    graph->GetUnionRanges(data);
    // The axes only give way when data lie outside them: with x shown from 0 to 10, data from 2 to
    // 8 leave the view as it is, while a maximum of 12 scales both axes to the data. Equal bounds
    // count as inside.
    if (data.xMin < x0 || data.xMax > x1 || data.yMin < y0 || data.yMax > y1)
        AutoScaleGraph(id);
}

void CKineticsGraphView::StoreOverlayAttributes()
{
    if (CKineticsDoc* document = GetDocument())
        for (int type = 0; type < 3; ++type)
            document->GetEnzyme().StoreGraphAttributes(type, GraphById(GraphId(type, false)), false);
}

void CKineticsGraphView::StoreActiveAttributes()
{
    if (CKineticsDoc* document = GetDocument())
        for (int type = 0; type < 3; ++type)
            document->GetEnzyme().StoreGraphAttributes(type, GraphById(GraphId(type, true)), true);
}

// ---- Custom graphs ----------------------------------------------------------------------------------

void CKineticsGraphView::DestroyCustomGraphs()
{
    CKineticsDoc* document = GetDocument();
    // Revoking the menu needs the graph's control, and the pages belong to the view and are shared
    // among graphs, so both are dealt with before the graph is deleted.
    for (const auto& graph : m_customGraphs)
        if (graph) {
            if (document)
                TevUtil::TevRevokeContextMenu(document->GetControllingUnknown(), graph->GetControlUnknown());
            graph->RemovePropertyPages();
            delete graph.data();
        }
    m_customGraphs.clear();
}

void CKineticsGraphView::RebuildCustomGraphs()
{
    DestroyCustomGraphs();
    CKineticsDoc* document = GetDocument();
    if (!document)
        return;
    CustomGraphGrid(m_nOrientation, int(m_definitions.size()), m_nColumns, m_nRows);
    const QRect area = DisplayArea();
    for (size_t i = 0; i < m_definitions.size(); ++i) {
        const CustomDefinition& d = m_definitions[i];
        auto* graph = new CMMCustomGraph(this);
        // A failed Create ends the build and keeps the graphs made so far. Stopping rather than
        // skipping leaves no gap, so a graph's id stays kFirstCustomId plus its index, as
        // GraphById assumes.
        if (!graph->Create(QString(), Spectrum::kStyleVisible,
                           CustomGraphCell(area, m_nColumns, m_nRows, int(i)), this,
                           kFirstCustomId + UINT(i))) {
            delete graph;
            return;
        }
        graph->InitGraph(FALSE, d.dataType, d.axisType, d.transform, m_bShowInfo, kCustomStyle);
        TevUtil::TevRegisterContextMenu(document->GetControllingUnknown(), graph->GetControlUnknown());
        CMMFileManager* manager = document->GetEnzymeManager(d.dataType);
        CMMCustomGraph* overlay = GraphById(GraphId(d.dataType, false));
        QString active;
        CKineDataBase* set = nullptr;
        long a[6] = {};
        // Without an active data set, or when the overlay graph has no attributes for it, the
        // custom graph gets no data but is still connected and kept.
        if (manager && overlay && manager->GetActiveDataSet(active, &set) &&
            overlay->GetDataSetAttributes(active, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5])) {
            // The custom graph starts from the overlay graph's axes, or 0 to 1 if that has no
            // control. Its own ranges replace them below only for another axis type and a real
            // width in x.
            double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
            if (SpectrumGraph::ISpectrumGraph* g = overlay->graph()) {
                g->GetXRange(&x0, &x1);
                g->GetYRange(&y0, &y1);
            }
            graph->AddGraphData(active, RUNTIME_CLASS(CMMGraphDataInfo), 0, DWORD(a[5]), set);
            // On axes other than the overlay graph's, the set's own ranges show it.
            AxisRanges own;
            if (d.axisType != m_nAxisType && graph->GetUnionRanges(own) && own.xMax > own.xMin) {
                x0 = own.xMin;
                x1 = own.xMax;
                y0 = own.yMin;
                y1 = own.yMax;
            }
            graph->SetXRange(x0, x1);
            graph->SetYRange(y0, y1);
            graph->PlotAll(FALSE);
        }
        ConnectGraph(graph);
        graph->AddPropertyPage(m_pCustomPage.get());
        graph->setVisible(m_nCurrentTab == TabCustom);
        m_customGraphs.emplace_back(graph);
    }
}

void CKineticsGraphView::OnGraphPagesApplied(int kind)
{
    CKineticsDoc* document = GetDocument();
    if (kind == 1 && m_pAxisPage) {
        const bool info = m_pAxisPage->m_bShowInfo != FALSE;
        if (m_pAxisPage->m_nAxisType == m_nAxisType && info == m_bShowInfo)
            return;
        m_nAxisType = m_pAxisPage->m_nAxisType;
        m_bShowInfo = info;
    } else if (kind == 0 && m_pCustomPage) {
        std::vector<CustomDefinition> page;
        for (int i = 0; i < m_pCustomPage->GetElementCount(); ++i) {
            CustomDefinition d;
            m_pCustomPage->GetElement(i, &d.dataType, &d.axisType, &d.transform);
            page.push_back(d);
        }
        if (page == m_definitions && m_pCustomPage->GetOrientation() == m_nOrientation)
            return;
        m_definitions = std::move(page);
        m_nOrientation = m_pCustomPage->GetOrientation();
    } else {
        return;
    }
    // The view does not update itself here; the signal brings it back into OnUpdate through the
    // constructor's connection, together with whatever else listens.
    if (document)
        emit document->viewsUpdated(kHintEnzyme);
}

// ---- Commands and events ---------------------------------------------------------------------------

BOOL CKineticsGraphView::OnGraphCommand(UINT id)
{
    CCmdUI ui(id);
    // The update handler decides, so a command's enabled state and its execution follow one rule.
    // It enables a command only with an active control, which is why graph is used below without a
    // test.
    if (!OnUpdateGraphCommand(id, &ui) || !ui.enabled())
        return FALSE;
    auto* graph = qobject_cast<CMMCustomGraph*>(GetActiveControl());
    if (id == ID_ENZ_GRAPH_AUTOSCALE) {
        AutoScaleGraph(GraphId(m_nType, m_nCurrentTab == TabActive));
        graph->Redraw(TRUE);
    } else if (SpectrumGraph::ISpectrumGraph* control = graph->graph()) {
        control->Customize();
    }
    return TRUE;
}

BOOL CKineticsGraphView::OnUpdateGraphCommand(UINT id, CCmdUI* ui) const
{
    if (!ui || (id != ID_ENZ_GRAPH_AUTOSCALE && id != ID_ENZ_GRAPH_CUSTOMIZE))
        return FALSE;
    const bool control = GetActiveControl() != nullptr;
    // Auto-scale is offered on the active and overlay tabs only, while customizing also works on
    // the stacked one. The custom tab has no active control and so offers neither.
    ui->Enable(control && (id == ID_ENZ_GRAPH_CUSTOMIZE || m_nCurrentTab <= TabOverlay) ? TRUE : FALSE);
    return TRUE;
}

void CKineticsGraphView::OnAutoScaleEvent(LONG id)
{
    AutoScaleGraph(UINT(id));
}

void CKineticsGraphView::OnDisplayEvent(LONG id)
{
    StoreOverlayAttributes();
    if (CMMCustomGraph* graph = GraphById(UINT(id)))
        graph->PlotAll(TRUE);
}

// The call is queued with the view as its context, so Qt drops it if the view is destroyed first.
void CKineticsGraphView::OnPageAppliedEvent(LONG, LONG kind)
{
    // Applying may rebuild the custom graphs, the sheet's own graph among them: the view answers
    // once the sheet has given its pages back.
    QMetaObject::invokeMethod(
        this, [this, kind] { OnGraphPagesApplied(int(kind)); }, Qt::QueuedConnection);
}

void CKineticsGraphView::OnAttributesEvent(LONG id, const QString&)
{
    const UINT source = UINT(id);
    const auto plotCustom = [this] {
        for (const auto& graph : m_customGraphs)
            if (graph)
                graph->PlotAll(TRUE);
    };
    // Attributes changed on one graph of a pair are stored and the partner, 3 ids away, is
    // replotted: an event from 101 replots 104, and one from 104 replots 101. Custom graphs are
    // replotted in both cases.
    if (source >= 100 && source <= 102) {
        StoreActiveAttributes();
        if (CMMCustomGraph* overlay = GraphById(source + 3))
            overlay->PlotAll(TRUE);
        plotCustom();
    } else if (source >= 103 && source <= 105) {
        StoreOverlayAttributes();
        if (CMMCustomGraph* single = GraphById(source - 3))
            single->PlotAll(TRUE);
        plotCustom();
    } else if (CMMCustomGraph* custom = GraphById(source); custom && GetDocument()) {
        const int type = custom->GetPlot().type;
        GetDocument()->GetEnzyme().StoreGraphAttributes(type, custom, true);
        for (UINT fixed : {GraphId(0, true), GraphId(0, false)})
            if (CMMCustomGraph* graph = GraphById(fixed))
                graph->PlotAll(TRUE);
        plotCustom();
        LayOut();
    }
}

void CKineticsGraphView::OnDataSetEvent(LONG id, const QString& name)
{
    // Only the overlay graphs answer this event; other ids, and names the graph has no entry for,
    // are ignored.
    CMMCustomGraph* graph = id >= 103 && id <= 105 ? GraphById(UINT(id)) : nullptr;
    if (!graph || !graph->FindEntry(name))
        return;
    AxisRanges r;
    if (SpectrumGraph::ISpectrumGraph* g = graph->graph()) {
        g->GetDataXRange(name.toUtf8().constData(), &r.xMin, &r.xMax);
        g->GetDataYRange(name.toUtf8().constData(), &r.yMin, &r.yMax);
    }
    graph->ReplotDataSet(name, r);
}

void CKineticsGraphView::OnFitEvent(LONG id, const QString& name)
{
    if (CMMCustomGraph* graph = id >= 103 && id <= 105 ? GraphById(UINT(id)) : nullptr)
        graph->FitDataSet(name);
}

// ---- Layout ------------------------------------------------------------------------------------------

QRect CKineticsGraphView::DisplayArea() const
{
    QRect area = rect().adjusted(7, 7, -7, -7);
    // The 7-pixel margin holds on three sides, while the top goes to the lower edge of the first
    // tab. In a view of 400 by 300 whose first tab spans y 0 to 23, the area runs from x 7 to 392
    // and from y 23 to 292.
    area.setTop(m_wndTabs->geometry().top() + m_wndTabs->tabRect(0).bottom());
    return area;
}

void CKineticsGraphView::LayOut()
{
    // The tab bar is placed first because DisplayArea measures from it.
    m_wndTabs->setGeometry(0, 0, width(), m_wndTabs->sizeHint().height());
    const QRect area = DisplayArea();
    const auto place = [](CMMCustomGraph* graph, const QRect& at) {
        graph->setGeometry(at);
        if (QWidget* window = graph->GetControlWindow())
            window->setGeometry(graph->rect());
    };
    // Hidden graphs are placed too, so switching tabs needs no new layout.
    for (UINT id = 100; id <= 105; ++id)
        if (CMMCustomGraph* graph = GraphById(id))
            place(graph, area);
    // The grid is sized by the definitions, not by the graphs that were made, so the cells follow
    // the same division that RebuildCustomGraphs used.
    CustomGraphGrid(m_nOrientation, int(m_definitions.size()), m_nColumns, m_nRows);
    for (size_t i = 0; i < m_customGraphs.size(); ++i)
        if (m_customGraphs[i])
            place(m_customGraphs[i], CustomGraphCell(area, m_nColumns, m_nRows, int(i)));
}

void CKineticsGraphView::resizeEvent(QResizeEvent* event)
{
    CKineBaseView::resizeEvent(event);
    LayOut();
}

} // namespace Kinetics
