/*
 * Reads milliseconds from whichever clock is installed, the steady one by default; the release
 * store and acquire load let a reader on another thread see the new clock fully built.
 */
#include "Platform/Timer/TickClock.h"

#include <chrono>

namespace Platform::Timer {

namespace {
SteadyClock g_steady;
std::atomic<Clock*> g_clock{&g_steady};
} // namespace

Clock::~Clock() = default;

ULONGLONG SteadyClock::milliseconds() const
{
    return ULONGLONG(std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count());
}

Clock& tickClock()
{
    return *g_clock.load(std::memory_order_acquire);
}

void setTickClock(Clock* clock)
{
    g_clock.store(clock ? clock : &g_steady, std::memory_order_release);
}

DWORD timeGetTime()
{
    // Keeps the low 32 bits: 4294967301 reads as 5, and 5 minus an earlier 4294967290 still gives
    // 11 unsigned.
    return DWORD(tickClock().milliseconds());
}

DWORD GetTickCount()
{
    return DWORD(tickClock().milliseconds());
}

ULONGLONG GetTickCount64()
{
    return tickClock().milliseconds();
}

} // namespace Platform::Timer
