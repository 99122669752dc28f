// Speeds of the platform layers the instrument paths lean on: event hand-over between threads,
// tick reads, locale items, profile reads and a byte's round trip over a serial line.
#include "Platform/Locale/Locale.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Serial/SerialPort.h"
#include "Platform/Sync/Event.h"
#include "Platform/Timer/TickClock.h"
#include "Testing/Pty/PtyPair.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// Times five platform services, with each benchmark doing its setup before the timed loop. The
// event and serial benchmarks need a second thread that answers the timed one. That thread
// captures locals by reference and runs until an atomic stop flag is seen, so it is joined before
// those locals go out of scope. The other three call one function in a loop, and DoNotOptimize
// keeps the unused results from being dropped.
void BM_EventPingPong(benchmark::State& state)
{
    Platform::Sync::Event ping, pong;
    std::atomic<bool> stop{false};
    std::thread partner([&] {
        while (ping.wait(INFINITE) == WAIT_OBJECT_0 && !stop.load())
            pong.set();
    });
    // One pass is two hand-overs, ping to the partner and pong back, so the time reported covers
    // both.
    for (auto _ : state) {
        ping.set();
        pong.wait(INFINITE);
    }
    // The flag must be set before the last ping. In the other order the partner could wake, still
    // read false, answer with pong and wait for good, and join would hang.
    stop = true;
    ping.set();
    partner.join();
}
BENCHMARK(BM_EventPingPong);

void BM_TickCount(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Platform::Timer::GetTickCount());
}
BENCHMARK(BM_TickCount);

void BM_UserLocaleDecimalSeparator(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("ORVEXA_REGISTRY", QFile::encodeName(dir.path()));
    qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(dir.path()));
    for (auto _ : state)
        benchmark::DoNotOptimize(Platform::Locale::localeInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL));
}
BENCHMARK(BM_UserLocaleDecimalSeparator);

void BM_ProfileRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.ini"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    // The read asks for the last key of the last section, Section19 with Key9=1909, so a scan from
    // the top passes all 200 entries.
    for (int s = 0; s < 20; ++s) {
        f.write(QStringLiteral("[Section%1]\n").arg(s).toUtf8());
        for (int k = 0; k < 10; ++k)
            f.write(QStringLiteral("Key%1=%2\n").arg(k).arg(s * 100 + k).toUtf8());
    }
    // Closing flushes the buffered text, which getInt could otherwise miss as it is given only the
    // path.
    f.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Platform::Profile::getInt(QStringLiteral("Section19"), QStringLiteral("Key9"), 0, file));
}
BENCHMARK(BM_ProfileRead);

// One byte out and its echo back over a pseudo-terminal, as a command handshake does.
void BM_SerialRoundTrip(benchmark::State& state)
{
    Testing::PtyPair pty;
    Platform::Serial::SerialPort port;
    port.setTimeouts({0, 0, 1000, 0, 1000});
    if (!pty.isValid() || !port.open(pty.slavePath())) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        while (!stop.load()) {
            // An empty result leads back to the stop flag, so the thread can end while no byte
            // arrives.
            const QByteArray b = pty.read(1, 50);
            if (!b.isEmpty())
                pty.write(b);
        }
    });
    char c = 0x05;
    for (auto _ : state) {
        port.write(&c, 1);
        port.read(&c, 1);
    }
    stop = true;
    echo.join();
}
// This thread sleeps while the echo is under way, so CPU time would understate the trip.
BENCHMARK(BM_SerialRoundTrip)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
