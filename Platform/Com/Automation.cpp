/*
 * Implements the Automation value types in layers: BSTR strings, SAFEARRAY arrays, DATE conversion
 * and VARIANT. Copying and clearing pass down through them: a variant hands its array to the
 * SafeArray functions, which treat each element by its type and come back to the variant functions
 * for nested variants. Strings and arrays are copied in full, while interface pointers are shared
 * with an added reference, so each copy must be freed or cleared by itself. Zeroed memory counts
 * as an empty element throughout, which lets new or partly filled arrays be destroyed at any time.
 */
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

// Lays out a 4-byte length, the data and zero bytes, and returns the address of the data. Two
// characters take 4 + 4 + 3 = 11 bytes. The one byte beyond the terminator is for odd lengths:
// after 3 data bytes, zeros at offsets 3 to 5 still leave a whole zero character at offset 4.
BSTR allocBytes(const void* data, UINT bytes)
{
    auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR) + 1));
    if (!block)
        return nullptr;
    const std::uint32_t length = bytes;
    std::memcpy(block, &length, sizeof length);
    char* text = block + sizeof length;
    // Without source data the string has its full length in zeros, for the caller to fill in.
    if (data)
        std::memcpy(text, data, bytes);
    else
        std::memset(text, 0, bytes);
    std::memset(text + bytes, 0, sizeof(OLECHAR) + 1);
    return reinterpret_cast<BSTR>(text);
}

// Goes back from the text to the start of the allocation. That address, and not the BSTR itself,
// is what free needs and where the length lies.
char* blockOf(BSTR s)
{
    return reinterpret_cast<char*>(s) - sizeof(std::uint32_t);
}

} // namespace

// Counts up to the first zero character, so text with zeros inside has to go through
// SysAllocStringLen.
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

// The length is kept in bytes as given and may be odd.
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

// An odd last byte is not counted: 5 bytes are 2 characters.
UINT SysStringLen(BSTR s)
{
    return SysStringByteLen(s) / UINT(sizeof(OLECHAR));
}

BOOL SysReAllocStringLen(BSTR* s, const OLECHAR* text, UINT length)
{
    if (!s)
        return FALSE;
    // The copy is made before the old string is freed, so text may point into *s, and a failed
    // allocation leaves *s as it was.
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
    // Null text is a valid request that sets *s to null; a null copy is a failure only when there
    // was text.
    if (text && !fresh)
        return FALSE;
    SysFreeString(*s);
    *s = fresh;
    return TRUE;
}

// Takes the length from the QString, so embedded NULs survive. An empty text gives a BSTR of
// length 0, not a null one.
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

// The bytes one element takes in the array, or 0 for a type that arrays here do not hold;
// SafeArrayCreate refuses those.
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

// Releases what the element owns and leaves it empty, so the slot can be filled or destroyed
// again. Plain numbers own nothing and stay as they are.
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

// Writes over dest without releasing it, so dest must be fresh memory or hold nothing that is
// owned.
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
        // VariantCopy clears its destination first, and dest may still be uninitialised here.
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
    // The bounds are stored rightmost first: of three dimensions, number 1 is at index 2 and
    // number 3 at index 0.
    return psa->rgsabound[psa->cDims - dim];
}

// Checks each index against its dimension and adds up the element's position. In a 3 by 4 array
// with lower bounds 0, indices (2, 1) give 2 + 1 * 3 = 5. The pointer leads into the array's own
// data.
HRESULT elementPointer(SAFEARRAY* psa, const LONG* indices, void** ptr)
{
    if (!psa || !indices || !ptr)
        return E_INVALIDARG;
    // The leftmost index varies fastest.
    size_t offset = 0, stride = 1;
    for (UINT dim = 1; dim <= psa->cDims; ++dim) {
        const SAFEARRAYBOUND& b = boundOf(psa, dim);
        // Computed in 64 bits, since a large index minus a negative lower bound can exceed a LONG.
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
    // The product starts from the element size, so the check covers the byte count and not only
    // the number of elements. Later offsets into the data rely on it.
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
    // Zeros make each element a valid empty one: a null string, a null pointer or an empty
    // variant. An array without elements still gets one byte, so null means failure.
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

// Refuses while locks are held, as someone may still be using the data pointer. Null counts as
// already destroyed, which lets a variant with a null array be cleared.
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

// The caller receives its own copy and must free the string, release the pointer or clear the
// variant. What out held before is overwritten, not released.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* out)
{
    void* p = nullptr;
    if (!out)
        return E_INVALIDARG;
    if (HRESULT hr = elementPointer(psa, indices, &p); FAILED(hr))
        return hr;
    return copyElement(psa->vt, out, p, psa->cbElements);
}

// The meaning of in depends on the element type: for strings and interfaces it is the pointer
// itself, for other types the address of the value. The array stores its own copy or reference,
// and the caller keeps what it passed.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, const void* in)
{
    void* p = nullptr;
    if (HRESULT hr = elementPointer(psa, indices, &p); FAILED(hr))
        return hr;
    if (psa->vt == VT_BSTR) {
        // A BSTR element is put from the pointer itself.
        BSTR s = static_cast<BSTR>(const_cast<void*>(in));
        // Copied before the old element is destroyed, so an element's own string can be put back
        // into it.
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        destroyElement(VT_BSTR, p);
        *static_cast<BSTR*>(p) = copy;
        return S_OK;
    }
    if (psa->vt == VT_UNKNOWN || psa->vt == VT_DISPATCH) {
        auto* u = static_cast<IUnknown*>(const_cast<void*>(in));
        // The reference is added before the old one is released; otherwise putting the same object
        // back could destroy it in between.
        if (u)
            u->AddRef();
        destroyElement(psa->vt, p);
        *static_cast<IUnknown**>(p) = u;
        return S_OK;
    }
    if (!in)
        return E_INVALIDARG;
    // The element is always a valid variant, as the array began zeroed, so VariantCopy can clear
    // it first.
    if (psa->vt == VT_VARIANT)
        return VariantCopy(static_cast<VARIANT*>(p), static_cast<const VARIANT*>(in));
    std::memcpy(p, in, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    // Locks are counted: each one needs its own unlock before the array can be destroyed or
    // resized.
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
    // The lock keeps the data from being moved or freed while the caller uses the pointer;
    // SafeArrayUnaccessData ends it.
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
    // Collected leftmost first, the order SafeArrayCreate expects. Passing the stored bounds
    // directly would reverse the dimensions.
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
            // Elements not reached yet are still zero, so a partly filled copy can be destroyed
            // like a complete one.
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *out = copy;
    return S_OK;
}

// Changes only the rightmost dimension, so the elements that remain keep their positions. Cutting
// a 3 by 4 array to 3 by 2 keeps elements 0 to 5 and destroys 6 to 11.
HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* bound)
{
    if (!psa || !bound)
        return E_INVALIDARG;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    // The rightmost dimension varies slowest: resizing it cuts or extends the end of the data.
    size_t inner = 1;
    // Starts at 1, because index 0 holds the rightmost dimension, the one being replaced.
    for (USHORT d = 1; d < psa->cDims; ++d)
        inner *= psa->rgsabound[d].cElements;
    const size_t oldCount = elementCount(psa);
    size_t newCount = 0, bytes = 0;
    if (__builtin_mul_overflow(inner, size_t(bound->cElements), &newCount) ||
        __builtin_mul_overflow(newCount, size_t(psa->cbElements), &bytes))
        return E_OUTOFMEMORY;
    // Must come before realloc, which would drop the strings and references in the cut part
    // without freeing them.
    for (size_t i = newCount; i < oldCount; ++i)
        destroyElement(psa->vt, static_cast<char*>(psa->pvData) + i * psa->cbElements);
    void* data = std::realloc(psa->pvData, bytes ? bytes : 1);
    if (!data)
        return E_OUTOFMEMORY;
    // realloc leaves the added part undefined; zeros turn it into empty elements.
    if (newCount > oldCount)
        std::memset(static_cast<char*>(data) + oldCount * psa->cbElements, 0,
                    (newCount - oldCount) * psa->cbElements);
    psa->pvData = data;
    // The lower bound is replaced too, so existing elements may answer to new indices.
    psa->rgsabound[0] = *bound;
    return S_OK;
}

// ---- DATE ------------------------------------------------------------------------------------

namespace {
constexpr double kMinDate = -657434.0;         // 0100-01-01
constexpr double kMaxDate = 2958465.999999999; // 9999-12-31 23:59:59.999
// Day 0 of a DATE; the whole part counts days from here and the fraction is the time of day.
const QDate kDateBase(1899, 12, 30);
} // namespace

// Uses the date and clock time as they stand in dt, without converting between time zones.
bool DateFromQDateTime(const QDateTime& dt, DATE& out)
{
    if (!dt.isValid())
        return false;
    const QDate date = dt.date();
    if (date < QDate(100, 1, 1) || date > QDate(9999, 12, 31))
        return false;
    const qint64 days = kDateBase.daysTo(date);
    const double fraction = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day 0 the fraction still runs away from zero: 1899-12-29 at 06:00 is day -1 with a
    // quarter, stored as -1.25 and not -0.75.
    out = days >= 0 ? double(days) + fraction : double(days) - fraction;
    return true;
}

bool QDateTimeFromDate(DATE d, QDateTime& out)
{
    // The earliest day reaches almost one whole number below kMinDate, since its time of day is
    // subtracted; the small term shuts out the next whole day.
    if (!std::isfinite(d) || d < kMinDate - 1 + 1e-9 || d > kMaxDate)
        return false;
    const double days = std::trunc(d);
    // The fraction's sign is dropped, so -1.25 reads as day -1 at 06:00, and 0.25 and -0.25 are
    // the same moment. Rounding may give a full 86400000 ms, which addMSecs carries into the next
    // day.
    const qint64 ms = std::llround(std::fabs(d - days) * 86400000.0);
    // Built in UTC, where no daylight saving change can shift or skip the time being added.
    QDateTime result(kDateBase.addDays(qint64(days)), QTime(0, 0), Qt::UTC);
    out = result.addMSecs(ms);
    return out.isValid();
}

// ---- VARIANT ---------------------------------------------------------------------------------

void VariantInit(VARIANT* v)
{
    if (!v)
        return;
    // Overwrites without releasing anything: meant for fresh memory, while a variant that holds a
    // value goes through VariantClear.
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    // A by-reference variant only points at someone else's value, so nothing is freed for it.
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY) {
            // A locked array cannot be destroyed; the error is returned and the variant keeps it.
            if (HRESULT hr = SafeArrayDestroy(v->parray); FAILED(hr))
                return hr;
        } else {
            switch (v->vt) {
            case VT_BSTR:
                SysFreeString(v->bstrVal);
                break;
            case VT_UNKNOWN:
            case VT_DISPATCH:
                // Serves VT_DISPATCH as well, since an IDispatch pointer is also an IUnknown
                // pointer.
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
    // The copy is completed here before dest is touched. A failure leaves dest unchanged, and src
    // may lie inside something that dest owns, such as an element of its array.
    VARIANT tmp;
    tmp.vt = src->vt;
    // Carries over the payload as raw bits. That is enough for numbers and by-reference pointers;
    // owned strings, arrays and interfaces are replaced or referenced below.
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
    // VARIANT_TRUE is -1, not 1, so the value must be chosen and not converted from the bool.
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

// Builds a one-dimensional array from index 0. Each element gets its own copy of the text, so the
// temporary BStr can go at the end of each round. The caller owns the result.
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
    // Whatever out held is not released, so it should own nothing on entry. If the array cannot be
    // made, out stays VT_EMPTY.
    VariantInit(out);
    SAFEARRAY* array = MakeBstrVector(texts);
    if (!array)
        return E_OUTOFMEMORY;
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = array;
    return S_OK;
}

// Gives an empty list for anything but a one-dimensional array of strings, so callers cannot tell
// a wrong type from an empty array.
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
    // Runs over the array's own bounds, which need not start at 0.
    for (LONG i = low; i <= high; ++i) {
        BSTR text = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(value->parray, &i, &text)))
            texts << QStringFromBSTR(text);
        // SafeArrayGetElement handed over a copy that has to be freed here; after a failed read it
        // is still null, which SysFreeString ignores.
        SysFreeString(text);
    }
    return texts;
}

Variant Variant::fromUnknown(IUnknown* p)
{
    Variant r;
    r.vt = VT_UNKNOWN;
    r.punkVal = p;
    // The variant gets a reference of its own; the caller's stays with the caller. A null pointer
    // is stored as VT_UNKNOWN all the same.
    if (p)
        p->AddRef();
    return r;
}

} // namespace Platform::Com
