// Identities and string ids of pointfinder, the library of the point finder control.
#pragma once

#include "Platform/Com/Guid.h"

namespace PointFinder {

// The three ids differ only in the end of their first group (600, 603, 604). COM finds a
// registered class by this number, so a changed value would cut off registrations and containers
// that already hold the old one.
inline constexpr CLSID LIBID_PointFinder = makeGuid("{2303D600-1C5B-11D0-9649-0800096BAA1D}");
inline constexpr CLSID CLSID_PointFinderCtrl = makeGuid("{2303D603-1C5B-11D0-9649-0800096BAA1D}");
inline constexpr CLSID CLSID_PointFinderPropPage = makeGuid("{2303D604-1C5B-11D0-9649-0800096BAA1D}");

// The numbers from here on are the keys of kPointFinderStrings, so each text needs one of its own
// within this library. IDS_TYPE_NAME is also handed to the library frame in PointFinderServer.cpp.
inline constexpr unsigned IDS_TYPE_NAME = 1;
inline constexpr unsigned IDS_PAGE_NAME = 2;
// Y headings by photometric mode 1-5, then -1.
inline constexpr unsigned IDS_MODE_TRANSMITTANCE = 50;
// Modes 1-5 run in step with the ids as 49 + mode: mode 2 gives 51, "Absorbance".
inline constexpr unsigned IDS_MODE_ABSORBANCE = 51;
inline constexpr unsigned IDS_MODE_ENERGY = 52;
inline constexpr unsigned IDS_MODE_REFLECTANCE = 53;
inline constexpr unsigned IDS_MODE_INTENSITY = 54;
// Mode -1 does not fit that sum (it would give 48), so its heading has to be chosen by a separate
// case.
inline constexpr unsigned IDS_MODE_NONE = 55;
// Rights.
inline constexpr unsigned IDS_RIGHT_EDIT = 77;
inline constexpr unsigned IDS_RIGHT_CLIPBOARD = 78;
inline constexpr unsigned IDS_RIGHT_REMOVE = 79;
inline constexpr unsigned IDS_PAGE_CAPTION = 100;
inline constexpr unsigned IDS_NUMBER_HEADING = 102;
inline constexpr unsigned IDS_X_COLUMN = 103;
inline constexpr unsigned IDS_DESCRIPTION_HEADING = 105;
inline constexpr unsigned IDS_LABEL_NONE = 150; // the label names are 150 + LabelType
inline constexpr unsigned IDS_LABEL_NUMBER = 151;
inline constexpr unsigned IDS_LABEL_VALUE = 152;
inline constexpr unsigned IDS_LABEL_DESCRIPTION = 153;
// The ten ids must stay together and in style order, because the property page passes on just the
// first id and a count: style 3 is 175 + 3 = 178, "Box". No other text may take a number from 176
// to 184.
inline constexpr unsigned IDS_MARK_STYLE_FIRST = 175; // 175-184: the names of MarkStyle 0-9
inline constexpr unsigned IDS_OUTSIDE_DATA = 200;
inline constexpr unsigned IDS_ALREADY_SELECTED = 202;
inline constexpr unsigned IDS_REMOVE_RANGE = 203;
inline constexpr unsigned IDS_REMOVE_ERROR = 204;
inline constexpr unsigned IDS_NO_POINT_SELECTED = 205;
inline constexpr unsigned IDS_CAPTION = 206;
inline constexpr unsigned IDS_TASK_DESCRIPTION = 213;
inline constexpr unsigned IDS_TASK_LABEL_TYPE = 214;
inline constexpr unsigned IDS_TASK_MARK_STYLE = 215;
inline constexpr unsigned IDS_TASK_ADD_POINT = 216;
inline constexpr unsigned IDS_TASK_REMOVE_POINT = 217;
inline constexpr unsigned IDS_TASK_CHANGE_POINT = 218;
inline constexpr unsigned IDS_NO_DATA_POINTS = 219;
inline constexpr unsigned IDS_POINTS_DROPPED = 221;
inline constexpr unsigned IDS_TEMPLATE_UNREADABLE = 222;
// History texts by kind 1-5 (HistoryKind).
inline constexpr unsigned IDS_HISTORY_ADDED = 231;
// The ids follow the kind as 230 + kind, so kind 2 is 232; a new kind in the middle would shift
// the texts after it.
inline constexpr unsigned IDS_HISTORY_CHANGED = 232;
inline constexpr unsigned IDS_HISTORY_REMOVED_ALL = 233;
inline constexpr unsigned IDS_HISTORY_REMOVED = 234;
inline constexpr unsigned IDS_HISTORY_DESCRIPTION = 235;
// The page's captions of its lists.
inline constexpr unsigned IDS_PAGE_LABELS = 236;
inline constexpr unsigned IDS_PAGE_MARK_STYLE = 237;
// Context menu commands (their texts have the same ids).
inline constexpr unsigned ID_COPY = 32768;
// Commands start at 32768 (0x8000), far above the other string ids, so both can share one string
// table without a clash.
inline constexpr unsigned ID_MARK_POINTS = 32769;
inline constexpr unsigned ID_REMOVE_POINTS = 32772;
inline constexpr unsigned ID_SELECT_ALL = 32774;

} // namespace PointFinder
