// Reading a VARIANT as another type: by-reference values, numbers, texts and dates converted
// with the rounding, range checks and error codes callers of VariantChangeType rely on.
#include "Platform/Base/CNumeric.h"
#include "Platform/Com/Automation.h"

#include <QDate>
#include <QTimeZone>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Reads the value a by-reference variant points to into a plain variant (copied).
HRESULT dereference(VARIANT* dest, const VARIANT* src)
{
    // Only the by-reference bit is dropped. An array bit stays in vt, so the check below can still
    // see it.
    const VARTYPE vt = src->vt & ~VT_BYREF;
    // The pointer members share storage with byref, so this one null check covers every read
    // through a pointer below.
    if (!src->byref)
        return E_INVALIDARG;
    VARIANT v;
    v.vt = vt;
    // Arrays go first because a type with the array bit set matches none of the case labels in the
    // switch.
    if (vt & VT_ARRAY) {
        v.parray = *src->pparray;
        return VariantCopy(dest, &v);
    }
    switch (vt) {
    case VT_VARIANT:
        // The inner variant may itself be by reference, so the call goes back through
        // VariantCopyInd, which follows the next pointer in turn until a plain value is reached.
        return VariantCopyInd(dest, src->pvarVal);
    case VT_I1:
    case VT_UI1:
        // Signed and unsigned bytes share this copy: only the bits move, and v.vt still says how
        // they are to be read. The wider groups below work the same way.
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
        // A VT_R4 travels here as 32 raw bits. No integer conversion takes place, so the float
        // arrives unchanged.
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
        // The string is only borrowed from the source here, as are the array above and the
        // interface below. v must therefore not be cleared; the VariantCopy at the end makes the
        // copy that dest owns.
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
    // The kind decides which field is valid: i for Int, Currency and Bool, u for UInt, r for Real
    // and Date, text for Text, object for Object. A Currency keeps its ten-thousandths in i, so
    // 1.25 is held as 12500.
    enum Kind { Empty, Null, Int, UInt, Real, Currency, Date, Bool, Text, Object } kind = Empty;
    LONGLONG i = 0;
    ULONGLONG u = 0;
    double r = 0;
    QString text;
    // Borrowed without a reference, so it can be used only while the variant it was read from is
    // still uncleared.
    IUnknown* object = nullptr;
};

// Expects a plain value: a type that still carries the by-reference or array bit matches no case
// and ends in DISP_E_BADVARTYPE.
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
        // Every 32-bit unsigned value fits in the signed 64-bit field, so only VT_UI8 needs the
        // separate UInt kind.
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
        // Any nonzero boolVal is normalised to -1, so a stored 5 also counts as TRUE in the checks
        // for -1 later on.
        s.kind = Scalar::Bool, s.i = v.boolVal ? -1 : 0;
        break;
    case VT_BSTR:
        s.kind = Scalar::Text, s.text = QStringFromBSTR(v.bstrVal);
        break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        // The pointer may be null. The interface targets in VariantChangeType test for that before
        // they use it.
        s.kind = Scalar::Object, s.object = v.punkVal;
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
double roundHalfEven(double x)
{
    // nearbyint follows the current rounding mode, so the mode is set for this call and then put
    // back; otherwise the result would depend on what the caller had set, or the caller's mode
    // would be lost.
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
    // The integer reading comes first so that large whole numbers keep all their digits:
    // "9007199254740993" is exact in asInt, while a double can only hold 9007199254740992.
    asInt = t.toLongLong(&ok);
    if (ok) {
        integral = true;
        out = double(asInt);
        return true;
    }
    // Texts such as "1e3" or "2.5", and whole numbers beyond 64 bits, get here. For them only out
    // is meaningful, which is what integral == false tells the caller.
    integral = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

// Tries the full formats in turn, then a time alone. The whole trimmed text has to match a format,
// so a date with trailing words is refused.
bool parseDateText(const QString& text, double& out)
{
    const QString t = text.trimmed();
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                            "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(fmt));
        // The first format that matches decides: if DateFromQDateTime then refuses the value, no
        // other format is tried.
        if (dt.isValid())
            return DateFromQDateTime(dt, out);
    }
    const QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    if (time.isValid()) {
        // A time alone becomes a fraction of day 0: "06:00:00" is 21600000 ms, which gives 0.25.
        out = time.msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    return false;
}

// The precision counts significant digits, and %G drops trailing zeros and switches to an exponent
// for large or tiny values: with 15 digits, 2.50 prints as 2.5 and 1e15 as 1E+15.
QString formatDouble(double d, int precision)
{
    return QString::fromLatin1(Platform::cFormat("%.*G", precision, d));
}

QString formatDate(double d)
{
    QDateTime dt;
    // A number that is no valid date is still given as text, in its plain numeric form.
    if (!QDateTimeFromDate(d, dt))
        return formatDouble(d, 15);
    const bool hasTime = dt.time().msecsSinceStartOfDay() != 0;
    // Day 0 with a time stands for a time alone, so the date part is left out: 0.25 gives
    // "06:00:00". At exactly 0 there is no time, and the date is printed instead.
    if (std::trunc(d) == 0 && hasTime)
        return dt.toString(QStringLiteral("HH:mm:ss"));
    if (!hasTime)
        return dt.toString(QStringLiteral("yyyy-MM-dd"));
    // Milliseconds are dropped from the text, though they do count for hasTime: half a second past
    // midnight prints as 00:00:00.
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The value as a double, for the real, currency and date targets.
HRESULT toReal(const Scalar& s, double& out)
{
    // Null and Object have no numeric reading and fall to the default, a type mismatch.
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
HRESULT toInteger(const Scalar& s, long double lo, long double hi, LONGLONG& outSigned,
                  ULONGLONG& outUnsigned)
{
    // A double has only 53 bits of precision, too few for large 64-bit integers. Where long double
    // has at least 64, as on x86 Linux, they pass through exactly.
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
        // Division truncates toward zero, so q and r carry the sign of the amount. 2.5 is 25000: q
        // = 2, r = 5000, q is even and stays 2. 3.5 gives q = 3, which is odd and becomes 4; -3.5
        // becomes -4 in the second branch.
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
        // Whole numbers in text bypass the double, so they keep the exact value parseNumber found.
        v = integral ? (long double)i : (long double)roundHalfEven(d);
        break;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
    // A lower bound of 0 marks an unsigned target. TRUE gives 255 for VT_UI1, while signed targets
    // keep -1; without this step the range check would refuse TRUE for every unsigned type.
    if (s.kind == Scalar::Bool && s.i == -1 && lo == 0) {
        v = hi; // TRUE in an unsigned type is all bits set
    }
    // The range is checked after rounding: for VT_UI1, 255.4 rounds to 255 and passes, while 255.5
    // rounds to 256 and overflows.
    if (v < lo || v > hi)
        return DISP_E_OVERFLOW;
    // Each cast is made only when the value fits its type, since an out-of-range conversion is
    // undefined. A value above the signed maximum leaves outSigned at 0 and is delivered in
    // outUnsigned alone.
    outSigned = v < 0 ? LONGLONG(v) : 0;
    outUnsigned = v >= 0 ? ULONGLONG(v) : 0;
    if (v >= 0 && v <= (long double)std::numeric_limits<LONGLONG>::max())
        outSigned = LONGLONG(v);
    return S_OK;
}

} // namespace

// For a by-reference source the value is copied into tmp before dest is cleared, so dest may be
// src itself or own what src points to. If the copy fails, dest keeps its old value.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!(src->vt & VT_BYREF))
        return VariantCopy(dest, src);
    VARIANT tmp;
    if (HRESULT hr = dereference(&tmp, src); FAILED(hr))
        return hr;
    // The plain assignment hands over what tmp owns, so tmp must not be cleared afterwards.
    VariantClear(dest);
    *dest = tmp;
    return S_OK;
}

// Works in three steps: copy the source to value, read it into a Scalar, and build the result in r
// for the wanted type. dest is touched only in finish, so every error return leaves it as it was.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    VARIANT value; // a plain copy of the source, so that dest may be src
    if (HRESULT hr = VariantCopyInd(&value, src); FAILED(hr))
        return hr;
    // Takes over ownership of result: dest is cleared first to free its old content, and the
    // caller must not clear result again.
    auto finish = [&](VARIANT& result) {
        VariantClear(&value);
        VariantClear(dest);
        *dest = result;
        return S_OK;
    };
    // This test comes before the array and Null checks, so an array asked for as its own type, or
    // a Null asked for as VT_NULL, is simply copied.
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
    // Frees the working copy. From here on s may borrow an object from value, so this may run only
    // once s.object is no longer needed.
    auto fail = [&](HRESULT hr) {
        VariantClear(&value);
        return hr;
    };
    // VT_EMPTY is the one other type a Null converts to; Null to VT_NULL has already returned
    // above.
    if (s.kind == Scalar::Null && vt != VT_EMPTY)
        return fail(DISP_E_TYPEMISMATCH);

    // r is not cleared on failure, so a case that sets an error must leave nothing in it that
    // needs freeing.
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
        // When toInteger fails, si and ui are still 0, and the narrowed value is discarded by the
        // check of hr after the switch. The other integer targets rely on this too.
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
        // A double such as 1e39 is finite, so toReal accepts it, yet it lies beyond the largest
        // float.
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
        // Whole numbers are scaled in integer arithmetic, which stays exact where a double would
        // lose digits. The largest amount accepted is 922337203685477.
        if (s.kind == Scalar::Int || s.kind == Scalar::Bool) {
            if (s.i > std::numeric_limits<LONGLONG>::max() / 10000 ||
                s.i < std::numeric_limits<LONGLONG>::min() / 10000)
                hr = DISP_E_OVERFLOW;
            r.cyVal.int64 = s.i * 10000;
            break;
        }
        hr = toReal(s, d);
        if (SUCCEEDED(hr)) {
            const double scaled = roundHalfEven(d * 10000.0);
            // The constant is 2^63 as a double, one more than the largest LONGLONG. The comparison
            // includes equality because that value itself no longer fits.
            if (std::fabs(scaled) >= 9.2233720368547758e18)
                hr = DISP_E_OVERFLOW;
            else
                r.cyVal.int64 = LONGLONG(scaled);
        }
        break;
    }
    case VT_DATE: {
        double d = 0;
        // Text is tried as a date first and then as a day count, so both "2024-01-31" and
        // "45000.5" are accepted.
        if (s.kind == Scalar::Text)
            hr = parseDateText(s.text, d) ? S_OK : toReal(s, d);
        else
            hr = toReal(s, d);
        // In automation dates before day 0 the time fraction counts away from zero: -1.25 is 06:00
        // on day -1. A time on day kMinDate is thus a number below kMinDate, and the extra 1
        // leaves room for it.
        if (SUCCEEDED(hr) && (d < kMinDate - 1 || d > kMaxDate))
            hr = DISP_E_OVERFLOW;
        r.date = d;
        break;
    }
    case VT_BOOL: {
        // The words are tried first, then any other text is read as a number: "2" gives TRUE,
        // "0.0" gives FALSE and "yes" is a type mismatch. Only the plain words ignore case; the
        // forms with # must match exactly.
        if (s.kind == Scalar::Text) {
            const QString t = s.text.trimmed();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("#TRUE#")) {
                r.boolVal = VARIANT_TRUE;
                break;
            }
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
                t == QLatin1String("#FALSE#")) {
                r.boolVal = VARIANT_FALSE;
                break;
            }
        }
        double d = 0;
        hr = toReal(s, d);
        // Nothing is rounded before the test, so 0.4 is TRUE.
        r.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case VT_BSTR: {
        QString text;
        // Text has no case because a VT_BSTR source already returned as the same type. An object
        // ends in the default.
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
            // A float widened to double shows its binary error beyond 7 digits: 0.1f would print
            // as 0.100000001490116 with 15 digits, but prints as 0.1 with 7.
            text = formatDouble(s.r, value.vt == VT_R4 ? 7 : 15);
            break;
        case Scalar::Currency:
            text = formatDouble(double(s.i) / 10000.0, 19);
            break;
        case Scalar::Date:
            text = formatDate(s.r);
            break;
        case Scalar::Bool:
            // This is the only place where flags is read, so other flags have no effect.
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
        // QueryInterface returns a pointer with its own reference, which r takes over. It must run
        // before finish clears value and drops the reference that s.object borrows.
        hr = s.object->QueryInterface(vt == VT_UNKNOWN ? IUnknown::iid : IDispatch::iid, &p);
        // Callers see one error for every failed query, whatever code the object gave.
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

// The locale is ignored: numbers and dates are read and written the same way for every LCID.
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID, USHORT flags, VARTYPE vt)
{
    return VariantChangeType(dest, src, flags, vt);
}
