// tevutil: the bottom library of the suite. Initialisation and the lookup of language libraries.
//
// Every component keeps its texts in a built-in string table and may have one language library per
// language, registered under HKEY_CLASSES_ROOT "CLSID\<its clsid>\Languages" with the primary
// language in upper-case hexadecimal as value name ("4" Chinese, "7" German, "9" English).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace TevUtil {

// The library's own identity; it only names the key of its language entry.
inline constexpr CLSID CLSID_TevUtil = makeGuid("{F5FB6890-FCA1-11D1-BA22-080009A418EF}");

// The language library registered for clsid and the primary language of locale (locale & 0x3FF;
// LOCALE_USER_DEFAULT, LOCALE_NEUTRAL and LOCALE_SYSTEM_DEFAULT stand for the locale they name),
// loaded once for the life of the process; null when nothing usable is registered.
ORVEXA_EXPORT Platform::Resources::ResourceHandle GetResourceHandle(GUID clsid, DWORD locale);

// Registers path as the language library of clsid for the primary language id language; creates
// the "Languages" key when needed. FALSE when the value could not be written.
ORVEXA_EXPORT BOOL AddLanguageDLL(GUID clsid, WORD language, const QString& path);

// Looks up tevutil's language library for the thread locale and joins the resource chain with it
// (or with the built-in texts when none is registered). Clients call it once; each call adds one
// chain entry.
ORVEXA_EXPORT void InitTevUtil();
// Forgets the language library that InitTevUtil found (for tests).
ORVEXA_EXPORT void ResetTevUtilLanguage();

// tevutil's extension-module record: its built-in texts and the language library serving them.
ORVEXA_EXPORT const Platform::Resources::ExtensionModule& TevUtilModule();

// A text of tevutil: along the resource chain, else from tevutil's own record, so that the
// library's messages work even before InitTevUtil. Empty when the id is unknown.
ORVEXA_EXPORT QString TevUtilString(UINT id);

// String resource ids of tevutil.
enum : UINT {
    IDS_TEV_EMPTY_VALUE = 15500,
    IDS_TEV_GREATER_THAN_ZERO = 15501,
    IDS_TEV_GREATER_THAN_ZERO_REAL = 15502,
    IDS_TEV_LESS_THAN_ZERO = 15503,
    IDS_TEV_LESS_THAN_ZERO_REAL = 15504,
    IDS_TEV_NOT_POSITIVE = 15505,
    IDS_TEV_NOT_POSITIVE_REAL = 15506,
    IDS_TEV_NOT_NEGATIVE = 15507,
    IDS_TEV_NOT_NEGATIVE_REAL = 15508,
    IDS_TEV_RESERVED_FILE_CHARS = 15520, // %1: the refused file name
    IDS_TEV_CONFIG_OBJECT_NAME = 15550,  // the configuration object's name, "%08x" the process id
    IDS_TEV_DATASET_FORMAT_0 = 15600,    // ..15614: the display forms of data-set names
    IDS_TEV_PARSE_INT = 61712,           // the standard exchange's messages: a text that is not
    IDS_TEV_PARSE_REAL = 61713,          // an integer or a number, and a value outside its
    IDS_TEV_PARSE_INT_RANGE = 61714,     // range (%1 the minimum, %2 the maximum)
    IDS_TEV_PARSE_REAL_RANGE = 61715,
    IDS_TEV_PARSE_DATETIME = 61720,      // the prompt for a date and time that does not parse
};

} // namespace TevUtil
