// The history grid control: class ids, dispatch ids and texts.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Resources/Resources.h"

namespace History {

inline constexpr CLSID CLSID_HistoryCtrl = makeGuid("{9A1CFE03-D129-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_HistoryPropPage = makeGuid("{9A1CFE04-D129-11D0-954C-0800096B7523}");
inline constexpr DWORD kHistoryMiscStatus = 131473; // 0x20191

enum : DISPID {
    DISPID_ENABLEPRINT = 1,
    DISPID_FIRSTCOLWIDTH = 2,
    DISPID_SECONDCOLWIDTH = 3,
    DISPID_THIRDCOLWIDTH = 4,
    DISPID_SELECTALL = 5,
    DISPID_COPYTOCLIPBOARD = 6,
    DISPID_CLEAR = 7,
    DISPID_GETHISTORYEVENT = 8, // events as addresses: not served
    DISPID_SETHISTORYEVENT = 9, // events as addresses: not served
    DISPID_IGNOREDRAWCODE = 10,
    DISPID_CAPTION = -518,
    DISPID_ABOUTBOX = -552,
};

enum : UINT {
    IDS_HISTORY = 1,       // "Tessarin History Control": type and secure-object name
    IDS_HISTORY_PPG = 2,   // "Tessarin History Property Page"
    IDS_DESCRIPTION = 101, // column headers
    IDS_DATETIME = 102,
    IDS_USER = 103,
    IDS_CAPTION = 106, // "History"
    ID_SELECT_ALL = 32768,
    ID_COPY = 32769,
};

Platform::Resources::ResourceHandle historyBuiltInResources();

} // namespace History
