// The linked text field of report pages: class ids, dispatch ids and texts.
#pragma once

#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Com/Automation.h"

namespace ReportField {

inline constexpr CLSID CLSID_ReportFieldCtrl = makeGuid("{DE749CA4-D6C7-11D0-A2F1-080009EF9DFA}");
inline constexpr CLSID CLSID_ReportFieldGeneralPage = makeGuid("{DE749CA5-D6C7-11D0-A2F1-080009EF9DFA}");
inline constexpr CLSID CLSID_TextLinksPage = makeGuid("{56346EA9-6A02-11D0-975B-00A024AAB300}");
// The report generator's own text group (page number, date, ...).
inline constexpr GUID GUID_ReportMakerTextGroup = makeGuid("{FEAC08E0-2826-11D0-BFE1-080009A418EF}");

inline constexpr DWORD kReportFieldMiscStatus = 0x00020191;
inline constexpr DWORD kReportFieldVersion = 0x00010000;

enum : DISPID {
    DISPID_FIELDNAMEPROPERTY = 1, // string, bound: a copy of the field name
    DISPID_GROUPNAMEPROPERTY = 2, // string, bound: a copy of the group name
    DISPID_OPAQUE = 3,            // BOOL: "bOpaque"
    DISPID_CAPTION = -518,        // stock: reads "Linked Text"
    DISPID_ABOUTBOX = -552,
};

enum : UINT {
    IDS_REPORTFIELD = 1,        // "Tessarin Linked Text Control"
    IDS_GENERAL = 2,            // "General"
    IDS_TEXTLINKS_PAGE = 3,     // "Linked Text Property Page"
    IDS_GENERAL_CAPTION = 100,  // "General"
    IDS_NO_LINK = 101,          // "No Link"
    IDS_TEXT_LINKS = 102,       // "Text Links"
    IDS_LINKED_TEXT = 103,      // "Linked Text"
    IDM_REPORTFIELD_MENU = 202, // the context menu: Copy
};
using TEVCommand::ID_EDIT_COPY;

// The built-in text of an id.
QString reportFieldString(UINT id);

} // namespace ReportField
