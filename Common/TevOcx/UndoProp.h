// The undo task of a changed dispatch property: undo puts the value before back, redo the value
// after, through the control's own IDispatch, while a URActive guard keeps the property's setter
// from recording the change again.
#pragma once

#include "Common/TevOcx/TevOleControl.h"

namespace TevOcx {

// A value of T as a VARIANT (the overloads the properties of the suite need).
inline Platform::Com::Variant toVariant(LONG v)
{
    return Platform::Com::Variant::fromLong(v);
}
inline Platform::Com::Variant toVariant(double v)
{
    return Platform::Com::Variant::fromDouble(v);
}
inline Platform::Com::Variant toVariant(bool v)
{
    return Platform::Com::Variant::fromBool(v);
}
inline Platform::Com::Variant toVariant(const QString& v)
{
    return Platform::Com::Variant::fromString(v);
}
inline Platform::Com::Variant toVariant(OLE_COLOR v)
{
    return Platform::Com::Variant::fromLong(LONG(v));
}

// T: the property's value type; A: the type it is passed as (by value or const reference).
template <class T, class A = T> class UndoProp : public TevUtil::CTevUndoRedoTask {
public:
    // Valid at once: the control records it only while CanUndoRedo() is TRUE.
    UndoProp(CTevOleControl& control, DISPID id, VARTYPE vt, A before, A after, const char* description)
        : TevUtil::CTevUndoRedoTask(description), m_control(&control), m_id(id), m_vt(vt), m_before(before),
          m_after(after)
    {
        m_bValid = true;
    }
    UndoProp(CTevOleControl& control, DISPID id, VARTYPE vt, A before, A after, UINT descriptionId)
        : TevUtil::CTevUndoRedoTask(descriptionId), m_control(&control), m_id(id), m_vt(vt), m_before(before),
          m_after(after)
    {
        m_bValid = true;
    }

    HRESULT Undo() override { return put(m_before); }
    HRESULT Redo() override { return put(m_after); }

private:
    HRESULT put(const T& value)
    {
        if (!m_control->CanUndoRedo())
            return E_FAIL;
        CTevOleControl::URActive guard(*m_control);
        try {
            Platform::Com::Variant v = toVariant(value);
            Platform::Com::Variant typed;
            if (FAILED(VariantChangeType(&typed, &v, 0, m_vt)))
                return E_FAIL;
            return SUCCEEDED(m_control->PutProperty(m_id, typed)) ? S_OK : E_FAIL;
        } catch (...) {
            return E_FAIL;
        }
    }

    CTevOleControl* m_control;
    DISPID m_id;
    VARTYPE m_vt;
    T m_before;
    T m_after;
};

} // namespace TevOcx
