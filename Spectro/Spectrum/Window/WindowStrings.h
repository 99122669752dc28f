// The texts and command ids of the spectrum module's window: the module object, its frame, tool
// bars, menus and views. The texts live in the module's string table (SpectrumStrings.cpp), which
// a language library replaces as a whole.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"

#include <QString>

namespace Spectrum {

enum : UINT {
    IDR_SPECTRUM_TYPE = 21476,          // template strings; also the icon and the menu
    IDR_SPECTRUM_TOOLBAR = 21477,       // the module tool bar
    IDR_INSTRUMENT_TOOLBAR = 21446,     // the instrument tool bar
    IDR_DATE_TIME_TOOLBAR = 21484,      // images of the date and time bar
    IDR_INSTRUMENT_MENU_IMAGES = 21445, // images of the instrument menu
    IDB_GRAPH_TABS = 21440,             // the tab images of the graph view
    IDB_EMPTY_PANE = 21443,             // the picture of the empty processing view
    ID_LEGEND_BAR = 21487,
    ID_LEGEND_CONTROL = 21010,

    IDS_MODULE_NAME = 21231,        // "光谱"
    IDS_SECURE_OBJECT_NAME = 21151, // "Tessarin光谱模块"
    IDS_TOKEN_FIRST = 21413,        // the 17 rights tokens' names, 21413 .. 21429
    IDS_NATIVE_EXT_FIRST = 21458,   // "spc" .. "csv", 21458 .. 21464
    IDS_NATIVE_EXT_LAST = 21464,
    IDS_SPECTRUM_TOOLBAR = 21388,   // "光谱工具栏"
    IDS_INSTRUMENT_TOOLBAR = 21389, // "光度计按键"
    IDS_LEGEND_BAR = 21152,         // "图例"
    IDS_STATUS_CELL = 21101,        // "池位置: %s"
    IDS_STATUS_REPEAT = 21103,      // "重复扫描: %d"
    IDS_EMPTY_PANE_TITLE = 21206,   // "操作面板"
    IDS_TAB_ACTIVE = 21208,
    IDS_TAB_OVERLAY = 21209,
    IDS_TAB_STACKED = 21210,
    IDS_TAB_FONT = 21212,         // ",宋体,90"
    IDS_METHOD_TITLE = 21346,     // "方法"
    IDS_LINK_DESCRIPTION = 21364, // the links page's columns: their texts are the framework's
    IDS_LINK_DATA_SET = 21365,
    IDS_CAPTION_ACTIVE = 21384, // "激活光谱"
    IDS_CAPTION_OVERLAY = 21385,
    IDS_CAPTION_STACKED = 21386,

    // Instrument commands: each command's status text is the string of its id; the menu texts.
    ID_AUTO_ZERO = 21043,
    ID_BASELINE = 21044,
    ID_GOTO_WAVELENGTH = 21045,
    ID_START = 21046,
    ID_STOP = 21047,
    ID_CELL_UP = 21083,
    ID_CELL_HOME = 21084,
    ID_SIPPER_RUN = 21064,
    ID_SIPPER_WASH = 21086,
    ID_CONNECT = 21087,
    ID_DISCONNECT = 21088,
    ID_START_IMAGE = 21096,
    ID_STOP_IMAGE = 21095,
    ID_CELL_INIT = 21529,
    ID_SIPPER_RESET = 21531,
    IDS_MENU_AUTO_ZERO = 21450,
    IDS_MENU_BASELINE = 21451,
    IDS_MENU_GOTO_WAVELENGTH = 21452,
    IDS_MENU_START = 21407,
    IDS_MENU_STOP = 21408,
    IDS_MENU_CONNECT = 21409,
    IDS_MENU_DISCONNECT = 21410,
    IDS_MENU_CELL_UP = 21446,
    IDS_MENU_CELL_HOME = 21447,
    IDS_MENU_SIPPER_RUN = 21448,
    IDS_MENU_SIPPER_WASH = 21449,
    IDS_MENU_CELL_INIT = 21530,
    IDS_MENU_SIPPER_RESET = 21532,

    // The frame's commands.
    ID_SELECT_ALL = 21020,
    ID_EDIT_METHOD = 21021,
    ID_OP_DATA_LIST = 21024,
    ID_OP_MANIPULATOR = 21025,
    ID_OP_PEAK_FINDER = 21026,
    ID_OP_POINT_FINDER = 21027,
    ID_OP_PEAK_AREA = 21028,
    ID_OP_SPLICER = 21029,
    ID_GRAPH_LEGEND = 21037,
    ID_GRAPH_AUTOSCALE = 21038,
    ID_VIEW_INSTRUMENT_BAR = 21048,
    ID_VIEW_SPECTRUM_BAR = 21052,
    ID_EDIT_OPTIONS = 21054,
    ID_EDIT_SECURITY = 21055,
    ID_VIEW_METHOD = 21059,
    ID_VIEW_GRAPH = 21060,
    ID_VIEW_PROCESSING = 21061,
    ID_FILE_PROPERTIES = 21063,
    ID_GRAPH_ACTIVE = 21065,
    ID_GRAPH_OVERLAY = 21066,
    ID_GRAPH_STACKED = 21067,
    ID_SETTINGS = 21071,
    ID_VIEW_PROPERTIES = 21072,
    ID_VIEW_OUTPUT = 21076,
    ID_INSTRUMENT_ADD = 21078,
    ID_INSTRUMENT_CONFIGURE = 21079,
    ID_INSTRUMENT_REMOVE = 21080,
    ID_GRAPH_CUSTOMIZE = 21148,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_SAVE_ALL = 21068,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_APP_EXIT = 57665,
    // The container's Lock and Log Out, which every module's File menu offers.
    ID_APP_LOCK = 30185,
    ID_APP_LOG_OUT = 30066,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// The string id of an item's text in a popup of the module's menu (popup kMenuBar: the popups'
// own names). Each popup has its own group of ids, so a language library keeps its mnemonics apart
// like those of a dialog.
inline constexpr int kMenuBar = 7;
constexpr UINT menuTextId(int popup, int item)
{
    return 0x80000000u | ((0x40000u + UINT(IDR_SPECTRUM_TYPE) * 8u + UINT(popup & 7)) << 12) |
           UINT(item & 0xFFF);
}

QString windowString(UINT id);
// A text with its first "%s" filled in.
QString windowString(UINT id, const QString& fill);

} // namespace Spectrum
