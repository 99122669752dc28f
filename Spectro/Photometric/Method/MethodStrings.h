// The method data model's texts, by the photometric module's string ids (English is the module's
// own language).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Photometric {

enum : UINT {
    IDS_DEFAULT_UNIT = 22517,         // "mg/l"
    IDS_COLUMN_NAME_USED = 22683,     // the name is taken
    IDS_RAW_DATA = 22701,             // "Raw Data"
    IDS_ENTRY_CREATED = 22757,        // "created"
    IDS_ENTRY_DELETED = 22758,        // "deleted"
    IDS_COLUMN_NAME_INVALID = 22802,  // any other refusal of a column name
    IDS_COLUMN_NAME_RESERVED = 22950, // a reserved column name
    IDS_COLUMN_NAME_KEYWORD = 22952,  // a keyword
    IDS_METHOD_READ_FAILED = 24900,   // "The method of \"%1\" cannot be read (%2): %3"
    IDS_METHOD_WRITE_FAILED = 24901,  // "The method cannot be saved into \"%1\" (%2): %3"
};

// The built-in text of a string id; empty for an id the model does not know.
QString methodString(UINT id);

} // namespace Photometric
