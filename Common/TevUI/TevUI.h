// tevui: the dialog library of the suite: context-help bases for dialogs, pages and sheets, the
// property-sheet base, resizable and tabbed dialogs, the text-export page and the message box with
// a don't-ask-again check box. Its texts are built in (Simplified Chinese) and may be replaced by a
// language library registered for its CLSID.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Guid.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace TevUI {

inline constexpr CLSID CLSID_TevUI = makeGuid("{A0B6B5A0-FCA0-11D1-BA22-080009A418EF}");

// String resource ids of tevui.
enum : UINT {
    IDS_TEVUI_OK = 14000,
    IDS_TEVUI_CANCEL = 14001,
    IDS_TEVUI_ABORT = 14002,
    IDS_TEVUI_RETRY = 14003,
    IDS_TEVUI_IGNORE = 14004,
    IDS_TEVUI_YES = 14005,
    IDS_TEVUI_NO = 14006,
    IDS_TEVUI_DONT_ASK_AGAIN = 14007,
    // The text-export page: its caption, the two group titles, the delimiter radios (tab, comma,
    // space, semicolon, other) and the qualifier radios (double, single, none).
    IDS_TEVUI_TEXT_EXPORT = 14008,
    IDS_TEVUI_DELIMITER_GROUP = 14009,
    IDS_TEVUI_DELIMITER_TAB = 14010, // ..14014
    IDS_TEVUI_QUALIFIER_GROUP = 14015,
    IDS_TEVUI_QUALIFIER_DOUBLE = 14016, // ..14018
    IDS_TEVUI_DELIMITERS = 14020,       // tab, comma, space, semicolon
    IDS_TEVUI_QUALIFIERS = 14021,       // double quote, single quote
    IDS_TEVUI_MAX_CHARS = 61716,        // the data exchange's "no more than %1 characters"
};

// Help context ids of tevui: the radio buttons of the text-export page.
enum : UINT {
    HIDC_TEVUI_DELIM_TAB = 4000, // ..4007
};

// tevui's record in the resource chain: its built-in texts and the language library serving them.
ORVEXA_EXPORT const Platform::Resources::ExtensionModule& TevUIModule();
// A text of tevui: along the resource chain (a client's own string with the id hides tevui's),
// else from tevui's own record. Empty when the id is unknown.
ORVEXA_EXPORT QString TevUIString(UINT id);
// Forgets the language library InitTevUI found (for tests).
ORVEXA_EXPORT void ResetTevUILanguage();

} // namespace TevUI

// Looks up tevui's language library for the thread locale and joins the resource chain with it
// (or with the built-in texts). Clients call it once, before they build a dialog of this library.
// Returns tevui's chain record.
extern "C" ORVEXA_EXPORT const Platform::Resources::ExtensionModule* InitTevUI();
