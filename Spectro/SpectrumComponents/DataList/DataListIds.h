// Identities and string ids of datalist, the library of the data list control.
#pragma once

#include "Platform/Com/Guid.h"

namespace DataList {

// COM finds the library, the control and its pages by these values, so a changed one no longer
// matches existing registrations or documents that embed the control.
inline constexpr CLSID LIBID_DataList = makeGuid("{243D0A40-F443-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_DataListCtrl = makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_DataListPropPage = makeGuid("{243D0A44-F443-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_ColumnsPage = makeGuid("{7858FC24-F4FB-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_PeaksPage = makeGuid("{7858FC21-F4FB-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_SymbolPage = makeGuid("{822A2F21-2BFC-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_DebugPage = makeGuid("{7858FC27-F4FB-11CF-AFE6-0800096B7523}");

// The string ids are not sorted by value; look through the whole list before giving a new one a
// number.
inline constexpr unsigned IDS_TYPE_NAME = 1;
inline constexpr unsigned IDS_CAPTION = 128;
inline constexpr unsigned IDS_GENERAL_PAGE_NAME = 2;
inline constexpr unsigned IDS_GENERAL_PAGE = 100;
inline constexpr unsigned IDS_COLUMNS_PAGE = 101;
inline constexpr unsigned IDS_PEAKS_PAGE = 102;
inline constexpr unsigned IDS_COLUMNS_PAGE_NAME = 103;
inline constexpr unsigned IDS_PEAKS_PAGE_NAME = 104;
inline constexpr unsigned IDS_DEBUG_PAGE = 105;
inline constexpr unsigned IDS_DEBUG_PAGE_NAME = 106;
inline constexpr unsigned IDS_SYMBOL_PAGE_NAME = 116;
inline constexpr unsigned IDS_SYMBOL_PAGE = 117;
inline constexpr unsigned IDS_MAIN_COLUMN = 110;
inline constexpr unsigned IDS_UP_ARROW = 111;
inline constexpr unsigned IDS_DOWN_ARROW = 112;
inline constexpr unsigned IDS_BLANK = 113;
inline constexpr unsigned IDS_PROPERTIES_TITLE = 115;
inline constexpr unsigned IDS_RIGHT_CLIPBOARD = 122;
inline constexpr unsigned IDS_MOVE_COLUMNS = 129;
inline constexpr unsigned IDS_SET_THRESHOLD = 130;
inline constexpr unsigned IDS_SET_RANGE = 131;
inline constexpr unsigned IDS_SET_INTERVAL = 132;
inline constexpr unsigned IDS_SET_VALLEY_LABELS = 133;
inline constexpr unsigned IDS_SET_VALLEY_MARK = 134;
inline constexpr unsigned IDS_SET_PEAK_LABELS = 135;
inline constexpr unsigned IDS_SET_PEAK_MARK = 136;
inline constexpr unsigned IDS_COLUMN = 107;
inline constexpr unsigned IDS_DATA_SET = 108;
inline constexpr unsigned IDS_DISPLAY = 109;
// This text and the next hold a "%s" that the General page replaces with the main column's
// heading.
inline constexpr unsigned IDS_START_LABEL = 118;
inline constexpr unsigned IDS_END_LABEL = 119;
inline constexpr unsigned IDS_SHOW = 126;
inline constexpr unsigned IDS_HIDE = 127;
inline constexpr unsigned IDS_UNIT_UNKNOWN = 139;
// 141 to 144 have no names of their own but are taken, which is why the next id is 145.
inline constexpr unsigned IDS_UNIT_TRANSMITTANCE = 140; // 140-144 by photometric mode 1-5
inline constexpr unsigned IDS_PRINT_PAGE = 145;
// Shown by the General page when the typed range needs more rows than the control's limit and no
// fit is chosen.
inline constexpr unsigned IDS_ROW_CAPACITY = 147;
// The text holds "%1" and "%2", which the General page replaces with the smallest and largest
// interval it accepts.
inline constexpr unsigned IDS_INTERVAL_RANGE = 148;

// Texts of the pages and dialogs.
inline constexpr unsigned IDS_PAGE_START = 1000;
inline constexpr unsigned IDS_PAGE_END = 1001;
inline constexpr unsigned IDS_PAGE_INTERVAL = 1002;
inline constexpr unsigned IDS_PAGE_AUTO_FIT = 1003;
// The three fit texts must stay consecutive and in this order: the General page adds the fit mode
// to the first, so mode 2 gives 1006.
inline constexpr unsigned IDS_PAGE_FIT_NONE = 1004;
inline constexpr unsigned IDS_PAGE_FIT_ACTIVE = 1005;
inline constexpr unsigned IDS_PAGE_FIT_ALL = 1006;
inline constexpr unsigned IDS_PAGE_THRESHOLD = 1007;
inline constexpr unsigned IDS_PAGE_PEAKS = 1008;
inline constexpr unsigned IDS_PAGE_VALLEYS = 1009;
inline constexpr unsigned IDS_PAGE_LABEL = 1010;
inline constexpr unsigned IDS_PAGE_MARK = 1011;
// 1021 is in use although it has no name here.
inline constexpr unsigned IDS_LABEL_NONE = 1020; // 1020-1021: "None", "Value"
inline constexpr unsigned IDS_MARK_FIRST = 1030; // 1030-1039: "None" .. "Down Arrow"
// The last id is inclusive, so the marks take up ten ids, 1030 to 1039.
inline constexpr unsigned IDS_MARK_LAST = 1039;
// 1040 to 1044 are the captions of the debug page's buttons from top to bottom; 1045 to 1047 label
// its edits.
inline constexpr unsigned IDS_DEBUG_ADD = 1040;
inline constexpr unsigned IDS_DEBUG_REMOVE_ALL = 1041;
inline constexpr unsigned IDS_DEBUG_SELECT_ALL = 1042;
inline constexpr unsigned IDS_DEBUG_REMOVE = 1043;
inline constexpr unsigned IDS_DEBUG_SAVE_ASCII = 1044;
inline constexpr unsigned IDS_DEBUG_MAIN_TEXT = 1045;
inline constexpr unsigned IDS_DEBUG_X_DECIMALS = 1046;
inline constexpr unsigned IDS_DEBUG_Y_DECIMALS = 1047;
// 1051 and 1052 are taken as well.
inline constexpr unsigned IDS_PRINTING = 1050; // 1050-1052: the print dialog's fixed lines

// The context menu and its commands (the command ids are also the texts' ids).
inline constexpr unsigned IDR_CONTEXT_MENU = 205;
// Since each command id doubles as a text id, the commands share one number space with the strings
// above; starting at 32768 keeps them clear of the page texts.
inline constexpr unsigned ID_COPY = 32768;
inline constexpr unsigned ID_HIDE = 32769;
inline constexpr unsigned ID_MARK_PEAKS = 32770;
inline constexpr unsigned ID_MARK_VALLEYS = 32771;
inline constexpr unsigned ID_PRINT = 32772;
inline constexpr unsigned ID_PROPERTIES = 32773;
inline constexpr unsigned ID_SELECT_ALL = 32774;
inline constexpr unsigned ID_FIT_TO_ACTIVE = 32775;

} // namespace DataList
