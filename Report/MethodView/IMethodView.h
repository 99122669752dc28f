// The method text control: class ids, dispatch ids (those of Container/Interfaces/ITEVMethodText.h
// and the rest of its table) and texts.
#pragma once

#include "Container/Interfaces/ITEVMethodText.h"
#include "Platform/Resources/Resources.h"

namespace MethodView {

inline constexpr CLSID CLSID_MethodViewCtrl = CLSID_MethodTextControl;
inline constexpr CLSID CLSID_MethodViewPPG = makeGuid("{E247FC03-59B7-11D0-954C-0800096B7523}");
inline constexpr DWORD kMethodTextMiscStatus = 131473; // 0x20191
// The rights token of copy, print and select all.
inline constexpr UINT kCopyRight = 0x1003;

enum : DISPID {
    DISPID_ENABLEMENU = DISPID_METHODTEXT_ENABLEMENU,
    DISPID_ENABLESECURITY = 2,
    DISPID_BOUNDNOTIFYER = 3,
    DISPID_COPYTOCLIPBOARD = 4,
    DISPID_SELECTALL = 5,
    DISPID_SAVEASASCII = 6,
    DISPID_REGISTERPROPERTYSHEET = DISPID_METHODTEXT_REGISTERPROPERTYSHEET,
    DISPID_UPDATETEXT = DISPID_METHODTEXT_UPDATETEXT,
    DISPID_ADDPARAGRAPH = DISPID_METHODTEXT_ADDPARAGRAPH,
    DISPID_RESETCONTROL = DISPID_METHODTEXT_RESETCONTROL,
    DISPID_REMOVEITEM = 11,
    DISPID_SEARCHANDREPLACE = DISPID_METHODTEXT_SEARCHANDREPLACE,
    DISPID_REMOVEPARAGRAPH = 13,
    DISPID_CAPTION = -518,
    DISPID_ABOUTBOX = -552,
};

enum : UINT {
    IDS_METHODVIEW = 1,           // "Tessarin方法控件"
    IDS_METHODVIEW_PAGE = 2,      // "Tessarin方法属性页"
    IDS_PAGE_GENERAL = 100,       // "常规"
    IDS_PROPERTIES_CAPTION = 128, // "Tessarin方法"
    IDS_SHOWN = 129,              // "显示"
    IDS_HIDDEN = 130,             // "隐藏"
    IDS_COLUMN_ORDER = 131,       // "顺序"
    IDS_COLUMN_TITLE = 132,       // "描述"
    IDS_COLUMN_SHOW = 133,        // "显示"
    IDS_CAPTION = 142,            // "方法"
    IDS_EMPTY_TEXT = 143,         // "方法参数"
    ID_COPY = 32768,
    ID_PRINT = 32769,
    ID_SELECT_ALL = 32770,
    ID_PROPERTIES = 32771,
    IDS_MENU_COPY = 0x80000000u | 32768, // menu texts, by command id
    IDS_MENU_PRINT = 0x80000000u | 32769,
    IDS_MENU_SELECT_ALL = 0x80000000u | 32770,
    IDS_MENU_PROPERTIES = 0x80000000u | 32771,
};

Platform::Resources::ResourceHandle methodViewBuiltInResources();

} // namespace MethodView
