#include "Spectro/Kinetics/Files/Data/LocaleDateTime.h"

#include "Platform/Locale/Locale.h"

namespace Kinetics {

namespace {

QString two(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A separator as the locale gives it, at most 10 characters.
QString separator(LCID locale, LCTYPE item)
{
    return Platform::Locale::localeInfo(locale, item).left(10);
}

QString formatDate(const QDate& date, LCID locale)
{
    const bool century = Platform::Locale::localeInfo(locale, LOCALE_ICENTURY).toInt() == 1;
    const QString sep = separator(locale, LOCALE_SDATE);
    const int order = Platform::Locale::localeInfo(locale, LOCALE_IDATE).toInt();
    const QString year =
        century ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) : two(date.year() % 100);
    const QString day = two(date.day());
    const QString month = two(date.month());
    switch (order) {
    case 1:
        return day + sep + month + sep + year;
    case 2:
        return year + sep + month + sep + day;
    default:
        return month + sep + day + sep + year;
    }
}

QString formatTime(const QTime& time, LCID locale)
{
    const QString sep = separator(locale, LOCALE_STIME);
    const bool twentyFour = Platform::Locale::localeInfo(locale, LOCALE_ITIME).toInt() == 1;
    int hour = time.hour();
    const QString rest = two(time.minute()) + sep + two(time.second());
    if (twentyFour)
        return two(hour) + sep + rest;
    const QString designator = Platform::Locale::localeInfo(locale, hour < 12 ? LOCALE_S1159 : LOCALE_S2359);
    if (hour > 12)
        hour -= 12;
    return two(hour) + sep + rest + QLatin1Char(' ') + designator;
}

} // namespace

QString FormatLocaleDateTime(const QDateTime& value, DWORD flags, LCID locale)
{
    switch (flags) {
    case LocaleTimeOnly:
        return formatTime(value.time(), locale);
    case LocaleDateOnly:
        return formatDate(value.date(), locale);
    default:
        return Platform::Locale::toQLocale(locale).toString(value, QLocale::ShortFormat);
    }
}

} // namespace Kinetics
