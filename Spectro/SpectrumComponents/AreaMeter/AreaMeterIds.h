// Identities and string ids of areameter, the library of the area meter control.
#pragma once

#include "Platform/Com/Guid.h"

namespace AreaMeter {

// COM finds a library or class by these values alone, so none may change once a host has stored
// it.
inline constexpr CLSID LIBID_AreaMeter = makeGuid("{60F779C8-D341-11CF-91E2-0800096BCA1F}");
inline constexpr CLSID CLSID_AreameterCtrl = makeGuid("{60F779CB-D341-11CF-91E2-0800096BCA1F}");
// The two page ids are what the pages return from GetPageClassID; each page must keep its own.
inline constexpr CLSID CLSID_AreameterPropPage = makeGuid("{60F779CC-D341-11CF-91E2-0800096BCA1F}");
inline constexpr CLSID CLSID_DebugPage = makeGuid("{58507903-D4E2-11CF-91E2-0800096BCA1F}");

// Texts are looked up by number through CAreaMeterCtrl::Text, so each id here must agree with its
// entry in the string table, including that of the language library.
inline constexpr unsigned IDS_TYPE_NAME = 1;
inline constexpr unsigned IDS_PAGE_NAME = 2;
inline constexpr unsigned IDS_PAGE_GENERAL = 100;
inline constexpr unsigned IDS_PAGE_FACTOR = 140;
inline constexpr unsigned IDS_PAGE_ZERO_BASELINE = 141;
// An id used for a message also goes to the message service together with the text, so it
// identifies the message independently of the language.
inline constexpr unsigned IDS_INVALID_INTERVAL = 142;
// Shown both by the table, when a typed cell cannot be read, and by the property page for its
// factor.
inline constexpr unsigned IDS_INVALID_NUMBER = 32774;
// The cell kind of the start, end and divisor cells.
inline constexpr unsigned kNumberCellKind = 32773;
// From here to 110 the numbers run without a gap, with the debug page's texts before the headings.
inline constexpr unsigned IDS_DEBUG_PAGE_NAME = 101;
inline constexpr unsigned IDS_DEBUG_PAGE = 102;
// Heading texts have the form ",title,width": the table reads both parts, the text export only the
// title.
inline constexpr unsigned IDS_HEADING_REGION = 103;
inline constexpr unsigned IDS_HEADING_COLOUR = 104;
// SaveAsAscii walks from this id to IDS_HEADING_DESCRIPTION and writes six titles, 105 to 110,
// above six values per line. The ids must stay consecutive and in this order, or titles and values
// no longer match.
inline constexpr unsigned IDS_HEADING_START = 105;
inline constexpr unsigned IDS_HEADING_END = 106;
inline constexpr unsigned IDS_HEADING_DIVISOR = 107;
inline constexpr unsigned IDS_HEADING_AREA = 108;
inline constexpr unsigned IDS_HEADING_RESULT = 109;
inline constexpr unsigned IDS_HEADING_DESCRIPTION = 110;
// Numbers from here on are not in sequence. A new text must avoid the whole list, including the
// command ids at the end, whose texts share the same number space.
inline constexpr unsigned IDS_HISTORY_FACTOR = 32760;
inline constexpr unsigned IDS_HISTORY_ZERO_BASELINE = 32761;
inline constexpr unsigned IDS_ON = 32762;
inline constexpr unsigned IDS_OFF = 32763;
// Shown when a limit lies outside the data set's points, both for a typed cell and for SetRange.
inline constexpr unsigned IDS_RANGE_OUTSIDE_DATA = 32777;
inline constexpr unsigned IDS_CAPTION = 32778;
// The add and remove texts are filled with the row, then start and end, each preceded by its
// number of decimals.
inline constexpr unsigned IDS_HISTORY_ADD = 32779;
inline constexpr unsigned IDS_HISTORY_REMOVE = 32780;
// Takes the row and four numbers in the order old start, old end, new start, new end, each
// preceded by its decimals.
inline constexpr unsigned IDS_HISTORY_RANGE = 32781;
// Takes the row alone; the description itself is not passed to the text.
inline constexpr unsigned IDS_HISTORY_DESCRIPTION = 32783;
inline constexpr unsigned IDS_UNDO_ZERO_BASELINE = 32784;
inline constexpr unsigned IDS_UNDO_FACTOR = 32785;
inline constexpr unsigned IDS_UNDO_ADD_REGION = 32786;
inline constexpr unsigned IDS_UNDO_REMOVE_REGION = 32787;
inline constexpr unsigned IDS_UNDO_RANGE = 32788;
inline constexpr unsigned IDS_UNDO_COLOUR = 32789;
inline constexpr unsigned IDS_UNDO_DESCRIPTION = 32790;
inline constexpr unsigned IDS_UNDO_DIVISOR = 32802;
inline constexpr unsigned IDS_RIGHT_EDIT = 32791;
inline constexpr unsigned IDS_RIGHT_DELETE = 32792;
inline constexpr unsigned IDS_RIGHT_CLIPBOARD = 32793;
// Takes the row, then the old and the new divisor, each preceded by its decimals.
inline constexpr unsigned IDS_HISTORY_DIVISOR = 32795;
inline constexpr unsigned IDS_ZERO_DIVISOR = 32796;
// Filled with the first and last row to be removed, which are equal when a single row goes.
inline constexpr unsigned IDS_ASK_REMOVE = 32797;
inline constexpr unsigned IDS_REGIONS_SKIPPED = 32801;
// The debug page and its dialogs.
inline constexpr unsigned IDS_DEBUG_DATA_SETS = 33000;
inline constexpr unsigned IDS_DEBUG_REGIONS = 33001;
inline constexpr unsigned IDS_DEBUG_TEMPLATE = 33002;
inline constexpr unsigned IDS_DEBUG_ASCII = 33003;
inline constexpr unsigned IDS_DEBUG_SET_RANGE = 33004;
inline constexpr unsigned IDS_DEBUG_LANGUAGE = 33005;
// This and the next two label edit fields on the debug page; the six before them label its
// buttons.
inline constexpr unsigned IDS_DEBUG_X_UNITS = 33006;
inline constexpr unsigned IDS_DEBUG_RESULTS_DECIMALS = 33007;
inline constexpr unsigned IDS_DEBUG_RANGE_DECIMALS = 33008;
inline constexpr unsigned IDS_DLG_OK = 33009;
inline constexpr unsigned IDS_DLG_CANCEL = 33010;
inline constexpr unsigned IDS_DLG_DATA_SETS = 33011;
inline constexpr unsigned IDS_DLG_ADD_MNEMONIC = 33012;
inline constexpr unsigned IDS_DLG_REMOVE_MNEMONIC = 33013;
inline constexpr unsigned IDS_DLG_START_MNEMONIC = 33014;
inline constexpr unsigned IDS_DLG_END_MNEMONIC = 33015;
inline constexpr unsigned IDS_DLG_INTERVAL = 33016;
inline constexpr unsigned IDS_DLG_NAME = 33017;
inline constexpr unsigned IDS_DLG_REMOVE_NAME = 33018;
inline constexpr unsigned IDS_DLG_REMOVE_ALL_SETS = 33019;
inline constexpr unsigned IDS_DLG_DATA_TYPE = 33020;
inline constexpr unsigned IDS_DLG_TYPE_INVALID = 33021;
inline constexpr unsigned IDS_DLG_TYPE_ABSORBANCE = 33022;
inline constexpr unsigned IDS_DLG_TYPE_TRANSMITTANCE = 33023;
inline constexpr unsigned IDS_DLG_TYPE_REFLECTANCE = 33024;
inline constexpr unsigned IDS_DLG_TYPE_ENERGY = 33025;
inline constexpr unsigned IDS_DLG_TYPE_INTENSITY = 33026;
inline constexpr unsigned IDS_DLG_REGIONS = 33027;
inline constexpr unsigned IDS_DLG_ADD = 33028;
inline constexpr unsigned IDS_DLG_REMOVE = 33029;
inline constexpr unsigned IDS_DLG_SET_NAME = 33030;
inline constexpr unsigned IDS_DLG_START = 33031;
inline constexpr unsigned IDS_DLG_END = 33032;
inline constexpr unsigned IDS_DLG_DESCRIPTION = 33033;
inline constexpr unsigned IDS_DLG_REMOVE_ALL_REGIONS = 33034;
inline constexpr unsigned IDS_DLG_COLOUR = 33035;
inline constexpr unsigned IDS_DLG_ASCII_FILE = 33036;
inline constexpr unsigned IDS_DLG_DELIMITER = 33037;
inline constexpr unsigned IDS_DLG_QUALIFIER = 33038;
inline constexpr unsigned IDS_DLG_SAVE_MNEMONIC = 33039;
inline constexpr unsigned IDS_DLG_FILE = 33040;
inline constexpr unsigned IDS_DLG_SAVE = 33041;
inline constexpr unsigned IDS_DLG_LOAD = 33042;
inline constexpr unsigned IDS_DLG_RANGE_START = 33043;
inline constexpr unsigned IDS_DLG_RANGE_END = 33044;

// The context menu and its commands (their texts under the same ids).
inline constexpr unsigned IDR_CONTEXT_MENU = 213;
inline constexpr unsigned ID_COPY = 32768;
inline constexpr unsigned ID_DELETE_REGIONS = 32769;
inline constexpr unsigned ID_SELECT_ALL = 32772;

} // namespace AreaMeter
