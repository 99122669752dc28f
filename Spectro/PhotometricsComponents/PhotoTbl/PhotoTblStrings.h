// The table framework's texts, by their string ids (English is the framework's own language).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Platform::Resources {
class ResourceModule;
}

namespace PhotoTbl {

enum : UINT {
    IDS_CONTROL_NAME = 3,       // "PhotoTblCtrl"
    IDS_REPEAT_SEPARATOR = 103, // "-"
    IDS_DESC_SAMPLE_ID = 200,
    IDS_DESC_TYPE = 201,
    IDS_DESC_EXCLUDE = 202,
    IDS_DESC_CONC = 203,
    IDS_DESC_DATE = 204,
    IDS_DESC_TIME = 205,
    IDS_DESC_COMMENTS = 206,
    IDS_DESC_WAVELENGTH = 207,
    IDS_DESC_FACTOR = 208,
    IDS_DESC_EQUATION = 209,
    IDS_EVAL_AREA = 212,
    IDS_THREE_WAVELENGTH = 214,
    IDS_DEFAULT_UNITS = 222, // "mg/l"
    IDS_NAME_SAMPLE_ID = 230,
    IDS_NAME_TYPE = 231,
    IDS_NAME_EXCLUDE = 232,
    IDS_NAME_CONC = 233,
    IDS_NAME_DATE = 234,
    IDS_NAME_TIME = 235,
    IDS_NAME_COMMENTS = 236,
    IDS_NAME_WAVELENGTH = 237, // "Wavelength " (with the blank)
    IDS_NAME_FACTOR = 238,
    IDS_NAME_EQUATION = 239,
    IDS_NAME_LAB_CONC = 240,
    IDS_NAME_PREDICTED_CONC = 241,
    IDS_NAME_DIFF = 242,
    IDS_KIND_POINT = 300,
    IDS_KIND_RANGE = 301,
    IDS_EVAL_VALLEY = 302,
    IDS_EVAL_PEAK = 303,
    IDS_EVAL_MAXIMUM = 313,
    IDS_EVAL_MINIMUM = 314,
    IDS_DEFAULT_SAMPLE_NAME = 310, // "1"
    IDS_NO_MORE_COLUMNS = 507,
    IDS_UNKNOWN_FORMULA = 511,
    IDS_UNKNOWN_FORMAT = 516,
    IDS_INVALID_VALUE = 519, // "*****"
    IDS_BLANK_NOT_EXCLUDED = 527,
    IDS_NOT_MEASURED = 523,
    IDS_NO_PASTE_AUTOFILL = 540,
    IDS_GRID_CREATE_FAILED = 541,
    IDS_TYPE_UNKNOWN = 1004, // also the text of an unknown evaluation
    IDS_TYPE_REPEAT = 1006,
    IDS_TYPE_AVERAGE = 1007,
    IDS_NEXT_SAMPLE_MARK = 1008, // "*"
    IDS_AVERAGE_SUFFIX = 1010,   // "Avg"
    IDS_AVG_OF_PRECEDING = 1011, // "Avg of preceding " (with the blank)
    IDS_SD_SUFFIX = 1017,
    IDS_SEM_SUFFIX = 1018,
    IDS_TYPE_STD_DEV = 1019,
    IDS_TYPE_STD_ERR_MEAN = 1020,
    IDS_SD_OF_PRECEDING = 1021,
    IDS_SEM_OF_PRECEDING = 1022,
    IDS_SAMPLES = 1075,
    IDS_STD_REPEAT = 1014,
    IDS_BLANK_REPEAT = 1016,
    IDS_BLANK_ROW = 1065,
    IDS_SAMPLE_ID_IN_USE = 508,
    IDS_INVALID_SAMPLE_NAME = 518,
    IDS_INVALID_SAMPLE_NUMBER = 525,
    IDS_INVALID_AUTOFILL_NUMBER = 526,
    IDS_SAMPLE_ID_TOO_LONG = 531,
    IDS_SAMPLE_ID_SEPARATOR = 532,
    IDS_ROW_DATA = 1073,
    IDS_RIGHT_DELETE_ROWS = 260,
    IDS_RIGHT_CLIPBOARD = 261,
    IDS_VALUE_LABEL = 304,        // "Value:"
    IDS_INITIAL_FACTOR = 305,     // "Initial Factor Value:"
    IDS_WL_START = 306,           // "WL Start:"
    IDS_WL_END = 307,             // "WL End:"
    IDS_FORMULA_LABEL = 308,      // "Formula:"
    IDS_CURVE_NOTE = 309,         // "This column is used to create a standard curve."
    IDS_COLUMNS = 401,            // "Columns"
    IDS_ROWS = 402,               // "Rows"
    IDS_INTL_FLOAT_CONTROL = 408, // "Intl Float Control"
    IDS_INVALID_FLOAT = 500,      // "Invalid float"
    IDS_NUMBER_RANGE = 528,       // "Please enter number from %.*f to %.*f."
    IDS_NUMBER_ROUNDED = 529,     // "The input value was rounded ..."
    IDS_STATUS = 1001,            // "Status"
    IDS_SHOW = 1002,              // "Show"
    IDS_HIDE = 1003,              // "Hide"
    IDS_UNDO_COMMENTS = 1025,     // "Comments changed"
    IDS_UNDO_FACTORS = 1026,      // "Factors changed"
    IDS_UNDO_CONC = 1027,         // "Conc changed"
    IDS_UNDO_DELETED_ROW = 1028,  // "Deleted row - "
    IDS_UNITS = 1101,             // "Units"
    // The texts of the context menu (menu 203) and of the column pages' buttons.
    IDS_MENU_TABLE_COLUMNS = 20300,
    IDS_MENU_COPY = 20301,
    IDS_MENU_PASTE = 20302,
    IDS_MENU_SHOW_REPEATS = 20303,
    IDS_MENU_WHATS_THIS = 20304,
    IDS_MENU_METHOD = 20305,
    IDS_MENU_OPERATIONS = 20306,
    IDS_MENU_BLANK_SUBTRACTION = 20307,
    IDS_MENU_STATISTICS = 20308,
    IDS_MENU_MANIPULATE = 20309,
    IDS_BUTTON_HIDE = 20310,
    IDS_BUTTON_SHOW = 20311,
    IDS_BUTTON_SHOW_ALL = 20312,
};

// A text of the control's language library when it has one, else the framework's own.
ORVEXA_EXPORT QString localizedTableString(const Platform::Resources::ResourceModule* language, UINT id);

// The framework's English text for an id.
ORVEXA_EXPORT QString tableString(UINT id);

} // namespace PhotoTbl
