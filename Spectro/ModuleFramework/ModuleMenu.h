// The measuring modules' shared menus from tables: each module lists its pop-ups and items as rows
// (ModuleMenuRow) and says how its items differ (ModuleMenuStyle); the File menu's end and the Edit
// menu's start, the container's commands under the same ids in every module, are the framework's.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <span>

class QAction;
class QMenu;
class QMenuBar;

namespace Spectrum {

// A row: a command id with its text (a key may follow "\t"), or one of the row kinds below.
struct ModuleMenuRow {
    UINT command;
    const char* text;
};

enum ModuleMenuRowKind : UINT {
    kMenuSeparator = 0,
    kMenuPopup = 1,         // a pop-up of the menu bar
    kMenuCommandsPopup = 2, // the instrument commands' pop-up inside the current one
    kMenuSubPopup = 3,      // a pop-up inside the current one, up to kMenuSubPopupEnd
    kMenuSubPopupEnd = 4,
};

struct ModuleMenuStyle {
    // Set on every pop-up, so that the module's frame runs them.
    const char* flagProperty;
    // After an item is made (its command id in "commandId", its key set): the module's own touches;
    // inCommands for an item of the instrument commands' pop-up.
    std::function<void(QAction* item, const QString& fullText, bool inCommands)> finishItem;
    // Fills the instrument commands' pop-up; without it the rows that follow, up to the next pop-up
    // of the bar, are its items.
    std::function<void(QMenu* commands)> fillCommands;
};

// "Recent File", Lock, Log Out and Exit, after a separator.
ORVEXA_EXPORT extern const ModuleMenuRow kFileMenuEnd[6];
// The Edit pop-up with Undo, Redo, Cut, Copy and Paste.
ORVEXA_EXPORT extern const ModuleMenuRow kEditMenuStart[7];

// The menu bar of the tables in order.
ORVEXA_EXPORT QMenuBar* BuildModuleMenu(std::initializer_list<std::span<const ModuleMenuRow>> tables,
                                        const ModuleMenuStyle& style);

} // namespace Spectrum
