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

// One of these texts: the module's language library, else the built-in English text.
QString windowString(UINT id);

} // namespace Photometric
