// The spectrum document's texts, by their string ids (a language library of the module replaces
// them like the module's other texts).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

class QWidget;

namespace Spectrum {

enum : UINT {
    IDS_STATUS_ACTIVE = 21102,           // "激活光谱: %s" (the status pane of the active data set)
    IDS_NONE = 21105,                    // "无"
    IDS_FILE_LOAD_FAILED = 21114,        // "加载文件失败 %s."
    IDS_HISTORY_DATASET_RENAMED = 21119, // history texts, each with the old packed name
    IDS_HISTORY_FILE_RENAMED = 21120,
    IDS_HISTORY_STORAGE_RENAMED = 21121,
    IDS_SUMMARY_ITEM = 21126,       // name text \n short name
    IDS_PROPERTIES_CAPTION = 21207, // "%s 属性"
    IDS_DATASET_EXISTS_CONTINUE = 21397,
    IDS_PROCESSING = 21436, // "处理", the undo task of a computed data set
    IDS_CALCULATION_NO_MEMORY = 21489,
    IDS_SUMMARY_MENU = 21128,
    IDS_GRAPH_MENU = 21136,
    IDS_PEAK_AREA_MENU = 21137,
    IDS_PEAK_FINDER_MENU = 21138,
    IDS_POINT_FINDER_MENU = 21139,
    IDS_DATA_LIST_MENU = 21140,
    IDS_METHOD_MENU = 21141,
    IDS_HISTORY_MENU = 21142,
    IDS_REPORT_CLIENT_MENU = 21143, // "光谱(&S)"
    IDS_LOAD_FILE_ERROR = 21145,    // "加载文件出错!"
    IDS_SAVE_FILE_FAILED = 21147,   // "失败保存文件 %s!"
    IDS_UNSAVED_DATA_QUESTION = 21150,
    IDS_PANE_DATA_LIST = 21200,
    IDS_PANE_PEAK_FINDER = 21201,
    IDS_PANE_POINT_FINDER = 21202,
    IDS_PANE_PEAK_AREA = 21203,
    IDS_PANE_MANIPULATOR = 21204,
    IDS_PANE_SPLICER = 21205,
    IDS_GRAPH_ITEM = 21244,
    IDS_PEAK_AREA_ITEM = 21245,
    IDS_PEAK_FINDER_ITEM = 21246,
    IDS_POINT_FINDER_ITEM = 21247,
    IDS_DATA_LIST_ITEM = 21248,
    IDS_METHOD_ITEM = 21249,
    IDS_HISTORY_ITEM = 21307,
    IDS_CREATE_SINGLE_GRAPH_FAILED = 21327,
    IDS_CREATE_OVERLAY_GRAPH_FAILED = 21328,
    IDS_CREATE_PEAK_AREA_FAILED = 21329,
    IDS_CREATE_PEAK_FINDER_FAILED = 21330,
    IDS_CREATE_POINT_FINDER_FAILED = 21331,
    IDS_CREATE_MANIPULATOR_FAILED = 21332,
    IDS_CREATE_DATA_LIST_FAILED = 21333,
    IDS_CREATE_SPLICER_FAILED = 21334,
    IDS_CREATE_METHOD_VIEW_FAILED = 21335,
    IDS_SAVING_FILE = 21337,         // "保存文件 %s"
    IDS_SPECTRUM_TEXT_GROUP = 21348, // "光谱"
    IDS_LINK_ACTIVE = 21366,
    IDS_LINK_OVERLAY = 21367,
    IDS_LINK_STACKED = 21368,
    IDS_LINK_RECENT = 21369,
    IDS_VIEW_LINKS = 21371,
    IDS_STOP_ACQUISITION_FIRST = 21412,
    IDS_OPEN_NEW_FILE_ERROR = 21479,
    IDS_UNITS_NM = 21487, // "nm."
    IDS_LEGEND_ITEM = 21509,
    IDS_LEGEND_MENU = 21510,
    IDS_MODE_AXIS_TITLES = 21535, // "Dummy\nT%\n吸收值\n能量\nR%"
};

// The method, settings and print commands: the method without an instrument, and the printable
// items as the print presets list them (eight in a row, in the order of their keys).
enum : UINT {
    IDS_METHOD_NO_INSTRUMENT = 21482,
    IDS_NO_REPORT_GENERATOR = 21592, // printing without a report generator (our own)
    IDS_PRINT_ITEM_FIRST = 21352,    // "Peak Finder" .. "Method"
    IDS_PRINT_ITEM_LAST = 21359,
};

QString documentString(UINT id);
// A document text with its one "%s" filled in.
QString documentString(UINT id, const QString& fill);
// Shows a text (its id recorded with the message); the answer.
int documentMessage(UINT id, UINT style, const QString& text = {});

} // namespace Spectrum
