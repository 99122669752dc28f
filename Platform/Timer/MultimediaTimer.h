// Multimedia timers: one-shot and periodic callbacks at about 1 ms resolution on a timer thread.
//
// All timers of the process share one timer thread, as on Windows, so a callback that takes long
// delays the others. Periodic timers keep their schedule (tick k is due at start + k x period):
// a late tick is made up at once, so the count over a run stays right on a loaded machine; after
// more than 100 missed ticks (a suspended machine) the schedule restarts from now instead.
// Killing a timer guarantees that its callback does not run once the kill has returned: a kill
// from another thread waits for a callback of that timer already running. A callback may start
// new timers and kill any timer, its own included (a one-shot re-arming itself is the usual
// pattern). Callbacks must not throw and must not wait for a thread that is killing their timer.
// The timers run on the steady clock, not on the replaceable tick clock.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

using DWORD_PTR = std::uintptr_t;

// Win32 codes of the timer functions.
constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIMERR_NOERROR = 0;
constexpr UINT MMSYSERR_INVALPARAM = 11;
constexpr UINT TIMERR_NOCANDO = 97;

namespace Platform::Timer {

enum class TimerKind { OneShot, Periodic };

using TimerCallback = std::function<void(UINT timerId)>;

class ORVEXA_EXPORT MultimediaTimer {
public:
    static constexpr UINT MinimumPeriod = 1;
    static constexpr UINT MaximumPeriod = 1000000;

    static MultimediaTimer& instance();
    ~MultimediaTimer();
    MultimediaTimer(const MultimediaTimer&) = delete;
    MultimediaTimer& operator=(const MultimediaTimer&) = delete;

    // Starts a timer whose first call comes after delayMs (and then every delayMs when periodic).
    // Answers the timer id (never 0), or 0 when the delay lies outside MinimumPeriod..MaximumPeriod
    // or the callback is empty.
    UINT start(UINT delayMs, TimerKind kind, TimerCallback callback);
    // Ends a timer; false when the id names no active timer (also a one-shot that has fired).
    bool kill(UINT timerId);
    bool isActive(UINT timerId) const;
    // Calls made so far by every timer (for diagnostics).
    ULONGLONG callbacksRun() const;

private:
    MultimediaTimer();
    struct Private;
    std::unique_ptr<Private> d;
};

// The Win32 forms, for code written against them. The callback gets the timer id, 0, the user
// value and two zeros; resolution is accepted and ignored (the timer thread always aims at 1 ms).
using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};

ORVEXA_EXPORT UINT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user,
                                UINT flags);
ORVEXA_EXPORT UINT timeKillEvent(UINT timerId); // TIMERR_NOERROR or MMSYSERR_INVALPARAM
ORVEXA_EXPORT UINT timeGetDevCaps(TIMECAPS* caps, UINT size);
// The timer thread always runs at its best resolution; the period calls only check their argument.
ORVEXA_EXPORT UINT timeBeginPeriod(UINT periodMs); // TIMERR_NOERROR or TIMERR_NOCANDO
ORVEXA_EXPORT UINT timeEndPeriod(UINT periodMs);

} // namespace Platform::Timer
