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

// One of these texts: the module's language library, else the built-in English text.
QString windowString(UINT id);

} // namespace Photometric
