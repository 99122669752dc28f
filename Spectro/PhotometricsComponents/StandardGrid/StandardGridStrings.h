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
    IDS_STD_CAPTION = 57344,           // "Standard Table"
};

QString stdString(UINT id);

} // namespace StandardGrid
