// The report generator's side of the objects on report pages: the link pane of a report object
// (ITEVOCXLink), a linked text field (ITEVReportField) and the object that answers the texts of
// linked fields (ITEVReportFieldClient).
#pragma once

#include "Platform/Com/Automation.h"

#include <QString>

struct ITEVOCXLink : IUnknown {
    static constexpr IID iid = makeGuid("{34314D60-60D2-11D1-9411-080009ED74FB}");
    // identifiers, texts: arrays of strings (the links offered and what is shown for each);
    // selected: array of strings or empty; include: VT_BOOL when include settings are offered.
    // The contents of the first three are taken over (the caller's VARIANTs are left empty).
    virtual HRESULT SetLinkInfo(VARIANT* identifiers, VARIANT* texts, VARIANT* selected, VARIANT* include,
                                LONG maximum) = 0;
    // The object's place on the page in the units (0 inches, 1 millimetres).
    virtual HRESULT UpdateLink(BOOL allPages, LONG units, double left, double top, double width,
                               double height, double pageWidth, double pageHeight) = 0;
    // The object that answers field texts (the report generator's module object).
    virtual HRESULT SetFieldClient(IUnknown* client) = 0;
    virtual HRESULT EnableSizeMove(BOOL enabled) = 0;
};

struct ITEVReportField : IUnknown {
    static constexpr IID iid = makeGuid("{5A5A17A1-86A3-11D1-9411-080009ED74FB}");
    virtual HRESULT SetField(const GUID* group, const QString* groupName, const QString* fieldName) = 0;
    virtual HRESULT GetField(GUID* group, QString* groupName, QString* fieldName) = 0;
};

struct ITEVReportFieldClient : IUnknown {
    static constexpr IID iid = makeGuid("{76AF5B20-DE9C-11D0-A2F9-080009EF9DFA}");
    // S_OK when text holds the field's value. state comes back 1 while a report is designed with
    // field names shown, 2 otherwise.
    virtual HRESULT GetFieldText(const GUID* group, const QString* groupName, const QString* fieldName,
                                 QString* text, LONG* state) = 0;
};

// The text object of report pages as the report generator fills it: pasted text and dropped text
// files. Each answers nonzero on success and leaves the text as it was otherwise.
struct ITextObjectFile : IUnknown {
    static constexpr IID iid = makeGuid("{74318430-3901-11D1-B0E8-080009EF9DFA}");
    // The clipboard's plain text.
    virtual BOOL PasteText() = 0;
    // A text file (path in UTF-8): UTF-8, or else the legacy code page; line ends kept.
    virtual BOOL LoadFile(const char* path) = 0;
};
