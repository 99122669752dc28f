/*
 * Turns each operation on the data tree into a dispatch call through the inherited helpers:
 * switches are property puts, the rest are method calls whose arguments are packed into local
 * Variants. When a control with a window arrives, OnControlChanged links its signals to the
 * wrapper's own. An attached control has no window here, so its events are not passed on.
 */
#include "Spectro/ModuleFramework/DataNavWrapper.h"

namespace Spectrum {

using Platform::Com::Variant;

void CDataNav::OnControlChanged()
{
    // The control's own events, passed on as the wrapper's (a direct connection: the tree waits
    // for the include answer).
    if (QWidget* control = GetControlWindow()) {
        // OnControlChanged can run more than once; without Qt::UniqueConnection a second run for
        // the same control would make each event arrive twice.
        connect(control, SIGNAL(ItemSelectedEx(QString)), this, SIGNAL(ItemSelectedEx(QString)),
                Qt::UniqueConnection);
        connect(control, SIGNAL(AskIncludeItemEx(QString, BOOL*)), this,
                SIGNAL(AskIncludeItemEx(QString, BOOL*)), Qt::UniqueConnection);
    }
}

void CDataNav::SetNotifyUsingCanonicalName(BOOL on)
{
    // The comparison maps a BOOL of any nonzero value to true.
    put(DISPID_NOTIFYUSINGCANONICALNAME, Variant::fromBool(on != FALSE));
}

void CDataNav::SetShortFilenames(BOOL on)
{
    put(DISPID_SHORTFILENAMES, Variant::fromBool(on != FALSE));
}

void CDataNav::SetShowSelAlways(BOOL on)
{
    put(DISPID_SHOWSELALWAYS, Variant::fromBool(on != FALSE));
}

short CDataNav::GetSelectionEx(QString* selection)
{
    BSTR text = nullptr;
    Variant ref;
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &text;
    Variant result, answer;
    const HRESULT hr = invoke(DISPID_GETSELECTIONEX, DISPATCH_METHOD, {&ref}, &result);
    // The variant only borrowed the address of text. Clearing the type keeps its cleanup away from
    // the string, which is freed separately below.
    ref.vt = VT_EMPTY;
    // The text is copied before it is freed, and selection is written even when the call failed,
    // so the caller does not keep an old name.
    if (selection)
        *selection = QStringFromBSTR(text);
    SysFreeString(text);
    // An answer outside the 16-bit range, such as 40000, fails the conversion and gives 0, just as
    // a failed call does.
    if (FAILED(hr) || FAILED(VariantChangeType(&answer, &result, 0, VT_I2)))
        return 0;
    return answer.iVal;
}

SCODE CDataNav::SetData(IUnknown* source)
{
    const Variant s = Variant::fromUnknown(source);
    Variant result, answer;
    const HRESULT hr = invoke(DISPID_SETDATA, DISPATCH_METHOD, {&s}, &result);
    if (FAILED(hr))
        return hr;
    // An answer that is no number counts as success here, whereas scode would report E_UNEXPECTED.
    return SUCCEEDED(VariantChangeType(&answer, &result, 0, VT_I4)) ? SCODE(answer.lVal) : S_OK;
}

BOOL CDataNav::SetShowEx(const QString& canonical, BOOL show)
{
    // These two variants must outlive the call, which receives only their addresses.
    const Variant name = Variant::fromString(canonical), on = Variant::fromBool(show != FALSE);
    return call(DISPID_SETSHOWEX, {&name, &on});
}

BOOL CDataNav::GetShowEx(const QString& canonical)
{
    const Variant name = Variant::fromString(canonical);
    return call(DISPID_GETSHOWEX, {&name});
}

BOOL CDataNav::DeleteItemEx(const QString& canonical)
{
    const Variant name = Variant::fromString(canonical);
    return call(DISPID_DELETEITEMEX, {&name});
}

BOOL CDataNav::RenameItemEx(const QString& oldName, const QString& newName)
{
    const Variant from = Variant::fromString(oldName), to = Variant::fromString(newName);
    return call(DISPID_RENAMEITEMEX, {&from, &to});
}

void CDataNav::DeleteAllItems()
{
    if (GetControlUnknown())
        invoke(DISPID_DELETEALLITEMS, DISPATCH_METHOD, {}, nullptr);
}

} // namespace Spectrum
