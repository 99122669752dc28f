// The module's date and time texts in a locale's own order and separators, as the file, event
// and dialog texts show them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QDateTime>
#include <QString>

namespace Kinetics {

enum : DWORD { LocaleTimeOnly = 1, LocaleDateOnly = 2 };

// flags LocaleTimeOnly: the time with the locale's separator, 24-hour or 12-hour with its AM/PM
// designator after a blank; LocaleDateOnly: the date in the locale's order (month-day-year,
// day-month-year or year-month-day) and separator, with a four-digit year when the locale's
// century setting is on; any other flags: the locale's short date and time.
QString FormatLocaleDateTime(const QDateTime& value, DWORD flags, LCID locale);

} // namespace Kinetics
