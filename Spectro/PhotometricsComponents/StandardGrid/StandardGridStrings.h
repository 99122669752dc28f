// The standards table's own texts, by their string ids (the framework's are in
// PhotoTbl/PhotoTblStrings.h).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace StandardGrid {

enum : UINT {
    IDS_STD_TYPE_NAME = 1,             // "Tessarin Standard Table Control"
    IDS_STD_INSTRUMENT = 311,          // "Instrument     " (five trailing blanks)
    IDS_STD_USER_ENTRY = 312,          // "User Entry"
    IDS_STD_ID_IN_USE = 508,           // "Sample ID name already in use. ..."
    IDS_STD_NUMBERS_ONLY = 509,        // "Invalid entry. Number values only."
    IDS_STD_NO_METHOD = 516,           // "Must create Photometric method before proceeding."
    IDS_STD_INVALID_NAME = 517,        // "Invalid Sample name."
    IDS_STD_INVALID_NUMBER = 519,      // "Invalid numeric Sample id. ..."
    IDS_STD_ENTER_CONC = 520,          // "Please enter concentration value."
    IDS_STD_COMPLETE_PREVIOUS = 521,   // "Must complete previous row's data entry."
    IDS_STD_INVALID_AUTOFILL = 524,    // "Invalid number in Sample id, when Auto Fill selected. ..."
    IDS_STD_ID_TOO_LONG = 529,         // "Sample ID is too long. ..."
    IDS_STD_ID_SEPARATOR = 530,        // "Invalid Sample ID. Sample ID cannot contain the character '-'."
    IDS_STD_ACTIVE = 1024,             // "- ( Active )"
    IDS_STD_TYPE_STANDARD = 1025,      // "Standard"
    IDS_STD_TYPE_REPEAT = 1026,        // "Repeat"
    IDS_STD_TYPE_AVERAGE = 1027,       // "Average"
    IDS_STD_TYPE_BLANK = 1028,         // "Blank"
    IDS_STD_TYPE_STD_REPEAT = 1029,    // "Std-Repeat"
    IDS_STD_TYPE_STD_DEV = 1030,       // "Std-Dev"
    IDS_STD_TYPE_STD_ERR = 1031,       // "Std-ErrMean"
    IDS_STD_TYPE_BLANK_AVERAGE = 1032, // "Blnk_Avg"
    IDS_STD_TYPE_BLANK_REPEAT = 1033,  // "Blnk_Repeat"
    IDS_STD_AVG_OF_PRECEDING = 1034,   // "Avg of preceding" (no trailing blank)
    // History lines.
    IDS_STD_HISTORY = 1040,       // "Standard - %1 %2"
    IDS_STD_HISTORY_NAMED = 1041, // "Standard - %1 %2 %3"
    IDS_STD_ADDED = 1042,
    IDS_STD_DELETED = 1043,
    IDS_STD_UNDELETED = 1044,
    IDS_STD_MODIFIED = 1045,
    IDS_STD_SAVED = 1046,
    IDS_STD_NOT_SAVED = 1047,
    IDS_STD_CLEARED_ALL = 1048, // "Cleared All " (ends with a blank)
    IDS_STD_ROW = 1049,
    IDS_STD_COLUMN = 1050,
    IDS_STD_COL = 1051,
    IDS_STD_OLD_NEW = 1052,      // "[%1]->[%2]"
    IDS_STD_DATA_OLD_NEW = 1053, // "data [%1]->[%2]"
    IDS_STD_CAPTION = 57344,     // "Standard Table"
};

QString stdString(UINT id);

} // namespace StandardGrid
