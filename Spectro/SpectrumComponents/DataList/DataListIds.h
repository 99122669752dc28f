// Identities and string ids of datalist, the library of the data list control.
#pragma once

#include "Platform/Com/Guid.h"

namespace DataList {

inline constexpr CLSID LIBID_DataList = makeGuid("{243D0A40-F443-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_DataListCtrl = makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_DataListPropPage = makeGuid("{243D0A44-F443-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_ColumnsPage = makeGuid("{7858FC24-F4FB-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_PeaksPage = makeGuid("{7858FC21-F4FB-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_SymbolPage = makeGuid("{822A2F21-2BFC-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_DebugPage = makeGuid("{7858FC27-F4FB-11CF-AFE6-0800096B7523}");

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
inline constexpr unsigned IDS_ROW_CAPACITY = 147;

// The context menu and its commands (the command ids are also the texts' ids).
inline constexpr unsigned IDR_CONTEXT_MENU = 205;
inline constexpr unsigned ID_COPY = 32768;
inline constexpr unsigned ID_HIDE = 32769;
inline constexpr unsigned ID_MARK_PEAKS = 32770;
inline constexpr unsigned ID_MARK_VALLEYS = 32771;
inline constexpr unsigned ID_PRINT = 32772;
inline constexpr unsigned ID_PROPERTIES = 32773;
inline constexpr unsigned ID_SELECT_ALL = 32774;
inline constexpr unsigned ID_FIT_TO_ACTIVE = 32775;

} // namespace DataList
