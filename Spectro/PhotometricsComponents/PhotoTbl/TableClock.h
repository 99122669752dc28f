// The clock whose time and date the tables write into the rows they make themselves (average,
// statistics and result rows, typed readings). Tests fix it so that a saved table is the same
// bytes on every run. User-interface thread only, like the tables.
#pragma once

#include "Platform/Base/Export.h"

#include <QDateTime>

#include <optional>

namespace PhotoTbl {

// The current local time, or the fixed time while a ScopedTableClock holds one.
ORVEXA_EXPORT QDateTime TableClockNow();

// Fixes the tables' clock for its lifetime; the previous setting comes back after it.
class ORVEXA_EXPORT ScopedTableClock {
public:
    explicit ScopedTableClock(const QDateTime& fixed);
    ~ScopedTableClock();
    ScopedTableClock(const ScopedTableClock&) = delete;
    ScopedTableClock& operator=(const ScopedTableClock&) = delete;

private:
    std::optional<QDateTime> m_previous;
};

} // namespace PhotoTbl
