// The class library's standard commands (and the container's Lock and Log Out) that every module's
// menus, tool bars and panes carry. A module's own command ids stand beside them in its own
// window header, which takes these in with `using namespace ModuleCommands`.
#pragma once

#include "Platform/Base/WinTypes.h"

namespace ModuleCommands {

enum : UINT {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FIRST = 57616,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    // The container's Lock and Log Out, which every module's File menu offers.
    ID_APP_LOCK = 30185,
    ID_APP_LOG_OUT = 30066,
};

} // namespace ModuleCommands
