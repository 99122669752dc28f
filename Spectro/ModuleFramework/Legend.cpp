/*
 * Wraps the legend control so that callers use typed methods instead of dispatch calls. Each
 * method packs its arguments into variants and sends them through m_host, either by call(), which
 * yields a BOOL, or by Invoke for the name format and the context menu. The derived class uses the
 * same methods on an object attached from outside.
 */
#include "Spectro/ModuleFramework/Legend.h"

#include "Spectro/ModuleFramework/ControlWrapper.h"

namespace Spectrum {

using Platform::Com::Variant;

CTEVLegend::CTEVLegend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CTEVLegend"));
}

CTEVLegend::~CTEVLegend() = default;

BOOL CTEVLegend::Create(const QString& windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    // The signals can only be connected once the control's window exists, so a failed creation
    // ends here.
    if (!m_host.Create(this, windowName, style, rect, parent, id))
        return FALSE;
    // The control's events, by name: the wrapper needs no header of the control.
    connect(m_host.Window(), SIGNAL(ItemDblClick(QString)), this, SIGNAL(ItemDblClick(QString)));
    // Text-based connections are checked at run time only: a signature that differs from the
    // control's compiles but never delivers the event.
    connect(m_host.Window(), SIGNAL(ItemChecked(QString, long)), this, SIGNAL(ItemChecked(QString, long)));
    return TRUE;
}

IUnknown* CTEVLegend::GetControlUnknown() const
{
    return m_host.Control();
}

short CTEVLegend::GetnDataSetNameFormat()
{
    Variant result, answer;
    // The answer is converted to 16 bits whatever type the control returns. A failed call or
    // conversion gives 0, which a caller cannot tell from a real format of 0.
    if (FAILED(m_host.Invoke(DISPID_LEGEND_DATASETNAMEFORMAT, DISPATCH_PROPERTYGET, {}, &result)) ||
        FAILED(VariantChangeType(&answer, &result, 0, VT_I2)))
        return 0;
    return answer.iVal;
}

void CTEVLegend::SetnDataSetNameFormat(short format)
{
    const Variant value = ShortVariant(format);
    m_host.Invoke(DISPID_LEGEND_DATASETNAMEFORMAT, DISPATCH_PROPERTYPUT, {&value}, nullptr);
}

BOOL CTEVLegend::RemoveItem(const QString& name)
{
    const Variant n = Variant::fromString(name);
    // The argument list holds pointers, so the variants must be locals that outlive the call.
    return call(DISPID_LEGEND_REMOVEITEM, {&n});
}

BOOL CTEVLegend::RenameItem(const QString& oldName, const QString& newName)
{
    const Variant a = Variant::fromString(oldName), b = Variant::fromString(newName);
    return call(DISPID_LEGEND_RENAMEITEM, {&a, &b});
}

BOOL CTEVLegend::UpdateItem(const QString& name, long a, long b, long c, long d, long e)
{
    const Variant n = Variant::fromString(name), va = Variant::fromLong(a), vb = Variant::fromLong(b),
                  vc = Variant::fromLong(c), vd = Variant::fromLong(d), ve = Variant::fromLong(e);
    return call(DISPID_LEGEND_UPDATEITEM, {&n, &va, &vb, &vc, &vd, &ve});
}

BOOL CTEVLegend::CheckItem(const QString& name, long state)
{
    const Variant n = Variant::fromString(name), s = Variant::fromLong(state);
    return call(DISPID_LEGEND_CHECKITEM, {&n, &s});
}

BOOL CTEVLegend::SelectItem(const QString& name)
{
    const Variant n = Variant::fromString(name);
    return call(DISPID_LEGEND_SELECTITEM, {&n});
}

void CTEVLegend::SetContextMenuSource(BOOL source)
{
    const Variant value = Variant::fromBool(source != FALSE);
    m_host.Invoke(DISPID_LEGEND_SETCONTEXTMENUSOURCE, DISPATCH_METHOD, {&value}, nullptr);
}

BOOL CTEVLegend::AddItem(const QString& name, long a, long b, long c, long d, long e, long f)
{
    const Variant n = Variant::fromString(name), va = Variant::fromLong(a), vb = Variant::fromLong(b),
                  vc = Variant::fromLong(c), vd = Variant::fromLong(d), ve = Variant::fromLong(e),
                  vf = Variant::fromLong(f);
    return call(DISPID_LEGEND_ADDITEM, {&n, &va, &vb, &vc, &vd, &ve, &vf});
}

BOOL CTEVLegend::GetItem(const QString& name, long* a, long* b, long* c, long* d, long* e, long* f)
{
    // The control writes into these 32-bit values rather than straight into the caller's
    // variables, because VT_I4 is 32 bits wide while long can be wider on some platforms.
    LONG values[6] = {};
    const Variant n = Variant::fromString(name);
    Variant refs[6];
    for (int i = 0; i < 6; ++i) {
        refs[i].vt = VT_I4 | VT_BYREF;
        refs[i].plVal = &values[i];
    }
    const BOOL ok =
        call(DISPID_LEGEND_GETITEM, {&n, &refs[0], &refs[1], &refs[2], &refs[3], &refs[4], &refs[5]});
    long* outs[6] = {a, b, c, d, e, f};
    for (int i = 0; i < 6; ++i) {
        refs[i].vt = VT_EMPTY; // the values are ours, not the variant's
        // After a failed call the caller's variables stay unchanged, and a null pointer skips that
        // value.
        if (ok && outs[i])
            *outs[i] = values[i];
    }
    return ok;
}

CDTEVLegend::~CDTEVLegend()
{
    // Must happen here, while m_host still exists; the base class destroys it afterwards.
    DetachControl();
}

BOOL CDTEVLegend::AttachControl(IUnknown* control)
{
    return m_host.Attach(control);
}

void CDTEVLegend::DetachControl()
{
    m_host.Detach();
}

BOOL CDTEVLegend::RemoveAllItems()
{
    return call(DISPID_LEGEND_REMOVEALLITEMS, {});
}

} // namespace Spectrum
