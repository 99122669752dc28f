// Timing goals of the platform layers, measured on the wall clock (a loaded machine misses them, so
// they are no tests): a 500 ms serial read time-out ends within 50 ms of it; waiting 5 s for serial
// input uses under 1 % of a core; a 100 Hz multimedia timer makes 1000 calls (+/- 2 %) in 10 s.
#include "Platform/Serial/SerialPort.h"
#include "Platform/Timer/MultimediaTimer.h"
#include "Testing/Pty/PtyPair.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool openIdlePort(benchmark::State& state, Testing::PtyPair& pty, Platform::Serial::SerialPort& port,
                  DWORD timeoutMs)
{
    port.setTimeouts({0, 0, timeoutMs, 0, timeoutMs});
    if (!pty.isValid() || !port.open(pty.slavePath())) {
        state.SkipWithError("no pseudo-terminal");
        return false;
    }
    return true;
}

// Goal: overshoot_ms under 50.
void BM_SerialReadTimeout500ms(benchmark::State& state)
{
    Testing::PtyPair pty;
    Platform::Serial::SerialPort port;
    if (!openIdlePort(state, pty, port, 500))
        return;
    char buf[16];
    double worst = 0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        benchmark::DoNotOptimize(port.read(buf, sizeof buf));
        worst =
            std::max(worst, std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    state.counters["overshoot_ms"] = worst - 500;
}
BENCHMARK(BM_SerialReadTimeout500ms)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Goal: cpu_percent under 1 for the read and for the wait for the first byte.
void BM_SerialIdleWaitCpuShare(benchmark::State& state)
{
    Testing::PtyPair pty;
    Platform::Serial::SerialPort port;
    if (!openIdlePort(state, pty, port, 5000))
        return;
    char buf[4];
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        const auto start = SteadyClock::now();
        benchmark::DoNotOptimize(port.read(buf, sizeof buf));
        benchmark::DoNotOptimize(port.waitForReadyRead(1000));
        wall += std::chrono::duration<double>(SteadyClock::now() - start).count();
        cpu += cpuSeconds() - before;
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_SerialIdleWaitCpuShare)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Goal: calls_in_10s within 1000 +/- 20.
void BM_MultimediaTimer100Hz(benchmark::State& state)
{
    using namespace Platform::Timer;
    for (auto _ : state) {
        std::atomic<int> inWindow{0};
        const auto start = SteadyClock::now();
        // The 1000th call is due at 10 s exactly; half a period covers its wake-up latency. Calls
        // are counted by their own clock reading, so a late wake-up of this thread does not count.
        const auto end = start + std::chrono::seconds(10) + std::chrono::milliseconds(5);
        const UINT id = MultimediaTimer::instance().start(10, TimerKind::Periodic, [&](UINT) {
            if (SteadyClock::now() <= end)
                ++inWindow;
        });
        if (id == 0) {
            state.SkipWithError("no timer");
            return;
        }
        std::this_thread::sleep_until(end + std::chrono::milliseconds(50));
        MultimediaTimer::instance().kill(id);
        state.counters["calls_in_10s"] = inWindow.load();
    }
}
BENCHMARK(BM_MultimediaTimer100Hz)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
