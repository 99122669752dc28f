// The table's context menu: the host's dialogs leave it when the user's rights do not enable them.
#include "Common/TevUtil/ContextMenu.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <QMenu>

namespace UnknownGrid {

namespace {

// Looks only at the direct entries of the given menu. A command inside a submenu is found only
// when that submenu is passed in, and null means the menu does not have it.
QAction* commandAction(QMenu& menu, UINT command)
{
    for (QAction* action : menu.actions())
        if (TevUtil::ContextMenuCommandId(action) == command)
            return action;
    return nullptr;
}

} // namespace

// The base class builds the menu first; this method then opens and trims what was built. False
// comes back only when the base fails, and a menu without a submenu is left as the base made it.
bool CUnknownGridCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (!CPhotoTblCtrl::LoadContextMenu(id, menu))
        return false;
    QAction* operations = nullptr;
    // With several submenus the last one counts as the operations menu, since each match
    // overwrites the one before.
    for (QAction* action : menu.actions())
        if (action->menu())
            operations = action;
    if (!operations)
        return true;
    QMenu* sub = operations->menu();
    // This table hands the dialogs' commands to its host.
    sub->setEnabled(true);
    for (QAction* action : sub->actions())
        action->setEnabled(true);
    if (QAction* method = commandAction(menu, cmdMethod))
        method->setEnabled(true);
    QAction* blank = commandAction(*sub, cmdBlankSubtraction);
    if (!blank || IsTokenEnabled(kTokenBlankSubtraction))
        return true;
    sub->removeAction(blank);
    if (!IsTokenEnabled(kTokenStatistics))
        if (QAction* statistics = commandAction(*sub, cmdStatistics))
            sub->removeAction(statistics);
    menu.removeAction(operations);
    if (QAction* method = commandAction(menu, cmdMethod)) {
        // The position is taken before the removal, because a removed action is no longer found.
        // With the method at index 5, the separator at index 4 goes too, whether or not the method
        // itself stays.
        const qsizetype at = menu.actions().indexOf(method);
        if (!IsTokenEnabled(kTokenMethod))
            menu.removeAction(method);
        if (at > 0 && menu.actions().at(at - 1)->isSeparator())
            menu.removeAction(menu.actions().at(at - 1));
    }
    return true;
}

void CUnknownGridCtrl::OnMenuCommand(UINT id)
{
    switch (id) {
    case cmdMethod:
        emit MethodDialog();
        return;
    case cmdBlankSubtraction:
        emit DoBlankDlg();
        return;
    case cmdStatistics:
        emit DoStatsDlg();
        return;
    case cmdManipulate:
        emit DoManipulate();
        return;
    default:
        CPhotoTblCtrl::OnMenuCommand(id);
    }
}

} // namespace UnknownGrid
