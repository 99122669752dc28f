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
    IDS_STOP_ACQUISITION_FIRST = 23368,
    IDS_REPORT_TEXT_GROUP = 23381,
    IDS_TIME_UNIT_CLEARED_PEAKS = 23387,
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
    IDS_REPORT_LEGEND_PROMPT = 23763,
    IDS_REPORT_LEGEND_MENU = 23764,
    IDS_REPORT_SUMMARY_PROMPT = 23765,
    IDS_REPORT_SUMMARY_MENU = 23766,
};

Platform::Resources::ResourceHandle KineticsDocStrings();
// The text of id: the kinetics language library's when one joined the chain, else the own table's.
QString KineticsDocText(UINT id);

} // namespace Kinetics
