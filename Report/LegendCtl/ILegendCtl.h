// The legend beside a graph: class ids, dispatch ids, event ids and texts.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Resources/Resources.h"

namespace LegendCtl {

inline constexpr CLSID CLSID_LegendCtlCtrl = makeGuid("{F9473F36-0B74-11D2-860D-080009EC5D50}");
inline constexpr CLSID CLSID_LegendCtlPropPage = makeGuid("{F9473F37-0B74-11D2-860D-080009EC5D50}");
inline constexpr DWORD kLegendMiscStatus = 131473; // 0x20191

enum : DISPID {
    DISPID_NDATASETNAMEFORMAT = 1,
    DISPID_REMOVEITEM = 2,
    DISPID_RENAMEITEM = 3,
    DISPID_UPDATEITEM = 4,
    DISPID_CHECKITEM = 5,
    DISPID_ISITEMCHECKED = 6,
    DISPID_SELECTITEM = 7,
    DISPID_REMOVEALLITEMS = 8,
    DISPID_ISITEMSELECTED = 9,
    DISPID_SETCONTEXTMENUSOURCE = 10,
    DISPID_ADDITEM = 11,
    DISPID_ADDITEMTEXTONLY = 12,
    DISPID_GETITEM = 13,
    DISPID_CAPTION = -518,
    DISPID_ABOUTBOX = -552,
};

enum : DISPID {
    EVENTID_ITEMDBLCLICK = 1,
    EVENTID_ITEMCHECKED = 2,
};

enum : UINT {
    IDS_LEGENDCTL = 1,      // "Tessarin图例控件": type and secure-object name
    IDS_LEGENDCTL_PPG = 2,  // "Tessarin图例属性页"
    IDS_CAPTION = 3,        // "图象图例"
    IDS_PAGE_GENERAL = 200, // "常规"
    IDS_HEADER = 201,       // "0图象图例": the header entry, sorted first, drawn without its "0"
    ID_SELECT_ALL = 32770,  // menu 201's one command
    IDS_MENU_SELECT_ALL = 0x80000000u | 32770, // its text "全选(&S)"
    IDS_SELECT_ALL_PROMPT = 32770,             // "在图例中选择所有项目"
};

// Draw options of an entry.
enum : LONG { DRAW_NORMAL = 0, DRAW_TEXT_ONLY = 1, DRAW_SAMPLE_AT_LEFT = 2 };

// Where a host keeps the lock that hides every context menu.
inline constexpr char kAmbientPropsKey[] = "Software\\Tessarin\\Orvexa\\AmbientProps";
inline constexpr char kApplicationLocked[] = "Application Locked";

Platform::Resources::ResourceHandle legendBuiltInResources();

} // namespace LegendCtl
