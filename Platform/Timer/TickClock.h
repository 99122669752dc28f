// Millisecond tick counts (timeGetTime, GetTickCount) read from a clock that tests can replace.
//
// The real clock is the monotonic clock, which never jumps; code that guards against jumps of a
// tick count (waits that restart when two readings differ by too much) is tested by installing a
// ManualClock with setTickClock(). The 32-bit counts wrap after 49.7 days as on Windows; compare
// them by unsigned difference.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <atomic>

namespace Platform::Timer {

class ORVEXA_EXPORT Clock {
public:
    virtual ~Clock();
    virtual ULONGLONG milliseconds() const = 0;
};

// Milliseconds of the monotonic clock (time since boot).
class ORVEXA_EXPORT SteadyClock final : public Clock {
public:
    ULONGLONG milliseconds() const override;
};

// A clock that moves only when told to; safe to move from one thread while others read it.
class ORVEXA_EXPORT ManualClock final : public Clock {
public:
    explicit ManualClock(ULONGLONG start = 0) : m_now(start) {}
    ULONGLONG milliseconds() const override { return m_now.load(); }
    void set(ULONGLONG ms) { m_now.store(ms); }
    void advance(LONGLONG ms) { m_now.fetch_add(ULONGLONG(ms)); }

private:
    std::atomic<ULONGLONG> m_now;
};

// The clock behind the tick functions. setTickClock(nullptr) restores the steady clock; the
// caller keeps ownership and must restore before destroying its clock.
ORVEXA_EXPORT Clock& tickClock();
ORVEXA_EXPORT void setTickClock(Clock* clock);

// Installs a clock for the lifetime of the guard (tests).
class ScopedTickClock {
public:
    explicit ScopedTickClock(Clock& clock) { setTickClock(&clock); }
    ~ScopedTickClock() { setTickClock(nullptr); }
    ScopedTickClock(const ScopedTickClock&) = delete;
    ScopedTickClock& operator=(const ScopedTickClock&) = delete;
};

// The Win32 tick functions, all read from tickClock().
ORVEXA_EXPORT DWORD timeGetTime();
ORVEXA_EXPORT DWORD GetTickCount();
ORVEXA_EXPORT ULONGLONG GetTickCount64();

} // namespace Platform::Timer
