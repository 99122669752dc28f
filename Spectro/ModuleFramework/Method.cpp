/*
 * Turns each method text operation into a dispatch call on the hosted control, with its arguments
 * wrapped as Variants that stay alive until the call returns. Two free functions do the same for a
 * control given as a plain IUnknown, without the window. AddMarkedParagraphs cuts two parallel
 * lists into paragraphs and passes each to AddMethodParagraph, which builds the table and judges
 * the control's answer.
 */
#include "Spectro/ModuleFramework/Method.h"

#include "Common/TevOcx/InvokeMember.h"

#include <algorithm>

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

BOOL AddMethodParagraph(IUnknown* control, const QString& title, const MethodText::Rows& rows)
{
    ComPtr<IDispatch> text;
    if (!control || FAILED(control->QueryInterface(IDispatch::iid, text.putVoid())) || !text)
        return FALSE;
    CPropPageSafeArray table;
    if (!table.CreateTable(LONG(rows.size())))
        return FALSE;
    for (qsizetype row = 0; row < rows.size(); ++row)
        if (!table.SetElement(LONG(row), rows[row].first, rows[row].second))
            return FALSE;
    const Variant name = Variant::fromString(title);
    Variant answer;
    if (FAILED(TevOcx::InvokeMember(text.get(), DISPID_METHODTEXT_ADDPARAGRAPH, DISPATCH_METHOD,
                                    {&name, &table.value()}, &answer)))
        return FALSE;
    // A call that succeeds can still carry a refusal, so the control's own answer decides; one
    // that cannot be converted to VT_BOOL counts as not taken.
    Variant taken;
    return SUCCEEDED(VariantChangeType(&taken, &answer, 0, VT_BOOL)) && taken.boolVal != VARIANT_FALSE;
}

void AddMarkedParagraphs(IUnknown* control, const QStringList& labels, const QStringList& values,
                         const QString& marker)
{
    if (!control)
        return;
    // The shorter list sets the count, so a surplus label or value is never read.
    const qsizetype rows = std::min(labels.size(), values.size());
    MethodText::Rows paragraph;
    for (qsizetype i = 0; i < rows; ++i) {
        if (labels[i] != marker) {
            paragraph.append({labels[i], values[i]});
            continue;
        }
        // With marker "#", labels A, B, # and values 1, 2, T give one paragraph titled T with the
        // rows A/1 and B/2.
        AddMethodParagraph(control, values[i], paragraph);
        paragraph.clear();
    }
}

} // namespace Spectrum
