/*
 * Answers the dialogs' time from one static, replaceable clock; scopes swap theirs in and restore
 * the previous one, so they must end in reverse order.
 */
#include "Spectro/KineticsComponents/KineDialogs/DialogClock.h"

namespace KineDialogs {

namespace {

Clock& installedClock()
{
    static Clock clock;
    return clock;
}

} // namespace

QDateTime CurrentTime()
{
    const Clock& clock = installedClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

ScopedClock::ScopedClock(Clock clock) : m_previous(std::exchange(installedClock(), std::move(clock))) {}

ScopedClock::~ScopedClock()
{
    installedClock() = std::move(m_previous);
}

} // namespace KineDialogs
