// The point finder control's dispatch ids: properties 1-8, methods 9-24 and AboutBox, and the ids
// of its events (the control's Qt signals of the same names).
#pragma once

#include "Platform/Com/Automation.h"

namespace PointFinder {

enum : DISPID {
    DISPID_LABELTYPE = 1,
    DISPID_DECIMALPOINTS = 2,
    DISPID_XCOLUMNTEXT = 3,
    DISPID_YCOLUMNTEXT = 4,
    DISPID_ENABLESECURITY = 5,
    DISPID_MARKSTYLE = 6,
    DISPID_YDECIMALPOINTS = 7,
    DISPID_NUMDATASETS = 8,
    DISPID_ADDDATA = 9,
    DISPID_ADDPOINT = 10,
    DISPID_COPYTOCLIPBOARD = 11,
    DISPID_GETDATASETIUNK = 12,
    DISPID_LOADTEMPLATE = 13,
    DISPID_REMOVEALLDATA = 14,
    DISPID_REMOVEALLPOINTS = 15,
    DISPID_REMOVEDATA = 16,
    DISPID_REMOVEPOINT = 17,
    DISPID_SAVETEMPLATE = 18,
    DISPID_SELECTALL = 19,
    DISPID_SAVEASASCII = 20,
    DISPID_FREEDATAMEMORY = 21,
    DISPID_LOADFROMREGISTRY = 22,
    DISPID_SAVETOREGISTRY = 23,
    DISPID_SETDATASETNAMEFORMAT = 24,
    DISPID_ABOUTBOX = -552,
};

// Event ids.
enum : DISPID {
    EVENTID_HISTORYCHANGE = 1,
    EVENTID_DATASETSELECTED = 2,
    EVENTID_PRINT = 3,
    EVENTID_ENABLEPOINTSELECTION = 4,
    EVENTID_SETSELECTIONPOS = 5,
    EVENTID_MARKPOINT = 6,
    EVENTID_UNMARKPOINT = 7,
    EVENTID_HIGHLIGHTPOINT = 8,
    EVENTID_UNHIGHLIGHTPOINT = 9,
};

// Rights tokens.
inline constexpr UINT kRightEdit = 0;
inline constexpr UINT kRightRemovePoints = 1;
inline constexpr UINT kRightClipboard = 4104;

// The tab strip's child id; a data set's table is 500 + its serial.
inline constexpr UINT kIndexStripId = 1001;
inline constexpr UINT kTableIdBase = 500;

// History kinds (the history texts' order).
enum class HistoryKind { Added = 1, Changed, RemovedAll, Removed, Description };

} // namespace PointFinder
