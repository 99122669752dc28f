// Locales by LCID: the mapping to QLocale, the GetLocaleInfo items, the user's and the thread's
// locale.
//
// Items come from the system's locale data (QLocale); the few that QLocale does not carry are
// derived as Windows derives them: IDIGITS is 2, SLIST is ";" where the decimal separator is ","
// and "," elsewhere; the date and time items are read from the short and long formats, converted
// to Windows pictures (d, M, y, h/H, m, s, tt).
//
// The user's locale is, in this order: the registry value "LocaleName" ("de-DE") or "Locale"
// (LCID in hex, "00000407") under HKEY_CURRENT_USER\Control Panel\International; the environment
// (LC_ALL, then LANG); English (United States). Values under the same key named as on Windows
// (sDecimal, sThousand, sNegativeSign, iDigits, iLZero, sGrouping, iNegNumber, sDate, sTime,
// sShortDate, sLongDate, sTimeFormat, iDate, iCentury, iTime, s1159, s2359, sList, ...) replace
// single items of the user's locale unless LOCALE_NOUSEROVERRIDE is given. They are read again
// when the registry folder or the environment changes, or on refreshUserLocale() (the settings-
// change notification).
//
// Nothing here calls setlocale(): the process keeps the C numeric locale, and user-visible numbers
// apply these separators explicitly.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QLocale>
#include <QString>

using LCTYPE = DWORD;

constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_CUSTOM_UNSPECIFIED = 0x1000;

constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;
constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
constexpr LCTYPE LOCALE_SNATIVELANGNAME = 0x0004;
constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
constexpr LCTYPE LOCALE_SNATIVECTRYNAME = 0x0008;
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
constexpr LCTYPE LOCALE_SLIST = 0x000C;
constexpr LCTYPE LOCALE_IMEASURE = 0x000D;
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
constexpr LCTYPE LOCALE_SGROUPING = 0x0010;
constexpr LCTYPE LOCALE_IDIGITS = 0x0011;
constexpr LCTYPE LOCALE_ILZERO = 0x0012;
constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;
constexpr LCTYPE LOCALE_SNATIVEDIGITS = 0x0013;
constexpr LCTYPE LOCALE_SCURRENCY = 0x0014;
constexpr LCTYPE LOCALE_SINTLSYMBOL = 0x0015;
constexpr LCTYPE LOCALE_SDATE = 0x001D;
constexpr LCTYPE LOCALE_STIME = 0x001E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
constexpr LCTYPE LOCALE_IDATE = 0x0021;
constexpr LCTYPE LOCALE_ILDATE = 0x0022;
constexpr LCTYPE LOCALE_ITIME = 0x0023;
constexpr LCTYPE LOCALE_ITIMEMARKPOSN = 0x1005;
constexpr LCTYPE LOCALE_ICENTURY = 0x0024;
constexpr LCTYPE LOCALE_ITLZERO = 0x0025;
constexpr LCTYPE LOCALE_IDAYLZERO = 0x0026;
constexpr LCTYPE LOCALE_IMONLZERO = 0x0027;
constexpr LCTYPE LOCALE_S1159 = 0x0028;
constexpr LCTYPE LOCALE_S2359 = 0x0029;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x002A;         // Monday; ..7 = Sunday at 0x0030
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x0031;   // ..0x0037
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x0038;       // ..0x0043
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x0044; // ..0x004F
constexpr LCTYPE LOCALE_SPOSITIVESIGN = 0x0050;
constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x0051;
constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
constexpr LCTYPE LOCALE_SNAME = 0x005C;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;

namespace Platform::Locale {

// The locale of an LCID. LOCALE_USER_DEFAULT and LOCALE_NEUTRAL give the user's locale,
// LOCALE_SYSTEM_DEFAULT the environment's, LOCALE_INVARIANT the C locale. An LCID that is not in
// the table but whose primary language is gives that language's main locale. *known is false
// (and the C locale returned) when neither matches.
ORVEXA_EXPORT QLocale toQLocale(LCID lcid, bool* known = nullptr);
// The LCID of a locale: exact language and territory, else the language's main LCID, else
// LOCALE_CUSTOM_UNSPECIFIED. The C locale gives LOCALE_INVARIANT.
ORVEXA_EXPORT LCID toLcid(const QLocale& locale);
ORVEXA_EXPORT bool isValidLocale(LCID lcid);
// "en-US", "zh-CN", ...; empty when unknown.
ORVEXA_EXPORT QString localeName(LCID lcid);

ORVEXA_EXPORT LCID userDefaultLcid();
ORVEXA_EXPORT LCID systemDefaultLcid(); // from the environment only
ORVEXA_EXPORT QLocale userLocale();
// Forgets what was read from the registry and the environment.
ORVEXA_EXPORT void refreshUserLocale();

// GetThreadLocale / SetThreadLocale: a thread starts with the user's locale.
ORVEXA_EXPORT LCID threadLocale();
ORVEXA_EXPORT bool setThreadLocale(LCID lcid);

// GetLocaleInfo as text; empty for an unknown locale or item. Numeric items are decimal text
// ("1"), as GetLocaleInfo gives them without LOCALE_RETURN_NUMBER.
ORVEXA_EXPORT QString localeInfo(LCID lcid, LCTYPE type);
// The Win32 buffer form (UTF-8): the bytes written including the terminating zero; with size 0
// the size needed; 0 when the locale or item is unknown or the buffer is too small.
ORVEXA_EXPORT int getLocaleInfo(LCID lcid, LCTYPE type, char* buffer, int size);

// A Qt date or time format as a Windows picture ("h:mm:ss AP" -> "h:mm:ss tt"; a Qt "h" without
// AM/PM is the 24-hour "H"); time-zone fields are dropped.
ORVEXA_EXPORT QString windowsPicture(const QString& qtFormat);

} // namespace Platform::Locale
