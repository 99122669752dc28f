// Events: reset modes, timed waits, waits on several events, and hand-over between threads.
#include "Platform/Sync/Event.h"
#include "Testing/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using Platform::Sync::Event;
using Platform::Sync::waitForMultiple;
using namespace std::chrono_literals;

namespace {

// A failure leaves this helper only, so the calling test still reaches the joins of its threads;
// destroying a joinable thread would end the process.
template <typename F> void eventually(F cond)
{
    ASSERT_TRUE(Testing::waitFor(cond));
}

// Sets the event from another thread once a wait on it is in progress, so the set ends a blocked
// wait rather than one that has not started.
std::thread setOnceWaiting(Event& e)
{
    // The thread holds a reference to the event, so the caller must join it before the event goes
    // out of scope.
    return std::thread([&e] {
        // Not a fatal check: the set below must follow even after a failure, or a wait without
        // limit would stay blocked.
        EXPECT_TRUE(Testing::waitFor([&] { return e.waiters() > 0; }));
        e.set();
    });
}

} // namespace

TEST(EventTest, ResetModesDecideWhetherAWaitConsumesTheSignal)
{
    struct Case {
        Event::Reset mode;
        DWORD secondWait;
    };
    // Both modes run the same steps and differ only at the second wait: the first one has cleared
    // the automatic event, while the manual one still answers.
    for (const Case& c :
         {Case{Event::Reset::Automatic, WAIT_TIMEOUT}, Case{Event::Reset::Manual, WAIT_OBJECT_0}}) {
        Event e(c.mode);
        EXPECT_EQ(e.wait(0), WAIT_TIMEOUT);
        e.set();
        EXPECT_TRUE(e.isSet());
        EXPECT_EQ(e.wait(0), WAIT_OBJECT_0);
        EXPECT_EQ(e.wait(0), c.secondWait);
        e.reset();
        EXPECT_FALSE(e.isSet());
        EXPECT_EQ(e.wait(0), WAIT_TIMEOUT);
    }
    Event initiallySet(Event::Reset::Manual, true);
    EXPECT_EQ(initiallySet.wait(0), WAIT_OBJECT_0);
}

TEST(EventTest, ATimedWaitEndsWithTimeoutNoSoonerThanAsked)
{
    Event e;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(e.wait(120), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 120ms);
    // Listing one event twice is allowed; it is entered once per index and neither entry satisfies
    // the wait.
    EXPECT_EQ(waitForMultiple({&e, &e}, false, 30), WAIT_TIMEOUT);
}

TEST(EventTest, AnAutomaticEventReleasesOneWaiterPerSet)
{
    Event e(Event::Reset::Automatic);
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            EXPECT_EQ(e.wait(INFINITE), WAIT_OBJECT_0);
            ++released;
        });
    for (int expected = 1; expected <= 3; ++expected) {
        // The set may come before any thread waits; the flag then stays up until one arrives. The
        // next round must not start before this signal is consumed, because two sets on a flag
        // already up count as one. After the first round one thread is released and two are
        // waiting.
        e.set();
        // Released one, and the others are back waiting: nothing else can wake them.
        eventually([&] { return released.load() == expected && e.waiters() == size_t(3 - expected); });
        EXPECT_EQ(released.load(), expected);
        EXPECT_FALSE(e.isSet());
    }
    for (auto& t : threads)
        t.join();
}

TEST(EventTest, AManualEventReleasesEveryWaiterAndStaysSet)
{
    Event e(Event::Reset::Manual);
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            EXPECT_EQ(e.wait(10000), WAIT_OBJECT_0);
            ++released;
        });
    // No need to wait for the threads to block first: a late one finds the event still set and
    // returns at once.
    e.set();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(released.load(), 4);
    EXPECT_TRUE(e.isSet());
}

TEST(EventTest, WaitingForAnyAnswersTheLowestSetIndexAndConsumesOnlyThat)
{
    // a and b are automatic by default. With b and c set, the first wait answers index 1 and
    // clears b; the next two both answer index 2, since c is manual and keeps its state.
    Event a, b, c(Event::Reset::Manual);
    b.set();
    c.set();
    EXPECT_EQ(waitForMultiple({&a, &b, &c}, false, 0), WAIT_OBJECT_0 + 1);
    EXPECT_FALSE(b.isSet());
    EXPECT_TRUE(c.isSet());
    EXPECT_EQ(waitForMultiple({&a, &b, &c}, false, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(waitForMultiple({&a, &b, &c}, false, 0), WAIT_OBJECT_0 + 2);

    // Another thread's set ends a blocked wait with that event's index.
    Event x, y;
    std::thread t = setOnceWaiting(y);
    EXPECT_EQ(waitForMultiple({&x, &y}, false, 10000), WAIT_OBJECT_0 + 1);
    t.join();
}

TEST(EventTest, WaitingForAllConsumesNothingUntilEveryEventIsSet)
{
    Event a, b, m(Event::Reset::Manual);
    a.set();
    m.set();
    // b is missing, so the wait runs out after 20 ms with a and m set but untouched.
    EXPECT_EQ(waitForMultiple({&a, &b, &m}, true, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(a.isSet()) << "a failed wait-all must not consume a set event";

    std::thread t = setOnceWaiting(b);
    // A wait for all answers plain WAIT_OBJECT_0, with no index. Setting b completes the group; a
    // and b are then cleared together and the manual m stays set.
    EXPECT_EQ(waitForMultiple({&a, &b, &m}, true, 10000), WAIT_OBJECT_0);
    t.join();
    EXPECT_FALSE(a.isSet());
    EXPECT_FALSE(b.isSet());
    EXPECT_TRUE(m.isSet());
}

TEST(EventTest, APulseReleasesCurrentWaitersAndLeavesTheEventClear)
{
    for (auto mode : {Event::Reset::Manual, Event::Reset::Automatic}) {
        Event e(mode);
        e.pulse(); // nobody waits: lost
        EXPECT_EQ(e.wait(0), WAIT_TIMEOUT);

        const int waiters = 3;
        std::atomic<int> released{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < waiters; ++i)
            threads.emplace_back([&] {
                if (e.wait(INFINITE) == WAIT_OBJECT_0)
                    ++released;
            });
        // All three must be registered before the pulse, as a thread arriving later would miss it
        // and spoil the count.
        eventually([&] { return e.waiters() == size_t(waiters); });
        e.pulse();
        // The released ones have left and the others wait again: nothing else can wake them.
        const int expected = mode == Event::Reset::Manual ? waiters : 1;
        eventually([&] { return released.load() == expected && e.waiters() == size_t(waiters - expected); });
        EXPECT_EQ(released.load(), expected);
        EXPECT_FALSE(e.isSet());
        // Lets the rest go, one set at a time.
        EXPECT_TRUE(Testing::waitFor([&] {
            if (released.load() == waiters)
                return true;
            // Sets only a clear event, since a set on one still waiting to be consumed would add
            // nothing. Automatic mode needs two more releases to get from 1 to 3; manual mode is
            // already at 3 and sets nothing.
            if (!e.isSet())
                e.set();
            return false;
        }));
        for (auto& t : threads)
            t.join();
    }
}

TEST(EventTest, AnEmptyOrNullListFails)
{
    Event a;
    EXPECT_EQ(waitForMultiple({}, false, 0), WAIT_FAILED);
    // One null pointer fails the whole call, even beside a valid event.
    EXPECT_EQ(waitForMultiple({&a, nullptr}, false, 0), WAIT_FAILED);
}

// The worker pattern of the instrument threads: start, stop acknowledged, exit.
TEST(EventTest, AWorkerLoopStartsStopsAndExitsOnEvents)
{
    // start is automatic, so each set begins one run. The others are manual and keep their state
    // until reset, so neither side misses a signal by looking late.
    Event start, stop(Event::Reset::Manual), stopped(Event::Reset::Manual), exitRequest(Event::Reset::Manual),
        exited(Event::Reset::Manual);
    std::atomic<int> runs{0}, steps{0};
    std::thread worker([&] {
        for (;;) {
            if (start.wait(INFINITE) != WAIT_OBJECT_0)
                break;
            ++runs;
            bool leave = false;
            for (;;) {
                // exitRequest comes first because the lowest set index wins: at the end stop is
                // still set from the third run, and the worker must see the exit instead. A
                // time-out of 1 ms counts as one step of work.
                DWORD w = waitForMultiple({&exitRequest, &stop}, false, 1);
                if (w == WAIT_OBJECT_0) {
                    leave = true;
                    break;
                }
                if (w == WAIT_OBJECT_0 + 1)
                    break;
                ++steps;
            }
            stopped.set();
            if (leave)
                break;
        }
        exited.set();
    });
    for (int run = 1; run <= 3; ++run) {
        // Both are cleared before start is set. A leftover stop would end the new run at once, and
        // a leftover stopped would satisfy the wait below too early.
        stop.reset();
        stopped.reset();
        start.set();
        eventually([&] { return steps.load() > 0 && runs.load() == run; });
        stop.set();
        EXPECT_EQ(stopped.wait(10000), WAIT_OBJECT_0);
    }
    // Set before start, because the worker is blocked on start alone. In the other order it could
    // wake, see only the old stop, and go back to waiting for a start that never comes.
    exitRequest.set();
    start.set();
    EXPECT_EQ(exited.wait(10000), WAIT_OBJECT_0);
    worker.join();
    // Three normal runs plus the last start, which is counted before the worker sees the exit
    // request.
    EXPECT_EQ(runs.load(), 4);
}
