// The enzyme analysis control's face to its hosts: class ids, the dispatch ids of its members
// (1-44, the stock Font and Caption, AboutBox), the numbers of its events (1-12, signals of
// CMmCtrl), its commands, context menu and rights tokens.
#pragma once

#include "Platform/Com/Automation.h"

namespace EnzymeFit {

inline constexpr CLSID CLSID_MmCtrl = makeGuid("{937B4366-F6CA-11D0-9DCC-080009EC5D5D}");
inline constexpr GUID LIBID_ENZYMEFITLib = makeGuid("{937B4363-F6CA-11D0-9DCC-080009EC5D5D}");
inline constexpr IID DIID_DEnzymeFit = makeGuid("{937B4364-F6CA-11D0-9DCC-080009EC5D5D}");
inline constexpr IID DIID_DEnzymeFitEvents = makeGuid("{937B4365-F6CA-11D0-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_ConcPropPage = makeGuid("{3493B328-F79F-11D0-9DCC-080009EC5D5D}");
inline constexpr const char* kMmCtrlProgId = "Tessarin.EnzymeFit.1";

// The tables by index.
enum EnzymeTable : short { MmTableIndex = 0, InhTableIndex = 1, HillTableIndex = 2, kTableCount = 3 };

enum EnzymeFitDispid : DISPID {
    DISPID_MM_CATEGORYID = 1,
    DISPID_MM_MMCOLUMNS,
    DISPID_MM_HILLCOLUMNS,
    DISPID_MM_INHIBITORCOLUMNS,
    DISPID_MM_ACTIVETABLE,
    DISPID_MM_ACTIVEDATASET,
    DISPID_MM_CONCENTRATIONUNIT,
    DISPID_MM_DP_SUBSTRATE,
    DISPID_MM_DP_INHIBITOR,
    DISPID_MM_DP_VELOCITY,
    DISPID_MM_DP_X,
    DISPID_MM_DP_Y,
    DISPID_MM_DP_VMAX,
    DISPID_MM_DP_K,
    DISPID_MM_DP_KI,
    DISPID_MM_DP_KM,
    DISPID_MM_DP_SLOPE,
    DISPID_MM_DP_R2,
    DISPID_MM_DATASETFORMAT,
    DISPID_MM_CREATEDATA,
    DISPID_MM_ADDACTIVITYDATA,
    DISPID_MM_REMOVEALLDATA,
    DISPID_MM_REMOVEDATA,
    DISPID_MM_RENAMEDATA,
    DISPID_MM_ISLOADROWHIGHLIGHTED,
    DISPID_MM_GETDATASETCOUNT,
    DISPID_MM_GETDATASETNAME,
    DISPID_MM_GETACTIVITYINFO,
    DISPID_MM_COPYTOCLIPBOARD,
    DISPID_MM_SAVEASASCII,
    DISPID_MM_GETDATASETIUNKNOWN,
    DISPID_MM_SELECTKMANDVMAX,
    DISPID_MM_GETMMOUTPUT,
    DISPID_MM_GETINHIBITOROUTPUT,
    DISPID_MM_GETHILLOUTPUT,
    DISPID_MM_SETCOMMONCONCENTRATION,
    DISPID_MM_GETCOMMONCONCENTRATION,
    DISPID_MM_SETACTIVETABLEINFO,
    DISPID_MM_GETACTIVETABLEINFO,
    DISPID_MM_GETACTIVITYDATACOUNT,
    DISPID_MM_SAVEASCSV,
    DISPID_MM_SAVESETTINGS,
    DISPID_MM_LOADSETTINGS,
    DISPID_MM_HIDELOADROW, // 44
    DISPID_MM_CAPTION = -518,
    DISPID_MM_ABOUTBOX = -552,
};

// Events, by the number the signals of CMmCtrl stand for.
enum EnzymeFitEvent : int {
    EVENT_MM_INHIBITOR = 1,
    EVENT_MM_HILL,
    EVENT_MM_NEW,
    EVENT_MM_PRINT,
    EVENT_MM_COPY,
    EVENT_MM_HIGHLIGHTSTATUSCHANGED,
    EVENT_MM_PROPERTIES,
    EVENT_MM_DATASETSELECTED,
    EVENT_MM_LOAD,
    EVENT_MM_DATAUPDATED,
    EVENT_MM_TRANSTYPECHANGED,
    EVENT_MM_ENZYMEFIT, // 12
};

// The context menu and its commands.
inline constexpr UINT kMmContextMenu = 212;
enum EnzymeFitCommand : UINT {
    ID_MM_INHIBITOR = 32770,
    ID_MM_HILL = 32771,
    ID_MM_NEW = 32772,
    ID_MM_PRINT = 32776,
    ID_MM_CUT = 32778,
    ID_MM_COPY = 32779,
    ID_MM_PROPERTIES = 32781,
    ID_MM_MICHAELIS = 32782,
};
// The container's standard commands the menu asks about.
inline constexpr UINT kStandardNew = 1001;
inline constexpr UINT kStandardProperties = 0;
inline constexpr UINT kStandardPrint = 1;

// Rights tokens: editing cells, the New command, deleting rows (also MmGridBase.h), the clipboard.
inline constexpr UINT kEditRight = 4101;
inline constexpr UINT kNewRight = 0;
inline constexpr UINT kRowsDeleteRight = 1;
inline constexpr UINT kClipboardUseRight = 4104;

} // namespace EnzymeFit
