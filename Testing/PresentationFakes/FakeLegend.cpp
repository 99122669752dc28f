/*
 * Answers a legend's dispatch calls from a map of named items, so a test can drive and inspect it
 * without the real control. Invoke logs a call with its arguments as text, then reads or changes
 * the map, whose names OnDraw paints. The registration makes the log and its class factory hands
 * it to the controls it creates, so the calls can still be read after a control is gone.
 */
#include "Testing/PresentationFakes/FakeLegend.h"

#include "Platform/Com/Activation.h"
#include "Platform/Com/FunctionClassFactory.h"
#include "Platform/Registry/Registry.h"
#include "Testing/DispatchResults.h"

#include <QPainter>

namespace Testing {

using Platform::Com::Variant;

namespace {

// The argument counted from the left.
const VARIANT& arg(DISPPARAMS* params, UINT fromLeft)
{
    // Dispatch arguments arrive in reverse order: of three, the leftmost is rgvarg[2]. fromLeft
    // must be below cArgs, or the unsigned index wraps out of the array.
    return params->rgvarg[params->cArgs - 1 - fromLeft];
}

QString describe(const VARIANT& v)
{
    if (v.vt == VT_BSTR)
        return QStringFromBSTR(v.bstrVal);
    // A by-reference long is an output slot, so only its presence is logged.
    if (v.vt == (VT_I4 | VT_BYREF))
        return QStringLiteral("&");
    Variant text;
    if (SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR)))
        return QStringFromBSTR(text.bstrVal);
    return QStringLiteral("?");
}

LONG longArg(DISPPARAMS* params, UINT fromLeft)
{
    Variant v;
    return SUCCEEDED(VariantChangeType(&v, &arg(params, fromLeft), 0, VT_I4)) ? v.lVal : 0;
}

} // namespace

FakeLegend::FakeLegend(std::shared_ptr<FakeLegendLog> log)
    : m_log(log ? std::move(log) : std::make_shared<FakeLegendLog>())
{
    setObjectName(QStringLiteral("FakeLegend"));
    m_log->last = this;
}

FakeLegend::~FakeLegend()
{
    // A newer control may have taken this place in the log; destroying an older one must not clear
    // it.
    if (m_log->last == this)
        m_log->last = nullptr;
}

HRESULT FakeLegend::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // Dispatch id and exact argument count. A call with a wrong count returns before it is logged,
    // and an unlisted id goes to the base class without being logged.
    static const std::pair<DISPID, UINT> kArgs[] = {{2, 1}, {3, 2},  {4, 6},  {5, 2}, {7, 1},
                                                    {8, 0}, {10, 1}, {11, 7}, {13, 7}};
    const UINT count = params ? params->cArgs : 0;
    if (member == 1) {
        m_log->calls.push_back(
            {member, flags, count ? QStringList{describe(arg(params, 0))} : QStringList{}});
        if (flags & DISPATCH_PROPERTYPUT) {
            nameFormat = short(longArg(params, 0));
            return S_OK;
        }
        if (result) {
            VariantClear(result);
            result->vt = VT_I2;
            result->iVal = nameFormat;
        }
        return S_OK;
    }
    bool known = false;
    for (const auto& [id, expected] : kArgs)
        if (id == member) {
            known = true;
            if (count != expected)
                return DISP_E_BADPARAMCOUNT;
        }
    if (!known)
        return CTevOleControl::Invoke(member, flags, params, result);
    FakeLegendCall call{member, flags, {}};
    for (UINT i = 0; i < count; ++i)
        call.args << describe(arg(params, i));
    m_log->calls.push_back(call);
    const QString name = count ? describe(arg(params, 0)) : QString();
    switch (member) {
    case 2:
        return answerBool(result, items.remove(name) > 0);
    case 3: {
        const QString to = describe(arg(params, 1));
        // Renaming onto an existing name, the item's own included, is refused so that no item is
        // overwritten.
        if (!items.contains(name) || items.contains(to))
            return answerBool(result, false);
        items.insert(to, items.take(name));
        return answerBool(result, true);
    }
    case 4:
    case 11: {
        if (member == 4 && !items.contains(name))
            return answerBool(result, false);
        // For member 4 the five numbers after the name replace values[0] to values[4] and the
        // sixth stays as it was. Member 11 sets all six and also accepts a new name.
        std::array<LONG, 6> values = items.value(name);
        for (UINT i = 1; i < count; ++i)
            values[i - 1] = longArg(params, i);
        items.insert(name, values);
        return answerBool(result, true);
    }
    case 5:
    case 7:
        return answerBool(result, items.contains(name));
    case 8:
        items.clear();
        return answerBool(result, true);
    case 10:
        contextMenuSource = longArg(params, 0) != 0;
        return S_OK;
    case 13: {
        if (!items.contains(name))
            return answerBool(result, false);
        const std::array<LONG, 6> values = items.value(name);
        // The copied VARIANT still points at the caller's long, so the value reaches the caller.
        // Arguments of another type are skipped.
        for (UINT i = 1; i < count; ++i)
            if (VARIANT out = arg(params, i); out.vt == (VT_I4 | VT_BYREF) && out.plVal)
                *out.plVal = values[i - 1];
        return answerBool(result, true);
    }
    }
    return S_OK;
}

void FakeLegend::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter& p = *dc.painter;
    p.fillRect(rc, Qt::white);
    p.setPen(Qt::black);
    p.drawText(rc.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, items.keys().join(QLatin1Char('\n')));
}

FakeLegendRegistration::FakeLegendRegistration() : log(std::make_shared<FakeLegendLog>())
{
    const ComPtr<IClassFactory> factory =
        Platform::Com::makeClassFactory([log = log] { return new FakeLegend(log); });
    // The destructor needs this cookie to revoke the factory.
    CoRegisterClassObject(CLSID_FakeLegend, factory.get(), &m_cookie);
    RegisterLoadableClass(CLSID_FakeLegend);
    Platform::Registry::Key key;
    Platform::Registry::Key::classesRoot().create(
        QStringLiteral("CLSID\\") + StringFromGUID(CLSID_FakeLegend), key);
    key.setString(QString(), QStringLiteral("Legend Control (test)"));
}

FakeLegendRegistration::~FakeLegendRegistration()
{
    CoRevokeClassObject(m_cookie);
    UnregisterLoadableClass(CLSID_FakeLegend);
}

} // namespace Testing
