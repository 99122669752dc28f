// The area meter control's dispatch ids (properties 1-5, methods 6-23) and the ids of its events
// (the control's Qt signals of the same names).
#pragma once

#include "Platform/Com/Automation.h"

namespace AreaMeter {

enum : DISPID {
    DISPID_ZEROBASELINE = 1,
    DISPID_FACTOR = 2,
    DISPID_XDATATEXT = 3,
    DISPID_RESULTSDECPTS = 4,
    DISPID_RANGEDECPTS = 5,
    DISPID_REMOVEDATA = 6,
    DISPID_REMOVEREGION = 7,
    DISPID_REMOVEALLREGIONS = 8,
    DISPID_REMOVEALLDATA = 9,
    DISPID_LOADTEMPLATE = 10,
    DISPID_SAVETEMPLATE = 11,
    DISPID_GETDATASETIUNK = 12,
    DISPID_COPYTOCLIPBOARD = 13,
    DISPID_SELECTALL = 14,
    DISPID_SETRANGE = 15,
    DISPID_ADDDATA = 16,
    DISPID_ADDREGION = 17,
    DISPID_SAVEASASCII = 18,
    DISPID_FREEDATAMEMORY = 19,
    DISPID_LOADFROMREGISTRY = 20,
    DISPID_SAVETOREGISTRY = 21,
    DISPID_SETDATASETNAMEFORMAT = 22,
    DISPID_SETHATCHBKCOLOR = 23,
    DISPID_CAPTION = -518,
    DISPID_ABOUTBOX = -552,
};

// Event ids.
enum : DISPID {
    EVENTID_PRINT = 1,
    EVENTID_ENABLERANGESELECTION = 2,
    EVENTID_ADDAREA = 3,
    EVENTID_UPDATEAREA = 4,
    EVENTID_REMOVEAREA = 5,
    EVENTID_DATASETSELECTED = 6,
    EVENTID_HISTORYCHANGE = 7,
};

// Rights tokens: editing regions (and range selection on the host's graph), the clipboard,
// deleting regions.
inline constexpr UINT kTokenEdit = 0;
inline constexpr UINT kTokenClipboard = 4104;
inline constexpr UINT kTokenDelete = 1;

// Table columns.
enum AreaColumn : int {
    kColumnColour = 1,
    kColumnStart = 2,
    kColumnEnd = 3,
    kColumnDivisor = 4,
    kColumnArea = 5,
    kColumnResult = 6,
    kColumnDescription = 7,
};

// The tab strip's child id.
inline constexpr UINT kIndexStripId = 100;

} // namespace AreaMeter
