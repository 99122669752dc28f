/*
 * Builds the document's part of a hosted control's context menu and later answers for the items it
 * put there. A callback names the control in the window's active view, and that control decides
 * which items go in. A static table ties each menu id to a command and a status text, so running
 * and describing an item start from the same row. Print and properties leave through the
 * document's command handler; the others go to its own command object.
 */
#include "Spectro/Photometric/Document/PhotoContextMenu.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Container/Interfaces/TEVCommandIds.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoDocCommands.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QMenu>

#include <algorithm>
#include <cstring>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

constexpr UINT kPropertiesCommand = 22905;

// The context menu's commands: the command each stands for and its status text.
struct ContextItem {
    UINT id, command, prompt;
};
// A new menu item needs a row here as well: without one InvokeCommand and GetCommandString answer
// E_INVALIDARG, and the default case of IsCommandEnabled answers FALSE.
constexpr ContextItem kContextItems[] = {
    {ID_CONTEXT_PRINT, TEVCommand::ID_FILE_PRINT, IDS_CONTEXT_PRINT_PROMPT},
    {ID_CONTEXT_PROPERTIES, kPropertiesCommand, IDS_CONTEXT_PROPERTIES_PROMPT},
    {ID_CONTEXT_METHOD, CPhotoDocCommands::ID_METHOD, IDS_PROMPT_METHOD},
    {ID_CONTEXT_BLANKS, CPhotoDocCommands::ID_BLANK_SUBTRACTION, IDS_PROMPT_BLANKS},
    {ID_CONTEXT_STATISTICS, CPhotoDocCommands::ID_STATISTICAL_ANALYSIS, IDS_PROMPT_STATISTICS},
    {ID_CONTEXT_MANIPULATION, CPhotoDocCommands::ID_MANIPULATION, IDS_PROMPT_MANIPULATION},
};

const ContextItem* findItem(UINT id)
{
    for (const ContextItem& item : kContextItems)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Inserts before the action at index (past the end: appended).
void insertAt(QMenu* menu, UINT index, QAction* action)
{
    const QList<QAction*> actions = menu->actions();
    // QMenu::insertAction appends when the action to insert before is null. With 3 actions, index
    // 2 goes before the last one and index 3 is appended.
    menu->insertAction(index < UINT(actions.size()) ? actions[int(index)] : nullptr, action);
}

QAction* separator(QMenu* menu)
{
    auto* action = new QAction(menu);
    action->setSeparator(true);
    return action;
}

} // namespace

UINT CPhotoContextMenu::AddMenuItems(QMenu* menu, UINT index)
{
    QWidget* control = nullptr;
    // An empty std::function throws when called, so it is tested before the call.
    if (!menu || !m_activeControl || !m_activeControl(control))
        return index;
    CTEVManageState state(moduleResources());
    // The null test matters: a view without a control and a table not yet made would otherwise
    // compare equal.
    const bool standards = control && control == static_cast<QWidget*>(m_doc.GetStandardGrid());
    const bool samples = control && control == static_cast<QWidget*>(m_doc.GetSampleGrid());
    if (standards || samples) {
        // Each insertion uses index and then moves it on. Starting at 5 on the sample table:
        // separator 5, method 6, operations submenu 7, print 8, separator 9, properties 10, and 11
        // is returned. On a graph print takes 5 and 8 is returned.
        insertAt(menu, index++, separator(menu));
        TevUtil::InsertContextMenuCommand(menu, int(index++), ID_CONTEXT_METHOD,
                                          commandString(IDS_MENU_METHOD));
    }
    if (samples) {
        auto* operations = new QMenu(commandString(IDS_MENU_OPERATIONS), menu);
        if (!m_doc.Calibration().UsesStandardCurve())
            TevUtil::InsertContextMenuCommand(operations, -1, ID_CONTEXT_BLANKS,
                                              commandString(IDS_MENU_BLANKS));
        TevUtil::InsertContextMenuCommand(operations, -1, ID_CONTEXT_MANIPULATION,
                                          commandString(IDS_MENU_MANIPULATION));
        TevUtil::InsertContextMenuCommand(operations, -1, ID_CONTEXT_STATISTICS,
                                          commandString(IDS_MENU_STATISTICS));
        insertAt(menu, index++, operations->menuAction());
    }
    TevUtil::InsertContextMenuCommand(menu, int(index++), ID_CONTEXT_PRINT,
                                      documentString(IDS_CONTEXT_PRINT));
    insertAt(menu, index++, separator(menu));
    TevUtil::InsertContextMenuCommand(menu, int(index++), ID_CONTEXT_PROPERTIES,
                                      documentString(IDS_CONTEXT_PROPERTIES));
    return index;
}

HRESULT CPhotoContextMenu::InvokeCommand(UINT command)
{
    const ContextItem* item = findItem(command);
    if (!item)
        return E_INVALIDARG;
    // Print and properties are the window's; the others the document's own commands.
    if (item->command == TEVCommand::ID_FILE_PRINT || item->command == kPropertiesCommand) {
        // The frame installs the handler; until then the command is dropped and the answer is
        // still S_OK.
        if (m_doc.GetCommandHandler())
            m_doc.GetCommandHandler()(item->command);
    } else {
        m_doc.GetDocumentCommands().OnCommand(item->command);
    }
    return S_OK;
}

HRESULT CPhotoContextMenu::GetCommandString(UINT command, char* buffer, UINT size)
{
    const ContextItem* item = findItem(command);
    if (!item)
        return E_INVALIDARG;
    // Size 0 must not reach the subtraction below, where it would wrap round. Without a buffer the
    // call only tells whether the id is known.
    if (buffer && size > 0) {
        CTEVManageState state(moduleResources());
        const QByteArray text = commandString(item->prompt).toUtf8();
        // Room for the terminator, whatever the text's length.
        const size_t n = std::min(size_t(size) - 1, size_t(text.size()));
        // With size 10 and a text of 25 bytes, 9 bytes are copied and the terminator goes to
        // buffer[9].
        std::memcpy(buffer, text.constData(), n);
        buffer[n] = '\0';
    }
    return S_OK;
}

BOOL CPhotoContextMenu::IsCommandEnabled(UINT command)
{
    switch (command) {
    case ID_CONTEXT_PRINT:
        return m_doc.ContainerLinks().HasRight(QStringLiteral("Print Report"));
    case ID_CONTEXT_PROPERTIES:
        return m_doc.ContainerLinks().HasRight(QStringLiteral("Properties"));
    default:
        const ContextItem* item = findItem(command);
        return item ? m_doc.GetDocumentCommands().IsEnabled(item->command) : FALSE;
    }
}

} // namespace Photometric
