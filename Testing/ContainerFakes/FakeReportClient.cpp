// The report client and report object doubles: scripted results, a journal, and a stamp written
// into the objects the client links.
#include "Testing/ContainerFakes/ContainerFakes.h"

namespace Testing {

namespace {

// Both ends share this id: stampObject puts the caption through it and FakeReportObject::Invoke
// answers it, so they have to agree.
constexpr DISPID kCaptionId = -518;
constexpr DISPID kFontId = -512;

} // namespace

// A member without a scripted result succeeds; the key is the member name exactly as the callers
// below spell it.
HRESULT FakeReportClient::resultOf(const char* member) const
{
    const auto it = results.find(QString::fromLatin1(member));
    return it == results.end() ? S_OK : it->second;
}

// Journals the call with its links, then puts the stamp into the object's caption if the scripted
// result allows it. The scripted result is returned whether or not a stamp was written.
HRESULT FakeReportClient::stampObject(const char* member, IUnknown** object, const VARIANT* links,
                                      std::optional<HRESULT> stampedOn)
{
    journal << QStringLiteral("%1 %2").arg(QString::fromLatin1(member),
                                           Platform::Com::ReadBstrVector(links).join(QLatin1Char(',')));
    const HRESULT hr = resultOf(member);
    ComPtr<IDispatch> dispatch;
    // LinkObject passes S_OK as stampedOn, so a scripted S_FALSE returns from here without
    // touching the caption although it is a success code.
    if (FAILED(hr) || (stampedOn && hr != *stampedOn) || !object || !*object ||
        FAILED((*object)->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(dispatch.put()))))
        return hr;
    Platform::Com::Variant value = Platform::Com::Variant::fromString(stamp);
    // Automation wants the new value of a property put to be a named argument with this id, hence
    // one argument and one name.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    dispatch->Invoke(kCaptionId, DISPATCH_PROPERTYPUT, &params, nullptr);
    return hr;
}

HRESULT FakeReportClient::LinkObject(IUnknown** object, VARIANT* links, VARIANT*)
{
    // S_FALSE means the object was left as it was.
    return stampObject("LinkObject", object, links, S_OK);
}

HRESULT FakeReportClient::RefreshObject(IUnknown** object, VARIANT* links)
{
    return stampObject("RefreshObject", object, links);
}

HRESULT FakeReportClient::LoadLinkFromFile(IUnknown** report)
{
    lastObject = report ? *report : nullptr;
    journal << QStringLiteral("LoadLinkFromFile");
    return resultOf("LoadLinkFromFile");
}

HRESULT FakeReportClient::GetFieldText(LONG field, const char* name, QString* text)
{
    const QString fieldName = QString::fromUtf8(name ? name : "");
    journal << QStringLiteral("GetFieldText %1 %2").arg(field).arg(fieldName);
    const HRESULT hr = resultOf("GetFieldText");
    // On failure, or for a field that is not in the table, the caller's text keeps its old value.
    if (SUCCEEDED(hr) && text)
        if (const auto it = fieldTexts.find(fieldName); it != fieldTexts.end())
            *text = it->second;
    return hr;
}

HRESULT FakeReportClient::ResolveLinks(void* links)
{
    // The untyped pointer is read as a CLSID, so callers must pass one or null; null is recorded
    // as a zero CLSID.
    resolvedClass = links ? *static_cast<const CLSID*>(links) : CLSID{};
    journal << QStringLiteral("ResolveLinks");
    return resultOf("ResolveLinks");
}

HRESULT FakeReportClient::InitObject(IUnknown** object)
{
    lastObject = object ? *object : nullptr;
    journal << QStringLiteral("InitObject");
    return resultOf("InitObject");
}

HRESULT FakeReportClient::ReleaseObject(IUnknown** object)
{
    lastObject = object ? *object : nullptr;
    journal << QStringLiteral("ReleaseObject");
    return resultOf("ReleaseObject");
}

HRESULT FakeReportClient::GetLinkDescription(const CLSID*, VARIANT* links)
{
    journal << QStringLiteral("GetLinkDescription");
    const HRESULT hr = resultOf("GetLinkDescription");
    // An empty description leaves the caller's variant as it was and still returns the scripted
    // success.
    if (SUCCEEDED(hr) && links && !linkDescription.isEmpty()) {
        VariantClear(links);
        Platform::Com::PutBstrVector(links, linkDescription);
    }
    return hr;
}

// Takes caption puts and gets, and font puts. Other requests, such as reading the font or a
// caption put with two arguments, fall through to DISP_E_MEMBERNOTFOUND.
HRESULT FakeReportObject::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    const bool put = (flags & DISPATCH_PROPERTYPUT) && params && params->cArgs == 1;
    if (member == kCaptionId) {
        if (put) {
            if (params->rgvarg[0].vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            caption = QStringFromBSTR(params->rgvarg[0].bstrVal);
            return S_OK;
        }
        if ((flags & DISPATCH_PROPERTYGET) && result) {
            // Frees what the caller's variant held before it is overwritten, so the variant must
            // have been initialized.
            VariantClear(result);
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocQString(caption);
            return S_OK;
        }
    } else if (member == kFontId && put) {
        const VARIANT& value = params->rgvarg[0];
        if (value.vt != VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        // Keeps a reference to the font; a null pointer is accepted and counted as well.
        font = ComPtr<IUnknown>(value.pdispVal);
        ++fontPuts;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace Testing
