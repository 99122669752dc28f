// The graph's context menu: its standard items as the configuration allows, the client's own items,
// and what the commands do.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/CrossHair.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

using namespace GraphWin;

namespace {

// Builds the graph's context menu from the configuration bits and the client's item list, and
// carries out the chosen command. A context menu event stores the screen point and calls
// DisplayMenu, whose popup returns at once; the later choice reaches OnCommand through the id kept
// in the action's data. Standard ids are handled by the graph's parts, while other ids are looked
// up among the client's items. Switches and configuration live in the shared graph state and are
// read when a menu is opened, so changing them leaves an open menu as it is.
QAction* addItem(QMenu* menu, int id)
{
    QAction* a = menu->addAction(graphString(menuTextId(IDR_GRAPH_MENU, UINT(id))));
    a->setObjectName(QString::number(id));
    a->setData(id);
    return a;
}

} // namespace

int CGraphMenu::EnableMenu(BOOL enable)
{
    m_graph.state().menuEnabled = enable ? 1 : 0;
    return GRAPH_OK;
}

int CGraphMenu::SetMenuConfiguration(long bits)
{
    m_graph.state().menuConfig = int(bits);
    return GRAPH_OK;
}

int CGraphMenu::AddMenuItem(const QString& text, DWORD id, int position, QObject* target)
{
    // Ids are not checked for duplicates: items sharing one appear separately, and choosing either
    // runs both.
    m_menuItems.push_back({text, id, position, target});
    return GRAPH_OK;
}

// Removes the first item with the id, so items added twice need two calls. Returns 0 when none
// matches.
int CGraphMenu::RemoveMenuItem(DWORD id)
{
    const auto it =
        std::find_if(m_menuItems.begin(), m_menuItems.end(), [&](const auto& i) { return i.id == id; });
    if (it == m_menuItems.end())
        return 0;
    m_menuItems.erase(it);
    return GRAPH_OK;
}

int CGraphMenu::RemoveAllMenuItems()
{
    m_menuItems.clear();
    return GRAPH_OK;
}

// Does not set the stored context menu point; a caller other than contextMenuEvent must call
// setContextMenuPoint first, or an added label goes to the previous point.
QMenu* CGraphMenu::DisplayMenu(const QPoint& screenPoint)
{
    auto* menu = new QMenu(&m_graph);
    menu->setObjectName(QString::number(IDR_GRAPH_MENU));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const long config = m_graph.state().menuConfig;
    if (config & MC_COPY) {
        addItem(menu, ID_GRAPH_COPY);
        menu->addSeparator();
    }
    if (config & MC_AUTO_SCALE)
        addItem(menu, ID_GRAPH_AUTO_SCALE);
    if (config & MC_CROSSHAIR) {
        QMenu* crosshair = menu->addMenu(graphString(IDS_GRAPH_CROSSHAIR_MENU));
        QAction* show = addItem(crosshair, ID_GRAPH_CROSSHAIR_SHOW);
        QAction* lock = addItem(crosshair, ID_GRAPH_CROSSHAIR_LOCK);
        show->setCheckable(true);
        const bool shown = m_graph.crossHairPart().IsCrossHairVisible() != 0;
        show->setChecked(shown);
        // Locking is offered only while the crosshair is on. A crosshair that is locked but off
        // reads as the lock command, disabled.
        lock->setEnabled(shown);
        lock->setText(graphString(shown && m_graph.crossHairPart().IsCrossHairLocked() ? IDS_GRAPH_UNLOCK
                                                                                       : IDS_GRAPH_LOCK));
    }
    if (config & MC_LABEL)
        addItem(menu, ID_GRAPH_ADD_LABEL);
    if (config & MC_LEGEND) {
        QAction* legend = addItem(menu, ID_GRAPH_LEGEND);
        legend->setCheckable(true);
        legend->setChecked(m_graph.legendPart().IsLegendVisible() != 0);
    }
    menu->addSeparator();
    addItem(menu, ID_GRAPH_PROPERTIES);
    for (const auto& item : m_menuItems) {
        // The list is fetched again for each item, so a position counts separators and the client
        // items already inserted. With five actions present, position 2 inserts before the third,
        // while -1 or 5 appends after the properties item.
        const QList<QAction*> actions = menu->actions();
        auto* a = new QAction(item.text, menu);
        a->setObjectName(QString::number(item.id));
        a->setData(int(item.id));
        menu->insertAction(
            item.position >= 0 && item.position < actions.size() ? actions[item.position] : nullptr, a);
    }
    QObject::connect(menu, &QMenu::triggered, &m_graph,
                     [this](QAction* a) { OnCommand(a->data().toInt(), 0); });
    menu->popup(screenPoint);
    return menu;
}

// Standard ids are tested first, so a client item that reuses one runs the standard command and
// its target is not called.
int CGraphMenu::OnCommand(int id, qintptr lParam)
{
    switch (id) {
    case ID_GRAPH_PROPERTIES:
        return Properties(QString());
    case ID_GRAPH_CROSSHAIR_SHOW:
        return m_graph.crossHairPart().DisplayCrossHair();
    case ID_GRAPH_CROSSHAIR_LOCK:
        return m_graph.crossHairPart().LockCrossHair();
    case ID_GRAPH_COPY: {
        const int r = m_graph.CopyToClipboard();
        m_graph.SendGraphEvent(GE_COPIED);
        return r;
    }
    case ID_GRAPH_AUTO_SCALE:
        // Scaling comes first, so the client hears of it once the scaling call is done, and the
        // redraw follows.
        m_graph.autoScale().Radar();
        m_graph.SendGraphEvent(GE_AUTO_SCALED);
        m_graph.Replot();
        return GRAPH_OK;
    case ID_GRAPH_ADD_LABEL:
        return m_graph.floatingLabelsPart().AddFloatingLabel(m_contextMenuPoint);
    case ID_GRAPH_LEGEND:
        return m_graph.legendPart().ShowLegend();
    default:
        break;
    }
    // Every client item with the id runs: its target gets the command, or else the client.
    const auto items = m_menuItems;
    // Runs over a copy because a handler may add or remove menu items, which would invalidate
    // iteration over the member. A target destroyed meanwhile reads as null through its QPointer,
    // and the command then goes to the client.
    for (const auto& item : items) {
        if (int(item.id) != id)
            continue;
        if (item.target) {
            GraphCommandEvent event(quintptr(id), lParam);
            QCoreApplication::sendEvent(item.target, &event);
        } else {
            m_graph.NotifyMenuCommand(quintptr(id), lParam);
        }
    }
    return GRAPH_OK;
}

void CGraphPrv::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Menu) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Rect& p = m_s.plotRect;
    const QPoint centre((p.left + p.right) / 2, (p.top + p.bottom) / 2);
    // Turns the menu key into an ordinary context menu event, so both routes share the checks
    // below.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, mapToGlobal(centre));
    contextMenuEvent(&menu);
}

void CGraphPrv::contextMenuEvent(QContextMenuEvent* event)
{
    const Rect& p = m_s.plotRect;
    QPoint at = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard)
        at = QPoint((p.left + p.right) / 2, (p.top + p.bottom) / 2); // the menu key: the plot's centre
    const QPoint screen = mapToGlobal(at);
    // Left and top edges count as inside, right and bottom do not: with left 50 and right 450, x =
    // 449 opens the menu and 450 does not.
    const bool inPlot = p.left <= at.x() && at.x() < p.right && p.top <= at.y() && at.y() < p.bottom;
    if (!(m_s.stateFlags & (GSF_ZOOMING | GSF_MARKER_HELD)) && m_s.menuEnabled && inPlot) {
        m_menu.setContextMenuPoint(screen);
        m_menu.DisplayMenu(screen);
    }
    // Sent even when no menu was shown, and while a shown one is still open, since popup does not
    // block.
    NotifyContextMenu(screen);
}
