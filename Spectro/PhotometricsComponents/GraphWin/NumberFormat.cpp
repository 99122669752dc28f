/*
 * Checks number formats supplied by callers and prints axis values with them. CheckNumberFormat
 * turns a format into one that can be handed to C formatting with a single double, and
 * FormatLabelSuitably relies on that before printing. The output uses the C decimal point;
 * CIntlString replaces it as a separate, later step.
 */
#include "Spectro/PhotometricsComponents/GraphWin/NumberFormat.h"

#include "Platform/Base/CNumeric.h"
#include "Platform/Locale/Locale.h"

#include <QRegularExpression>

#include <cmath>

namespace GraphWin {

bool CheckNumberFormat(const QString& format, QString* printable)
{
    static const QRegularExpression conversion(
        QStringLiteral("\\A%[-+ 0#]*[0-9]{0,2}(\\.[0-9]{0,2})?[fFeEgG]"));
    if (format.isEmpty()) {
        if (printable)
            printable->clear();
        return true;
    }
    QString out;
    int conversions = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return false;
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        const QStringView rest = QStringView(format).mid(i);
        // Stays doubled because the result is itself used as a printf format.
        if (rest.startsWith(QLatin1String("%%"))) {
            out += QLatin1String("%%");
            i += 2;
            continue;
        }
        // The value is passed as a double, which %d would misread. Just the plain form is
        // rewritten; "%5d" fails the pattern below.
        if (rest.startsWith(QLatin1String("%d"))) {
            out += QLatin1String("%.0f");
            i += 2;
        } else {
            const auto m = conversion.match(rest.toString());
            if (!m.hasMatch())
                return false;
            out += m.captured(0);
            i += m.capturedLength(0);
        }
        // A second conversion would read an argument that is not passed.
        if (++conversions > 1)
            return false;
    }
    if (conversions != 1)
        return false;
    if (printable)
        *printable = out;
    return true;
}

// With "%.2f", 123456789 gives "123456789.00", 12 characters, and is printed again as "1.235E+08".
// The fallback is neither checked nor limited in length, so it must itself hold one floating
// conversion.
QString FormatLabelSuitably(const QString& format, double value, const QString& fallback)
{
    QString printable;
    if (!CheckNumberFormat(format, &printable) || printable.isEmpty())
        printable = fallback;
    QString text = QString::fromUtf8(Platform::cFormat(printable.toUtf8().constData(), value));
    if (text.size() > (value < 0 ? 11 : 10))
        text = QString::fromUtf8(Platform::cFormat(fallback.toUtf8().constData(), value));
    return text;
}

float MinimumSpanOfFormat(const QString& format)
{
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 1.0f;
    int d = 0;
    // The bound on d prevents overflow on a long run of digits; "%.3f" gives d = 3 and a span of
    // 0.001.
    for (qsizetype i = dot + 1; i < format.size() && format[i].isDigit() && d < 1000; ++i)
        d = d * 10 + format[i].digitValue();
    if (d == 0)
        return 1.0f;
    return float(std::pow(10.0, -double(std::min(d, 6))));
}

CIntlString::CIntlString(LCID lcid) : m_lcid(lcid)
{
    const LCID locale = lcid ? lcid : LOCALE_USER_DEFAULT;
    m_decimal = Platform::Locale::localeInfo(locale, LOCALE_SDECIMAL).left(4);
    m_thousand = Platform::Locale::localeInfo(locale, LOCALE_STHOUSAND).left(4);
    m_negative = Platform::Locale::localeInfo(locale, LOCALE_SNEGATIVESIGN).left(4);
}

CIntlString::~CIntlString() = default;

void CIntlString::Convert(QString& text) const
{
    // Also protects m_decimal[0] below from an empty separator.
    if (m_decimal.isEmpty() || m_decimal == QLatin1String("."))
        return;
    text.replace(QLatin1Char('.'), m_decimal[0]);
}

} // namespace GraphWin
