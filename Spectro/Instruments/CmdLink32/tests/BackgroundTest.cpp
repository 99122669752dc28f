// Background runs against the simulated instrument.
#include "Spectro/Instruments/CmdLink32/tests/LinkFixture.h"
#include "Testing/Wait.h"

#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <cstring>
#include <vector>

using namespace CmdLink32Test;
namespace P = CmdLink32::Protocol;

namespace BackgroundTesting {

// A run buffer for `values` values, with guard bytes behind what the run is told it may use.
class RunBuffer {
public:
    static constexpr size_t Guard = 64;
    // The header sits at the start of 64-bit words so that it is aligned. The division rounds down
    // and the extra word makes up for it: 100 bytes for the run plus 64 guard bytes give 164 / 8 +
    // 1 = 21 words, or 168 bytes.
    explicit RunBuffer(size_t values)
        : m_bytes(BkgMeasurementBufferSize(values)), m_storage((m_bytes + Guard) / 8 + 1, 0)
    {
        // The storage starts as zeros, so the non-zero pattern also reveals a stray write of 0
        // behind the run's part.
        std::memset(raw() + m_bytes, 0xA5, Guard);
    }
    BkgMeasurementHeader* header() { return reinterpret_cast<BkgMeasurementHeader*>(m_storage.data()); }
    // The size handed to the run leaves out the guard, so any write that lands there is beyond
    // what the run was allowed.
    DWORD bytes() const { return DWORD(m_bytes); }
    float value(long i) { return BkgMeasurementValues(header())[i]; }
    bool guardIntact()
    {
        for (size_t i = 0; i < Guard; ++i)
            if (std::uint8_t(raw()[m_bytes + i]) != 0xA5)
                return false;
        return true;
    }

private:
    char* raw() { return reinterpret_cast<char*>(m_storage.data()); }
    size_t m_bytes;
    std::vector<std::uint64_t> m_storage;
};

// Serves the measurement and the baseline headers, since both have a running flag. The worker uses
// the header until that flag is 0, so the tests wait here before they compare stored values or let
// the header go; false means the wait ran out.
template <typename Header> bool waitUntilIdle(Header* h, int timeoutMs = 20000)
{
    return Testing::waitFor([h] { return h->running.load() == 0; }, std::chrono::milliseconds(timeoutMs));
}

class CmdLink32Background : public CmdLink32Sim {
protected:
    void SetUp() override
    {
        CmdLink32Sim::SetUp();
        setTimeout(2000);
        connect();
    }
    // The model is shared with the simulator, hence the lock. The values come back unrounded; a
    // test must pass them through quantizePhotometric before comparing, because the wire carries
    // steps of 1/65536.
    std::vector<double> spectrum(int wl1, int wl2, int code)
    {
        std::lock_guard lock(sim->modelLock());
        return sim->model().spectrum(wl1, wl2, code);
    }
    // Waits a moment for the instrument to have read the host's last bytes.
    bool receivedEnds(const std::string& tail)
    {
        return Testing::waitFor(
            [&] {
                const std::string r = sim->received();
                // The size test has to come first: with fewer bytes received than the tail holds,
                // the unsigned subtraction would wrap to a huge offset.
                return r.size() >= tail.size() && r.compare(r.size() - tail.size(), tail.size(), tail) == 0;
            },
            std::chrono::seconds(2));
    }
    // Here i counts the points the instrument sends, before any decimation.
    double timeCourse(long i)
    {
        std::lock_guard lock(sim->modelLock());
        return sim->model().timeCourse(i);
    }
};

TEST_F(CmdLink32Background, ASpectrumStoresEveryPointAsTheInstrumentSentIt)
{
    const std::vector<double> expected = spectrum(5000, 4000, 4); // 0.5 nm: 201 points
    // The 30 spare values keep the buffer's capacity from ending the run before the instrument
    // does.
    RunBuffer buffer(expected.size() + 30);
    BkgMeasurementHeader* job = buffer.header();
    ASSERT_TRUE(ExecuteUVBkgSPCMeasurement(handle, job, buffer.bytes(), 5000, 4000, 4, 0, nullptr, 0))
        << GetLastUVSystemError(handle);
    // The zero ahead of the null receiver leaves the delay at its default, 30 for a spectrum and
    // 90 for a time course.
    EXPECT_EQ(job->tickDelay.load(), 30u);
    // A spectrum has no point limit of its own; it runs until the instrument has sent its last
    // point.
    EXPECT_EQ(job->pointLimit, -1);
    ASSERT_TRUE(waitUntilIdle(job));
    EXPECT_EQ(job->error.load(), 0);
    // The count is the index of the last stored value, not the number of values: 201 points end
    // with 200. Loops over the values therefore run up to and including it.
    ASSERT_EQ(job->count.load(), long(expected.size()) - 1);
    // Exact comparison works because both sides take the same path through the wire's rounding:
    // 0.1 becomes 6553.6, then 6554 counts, then about 0.100006, and lastly a float.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(buffer.value(long(i)), float(P::quantizePhotometric(expected[i]))) << i;
    // The wavelengths travel as four hexadecimal digits in tenths of a nanometre: 1388 is 5000,
    // 0fa0 is 4000, and the final 4 is the sampling code.
    EXPECT_EQ(sim->commands(), std::vector<std::string>{"L13880fa04"});
    EXPECT_TRUE(buffer.guardIntact());
    int type = 0;
    EXPECT_TRUE(GetUVSystemType(handle, &type)); // the connection goes on
}

TEST_F(CmdLink32Background, AStopRequestIsAnsweredWithEsc)
{
    sim->setDelayScale(1.0); // 20 ms between blocks at the default scan speed
    // The full range would be 70000 / 5 + 1 = 14001 points, far more than fit here, so the stop
    // request has to take effect before the buffer is full.
    RunBuffer buffer(2100);
    BkgMeasurementHeader* job = buffer.header();
    ASSERT_TRUE(ExecuteUVBkgSPCMeasurement(handle, job, buffer.bytes(), 9000, 2000, 1, 0, nullptr, 0));
    // Waiting for index 5 puts the request in the middle of the run, with at least six values
    // already stored.
    ASSERT_TRUE(Testing::waitFor([job] { return job->count.load() >= 5; }));
    job->stopRequest = 1;
    ASSERT_TRUE(waitUntilIdle(job));
    // A requested stop counts as a normal end, not as a failure.
    EXPECT_EQ(job->error.load(), 0);
    settle();
    EXPECT_EQ(sim->escapesReceived(), 1);
    // No drain for a spectrum: the last bytes are the ACK of a block and the ESC of the next.
    EXPECT_TRUE(receivedEnds(std::string{P::ACK, P::ACK, P::ESC}));
    const long count = job->count.load();
    // Staying below 2000 shows that the request ended the run and not the capacity of 2100 values.
    EXPECT_LT(count, 2000);
    // Every value up to the one answered with ESC is stored.
    const std::vector<double> expected = spectrum(9000, 2000, 1);
    for (long i = 0; i <= count; ++i)
        EXPECT_EQ(buffer.value(i), float(P::quantizePhotometric(expected[size_t(i)]))) << i;
    sim->setDelayScale(0);
    int type = 0;
    EXPECT_TRUE(GetUVSystemType(handle, &type));
}

TEST_F(CmdLink32Background, ATimeCourseStopsAtItsPointLimitAndDecimates)
{
    for (int decimation : {1, 5}) {
        sim->clearRecord();
        // The escapes are compared as a difference, so the second pass does not depend on what the
        // first one left in the counter.
        const long escapes = sim->escapesReceived();
        RunBuffer buffer(11 + 30);
        BkgMeasurementHeader* job = buffer.header();
        ASSERT_TRUE(ExecuteUVBkgTMCMeasurement(handle, job, buffer.bytes(), 11, decimation, 0, nullptr, 0));
        EXPECT_EQ(job->tickDelay.load(), 90u);
        // This is the number of points passed over between two stored ones: none for a decimation
        // of 1, four for 5.
        EXPECT_EQ(job->skipCount, decimation - 1);
        // The limit is an index like the count, so 11 requested values give 10.
        EXPECT_EQ(job->pointLimit, 10);
        ASSERT_TRUE(waitUntilIdle(job));
        EXPECT_EQ(job->error.load(), 0);
        ASSERT_EQ(job->count.load(), 10);
        // Stored value k is the instrument's point k * decimation; with a decimation of 5, value
        // 10 is point 50.
        for (long k = 0; k <= 10; ++k)
            EXPECT_EQ(buffer.value(k), float(P::quantizePhotometric(timeCourse(k * decimation))))
                << "decimation " << decimation << " value " << k;
        settle();
        EXPECT_EQ(sim->escapesReceived(), escapes + 1);
        // The tenth stored block is answered with ESC, then the drain sends ACK and ESC.
        EXPECT_TRUE(receivedEnds(std::string{P::ESC, P::ACK, P::ESC}));
        EXPECT_EQ(sim->commands(), std::vector<std::string>{"*"});
    }
    int type = 0;
    EXPECT_TRUE(GetUVSystemType(handle, &type));
}

TEST_F(CmdLink32Background, BadBlocksAreReadAgainAndTheFifthEndsTheRun)
{
    // Four bad copies of one block are still made good by the next copy; a fifth uses up the
    // tries. Both sides of that boundary are tested.
    for (int bad : {4, 5}) {
        Fault f;
        f.blockIndex = 3;
        f.badCheck = bad;
        sim->queueFault(f);
        const std::vector<double> expected = spectrum(4000, 3900, 5);
        RunBuffer buffer(expected.size() + 30);
        BkgMeasurementHeader* job = buffer.header();
        ASSERT_TRUE(ExecuteUVBkgSPCMeasurement(handle, job, buffer.bytes(), 4000, 3900, 5, 0, nullptr, 0));
        ASSERT_TRUE(waitUntilIdle(job));
        if (bad == 4) {
            EXPECT_EQ(job->error.load(), 0);
            ASSERT_EQ(job->count.load(), long(expected.size()) - 1);
        } else {
            EXPECT_EQ(job->error.load(), UVERR_RETRY);
            // Block 3 never arrived intact, so the last stored index is 2; the values before it
            // stay valid after the failure.
            ASSERT_EQ(job->count.load(), 2);
        }
        for (long i = 0; i <= job->count.load(); ++i)
            EXPECT_EQ(buffer.value(i), float(P::quantizePhotometric(expected[size_t(i)]))) << i;
        // The line must be usable for an ordinary command after the failed run as well as after
        // the recovered one.
        int type = 0;
        EXPECT_TRUE(GetUVSystemType(handle, &type));
    }
}

TEST_F(CmdLink32Background, AnOverlongBlockCountsAsOneBadBlock)
{
    for (int padded : {1, 5}) {
        Fault f;
        f.blockIndex = 2;
        f.padBlock = padded;
        // An ordinary photometric block is 9 bytes (lead, six digits, check character, NUL), so
        // the padding makes it several times too long. A reader that refused it piece by piece
        // would send more than one NAK and use up its tries early.
        f.padLength = 60;
        sim->queueFault(f);
        const long naks = sim->naksReceived();
        const std::vector<double> expected = spectrum(4000, 3950, 5);
        RunBuffer buffer(expected.size() + 30);
        BkgMeasurementHeader* job = buffer.header();
        ASSERT_TRUE(ExecuteUVBkgSPCMeasurement(handle, job, buffer.bytes(), 4000, 3950, 5, 0, nullptr, 0));
        ASSERT_TRUE(waitUntilIdle(job));
        if (padded == 1) {
            EXPECT_EQ(job->error.load(), 0);
            EXPECT_EQ(sim->naksReceived(), naks + 1);
            ASSERT_EQ(job->count.load(), long(expected.size()) - 1);
        } else {
            EXPECT_EQ(job->error.load(), UVERR_RETRY);
            // The first four bad copies are each answered with NAK; the fifth ends the run and
            // gets none.
            EXPECT_EQ(sim->naksReceived(), naks + 4);
            ASSERT_EQ(job->count.load(), 1);
        }
        for (long i = 0; i <= job->count.load(); ++i)
            EXPECT_EQ(buffer.value(i), float(P::quantizePhotometric(expected[size_t(i)]))) << i;
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST_F(CmdLink32Background, MoreValuesThanTheBufferHoldsEndTheRunWithoutWritingPastIt)
{
    // The range at 1 nm has 10000 / 100 + 1 = 101 points, so the instrument still has plenty to
    // send when the ten places are full.
    RunBuffer buffer(10);
    BkgMeasurementHeader* job = buffer.header();
    ASSERT_TRUE(ExecuteUVBkgSPCMeasurement(handle, job, buffer.bytes(), 5000, 4000, 5, 0, nullptr, 0));
    // The capacity is worked out from the byte size passed in and counts values, without the
    // header.
    EXPECT_EQ(job->capacity, 10);
    ASSERT_TRUE(waitUntilIdle(job));
    // Running out of room is reported as an error, unlike a stop request, yet the ten values that
    // fit are kept, with 9 as the last index.
    EXPECT_EQ(job->error.load(), UVERR_RETRY);
    EXPECT_EQ(job->count.load(), 9);
    settle();
    EXPECT_EQ(sim->escapesReceived(), 1);
    EXPECT_TRUE(buffer.guardIntact());
    const std::vector<double> expected = spectrum(5000, 4000, 5);
    for (long i = 0; i < 10; ++i)
        EXPECT_EQ(buffer.value(i), float(P::quantizePhotometric(expected[size_t(i)])));

    // A buffer too small for the first value is refused before anything is sent.
    sim->clearRecord();
    EXPECT_FALSE(
        ExecuteUVBkgSPCMeasurement(handle, job, BkgMeasurementBufferSize(0), 5000, 4000, 5, 0, nullptr, 0));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_INVALID_PARAMETER);
    // A time course of a single value is refused, and so is a decimation of 0 below, although this
    // buffer has room.
    EXPECT_FALSE(ExecuteUVBkgTMCMeasurement(handle, job, buffer.bytes(), 1, 1, 0, nullptr, 0));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_INVALID_PARAMETER);
    EXPECT_FALSE(ExecuteUVBkgTMCMeasurement(handle, job, buffer.bytes(), 11, 0, 0, nullptr, 0));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_INVALID_PARAMETER);
    // This must follow the refusals above: it shows that each was decided before a byte went out.
    EXPECT_TRUE(sim->received().empty());
    EXPECT_FALSE(ExecuteUVBkgSPCMeasurement(nullptr, job, buffer.bytes(), 5000, 4000, 5, 0, nullptr, 0));
}

TEST_F(CmdLink32Background, ASilentInstrumentEndsTheRunWithTheTimeOut)
{
    setTimeout(300);
    // The link is opened again after the shorter time-out is set, in the same order as in SetUp.
    DisconnectUVSystem(handle);
    handle = nullptr;
    connect();
    sim->setDelayScale(100.0); // a second between blocks: the instrument falls silent for the link
    RunBuffer buffer(400);
    BkgMeasurementHeader* job = buffer.header();
    ASSERT_TRUE(ExecuteUVBkgSPCMeasurement(handle, job, buffer.bytes(), 5000, 4900, 4, 0, nullptr, 0));
    ASSERT_TRUE(waitUntilIdle(job, 5000));
    EXPECT_EQ(job->error.load(), UVERR_TIMEOUT);
    // Index 0 means that the first value was stored before the silence began.
    EXPECT_EQ(job->count.load(), 0);
    EXPECT_EQ(GetLastUVSystemError(handle), 0); // the connection's own record is untouched
}

TEST_F(CmdLink32Background, BaselinesReportTheirWavelengthsAndPostTheirEnd)
{
    // Static, so that the event number is registered once however often the test runs in one
    // process.
    static const int kEndEvent = QEvent::registerEventType();
    struct Receiver : QObject {
        int events = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::Type(kEndEvent)) {
                ++events;
                return true;
            }
            return QObject::event(e);
        }
    } receiver;

    // The first wavelength is in the header when the call returns, before the worker reads on.
    sim->holdBeforeBlock(1);
    BkgBaselineHeader job{};
    ASSERT_TRUE(ExecuteUVBkgBLCorrectionCoarse(handle, &job, 5000, 4500, 1, &receiver, kEndEvent));
    EXPECT_EQ(job.currentWavelength.load(), 5000);
    sim->releaseHold();
    ASSERT_TRUE(waitUntilIdle(&job));
    EXPECT_EQ(job.error.load(), 0);
    EXPECT_EQ(job.currentWavelength.load(), 4500);
    // The end event is posted and may be delivered after the running flag has dropped, so it needs
    // a wait of its own before the exact count is checked.
    EXPECT_TRUE(Testing::waitFor([&receiver] { return receiver.events != 0; }));
    EXPECT_EQ(receiver.events, 1);
    // Again tenths of a nanometre in hexadecimal: 1388 is 5000 and 1194 is 4500.
    EXPECT_EQ(sim->commands(), std::vector<std::string>{"M13881194"});

    // The fine baseline covers the instrument's range from the top; a stop request ends it.
    sim->setDelayScale(0.2); // 10 ms between wavelengths
    sim->holdBeforeBlock(1);
    ASSERT_TRUE(ExecuteUVBkgBLCorrectionFine(handle, &job, 0, nullptr, 0));
    EXPECT_EQ(job.currentWavelength.load(), P::FineBaselineStartTenths);
    sim->releaseHold();
    // The wavelength falls from 11000, so 9000 or less means that 200 nm are done and the stop
    // comes well inside the run.
    ASSERT_TRUE(Testing::waitFor([&job] { return job.currentWavelength.load() <= 9000; }));
    job.stopRequest = 1;
    ASSERT_TRUE(waitUntilIdle(&job));
    EXPECT_EQ(job.error.load(), 0);
    // Still above the lower end of 1900, so the request cut the baseline short.
    EXPECT_GT(job.currentWavelength.load(), P::FineBaselineEndTenths);
    settle();
    // The coarse run ended by itself without an ESC, so the single one counted belongs to this
    // stop.
    EXPECT_EQ(sim->escapesReceived(), 1);
}

} // namespace BackgroundTesting
