// Identities and string ids of peakfinder, the library of the peak finder control.
#pragma once

#include "Platform/Com/Guid.h"

namespace PeakFinder {

inline constexpr CLSID LIBID_PeakFinder = makeGuid("{D069DE00-FFBB-11CF-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_PeakFinderCtrl = makeGuid("{D069DE03-FFBB-11CF-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_PeakFinderPropPage = makeGuid("{D069DE04-FFBB-11CF-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_PeaksPage = makeGuid("{9C883181-E8AA-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_ValleysPage = makeGuid("{9C883187-E8AA-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_DebugPage = makeGuid("{0BD66D01-07C8-11D0-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_DataSetObj = makeGuid("{55F0A2F5-1784-11D0-954C-0800096B7523}");

inline constexpr unsigned IDS_TYPE_NAME = 1;
inline constexpr unsigned IDS_CAPTION = 128;
inline constexpr unsigned IDS_DEBUG_PAGE = 110;
inline constexpr unsigned IDS_DEBUG_PAGE_NAME = 111;

// The Y headings of the table by photometric mode.
inline constexpr unsigned IDS_HEADING_ABS = 105;
inline constexpr unsigned IDS_HEADING_T = 106;
inline constexpr unsigned IDS_HEADING_R = 107;
inline constexpr unsigned IDS_HEADING_ENERGY = 108;
inline constexpr unsigned IDS_HEADING_INTENSITY = 109;
inline constexpr unsigned IDS_HEADING_NONE = 114;

// The other table headings and the history texts.
inline constexpr unsigned IDS_X_COLUMN = 103;
inline constexpr unsigned IDS_NUMBER_HEADING = 112;
inline constexpr unsigned IDS_KIND_HEADING = 113;
inline constexpr unsigned IDS_DESCRIPTION_HEADING = 115;
inline constexpr unsigned IDS_HISTORY_THRESHOLD = 129;
inline constexpr unsigned IDS_HISTORY_INTERPOLATED = 130;
inline constexpr unsigned IDS_HISTORY_AVERAGED = 131;
inline constexpr unsigned IDS_HISTORY_POINTS = 132;
inline constexpr unsigned IDS_HISTORY_PEAK_DESCRIPTION = 133;
inline constexpr unsigned IDS_HISTORY_VALLEY_DESCRIPTION = 134;
inline constexpr unsigned IDS_HISTORY_AVERAGING_OFF = 135;
inline constexpr unsigned IDS_HISTORY_INTERPOLATION_OFF = 136;

// The title of the Properties request, the kind texts of the text file, the rights.
inline constexpr unsigned IDS_PROPERTIES_TITLE = 104;
inline constexpr unsigned IDS_KIND_PEAK = 118;
inline constexpr unsigned IDS_KIND_VALLEY = 119;
inline constexpr unsigned IDS_RIGHT_CLIPBOARD = 121;
inline constexpr unsigned IDS_RIGHT_EDIT = 122;

// The undo texts of the settings and of a description.
inline constexpr unsigned IDS_UNDO_THRESHOLD = 155;
inline constexpr unsigned IDS_UNDO_POINTS = 156;
inline constexpr unsigned IDS_UNDO_INTERPOLATE = 157;
inline constexpr unsigned IDS_UNDO_INTERVAL = 158;
inline constexpr unsigned IDS_UNDO_AVERAGE = 159;
inline constexpr unsigned IDS_UNDO_VLY_LABEL = 160;
inline constexpr unsigned IDS_UNDO_VLY_MARK = 161;
inline constexpr unsigned IDS_UNDO_PK_LABEL = 162;
inline constexpr unsigned IDS_UNDO_PK_MARK = 163;
inline constexpr unsigned IDS_UNDO_DESCRIPTION = 165;

// The property pages: names, captions, label parts, mark symbols and the pages' own texts.
inline constexpr unsigned IDS_PAGE_NAME = 2;
inline constexpr unsigned IDS_PAGE_GENERAL = 100;
inline constexpr unsigned IDS_PEAKS_PAGE_NAME = 137;
inline constexpr unsigned IDS_PEAKS_PAGE = 138;
inline constexpr unsigned IDS_VALLEYS_PAGE_NAME = 139;
inline constexpr unsigned IDS_VALLEYS_PAGE = 140;
inline constexpr unsigned IDS_LABEL_NUMBER = 142;
inline constexpr unsigned IDS_LABEL_Y = 143;
inline constexpr unsigned IDS_LABEL_DESCRIPTION = 144;
inline constexpr unsigned IDS_SYMBOL_FIRST = 145; // 145-154: none, triangle ... down arrow
inline constexpr unsigned IDS_SYMBOL_LAST = 154;
inline constexpr unsigned IDS_LABEL_X = 168;
inline constexpr unsigned IDS_PAGE_THRESHOLD = 1101;
inline constexpr unsigned IDS_PAGE_POINTS = 1102;
inline constexpr unsigned IDS_PAGE_INTERPOLATE = 1103;
inline constexpr unsigned IDS_PAGE_INTERVAL = 1104;
inline constexpr unsigned IDS_PAGE_AVERAGE = 1105;
inline constexpr unsigned IDS_PAGE_LABELS = 1106;
inline constexpr unsigned IDS_PAGE_MARKS = 1107;

// The debug page's own texts.
inline constexpr unsigned IDS_DEBUG_ADD = 1110;
inline constexpr unsigned IDS_DEBUG_REMOVE = 1111;
inline constexpr unsigned IDS_DEBUG_REMOVE_ALL = 1112;
inline constexpr unsigned IDS_DEBUG_SAVE_ASCII = 1113;
inline constexpr unsigned IDS_DEBUG_SELECT_ALL = 1114;
inline constexpr unsigned IDS_DEBUG_SECURITY = 1115;
inline constexpr unsigned IDS_DEBUG_X_TEXT = 1116;
inline constexpr unsigned IDS_DEBUG_X_DECIMALS = 1117;
inline constexpr unsigned IDS_DEBUG_Y_DECIMALS = 1118;
inline constexpr unsigned IDS_DEBUG_OK = 1119;

// The context menu (205) and its commands; each command's text is the string of its id.
inline constexpr unsigned IDR_CONTEXT_MENU = 205;
inline constexpr unsigned ID_COPY = 32768;
inline constexpr unsigned ID_MARK_PEAKS = 32769;
inline constexpr unsigned ID_MARK_VALLEYS = 32770;
inline constexpr unsigned ID_PRINT = 32771;
inline constexpr unsigned ID_PROPERTIES = 32772;
inline constexpr unsigned ID_SELECT_ALL = 32774;
inline constexpr unsigned ID_LIST_PEAKS = 32775;
inline constexpr unsigned ID_LIST_VALLEYS = 32776;
// The commands of the menu's parent that allow the mark commands.
inline constexpr unsigned kAllowMarkPeaks = 1010;
inline constexpr unsigned kAllowMarkValleys = 1011;

} // namespace PeakFinder
