// The context menu and the property sheet of a graph: the standard items the configuration allows
// and the client's own items and pages. A part the graph CGraphPrv holds (GraphPrv.h), which it reaches
// through the graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <vector>

class CPropertyPage;
class QMenu;
class QObject;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CGraphMenu {
public:
    explicit CGraphMenu(CGraphPrv& graph) : m_graph(graph) {}
    ~CGraphMenu() = default;
    CGraphMenu(const CGraphMenu&) = delete;
    CGraphMenu& operator=(const CGraphMenu&) = delete;

    // The context menu: the standard items the configuration allows and the client's own, each
    // client item at its position; a chosen item goes to its target object (a GraphCommandEvent)
    // or else to the client. Shown without blocking; the menu deletes itself when closed.
    int EnableMenu(BOOL enable);
    int SetMenuConfiguration(long bits);
    int AddMenuItem(const QString& text, DWORD id, int position, QObject* target);
    int RemoveMenuItem(DWORD id);
    int RemoveAllMenuItems();
    QMenu* DisplayMenu(const QPoint& screenPoint);
    int OnCommand(int id, qintptr lParam);
    // The property sheet (modal): 1 after OK, 2 after Cancel. The page configuration (bits 1
    // appearance, 2 line colours, 4 limits, 8 settings) chooses the standard pages; the client's
    // pages follow in the order they were added (they stay the client's).
    int Properties(const QString& title);
    int AddPropertyPage(CPropertyPage* page, DWORD id);
    int RemovePropertyPage(DWORD id);
    int SetPropertyPageConfiguration(long bits);

public:
    // The screen point the menu was opened at (where a label it adds goes).
    void setContextMenuPoint(const QPoint& point) { m_contextMenuPoint = point; }

private:
    CGraphPrv& m_graph;
    QPoint m_contextMenuPoint; // screen point where the menu was opened
    struct MenuItem {
        QString text;
        DWORD id = 0;
        int position = 0;
        QPointer<QObject> target;
    };
    std::vector<MenuItem> m_menuItems;
    struct ClientPage {
        CPropertyPage* page = nullptr;
        DWORD id = 0;
    };
    std::vector<ClientPage> m_clientPages;
};

} // namespace GraphWin
