#include "Spectro/ModuleFramework/Method.h"

#include "Common/TevOcx/ControlSite.h"
#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/DataExchange.h"
#include "Platform/Com/Activation.h"

namespace Spectrum {

using Platform::Com::Variant;

CMethod::CMethod(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CMethod"));
}

CMethod::~CMethod() = default;

BOOL CMethod::Create(const QString& windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    ComPtr<IDispatch> control;
    if (FAILED(CoCreateInstance(CLSID_MethodTextControl, control)) || !control)
        return FALSE;
    TevOcx::CTevOleControl* window = TevOcx::CTevOleControl::FromUnknown(control.get());
    if (!window)
        return FALSE;
    m_control = control;
    setParent(parent);
    if (!windowName.isEmpty())
        setObjectName(windowName);
    TevUtil::SetControlId(this, int(id));
    setGeometry(rect);
    TevOcx::SiteControl(this, window);
    setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

IUnknown* CMethod::GetControlUnknown() const
{
    return m_control.get();
}

BOOL CMethod::call(DISPID member, std::initializer_list<const VARIANT*> args)
{
    Variant result;
    if (FAILED(TevOcx::InvokeMember(m_control.get(), member, DISPATCH_METHOD, args, &result)))
        return FALSE;
    if (result.vt == VT_EMPTY)
        return TRUE;
    Variant answer;
    return SUCCEEDED(VariantChangeType(&answer, &result, 0, VT_I4)) && answer.lVal != 0;
}

BOOL CMethod::RegisterPropertySheet(IUnknown* sheet)
{
    const Variant arg = Variant::fromUnknown(sheet);
    return call(DISPID_METHODTEXT_REGISTERPROPERTYSHEET, {&arg});
}

BOOL CMethod::UpdateText()
{
    return call(DISPID_METHODTEXT_UPDATETEXT, {});
}

BOOL CMethod::AddParagraph(const QString& title, const VARIANT& text)
{
    const Variant arg = Variant::fromString(title);
    return call(DISPID_METHODTEXT_ADDPARAGRAPH, {&arg, &text});
}

void CMethod::ResetControl()
{
    call(DISPID_METHODTEXT_RESETCONTROL, {});
}

BOOL CMethod::SearchAndReplace(const QString& find, const QString& replace)
{
    const Variant what = Variant::fromString(find), with = Variant::fromString(replace);
    return call(DISPID_METHODTEXT_SEARCHANDREPLACE, {&what, &with});
}

} // namespace Spectrum
