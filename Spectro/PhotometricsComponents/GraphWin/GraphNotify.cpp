// What the graph tells its client: events, mouse messages, menu commands, pages and the context
// menu's point, each filtered by the notification mask.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"

using namespace GraphWin;

// Stores one client and a mask, and passes the graph's events to that client with the graph's id.
// Graph events, mouse messages and the context menu point are checked against the mask; menu
// commands and applied pages need only a client. A null target silences them all.
int CGraphPrv::EnableNotifications(CGraphNotify* target, long mask)
{
    m_notify = target;
    m_s.notifyMask = int(mask);
    return GRAPH_OK;
}

void CGraphPrv::SendGraphEvent(UINT code)
{
    // The code itself is not compared with the mask: mask 1 also lets GE_COPIED (2048) through,
    // while mask 4, moves only, passes no event.
    if (m_notify && (m_s.notifyMask & NM_EVENTS))
        m_notify->OnGraphEvent(m_id, code);
}

void CGraphPrv::NotifyMouse(UINT message, UINT keyFlags, const QPoint& clientPoint)
{
    if (!m_notify)
        return;
    long bit = 0;
    switch (message) {
    case GM_MOUSEMOVE:
        bit = NM_MOVES;
        break;
    case GM_LBUTTONDOWN:
    case GM_LBUTTONUP:
        bit = NM_LEFT_BUTTON;
        break;
    case GM_LBUTTONDBLCLK:
        bit = NM_DOUBLE_CLICK;
        break;
    case GM_RBUTTONDOWN:
    case GM_RBUTTONUP:
        bit = NM_RIGHT_BUTTON;
        break;
    default:
        return;
    }
    if (!(m_s.notifyMask & bit))
        return;
    // Without a window there is no screen mapping, so the client coordinates are passed unchanged.
    const QPoint screen = HasWindow() ? mapToGlobal(clientPoint) : clientPoint;
    m_notify->OnGraphMouse(m_id, message, keyFlags, screen.x(), screen.y());
}

void CGraphPrv::NotifyMenuCommand(quintptr wParam, qintptr lParam)
{
    if (m_notify)
        m_notify->OnGraphMenuCommand(m_id, wParam, lParam);
}

void CGraphPrv::NotifyPageApplied(DWORD pageId)
{
    if (m_notify)
        m_notify->OnGraphPageApplied(m_id, pageId);
}

void CGraphPrv::NotifyContextMenu(const QPoint& screenPoint)
{
    if (m_notify && (m_s.notifyMask & NM_CONTEXT_MENU))
        m_notify->OnGraphContextMenu(m_id, screenPoint.x(), screenPoint.y());
}
