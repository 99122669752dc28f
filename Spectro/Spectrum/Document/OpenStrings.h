// The texts of opening and importing files, by their string ids (in the module's string table),
// and the texts the earlier-package reader looks up in its caller's table.
#pragma once

#include "Platform/Base/WinTypes.h"

namespace Spectrum {

enum : UINT {
    IDS_OPEN_FILTER_WITH_DATA = 21109,  // spectrum, text, all files, templates, method files
    IDS_OPEN_FILTER_EMPTY = 21111,      // no templates: a template needs data in memory
    IDS_OPEN_OLD_PACKAGE = 21112,       // an earlier-package file: a copy named %s is made
    IDS_OPEN_INVALID_VERSION = 21146,   // "无效的版本格式!": the plug-in refused the file
    IDS_OPEN_TITLE_DOCUMENT = 21231,    // "光谱", the document's title after a load
    IDS_OPEN_TEMPLATE_NO_DATA = 21236,  // a template needs an active data set
    IDS_OPEN_REPLACE_QUESTION = 21262,  // the file is loaded; replace the version in memory?
    IDS_OPEN_CONVERT_FAILED = 21297,    // an earlier-package file could not be converted
    IDS_OPEN_MANIPULATED = 21305,       // "Manipulated", the data set of converted data
    IDS_OPEN_LOADING = 21336,           // "加载文件 %s"
    IDS_OPEN_IMPORTING = 21338,         // "导入文件 %s"
    IDS_OPEN_HISTORY_LUMETA = 21362,    // history of a converted earlier-package file (%s)
    IDS_OPEN_HISTORY_ASCII = 21363,     // history of an imported text file (%s)
    IDS_OPEN_FILE_MISSING = 21399,      // file not found (%s)
    IDS_OPEN_DIALOG_TITLE = 21478,      // "打开光谱文件"
    IDS_OPEN_OTHER_VERSION = 21513,     // made by another version: a copy named %s is made
    IDS_OPEN_RX230_NOTICE = 21549,      // made by an RX-230: the new file is named %s
    IDS_OPEN_HISTORY_RX230 = 21550,     // history of a converted RX-230-series file (%s)
    IDS_OPEN_METHOD_WHILE_BUSY = 59394, // no method file while measuring
    // Our own.
    IDS_OPEN_READ_IN_PART = 21600,   // %1 the file, %2 the converted name, %3 the first data set not read
    IDS_OPEN_NO_IMPORTER = 21601,    // %s the file: no import plug-in could be made
    IDS_OPEN_PANE_NOT_READ = 21602,  // %1 the storage, %2 the data set: its pane is not installed
    IDS_OPEN_CANNOT_READ = 21603,    // %1 the file, %2 the reason (one of the four below)
    IDS_OPEN_REASON_DAMAGED = 21604, // %1 the file check's words
    IDS_OPEN_REASON_MISSING = 21605,
    IDS_OPEN_REASON_ACCESS = 21606,
    IDS_OPEN_REASON_CONTENT = 21607, // %1 the element of the file that failed
    IDS_OPEN_REASON_OTHER = 21608,   // %1 the storage's result code
    IDS_OPEN_REASON_UNREADABLE = 21609,
};

// What the earlier-package reader shows and writes into method texts.
enum : UINT {
    IDS_LEGACY_OPEN_ERROR = 21161,
    IDS_LEGACY_MODE_FIRST = 21214,  // transmittance .. intensity
    IDS_LEGACY_SPEED_FIRST = 21287, // fast .. very slow
    IDS_LEGACY_SLIT = 21291,
    IDS_LEGACY_SPEED = 21292,
    IDS_LEGACY_MODE = 21293,
    IDS_LEGACY_INTERVAL = 21294,
    IDS_LEGACY_WAVELENGTH = 21373,
    IDS_LEGACY_PARAGRAPH_MARKER = 21455, // "METHOD_TEXT_PARAGRAPH"
    IDS_LEGACY_INSTRUMENT = 21456,
    IDS_LEGACY_INSTRUMENT_TYPE = 21526,
    IDS_LEGACY_SLIT_QUESTION = 21542,
};

} // namespace Spectrum
