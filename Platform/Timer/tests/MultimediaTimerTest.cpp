// Multimedia timers: rate, one-shots, re-arming, and the kill guarantee.
#include "Platform/Timer/MultimediaTimer.h"
#include "Testing/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace Platform::Timer;
using namespace std::chrono_literals;

namespace {

MultimediaTimer& timers()
{
    return MultimediaTimer::instance();
}

template <typename F> void eventually(F cond)
{
    ASSERT_TRUE(Testing::waitFor(cond));
}

// Returns once a one-shot timer due delayMs from now has fired. The one timer thread runs calls in
// the order they fall due, so every call due before it has run by then.
void timerThreadPasses(UINT delayMs)
{
    std::atomic<bool> fired{false};
    ASSERT_NE(timers().start(delayMs, TimerKind::OneShot, [&](UINT) { fired = true; }), 0u);
    ASSERT_TRUE(Testing::waitFor([&] { return fired.load(); }));
}

} // namespace

// The 100 Hz rate the background instrument jobs rely on is a goal of bench/PlatformTimingBench:
// the wall clock of a loaded machine says nothing about it.

TEST(MultimediaTimerTest, AOneShotTimerFiresOnceAndThenIsGone)
{
    std::atomic<int> calls{0};
    std::atomic<UINT> seenId{0};
    UINT id = timers().start(20, TimerKind::OneShot, [&](UINT timerId) {
        seenId = timerId;
        ++calls;
    });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(timers().isActive(id));
    eventually([&] { return calls.load() > 0; });
    timerThreadPasses(100); // a second call would have been due long before
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(seenId.load(), id);
    EXPECT_FALSE(timers().isActive(id));
    EXPECT_FALSE(timers().kill(id));
}

// The background scan pattern: each call of a one-shot timer arms the next one.
TEST(MultimediaTimerTest, AOneShotCallbackMayArmTheNextOne)
{
    std::atomic<int> calls{0};
    std::function<void(UINT)> tick = [&](UINT) {
        if (++calls < 5) {
            ASSERT_NE(timers().start(5, TimerKind::OneShot, tick), 0u);
        }
    };
    ASSERT_NE(timers().start(5, TimerKind::OneShot, tick), 0u);
    eventually([&] { return calls.load() == 5; });
    timerThreadPasses(50);
    EXPECT_EQ(calls.load(), 5);
}

TEST(MultimediaTimerTest, APeriodicCallbackMayKillItsOwnTimer)
{
    std::atomic<int> calls{0};
    std::atomic<bool> killed{false};
    UINT id = timers().start(2, TimerKind::Periodic, [&](UINT self) {
        if (++calls == 3)
            killed = timers().kill(self);
    });
    ASSERT_NE(id, 0u);
    eventually([&] { return killed.load(); });
    timerThreadPasses(30);
    EXPECT_EQ(calls.load(), 3);
    EXPECT_FALSE(timers().isActive(id));
}

TEST(MultimediaTimerTest, NoCallbackRunsAfterKillReturns)
{
    std::mt19937 rng(42);
    std::atomic<int> late{0};
    for (int round = 0; round < 40; ++round) {
        std::atomic<bool> dead{false};
        std::atomic<int> calls{0};
        UINT id = timers().start(1, TimerKind::Periodic, [&](UINT) {
            ++calls;
            for (int i = 0; i < 100; ++i) // a callback that takes a moment widens the window
                std::this_thread::yield();
            if (dead.load())
                ++late;
        });
        ASSERT_NE(id, 0u);
        const int killAfter = 1 + int(rng() % 5); // a different moment of the calls each round
        eventually([&] { return calls.load() >= killAfter; });
        EXPECT_TRUE(timers().kill(id));
        dead = true;
        const int after = calls.load();
        timerThreadPasses(3);
        EXPECT_EQ(calls.load(), after) << "round " << round;
    }
    EXPECT_EQ(late.load(), 0);
}

TEST(MultimediaTimerTest, SeveralTimersRunSideBySide)
{
    std::atomic<int> a{0}, b{0};
    UINT ia = timers().start(3, TimerKind::Periodic, [&](UINT) { ++a; });
    UINT ib = timers().start(7, TimerKind::Periodic, [&](UINT) { ++b; });
    ASSERT_NE(ia, ib);
    eventually([&] { return a.load() >= 10 && b.load() >= 4; });
    EXPECT_TRUE(timers().kill(ia));
    EXPECT_TRUE(timers().kill(ib));
}

namespace {
std::atomic<int> g_win32Calls{0};
std::atomic<DWORD_PTR> g_win32User{0};
std::atomic<UINT> g_win32Id{0};
void win32Callback(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    g_win32Id = id;
    g_win32User = user;
    ++g_win32Calls;
}
} // namespace

TEST(MultimediaTimerTest, TheWin32FormsPassTheUserValueAndCheckTheirArguments)
{
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);

    int job = 0;
    UINT id = timeSetEvent(10, 10, win32Callback, reinterpret_cast<DWORD_PTR>(&job), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    eventually([] { return g_win32Calls.load() > 0; });
    EXPECT_EQ(g_win32Id.load(), id);
    EXPECT_EQ(g_win32User.load(), reinterpret_cast<DWORD_PTR>(&job));
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM); // a fired one-shot is gone
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), TIMERR_NOERROR);

    EXPECT_EQ(timeSetEvent(0, 0, win32Callback, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 0, nullptr, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timers().start(5, TimerKind::OneShot, {}), 0u);
}
