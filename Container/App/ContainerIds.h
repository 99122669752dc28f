// Command, string and resource ids of the container program.
#pragma once

#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Base/WinTypes.h"

namespace Container {

// Commands of the class library that the container's menus and main tool bar carry, and its Lock
// and Log Out, which every module's menus carry too.
using enum TEVCommand::Id;

// The container's own commands.
enum : UINT {
    ID_WINDOW_REPORT = 30054,    // Window > "&Report Generator"; the report generator's record
    ID_TOOLS_CUSTOMIZE = 30073,  // Tools > "&Customize..."
    ID_WINDOW_CLOSE = 30076,     // Window > "C&lose"
    ID_WINDOW_CLOSE_ALL = 30077, // Window > "Close &All"
    ID_USER_TOOL_FIRST = 30080,  // Tools: the user's own programs, one command each
    ID_USER_TOOL_LAST = 30089,
    ID_UNDO_BUTTON = 30069, // the main tool bar's Undo button
    ID_UNDO_MULTIPLE = 30070,
    ID_REDO_BUTTON = 30071, // the main tool bar's Redo button
    ID_REDO_MULTIPLE = 30072,
    ID_MODULE_FIRST = 0xFF00, // the modules' Window items and tool-bar buttons
    ID_MODULE_LAST = 0xFF14,
};

// Tool-bar strips.
enum : UINT {
    IDR_MAINFRAME = 2, // the main tool bar's standard buttons
    IDB_ABOUT_PICTURE = 30073, // the picture behind the About box's icon
};

// Images of the Undo and Redo buttons: 22 by 22, the drop-down arrow 15 by 22.
enum : UINT {
    IDB_DROP_ARROW = 30051,
    IDB_DROP_ARROW_DISABLED = 30052,
    IDB_DROP_ARROW_PRESSED = 30053,
    IDB_REDO = 30054,
    IDB_REDO_DISABLED = 30055,
    IDB_REDO_PRESSED = 30056,
    IDB_UNDO_PRESSED = 30057,
    IDB_UNDO_DISABLED = 30058,
    IDB_UNDO = 30059,
};

// Rights tokens of the container's own secure object.
enum : UINT {
    TOKEN_OPTIONS = 0,
    TOKEN_CUSTOMIZE_TOOLS = 1,
    TOKEN_REPORT_GENERATOR = 2,
};

// Strings.
enum : UINT {
    IDS_ERROR_OPENING_FILE = 3,       // "Error opening file."
    IDS_SHOW_OR_HIDE = 30002,         // "Show or hide %1"
    IDS_ACTIVATE_MODULE = 30003,      // "Activate %1 module"
    IDS_REPORT = 30014,               // "Report"
    IDS_PROPERTIES = 30015,           // "Properties"
    IDS_NO_PAGE_HELP = 30100,         // "No help is available for this property page."
    IDS_USER_LOGIN = 30104,           // "User Login"
    IDS_REPORT_LOAD_ERROR = 30128,    // "Error Loading Report Generator"
    IDS_STARTUP_ERROR = 30130,        // "An error occurred starting this application.  Shutting Down."
    IDS_UNKNOWN_VERSION = 30131,      // "Unknown Version"
    IDS_APPLICATION_SHELL = 30133,    // "Application shell"
    IDS_MAIN_TOOLBAR = 30138,         // "Main"
    IDS_STARTUP_EXCEPTION = 30143,    // "Unhandled exception during startup.\nShutting Down."
    IDS_STORE_OPEN_ERROR = 30145,     // "Error - Unable to open security store file."
    IDS_MODULE_CREATE_FAILED = 30146, // "Failed to create module %1"
    IDS_ABOUT = 30172,                // "&About %1..."
    IDS_ABOUT_CAPTION = 30132,        // "About %1"
    IDS_VERSION = 30013,              // "Version %1"
    IDS_MENU_TEXT_BLANK = 30009,      // "The menu text can not be left blank."
    IDS_COMMAND_LINE_BLANK = 30012,   // "The command line can not be left blank."
    IDS_USER_TOOLS = 30058,           // "User Tools"
    IDS_USER_TOOL_PROPERTIES = 30059, // "User Tool Properties"
    IDS_SELECT_PROGRAM = 30105,       // "Select Program"
    IDS_PROGRAM_FILES = 30106,        // "Programs"
    IDS_TOOLS_ERROR = 30109,          // the user tools' messages, 30109 to 30118
    IDS_TOOL_RUN_UNKNOWN = 30180,     // "Error running tool : Unknown error."
    IDS_TOOL_RUN_NOT_FOUND = 30181,   // "Error running tool : Executable not found."
    IDS_TOOL_RUN_MEMORY = 30182,      // "Error running tool : Not enough memory."
    IDS_TOOL_RUN_FORMAT = 30183,      // "Error running tool : Invalid executable format."
    IDS_USER_TOOL_PROMPT = 30080,     // "Activates user-defined tool 1" to 9: 30080 to 30088
    IDS_REPORT_GROUP = 30159,         // "General"
    IDS_REPORT_CLIENT = 30160,        // "Container"
    IDS_FIELD_LOGGED_IN_USER = 30161, // "Logged in User", then 30162 to 30165
    IDS_GLP_ENABLED = 30166,          // "GLP: Enabled"
    IDS_GLP_DISABLED = 30167,         // "GLP: Disabled"
    IDS_SECURITY_ENABLED = 30168,     // "Security: Enabled"
    IDS_SECURITY_DISABLED = 30169,    // "Security: Disabled"
    IDS_VERSION_FIELD = 30170,        // "%1 Version Number"
    IDS_VERSION_FIELD_TEXT = 30171,   // "%1 Version: %2"
    IDS_UNLOCK = 30186,               // "Unlock"
    IDS_BUSY_PRINTING = 30187,        // "The file can not be opened while printing or print previewing."
    IDS_NO_MODULES = 30190,           // "No measurement modules are installed."
    IDS_NO_REPORT_GENERATOR = 30191,  // "The report generator is not installed."
    IDS_NO_INSTRUMENT_BAR = 30192,    // "The instrument bar is not installed."
    IDS_SECURITY_NOT_CHANGED = 30193, // "The security setting could not be changed: %1."
    IDS_MACHINE_REGISTRY_UNTRUSTED = 30194, // "... %1 can be changed by this user ... security is on."
    IDS_REGISTRY_ACCESS_DENIED = 30195,     // "access denied"
    IDS_REGISTRY_NOT_WRITTEN = 30196,       // "the registry could not be written (error %1)"
    IDS_DATA_FOLDER_MISSING = 30197,        // "The laboratory's data folder %1 does not exist ..."
    IDS_SETTINGS_NOT_KEPT = 30198,          // "These settings could not be kept ...:\n%1"
    IDS_INSTRUMENT_BAR_ERROR = 30005,       // "Error loading the instrument bar."
    IDS_FILE_DOES_NOT_EXIST = 30006,        // "File does not exist."
    IDS_MULTIPLE_INSTANCES = 30007,         // "Multiple instances of this application are not allowed."
    IDS_UNKNOWN_FORMAT = 30008,             // "The selected file is not of a format recognized by %1."
    IDS_GENERAL_PAGE = 30056,               // "General"
    IDS_OPTIONS = 30103,                    // "Options"
    IDS_UNDOES_ONE = 30149,                 // "Undoes 1 action"
    IDS_UNDOES_MANY = 30150,                // "Undoes %1 actions"
    IDS_UNDO_CANCEL = 30151,                // "Cancel"
    IDS_REDOES_ONE = 30152,                 // "Redoes 1 action"
    IDS_REDOES_MANY = 30153,                // "Redoes %1 actions"
    IDS_REDO_CANCEL = 30154,                // "Cancel"
    IDS_SECURITY_NEXT_ON = 30155,           // "Security will be enabled the next time the program is run."
    IDS_SECURITY_NEXT_OFF = 30156,          // "Security will be disabled the next time the program is run."
};

} // namespace Container
