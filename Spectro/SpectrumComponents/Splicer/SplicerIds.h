// Identities, dispatch ids, event ids and string ids of splicer, the library of the trim and stitch
// control.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Com/Guid.h"

namespace Splicer {

// The class table in SplicerServer.cpp registers the control and both pages under these ids, and
// each page returns its own from GetPageClassID, so the two places must go on using the same
// constant.
inline constexpr CLSID LIBID_Splicer = makeGuid("{85CC8500-37F6-11D0-954C-0800096B7523}");
inline constexpr IID DIID_DSplicer = makeGuid("{85CC8501-37F6-11D0-954C-0800096B7523}");
inline constexpr IID DIID_DSplicerEvents = makeGuid("{85CC8502-37F6-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_SplicerCtrl = makeGuid("{85CC8503-37F6-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_SplicerPropPage = makeGuid("{0F421581-4796-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_SplicerDebugPage = makeGuid("{C5B56CC1-3E33-11D0-954C-0800096B7523}");

// Callers bind to these numbers, as the property page does with DISPID_OPTIMIZER, so an existing
// value must stay as it is and a new member needs a free number. The caption uses the standard OLE
// id for that property, hence the negative value.
enum : DISPID {
    DISPID_NUMDATASETS = 1,
    DISPID_REGIONTYPE = 2,
    DISPID_INTERPOLATEEXTRAPOLATE = 3,
    DISPID_OPERATIONTYPE = 4,
    DISPID_OPTIMIZER = 5,
    DISPID_STARTINGVALUE1 = 6,
    DISPID_STARTINGVALUE2 = 7,
    DISPID_ENDINGVALUE1 = 8,
    DISPID_ENDINGVALUE2 = 9,
    DISPID_XDECIMALPOINTS = 10,
    DISPID_YDECIMALPOINTS = 11,
    DISPID_INTERVALLIMIT = 12,
    DISPID_ENABLESHIFTDATA = 13,
    DISPID_REMOVEALLDATA = 14,
    DISPID_REMOVEDATA = 15,
    DISPID_ADDDATA = 16,
    DISPID_SETRANGE = 17,
    DISPID_RENAMEDATA = 18,
    DISPID_FREEDATAMEMORY = 19,
    DISPID_SETDATASETNAMEFORMAT = 20,
    DISPID_SPLICER_CAPTION = -518,
};

// Events are numbered apart from the properties and methods: 1 is both DISPID_NUMDATASETS and
// EVENTID_DATASETSELECTED without a clash, because they belong to different interfaces.
enum : DISPID {
    EVENTID_DATASETSELECTED = 1,
    EVENTID_ENABLERANGESELECTION = 2,
    EVENTID_RANGESELECTED = 3,
    EVENTID_CALCULATIONPERFORMED = 4,
};

// The operations: the box's item data, the panel and the rights token.
enum Operation : short { kTrim = 0, kStitch = 1, kOperationCount = 2 };

// These are the keys of kSplicerStrings. An id without an entry there gives an empty text, not an
// error.
inline constexpr unsigned IDS_TYPE_NAME = 1;
inline constexpr unsigned IDS_PAGE_NAME = 2;
inline constexpr unsigned IDS_PAGE_CAPTION = 100;
inline constexpr unsigned IDS_DEBUG_PAGE_NAME = 104;
inline constexpr unsigned IDS_DEBUG_PAGE_CAPTION = 105;
// First of a run in the order of Operation: 101 is "Trim" (kTrim) and 102 is "Stitch" (kStitch).
inline constexpr unsigned IDS_OPERATION_FIRST = 101;
// A second run in the same order, 106 and 107. It cannot grow in place, since 108 is IDS_CAPTION.
inline constexpr unsigned IDS_TOKEN_FIRST = 106;
inline constexpr unsigned IDS_CAPTION = 108;
inline constexpr unsigned IDS_NOT_ENOUGH_POINTS = 109;
inline constexpr unsigned IDS_OUTSIDE = 112;
inline constexpr unsigned IDS_INSIDE = 113;
inline constexpr unsigned IDS_SELECT_DATA_SET = 115;
inline constexpr unsigned IDS_MORE_THAN_ONE_POINT = 116;
inline constexpr unsigned IDS_ON = 118;
inline constexpr unsigned IDS_OFF = 119;
// The two shift forms carry one more %s than the plain forms below, so each needs its own argument
// list.
inline constexpr unsigned IDS_TRIM_HISTORY_SHIFT = 120;
inline constexpr unsigned IDS_STITCH_HISTORY_SHIFT = 121;
inline constexpr unsigned IDS_TRIM_HISTORY = 122;
inline constexpr unsigned IDS_STITCH_HISTORY = 123;
inline constexpr unsigned IDS_STITCH_NEEDS_TWO = 124;
inline constexpr unsigned IDS_INTERVAL_TOO_SMALL = 125;
// Captions of the form and the panels.
inline constexpr unsigned IDS_CALCULATE = 140;
inline constexpr unsigned IDS_LABEL_OPERATION = 141;
inline constexpr unsigned IDS_LABEL_DATA_SET = 142;
inline constexpr unsigned IDS_LABEL_START = 143;
inline constexpr unsigned IDS_LABEL_END = 144;
inline constexpr unsigned IDS_LABEL_REGION = 145;
inline constexpr unsigned IDS_LABEL_INTERPOLATE = 146;
inline constexpr unsigned IDS_LABEL_SHIFT = 147;
inline constexpr unsigned IDS_LABEL_DATA_SET1 = 148;
inline constexpr unsigned IDS_LABEL_DATA_SET2 = 149;
inline constexpr unsigned IDS_RANGE_MESSAGE = 150;
inline constexpr unsigned IDS_LABEL_OPTIMIZER = 151;
// The debug page's buttons.
inline constexpr unsigned IDS_DEBUG_ADD = 152;
inline constexpr unsigned IDS_DEBUG_REMOVE_ALL = 153;
inline constexpr unsigned IDS_DEBUG_REMOVE = 154;
inline constexpr unsigned IDS_DEBUG_SET_RANGE = 155;

} // namespace Splicer
