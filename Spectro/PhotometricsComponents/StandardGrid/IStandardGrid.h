// The standards table's face to its hosts: class ids, the dispatch ids of its own members (1-19,
// the stock Font and Caption, AboutBox) and of its events 22 and 23. The framework's members keep
// their ids (0x10000 plus their place, PhotoTbl/IPhotoTable.h) and its events 1-21.
#pragma once

#include "Platform/Com/Automation.h"

namespace StandardGrid {

inline constexpr CLSID CLSID_StandardGridCtrl = makeGuid("{1175B9C9-67D4-11D0-BF7E-0800096B09FF}");
inline constexpr IID IID_DStandardGrid = makeGuid("{1175B9C7-67D4-11D0-BF7E-0800096B09FF}");
inline constexpr IID IID_DStandardGridEvents = makeGuid("{1175B9C8-67D4-11D0-BF7E-0800096B09FF}");
inline constexpr GUID LIBID_STANDARDGRIDLib = makeGuid("{1175B9C6-67D4-11D0-BF7E-0800096B09FF}");
inline constexpr CLSID CLSID_StandardGridPropPage = makeGuid("{1175B9CA-67D4-11D0-BF7E-0800096B09FF}");
inline constexpr CLSID CLSID_FactorPropPage = makeGuid("{4F55C762-1EC4-11D1-BF7E-0800096B09FF}");
inline constexpr CLSID CLSID_StdViewColsPropPage = makeGuid("{BDA68421-BC95-11D0-BF7E-0800096B09FF}");
inline constexpr CLSID CLSID_StdViewRowsPropPage = makeGuid("{BDA68425-BC95-11D0-BF7E-0800096B09FF}");

inline constexpr char kStandardGridProgId[] = "TESSARIN.STANDARDGRID.StandardGridCtrl.1";
inline constexpr char kStandardGridTypeName[] = "Tessarin Standard Table Control";

enum : DISPID {
    DISPID_STD_STEPVALUE = 1,
    DISPID_STD_AUTOFILLSELECTED = 2,
    DISPID_STD_DEFAULTSAMPLEIDNAME = 3,
    DISPID_STD_DATAACQUIREDSETTING = 4,
    DISPID_STD_INITIALFACTORVALUE = 5,
    DISPID_STD_REPEATCOUNT = 6,
    DISPID_STD_SHOWREPEATS = 7,
    DISPID_STD_STANDARDDISTRIBUTION = 8,
    DISPID_STD_UPDATESTDPAGE = 9,
    DISPID_STD_UPDATEFACTORPPG = 10,
    DISPID_STD_SETTABLEACTIVE = 11,
    DISPID_STD_GETTABLEACTIVE = 12,
    DISPID_STD_HAVECALIBRATIONDATA = 13,
    DISPID_STD_CLEARTABLE = 14,
    DISPID_STD_SETINSTRUMENTREADING = 15,
    DISPID_STD_AUTOSAVING = 16,
    DISPID_STD_SETMEASURINGMODE = 17,
    DISPID_STD_GETMEASURINGMODE = 18,
    DISPID_STD_GETDATAINASCII = 19,
    DISPID_STD_FONT = -512,
    DISPID_STD_CAPTION = -518,
    DISPID_STD_ABOUTBOX = -552,
};

// The control's own events, after the framework's 21 (the control's Qt signals of these names).
enum : DISPID {
    EVENTID_STD_TABLEACTIVE = 22,
    EVENTID_STD_UNDELETEDBLANK = 23,
};

// The host's standard command that keeps the method dialog in the context menu.
inline constexpr UINT kStandardCommandMethod = 1020;

} // namespace StandardGrid
