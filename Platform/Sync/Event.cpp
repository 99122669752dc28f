/*
 * Keeps each event as a flag plus a list of the waits in progress on it, with flags and lists
 * guarded by one shared lock. Every wait ends up in the span form of waitForMultiple(), which
 * enters a Waiter from its own stack into each listed event, tests the states, sleeps on its own
 * condition variable and tests again until it succeeds or times out. set() and pulse() only mark
 * state and notify; the woken thread consumes the signal itself. Each wait takes its entries out
 * again before it returns.
 */
#include "Platform/Sync/Event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace Platform::Sync {

namespace {

// One lock for every event: a wait on several events must see their states at one moment, and
// events are set far too rarely for this lock to be contended.
std::mutex& eventLock()
{
    // Built on first use, so events with static lifetime can use it during start-up.
    static std::mutex m;
    return m;
}

struct Waiter {
    std::condition_variable cv;
    std::vector<char> pulsed; // per index: a pulse released this waiter
};

} // namespace

struct Event::State {
    Reset reset;
    bool set;
    std::vector<std::pair<Waiter*, size_t>> waiters; // waiter and the event's index in its list
};

struct EventAccess {
    static Event::State& state(Event& e) { return *e.d; }
};

Event::Event(Reset reset, bool initiallySet) : d(new State{reset, initiallySet, {}}) {}

Event::~Event() = default;

Event::Reset Event::resetMode() const
{
    return d->reset;
}

void Event::set()
{
    std::lock_guard lock(eventLock());
    d->set = true;
    // Automatic events notify every waiter too: the first to get the lock clears the flag, and the
    // others find it clear and sleep again. Notifying just one could pick a wait-all that still
    // lacks another event.
    for (auto& [w, i] : d->waiters)
        w->cv.notify_one();
}

void Event::reset()
{
    std::lock_guard lock(eventLock());
    d->set = false;
}

void Event::pulse()
{
    std::lock_guard lock(eventLock());
    for (auto& [w, i] : d->waiters) {
        // The mark is kept in the waiter because the event's own flag is cleared below, before the
        // woken thread can look.
        w->pulsed[i] = 1;
        w->cv.notify_one();
        if (d->reset == Reset::Automatic)
            break;
    }
    d->set = false;
}

bool Event::isSet() const
{
    std::lock_guard lock(eventLock());
    return d->set;
}

size_t Event::waiters() const
{
    std::lock_guard lock(eventLock());
    return d->waiters.size();
}

DWORD Event::wait(DWORD timeoutMs)
{
    Event* self = this;
    return waitForMultiple(std::span<Event* const>(&self, 1), false, timeoutMs);
}

DWORD waitForMultiple(std::initializer_list<Event*> events, bool waitAll, DWORD timeoutMs)
{
    return waitForMultiple(std::span<Event* const>(events.begin(), events.size()), waitAll, timeoutMs);
}

DWORD waitForMultiple(std::span<Event* const> events, bool waitAll, DWORD timeoutMs)
{
    const size_t n = events.size();
    // Checked before anything is registered, as the loops below dereference every pointer.
    if (n == 0 || n > MAXIMUM_WAIT_OBJECTS ||
        std::find(events.begin(), events.end(), nullptr) != events.end())
        return WAIT_FAILED;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);

    std::unique_lock lock(eventLock());
    Waiter waiter;
    waiter.pulsed.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        EventAccess::state(*events[i]).waiters.emplace_back(&waiter, i);

    auto signalled = [&](size_t i) { return waiter.pulsed[i] || EventAccess::state(*events[i]).set; };
    auto consume = [&](size_t i) {
        auto& s = EventAccess::state(*events[i]);
        // A pulse is used up first, leaving the event's flag as it is.
        if (waiter.pulsed[i])
            waiter.pulsed[i] = 0;
        else if (s.reset == Event::Reset::Automatic)
            s.set = false;
    };

    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        if (waitAll) {
            bool all = true;
            for (size_t i = 0; i < n && all; ++i)
                all = signalled(i);
            if (all) {
                for (size_t i = 0; i < n; ++i)
                    consume(i);
                result = WAIT_OBJECT_0;
                break;
            }
        } else {
            size_t i = 0;
            while (i < n && !signalled(i))
                ++i;
            if (i < n) {
                consume(i);
                result = WAIT_OBJECT_0 + DWORD(i);
                break;
            }
        }
        if (timeoutMs == INFINITE) {
            // Waking proves nothing, since another thread may have taken the signal or the wake-up
            // may be spurious, so the loop tests again.
            waiter.cv.wait(lock);
        } else {
            // States are looked at once more after the deadline, so a set() racing with the
            // time-out is not lost.
            if (timeoutMs == 0 || std::chrono::steady_clock::now() >= deadline)
                break;
            waiter.cv.wait_until(lock, deadline);
        }
    }

    // The lock is still held here, so no set() can reach the waiter after it is gone. An event
    // listed twice has two entries, and both are removed.
    for (size_t i = 0; i < n; ++i) {
        auto& ws = EventAccess::state(*events[i]).waiters;
        ws.erase(std::remove_if(ws.begin(), ws.end(), [&](const auto& p) { return p.first == &waiter; }),
                 ws.end());
    }
    return result;
}

} // namespace Platform::Sync
