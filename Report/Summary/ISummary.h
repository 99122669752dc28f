// The summary control: class id, dispatch ids and texts.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Resources/Resources.h"

namespace Summary {

inline constexpr CLSID CLSID_SummaryCtrl = makeGuid("{1379A7C5-7E96-437A-9E7F-0D5AA597AFE7}");

enum : DISPID {
    DISPID_ENABLEMENU = 1,
    DISPID_ENABLESECURITY = 2,
    DISPID_BOUNDNOTIFYER = 3,
    DISPID_COPYTOCLIPBOARD = 4,
    DISPID_SELECTALL = 5,
    DISPID_SAVEASASCII = 6,
    DISPID_ADDPARAGRAPH = 7,
    DISPID_RESETCONTROL = 8,
    DISPID_REMOVEITEM = 9,
    DISPID_SEARCHANDREPLACE = 10,
    DISPID_REMOVEPARAGRAPH = 11,
    DISPID_CAPTION = -518,
    DISPID_ABOUTBOX = -552,
};

enum : UINT {
    IDS_SUMMARY = 1,    // "Tessarin Summary Control"
    IDS_CAPTION = 3,    // "Summary"
    IDS_EMPTY_TEXT = 4, // "Summary"
};

Platform::Resources::ResourceHandle summaryBuiltInResources();

} // namespace Summary
