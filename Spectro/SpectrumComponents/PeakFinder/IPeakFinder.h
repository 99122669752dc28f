// The peak finder control's dispatch ids: its properties (1-14) and methods (15-25 and AboutBox),
// and the ids of its events (the control's Qt signals of the same names).
#pragma once

#include "Platform/Com/Automation.h"

namespace PeakFinder {

enum : DISPID {
    DISPID_NNUMDATASETS = 1,
    DISPID_XCOLUMNTEXT = 2,
    DISPID_BINTERPOLATE = 3,
    DISPID_BAVERAGE = 4,
    DISPID_NPOINTSPERPEAK = 5,
    DISPID_NPKMARKSTYLE = 6,
    DISPID_NVLYMARKSTYLE = 7,
    DISPID_INTERVAL = 8,
    DISPID_PEAKTHRESHOLD = 9,
    DISPID_ENABLEHISTORY = 10,
    DISPID_LPKLABELTYPE = 11,
    DISPID_LVLYLABELTYPE = 12,
    DISPID_XDECIMALPOINTS = 13,
    DISPID_YDECIMALPOINTS = 14,
    DISPID_COPYTOCLIPBOARD = 15,
    DISPID_REMOVEALLDATA = 16,
    DISPID_REMOVEDATA = 17,
    DISPID_SELECTALL = 18,
    DISPID_GETDATASETIUNK = 19,
    DISPID_ADDDATA = 20,
    DISPID_SAVEASASCII = 21,
    DISPID_FREEDATAMEMORY = 22,
    DISPID_LOADFROMREGISTRY = 23,
    DISPID_SAVETOREGISTRY = 24,
    DISPID_SETDATASETNAMEFORMAT = 25,
    DISPID_ABOUTBOX = -552,
};

// Event ids.
enum : DISPID {
    EVENTID_PRINT = 1,
    EVENTID_PROPERTIES = 2,
    EVENTID_DATASETSELECTED = 3,
    EVENTID_MARKPOINT = 4,
    EVENTID_UNMARKPOINT = 5,
    EVENTID_HISTORYCHANGE = 6,
};

// The tab strip's child id.
inline constexpr UINT kIndexStripId = 200;

} // namespace PeakFinder
