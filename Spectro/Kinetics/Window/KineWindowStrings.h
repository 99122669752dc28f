// The kinetics window's command ids and texts (module object, frame, tool bars, views), kept in
// the code and served through the module's resource handle.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

namespace Kinetics {

enum : UINT {
    // Shared by the document string, the menu, the icon, the accelerator table and the tool bar.
    IDR_KINETICS_TYPE = 23150,
    IDR_INSTRUMENT_TOOLBAR = 23152,
    IDR_DATE_TIME_IMAGES = 205,
    IDR_INSTRUMENT_MENU_IMAGES = 204,
    ID_LEGEND_BAR = 206,
    ID_LEGEND_CONTROL = 23249,
    ID_SPLITTER = 1001,

    // Commands.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FIRST = 57616,
    ID_APP_EXIT = 57665,
    ID_APP_LOCK = 30185,
    ID_APP_LOG_OUT = 30066,
    ID_NEXT_PANE = 57680,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_FILE_SAVE_ALL = 23000,
    ID_FILE_PROPERTIES = 23001,
    ID_EDIT_METHOD = 23010,
    ID_EDIT_OPTIONS = 23011,
    ID_EDIT_SELECT_ALL = 23012,
    ID_EDIT_SECURITY = 23013,
    ID_VIEW_KINETICS_BAR = 23021,
    ID_VIEW_OUTPUT = 23022,
    ID_VIEW_INSTRUMENT_BAR = 23025,
    ID_VIEW_OPERATION = 23026,
    ID_VIEW_MAIN_GRAPH = 23027,
    ID_VIEW_INFORMATION = 23028,
    ID_VIEW_ENZYME_GRAPH = 23029,
    ID_SETTINGS = 23030,
    ID_VIEW_PROPERTIES = 23032,
    ID_OP_DATA_LIST = 23040,
    ID_OP_MANIPULATE = 23041,
    ID_OP_PEAK_FINDER = 23042,
    ID_OP_POINT_FINDER = 23043,
    ID_OP_PEAK_AREA = 23044,
    ID_OP_SPLICER = 23045,
    ID_OP_MAIN_TABLE = 23046,
    ID_OP_ACTIVITY_TABLE = 23047,
    ID_INFO_METHOD = 23048,
    ID_INFO_EVENT_TABLE = 23049,
    ID_INFO_ENZYME_TABLE = 23050,
    ID_TMC_GRAPH_ACTIVE = 23051,
    ID_TMC_GRAPH_OVERLAY = 23052,
    ID_TMC_GRAPH_STACKED = 23053,
    ID_TMC_GRAPH_LEGEND = 23054,
    ID_TMC_GRAPH_AUTOSCALE = 23055,
    ID_TMC_GRAPH_CUSTOMIZE = 23056,
    ID_ENZ_GRAPH_ACTIVE = 23057,
    ID_ENZ_GRAPH_OVERLAY = 23058,
    ID_ENZ_GRAPH_STACKED = 23059,
    ID_ENZ_GRAPH_CUSTOM = 23060,
    ID_ENZ_GRAPH_AUTOSCALE = 23061,
    ID_ENZ_GRAPH_CUSTOMIZE = 23062,
    ID_INSTRUMENT_ADD = 23070,
    ID_INSTRUMENT_REMOVE = 23071,
    ID_INSTRUMENT_CONFIGURE = 23072,
    ID_EXTENSIONS_HERE = 23533,

    // The sixteen instrument commands, in the order of the tool bar's pictures.
    ID_CELL_BLANK = 23180,
    ID_AUTO_ZERO = 23181,
    ID_BASELINE = 23182,
    ID_GOTO_WL = 23183,
    ID_START = 23184,
    ID_STOP = 23185,
    ID_PAUSE = 23186,
    ID_CELL_UP = 23187,
    ID_CELL_HOME = 23188,
    ID_SIP = 23189,
    ID_PURGE = 23190,
    ID_CONNECT = 23191,
    ID_DISCONNECT = 23192,
    ID_RESUME = 23193,
    ID_INIT_MULTICELL = 23194,
    ID_RESET_SIPPER = 23195,

    // Status panes.
    ID_STATUS_ACTIVE_DATA_SET = 23090,
    ID_STATUS_CELL = 23091,

    // Texts.
    IDS_STATUS_ACTIVE_DATA_SET = 23090,
    IDS_NONE = 23273,
    IDS_TAB_ACTIVE = 23351,
    IDS_TAB_OVERLAY = 23352,
    IDS_TAB_STACKED = 23353,
    IDS_TAB_CUSTOM = 23355,
    IDS_LEGEND_CAPTION = 23396,
    IDS_INSTRUMENT_TOOLBAR = 23447,
    IDS_KINETICS_TOOLBAR = 23448,
    IDS_PROPERTIES_CAPTION = 23532,
    IDS_ACTIVE_TMC_GRAPH = 23571,
    IDS_OVERLAY_TMC_GRAPH = 23572,
    IDS_STACKED_TMC_GRAPH = 23573,
    IDS_ACTIVE_ENZ_GRAPH = 23574,
    IDS_OVERLAY_ENZ_GRAPH = 23575,
    IDS_STACKED_ENZ_GRAPH = 23576,
    IDS_CUSTOM_ENZ_GRAPH = 23577,
    IDS_SECURE_OBJECT_NAME = 23589,
    IDS_NATIVE_EXTENSIONS = 23712,
    IDS_TOKEN_NAMES = 23730,
    IDS_MODULE_NAME = 23741,
    IDS_REPORT_TRUNCATION = 23748,
    // Loading a report object's data set from a file.
    IDS_OPEN_KINETICS_FILE = 23486,
    IDS_FILTER_KIN_ENZ = 23493,
    IDS_FILTER_KIN = 23494,
    IDS_FILTER_ENZ = 23495,

    // The settings sheet and its pages.
    IDB_PRINT_ITEMS = 23170,
    IDD_LINKS_PAGE = 23230,
    IDD_MISC_SETTINGS = 23231,
    IDD_DECIMALS_ENZYME = 23232,
    IDD_DECIMALS_TIME = 23233,
    IDS_VIEW_LINKS = 23336,
    IDS_LINKS_TIME = 23479,
    IDS_LINKS_ENZYME = 23480,
    IDS_LINKS_GRAPH = 23481,
    IDS_SETTINGS_CAPTION = 23585,
    IDS_LINK_DESCRIPTION = 23586,
    IDS_LINK_DATA_SET = 23587,
    IDS_DECIMAL_POINTS = 23588,
    IDS_PRINT_ITEM_FIRST = 23590, // the 23 printable items' display names, to 23612
};

inline constexpr int kPrintItemCount = 23;
// The printable items' keys, in the order of their display names.
extern const char* const kPrintItemKeys[kPrintItemCount];
// The 15 data-set name formats of the "Misc." page's list, by index.
inline constexpr int kNameFormatCount = 15;
constexpr UINT nameFormatTextId(int index)
{
    return Spectrum::dialogTextId(IDD_MISC_SETTINGS, 0xE00 + index);
}

// The property of a menu or tool-bar action that holds its command id.
inline constexpr char kCommandId[] = "commandId";

// The module's built-in table.
Platform::Resources::ResourceHandle KineticsWindowStrings();
// A text of the module: from its language library when one serves it, else its own.
QString kineticsString(UINT id);

} // namespace Kinetics
