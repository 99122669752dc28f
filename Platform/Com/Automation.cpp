#include "Platform/Com/Automation.h"
#include "Platform/Base/CNumeric.h"

#include <QDate>
#include <QTimeZone>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// ---- BSTR ------------------------------------------------------------------------------------

namespace {

BSTR allocBytes(const void* data, UINT bytes)
{
    auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR) + 1));
    if (!block)
        return nullptr;
    const std::uint32_t length = bytes;
    std::memcpy(block, &length, sizeof length);
    char* text = block + sizeof length;
    if (data)
        std::memcpy(text, data, bytes);
    else
        std::memset(text, 0, bytes);
    std::memset(text + bytes, 0, sizeof(OLECHAR) + 1);
    return reinterpret_cast<BSTR>(text);
}

char* blockOf(BSTR s)
{
    return reinterpret_cast<char*>(s) - sizeof(std::uint32_t);
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    UINT n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    return allocBytes(text, length * UINT(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength)
{
    return allocBytes(bytes, byteLength);
}

void SysFreeString(BSTR s)
{
    if (s)
        std::free(blockOf(s));
}

UINT SysStringByteLen(BSTR s)
{
    if (!s)
        return 0;
    std::uint32_t length;
    std::memcpy(&length, blockOf(s), sizeof length);
    return length;
}

UINT SysStringLen(BSTR s)
{
    return SysStringByteLen(s) / UINT(sizeof(OLECHAR));
}

BOOL SysReAllocStringLen(BSTR* s, const OLECHAR* text, UINT length)
{
    if (!s)
        return FALSE;
    BSTR fresh = SysAllocStringLen(text, length);
    if (!fresh)
        return FALSE;
    SysFreeString(*s);
    *s = fresh;
    return TRUE;
}

BOOL SysReAllocString(BSTR* s, const OLECHAR* text)
{
    if (!s)
        return FALSE;
    BSTR fresh = SysAllocString(text);
    if (text && !fresh)
        return FALSE;
    SysFreeString(*s);
    *s = fresh;
    return TRUE;
}

BSTR SysAllocQString(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
}

QString QStringFromBSTR(BSTR s)
{
    if (!s)
        return {};
    return QString::fromUtf16(s, qsizetype(SysStringLen(s)));
}

// ---- SAFEARRAY -------------------------------------------------------------------------------

namespace {

ULONG elementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
        return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

void destroyElement(VARTYPE vt, void* p)
{
    switch (vt) {
    case VT_BSTR:
        SysFreeString(*static_cast<BSTR*>(p));
        *static_cast<BSTR*>(p) = nullptr;
        break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        if (auto* u = *static_cast<IUnknown**>(p))
            u->Release();
        *static_cast<IUnknown**>(p) = nullptr;
        break;
    case VT_VARIANT:
        VariantClear(static_cast<VARIANT*>(p));
        break;
    default:
        break;
    }
}

HRESULT copyElement(VARTYPE vt, void* dest, const void* src, ULONG size)
{
    switch (vt) {
    case VT_BSTR: {
        BSTR s = *static_cast<const BSTR*>(src);
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        if (s && !copy)
            return E_OUTOFMEMORY;
        *static_cast<BSTR*>(dest) = copy;
        return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknown* u = *static_cast<IUnknown* const*>(src);
        if (u)
            u->AddRef();
        *static_cast<IUnknown**>(dest) = u;
        return S_OK;
    }
    case VT_VARIANT:
        VariantInit(static_cast<VARIANT*>(dest));
        return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(src));
    default:
        std::memcpy(dest, src, size);
        return S_OK;
    }
}

// Elements of all dimensions (the creation keeps the product within memory).
size_t elementCount(const SAFEARRAY* psa)
{
    size_t n = 1;
    for (USHORT d = 0; d < psa->cDims; ++d)
        n *= psa->rgsabound[d].cElements;
    return n;
}

// The bound of dimension dim counted from 1 at the leftmost.
const SAFEARRAYBOUND& boundOf(const SAFEARRAY* psa, UINT dim)
{
    return psa->rgsabound[psa->cDims - dim];
}

HRESULT elementPointer(SAFEARRAY* psa, const LONG* indices, void** ptr)
{
    if (!psa || !indices || !ptr)
        return E_INVALIDARG;
    // The leftmost index varies fastest.
    size_t offset = 0, stride = 1;
    for (UINT dim = 1; dim <= psa->cDims; ++dim) {
        const SAFEARRAYBOUND& b = boundOf(psa, dim);
        const LONGLONG at = LONGLONG(indices[dim - 1]) - b.lLbound;
        if (at < 0 || ULONGLONG(at) >= b.cElements)
            return DISP_E_BADINDEX;
        offset += size_t(at) * stride;
        stride *= b.cElements;
    }
    *ptr = static_cast<char*>(psa->pvData) + offset * psa->cbElements;
    return S_OK;
}

USHORT featuresFor(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN:
        return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH:
        return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT:
        return FADF_VARIANT | FADF_HAVEVARTYPE;
    default:
        return FADF_HAVEVARTYPE;
    }
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
    if (dims == 0 || dims > SAFEARRAY_MAX_DIMS || !bounds)
        return nullptr;
    const ULONG size = elementSize(vt);
    if (!size)
        return nullptr;
    size_t bytes = size;
    for (UINT d = 0; d < dims; ++d)
        if (__builtin_mul_overflow(bytes, size_t(bounds[d].cElements), &bytes))
            return nullptr;
    auto* psa = new (std::nothrow) SAFEARRAY;
    if (!psa)
        return nullptr;
    psa->cDims = USHORT(dims);
    psa->vt = vt;
    psa->fFeatures = featuresFor(vt);
    psa->cbElements = size;
    for (UINT d = 0; d < dims; ++d)
        psa->rgsabound[dims - 1 - d] = bounds[d]; // stored rightmost first
    psa->pvData = std::calloc(bytes ? bytes : 1, 1);
    if (!psa->pvData) {
        delete psa;
        return nullptr;
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    SAFEARRAYBOUND b{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa)
        return S_OK;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    for (size_t i = 0, n = elementCount(psa); i < n; ++i)
        destroyElement(psa->vt, static_cast<char*>(psa->pvData) + i * psa->cbElements);
    std::free(psa->pvData);
    delete psa;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* psa)
{
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt)
{
    if (!psa || !vt)
        return E_INVALIDARG;
    *vt = psa->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound)
{
    if (!psa || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > psa->cDims)
        return DISP_E_BADINDEX;
    *bound = boundOf(psa, dim).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound)
{
    if (!psa || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > psa->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = boundOf(psa, dim);
    *bound = LONG(LONGLONG(b.lLbound) + LONGLONG(b.cElements) - 1);
    return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* indices, void** ptr)
{
    return elementPointer(psa, indices, ptr);
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* out)
{
    void* p = nullptr;
    if (!out)
        return E_INVALIDARG;
    if (HRESULT hr = elementPointer(psa, indices, &p); FAILED(hr))
        return hr;
    return copyElement(psa->vt, out, p, psa->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, const void* in)
{
    void* p = nullptr;
    if (HRESULT hr = elementPointer(psa, indices, &p); FAILED(hr))
        return hr;
    if (psa->vt == VT_BSTR) {
        // A BSTR element is put from the pointer itself.
        BSTR s = static_cast<BSTR>(const_cast<void*>(in));
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        destroyElement(VT_BSTR, p);
        *static_cast<BSTR*>(p) = copy;
        return S_OK;
    }
    if (psa->vt == VT_UNKNOWN || psa->vt == VT_DISPATCH) {
        auto* u = static_cast<IUnknown*>(const_cast<void*>(in));
        if (u)
            u->AddRef();
        destroyElement(psa->vt, p);
        *static_cast<IUnknown**>(p) = u;
        return S_OK;
    }
    if (!in)
        return E_INVALIDARG;
    if (psa->vt == VT_VARIANT)
        return VariantCopy(static_cast<VARIANT*>(p), static_cast<const VARIANT*>(in));
    std::memcpy(p, in, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (!psa->cLocks)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data)
{
    if (!psa || !data)
        return E_INVALIDARG;
    SafeArrayLock(psa);
    *data = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    return SafeArrayUnlock(psa);
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!psa)
        return S_OK;
    SAFEARRAYBOUND bounds[SAFEARRAY_MAX_DIMS];
    for (UINT dim = 1; dim <= psa->cDims; ++dim)
        bounds[dim - 1] = boundOf(psa, dim);
    SAFEARRAY* copy = SafeArrayCreate(psa->vt, psa->cDims, bounds);
    if (!copy)
        return E_OUTOFMEMORY;
    for (size_t i = 0, n = elementCount(psa); i < n; ++i) {
        const size_t off = i * psa->cbElements;
        if (HRESULT hr = copyElement(psa->vt, static_cast<char*>(copy->pvData) + off,
                                     static_cast<char*>(psa->pvData) + off, psa->cbElements);
            FAILED(hr)) {
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *out = copy;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* bound)
{
    if (!psa || !bound)
        return E_INVALIDARG;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    // The rightmost dimension varies slowest: resizing it cuts or extends the end of the data.
    size_t inner = 1;
    for (USHORT d = 1; d < psa->cDims; ++d)
        inner *= psa->rgsabound[d].cElements;
    const size_t oldCount = elementCount(psa);
    size_t newCount = 0, bytes = 0;
    if (__builtin_mul_overflow(inner, size_t(bound->cElements), &newCount) ||
        __builtin_mul_overflow(newCount, size_t(psa->cbElements), &bytes))
        return E_OUTOFMEMORY;
    for (size_t i = newCount; i < oldCount; ++i)
        destroyElement(psa->vt, static_cast<char*>(psa->pvData) + i * psa->cbElements);
    void* data = std::realloc(psa->pvData, bytes ? bytes : 1);
    if (!data)
        return E_OUTOFMEMORY;
    if (newCount > oldCount)
        std::memset(static_cast<char*>(data) + oldCount * psa->cbElements, 0,
                    (newCount - oldCount) * psa->cbElements);
    psa->pvData = data;
    psa->rgsabound[0] = *bound;
    return S_OK;
}

// ---- DATE ------------------------------------------------------------------------------------

namespace {
constexpr double kMinDate = -657434.0;         // 0100-01-01
constexpr double kMaxDate = 2958465.999999999; // 9999-12-31 23:59:59.999
const QDate kDateBase(1899, 12, 30);
} // namespace

bool DateFromQDateTime(const QDateTime& dt, DATE& out)
{
    if (!dt.isValid())
        return false;
    const QDate date = dt.date();
    if (date < QDate(100, 1, 1) || date > QDate(9999, 12, 31))
        return false;
    const qint64 days = kDateBase.daysTo(date);
    const double fraction = dt.time().msecsSinceStartOfDay() / 86400000.0;
    out = days >= 0 ? double(days) + fraction : double(days) - fraction;
    return true;
}

bool QDateTimeFromDate(DATE d, QDateTime& out)
{
    if (!std::isfinite(d) || d < kMinDate - 1 + 1e-9 || d > kMaxDate)
        return false;
    const double days = std::trunc(d);
    const qint64 ms = std::llround(std::fabs(d - days) * 86400000.0);
    QDateTime result(kDateBase.addDays(qint64(days)), QTime(0, 0), Qt::UTC);
    out = result.addMSecs(ms);
    return out.isValid();
}

// ---- VARIANT ---------------------------------------------------------------------------------

void VariantInit(VARIANT* v)
{
    if (!v)
        return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY) {
            if (HRESULT hr = SafeArrayDestroy(v->parray); FAILED(hr))
                return hr;
        } else {
            switch (v->vt) {
            case VT_BSTR:
                SysFreeString(v->bstrVal);
                break;
            case VT_UNKNOWN:
            case VT_DISPATCH:
                if (v->punkVal)
                    v->punkVal->Release();
                break;
            default:
                break;
            }
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (dest == src)
        return S_OK;
    VARIANT tmp;
    tmp.vt = src->vt;
    tmp.llVal = src->llVal;
    if (!(src->vt & VT_BYREF)) {
        if (src->vt & VT_ARRAY) {
            if (HRESULT hr = SafeArrayCopy(src->parray, &tmp.parray); FAILED(hr))
                return hr;
        } else if (src->vt == VT_BSTR) {
            if (src->bstrVal) {
                tmp.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
                if (!tmp.bstrVal)
                    return E_OUTOFMEMORY;
            }
        } else if (src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) {
            if (src->punkVal)
                src->punkVal->AddRef();
        }
    }
    VariantClear(dest);
    *static_cast<VARIANT*>(dest) = tmp; // slices nothing: VARIANT is the whole value
    return S_OK;
}

namespace {

// Reads the value a by-reference variant points to into a plain variant (copied).
HRESULT dereference(VARIANT* dest, const VARIANT* src)
{
    const VARTYPE vt = src->vt & ~VT_BYREF;
    if (!src->byref)
        return E_INVALIDARG;
    VARIANT v;
    v.vt = vt;
    if (vt & VT_ARRAY) {
        v.parray = *src->pparray;
        return VariantCopy(dest, &v);
    }
    switch (vt) {
    case VT_VARIANT:
        return VariantCopyInd(dest, src->pvarVal);
    case VT_I1:
    case VT_UI1:
        v.bVal = *src->pbVal;
        break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        v.iVal = *src->piVal;
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    case VT_R4:
        v.lVal = *src->plVal;
        break;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        v.llVal = *src->pllVal;
        break;
    case VT_BSTR:
        v.bstrVal = *src->pbstrVal;
        break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        v.punkVal = *src->ppunkVal;
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    return VariantCopy(dest, &v);
}

// A scalar on its way between two types.
struct Scalar {
    enum Kind { Empty, Null, Int, UInt, Real, Currency, Date, Bool, Text, Object } kind = Empty;
    LONGLONG i = 0;
    ULONGLONG u = 0;
    double r = 0;
    QString text;
    IUnknown* object = nullptr;
};

HRESULT readScalar(const VARIANT& v, Scalar& s)
{
    switch (v.vt) {
    case VT_EMPTY:
        s.kind = Scalar::Empty;
        break;
    case VT_NULL:
        s.kind = Scalar::Null;
        break;
    case VT_I1:
        s.kind = Scalar::Int, s.i = v.cVal;
        break;
    case VT_UI1:
        s.kind = Scalar::Int, s.i = v.bVal;
        break;
    case VT_I2:
        s.kind = Scalar::Int, s.i = v.iVal;
        break;
    case VT_UI2:
        s.kind = Scalar::Int, s.i = v.uiVal;
        break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        s.kind = Scalar::Int, s.i = v.lVal;
        break;
    case VT_UI4:
    case VT_UINT:
        s.kind = Scalar::Int, s.i = v.ulVal;
        break;
    case VT_I8:
        s.kind = Scalar::Int, s.i = v.llVal;
        break;
    case VT_UI8:
        s.kind = Scalar::UInt, s.u = v.ullVal;
        break;
    case VT_R4:
        s.kind = Scalar::Real, s.r = v.fltVal;
        break;
    case VT_R8:
        s.kind = Scalar::Real, s.r = v.dblVal;
        break;
    case VT_DATE:
        s.kind = Scalar::Date, s.r = v.date;
        break;
    case VT_CY:
        s.kind = Scalar::Currency, s.i = v.cyVal.int64;
        break;
    case VT_BOOL:
        s.kind = Scalar::Bool, s.i = v.boolVal ? -1 : 0;
        break;
    case VT_BSTR:
        s.kind = Scalar::Text, s.text = QStringFromBSTR(v.bstrVal);
        break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        s.kind = Scalar::Object, s.object = v.punkVal;
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

double roundHalfEven(double x)
{
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    std::fesetround(old);
    return r;
}

// Reads text as a number the C way: optional spaces, sign, digits, point, exponent.
bool parseNumber(const QString& text, double& out, bool& integral, LONGLONG& asInt)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    asInt = t.toLongLong(&ok);
    if (ok) {
        integral = true;
        out = double(asInt);
        return true;
    }
    integral = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

bool parseDateText(const QString& text, double& out)
{
    const QString t = text.trimmed();
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                            "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(fmt));
        if (dt.isValid())
            return DateFromQDateTime(dt, out);
    }
    const QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    if (time.isValid()) {
        out = time.msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    return false;
}

QString formatDouble(double d, int precision)
{
    return QString::fromLatin1(Platform::cFormat("%.*G", precision, d));
}

QString formatDate(double d)
{
    QDateTime dt;
    if (!QDateTimeFromDate(d, dt))
        return formatDouble(d, 15);
    const bool hasTime = dt.time().msecsSinceStartOfDay() != 0;
    if (std::trunc(d) == 0 && hasTime)
        return dt.toString(QStringLiteral("HH:mm:ss"));
    if (!hasTime)
        return dt.toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The value as a double, for the real, currency and date targets.
HRESULT toReal(const Scalar& s, double& out)
{
    switch (s.kind) {
    case Scalar::Empty:
        out = 0;
        return S_OK;
    case Scalar::Int:
    case Scalar::Bool:
        out = double(s.i);
        return S_OK;
    case Scalar::UInt:
        out = double(s.u);
        return S_OK;
    case Scalar::Real:
    case Scalar::Date:
        out = s.r;
        return std::isfinite(out) ? S_OK : DISP_E_OVERFLOW;
    case Scalar::Currency:
        out = double(s.i) / 10000.0;
        return S_OK;
    case Scalar::Text: {
        bool integral = false;
        LONGLONG i = 0;
        return parseNumber(s.text, out, integral, i) ? S_OK : DISP_E_TYPEMISMATCH;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// The value as an integer within [lo, hi] (unsigned targets pass hi as their maximum).
HRESULT toInteger(const Scalar& s, long double lo, long double hi, LONGLONG& outSigned, ULONGLONG& outUnsigned)
{
    long double v = 0;
    switch (s.kind) {
    case Scalar::Empty:
        v = 0;
        break;
    case Scalar::Int:
        v = s.i;
        break;
    case Scalar::UInt:
        v = s.u;
        break;
    case Scalar::Bool:
        v = s.i;
        break;
    case Scalar::Real:
    case Scalar::Date:
        if (!std::isfinite(s.r))
            return DISP_E_OVERFLOW;
        v = roundHalfEven(s.r);
        break;
    case Scalar::Currency: {
        // Exact half-even rounding of ten-thousandths.
        LONGLONG q = s.i / 10000, r = s.i % 10000;
        if (r > 5000 || (r == 5000 && (q & 1)))
            ++q;
        else if (r < -5000 || (r == -5000 && (q & 1)))
            --q;
        v = q;
        break;
    }
    case Scalar::Text: {
        double d = 0;
        bool integral = false;
        LONGLONG i = 0;
        if (!parseNumber(s.text, d, integral, i))
            return DISP_E_TYPEMISMATCH;
        v = integral ? (long double)i : (long double)roundHalfEven(d);
        break;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
    if (s.kind == Scalar::Bool && s.i == -1 && lo == 0) {
        v = hi; // TRUE in an unsigned type is all bits set
    }
    if (v < lo || v > hi)
        return DISP_E_OVERFLOW;
    outSigned = v < 0 ? LONGLONG(v) : 0;
    outUnsigned = v >= 0 ? ULONGLONG(v) : 0;
    if (v >= 0 && v <= (long double)std::numeric_limits<LONGLONG>::max())
        outSigned = LONGLONG(v);
    return S_OK;
}

} // namespace

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!(src->vt & VT_BYREF))
        return VariantCopy(dest, src);
    VARIANT tmp;
    if (HRESULT hr = dereference(&tmp, src); FAILED(hr))
        return hr;
    VariantClear(dest);
    *dest = tmp;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    VARIANT value; // a plain copy of the source, so that dest may be src
    if (HRESULT hr = VariantCopyInd(&value, src); FAILED(hr))
        return hr;
    auto finish = [&](VARIANT& result) {
        VariantClear(&value);
        VariantClear(dest);
        *dest = result;
        return S_OK;
    };
    if (value.vt == vt) {
        VARIANT same = value;
        value.vt = VT_EMPTY; // ownership moves to the result
        return finish(same);
    }
    if ((vt & VT_ARRAY) || (value.vt & VT_ARRAY) || (vt & VT_BYREF)) {
        VariantClear(&value);
        return DISP_E_TYPEMISMATCH;
    }
    Scalar s;
    if (HRESULT hr = readScalar(value, s); FAILED(hr)) {
        VariantClear(&value);
        return hr;
    }
    auto fail = [&](HRESULT hr) {
        VariantClear(&value);
        return hr;
    };
    if (s.kind == Scalar::Null && vt != VT_EMPTY)
        return fail(DISP_E_TYPEMISMATCH);

    VARIANT r;
    r.vt = vt;
    LONGLONG si = 0;
    ULONGLONG ui = 0;
    HRESULT hr = S_OK;
    switch (vt) {
    case VT_EMPTY:
        break;
    case VT_NULL:
        return fail(DISP_E_TYPEMISMATCH);
    case VT_I1:
        hr = toInteger(s, -128, 127, si, ui);
        r.cVal = char(si);
        break;
    case VT_UI1:
        hr = toInteger(s, 0, 255, si, ui);
        r.bVal = BYTE(ui);
        break;
    case VT_I2:
        hr = toInteger(s, -32768, 32767, si, ui);
        r.iVal = SHORT(si);
        break;
    case VT_UI2:
        hr = toInteger(s, 0, 65535, si, ui);
        r.uiVal = USHORT(ui);
        break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        hr = toInteger(s, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), si, ui);
        r.lVal = LONG(si);
        break;
    case VT_UI4:
    case VT_UINT:
        hr = toInteger(s, 0, std::numeric_limits<ULONG>::max(), si, ui);
        r.ulVal = ULONG(ui);
        break;
    case VT_I8:
        hr = toInteger(s, (long double)std::numeric_limits<LONGLONG>::min(),
                       (long double)std::numeric_limits<LONGLONG>::max(), si, ui);
        r.llVal = si;
        break;
    case VT_UI8:
        hr = toInteger(s, 0, (long double)std::numeric_limits<ULONGLONG>::max(), si, ui);
        r.ullVal = ui;
        break;
    case VT_R4: {
        double d = 0;
        hr = toReal(s, d);
        if (SUCCEEDED(hr) && std::fabs(d) > FLT_MAX)
            hr = DISP_E_OVERFLOW;
        r.fltVal = float(d);
        break;
    }
    case VT_R8:
        hr = toReal(s, r.dblVal);
        break;
    case VT_CY: {
        double d = 0;
        if (s.kind == Scalar::Int || s.kind == Scalar::Bool) {
            if (s.i > std::numeric_limits<LONGLONG>::max() / 10000 || s.i < std::numeric_limits<LONGLONG>::min() / 10000)
                hr = DISP_E_OVERFLOW;
            r.cyVal.int64 = s.i * 10000;
            break;
        }
        hr = toReal(s, d);
        if (SUCCEEDED(hr)) {
            const double scaled = roundHalfEven(d * 10000.0);
            if (std::fabs(scaled) >= 9.2233720368547758e18)
                hr = DISP_E_OVERFLOW;
            else
                r.cyVal.int64 = LONGLONG(scaled);
        }
        break;
    }
    case VT_DATE: {
        double d = 0;
        if (s.kind == Scalar::Text)
            hr = parseDateText(s.text, d) ? S_OK : toReal(s, d);
        else
            hr = toReal(s, d);
        if (SUCCEEDED(hr) && (d < kMinDate - 1 || d > kMaxDate))
            hr = DISP_E_OVERFLOW;
        r.date = d;
        break;
    }
    case VT_BOOL: {
        if (s.kind == Scalar::Text) {
            const QString t = s.text.trimmed();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("#TRUE#")) {
                r.boolVal = VARIANT_TRUE;
                break;
            }
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("#FALSE#")) {
                r.boolVal = VARIANT_FALSE;
                break;
            }
        }
        double d = 0;
        hr = toReal(s, d);
        r.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case VT_BSTR: {
        QString text;
        switch (s.kind) {
        case Scalar::Empty:
            break;
        case Scalar::Int:
            text = QString::number(s.i);
            break;
        case Scalar::UInt:
            text = QString::number(s.u);
            break;
        case Scalar::Real:
            text = formatDouble(s.r, value.vt == VT_R4 ? 7 : 15);
            break;
        case Scalar::Currency:
            text = formatDouble(double(s.i) / 10000.0, 19);
            break;
        case Scalar::Date:
            text = formatDate(s.r);
            break;
        case Scalar::Bool:
            text = (flags & VARIANT_ALPHABOOL) ? (s.i ? QStringLiteral("True") : QStringLiteral("False"))
                                               : (s.i ? QStringLiteral("-1") : QStringLiteral("0"));
            break;
        default:
            hr = DISP_E_TYPEMISMATCH;
        }
        if (SUCCEEDED(hr)) {
            r.bstrVal = SysAllocQString(text);
            if (!r.bstrVal)
                hr = E_OUTOFMEMORY;
        }
        break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        if (s.kind != Scalar::Object || !s.object) {
            hr = DISP_E_TYPEMISMATCH;
            break;
        }
        void* p = nullptr;
        hr = s.object->QueryInterface(vt == VT_UNKNOWN ? IUnknown::iid : IDispatch::iid, &p);
        if (FAILED(hr))
            hr = DISP_E_TYPEMISMATCH;
        r.punkVal = static_cast<IUnknown*>(p);
        break;
    }
    default:
        return fail(DISP_E_BADVARTYPE);
    }
    if (FAILED(hr))
        return fail(hr);
    return finish(r);
}

HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID, USHORT flags, VARTYPE vt)
{
    return VariantChangeType(dest, src, flags, vt);
}

namespace Platform::Com {

Variant Variant::fromLong(LONG v)
{
    Variant r;
    r.vt = VT_I4;
    r.lVal = v;
    return r;
}

Variant Variant::fromDouble(double v)
{
    Variant r;
    r.vt = VT_R8;
    r.dblVal = v;
    return r;
}

Variant Variant::fromBool(bool v)
{
    Variant r;
    r.vt = VT_BOOL;
    r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
}

Variant Variant::fromString(const QString& s)
{
    Variant r;
    r.vt = VT_BSTR;
    r.bstrVal = SysAllocQString(s);
    return r;
}

Variant Variant::fromDate(DATE d)
{
    Variant r;
    r.vt = VT_DATE;
    r.date = d;
    return r;
}

SAFEARRAY* MakeBstrVector(const QStringList& texts)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, ULONG(texts.size()));
    if (!array)
        return nullptr;
    for (LONG i = 0; i < LONG(texts.size()); ++i) {
        BStr text(texts[int(i)]);
        if (FAILED(SafeArrayPutElement(array, &i, text.get()))) {
            SafeArrayDestroy(array);
            return nullptr;
        }
    }
    return array;
}

HRESULT PutBstrVector(VARIANT* out, const QStringList& texts)
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    SAFEARRAY* array = MakeBstrVector(texts);
    if (!array)
        return E_OUTOFMEMORY;
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = array;
    return S_OK;
}

QStringList ReadBstrVector(const VARIANT* value)
{
    QStringList texts;
    // The elements are copied out at the array's own size: only an array of texts is read.
    VARTYPE held = VT_EMPTY;
    if (!value || value->vt != (VT_ARRAY | VT_BSTR) || !value->parray ||
        SafeArrayGetDim(value->parray) != 1 || FAILED(SafeArrayGetVartype(value->parray, &held)) ||
        held != VT_BSTR)
        return texts;
    LONG low = 0, high = -1;
    if (FAILED(SafeArrayGetLBound(value->parray, 1, &low)) || FAILED(SafeArrayGetUBound(value->parray, 1, &high)))
        return texts;
    for (LONG i = low; i <= high; ++i) {
        BSTR text = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(value->parray, &i, &text)))
            texts << QStringFromBSTR(text);
        SysFreeString(text);
    }
    return texts;
}

Variant Variant::fromUnknown(IUnknown* p)
{
    Variant r;
    r.vt = VT_UNKNOWN;
    r.punkVal = p;
    if (p)
        p->AddRef();
    return r;
}

} // namespace Platform::Com
