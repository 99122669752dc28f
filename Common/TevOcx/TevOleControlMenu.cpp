/*
 * Builds the control's context menu and routes what the user picks. A mouse or keyboard request
 * enters at contextMenuEvent and goes to DoContextMenu, where GetContextMenu fills the menu from
 * the control's own resource and from the providers registered with m_menuParent. Command IDs
 * decide the route: those from kFirstProviderCommand to kLastProviderCommand go to the providers,
 * other nonzero IDs to OnMenuCommand. m_language, set in OnSetClientSite, selects the resources
 * for both the menu and the message strings.
 */
#include "Common/TevOcx/TevOleControl.h"

#include "Common/TevUtil/TevUtil.h"
#include "Container/Interfaces/ActionCmdUI.h"
#include "Platform/Resources/Resources.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace TevOcx {

// ---- Context menu -----------------------------------------------------------------------------

HRESULT CTevOleControl::RegisterContextMenu(ITevContextMenu* provider)
{
    return m_menuParent.Register(provider);
}

HRESULT CTevOleControl::RevokeContextMenu(ITevContextMenu* provider)
{
    return m_menuParent.Revoke(provider);
}

void CTevOleControl::DoContainerCommand(UINT id)
{
    m_menuParent.InvokeCommand(id);
}

void CTevOleControl::UpdateContainerCmdUI(CCmdUI* cmdUI)
{
    m_menuParent.UpdateCmdUI(cmdUI);
}

// The base has no menu to load; false here makes GetContextMenu give up when the menu ID is
// nonzero and the menu is enabled.
bool CTevOleControl::LoadContextMenu(UINT, QMenu&)
{
    return false;
}

bool CTevOleControl::GetContextMenu(QMenu& menu, const QPoint& pt)
{
    const UINT id = GetContextMenuID(pt);
    if (id != 0 && m_bContextMenu) {
        bool loaded = false;
        {
            // The inner block ends the resource scope before FilterContextMenu and the providers
            // run, so only the load is tied to the control's language.
            Platform::Resources::ResourceScope scope(
                m_language ? m_language : Platform::Resources::currentResourceHandle());
            loaded = LoadContextMenu(id, menu);
        }
        if (!loaded)
            return false;
        FilterContextMenu(&menu);
        m_menuParent.QueryContextMenu(&menu, UINT(-1));
        return true;
    }
    // With no menu ID, or with the control's own menu switched off, the providers alone decide
    // whether there is anything to show.
    m_menuParent.QueryContextMenu(&menu, UINT(-1));
    return !menu.actions().isEmpty();
}

namespace {

void collectActions(QMenu* menu, QList<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->menu())
            collectActions(a->menu(), out);
        else if (!a->isSeparator())
            out.append(a);
    }
}

} // namespace

void CTevOleControl::DoContextMenu(QPoint& pt)
{
    if (pt == QPoint(-1, -1))
        pt = mapToGlobal(QPoint(0, 0));
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu has to outlive this call and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!GetContextMenu(*menu, mapFromGlobal(pt))) {
        delete menu;
        return;
    }
    QList<QAction*> actions;
    collectActions(menu, actions);
    for (QAction* a : actions) {
        const UINT id = TevUtil::ContextMenuCommandId(a);
        if (id >= kFirstProviderCommand && id <= kLastProviderCommand) {
            CActionCmdUI ui(a, id);
            UpdateContainerCmdUI(&ui);
            QString tip;
            if (GetMessageString(id, tip))
                a->setStatusTip(tip);
        }
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        const UINT id = TevUtil::ContextMenuCommandId(a);
        if (id >= kFirstProviderCommand && id <= kLastProviderCommand)
            DoContainerCommand(id);
        else if (id != 0)
            OnMenuCommand(id);
    });
    menu->popup(pt);
}

void CTevOleControl::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint pt = event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos();
    DoContextMenu(pt);
    event->accept();
}

void CTevOleControl::OnSetClientSite(LCID ambientLocale)
{
    // Kept for the life of the process by the lookup; never freed here.
    if (Platform::Resources::ResourceHandle language =
            TevUtil::GetResourceHandle(GetControlClassID(), ambientLocale))
        m_language = language;
}

bool CTevOleControl::GetMessageString(UINT id, QString& text) const
{
    // The control's language comes first, then the provider for IDs in its range, then the default
    // resources.
    if (m_language && Platform::Resources::loadString(m_language, id, text))
        return true;
    if (id >= kFirstProviderCommand && id <= kLastProviderCommand && m_menuParent.GetCommandString(id, text))
        return true;
    return Platform::Resources::loadString(id, text);
}

bool CTevOleControl::MaybeRemoveItem(QMenu* menu, UINT command, UINT item)
{
    return MaybeRemoveItem(menu, command, item, GetMenuParent());
}

bool CTevOleControl::MaybeRemoveItem(QMenu* menu, UINT command, UINT item,
                                     TevUtil::CContextMenuParent& parent)
{
    // A command that FilterItem accepts keeps its item; otherwise the first action carrying the
    // item ID is removed and the result is true.
    if (!menu || parent.FilterItem(command))
        return false;
    QList<QAction*> actions;
    collectActions(menu, actions);
    for (QAction* a : actions) {
        if (TevUtil::ContextMenuCommandId(a) == item) {
            // deleteLater keeps the action valid for the removals that follow. It may sit in a
            // submenu, so both its parent menu and the top menu drop it.
            a->deleteLater();
            if (QMenu* owner = qobject_cast<QMenu*>(a->parent()))
                owner->removeAction(a);
            menu->removeAction(a);
            return true;
        }
    }
    return false;
}

} // namespace TevOcx
