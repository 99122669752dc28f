// The time the dialogs read (default names, the date and time buttons): the local time, or a
// clock that a test installs for a scope.
#pragma once

#include "Platform/Base/Export.h"

#include <QDateTime>

#include <functional>

namespace KineDialogs {

using Clock = std::function<QDateTime()>;

ORVEXA_EXPORT QDateTime CurrentTime();

class ORVEXA_EXPORT ScopedClock {
public:
    explicit ScopedClock(Clock clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock m_previous;
};

} // namespace KineDialogs
