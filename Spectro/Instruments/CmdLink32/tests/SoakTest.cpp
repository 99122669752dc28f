// The link on a noisy line and against a silent instrument.
#include "Spectro/Instruments/CmdLink32/tests/LinkFixture.h"
#include "Testing/RecordingClock.h"
#include "Testing/Wait.h"

#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/CmdLink32/Link.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <QElapsedTimer>
#include <QThread>

#include <future>
#include <map>
#include <vector>

using namespace CmdLink32Test;
namespace P = CmdLink32::Protocol;

namespace {

bool transportCode(int code)
{
    return code == UVERR_TIMEOUT || code == UVERR_RETRY;
}

} // namespace

TEST_F(CmdLink32Sim, OnALineWithCorruptedBytesEveryExchangeIsExactOrFailsWithItsCode)
{
    setTimeout(2000);
    connect();
    sim->setCorruption(0.001, 20261213);

    int ok = 0, failed = 0;
    int wavelength = 3000;
    for (int i = 0; i < 1000; ++i) {
        switch (i % 4) {
        case 0: {
            wavelength = 2000 + (i * 37) % 7000;
            if (SetUVScanWavelength(handle, WORD(wavelength))) {
                ++ok;
            } else {
                ++failed;
                EXPECT_TRUE(transportCode(GetLastUVSystemError(handle))) << GetLastUVSystemError(handle);
            }
            break;
        }
        case 1: {
            short w = 0;
            if (GetUVScanWavelength(handle, &w)) {
                ++ok;
                // A failed set may still have reached the instrument; read back what it holds.
                std::lock_guard lock(sim->modelLock());
                EXPECT_EQ(w, sim->model().scanWavelength()) << i;
            } else {
                ++failed;
                EXPECT_TRUE(transportCode(GetLastUVSystemError(handle))) << GetLastUVSystemError(handle);
            }
            break;
        }
        case 2: {
            double value = 0;
            if (GetUVOneData(handle, &value)) {
                ++ok;
                std::lock_guard lock(sim->modelLock());
                const double nm = sim->model().scanWavelength() / 10.0;
                EXPECT_DOUBLE_EQ(value, P::quantizePhotometric(sim->model().absorbance(nm))) << i;
            } else {
                ++failed;
                EXPECT_TRUE(transportCode(GetLastUVSystemError(handle))) << GetLastUVSystemError(handle);
            }
            break;
        }
        case 3: {
            int type = -1;
            if (GetUVSystemType(handle, &type)) {
                ++ok;
                EXPECT_EQ(type, 9) << i;
            } else {
                ++failed;
                EXPECT_TRUE(transportCode(GetLastUVSystemError(handle))) << GetLastUVSystemError(handle);
            }
            break;
        }
        }
    }
    EXPECT_EQ(ok + failed, 1000);
    EXPECT_GT(ok, 900);
    EXPECT_GT(sim->corruptedBytes(), 0); // the line really was noisy
    EXPECT_GT(sim->naksReceived(), 0);   // and the host asked for blocks again

    // A 5,000-point background spectrum on the same line.
    std::vector<double> expected;
    {
        std::lock_guard lock(sim->modelLock());
        expected = sim->model().spectrum(6000, 1001, 2); // 0.1 nm from 600 down to 100.1 nm
    }
    ASSERT_EQ(expected.size(), 5000u);
    const size_t bytes = BkgMeasurementBufferSize(expected.size() + 30);
    std::vector<std::uint64_t> storage(bytes / 8 + 1);
    auto* job = reinterpret_cast<BkgMeasurementHeader*>(storage.data());
    BOOL started = FALSE;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        started = ExecuteUVBkgSPCMeasurement(handle, job, DWORD(bytes), 6000, 1001, 2, 0, nullptr, 0);
        if (!started) {
            EXPECT_TRUE(transportCode(GetLastUVSystemError(handle)));
        }
    }
    ASSERT_TRUE(started);
    Testing::waitFor([job] { return job->running.load() == 0; }, std::chrono::seconds(40));
    ASSERT_EQ(job->running.load(), 0) << "the run hangs";
    const long count = job->count.load();
    if (job->error.load() == 0) {
        EXPECT_EQ(count, 4999);
    } else {
        EXPECT_TRUE(transportCode(job->error.load())) << job->error.load();
    }
    RecordProperty("CorruptedBytes", int(sim->corruptedBytes()));
    RecordProperty("FailedExchanges", failed);
    const float* values = BkgMeasurementValues(job);
    for (long i = 0; i <= count; ++i)
        ASSERT_EQ(values[i], float(P::quantizePhotometric(expected[size_t(i)]))) << i;
}

// The instrument falls silent while the link waits for it with the default 60 s time-out. The wait
// sleeps in poll() between looks at the tick clock (a slice of 100 ms each; a wait that spun would
// read the clock over and over); then the instrument goes away entirely and the link reports it at
// once.
TEST_F(CmdLink32Sim, WaitingForASilentInstrumentCostsNoProcessorTime)
{
    connect();
    ASSERT_EQ(handle->link->currentTimeout, 60000);
    Fault silent;
    silent.silent = true;
    sim->queueFault(silent);

    Testing::RecordingClock clock;
    const Platform::Timer::ScopedTickClock useClock(clock);
    const long receivedBefore = sim->bytesReceived();
    auto call = std::async(std::launch::async, [this] {
        int type = 0;
        const BOOL ok = GetUVSystemType(handle, &type);
        return std::make_pair(ok, GetLastUVSystemError(handle));
    });
    // Looked at once the command has gone out and the link waits for the answer: from its first
    // whole slice of sleep on, every look at the clock follows another one (the looks before that
    // belong to sending the command).
    ASSERT_TRUE(Testing::waitFor([&] { return sim->bytesReceived() > receivedBefore; }));
    const ULONGLONG slice = CmdLink32::WaitSliceMs - 1;
    const auto slicesSlept = [&clock, slice] {
        const std::vector<ULONGLONG> readings = clock.readings();
        size_t slices = 0;
        for (size_t i = 1; i < readings.size(); ++i)
            slices += readings[i] - readings[i - 1] >= slice ? 1 : 0;
        return slices;
    };
    ASSERT_TRUE(Testing::waitFor([&] { return slicesSlept() >= 5; }))
        << "the wait did not sleep between its looks at the clock";
    const std::vector<ULONGLONG> readings = clock.readings();
    size_t look = 1;
    while (readings[look] - readings[look - 1] < slice)
        ++look;
    for (; look < readings.size(); ++look)
        EXPECT_GE(readings[look] - readings[look - 1], slice) << "look " << look << " of " << readings.size();
    EXPECT_EQ(call.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    sim->stop();
    ASSERT_EQ(call.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto [ok, code] = call.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(code, UVERR_SYSTEM);
}

// Control characters hit as well: exchanges may then fail in more ways, each with its code, and
// whatever succeeds is still exact.
TEST_F(CmdLink32Sim, WhenControlCharactersAreCorruptedNothingHangsOrLies)
{
    setTimeout(200);
    connect();
    sim->setCorruption(0.005, 77, Testing::InstrumentSim::CorruptionScope::AllBytes);
    std::map<int, int> failures;
    for (int i = 0; i < 400; ++i) {
        if (i % 2 == 0) {
            const WORD wl = WORD(2000 + (i * 53) % 7000);
            if (!SetUVScanWavelength(handle, wl))
                ++failures[GetLastUVSystemError(handle)];
            continue;
        }
        double value = 0;
        if (!GetUVOneData(handle, &value)) {
            ++failures[GetLastUVSystemError(handle)];
            continue;
        }
        std::lock_guard lock(sim->modelLock());
        const double nm = sim->model().scanWavelength() / 10.0;
        EXPECT_DOUBLE_EQ(value, P::quantizePhotometric(sim->model().absorbance(nm))) << i;
    }
    // Time-outs, retries, a lost block end (50) and a reply that lost its value (10).
    int failed = 0;
    for (const auto& [code, n] : failures) {
        EXPECT_TRUE(code == UVERR_TIMEOUT || code == UVERR_RETRY || code == UVERR_SYSTEM ||
                    code == UVERR_REPLY_RANGE)
            << n << " failures with code " << code;
        failed += n;
    }
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, 100);
}

// One byte in a hundred hit, in any bit: exchanges (control characters included) fail in many
// ways, each with its code, but no value is ever wrong, and background runs store only exact
// points. At most one byte of a block is hit: the check character and the reply formats catch any
// single change, while two can cancel in the check, which only the parity of a real line sees.
TEST_F(CmdLink32Sim, AtOnePercentOfBytesCorruptedInAnyBitNoValueIsWrong)
{
    setTimeout(60);
    connect();
    sim->setCorruption(0.01, 1213, Testing::InstrumentSim::CorruptionScope::AllBytes, 8, true);

    int exchanges = 0, failed = 0, wrong = 0;
    QElapsedTimer phase;
    phase.start();
    for (int i = 0; i < 1000; ++i, ++exchanges) {
        switch (i % 3) {
        case 0:
            if (!SetUVScanWavelength(handle, WORD(2000 + (i * 53) % 7000)))
                ++failed;
            break;
        case 1: {
            short w = 0;
            if (!GetUVScanWavelength(handle, &w)) {
                ++failed;
                break;
            }
            std::lock_guard lock(sim->modelLock());
            wrong += w != sim->model().scanWavelength();
            break;
        }
        case 2: {
            double value = 0;
            if (!GetUVOneData(handle, &value)) {
                ++failed;
                break;
            }
            std::lock_guard lock(sim->modelLock());
            wrong += value != P::quantizePhotometric(sim->model().absorbance(sim->model().scanWavelength() / 10.0));
            break;
        }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(failed, exchanges / 4);
    RecordProperty("FailedExchanges", failed);
    RecordProperty("ExchangeMs", int(phase.elapsed()));

    // Spectra of 5,000 points on a line whose block bytes are hit (a lost ACK or NUL would only end
    // runs by their time-out), started again after each run the line broke, until 5,000 points
    // have been stored and checked.
    sim->setCorruption(0.01, 1214, Testing::InstrumentSim::CorruptionScope::Blocks, 8, true);
    std::vector<double> expected;
    {
        std::lock_guard lock(sim->modelLock());
        expected = sim->model().spectrum(6000, 1001, 2);
    }
    ASSERT_EQ(expected.size(), 5000u);
    const size_t bytes = BkgMeasurementBufferSize(expected.size() + 30);
    std::vector<std::uint64_t> storage(bytes / 8 + 1);
    auto* job = reinterpret_cast<BkgMeasurementHeader*>(storage.data());
    long checked = 0;
    int runs = 0, wrongPoints = 0;
    QElapsedTimer total;
    total.start();
    while (checked < 5000 && total.elapsed() < 120000) {
        if (!ExecuteUVBkgSPCMeasurement(handle, job, DWORD(bytes), 6000, 1001, 2, 0, nullptr, 0))
            continue;
        ++runs;
        Testing::waitFor([job] { return job->running.load() == 0; }, std::chrono::seconds(40));
        ASSERT_EQ(job->running.load(), 0) << "the run hangs";
        const long count = job->count.load();
        if (job->error.load() == 0) {
            EXPECT_EQ(count, 4999); // a run without error is complete
        }
        const float* values = BkgMeasurementValues(job);
        for (long i = 0; i <= count; ++i) {
            const float want = float(P::quantizePhotometric(expected[size_t(i)]));
            if (values[i] != want) {
                ++wrongPoints;
                ADD_FAILURE() << "run " << runs << " point " << i << " of " << count << " (error "
                              << job->error.load() << "): " << P::encodePhotometric(values[i]) << " for "
                              << P::encodePhotometric(want) << ", next wanted "
                              << (i < 4999 ? P::encodePhotometric(expected[size_t(i + 1)]) : std::string());
            }
        }
        checked += count + 1;
    }
    EXPECT_GE(checked, 5000);
    EXPECT_EQ(wrongPoints, 0);
    RecordProperty("Runs", runs);
    RecordProperty("CorruptedBytes", int(sim->corruptedBytes()));
}
