// cmdlink32 background runs against the instrument simulator on a line paced at 9600 baud.
// Goals: a 500-point background spectrum takes at most 1.05 times its wire time (counter
// "over_wire"); a run waiting for a silent instrument costs under 1 % of one core ("cpu_percent").
#include "Platform/Profile/Profile.h"
#include "Spectro/Instruments/CmdLink32/CmdLink32.h"
#include "Testing/InstrumentSim/SerialInstrument.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

using Testing::InstrumentSim::SerialInstrument;
using Testing::InstrumentSim::SimOptions;
using Clock = std::chrono::steady_clock;

// Measures the link through its public calls against a simulated instrument on a pseudo-terminal,
// and beside it a bare host as a yardstick. Each benchmark first makes its Environment, then
// starts the simulator; the two that use the link connect by this port number and hand a RunBuffer
// to the background run, which reports through the header in it. The figure "over_wire" is elapsed
// time divided by the bytes sent both ways times the time of one character.
constexpr int Port = 6;

// A registry and home of their own, with the link's time-out in cmdlink32.ini.
struct Environment {
    // The folder exists before the body runs, and the variables are set before the ini file is
    // written, so that it lands there. The variables hold for the whole process, so this must come
    // before connecting.
    explicit Environment(int timeoutMs)
    {
        qputenv("ORVEXA_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/registry")));
        qputenv("ORVEXA_MACHINE_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/machine")));
        qputenv("ORVEXA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
        Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                       QString::number(timeoutMs), QStringLiteral("cmdlink32.ini"));
    }
    QTemporaryDir dir;
};

// User and system time of all threads in the process, not just the calling one.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The sleep of 200 µs is shorter than one character at 9600 baud, about 1 ms, so polling hardly
// shows in the result. The flag is read once more after the loop, so a run that ends right at the
// limit still counts as ended.
bool waitForEnd(BkgMeasurementHeader* job, std::chrono::seconds limit)
{
    const auto end = Clock::now() + limit;
    while (job->running.load() != 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return job->running.load() == 0;
}

// Starts the instrument and connects to it; null (and the benchmark skipped) when either fails.
UVSystemHandle connectTo(SerialInstrument& sim, benchmark::State& state)
{
    // The port must be mapped before ConnectUVSystem can find the simulator under its number.
    if (!sim.start() || !sim.mapComPort(Port)) {
        state.SkipWithError("no pseudo-terminal");
        return nullptr;
    }
    int error = 0;
    UVSystemHandle handle = ConnectUVSystem(Port, &error);
    if (!handle)
        state.SkipWithError("cannot connect");
    return handle;
}

// A run buffer for `values` values.
struct RunBuffer {
    // The 64-bit words align the header to 8 bytes, and the extra word covers the remainder: 100
    // bytes give 13 words, or 104 bytes. Since storage is sized from bytes, bytes must stay
    // declared first.
    explicit RunBuffer(size_t values) : bytes(BkgMeasurementBufferSize(values)), storage(bytes / 8 + 1) {}
    BkgMeasurementHeader* job() { return reinterpret_cast<BkgMeasurementHeader*>(storage.data()); }
    size_t bytes;
    std::vector<std::uint64_t> storage;
};

void BM_BackgroundSpectrum500PointsAt9600Baud(benchmark::State& state)
{
    Environment env(5000);
    SimOptions options;
    options.delayScale = 0; // only the line sets the pace
    options.baudRate = 9600;
    SerialInstrument sim(options);
    UVSystemHandle handle = connectTo(sim, state);
    if (!handle)
        return;
    RunBuffer buffer(500 + 30);
    BkgMeasurementHeader* job = buffer.job();
    const size_t bytes = buffer.bytes;
    double ratioSum = 0;
    for (auto _ : state) {
        // Traffic left from connecting or from the last run must end before the counters are read,
        // or it would count as this run's.
        sim.waitIdle();
        const long before = sim.bytesSent() + sim.bytesReceived();
        const auto start = Clock::now();
        // 500.0 nm down to 400.2 nm at 0.2 nm: 500 points.
        if (!ExecuteUVBkgSPCMeasurement(handle, job, DWORD(bytes), 5000, 4002, 3, 0, nullptr, 0) ||
            !waitForEnd(job, std::chrono::seconds(60)) || job->error.load() != 0 || job->count.load() != 499) {
            // Reached when the run does not start, outlasts 60 s, reports an error or ends with
            // another count. From 5000 to 4002 in steps of 2 there are 998 / 2 + 1 = 500 points,
            // and 499 is the last index counted from 0.
            state.SkipWithError("the run failed");
            break;
        }
        // Taken before the second waitIdle, so that waiting for the line to settle is not charged
        // to the link.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        sim.waitIdle();
        const double wire = double(sim.bytesSent() + sim.bytesReceived() - before) * sim.characterSeconds();
        state.SetIterationTime(elapsed);
        ratioSum += elapsed / wire;
    }
    // The divisor stays at least 1 even if no iteration was completed.
    state.counters["over_wire"] = ratioSum / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    DisconnectUVSystem(handle);
}
BENCHMARK(BM_BackgroundSpectrum500PointsAt9600Baud)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of the measurement: the same spectrum read by a bare host that answers each block's
// NUL with ACK at once and checks nothing. What it takes over the wire time is the simulator's and
// the machine's own latency, which the link's figure includes too.
void BM_BareHostFloorAt9600Baud(benchmark::State& state)
{
    namespace P = CmdLink32::Protocol;
    Environment env(5000);
    SimOptions options;
    options.delayScale = 0;
    options.baudRate = 9600;
    SerialInstrument sim(options);
    if (!sim.start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int fd = ::open(sim.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    // Raw mode passes control bytes through unchanged and at once; in line mode the terminal would
    // take EOT as end of input and hold back bytes until a line ends.
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    // Drops everything before the wanted byte and reads singly, so that nothing after it is lost.
    // Five seconds of silence give false.
    auto readUntil = [fd](char wanted) {
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return false;
            char c;
            if (::read(fd, &c, 1) == 1 && c == wanted)
                return true;
        }
    };
    auto send = [fd](const std::string& bytes) { return ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()); };
    double ratioSum = 0;
    for (auto _ : state) {
        sim.waitIdle();
        const long before = sim.bytesSent() + sim.bytesReceived();
        const auto start = Clock::now();
        // Each step waits for the answer to the one before, and the first failure skips the rest,
        // leaving ok false.
        bool ok = send(std::string(1, P::ENQ)) && readUntil(P::ACK) && send(P::frameBlock("L13880fa23")) &&
                  readUntil(P::ACK) && readUntil(P::ENQ) && send(std::string(1, P::ACK));
        long blocks = 0;
        while (ok) {
            pollfd p{fd, POLLIN, 0};
            // A read may hold part of a block or several; only the end bytes are counted, so it
            // does not matter where reads split.
            char buf[64];
            if (::poll(&p, 1, 5000) <= 0)
                break;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            bool end = false;
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] == P::NUL) {
                    ++blocks;
                    send(std::string(1, P::ACK));
                } else if (buf[i] == P::EOT) {
                    send(std::string(1, P::ACK));
                    end = true;
                }
            }
            if (end)
                break;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Also catches a failed handshake, which leaves 0 blocks, and a line that fell silent
        // midway.
        if (blocks != 500) {
            state.SkipWithError("the bare host lost its place");
            break;
        }
        sim.waitIdle();
        const double wire = double(sim.bytesSent() + sim.bytesReceived() - before) * sim.characterSeconds();
        state.SetIterationTime(elapsed);
        ratioSum += elapsed / wire;
    }
    state.counters["over_wire"] = ratioSum / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    ::close(fd);
}
BENCHMARK(BM_BareHostFloorAt9600Baud)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RunWaitingForASilentInstrument(benchmark::State& state)
{
    // The time-out of 60 s lies far beyond the two windows of 2 s, so the run is still waiting
    // while it is measured.
    Environment env(60000);
    SimOptions options;
    options.delayScale = 10000; // hours between blocks
    SerialInstrument sim(options);
    UVSystemHandle handle = connectTo(sim, state);
    if (!handle)
        return;
    // The run is still going when the loop ends, so the buffer must outlive it until
    // DisconnectUVSystem.
    RunBuffer buffer(100);
    BkgMeasurementHeader* job = buffer.job();
    const size_t bytes = buffer.bytes;
    // Without delay the exchange that starts the run is answered at once; raising the scale again
    // afterwards leaves the run waiting.
    sim.setDelayScale(0);
    const bool started = ExecuteUVBkgSPCMeasurement(handle, job, DWORD(bytes), 5000, 4950, 5, 0, nullptr, 0);
    sim.setDelayScale(10000);
    if (!started) {
        state.SkipWithError("the run did not start");
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c0 = cpuSeconds();
        const auto t0 = Clock::now();
        // This thread only sleeps, so nearly all CPU time in the window comes from the rest of the
        // process.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpu += cpuSeconds() - c0;
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    // Both sums cover the same windows: 0.04 s of CPU over 4 s gives 1 %.
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    DisconnectUVSystem(handle); // stops the run
}
BENCHMARK(BM_RunWaitingForASilentInstrument)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
