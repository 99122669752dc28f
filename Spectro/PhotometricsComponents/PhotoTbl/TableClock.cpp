/*
 * Keeps one optional fixed time for the process, which TableClockNow prefers to the system clock;
 * nested ScopedTableClock objects must end in reverse order to restore it.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TableClock.h"

namespace PhotoTbl {

namespace {
std::optional<QDateTime>& fixedTime()
{
    static std::optional<QDateTime> fixed;
    return fixed;
}
} // namespace

QDateTime TableClockNow()
{
    return fixedTime().value_or(QDateTime::currentDateTime());
}

ScopedTableClock::ScopedTableClock(const QDateTime& fixed) : m_previous(fixedTime())
{
    fixedTime() = fixed;
}

ScopedTableClock::~ScopedTableClock()
{
    fixedTime() = m_previous;
}

} // namespace PhotoTbl
