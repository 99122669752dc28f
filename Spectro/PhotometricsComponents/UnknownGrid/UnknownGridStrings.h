// The unknown-sample table's own texts, by their string ids (the framework's are in
// PhotoTbl/PhotoTblStrings.h).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace UnknownGrid {

enum : UINT {
    IDS_UNK_TYPE_NAME = 1,            // "Tessarin Sample Table Control"
    IDS_UNK_INSTRUMENT = 311,         // "Instrument     " (five trailing blanks)
    IDS_UNK_USER_ENTRY = 312,         // "User Entry"
    IDS_UNK_ID_IN_USE = 508,          // "Sample ID name already in use. ..."
    IDS_UNK_NUMBERS_ONLY = 509,       // "Invalid entry. Number values only."
    IDS_UNK_COMPLETE_PREVIOUS = 522,  // "Must complete previous row's data entry."
    IDS_UNK_NO_METHOD = 524,          // "Must create Photometric method before proceeding."
    IDS_UNK_BLANK_NOT_EXCLUDED = 527, // "Blank row cannot be excluded."
    IDS_UNK_VALUE_WITHOUT_ID = 545,   // "Type the Sample ID of this row first ..."
    IDS_UNK_TYPE_UNKNOWN = 1004,
    IDS_UNK_TYPE_REPEAT = 1006,
    IDS_UNK_TYPE_AVERAGE = 1007,
    IDS_UNK_TYPE_UNK_REPEAT = 1013,
    IDS_UNK_TYPE_BLANK = 1015,
    IDS_UNK_TYPE_BLANK_REPEAT = 1016,
    IDS_UNK_TYPE_STD_DEV = 1019,
    IDS_UNK_TYPE_STD_ERR = 1020,
    IDS_UNK_TYPE_BLANK_AVERAGE = 1023,
    IDS_UNK_ACTIVE = 1024,        // "- ( Active )"
    IDS_UNK_HISTORY_NAMED = 1057, // "Sample - %s %s %s"
    IDS_UNK_ADDED = 1058,
    IDS_UNK_DELETED = 1059,
    IDS_UNK_UNDELETED = 1060,
    IDS_UNK_MODIFIED = 1061,
    IDS_UNK_COLUMN = 1062,
    IDS_UNK_ROW = 1063,
    IDS_UNK_PARAMETERS = 1064,
    IDS_UNK_CURVE_PARAMETERS_TO = 1067, // "Curve Parameters to "
    IDS_UNK_OLD_NEW = 1066,             // "[%s]->[%s]"
    IDS_UNK_DATA_OLD_NEW = 1068,        // "data [%s]->[%s]"
    IDS_UNK_SAVED = 1069,
    IDS_UNK_NOT_SAVED = 1070,
    IDS_UNK_CLEARED_ALL = 1074, // "Cleared All "
    IDS_UNK_K_FACTOR = 1114,
    IDS_UNK_RAW_DATA = 1115,
    IDS_UNK_CAPTION = 57344, // "Sample Table"
    IDS_UNK_HISTORY = 57345, // "Sample - %s %s"
    IDS_UNK_COL = 57346,     // "Col."
};

QString unkString(UINT id);
// A message's text: the table's own, else the framework's.
QString unkMessageText(UINT id);

} // namespace UnknownGrid
