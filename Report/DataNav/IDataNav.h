// The data tree: class ids, dispatch ids, event ids, texts and its rights token.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Resources/Resources.h"

namespace DataNav {

inline constexpr CLSID CLSID_DataNav = makeGuid("{79559687-39AE-11D1-9DCE-080009EC5D5D}");
inline constexpr CLSID CLSID_DataNavPropPage = makeGuid("{79559688-39AE-11D1-9DCE-080009EC5D5D}");
inline constexpr DWORD kDataNavMiscStatus = 131473; // 0x20191

enum : DISPID {
    DISPID_NOTIFYUSINGCANONICALNAME = 1,
    DISPID_SHORTFILENAMES = 2,
    DISPID_SHOWSELALWAYS = 3,
    DISPID_ADDITEM = 4,
    DISPID_SETCOLOR = 5,
    DISPID_ADDITEMEX = 6,
    DISPID_SETCOLOREX = 7,
    DISPID_SETSHOW = 8,
    DISPID_SETSHOWEX = 9,
    DISPID_EXPAND = 10,
    DISPID_DELETEITEM = 11,
    DISPID_DELETEITEMEX = 12,
    DISPID_GETSAVED = 13,
    DISPID_SETSAVED = 14,
    DISPID_DELETEALLITEMS = 15,
    DISPID_GETSELECTION = 16,
    DISPID_GETSELECTIONEX = 17,
    DISPID_SETDATA = 18,
    DISPID_GETSHOW = 19,
    DISPID_GETSHOWEX = 20,
    DISPID_RENAMEITEMEX = 21,
    DISPID_ABOUTBOX = -552,
};

enum : DISPID {
    EVENTID_ITEMSELECTED = 1,
    EVENTID_ITEMSELECTEDEX = 2,
    EVENTID_ASKINCLUDEITEM = 3,
    EVENTID_ASKINCLUDEITEMEX = 4,
    EVENTID_ITEMDBLCLICK = 5,
    EVENTID_ITEMDBLCLICKEX = 6,
};

// What GetSaved raises for a file the tree does not hold.
inline constexpr HRESULT kUnknownFileError = static_cast<HRESULT>(0x800A017D);

// The one rights token: changing the tree.
inline constexpr UINT kModifyRight = 4101;

// Levels of a tree item (GetSelection's answer).
enum : SHORT { LEVEL_NONE = 0, LEVEL_FILE = 1, LEVEL_STORAGE = 2, LEVEL_DATASET = 3 };

// Expand's actions.
enum : SHORT { EXPAND_COLLAPSE = 0, EXPAND_EXPAND = 1, EXPAND_TOGGLE = 2 };

// The page's check boxes.
enum : int { IDC_CANONICAL = 217, IDC_SHORTFILENAMES = 218, IDC_SHOWSELALWAYS = 219, IDC_APPEARANCE = 220 };
constexpr UINT dialogTextId(UINT templateId, int controlId)
{
    return 0x80000000u | (templateId << 12) | UINT(controlId & 0xFFF);
}

enum : UINT {
    IDS_DATANAV = 1,       // the type name: "Tessarin数据树控件"
    IDS_TOKEN_MODIFY = 16, // "修改"
    IDS_DATANAV_PPG = 200, // the page's title: "常规"
    IDS_PAGE_CANONICAL = dialogTextId(200, IDC_CANONICAL),
    IDS_PAGE_SHORTFILENAMES = dialogTextId(200, IDC_SHORTFILENAMES),
    IDS_PAGE_SHOWSELALWAYS = dialogTextId(200, IDC_SHOWSELALWAYS),
    IDS_PAGE_APPEARANCE = dialogTextId(200, IDC_APPEARANCE),
};

Platform::Resources::ResourceHandle dataNavBuiltInResources();

} // namespace DataNav
