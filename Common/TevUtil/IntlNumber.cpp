/*
 * Shows a double as text with a locale's decimal and minus characters, and reads such text back.
 * Loading the locale's settings comes before any formatting, since both formatting and parsing
 * depend on the stored separators and digit count. Most changes to the value or locale end in a
 * reformat, which keeps the text, sign and split parts in step with the number. While a settings
 * scope is open on a thread, the locale items are read once per locale and shared by the numbers
 * made there.
 */
#include "Common/TevUtil/IntlNumber.h"
#include "Platform/Locale/Locale.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace TevUtil {

namespace {

// The "%.*f" and "%.*e" conversions of the C library (correctly rounded), whatever LC_NUMERIC says.
QString cConvert(double value, std::chars_format format, int precision)
{
    // Room for the longest fixed form, 309 digits before the point plus sign and point, beyond the
    // requested decimals. to_chars writes no terminating zero, so the length comes from
    // result.ptr.
    std::vector<char> buffer(size_t(precision) + 400);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return QString::fromLatin1(buffer.data(), qsizetype(result.ptr - buffer.data()));
}

// "1.00e+06" -> "1.00e+006": exponents keep at least three digits.
void widenExponent(QString& text)
{
    // Infinity and NaN have no exponent and pass through unchanged.
    const qsizetype e = text.indexOf(u'e');
    if (e < 0 || e + 2 > text.size())
        return;
    const qsizetype digitsAt = e + 2; // after the exponent's sign
    const qsizetype count = text.size() - digitsAt;
    if (count < 3)
        text.insert(digitsAt, QString(3 - count, u'0'));
}

QChar firstOr(const QString& text, QChar fallback)
{
    return text.isEmpty() ? fallback : text.at(0);
}

// The settings read inside the thread's open scopes, by locale.
struct SettingsRead {
    DWORD locale;
    QString decimal, thousand, negative, accepted;
    NUMBERFMT fmt;
};
struct SettingsCache {
    int scopes = 0;
    std::vector<SettingsRead> read;
};
// One cache per thread needs no lock, but a scope must end on the thread that opened it, or the
// counts go wrong.
thread_local SettingsCache t_settings;

} // namespace

CIntlNumberSettingsScope::CIntlNumberSettingsScope()
{
    ++t_settings.scopes;
}

CIntlNumberSettingsScope::~CIntlNumberSettingsScope()
{
    // Scopes nest; the entries last until the outermost one ends, so settings changed later are
    // read afresh.
    if (--t_settings.scopes == 0)
        t_settings.read.clear();
}

CIntlNumber::CIntlNumber(double value, int digits) : m_value(value)
{
    // Must run first: Format takes its separators and default digit count from here. A negative
    // digits keeps the locale's count.
    InitFormat();
    Format(digits);
}

CIntlNumber::CIntlNumber(DWORD locale, double value, int digits) : m_value(value), m_locale(locale)
{
    InitFormat();
    Format(digits);
}

CIntlNumber::CIntlNumber(const CIntlNumber& other)
{
    *this = other;
}

CIntlNumber::~CIntlNumber() = default;

void CIntlNumber::InitFormat()
{
    if (t_settings.scopes > 0) {
        for (const SettingsRead& r : t_settings.read) {
            if (r.locale == m_locale) {
                m_decimal = r.decimal;
                m_thousand = r.thousand;
                m_negative = r.negative;
                m_accepted = r.accepted;
                m_fmt = r.fmt;
                return;
            }
        }
    }
    using namespace Platform::Locale;
    auto item = [this](LCTYPE type) { return localeInfo(m_locale, type); };
    m_decimal = item(LOCALE_SDECIMAL);
    m_thousand = item(LOCALE_STHOUSAND);
    m_negative = item(LOCALE_SNEGATIVESIGN);
    // Decimal and minus need a character for Format to write, hence the fallbacks. An empty
    // thousand separator is kept and means no grouping.
    if (m_decimal.isEmpty())
        m_decimal = QStringLiteral(".");
    if (m_negative.isEmpty())
        m_negative = QStringLiteral("-");
    // Like atoi: the leading number of the item ("3;0" gives 3), 0 when there is none.
    auto number = [&](LCTYPE type) {
        const QString text = item(type);
        qsizetype n = 0;
        while (n < text.size() && text.at(n).isDigit())
            ++n;
        return UINT(text.left(n).toUInt());
    };
    m_fmt.NumDigits = number(LOCALE_IDIGITS);
    m_fmt.LeadingZero = number(LOCALE_ILZERO);
    m_fmt.Grouping = number(LOCALE_SGROUPING);
    m_fmt.NegativeOrder = number(LOCALE_INEGNUMBER);
    m_fmt.DecimalSep = m_decimal;
    m_fmt.ThousandSep = m_thousand;
    // The characters that Parse lets through in its first pass, built after the fallbacks so that
    // they are included.
    m_accepted = QStringLiteral("0123456789") + m_decimal + m_thousand + m_negative;
    if (t_settings.scopes > 0)
        t_settings.read.push_back({m_locale, m_decimal, m_thousand, m_negative, m_accepted, m_fmt});
}

void CIntlNumber::Set_Locale(DWORD locale)
{
    // Reloading replaces the whole of m_fmt, so a digit count set earlier gives way to the new
    // locale's. The text is not rebuilt here; the callers do that.
    m_locale = locale;
    InitFormat();
}

void CIntlNumber::SetNumDigits(int digits)
{
    if (digits >= 0)
        m_fmt.NumDigits = UINT(digits);
}

void CIntlNumber::SplitNumber(const double& value, double& sign, double& integer, double& fraction) const
{
    // The parts are those of the magnitude: -2.75 gives sign -1, integer 2 and fraction 0.75.
    sign = value < 0.0 ? -1.0 : 1.0;
    const double magnitude = std::fabs(value);
    integer = std::floor(magnitude);
    fraction = magnitude - integer;
}

QString CIntlNumber::Format(int digits)
{
    SetNumDigits(digits);
    const int count = int(m_fmt.NumDigits);
    const double magnitude = std::fabs(m_value);
    // Zero and magnitudes strictly between 1e-6 and 1e6 are written out, others take an exponent:
    // with two digits 1234.5 gives 1234.50 and 1000000 gives 1.00e+006. No group separators are
    // inserted.
    if (m_value == 0.0 || (magnitude > 1e-6 && magnitude < 1e6)) {
        m_text = cConvert(m_value, std::chars_format::fixed, count);
        SplitNumber(m_value, m_sign, m_integer, m_fraction);
    } else {
        m_text = cConvert(m_value, std::chars_format::scientific, count);
        if (count == 0)
            m_text.insert(1 + (m_value < 0.0 ? 1 : 0), u'.'); // "%#.0e" keeps the point: "1.e+006"
        widenExponent(m_text);
        m_sign = m_value < 0.0 ? -1.0 : 1.0;
        m_integer = 0.0;
        m_fraction = 0.0;
    }
    const QChar decimal = firstOr(m_decimal, u'.');
    const QChar negative = firstOr(m_negative, u'-');
    // Done last, because the steps above look for the C forms. An exponent's minus is replaced
    // too, which is why Parse expects the locale's sign there.
    m_text.replace(u'.', decimal).replace(u'-', negative);
    m_valid = TRUE;
    return m_text;
}

QString CIntlNumber::Format(double value, int digits)
{
    m_value = value;
    return Format(digits);
}

QString CIntlNumber::Format(DWORD locale, int digits)
{
    // The locale goes first, since loading it resets the digit count that digits is then to
    // override.
    Set_Locale(locale);
    return Format(digits);
}

QString CIntlNumber::Format(DWORD locale, double value, int digits)
{
    m_value = value;
    return Format(locale, digits);
}

QString CIntlNumber::PadFormat(int digits, int width)
{
    const QString text = Format(digits);
    // Pads on the left and does not cut a longer text. The spaces are in the result alone; m_text
    // stays unpadded.
    return text.size() < width ? QString(width - text.size(), u' ') + text : text;
}

QString CIntlNumber::PadFormat(double value, int digits, int width)
{
    m_value = value;
    return PadFormat(digits, width);
}

QString CIntlNumber::PadFormat(DWORD locale, int digits, int width)
{
    Set_Locale(locale);
    return PadFormat(digits, width);
}

QString CIntlNumber::PadFormat(DWORD locale, double value, int digits, int width)
{
    m_value = value;
    return PadFormat(locale, digits, width);
}

DWORD CIntlNumber::SetLocale(DWORD locale)
{
    const DWORD previous = m_locale;
    Set_Locale(locale);
    Format(-1);
    return previous;
}

int CIntlNumber::SetDigits(int digits)
{
    const int previous = int(m_fmt.NumDigits);
    Format(digits);
    return previous;
}

NUMBERFMT CIntlNumber::SetFormat(const NUMBERFMT& format)
{
    const NUMBERFMT previous = m_fmt;
    m_fmt = format;
    m_decimal = format.DecimalSep;
    m_thousand = format.ThousandSep;
    return previous;
}

double CIntlNumber::SetNumber(double value)
{
    const double previous = m_value;
    m_value = value;
    Format(-1);
    return previous;
}

const CIntlNumber& CIntlNumber::operator=(double value)
{
    m_value = value;
    Format(-1);
    return *this;
}

const CIntlNumber& CIntlNumber::operator=(const CIntlNumber& other)
{
    if (this == &other)
        return *this;
    m_value = other.m_value;
    m_locale = other.m_locale;
    m_decimal = other.m_decimal;
    m_thousand = other.m_thousand;
    m_negative = other.m_negative;
    m_accepted = other.m_accepted;
    m_fmt = other.m_fmt;
    // The settings are copied, not read again from the locale; the text and the split parts are
    // rebuilt from them.
    Format(-1);
    return *this;
}

// Checks the characters, then walks the text once, building a plain C number in which group
// separators are dropped and the locale's signs replaced. A refusal clears m_valid and leaves the
// value and its text as they were.
BOOL CIntlNumber::Parse(const QString& text)
{
    auto fail = [this] {
        m_valid = FALSE;
        return FALSE;
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fail();
    const QChar decimal = firstOr(m_decimal, u'.');
    const QChar thousand = firstOr(m_thousand, u'\0');
    const QChar negative = firstOr(m_negative, u'-');
    // Where the locale groups with a (no-break) space, any space typed between digits is that
    // separator: people type the ordinary one.
    const bool spaceGroups = thousand.isSpace();
    auto isGroup = [&](QChar c) { return c == thousand || (spaceGroups && c.isSpace()); };

    // The exponent form that Format shows is accepted back.
    const QString accepted = m_accepted + QStringLiteral("eE+");
    for (QChar c : trimmed)
        if (!accepted.contains(c) && !isGroup(c))
            return fail();
    // Text left as displayed keeps the full value: 1.23456 shown as 1.23 is not cut down to 1.23.
    if (text == m_text)
        return TRUE;

    QByteArray plain;
    qsizetype i = 0;
    if (trimmed.at(0) == negative) {
        plain += '-';
        ++i;
    }
    bool seenDecimal = false, inExponent = false, exponentSigned = false;
    int mantissaDigits = 0, exponentDigits = 0;
    // A group separator counts only between groups of three digits left of the decimal
    // separator (the first group has one to three); anywhere else it would silently change the
    // number's magnitude ("0.75" typed where '.' groups is not 75).
    int groupDigits = 0;
    bool grouped = false;
    auto groupsEndWell = [&] { return !grouped || groupDigits == 3; };
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (isGroup(c) && !seenDecimal && !inExponent) {
            // "1,234,567" passes with groups of 1, 3 and 3; "1234,567" fails at the comma with
            // four digits, and ",5" with none.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return fail();
            grouped = true;
            groupDigits = 0;
            continue;
        }
        if (isGroup(c))
            return fail(); // after the decimal separator or in the exponent
        if (c.isDigit()) {
            plain += char(c.unicode());
            ++(inExponent ? exponentDigits : mantissaDigits);
            if (!seenDecimal && !inExponent)
                ++groupDigits;
        } else if (inExponent) {
            // One sign, right after the 'e'.
            if (exponentSigned || exponentDigits > 0 || (c != u'+' && c != negative))
                return fail();
            plain += c == u'+' ? '+' : '-';
            exponentSigned = true;
        } else if (c == decimal) {
            if (seenDecimal || !groupsEndWell())
                return fail();
            seenDecimal = true;
            plain += '.';
        } else if ((c == u'e' || c == u'E') && mantissaDigits > 0) {
            if (!seenDecimal && !groupsEndWell())
                return fail();
            inExponent = true;
            plain += 'e';
        } else {
            return fail(); // a negative sign inside the number, a '+' outside an exponent, ...
        }
    }
    // Refuses a lone sign or decimal separator, and an exponent without digits such as "1e".
    if (mantissaDigits == 0 || (inExponent && exponentDigits == 0))
        return fail();
    // The last group of a whole number is checked here, as no decimal separator or exponent came
    // to do it: "12,34" ends with two digits and fails.
    if (!seenDecimal && !inExponent && !groupsEndWell())
        return fail();
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // A number too large for a double, such as 1e999, is refused.
    if (!ok || !std::isfinite(value))
        return fail();
    m_value = value;
    // Rounding affects the text alone: 1.239 at two digits shows as 1.24 while m_value stays
    // 1.239.
    Format(-1);
    m_valid = TRUE;
    return TRUE;
}

} // namespace TevUtil
