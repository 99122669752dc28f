// The container's commands that modules, the report generator and the container itself put in
// their menus and tool bars: the class library's standard ids and the container's Lock and Log
// Out. Declared here only; a module's own tables and classes take their numbers from here. In a
// namespace of their own, so that a module's ids of the same names do not clash with them.
#pragma once

#include "Platform/Base/WinTypes.h"

namespace TEVCommand {

enum Id : UINT {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FIRST = 57616, // the first and last of the sixteen recent-file commands
    ID_FILE_MRU_LAST = 57631,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_PASTE_SPECIAL = 57639,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_HELP = 57670,
    ID_NEXT_PANE = 57680,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_APP_LOG_OUT = 30066, // the container's Log Out, which restarts it
    ID_APP_LOCK = 30185,    // "Lock this Application"
};

} // namespace TEVCommand
