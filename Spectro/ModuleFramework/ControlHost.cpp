/*
 * Obtains a control's dispatch interface, either by creating an object from the class id or by
 * querying one handed in, and routes calls to it by dispatch id. Create and Attach both refuse
 * while m_control is set, so a host holds at most one control at a time. Call is built on Invoke
 * and turns the variant answer into a BOOL.
 */
#include "Spectro/ModuleFramework/ControlHost.h"

#include "Common/TevOcx/ControlSite.h"
#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Com/Activation.h"

#include <QWidget>

namespace Spectrum {

using Platform::Com::Variant;

BOOL CControlHost::Create(QWidget* wrapper, const QString& windowName, DWORD style, const QRect& rect,
                          QWidget* parent, UINT id)
{
    if (m_control || !wrapper)
        return FALSE;
    ComPtr<IDispatch> control;
    m_createResult = CoCreateInstance(m_clsid, control);
    if (FAILED(m_createResult) || !control) {
        // Success with a null pointer would leave a success code in m_createResult although Create
        // fails.
        if (SUCCEEDED(m_createResult))
            m_createResult = E_NOINTERFACE;
        return FALSE;
    }
    TevOcx::CTevOleControl* window = TevOcx::CTevOleControl::FromUnknown(control.get());
    if (!window) {
        m_createResult = E_NOINTERFACE;
        return FALSE;
    }
    // Nothing is stored until both the object and its window are known, so a failed Create leaves
    // the host empty and can be repeated.
    m_control = control;
    m_window = window;
    wrapper->setParent(parent);
    if (!windowName.isEmpty())
        wrapper->setObjectName(windowName);
    TevUtil::SetControlId(wrapper, int(id));
    wrapper->setGeometry(rect);
    TevOcx::SiteControl(wrapper, window);
    wrapper->setVisible((style & 0x10000000) != 0); // WS_VISIBLE
    return TRUE;
}

BOOL CControlHost::Attach(IUnknown* control)
{
    if (!control || m_control)
        return FALSE;
    ComPtr<IDispatch> dispatch;
    if (FAILED(control->QueryInterface(IDispatch::iid, dispatch.putVoid())) || !dispatch)
        return FALSE;
    m_control = dispatch;
    m_attached = true;
    return TRUE;
}

void CControlHost::Detach()
{
    if (!m_attached)
        return;
    // m_window needs no reset here: only Create sets it, and a created control never gets past the
    // check above.
    m_control.reset();
    m_attached = false;
}

HRESULT CControlHost::Invoke(DISPID member, WORD flags, std::initializer_list<const VARIANT*> args,
                             VARIANT* result) const
{
    return TevOcx::InvokeMember(m_control.get(), member, flags, args, result);
}

BOOL CControlHost::Call(DISPID member, std::initializer_list<const VARIANT*> args, BOOL emptyAnswer) const
{
    Variant result;
    if (FAILED(Invoke(member, DISPATCH_METHOD, args, &result)))
        return FALSE;
    // Must precede the conversion, which turns VT_EMPTY into 0 and would make an empty answer
    // FALSE.
    if (result.vt == VT_EMPTY)
        return emptyAnswer;
    Variant answer;
    return SUCCEEDED(VariantChangeType(&answer, &result, 0, VT_I4)) && answer.lVal != 0;
}

} // namespace Spectrum
