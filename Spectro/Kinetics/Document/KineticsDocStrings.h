// The kinetics document's texts by their string ids, kept in the code and served through the
// resource chain (a language library registered for the kinetics module replaces them).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Kinetics {

enum : UINT {
    ID_INSERT_DATE = 23120,
    ID_INSERT_TIME = 23121,
    ID_START_ACQUISITION = 23184,
    IDS_REPORT_GRAPH_PROMPT = 23250,
    IDS_REPORT_HISTORY_PROMPT = 23254,
    IDS_REPORT_METHOD_PROMPT = 23256,
    IDS_REPORT_GRAPH_MENU = 23261,
    IDS_REPORT_HISTORY_MENU = 23265,
    IDS_REPORT_METHOD_MENU = 23267,
    IDS_REPORT_CLIENT_MENU = 23272,
    IDS_SIPPING = 23362,
    IDS_RINSING = 23363,
    IDS_PURGING = 23364,
    IDS_SLEWING = 23365,
    IDS_MOVING_CELLS = 23367,
    IDS_STOP_ACQUISITION_FIRST = 23368,
    IDS_REPORT_TEXT_GROUP = 23381,
    IDS_TIME_UNIT_CLEARED_PEAKS = 23387,
    IDS_OPEN_FILTER_WITH_COURSES = 23338,
    IDS_OPEN_FILTER = 23339,
    IDS_OPEN_TITLE = 23458,
    IDS_MENU_PRINT = 23482,
    IDS_MENU_PROPERTIES = 23483,
    IDS_PROMPT_PRINT = 23484,
    IDS_PROMPT_PROPERTIES = 23485, // not in the table: an empty prompt
    IDS_MENU_SPEED_PRINT = 23487,
    IDS_PROMPT_SPEED_PRINT = 23488,
    IDS_INVALID_NAME_CHARACTERS = 23649,
    IDS_INVALID_FILE = 23660,
    IDS_OPEN_FILE_ERROR = 23662,
    IDS_UNSAVED_DATA = 23724,
    IDS_RELOAD_LOADED_FILE = 23727,
    IDS_UNSUPPORTED_FILE_TYPE = 23733,
    IDS_ANALYST_REQUIRED = 23736,
    IDS_FILE_DOES_NOT_EXIST = 23740,
    IDS_SAVE_FOLDER_MISSING = 23800, // %1 the folder, %2 the file name
    IDS_SAVE_ALL_NOT_SAVED = 23801,  // %1 the quoted file names
    IDS_CELL_MOVE_ERROR = 23745,
    IDS_REPORT_LEGEND_PROMPT = 23763,
    IDS_REPORT_LEGEND_MENU = 23764,
    IDS_REPORT_SUMMARY_PROMPT = 23765,
    IDS_REPORT_SUMMARY_MENU = 23766,
};

// The baseline's dialog and texts.
enum : UINT {
    IDD_KINE_BASELINE = 23202,
    IDS_BASELINE_HISTORY = 23345,
    IDS_WAVELENGTHS_MUST_DIFFER = 23702,
    IDS_BASELINE_ENERGY_OVER = 23762,
    IDS_BASELINE_HISTORY_WITH_SPEED = 23793,
    IDS_BASELINE_COMPLETED = 23794,
    IDS_BASELINE_STOPPED = 23795,
};

// The cell blank's list.
enum : UINT {
    IDD_BLANK_LIST = 23234,
    IDS_MODE_NAME_BASE = 23280, // + the photometric mode 1 .. 4
    IDS_BLANK_LIST_CELL = 23452,
    IDS_BLANK_LIST_WAVELENGTH = 23512,
    IDC_BLANK_LIST_MODE_LABEL = 1170,
};

Platform::Resources::ResourceHandle KineticsDocStrings();
// The text of id: the kinetics language library's when one joined the chain, else the own table's.
QString KineticsDocText(UINT id);

} // namespace Kinetics
