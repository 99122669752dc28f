// Tick counts and the replaceable clock behind them.
#include "Platform/Timer/TickClock.h"
#include "Testing/Wait.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Platform::Timer;

TEST(TickClockTest, TheSteadyClockCountsMillisecondsAndNeverGoesBack)
{
    const auto start = std::chrono::steady_clock::now();
    const ULONGLONG a = GetTickCount64();
    ASSERT_TRUE(Testing::waitFor([&] { return GetTickCount64() - a >= 26; }));
    const ULONGLONG b = GetTickCount64();
    // 26 counts (the first read may have been late in its millisecond) took at least 25 ms of the
    // system's steady clock: the count is in milliseconds.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    EXPECT_LT(b - a, 60000u);
    EXPECT_LE(DWORD(timeGetTime() - DWORD(b)), 60000u);
}

TEST(TickClockTest, AnInstalledClockDrivesEveryTickFunctionUntilRemoved)
{
    ManualClock clock(1000);
    {
        ScopedTickClock guard(clock);
        EXPECT_EQ(timeGetTime(), 1000u);
        EXPECT_EQ(GetTickCount(), 1000u);
        clock.advance(15000); // a jump of the kind waits must survive
        EXPECT_EQ(timeGetTime(), 16000u);
        // The 32-bit counts wrap as on Windows; the 64-bit count does not.
        clock.set((ULONGLONG(1) << 32) + 5);
        EXPECT_EQ(GetTickCount(), 5u);
        EXPECT_EQ(GetTickCount64(), (ULONGLONG(1) << 32) + 5);
        EXPECT_EQ(&tickClock(), &clock);
    }
    EXPECT_NE(&tickClock(), &clock);
    EXPECT_GT(GetTickCount64(), 0u);
}
