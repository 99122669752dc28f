/*
 * Puts a QWidget around a CControlHost and gives derived classes typed ways to call the control:
 * BOOL answers, status codes, properties and objects passed back by reference. Create,
 * AttachControl and DetachControl change the host first and call OnControlChanged afterwards, so
 * an override already sees the new state. Registry settings go through an interface that is
 * queried from the control on each call and released on return.
 */
#include "Spectro/ModuleFramework/ControlWrapper.h"

#include "Common/TevOcx/OcxRegistrySettings.h"
#include "Platform/Registry/Registry.h"

namespace Spectrum {

Platform::Com::Variant ShortVariant(short value)
{
    Platform::Com::Variant v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

using Platform::Com::Variant;

CControlWrapper::CControlWrapper(REFCLSID clsid, QWidget* parent) : QWidget(parent), m_host(clsid) {}

CControlWrapper::~CControlWrapper() = default;

BOOL CControlWrapper::Create(const QString& windowName, DWORD style, const QRect& rect, QWidget* parent,
                             UINT id)
{
    if (!m_host.Create(this, windowName, style, rect, parent, id))
        return FALSE;
    OnControlChanged();
    return TRUE;
}

BOOL CControlWrapper::AttachControl(IUnknown* control)
{
    if (!m_host.Attach(control))
        return FALSE;
    OnControlChanged();
    return TRUE;
}

void CControlWrapper::DetachControl()
{
    // A created control is not attached, so it stays in place and OnControlChanged is not called.
    if (!m_host.IsAttached())
        return;
    m_host.Detach();
    OnControlChanged();
}

BOOL CControlWrapper::LoadFromRegistry(const Platform::Registry::Key& key)
{
    ComPtr<IOcxRegistrySettings> settings;
    if (!m_host.Control() ||
        FAILED(m_host.Control()->QueryInterface(IOcxRegistrySettings::iid, settings.putVoid())))
        return FALSE;
    return SUCCEEDED(settings->LoadFromRegistry(key)) ? TRUE : FALSE;
}

BOOL CControlWrapper::SaveToRegistry(const Platform::Registry::Key& key)
{
    ComPtr<IOcxRegistrySettings> settings;
    if (!m_host.Control() ||
        FAILED(m_host.Control()->QueryInterface(IOcxRegistrySettings::iid, settings.putVoid())))
        return FALSE;
    return SUCCEEDED(settings->SaveToRegistry(key)) ? TRUE : FALSE;
}

HRESULT CControlWrapper::invoke(DISPID member, WORD flags, std::initializer_list<const VARIANT*> args,
                                VARIANT* result)
{
    return m_host.Invoke(member, flags, args, result);
}

BOOL CControlWrapper::call(DISPID member, std::initializer_list<const VARIANT*> args)
{
    return m_host.Call(member, args);
}

SCODE CControlWrapper::scode(DISPID member, std::initializer_list<const VARIANT*> args)
{
    // 0 is also DISPID_VALUE, the default member, so without this check the call could reach a
    // member that was not meant.
    if (!member)
        return DISP_E_MEMBERNOTFOUND;
    Variant result, answer;
    const HRESULT hr = invoke(member, DISPATCH_METHOD, args, &result);
    if (FAILED(hr))
        return hr;
    if (result.vt == VT_EMPTY)
        return S_OK;
    // The number is passed on unchanged, so a VT_I4 answer of -2147467259 comes back as E_FAIL
    // (0x80004005).
    return SUCCEEDED(VariantChangeType(&answer, &result, 0, VT_I4)) ? answer.lVal : E_UNEXPECTED;
}

void CControlWrapper::put(DISPID member, const VARIANT& value)
{
    invoke(member, DISPATCH_PROPERTYPUT, {&value}, nullptr);
}

// A failed call and an answer that is no number both give 0, which the caller cannot tell from a
// property whose value is 0.
LONG CControlWrapper::getLong(DISPID member)
{
    Variant result, answer;
    if (FAILED(invoke(member, DISPATCH_PROPERTYGET, {}, &result)) ||
        FAILED(VariantChangeType(&answer, &result, 0, VT_I4)))
        return 0;
    return answer.lVal;
}

BOOL CControlWrapper::callForObject(DISPID member, const QString& name, IUnknown** out)
{
    if (!out)
        return FALSE;
    *out = nullptr;
    // The control writes its pointer here, not into *out, so the caller sees an object only when
    // the method also answered TRUE.
    IUnknown* object = nullptr;
    const Variant n = Variant::fromString(name);
    Variant ref;
    ref.vt = VT_UNKNOWN | VT_BYREF;
    ref.ppunkVal = &object;
    // The arguments are passed as pointers, so n and ref have to live until the call returns.
    const BOOL ok = call(member, {&n, &ref});
    ref.vt = VT_EMPTY; // the slot is ours, not the variant's
    if (ok && object) {
        *out = object; // the control's reference becomes the caller's
        return TRUE;
    }
    // An object handed out together with a FALSE answer still carries a reference, which would
    // leak if it were not released here.
    if (object)
        object->Release();
    return FALSE;
}

} // namespace Spectrum
