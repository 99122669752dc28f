/*
 * Runs timer callbacks one after another on a single thread that sleeps until the earliest due
 * time. start() and kill() change the timer map under the mutex; a start also wakes the thread so
 * it can choose again. The callback itself runs with the mutex released, which lets it start and
 * kill timers, and the id in running tells a killer on another thread to wait for its end. The
 * Win32-style functions at the end forward to the shared instance or just check their arguments.
 */
#include "Platform/Timer/MultimediaTimer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace Platform::Timer {

// Due times run on the steady clock of the system, apart from the replaceable tick clock.
using DueClock = std::chrono::steady_clock;

namespace {
constexpr int MaxCatchUpTicks = 100;
}

struct MultimediaTimer::Private {
    struct Entry {
        TimerKind kind;
        std::chrono::milliseconds period;
        DueClock::time_point due;
        // Shared so that the copy taken by the timer thread keeps the callback alive when its
        // timer is killed during the call.
        std::shared_ptr<TimerCallback> callback;
    };

    mutable std::mutex mutex;
    std::condition_variable wake;     // the timer thread: a new timer or shutdown
    std::condition_variable finished; // killers waiting for a running callback
    std::map<UINT, Entry> timers;
    UINT nextId = 1;
    // 0 means none, which works because start() never hands out 0.
    UINT running = 0; // id whose callback runs now
    bool quit = false;
    std::atomic<ULONGLONG> calls{0};
    std::thread thread;

    void run();
};

void MultimediaTimer::Private::run()
{
    std::unique_lock lock(mutex);
    while (!quit) {
        if (timers.empty()) {
            wake.wait(lock);
            continue;
        }
        auto next = timers.begin();
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->second.due < next->second.due)
                next = it;
        const auto now = DueClock::now();
        if (next->second.due > now) {
            // A copy: the wait reads the time again after waking, when a kill may have erased it.
            const auto due = next->second.due;
            wake.wait_until(lock, due);
            continue;
        }
        const UINT id = next->first;
        auto callback = next->second.callback;
        if (next->second.kind == TimerKind::OneShot) {
            // Removed before the call, so inside its own callback a one-shot is no longer active.
            timers.erase(next);
        } else {
            Entry& e = next->second;
            // Advances from the due time, not from now, so lateness does not add up. With a period
            // of 10 ms and a tick due at 0 but run at 35, the next is due at 10 and follows at
            // once. Run at 1020, it would be 1010 ms behind, over the limit of 1000, and moves to
            // 1030.
            e.due += e.period;
            if (now - e.due > e.period * MaxCatchUpTicks)
                e.due = now + e.period;
        }
        // Set before the mutex is released, so a killer that gets the lock during the call sees
        // it.
        running = id;
        lock.unlock();
        (*callback)(id);
        ++calls;
        lock.lock();
        running = 0;
        finished.notify_all();
    }
}

MultimediaTimer::MultimediaTimer() : d(new Private)
{
    // Started last, when the state the thread uses is complete.
    d->thread = std::thread([this] { d->run(); });
}

MultimediaTimer::~MultimediaTimer()
{
    {
        std::lock_guard lock(d->mutex);
        // Changed under the mutex, so the thread cannot miss it between testing quit and going to
        // sleep.
        d->quit = true;
        d->timers.clear();
    }
    d->wake.notify_all();
    if (d->thread.joinable())
        d->thread.join();
}

MultimediaTimer& MultimediaTimer::instance()
{
    static MultimediaTimer timer;
    return timer;
}

UINT MultimediaTimer::start(UINT delayMs, TimerKind kind, TimerCallback callback)
{
    if (delayMs < MinimumPeriod || delayMs > MaximumPeriod || !callback)
        return 0;
    std::lock_guard lock(d->mutex);
    UINT id = d->nextId;
    // Ids wrap round after the largest UINT, so 0 and ids in use are skipped. The running id is
    // tested separately because a one-shot has already left the map during its call.
    while (id == 0 || d->timers.count(id) || id == d->running)
        ++id;
    d->nextId = id + 1;
    const std::chrono::milliseconds period(delayMs);
    d->timers.emplace(id, Private::Entry{kind, period, DueClock::now() + period,
                                         std::make_shared<TimerCallback>(std::move(callback))});
    d->wake.notify_all();
    return id;
}

bool MultimediaTimer::kill(UINT timerId)
{
    std::unique_lock lock(d->mutex);
    const bool found = d->timers.erase(timerId) > 0;
    // The timer thread must not wait here: a callback killing its own timer would wait for itself
    // to end.
    if (std::this_thread::get_id() != d->thread.get_id())
        d->finished.wait(lock, [&] { return d->running != timerId; });
    return found;
}

bool MultimediaTimer::isActive(UINT timerId) const
{
    std::lock_guard lock(d->mutex);
    return d->timers.count(timerId) > 0;
}

ULONGLONG MultimediaTimer::callbacksRun() const
{
    return d->calls.load();
}

UINT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    // Tested here because the lambda below is never empty, so start() would accept it even around
    // a null pointer.
    if (!callback)
        return 0;
    const TimerKind kind = (flags & TIME_PERIODIC) ? TimerKind::Periodic : TimerKind::OneShot;
    return MultimediaTimer::instance().start(delayMs, kind,
                                             [callback, user](UINT id) { callback(id, 0, user, 0, 0); });
}

UINT timeKillEvent(UINT timerId)
{
    return MultimediaTimer::instance().kill(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

UINT timeGetDevCaps(TIMECAPS* caps, UINT size)
{
    if (!caps || size < sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    caps->wPeriodMin = MultimediaTimer::MinimumPeriod;
    caps->wPeriodMax = MultimediaTimer::MaximumPeriod;
    return TIMERR_NOERROR;
}

UINT timeBeginPeriod(UINT periodMs)
{
    return periodMs >= MultimediaTimer::MinimumPeriod && periodMs <= MultimediaTimer::MaximumPeriod
               ? TIMERR_NOERROR
               : TIMERR_NOCANDO;
}

UINT timeEndPeriod(UINT periodMs)
{
    // Only the range is checked; no count of matching begin calls is kept.
    return timeBeginPeriod(periodMs);
}

} // namespace Platform::Timer
