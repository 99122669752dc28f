/*
 * Switches a document's two graph controls between three tabs and keeps tab bar, visible graph,
 * caption and pinned properties in step. The constructor makes only a hidden tab bar;
 * OnInitialUpdate then adopts the graphs, loads their settings and shows the remembered tab. Later
 * changes come from the bar's signal or from SelectTab, and both hide the old tab through ShowTab
 * before showing the new one. The current tab index and the current graph pointer are the state
 * that the other methods work from. On destruction the tab is stored and the graphs are detached
 * from the view.
 */
#include "Spectro/Spectrum/Window/SpectrumView.h"

#include "Platform/Registry/Registry.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/Window/ModuleHelpers.h"
#include "Spectro/Spectrum/Window/WindowShared.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>

namespace Spectrum {

namespace {

const QString kGraphTabs = QStringLiteral("Graph Tabs");

// One row for each tab, indexed directly by the Tab values, so the order of the rows must match
// that enum.
struct TabRow {
    UINT text;
    UINT caption;
    short displayMode; // 0: the graph's mode stays
};
const TabRow kTabs[] = {
    {IDS_TAB_ACTIVE, IDS_CAPTION_ACTIVE, 0},
    {IDS_TAB_OVERLAY, IDS_CAPTION_OVERLAY, 1},
    {IDS_TAB_STACKED, IDS_CAPTION_STACKED, 2},
};

} // namespace

CSpectrumView::CSpectrumView(CSpectrumDoc* document, QWidget* parent)
    : CSpcBaseView(document, parent), m_strCaption(windowString(IDS_CAPTION_ACTIVE))
{
    setObjectName(QStringLiteral("SpectrumView"));
    createTabs();
}

CSpectrumView::~CSpectrumView()
{
    // The tab is read from the bar, so it is saved while that child widget still exists.
    saveTab();
    // The graphs go back to the document, which deletes them.
    if (CSpectrumDoc* doc = GetDocument())
        for (CSpectrum* graph :
             {doc->GetDocumentPanes().GetSingleGraph(), doc->GetDocumentPanes().GetOverlayGraph()})
            if (graph && graph->parentWidget() == this) {
                graph->hide();
                // A QWidget deletes its children when it is destroyed, so a graph left under this
                // view would be deleted here and the document would keep a dangling pointer. A
                // graph that has another parent by now is left alone.
                graph->setParent(nullptr);
            }
}

QPixmap CSpectrumView::tabImage(int tab)
{
    constexpr int kSide = 13;
    QPixmap image(kSide, kSide);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.drawLine(1, 12, 12, 12); // the X axis
    p.drawLine(1, 1, 1, 12);   // the Y axis
    // A peak from (left, base) to (right, base) with its top at height.
    const auto peak = [&p](const QColor& colour, double base, double top, double left, double right) {
        QPainterPath path(QPointF(left, base));
        const double middle = (left + right) / 2;
        path.cubicTo(QPointF(middle - 1, base), QPointF(middle - 1.5, top), QPointF(middle, top));
        path.cubicTo(QPointF(middle + 1.5, top), QPointF(middle + 1, base), QPointF(right, base));
        p.setPen(QPen(colour, 1.2));
        p.drawPath(path);
    };
    const QColor red(192, 0, 0), blue(0, 0, 192);
    if (tab == TabOverlay) {
        peak(red, 10.5, 2.5, 2, 10);
        peak(blue, 10.5, 5, 5, 12);
    } else if (tab == TabStacked) {
        peak(red, 5.5, 1.5, 2.5, 12);
        peak(blue, 10.5, 6.5, 2.5, 12);
    } else {
        peak(red, 10.5, 2, 2.5, 12);
    }
    return image;
}

void CSpectrumView::createTabs()
{
    CTEVManageState state(moduleResources());
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("100"));
    m_tabs->setFocusPolicy(Qt::TabFocus);
    m_tabs->setDrawBase(true);
    m_tabs->setIconSize(QSize(13, 13));
    for (int tab = 0; tab < int(std::size(kTabs)); ++tab)
        m_tabs->addTab(QIcon(tabImage(tab)), windowString(kTabs[tab].text));
    // The font text is delimited by its first character: face, then size in tenths of a point.
    const QString fontText = windowString(IDS_TAB_FONT);
    if (fontText.size() > 1) {
        const QStringList parts = fontText.mid(1).split(fontText.at(0));
        QFont font = m_tabs->font();
        if (!parts.value(0).isEmpty())
            font.setFamilies({parts.value(0), font.family()});
        if (const int tenths = parts.value(1).toInt(); tenths > 0)
            font.setPointSizeF(tenths / 10.0);
        m_tabs->setFont(font);
    }
    m_tabs->hide();
    // Connected after the tabs are added, because QTabBar emits currentChanged for the first one.
    // An index of -1 means that the bar has no current tab and is ignored.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab != m_nCurTab && tab >= 0) {
            ShowTab(m_nCurTab, false);
            ShowTab(tab, true);
            m_nCurTab = tab;
        }
    });
}

void CSpectrumView::createGraphs()
{
    CSpectrumDoc* doc = GetDocument();
    if (!doc)
        return;
    // Graphs the document already holds are reused if the single graph has its control window;
    // otherwise the document makes them with this view as parent. Existing graphs under another
    // parent are moved here, which also hides them until ShowTab makes one visible.
    if (!doc->GetDocumentPanes().GetSingleGraph() ||
        !doc->GetDocumentPanes().GetSingleGraph()->GetControlWindow())
        doc->GetDocumentPanes().CreateGraphs(this);
    for (CSpectrum* graph :
         {doc->GetDocumentPanes().GetSingleGraph(), doc->GetDocumentPanes().GetOverlayGraph()})
        if (graph && graph->parentWidget() != this)
            graph->setParent(this);
    layoutGraphs();
}

CSpectrum* CSpectrumView::graphOf(int tab) const
{
    CSpectrumDoc* doc = GetDocument();
    if (!doc)
        return nullptr;
    if (tab == TabActive)
        return doc->GetDocumentPanes().GetSingleGraph();
    if (tab == TabOverlay || tab == TabStacked)
        return doc->GetDocumentPanes().GetOverlayGraph();
    return nullptr;
}

// Caption, current graph and pinned properties are set when hiding too, so the call that shows a
// tab must come last. Overlay and stacked share one graph: going from tab 1 to 2 hides it in mode
// 1, then sets mode 2 and shows it again. In the reverse order the shared graph would end up
// hidden and in the old mode.
void CSpectrumView::ShowTab(int tab, bool show)
{
    CSpectrum* graph = graphOf(tab);
    if (tab >= 0 && tab < int(std::size(kTabs))) {
        if (graph && kTabs[tab].displayMode != 0 && graph->graph())
            graph->graph()->SetDisplayMode(kTabs[tab].displayMode);
        if (graph)
            graph->setVisible(show);
        m_strCaption = windowString(kTabs[tab].caption);
    }
    if (graph)
        ShowPinnedProperties(graph->GetControlUnknown(), windowString(IDS_PROPERTIES_CAPTION, m_strCaption),
                             TRUE, FALSE);
    m_pCurGraph = graph;
    if (CSpectrumDoc* doc = GetDocument())
        doc->ReleaseUndoContext();
}

void CSpectrumView::SelectTab(int tab)
{
    if (tab == m_nCurTab)
        return;
    ShowTab(m_nCurTab, false);
    m_nCurTab = tab;
    {
        // The index is already updated and ShowTab is called directly, so the bar only has to
        // follow without emitting its signal.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(tab);
    }
    ShowTab(tab, true);
}

void CSpectrumView::loadGraphSettings(CSpectrum* graph, const QString& subKey)
{
    if (!graph)
        return;
    CSpectrumDoc* doc = GetDocument();
    Platform::Registry::Key key;
    // Without an open module key or a readable subkey the graph gets fixed ranges, 190 to 1100 in
    // X and 0 to 4 in Y.
    if (doc && doc->GetModuleKey().isOpen() &&
        doc->GetModuleKey().open(subKey, key, Platform::Registry::Access::Read) == ERROR_SUCCESS) {
        graph->LoadSettings(key);
        return;
    }
    graph->SetXRange(190.0, 1100.0);
    graph->SetYRange(0.0, 4.0);
}

void CSpectrumView::OnInitialUpdate()
{
    // Later calls do nothing, so a repeated update can't reload the settings over what the user
    // has changed since.
    if (m_bInitialised)
        return;
    CSpectrumDoc* doc = GetDocument();
    createGraphs();
    if (doc) {
        loadGraphSettings(doc->GetDocumentPanes().GetSingleGraph(), QStringLiteral("SingleGraph"));
        loadGraphSettings(doc->GetDocumentPanes().GetOverlayGraph(), QStringLiteral("OverlayGraph"));
        DWORD x = 2, y = 3;
        doc->GetRegistryInt(kSettings, QStringLiteral("XDecimals"), &x, 2);
        doc->GetRegistryInt(kSettings, QStringLiteral("YDecimals"), &y, 3);
        doc->GetDocumentPanes().SetGraphDecimals(int(x), int(y));
        doc->GetDocumentPanes().ApplyNameFormat();
    }
    DWORD tab = 0;
    if (doc)
        doc->GetRegistryInt(kSettings, kGraphTabs, &tab, 0);
    // The stored value is unsigned, so this one test also catches a stored -1, which reads as a
    // huge number and falls back to the first tab.
    if (tab > TabStacked)
        tab = TabActive;
    m_nCurTab = int(tab);
    {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_nCurTab);
    }
    ShowTab(m_nCurTab, true);
    m_tabs->show();
    // From here on saveTab may write. A view destroyed before its first showing thus leaves the
    // remembered tab untouched.
    m_bInitialised = true;
    layoutGraphs();
}

void CSpectrumView::saveTab()
{
    if (CSpectrumDoc* doc = GetDocument(); doc && m_bInitialised)
        doc->SetRegistryInt(kSettings, kGraphTabs, DWORD(m_tabs->currentIndex()));
}

void CSpectrumView::OnActivateView(BOOL activate, CSpcBaseView* activated, CSpcBaseView* deactivated)
{
    CSpcBaseView::OnActivateView(activate, activated, deactivated);
    if (!activate)
        return;
    // The pinned properties are handed over only when the active view really changes; reactivating
    // the same view leaves them as they are.
    if (activated != deactivated && m_pCurGraph)
        ShowPinnedProperties(m_pCurGraph->GetControlUnknown(),
                             windowString(IDS_PROPERTIES_CAPTION, m_strCaption), TRUE, FALSE);
}

void CSpectrumView::GetActivePane(QWidget** pane, QString& title) const
{
    // A caller that wants only the title may pass null for pane. The pane it gets is null while no
    // graph is current.
    if (pane)
        *pane = m_pCurGraph;
    title = m_strCaption;
}

void CSpectrumView::AutoScaleGraph()
{
    if (CSpectrum* graph = graphOf(m_nCurTab))
        graph->AutoScale(TRUE);
}

void CSpectrumView::CustomizeGraph()
{
    if (CSpectrum* graph = graphOf(m_nCurTab); graph && graph->graph())
        graph->graph()->Customize();
}

void CSpectrumView::layoutGraphs()
{
    m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
    // Both graphs get the same rectangle, as they take turns in it. In a view of 400 x 300 with a
    // tab bar 20 high it starts at (7, 27) and measures 386 x 266.
    const QRect inside = rect().adjusted(kMargin, m_tabs->sizeHint().height() + kMargin, -kMargin, -kMargin);
    if (CSpectrumDoc* doc = GetDocument())
        for (CSpectrum* graph :
             {doc->GetDocumentPanes().GetSingleGraph(), doc->GetDocumentPanes().GetOverlayGraph()})
            if (graph && graph->parentWidget() == this)
                graph->setGeometry(inside);
}

void CSpectrumView::resizeEvent(QResizeEvent* event)
{
    CSpcBaseView::resizeEvent(event);
    layoutGraphs();
}

void CSpectrumView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pCurGraph && m_pCurGraph->isVisible()) {
        // The 3 x 3 rectangle is centred on the pressed point: a press at (50, 40) gives (49, 39)
        // to (51, 41). Presses arrive here from the margin around the graph, or from a child
        // widget that ignored them.
        const QRect start(event->position().toPoint() - QPoint(1, 1), QSize(3, 3));
        const QPoint at = event->position().toPoint();
        CControlDragSource().DoDrag(&at, 3, &start, m_pCurGraph);
    }
    CSpcBaseView::mousePressEvent(event);
}

} // namespace Spectrum
