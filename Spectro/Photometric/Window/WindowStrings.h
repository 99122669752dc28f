// The texts of the photometric module's window side (module object, document template, frame and
// bars), by the module's string ids. English is the module's own language; a language library
// registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Photometric {

enum : UINT {
    // The rights' names, in right-id order.
    IDS_RIGHT_SAVE_FILE = 22623,
    IDS_RIGHT_LOAD_FILE = 22624,
    IDS_RIGHT_PRINT_REPORT = 22625,
    IDS_RIGHT_EDIT_METHOD = 22626,
    IDS_RIGHT_AUTO_ZERO = 22627,
    IDS_RIGHT_BASELINE = 22628,
    IDS_RIGHT_GOTO_WAVELENGTH = 22629,
    IDS_RIGHT_ACQUIRE = 22630,
    IDS_RIGHT_PROPERTIES = 22631,
    IDS_RIGHT_EDIT_SETTINGS = 22741,
    IDS_RIGHT_MANIPULATION = 22742,
    IDS_RIGHT_STATISTICS = 22743,
    IDS_RIGHT_MAKE_STANDARD = 22744,
    IDS_RIGHT_CELL_BLANK = 24009,
    IDS_RIGHT_OVERWRITE_DATA = 24010,
    // The extensions of the module's own files.
    IDS_EXTENSION_PHOTOMETRIC = 22534,  // "pho"
    IDS_EXTENSION_STANDARD = 22535,     // "std"
    IDS_EXTENSION_SAMPLE = 22536,       // "unk"
    IDS_EXTENSION_METHOD = 22537,       // "pmd"
    IDS_EXTENSION_OLDER_METHOD = 22784, // "mwq"
    IDS_EXTENSION_INSTRUMENT = 22789,   // "qnt"
};

// The instrument commands; each command's text is its prompt: "status line\ntool tip".
enum InstrumentCommand : UINT {
    ID_CELL_BLANK = 24007,
    ID_AUTO_ZERO = 22968,
    ID_BASELINE = 22969,
    ID_GOTO_WAVELENGTH = 22970,
    ID_READ = 22971, // the read button's own command: stands for one of the four below
    ID_STOP = 22972, // the stop button's own command: stands for disconnect or stop acquisition
    ID_READ_STANDARD = 22927,
    ID_READ_SAMPLE = 22928,
    ID_CONNECT = 22929,
    ID_DISCONNECT = 22930,
    ID_STOP_ACQUISITION = 22931,
    ID_READ_SEP = 22932,
    ID_CELL_UP = 22923,
    ID_CELL_HOME = 22924,
    ID_CELL_INIT = 24078,
    ID_SIPPER_RUN = 22920,
    ID_SIPPER_PURGE = 22926,
    ID_SIPPER_RESET = 24079,
};

// The instrument menu's items, by a string id of their own.
enum : UINT {
    IDS_MENU_CELL_BLANK = 26001,
    IDS_MENU_AUTO_ZERO,
    IDS_MENU_BASELINE,
    IDS_MENU_GOTO_WAVELENGTH,
    IDS_MENU_CONNECT,
    IDS_MENU_READ_STANDARD,
    IDS_MENU_READ_SAMPLE,
    IDS_MENU_READ_SEP,
    IDS_MENU_DISCONNECT,
    IDS_MENU_STOP,
    IDS_MENU_CELL_UP,
    IDS_MENU_CELL_HOME,
    IDS_MENU_CELL_INIT,
    IDS_MENU_SIPPER_RUN,
    IDS_MENU_SIPPER_PURGE,
    IDS_MENU_SIPPER_RESET,
};

// The panes' commands and texts.
enum : UINT {
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 22959,
    ID_VIEW_PROPERTIES = 22905,
    IDS_PROPERTIES_CAPTION = 22558, // "%s Properties"
};

// The auto-scan window's texts.
enum : UINT {
    IDS_SCAN_GRAPH_TITLE = 22790, // "Auto Scan Window"
    IDS_SCAN_BAR_TITLE = 22878,   // "Auto Scan Window"
    IDS_SCAN_DATA_NAME = 22598,   // "Data"
};

// The resources of the instrument tool bar: its strip (pictures of every instrument command).
inline constexpr UINT IDR_INSTRUMENT_TOOLBAR = 22502;

// The window's resources (the document template's strings and menu are IDR_PHOTOMETRIC_TYPE): the
// photometric tool bar's strip, the instrument commands' menu pictures and the auto-scan window's id.
enum : UINT {
    IDR_PHOTOMETRIC_TOOLBAR = 22504,
    IDR_INSTRUMENT_MENU_IMAGES = 22505,
    ID_SCAN_BAR = 22503,
    IDS_PHOTOMETRIC_TOOLBAR = 22570, // "Photometric Toolbar"
    IDS_INSTRUMENT_TOOLBAR = 22571,  // "Photometer Buttons"
    IDS_AUTO_SAVE_FAILED = 22518,    // "Error performing auto-save."
    IDS_REPORT_PROCESSING = 24124,   // "Now processing, please wait..."
};

// The frame's commands.
enum FrameCommand : UINT {
    ID_NEXT_PANE = 57680, // Shift+F6: the focus to the next shown pane
    ID_VIEW_STANDARD_TABLE = 22906,
    ID_VIEW_CURVE = 22907,
    ID_VIEW_SAMPLE_TABLE = 22908,
    ID_VIEW_SAMPLE_GRAPH = 22909,
    ID_VIEW_SEP_TABLE = 22942,
    ID_SEP_MODE = 22963,
    ID_VIEW_PHOTOMETER_STATUS = 22910,
    ID_VIEW_INSTRUMENT_BAR = 22911,
    ID_VIEW_PHOTOMETRIC_BAR = 22945,
    ID_VIEW_SCAN_BAR = 22938,
    ID_GRAPH_Y_CONCENTRATION = 22949,
    ID_GRAPH_Y_READING = 22948,
};

// The container's commands in the module's menus.
enum ContainerCommandId : UINT {
    ID_VIEW_OUTPUT = 22900,
    ID_VIEW_CONTAINER_INSTRUMENT_BAR = 22901,
    ID_INSTRUMENT_ADD = 22902,
    ID_INSTRUMENT_REMOVE = 22903,
    ID_INSTRUMENT_CONFIGURE = 22904,
    ID_EDIT_OPTIONS = 22933,
    ID_EDIT_SECURITY = 22934,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// The main frame's file commands.
enum : UINT {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FIRST = 57616,
    ID_APP_EXIT = 57665,
    ID_APP_LOCK = 30185,
    ID_APP_LOG_OUT = 30066,
};

// The status panes while the window is active; their texts size them.
enum : UINT {
    ID_STATUS_FILENAME = 22954, // "Filename: XXXXXXXXXXXXXXXXXXXXXXXXXXXX"
    ID_STATUS_REPEAT = 22953,   // "Repeat: 99 of 99"
    ID_STATUS_CELL = 22951,     // "Cell Position: %d"
};

// One of these texts: the module's language library, else the built-in English text.
QString windowString(UINT id);
// The built-in English text alone (the names the document asks for its rights by).
QString windowBuiltInString(UINT id);

} // namespace Photometric
