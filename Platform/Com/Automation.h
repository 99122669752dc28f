// Automation types: BSTR, VARIANT, SAFEARRAY, DATE and CY, with the Windows type codes that
// stored files keep, and the conversions between them.
#pragma once

#include "Platform/Com/Unknown.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using DATE = double; // days since 1899-12-30; before it the fraction still counts forward
using BSTR = OLECHAR*;
using DISPID = LONG;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Currency: a 64-bit integer of ten-thousandths.
struct CY {
    LONGLONG int64 = 0;
    friend bool operator==(const CY&, const CY&) = default;
};

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// VariantChangeType flags.
constexpr USHORT VARIANT_NOVALUEPROP = 0x1;
constexpr USHORT VARIANT_ALPHABOOL = 0x2; // Boolean to "True"/"False" instead of "-1"/"0"

// ---- BSTR: UTF-16 text with its byte length stored in front --------------------------------

ORVEXA_EXPORT BSTR SysAllocString(const OLECHAR* text);
ORVEXA_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
ORVEXA_EXPORT BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);
ORVEXA_EXPORT void SysFreeString(BSTR s);
ORVEXA_EXPORT UINT SysStringLen(BSTR s);
ORVEXA_EXPORT UINT SysStringByteLen(BSTR s);
ORVEXA_EXPORT BOOL SysReAllocString(BSTR* s, const OLECHAR* text);
ORVEXA_EXPORT BOOL SysReAllocStringLen(BSTR* s, const OLECHAR* text, UINT length);
ORVEXA_EXPORT BSTR SysAllocQString(const QString& text);
ORVEXA_EXPORT QString QStringFromBSTR(BSTR s); // a null BSTR is the empty text

// ---- IDispatch -----------------------------------------------------------------------------

struct VARIANT;

struct DISPPARAMS {
    VARIANT* rgvarg = nullptr; // arguments in reverse order
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr DISPID DISPID_PROPERTYPUT = -3;

// Dispatch members are ordinary C++ members of the interfaces that derive from IDispatch;
// Invoke serves callers that only know a member's id.
struct IDispatch : IUnknown {
    static constexpr IID iid = makeGuid("00020400-0000-0000-C000-000000000046");
    virtual HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
    {
        return DISP_E_MEMBERNOTFOUND;
    }
};

// ---- SAFEARRAY ----------------------------------------------------------------------------------
//
// Arrays of up to SAFEARRAY_MAX_DIMS dimensions. As on Windows, rgsabound holds the bounds in the
// reverse of the order given to SafeArrayCreate (rgsabound[0] is the rightmost dimension), the
// dimension numbers of SafeArrayGetLBound/UBound count from 1 at the leftmost, an index vector
// lists the dimensions leftmost first, and the leftmost index varies fastest in memory. For a
// one-dimensional array rgsabound[0].cElements is the element count.

struct SAFEARRAYBOUND {
    ULONG cElements = 0;
    LONG lLbound = 0;
};

constexpr USHORT FADF_BSTR = 0x100;
constexpr USHORT FADF_UNKNOWN = 0x200;
constexpr USHORT FADF_DISPATCH = 0x400;
constexpr USHORT FADF_VARIANT = 0x800;
constexpr USHORT FADF_HAVEVARTYPE = 0x80;

constexpr USHORT SAFEARRAY_MAX_DIMS = 8;

struct SAFEARRAY {
    USHORT cDims = 1;
    USHORT fFeatures = 0;
    ULONG cbElements = 0;
    ULONG cLocks = 0;
    void* pvData = nullptr;
    SAFEARRAYBOUND rgsabound[SAFEARRAY_MAX_DIMS];
    VARTYPE vt = VT_EMPTY; // element type
};

// Null for 0 or more than SAFEARRAY_MAX_DIMS dimensions, or more elements than memory holds.
ORVEXA_EXPORT SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
ORVEXA_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
ORVEXA_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* psa);
ORVEXA_EXPORT UINT SafeArrayGetDim(SAFEARRAY* psa);
ORVEXA_EXPORT UINT SafeArrayGetElemsize(SAFEARRAY* psa);
ORVEXA_EXPORT HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt);
ORVEXA_EXPORT HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound);
ORVEXA_EXPORT HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound);
// Elements are copied in and out: BSTRs duplicated, VARIANTs copied, interfaces AddRef'd.
ORVEXA_EXPORT HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* out);
ORVEXA_EXPORT HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, const void* in);
ORVEXA_EXPORT HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* indices, void** ptr);
ORVEXA_EXPORT HRESULT SafeArrayLock(SAFEARRAY* psa);
ORVEXA_EXPORT HRESULT SafeArrayUnlock(SAFEARRAY* psa);
ORVEXA_EXPORT HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data);
ORVEXA_EXPORT HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
ORVEXA_EXPORT HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out);
// Changes the bound of the rightmost dimension (the element count of a one-dimensional array);
// new elements are zero, dropped ones are freed.
ORVEXA_EXPORT HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* bound);

// ---- VARIANT -------------------------------------------------------------------------------

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    WORD wReserved1 = 0, wReserved2 = 0, wReserved3 = 0;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        float* pfltVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
        char cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        std::int32_t intVal;
        UINT uintVal;
    };
    VARIANT() : llVal(0) {}
};
using VARIANTARG = VARIANT;

ORVEXA_EXPORT void VariantInit(VARIANT* v);
// Frees what the variant owns (BSTR, array, interface) and leaves it VT_EMPTY.
ORVEXA_EXPORT HRESULT VariantClear(VARIANT* v);
ORVEXA_EXPORT HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Like VariantCopy, but a by-reference source is copied as the value it refers to.
ORVEXA_EXPORT HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// Converts between the numeric, string, date and Boolean types (C conventions for text):
// DISP_E_TYPEMISMATCH when the value cannot be read as the target, DISP_E_OVERFLOW when it does
// not fit, DISP_E_BADVARTYPE for unknown codes. Integers are rounded half to even. dest may be src.
ORVEXA_EXPORT HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);
ORVEXA_EXPORT HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID lcid, USHORT flags, VARTYPE vt);

// ---- DATE ----------------------------------------------------------------------------------

// DATE <-> date and time (local, no zone), to the millisecond. Range 0100-01-01 to 9999-12-31.
ORVEXA_EXPORT bool DateFromQDateTime(const QDateTime& dt, DATE& out);
ORVEXA_EXPORT bool QDateTimeFromDate(DATE d, QDateTime& out);

namespace Platform::Com {

// Owns a BSTR.
class ORVEXA_EXPORT BStr {
public:
    BStr() = default;
    explicit BStr(const QString& s) : m_s(SysAllocQString(s)) {}
    ~BStr() { SysFreeString(m_s); }
    BStr(const BStr& o) : m_s(o.m_s ? SysAllocStringLen(o.m_s, SysStringLen(o.m_s)) : nullptr) {}
    BStr& operator=(const BStr& o)
    {
        BStr(o).swap(*this);
        return *this;
    }
    void swap(BStr& o) noexcept { std::swap(m_s, o.m_s); }
    BSTR get() const { return m_s; }
    BSTR detach() { return std::exchange(m_s, nullptr); }
    BSTR* put()
    {
        SysFreeString(m_s);
        m_s = nullptr;
        return &m_s;
    }
    QString toQString() const { return QStringFromBSTR(m_s); }

private:
    BSTR m_s = nullptr;
};

// Owns a VARIANT and clears it on destruction.
class ORVEXA_EXPORT Variant : public VARIANT {
public:
    Variant() = default;
    Variant(const VARIANT& v) { VariantCopy(this, &v); }
    Variant(const Variant& v) : VARIANT() { VariantCopy(this, &v); }
    Variant& operator=(const Variant& v)
    {
        if (this != &v)
            VariantCopy(this, &v);
        return *this;
    }
    ~Variant() { VariantClear(this); }

    static Variant fromLong(LONG v);
    static Variant fromDouble(double v);
    static Variant fromBool(bool v);
    static Variant fromString(const QString& s);
    static Variant fromDate(DATE d);
    static Variant fromUnknown(IUnknown* p);
};

// A one-dimensional BSTR array (lower bound 0) of the texts, owned by the caller; null when it
// cannot be made whole.
ORVEXA_EXPORT SAFEARRAY* MakeBstrVector(const QStringList& texts);
// Makes `out` a VT_ARRAY | VT_BSTR value holding MakeBstrVector(texts), also for an empty list;
// `out` is not cleared first. E_POINTER without `out`, E_OUTOFMEMORY (and VT_EMPTY) when the
// array cannot be made.
ORVEXA_EXPORT HRESULT PutBstrVector(VARIANT* out, const QStringList& texts);
// The texts of a VARIANT holding a one-dimensional BSTR array, in index order; empty for any
// other VARIANT. The VARIANT stays as it is.
ORVEXA_EXPORT QStringList ReadBstrVector(const VARIANT* value);

} // namespace Platform::Com
