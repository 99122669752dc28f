// A source of report objects and text fields, as the report generator reaches it: the container,
// the modules and the instrument bar.
#pragma once

#include "Platform/Com/Automation.h"

#include <QString>

struct ITEVReportMakerClient : IUnknown {
    static constexpr IID iid = makeGuid("{FA04AFE1-C150-11D0-ACA7-444553540000}");
    // Fills the object with the client's current data: S_OK when it was linked, S_FALSE when it was
    // left as it was, a failure when the client does not link at all (E_NOTIMPL) or broke off.
    virtual HRESULT LinkObject(IUnknown** object, VARIANT* links, VARIANT* copy) = 0;
    // report: the report object to load a data set of a file into.
    virtual HRESULT LoadLinkFromFile(IUnknown** report) = 0;
    // The text of a field of one of the client's text groups (ITEVReportMaker::AddTextGroup);
    // name is UTF-8.
    virtual HRESULT GetFieldText(LONG field, const char* name, QString* text) = 0;
    virtual HRESULT ResolveLinks(void* links) = 0;
    virtual HRESULT InitObject(IUnknown** object) = 0;
    virtual HRESULT ReleaseObject(IUnknown** object) = 0;
    virtual HRESULT RefreshObject(IUnknown** object, VARIANT* links) = 0;
    virtual HRESULT GetLinkDescription(const CLSID* control, VARIANT* links) = 0;
};
