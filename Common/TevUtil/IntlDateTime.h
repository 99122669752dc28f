// A date and time (the automation DATE: days since 1899-12-30, the fraction the time of day, in
// local wall-clock time) with a status, converted from the usual representations and formatted in
// the order and with the separators of a locale.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h" // FILETIME

#include <QDateTime>
#include <QString>

#include <ctime>

class CArchive;

namespace TevUtil {

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0; // 0 Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

class ORVEXA_EXPORT CIntlDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };
    // Flags of the general form of Format.
    enum : DWORD { TimeValueOnly = 0x1, DateValueOnly = 0x2 };

    CIntlDateTime() = default; // DATE 0.0, valid
    CIntlDateTime(const VARIANT& value);
    CIntlDateTime(DATE value) : m_dt(value) {}
    explicit CIntlDateTime(std::time_t value); // local time of a C time value
    CIntlDateTime(const SYSTEMTIME& value);    // wall-clock fields; milliseconds are ignored
    CIntlDateTime(const FILETIME& value);      // UTC, converted to local time
    explicit CIntlDateTime(const QDateTime& value);
    CIntlDateTime(int year, int month, int day, int hour, int minute, int second);
    CIntlDateTime(WORD dosDate, WORD dosTime); // invalid when the fields are impossible

    static CIntlDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }
    // Years 100 to 9999; anything out of range leaves the value invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 Sunday .. 7 Saturday
    // The wall-clock value as a QDateTime without a time zone (Qt::UTC); invalid out of range.
    QDateTime toQDateTime() const;

    bool GetAsSystemTime(SYSTEMTIME& out) const;
    bool GetAsFileTime(FILETIME& out) const;     // local wall clock -> UTC file time
    Platform::Com::Variant GetAsVariant() const; // VT_DATE

    // what 1: the time alone, what 2: the date alone, each built from the locale's order,
    // separators, century and clock items; any other value: the locale's standard short date
    // and time, with what as its flags.
    QString Format(DWORD what = 0, DWORD locale = 0x0400 /* LOCALE_USER_DEFAULT */) const;
    QString DateFormat(DWORD locale = 0x0400) const { return Format(DateValueOnly, locale); }
    QString TimeFormat(DWORD locale = 0x0400) const { return Format(TimeValueOnly, locale); }
    // The C library's time-format codes (strftime).
    QString Format(const QString& pattern) const;

    // Reads a date and/or time typed in the locale's short or long formats (or ISO 8601); a text
    // with only a time gives day 0, one with only a date midnight. FALSE leaves the value invalid.
    bool ParseDateTime(const QString& text, DWORD flags = 0, DWORD locale = 0x0400);

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    void setFromLocal(const QDateTime& local);
};

// The archive form of an OLE date and time: the 32-bit status, then the 64-bit DATE. Reading
// takes a status it does not know as invalid.
ORVEXA_EXPORT CArchive& operator<<(CArchive& ar, const CIntlDateTime& value);
ORVEXA_EXPORT CArchive& operator>>(CArchive& ar, CIntlDateTime& value);

} // namespace TevUtil
