#include "Spectro/ModuleFramework/Method.h"

namespace Spectrum {

using Platform::Com::Variant;

CMethod::CMethod(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CMethod"));
}

CMethod::~CMethod() = default;

BOOL CMethod::Create(const QString& windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    return m_host.Create(this, windowName, style, rect, parent, id);
}

IUnknown* CMethod::GetControlUnknown() const
{
    return m_host.Control();
}

BOOL CMethod::RegisterPropertySheet(IUnknown* sheet)
{
    const Variant arg = Variant::fromUnknown(sheet);
    return m_host.Call(DISPID_METHODTEXT_REGISTERPROPERTYSHEET, {&arg});
}

BOOL CMethod::UpdateText()
{
    return m_host.Call(DISPID_METHODTEXT_UPDATETEXT, {});
}

BOOL CMethod::AddParagraph(const QString& title, const VARIANT& text)
{
    const Variant arg = Variant::fromString(title);
    return m_host.Call(DISPID_METHODTEXT_ADDPARAGRAPH, {&arg, &text});
}

void CMethod::ResetControl()
{
    m_host.Call(DISPID_METHODTEXT_RESETCONTROL, {});
}

BOOL CMethod::SearchAndReplace(const QString& find, const QString& replace)
{
    const Variant what = Variant::fromString(find), with = Variant::fromString(replace);
    return m_host.Call(DISPID_METHODTEXT_SEARCHANDREPLACE, {&what, &with});
}

} // namespace Spectrum
