/*
 * Converts between the VARIANTs of a dispatch call and the C++ values that control members take
 * and return. The ReadDispatch functions each read one argument or give the failure code for
 * Invoke; the answer overloads and WriteDispatch functions carry results back. InvokeMember works
 * in the other direction and calls a member of some object through its IDispatch.
 */
#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/InvokeMember.h"

#include <cstring>

namespace TevOcx {

using Platform::Com::Variant;

namespace {

// A value of another type converted as VariantChangeType does; an overflow keeps its own code.
HRESULT convert(const VARIANT& v, VARTYPE vt, Variant& out)
{
    const HRESULT hr = VariantChangeType(&out, &v, 0, vt);
    if (SUCCEEDED(hr))
        return S_OK;
    // For example, 40000 read as a SHORT keeps DISP_E_OVERFLOW, while text that is no number
    // becomes DISP_E_TYPEMISMATCH.
    return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
}

// The value a VT_BYREF | VT_VARIANT argument points to, else the argument itself.
const VARIANT& dereferenced(const VARIANT& v)
{
    // Follows one level only. A null pvarVal leaves the reference itself, which the type checks of
    // the callers then refuse.
    return v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal ? *v.pvarVal : v;
}

} // namespace

// A caller that wants no result passes null, which counts as success.
HRESULT DispatchCall::answer(LONG value) const
{
    if (m_result) {
        // Releases a string or object the result still holds before the fields are overwritten;
        // the caller must therefore pass an initialised VARIANT.
        VariantClear(m_result);
        m_result->vt = VT_I4;
        m_result->lVal = value;
    }
    return S_OK;
}

HRESULT DispatchCall::answer(SHORT value) const
{
    if (m_result) {
        VariantClear(m_result);
        m_result->vt = VT_I2;
        m_result->iVal = value;
    }
    return S_OK;
}

HRESULT DispatchCall::answer(const QString& value) const
{
    if (m_result) {
        VariantClear(m_result);
        m_result->vt = VT_BSTR;
        m_result->bstrVal = SysAllocQString(value);
    }
    return S_OK;
}

HRESULT DispatchCall::answer(const VARIANT& value) const
{
    if (m_result) {
        VariantClear(m_result);
        // Strings and arrays are duplicated, so this overload can fail where the others answer
        // S_OK.
        return VariantCopy(m_result, &value);
    }
    return S_OK;
}

HRESULT DispatchCall::answer(double value) const
{
    if (m_result) {
        VariantClear(m_result);
        m_result->vt = VT_R8;
        m_result->dblVal = value;
    }
    return S_OK;
}

HRESULT ReadDispatchText(const VARIANT& v, QByteArray& out)
{
    Variant text;
    if (const HRESULT hr = convert(v, VT_BSTR, text); FAILED(hr))
        return hr;
    out = QStringFromBSTR(text.bstrVal).toUtf8();
    return S_OK;
}

HRESULT ReadDispatchShort(const VARIANT& v, SHORT& out)
{
    Variant number;
    if (const HRESULT hr = convert(v, VT_I2, number); FAILED(hr))
        return hr;
    out = number.iVal;
    return S_OK;
}

HRESULT ReadDispatchLong(const VARIANT& v, LONG& out)
{
    Variant number;
    if (const HRESULT hr = convert(v, VT_I4, number); FAILED(hr))
        return hr;
    out = number.lVal;
    return S_OK;
}

HRESULT ReadDispatchDouble(const VARIANT& v, double& out)
{
    Variant number;
    if (const HRESULT hr = convert(v, VT_R8, number); FAILED(hr))
        return hr;
    out = number.dblVal;
    return S_OK;
}

HRESULT ReadDispatchTexts(const VARIANT& v, QStringList& out)
{
    const VARIANT& value = dereferenced(v);
    // Elements are not converted: an array of VARIANTs is refused even when each holds a string,
    // and so is a two-dimensional array.
    if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray || SafeArrayGetDim(value.parray) != 1)
        return DISP_E_TYPEMISMATCH;
    out = Platform::Com::ReadBstrVector(&value);
    return S_OK;
}

HRESULT ReadDispatchObject(const VARIANT& v, IUnknown*& out)
{
    const VARIANT& value = dereferenced(v);
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        out = nullptr;
        return S_OK;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        // Both types keep their pointer in the same union slot. No reference is added, so the
        // pointer is good only as long as the argument.
        out = value.punkVal;
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT ReadDispatchVariant(const VARIANT& v, Variant& out)
{
    // Other references are copied as references: the member decides whether to read them.
    VariantClear(&out);
    return FAILED(VariantCopy(&out, &dereferenced(v))) ? DISP_E_TYPEMISMATCH : S_OK;
}

HRESULT ReadDispatchReference(const VARIANT& v, VARTYPE vt, void*& out)
{
    // The type must match exactly, since the member accesses the caller's memory directly: a SHORT
    // behind a LONG* would be overrun.
    if (v.vt != (VT_BYREF | vt))
        return DISP_E_TYPEMISMATCH;
    out = v.byref;
    return S_OK;
}

HRESULT ReadDispatchOutVariant(const VARIANT& v, VARIANT*& out)
{
    if (v.vt != (VT_BYREF | VT_VARIANT) || !v.pvarVal)
        return DISP_E_TYPEMISMATCH;
    out = v.pvarVal;
    return S_OK;
}

HRESULT WriteDispatchDoubles(VARIANT* out, const std::vector<double>& values)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    // The data pointer of an empty vector may be null; the caller then gets an array of no
    // elements.
    if (!values.empty())
        std::memcpy(data, values.data(), values.size() * sizeof(double));
    SafeArrayUnaccessData(array);
    // Cleared only once the new array exists, so running out of memory leaves the old value in
    // place.
    VariantClear(out);
    out->vt = VT_ARRAY | VT_R8;
    out->parray = array;
    return S_OK;
}

HRESULT WriteDispatchTexts(VARIANT* out, const QStringList& values)
{
    VariantClear(out);
    return Platform::Com::PutBstrVector(out, values);
}

HRESULT WriteDispatchString(BSTR* out, const QString& value)
{
    if (!out)
        return S_OK;
    // The old string is freed here, so the target must hold null or a valid BSTR.
    SysFreeString(*out);
    *out = SysAllocQString(value);
    return S_OK;
}

HRESULT InvokeMember(IDispatch* object, DISPID member, WORD flags, std::initializer_list<const VARIANT*> args,
                     VARIANT* result)
{
    if (!object)
        return E_FAIL;
    // Shallow copies: strings and objects still belong to the caller, and nothing is cleared here.
    std::vector<VARIANT> reversed(args.size());
    // Filled from the back because DISPPARAMS holds the last argument first: for a, b, c the index
    // runs 2, 1, 0 and the array becomes c, b, a.
    size_t i = args.size();
    for (const VARIANT* arg : args)
        reversed[--i] = *arg;
    DISPPARAMS params{};
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = UINT(reversed.size());
    return object->Invoke(member, flags, &params, result);
}

} // namespace TevOcx
