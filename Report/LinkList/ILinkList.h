// The link list (the link pane of report objects): class ids, dispatch ids, event ids and texts.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace LinkList {

inline constexpr CLSID CLSID_LinkListCtrl = makeGuid("{2524DB23-5D9F-11D0-BE5E-0800096BBA6E}");
inline constexpr CLSID CLSID_LinksPage = makeGuid("{382630A1-658F-11D0-B848-080009EC4DC9}");
inline constexpr CLSID CLSID_PrintOptionsPage = makeGuid("{3D7D0541-C426-11D1-B6C6-0800099F5878}");

// Invisible at run time besides the usual flags.
inline constexpr DWORD kLinkListMiscStatus = 0x20591;

enum : DISPID {
    DISPID_PRINTEVERY = 1,
    DISPID_SELECTEDLIST = 2,
    DISPID_INCLUDESETTINGS = 3,
    DISPID_SELLIST = 4,
    DISPID_HEIGHT = 5,
    DISPID_LEFT = 6,
    DISPID_MEASMODE = 7,
    DISPID_TOP = 8,
    DISPID_WIDTH = 9,
    DISPID_SIZEMOVEENABLED = 10,
    DISPID_PAGEWIDTH = 11,
    DISPID_PAGEHEIGHT = 12,
    DISPID_ABOUTBOX = -552,
};

// The events' ids, as hosts number them (each is a signal of the control).
enum : DISPID {
    EVENTID_PRINTEVERYCHANGED = 1,
    EVENTID_SIZECHANGED = 2,
    EVENTID_DATAFILELINK = 3,
    EVENTID_FONTCHANGED = 4,
    EVENTID_RESOLVELINKS = 5,
    EVENTID_PRINTLINKSELECTEDCHANGED = 6,
};

enum : UINT {
    IDS_LINKLIST = 1,           // type name
    IDS_LINKS_PAGE = 101,       // "ﾃﾞｰﾀ設定" (data settings)
    IDS_LINKS_PAGE_NAME = 3,    // "Data Links ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ"
    IDS_REPORT_GENERATOR = 104, // caption of the links page's message
    IDS_TOO_MANY_LINKS = 105,   // "%d links are selected. Select %d or fewer."
    IDS_SECURE_NAME = 106,      // "Link List"
    IDS_PRINT_OPTIONS_NAME = 108,
    IDS_PRINT_OPTIONS = 109,     // "印刷ｵﾌﾟｼｮﾝ" (print options)
    IDS_NEGATIVE_POSITION = 110, // the position cannot be negative
    IDS_NOT_POSITIVE = 111,      // position and size must be positive
    IDS_OUTSIDE_PAGE = 112,      // the object cannot be placed outside the page
    IDS_OVER_1000 = 113,         // position and size must be 1000 or less
    // Captions of the pages' controls (by their control ids plus 1000).
    IDS_LOAD_FROM_FILE = 1208,
    IDS_LINK_STATE = 1212,
    IDS_INCLUDE_SETTINGS = 1216,
    IDS_PRINT_EVERY = 1201,
    IDS_POSITION_SIZE = 1202,
    IDS_TOP = 1205,
    IDS_HEIGHT = 1203,
    IDS_LEFT = 1206,
    IDS_WIDTH = 1204,
};

// The built-in (Japanese) texts, and one of them.
Platform::Resources::ResourceHandle linkListBuiltInResources();
QString linkListBuiltInString(UINT id);

} // namespace LinkList
