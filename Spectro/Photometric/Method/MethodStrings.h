// The method data model's texts, by the photometric module's string ids (English is the module's
// own language).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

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

// The file kinds' extensions and the texts of the file properties and the file history.
enum : UINT {
    IDS_EXTENSION_PHO = 22534,
    IDS_EXTENSION_STD = 22535,
    IDS_EXTENSION_UNK = 22536,
    IDS_EXTENSION_PMD = 22537,
    IDS_FILE_CREATED = 22891,           // "File created '%s'"
    IDS_FILE_SAVED_AS = 24104,          // "File save as '%s'"
    IDS_PMD_EXPORTED = 24106,           // "PMD file exported as '%s'"
    IDS_STD_EXPORTED = 24107,           // "STD file exported as '%s'"
    IDS_SOFTWARE_NAME = 24039,          // the software of a file of the earlier format
    IDS_SOFTWARE_VERSION_OLDER = 24040, // and its version
    IDS_OLDER_SOFTWARE = 24042,         // software names of the earlier package's files
    IDS_OLDER_PHOTOMETRIC = 24056,
    IDS_OLDER_SERIES = 24131,
    IDS_INSTRUMENT_NAME_UV = 24043,
    IDS_INSTRUMENT_TYPE_UV = 24047,
    IDS_MODE_GLP = 24044,
    IDS_MODE_SECURITY = 24045,
    IDS_MODE_NORMAL = 24046,
};

// The small dialogs' and the summary tabs' texts.
enum : UINT {
    IDS_SELECT_GRAPH_TITLE = Spectrum::dialogTextId(22558, 0),
    IDS_SELECT_GRAPH_CURVE = Spectrum::dialogTextId(22558, 5085),
    IDS_SELECT_GRAPH_SAMPLES = Spectrum::dialogTextId(22558, 5086),
    IDS_SELECT_SAMPLES_TITLE = Spectrum::dialogTextId(22517, 0),
    IDS_TAB_COMMENTS = 22867,
    IDS_TAB_SAMPLE_PREPARATION = 22890,
    IDS_TAB_HISTORY = 22868,
    IDS_COLUMN_DESCRIPTION = 22870,
    IDS_COLUMN_DATE_TIME = 24048,
    IDS_COLUMN_USER = 22871,
};

// The built-in text of a string id; empty for an id the model does not know.
QString methodString(UINT id);

} // namespace Photometric
