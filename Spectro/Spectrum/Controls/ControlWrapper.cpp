/*
 * Hosts an automation control inside a QWidget and passes calls and property access on to it
 * through IDispatch. A control comes in through Create, which makes one and sites its window here,
 * or through AttachControl, which takes an existing one; both refuse while a control is held. The
 * call helpers go through invoke and reduce a failed HRESULT to FALSE, zero or nothing.
 * OnControlChanged runs after m_control has been set or reset.
 */
#include "Spectro/Spectrum/Controls/ControlWrapper.h"

#include "Common/TevOcx/ControlSite.h"
#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevOcx/OcxRegistrySettings.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"

namespace Spectrum {

using Platform::Com::Variant;

CControlWrapper::CControlWrapper(REFCLSID clsid, QWidget* parent) : QWidget(parent), m_clsid(clsid) {}

CControlWrapper::~CControlWrapper() = default;

BOOL CControlWrapper::Create(const QString& windowName, DWORD style, const QRect& rect, QWidget* parent,
                             UINT id)
{
    if (m_control)
        return FALSE;
    ComPtr<IDispatch> control;
    m_createResult = CoCreateInstance(m_clsid, control);
    if (FAILED(m_createResult) || !control) {
        // A success code without an object is turned into a failure, so m_createResult explains
        // this FALSE.
        if (SUCCEEDED(m_createResult))
            m_createResult = E_NOINTERFACE;
        return FALSE;
    }
    TevOcx::CTevOleControl* window = TevOcx::CTevOleControl::FromUnknown(control.get());
    if (!window) {
        m_createResult = E_NOINTERFACE;
        return FALSE;
    }
    // Members are set only once both the object and its window are known, so a failed Create
    // leaves the wrapper empty and can be repeated.
    m_control = control;
    m_window = window;
    // A change of parent hides a QWidget, so visibility is set after this.
    setParent(parent);
    if (!windowName.isEmpty())
        setObjectName(windowName);
    TevUtil::SetControlId(this, int(id));
    setGeometry(rect);
    TevOcx::SiteControl(this, window);
    setVisible((style & kStyleVisible) != 0);
    OnControlChanged();
    return TRUE;
}

BOOL CControlWrapper::AttachControl(IUnknown* control)
{
    if (!control || m_control)
        return FALSE;
    ComPtr<IDispatch> dispatch;
    if (FAILED(control->QueryInterface(IDispatch::iid, dispatch.putVoid())) || !dispatch)
        return FALSE;
    // Unlike Create, this sites no window and leaves m_window alone.
    m_control = dispatch;
    m_attached = true;
    OnControlChanged();
    return TRUE;
}

void CControlWrapper::DetachControl()
{
    // A control made by Create is not released here; only an attached one is.
    if (!m_attached)
        return;
    m_control.reset();
    m_attached = false;
    OnControlChanged();
}

BOOL CControlWrapper::LoadFromRegistry(const Platform::Registry::Key& key)
{
    ComPtr<IOcxRegistrySettings> settings;
    if (!m_control || FAILED(m_control->QueryInterface(IOcxRegistrySettings::iid, settings.putVoid())))
        return FALSE;
    return SUCCEEDED(settings->LoadFromRegistry(key)) ? TRUE : FALSE;
}

BOOL CControlWrapper::SaveToRegistry(const Platform::Registry::Key& key)
{
    ComPtr<IOcxRegistrySettings> settings;
    if (!m_control || FAILED(m_control->QueryInterface(IOcxRegistrySettings::iid, settings.putVoid())))
        return FALSE;
    return SUCCEEDED(settings->SaveToRegistry(key)) ? TRUE : FALSE;
}

HRESULT CControlWrapper::invoke(DISPID member, WORD flags, std::initializer_list<const VARIANT*> args,
                                VARIANT* result)
{
    return TevOcx::InvokeMember(m_control.get(), member, flags, args, result);
}

BOOL CControlWrapper::call(DISPID member, std::initializer_list<const VARIANT*> args)
{
    Variant result;
    if (FAILED(invoke(member, DISPATCH_METHOD, args, &result)))
        return FALSE;
    // A method without a return value counts as success. Any other result must convert to a
    // non-zero number: VARIANT_TRUE becomes -1 and gives TRUE, 0 gives FALSE.
    if (result.vt == VT_EMPTY)
        return TRUE;
    Variant answer;
    return SUCCEEDED(VariantChangeType(&answer, &result, 0, VT_I4)) && answer.lVal != 0;
}

void CControlWrapper::put(DISPID member, const VARIANT& value)
{
    invoke(member, DISPATCH_PROPERTYPUT, {&value}, nullptr);
}

LONG CControlWrapper::getLong(DISPID member)
{
    Variant result, answer;
    // A failed read and a property that really is 0 look the same to the caller.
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
    IUnknown* object = nullptr;
    const Variant n = Variant::fromString(name);
    Variant ref;
    ref.vt = VT_UNKNOWN | VT_BYREF;
    ref.ppunkVal = &object;
    const BOOL ok = call(member, {&n, &ref});
    ref.vt = VT_EMPTY; // the slot is ours, not the variant's
    if (ok && object) {
        *out = object; // the control's reference becomes the caller's
        return TRUE;
    }
    // The control may have filled the slot and still reported failure; that reference is released
    // here, since the caller gets none.
    if (object)
        object->Release();
    return FALSE;
}

} // namespace Spectrum
