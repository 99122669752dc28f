// Win32-style events for handing work between threads: automatic and manual reset, timed waits
// on one event or on several at once.
//
// An automatic-reset event wakes one waiter per set() and is cleared by the wait that consumes
// it; a manual-reset event stays set, and wakes every waiter, until reset(). Waits answer the
// Win32 codes: WAIT_OBJECT_0 + index of the event that satisfied the wait, WAIT_TIMEOUT, or
// WAIT_FAILED for an empty or oversized list. A time-out of INFINITE waits without limit, 0 only
// tests. Waits block in the kernel; they never spin. An event must outlive every wait on it.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinError.h"

#include <initializer_list>
#include <memory>
#include <span>

constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

namespace Platform::Sync {

class ORVEXA_EXPORT Event {
public:
    enum class Reset { Automatic, Manual };

    explicit Event(Reset reset = Reset::Automatic, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Reset resetMode() const;

    void set();   // SetEvent
    void reset(); // ResetEvent
    // PulseEvent: releases the threads waiting right now (one for an automatic event, all for a
    // manual one) and leaves the event clear. A thread that is not waiting at that moment misses
    // the pulse, as on Windows; prefer set() for new code.
    void pulse();
    // The state without consuming it (a wait with time-out 0 consumes an automatic event).
    bool isSet() const;

    // WaitForSingleObject: WAIT_OBJECT_0 or WAIT_TIMEOUT.
    DWORD wait(DWORD timeoutMs = INFINITE);
    // The waits on this event in progress right now: a set() or pulse() from here on reaches them.
    size_t waiters() const;

private:
    friend struct EventAccess;
    struct State;
    std::unique_ptr<State> d;
};

// WaitForMultipleObjects. With waitAll false the lowest index of a set event is answered (and that
// event consumed when automatic); with waitAll true the wait ends only when every event is set at
// the same moment, and then consumes all automatic ones together. At most MAXIMUM_WAIT_OBJECTS.
ORVEXA_EXPORT DWORD waitForMultiple(std::span<Event* const> events, bool waitAll, DWORD timeoutMs);
ORVEXA_EXPORT DWORD waitForMultiple(std::initializer_list<Event*> events, bool waitAll, DWORD timeoutMs);

} // namespace Platform::Sync
