/*
 * Wraps a QFont in an automation object and turns such an object back into a QFont. Outgoing,
 * MakeFontDispatch copies the font into a new CFontDispatch, whose Invoke sorts calls into get and
 * put on that one copy, so a put does not reach the font it was made from. Incoming,
 * ReadFontDispatch asks an object for the same members through InvokeMember and coerces each
 * answer. A put and a read hold sizes to the same range, 1 to kMaxPoints.
 */
#include "Common/TevOcx/FontDispatch.h"

#include "Common/TevOcx/InvokeMember.h"

#include <algorithm>
#include <cmath>

namespace TevOcx {

namespace {

constexpr double kMaxPoints = 1638.0; // the largest size a font description carries

// Font weights as font objects give them (100 .. 900) and as Qt keeps them.
int toOleWeight(const QFont& font)
{
    return std::clamp(int(font.weight()), 100, 900);
}

class CFontDispatch final : public Platform::Com::ComObject<IDispatch> {
public:
    explicit CFontDispatch(const QFont& font) : m_font(font) {}

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override
    {
        // Get is tested first, so flags that combine it with other bits are answered as a get. A
        // plain method call or a put by reference ends in DISP_E_MEMBERNOTFOUND.
        if (flags & DISPATCH_PROPERTYGET)
            return get(member, result);
        if (flags & DISPATCH_PROPERTYPUT) {
            if (!params || params->cArgs != 1 || !params->rgvarg)
                return DISP_E_BADPARAMCOUNT;
            return put(member, params->rgvarg[0]);
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    HRESULT get(DISPID member, VARIANT* result)
    {
        if (!result)
            return E_POINTER;
        // Releases what the caller's variant holds, so it must come in initialised; for an unknown
        // member it goes back empty.
        VariantClear(result);
        switch (member) {
        case DISPID_FONT_NAME:
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocQString(m_font.family());
            return S_OK;
        case DISPID_FONT_SIZE:
            result->vt = VT_CY;
            // Currency counts ten-thousandths: 10.5 points go out as 105000. Rounding keeps a
            // product that lands just below a whole number from losing a unit.
            result->cyVal.int64 = std::llround(m_font.pointSizeF() * 10000.0);
            return S_OK;
        case DISPID_FONT_BOLD:
        case DISPID_FONT_ITALIC:
        case DISPID_FONT_UNDER:
        case DISPID_FONT_STRIKE: {
            // The case labels admit four members, so the last branch can only mean strikeout; a
            // label added here needs its own test.
            const bool on = member == DISPID_FONT_BOLD     ? m_font.bold()
                            : member == DISPID_FONT_ITALIC ? m_font.italic()
                            : member == DISPID_FONT_UNDER  ? m_font.underline()
                                                           : m_font.strikeOut();
            result->vt = VT_BOOL;
            result->boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        case DISPID_FONT_WEIGHT:
            result->vt = VT_I2;
            result->iVal = SHORT(toOleWeight(m_font));
            return S_OK;
        case DISPID_FONT_CHARSET:
            result->vt = VT_I2;
            result->iVal = 1; // the default character set: Qt chooses glyphs by the text
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    HRESULT put(DISPID member, const VARIANT& in)
    {
        Platform::Com::Variant v;
        switch (member) {
        case DISPID_FONT_NAME:
            if (FAILED(VariantChangeType(&v, &in, 0, VT_BSTR)))
                return DISP_E_TYPEMISMATCH;
            if (QStringFromBSTR(v.bstrVal).isEmpty())
                return E_INVALIDARG;
            m_font.setFamily(QStringFromBSTR(v.bstrVal));
            return S_OK;
        case DISPID_FONT_SIZE: {
            if (FAILED(VariantChangeType(&v, &in, 0, VT_R8)))
                return DISP_E_TYPEMISMATCH;
            // Written as a negated range so that NaN, which fails both comparisons, is refused as
            // well.
            if (!(v.dblVal >= 1.0 && v.dblVal <= kMaxPoints))
                return E_INVALIDARG;
            m_font.setPointSizeF(v.dblVal);
            return S_OK;
        }
        case DISPID_FONT_BOLD:
        case DISPID_FONT_ITALIC:
        case DISPID_FONT_UNDER:
        case DISPID_FONT_STRIKE: {
            if (FAILED(VariantChangeType(&v, &in, 0, VT_BOOL)))
                return DISP_E_TYPEMISMATCH;
            const bool on = v.boolVal != VARIANT_FALSE;
            if (member == DISPID_FONT_BOLD)
                m_font.setBold(on);
            else if (member == DISPID_FONT_ITALIC)
                m_font.setItalic(on);
            else if (member == DISPID_FONT_UNDER)
                m_font.setUnderline(on);
            else
                m_font.setStrikeOut(on);
            return S_OK;
        }
        case DISPID_FONT_WEIGHT:
            if (FAILED(VariantChangeType(&v, &in, 0, VT_I4)))
                return DISP_E_TYPEMISMATCH;
            // A weight outside the range is pulled in rather than refused: 1000 becomes 900 and 0
            // becomes 100. QFont derives bold from its weight, so this also changes what Bold
            // answers.
            m_font.setWeight(QFont::Weight(std::clamp(int(v.lVal), 100, 900)));
            return S_OK;
        case DISPID_FONT_CHARSET:
            return S_OK; // kept for callers that set it; Qt chooses glyphs by the text
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    QFont m_font;
};

// Fails alike for a member the object lacks and for an answer that will not convert, so callers
// treat both as absent.
bool read(IDispatch* object, DISPID member, VARTYPE type, Platform::Com::Variant& out)
{
    Platform::Com::Variant answer;
    if (FAILED(InvokeMember(object, member, DISPATCH_PROPERTYGET, {}, &answer)))
        return false;
    return SUCCEEDED(VariantChangeType(&out, &answer, 0, type));
}

} // namespace

ComPtr<IDispatch> MakeFontDispatch(const QFont& font)
{
    return ComPtr<IDispatch>(new CFontDispatch(font));
}

bool ReadFontDispatch(IDispatch* object, QFont& font)
{
    if (!object)
        return false;
    Platform::Com::Variant name, size;
    if (!read(object, DISPID_FONT_NAME, VT_BSTR, name) || !read(object, DISPID_FONT_SIZE, VT_R8, size))
        return false;
    const QString family = QStringFromBSTR(name.bstrVal);
    if (family.isEmpty() || !(size.dblVal >= 1.0 && size.dblVal <= kMaxPoints))
        return false;
    // Built aside and assigned at the end, so font keeps its value on every false return.
    QFont result(family);
    result.setPointSizeF(size.dblVal);
    Platform::Com::Variant v;
    // Weight comes first because setBold would replace an exact weight: 600 stays 600 here,
    // whereas Bold would make it 700. Bold is asked only when no weight can be read.
    if (read(object, DISPID_FONT_WEIGHT, VT_I4, v))
        result.setWeight(QFont::Weight(std::clamp(int(v.lVal), 100, 900)));
    else if (read(object, DISPID_FONT_BOLD, VT_BOOL, v))
        result.setBold(v.boolVal != VARIANT_FALSE);
    if (read(object, DISPID_FONT_ITALIC, VT_BOOL, v))
        result.setItalic(v.boolVal != VARIANT_FALSE);
    if (read(object, DISPID_FONT_UNDER, VT_BOOL, v))
        result.setUnderline(v.boolVal != VARIANT_FALSE);
    if (read(object, DISPID_FONT_STRIKE, VT_BOOL, v))
        result.setStrikeOut(v.boolVal != VARIANT_FALSE);
    font = result;
    return true;
}

} // namespace TevOcx
