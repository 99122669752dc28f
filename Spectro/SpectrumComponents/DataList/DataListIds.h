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

} // namespace DataList
