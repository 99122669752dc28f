// What the link records share to reach a report object: a control attached for the calls of one
// step, made by dispatch id, and the small values those calls take.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/ModuleFramework/Spectrum.h"

#include <initializer_list>

namespace Kinetics {

// A control attached for the calls of one step and let go at its end; calls by dispatch id.
class CAttachedControl final : public Spectrum::CControlWrapper {
public:
    explicit CAttachedControl(IUnknown* control) : CControlWrapper(CLSID{})
    {
        m_attached = control && AttachControl(control);
    }
    ~CAttachedControl() override
    {
        if (m_attached)
            DetachControl();
    }
    bool attached() const { return m_attached; }
    Platform::Com::Variant get(DISPID member)
    {
        Platform::Com::Variant value;
        invoke(member, DISPATCH_PROPERTYGET, {}, &value);
        return value;
    }
    void set(DISPID member, const VARIANT& value) { put(member, value); }
    BOOL method(DISPID member, std::initializer_list<const VARIANT*> args) { return call(member, args); }
    // A method (out IUnknown*) → BOOL: the object it hands out, null when it fails. The out
    // argument stands after `before` or before `after`, when one is given.
    ComPtr<IUnknown> objectOf(DISPID member, const VARIANT* before = nullptr, const VARIANT* after = nullptr)
    {
        IUnknown* raw = nullptr;
        Platform::Com::Variant out;
        out.vt = VT_BYREF | VT_UNKNOWN;
        out.ppunkVal = &raw;
        BOOL answer = FALSE;
        if (before)
            answer = call(member, {before, &out});
        else if (after)
            answer = call(member, {&out, after});
        else
            answer = call(member, {&out});
        out.vt = VT_EMPTY;
        ComPtr<IUnknown> object = ComPtr<IUnknown>::attach(raw);
        return answer ? object : ComPtr<IUnknown>();
    }

private:
    bool m_attached = false;
};

// Each property of the list read from the source and put into the object.
inline void copyProperties(CAttachedControl& source, CAttachedControl& object,
                           std::initializer_list<DISPID> members)
{
    for (DISPID member : members)
        object.set(member, source.get(member));
}

inline Platform::Com::Variant shortValue(short value)
{
    Platform::Com::Variant v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

inline ComPtr<IOcxData> ocxData(IUnknown* object)
{
    ComPtr<IOcxData> data;
    if (object)
        object->QueryInterface(IOcxData::iid, data.putVoid());
    return data;
}

// The source graph's look applied to the target; FALSE when either has no control or no look.
BOOL ApplyGraphLook(Spectrum::CSpectrum& source, Spectrum::CSpectrum& target);
// The data set's own X and Y ranges of the source graph set in the target, where the source has them.
void CopyDataRanges(Spectrum::CSpectrum& source, Spectrum::CSpectrum& target, const QByteArray& name);

} // namespace Kinetics
