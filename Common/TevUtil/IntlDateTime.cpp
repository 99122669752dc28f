/*
 * Holds a moment as a DATE number plus a status, builds it from variants, C, system, file and DOS
 * times, typed text or an archive, and gives it back in several of these forms. Input that arrives
 * as calendar fields is marked as UTC before it becomes a number, so no zone shift enters the
 * stored value; getters and formatters go back through toQDateTime. That step reads the number
 * alone, so the status has to be checked separately. Locale pictures serve twice: interpreted
 * directly for output, and translated to Qt patterns for parsing.
 */
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Locale/Locale.h"

#include <cmath>
#include <vector>

namespace TevUtil {

namespace {

using namespace Platform::Locale;

// 1601-01-01 to 1970-01-01 in 100-nanosecond intervals.
constexpr qint64 kFileTimeEpochOffset = 116444736000000000LL;

// Like atoi: the leading number of a locale item, 0 when there is none.
int itemNumber(DWORD locale, LCTYPE type)
{
    const QString text = localeInfo(locale, type).trimmed();
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isDigit())
        ++n;
    return text.left(n).toInt();
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Formats with a Windows date or time picture (d, M, y, h, H, m, s, t and quoted text).
QString formatPicture(const QDate& date, const QTime& time, const QString& picture, DWORD locale)
{
    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i);
        if (c == u'\'') {
            // Quoted text is copied without its quotes; when the closing quote is missing, the
            // rest of the picture counts as quoted.
            const qsizetype end = picture.indexOf(u'\'', i + 1);
            if (end == i + 1)
                out += u'\''; // '' is a quote
            else
                out += picture.mid(i + 1, (end < 0 ? picture.size() : end) - i - 1);
            i = end < 0 ? picture.size() : end + 1;
            continue;
        }
        // A run of the same letter is one field and its length picks the form: for the 5th, d
        // gives 5, dd gives 05, ddd the short day name and dddd the full one.
        qsizetype n = 1;
        while (i + n < picture.size() && picture.at(i + n) == c)
            ++n;
        i += n;
        // Hours 0 and 12 both show as 12 on the 12-hour clock, and 13 shows as 1.
        const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        switch (c.unicode()) {
        case u'd':
            // Qt numbers Monday 1 and the day-name items also start at Monday, so Wednesday (3)
            // adds 2 to the first item.
            if (n <= 2)
                out += n == 1 ? QString::number(date.day()) : twoDigits(date.day());
            else
                out += localeInfo(locale, (n == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) +
                                              date.dayOfWeek() - 1);
            break;
        case u'M':
            if (n <= 2)
                out += n == 1 ? QString::number(date.month()) : twoDigits(date.month());
            else
                out += localeInfo(locale, (n == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) +
                                              date.month() - 1);
            break;
        case u'y':
            if (n == 1)
                out += QString::number(date.year() % 100);
            else if (n == 2)
                out += twoDigits(date.year() % 100);
            else
                out += QString::number(date.year());
            break;
        case u'g':
            break; // eras are not shown
        case u'h':
            out += n == 1 ? QString::number(hour12) : twoDigits(hour12);
            break;
        case u'H':
            out += n == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            break;
        case u'm':
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case u's':
            out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case u't': {
            const QString mark = localeInfo(locale, time.hour() < 12 ? LOCALE_S1159 : LOCALE_S2359);
            out += n == 1 ? mark.left(1) : mark;
            break;
        }
        default:
            out += QString(n, c);
        }
    }
    return out;
}

// A Windows picture as a Qt date-time format: the same letters but for y and t.
QString qtFormat(const QString& picture)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i);
        qsizetype n = 1;
        // Inside quotes each character is taken singly, so that the closing quote is seen. Quoted
        // text keeps its quotes, as Qt quotes literals the same way.
        while (!quoted && i + n < picture.size() && picture.at(i + n) == c)
            ++n;
        i += n;
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c == u'\'') {
            out += QString(n, c);
        } else if (c == u'y') {
            // Qt has no one-letter year, so y becomes yy as well. Era letters (g) are dropped, and
            // the final trim removes a space they leave at either end.
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (c == u't') {
            out += QStringLiteral("AP");
        } else if (c != u'g') {
            out += QString(n, c);
        }
    }
    return out.trimmed();
}

bool isValidDateTime(int year, int month, int day, int hour, int minute, int second)
{
    return year >= 100 && year <= 9999 && QDate::isValid(year, month, day) && hour >= 0 && hour <= 23 &&
           minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

} // namespace

CIntlDateTime::CIntlDateTime(const VARIANT& value)
{
    if (value.vt == VT_DATE) {
        m_dt = value.date;
        return;
    }
    Platform::Com::Variant converted;
    // A null variant and one that cannot be converted both leave m_dt at 0.0; the status alone
    // tells them apart from a real day 0.
    if (value.vt == VT_NULL) {
        m_status = null;
    } else if (SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_DATE))) {
        m_dt = converted.date;
    } else {
        m_status = invalid;
    }
}

CIntlDateTime::CIntlDateTime(std::time_t value)
{
    setFromLocal(QDateTime::fromSecsSinceEpoch(qint64(value), Qt::LocalTime));
}

CIntlDateTime::CIntlDateTime(const SYSTEMTIME& value)
{
    SetDateTime(value.wYear, value.wMonth, value.wDay, value.wHour, value.wMinute, value.wSecond);
}

CIntlDateTime::CIntlDateTime(const FILETIME& value)
{
    // The two 32-bit halves are joined unsigned and then counted from 1970: 10000 ticks of 100 ns
    // make a millisecond, so a file time equal to the offset is 1970-01-01 00:00 UTC. Anything
    // finer than a millisecond is lost.
    const qint64 ticks = qint64((quint64(value.dwHighDateTime) << 32) | value.dwLowDateTime);
    const qint64 msecs = (ticks - kFileTimeEpochOffset) / 10000;
    setFromLocal(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toLocalTime());
}

CIntlDateTime::CIntlDateTime(const QDateTime& value)
{
    setFromLocal(value);
}

CIntlDateTime::CIntlDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

CIntlDateTime::CIntlDateTime(WORD dosDate, WORD dosTime)
{
    // The date packs the day in bits 0 to 4, the month in bits 5 to 8 and the years since 1980
    // above them: 0x5872 gives day 18, month 3 and 44 years, 2024-03-18. Seconds are stored
    // halved, so odd ones cannot occur. A zero date has month 0 and day 0, which SetDateTime
    // refuses.
    const int day = dosDate & 0x1F, month = (dosDate >> 5) & 0x0F, year = 1980 + (dosDate >> 9);
    const int second = (dosTime & 0x1F) * 2, minute = (dosTime >> 5) & 0x3F, hour = dosTime >> 11;
    SetDateTime(year, month, day, hour, minute, second);
}

void CIntlDateTime::setFromLocal(const QDateTime& local)
{
    // The wall-clock fields, whatever zone the value came in.
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    // An invalid input stops before the conversion, so m_dt then keeps what it held.
    m_status = local.isValid() && DateFromQDateTime(wall, m_dt) ? valid : invalid;
}

CIntlDateTime CIntlDateTime::GetCurrentTime()
{
    return CIntlDateTime(QDateTime::currentDateTime());
}

int CIntlDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Checked before anything is stored: a refused set of fields changes the status but leaves the
    // previous m_dt. The result is the status itself, so 0 means success.
    if (!isValidDateTime(year, month, day, hour, minute, second)) {
        m_status = invalid;
        return m_status;
    }
    DateFromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC), m_dt);
    m_status = valid;
    return m_status;
}

// m_status is not consulted: the getters and both Format functions work from m_dt even when the
// value is marked invalid or null.
QDateTime CIntlDateTime::toQDateTime() const
{
    QDateTime out;
    QDateTimeFromDate(m_dt, out);
    return out;
}

int CIntlDateTime::GetYear() const
{
    // Qt reads year, month and day of an invalid QDate as 0, and the fields of an invalid QTime as
    // -1, so these getters need a valid value to mean anything.
    return toQDateTime().date().year();
}
int CIntlDateTime::GetMonth() const
{
    return toQDateTime().date().month();
}
int CIntlDateTime::GetDay() const
{
    return toQDateTime().date().day();
}
int CIntlDateTime::GetHour() const
{
    return toQDateTime().time().hour();
}
int CIntlDateTime::GetMinute() const
{
    return toQDateTime().time().minute();
}
int CIntlDateTime::GetSecond() const
{
    return toQDateTime().time().second();
}
int CIntlDateTime::GetDayOfWeek() const
{
    const QDateTime dt = toQDateTime();
    // Qt counts Monday 1 to Sunday 7; the remainder turns Sunday into 0, and adding 1 gives Sunday
    // 1 and Saturday 7.
    return dt.isValid() ? dt.date().dayOfWeek() % 7 + 1 : -1;
}

bool CIntlDateTime::GetAsSystemTime(SYSTEMTIME& out) const
{
    const QDateTime dt = toQDateTime();
    // Both the status and the number must be good; otherwise out is left as the caller passed it.
    if (m_status != valid || !dt.isValid())
        return false;
    out = SYSTEMTIME{WORD(dt.date().year()),   WORD(dt.date().month()), WORD(dt.date().dayOfWeek() % 7),
                     WORD(dt.date().day()),    WORD(dt.time().hour()),  WORD(dt.time().minute()),
                     WORD(dt.time().second()), WORD(dt.time().msec())};
    return true;
}

bool CIntlDateTime::GetAsFileTime(FILETIME& out) const
{
    const QDateTime wall = toQDateTime();
    if (m_status != valid || !wall.isValid())
        return false;
    // The same wall-clock fields are read again as local time, so that Qt applies the zone's
    // offset for that date when it counts milliseconds from 1970 in UTC. This reverses the
    // FILETIME constructor.
    const QDateTime local(wall.date(), wall.time(), Qt::LocalTime);
    const qint64 ticks = local.toMSecsSinceEpoch() * 10000 + kFileTimeEpochOffset;
    // A moment before 1601 is negative here and has no form in the unsigned halves of a FILETIME.
    if (ticks < 0)
        return false;
    out.dwLowDateTime = DWORD(quint64(ticks) & 0xFFFFFFFFu);
    out.dwHighDateTime = DWORD(quint64(ticks) >> 32);
    return true;
}

Platform::Com::Variant CIntlDateTime::GetAsVariant() const
{
    return Platform::Com::Variant::fromDate(m_dt);
}

QString CIntlDateTime::Format(DWORD what, DWORD locale) const
{
    const QDateTime dt = toQDateTime();
    if (!dt.isValid())
        return {};
    const QDate date = dt.date();
    const QTime time = dt.time();
    if (what == DateValueOnly) {
        const bool century = itemNumber(locale, LOCALE_ICENTURY) != 0;
        const QString separator = localeInfo(locale, LOCALE_SDATE);
        const QString year = century ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                                     : twoDigits(date.year() % 100);
        const QString month = twoDigits(date.month()), day = twoDigits(date.day());
        // The item gives the order: 0 month first, 1 day first, 2 year first. With order 1, "/"
        // and a four-digit year, 5 March 2024 becomes 05/03/2024. A missing item also reads as 0.
        switch (itemNumber(locale, LOCALE_IDATE)) {
        case 0:
            return month + separator + day + separator + year;
        case 1:
            return day + separator + month + separator + year;
        case 2:
            return year + separator + month + separator + day;
        default:
            return {};
        }
    }
    if (what == TimeValueOnly) {
        const QString separator = localeInfo(locale, LOCALE_STIME);
        const bool clock24 = itemNumber(locale, LOCALE_ITIME) != 0;
        int hour = time.hour();
        QString text;
        // The reduced hour is for display; the mark below is chosen from time.hour(), since after
        // the subtraction 15 would look like a morning 3.
        if (!clock24 && hour >= 13)
            hour -= 12;
        text = twoDigits(hour) + separator + twoDigits(time.minute()) + separator + twoDigits(time.second());
        if (!clock24)
            text += u' ' + localeInfo(locale, time.hour() >= 12 ? LOCALE_S2359 : LOCALE_S1159);
        return text;
    }
    // The standard form: the short date, the time, or both; a day-0 value is a time alone and a
    // value at midnight a date alone.
    const DWORD itemFlags = what & LOCALE_NOUSEROVERRIDE;
    const QString datePart =
        formatPicture(date, time, localeInfo(locale, LOCALE_SSHORTDATE | itemFlags), locale);
    const QString timePart =
        formatPicture(date, time, localeInfo(locale, LOCALE_STIMEFORMAT | itemFlags), locale);
    // Tested before midnight is, so DATE 0.0, which is both day 0 and midnight, shows as a time.
    if (std::trunc(m_dt) == 0.0)
        return timePart;
    if (time.msecsSinceStartOfDay() == 0)
        return datePart;
    return datePart + u' ' + timePart;
}

QString CIntlDateTime::Format(const QString& pattern) const
{
    const QDateTime dt = toQDateTime();
    if (pattern.isEmpty() || !dt.isValid())
        return {};
    // struct tm counts years from 1900 and months and days of the year from 0, with Sunday as
    // weekday 0. The -1 leaves daylight saving undecided.
    std::tm tm{};
    tm.tm_year = dt.date().year() - 1900;
    tm.tm_mon = dt.date().month() - 1;
    tm.tm_mday = dt.date().day();
    tm.tm_hour = dt.time().hour();
    tm.tm_min = dt.time().minute();
    tm.tm_sec = dt.time().second();
    tm.tm_wday = dt.date().dayOfWeek() % 7;
    tm.tm_yday = dt.date().dayOfYear() - 1;
    tm.tm_isdst = -1;
    const QByteArray format = pattern.toLocal8Bit();
    std::vector<char> buffer(256);
    // The buffer grows fourfold after each failed try, from 256 bytes to 4 MiB at the eighth,
    // which bounds the work for a pattern whose result is really empty.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const size_t n = std::strftime(buffer.data(), buffer.size(), format.constData(), &tm);
        if (n > 0)
            return QString::fromLocal8Bit(buffer.data(), qsizetype(n));
        buffer.resize(buffer.size() * 4); // 0 may also mean an empty result; a few tries settle it
    }
    return {};
}

// Tries each date pattern with every time pattern, then the date alone, then times alone, and ISO
// 8601 last. The first match wins, so the order of the lists decides how an ambiguous text such as
// 3/4/24 is read: the locale's own short form comes first.
bool CIntlDateTime::ParseDateTime(const QString& text, DWORD flags, DWORD locale)
{
    // Runs of white space become one space, which is what joins the date and time patterns below.
    const QString input = text.simplified();
    if (input.isEmpty()) {
        m_status = invalid;
        return false;
    }
    const QLocale qlocale = toQLocale(locale);
    const DWORD itemFlags = flags & LOCALE_NOUSEROVERRIDE;
    QStringList dateFormats = {qtFormat(localeInfo(locale, LOCALE_SSHORTDATE | itemFlags)),
                               qtFormat(localeInfo(locale, LOCALE_SLONGDATE | itemFlags)),
                               qlocale.dateFormat(QLocale::ShortFormat), qlocale.dateFormat(QLocale::LongFormat),
                               QStringLiteral("yyyy-MM-dd")};
    // A short form with a two-digit year also reads the year written in full ("3/18/2024" where
    // the form is M/d/yy), as people type it and as other programs write it.
    for (qsizetype i = 0, n = dateFormats.size(); i < n; ++i) {
        const QString& df = dateFormats.at(i);
        if (df.contains(QLatin1String("yy")) && !df.contains(QLatin1String("yyyy"))) {
            QString full = df;
            full.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            dateFormats.append(full);
        }
    }
    QString timeFormat = qtFormat(localeInfo(locale, LOCALE_STIMEFORMAT | itemFlags));
    const QStringList timeFormats = {timeFormat, qlocale.timeFormat(QLocale::LongFormat),
                                     qlocale.timeFormat(QLocale::ShortFormat), QStringLiteral("HH:mm:ss"),
                                     QStringLiteral("HH:mm")};

    // Qt reads two-digit years as 19xx; the usual window is 1930 to 2029.
    auto fixYear = [](QDate d, const QString& format) {
        // A typed 24 arrives as 1924 and becomes 2024, while 30 stays 1930. With a yyyy pattern
        // the year was written in full and is left alone.
        if (!format.contains(QLatin1String("yyyy")) && d.year() < 1930)
            d = d.addYears(100);
        return d;
    };
    auto accept = [this](const QDate& date, const QTime& time) {
        // A missing half gets its neutral value: 1899-12-30 is day 0 of a DATE, and midnight is a
        // zero fraction. Callers pass an invalid QDate or QTime to ask for that.
        QDateTime wall(date.isValid() ? date : QDate(1899, 12, 30), time.isValid() ? time : QTime(0, 0),
                       Qt::UTC);
        if (!DateFromQDateTime(wall, m_dt)) {
            m_status = invalid;
            return false;
        }
        m_status = valid;
        return true;
    };
    for (const QString& df : dateFormats) {
        if (df.isEmpty())
            continue;
        for (const QString& tf : timeFormats) {
            const QDateTime dt = qlocale.toDateTime(input, df + u' ' + tf);
            if (dt.isValid())
                return accept(fixYear(dt.date(), df), dt.time());
        }
        const QDate d = qlocale.toDate(input, df);
        if (d.isValid())
            return accept(fixYear(d, df), QTime());
    }
    for (const QString& tf : timeFormats) {
        const QTime t = qlocale.toTime(input, tf);
        if (t.isValid())
            return accept(QDate(), t);
    }
    // Catches the form with a T between date and time, which the patterns joined by a space cannot
    // match. The fields are taken as written; a zone suffix does not shift them.
    const QDateTime iso = QDateTime::fromString(input, Qt::ISODate);
    if (iso.isValid())
        return accept(iso.date(), iso.time());
    m_status = invalid;
    return false;
}

CArchive& operator<<(CArchive& ar, const CIntlDateTime& value)
{
    // The casts fix the stored sizes at 32 and 64 bits, whatever type the compiler gives the
    // enumeration.
    return ar << qint32(value.m_status) << double(value.m_dt);
}

CArchive& operator>>(CArchive& ar, CIntlDateTime& value)
{
    qint32 status = 0;
    double date = 0.0;
    ar >> status >> date;
    // The number from the archive is checked against the range -1 to 2 before the cast, so that no
    // value outside the enumeration reaches m_status. The date is stored in either case.
    value.m_status = status >= CIntlDateTime::error && status <= CIntlDateTime::null
                         ? CIntlDateTime::DateTimeStatus(status)
                         : CIntlDateTime::invalid;
    value.m_dt = date;
    return ar;
}

} // namespace TevUtil
