// The link under line faults: every call gives exactly the instrument's values or an error, never
// a wrong value with success, a shifted point or a short run reported as complete; and the call
// after a failure succeeds.
#include "Spectro/Instruments/CmdLink32/tests/LinkFixture.h"
#include "Testing/Wait.h"

#include "Platform/Timer/MultimediaTimer.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <vector>

using namespace CmdLink32Test;
namespace P = CmdLink32::Protocol;

namespace LineFaultTesting {

class CmdLink32LineFaults : public CmdLink32Sim {
protected:
    void SetUp() override
    {
        CmdLink32Sim::SetUp();
        setTimeout(TimeoutMs);
        connect();
    }

    static constexpr int TimeoutMs = 1000;

    double reading()
    {
        std::lock_guard lock(sim->modelLock());
        return P::quantizePhotometric(sim->model().absorbance(sim->model().scanWavelength() / 10.0));
    }
    std::vector<double> spectrum(int wl1, int wl2, int code)
    {
        std::lock_guard lock(sim->modelLock());
        return sim->model().spectrum(wl1, wl2, code);
    }
    double timeCourse(long i)
    {
        std::lock_guard lock(sim->modelLock());
        return P::quantizePhotometric(sim->model().timeCourse(i));
    }
    void reconnect(int timeoutMs)
    {
        setTimeout(timeoutMs);
        DisconnectUVSystem(handle);
        handle = nullptr;
        connect();
    }
    // The call after a failure goes through at once.
    void expectNextCallSucceeds(const std::string& label)
    {
        int type = 0;
        EXPECT_TRUE(GetUVSystemType(handle, &type)) << label << ": error " << GetLastUVSystemError(handle);
        EXPECT_EQ(type, 9) << label;
    }
};

// A background run buffer with room for `values` values.
struct RunBuffer {
    explicit RunBuffer(size_t values) : bytes(BkgMeasurementBufferSize(values)), storage(bytes / 8 + 1) {}
    BkgMeasurementHeader* job() { return reinterpret_cast<BkgMeasurementHeader*>(storage.data()); }
    float value(long i) { return BkgMeasurementValues(job())[i]; }
    bool finish(int timeoutMs = 20000)
    {
        return Testing::waitFor([this] { return job()->running.load() == 0; },
                                std::chrono::milliseconds(timeoutMs));
    }
    size_t bytes;
    std::vector<std::uint64_t> storage;
};

Fault lineFault(std::function<void(Fault&)> set)
{
    Fault f;
    set(f);
    return f;
}

// Every bit of every byte of a reply block, flipped on its way: the value comes back exact or the
// call fails with a transport code, and the next call works.
TEST_F(CmdLink32LineFaults, AFlipOfAnyBitOfAnyReplyByteNeverGivesAWrongValue)
{
    reconnect(300);
    const double expected = reading();
    const size_t blockBytes = P::replyBlock(P::encodePhotometric(expected)).size();
    int exact = 0, failed = 0;
    for (size_t byte = 0; byte < blockBytes; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            const std::string label = "byte " + std::to_string(byte) + " bit " + std::to_string(bit);
            sim->queueFault(lineFault([&](Fault& f) {
                f.flipByte = int(byte);
                f.flipMask = std::uint8_t(1u << bit);
            }));
            double value = -99;
            if (GetUVOneData(handle, &value)) {
                ++exact;
                EXPECT_EQ(value, expected) << label;
            } else {
                ++failed;
                const int code = GetLastUVSystemError(handle);
                EXPECT_TRUE(code == UVERR_TIMEOUT || code == UVERR_RETRY || code == UVERR_SYSTEM)
                    << label << ": code " << code;
                EXPECT_EQ(value, -99) << label;
            }
            expectNextCallSucceeds(label);
        }
    }
    // Almost every flip is caught and the block read again; only the end of the block can break
    // an exchange.
    EXPECT_GE(exact, int(blockBytes) * 8 - 16);
    RecordProperty("FailedCalls", failed);
}

TEST_F(CmdLink32LineFaults, EachLineFaultGivesTheValuesOrAnErrorOfItsOwn)
{
    enum class Call { OneData, Spectrum, TimeCourse, Baseline };
    struct Case {
        const char* name;
        Call call;
        Fault fault;
        int code; // 0: exact values expected
    };
    using F = Fault;
    const Case cases[] = {
        {"NUL in a reading", Call::OneData, lineFault([](F& f) { f.replaceByte = 3; }), 0},
        {"NUL in a spectrum block", Call::Spectrum,
         lineFault([](F& f) {
             f.blockIndex = 2;
             f.replaceByte = 3;
         }),
         0},
        {"line-error byte in a spectrum block", Call::Spectrum,
         lineFault([](F& f) {
             f.blockIndex = 3;
             f.replaceByte = 4;
             f.replaceWith = P::LineErrorChar;
         }),
         0},
        {"bit 6 of a spectrum digit", Call::Spectrum,
         lineFault([](F& f) {
             f.blockIndex = 1;
             f.flipByte = 2;
             f.flipMask = 0x40;
         }),
         0},
        {"NUL in a skipped time-course block", Call::TimeCourse,
         lineFault([](F& f) {
             f.blockIndex = 2;
             f.replaceByte = 2;
         }),
         0},
        {"EOT inside a spectrum block", Call::Spectrum,
         lineFault([](F& f) {
             f.blockIndex = 3;
             f.breakOffAt = 4;
         }),
         UVERR_BROKEN_BLOCK},
        {"ESC inside a time-course block", Call::TimeCourse,
         lineFault([](F& f) {
             f.blockIndex = 4;
             f.breakOffAt = 3;
             f.breakOffWith = P::ESC;
         }),
         UVERR_BROKEN_BLOCK},
        {"lost host ACK in a time course", Call::TimeCourse,
         lineFault([](F& f) {
             f.blockIndex = 3;
             f.loseAnswer = true;
         }),
         UVERR_SHORT_RUN},
        {"lost host ACK in a spectrum", Call::Spectrum,
         lineFault([](F& f) {
             f.blockIndex = 2;
             f.loseAnswer = true;
         }),
         UVERR_SHORT_RUN},
        {"lost host ACK in a baseline", Call::Baseline,
         lineFault([](F& f) {
             f.blockIndex = 2;
             f.loseAnswer = true;
         }),
         UVERR_SHORT_RUN},
    };
    for (const Case& c : cases) {
        sim->queueFault(c.fault);
        switch (c.call) {
        case Call::OneData: {
            double value = 0;
            ASSERT_TRUE(GetUVOneData(handle, &value)) << c.name;
            EXPECT_EQ(value, reading()) << c.name;
            break;
        }
        case Call::Spectrum: {
            const std::vector<double> expected = spectrum(4000, 3975, 4); // 6 points at 0.5 nm
            RunBuffer run(expected.size() + 30);
            ASSERT_TRUE(ExecuteUVBkgSPCMeasurement(handle, run.job(), DWORD(run.bytes), 4000, 3975, 4, 0,
                                                   nullptr, 0))
                << c.name;
            ASSERT_TRUE(run.finish()) << c.name;
            EXPECT_EQ(run.job()->error.load(), c.code) << c.name;
            const long count = run.job()->count.load();
            if (c.code == 0)
                EXPECT_EQ(count, long(expected.size()) - 1) << c.name;
            else
                EXPECT_LT(count, long(expected.size()) - 1) << c.name;
            for (long i = 0; i <= count; ++i)
                EXPECT_EQ(run.value(i), float(P::quantizePhotometric(expected[size_t(i)]))) << c.name << " " << i;
            break;
        }
        case Call::TimeCourse: {
            RunBuffer run(11 + 30);
            ASSERT_TRUE(ExecuteUVBkgTMCMeasurement(handle, run.job(), DWORD(run.bytes), 11, 2, 0, nullptr, 0))
                << c.name;
            ASSERT_TRUE(run.finish()) << c.name;
            EXPECT_EQ(run.job()->error.load(), c.code) << c.name;
            const long count = run.job()->count.load();
            if (c.code == 0)
                EXPECT_EQ(count, 10) << c.name;
            else
                EXPECT_LT(count, 10) << c.name;
            for (long k = 0; k <= count; ++k)
                EXPECT_EQ(run.value(k), float(timeCourse(k * 2))) << c.name << " " << k;
            break;
        }
        case Call::Baseline: {
            BkgBaselineHeader job{};
            ASSERT_TRUE(ExecuteUVBkgBLCorrectionCoarse(handle, &job, 5000, 4500, 0, nullptr, 0)) << c.name;
            Testing::waitFor([&job] { return job.running.load() == 0; }, std::chrono::seconds(20));
            ASSERT_EQ(job.running.load(), 0) << c.name;
            EXPECT_EQ(job.error.load(), c.code) << c.name;
            EXPECT_GT(job.currentWavelength.load(), 4500) << c.name;
            break;
        }
        }
        expectNextCallSucceeds(c.name);
    }
}

// The instrument NAKs a command until the link gives up, then waits on for the block and takes
// every ENQ into it. With a time-out below the instrument's own idle wait only an end of its
// exchange lets the next call through.
TEST_F(CmdLink32LineFaults, AHalfDoneExchangeIsEndedSoThatOneFailureCostsOneCall)
{
    reconnect(300);
    sim->queueFault(lineFault([](Fault& f) {
        f.nakCommand = 5;
        f.halfDoneIdleMs = 5000;
    }));
    EXPECT_FALSE(SetUVScanWavelength(handle, 4321));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_RETRY);
    for (int i = 0; i < 3; ++i)
        expectNextCallSucceeds("after the half-done exchange, call " + std::to_string(i));
    EXPECT_TRUE(SetUVScanWavelength(handle, 4321));
    short w = 0;
    EXPECT_TRUE(GetUVScanWavelength(handle, &w));
    EXPECT_EQ(w, 4321);
}

// A line that sends a stray byte every 50 ms never holds a call past its time-out. A wait that each
// stray byte restarted would last as long as the chatter (30 s): the chatter would run out before
// the call's ESC ends it. A call that tried again would begin a second exchange.
TEST_F(CmdLink32LineFaults, ChatterNeverExtendsACall)
{
    ASSERT_TRUE(sim->waitIdle());
    const long exchanges = sim->exchanges();
    sim->queueFault(lineFault([](Fault& f) { f.chatterMs = 50; }));
    QElapsedTimer timer;
    timer.start();
    double value = 0;
    EXPECT_FALSE(GetUVOneData(handle, &value));
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_TIMEOUT);
    EXPECT_GE(elapsed, TimeoutMs - 5);
    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(sim->chattersRunOut(), 0);
    EXPECT_EQ(sim->exchanges(), exchanges + 1);
    expectNextCallSucceeds("after chatter");
}

// A run waiting on a silent instrument leaves the process's timers alone, and a disconnect in the
// middle of it stops the run before the port goes. The tick clock is held still: the run's wait for
// its next block (which never comes) cannot run out, so a run that held up the timer thread would
// hold it for good, and only the disconnect's abort can end the run.
TEST_F(CmdLink32LineFaults, ARunWaitingOnASilentInstrumentBlocksNoTimerAndADisconnectStopsIt)
{
    reconnect(3000);
    sim->setDelayScale(1e6); // the first block at once, the next after hours: silent for the link
    {
        Platform::Timer::ManualClock clock(Platform::Timer::tickClock().milliseconds());
        const Platform::Timer::ScopedTickClock holdStill(clock);

        RunBuffer run(400);
        ASSERT_TRUE(
            ExecuteUVBkgSPCMeasurement(handle, run.job(), DWORD(run.bytes), 5000, 4900, 4, 0, nullptr, 0));
        std::atomic<long> ticks{0};
        auto& timers = Platform::Timer::MultimediaTimer::instance();
        const UINT id = timers.start(10, Platform::Timer::TimerKind::Periodic, [&](UINT) { ++ticks; });
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(Testing::waitFor([&] { return ticks.load() > 40; }, std::chrono::seconds(30)))
            << ticks.load() << " ticks: the run holds up the timer thread";
        timers.kill(id);
        EXPECT_EQ(run.job()->running.load(), 1);

        auto disconnect = std::async(std::launch::async, [this] { return DisconnectUVSystem(handle); });
        const bool returned = Testing::waitFor(
            [&] { return disconnect.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            std::chrono::seconds(60));
        EXPECT_TRUE(returned) << "the disconnect waits for a run that cannot end by itself";
        if (!returned)
            clock.advance(5000); // past the run's time-out (and short of a clock jump): let it end
        EXPECT_TRUE(disconnect.get());
        handle = nullptr;
        EXPECT_EQ(run.job()->running.load(), 0);
        EXPECT_EQ(run.job()->error.load(), 0); // ended by the abort, not by a time-out
    }

    // The port is free: a new connection opens at once.
    sim->setDelayScale(0);
    settle();
    connect();
    expectNextCallSucceeds("after the disconnect");
}

} // namespace LineFaultTesting
