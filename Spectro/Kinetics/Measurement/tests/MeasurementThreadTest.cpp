/*
 * Checks two things about CBaseMeasurement: that its worker is gone once the measurement is
 * deleted, and that its idle test is bounded in time. UntilStopped supplies a minimal measurement
 * whose run blocks until it is told to stop. The first test starts and deletes it many times and
 * compares thread counts. The second does not start it but calls IsIdle directly, on a manual
 * clock that moves with the driver's busy polls.
 */
#include "Spectro/Kinetics/Measurement/tests/MeasureTestSupport.h"

#include "Platform/Timer/TickClock.h"

#include <QDir>

#include <memory>

namespace KineMeasureTests {
namespace {

// Runs until it is stopped.
class UntilStopped final : public CBaseMeasurement {
public:
    UntilStopped(QObject* notify, Spectrum::CInstrument* instrument)
        : CBaseMeasurement(notify, instrument, nullptr, nullptr, KindTimeCourse)
    {
    }
    // The worker calls the overrides below, so it has to end while this part of the object still
    // exists; in the base destructor it would be too late.
    ~UntilStopped() override { EndWorker(); }

protected:
    BOOL Prepare() override { return TRUE; }
    BOOL StartInstrument() override { return TRUE; }
    void Run() override
    {
        m_runEvent.wait(INFINITE);
        m_stopEvent.wait(INFINITE);
        m_bStopped = TRUE;
    }
};

qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

TEST_F(MeasureTest, AMeasurementDeletedRightAfterItsStartLeavesNoWorkerBehind)
{
    const qsizetype before = threadCount();
    constexpr int kRuns = 100;
    for (int i = 0; i < kRuns; ++i) {
        auto measurement = std::make_unique<UntilStopped>(&frame, instrument.get());
        ASSERT_TRUE(measurement->Start()) << i;
        // Half are stopped first, half deleted while they run.
        if (i % 2 == 0) {
            EXPECT_TRUE(measurement->Stop());
        }
        measurement.reset();
    }
    // Compared right after the last reset() and without a wait: the destructor must not return
    // before its worker thread is gone.
    EXPECT_LE(threadCount(), before);
    // The end messages outlive their senders: 100 have to arrive, also from the measurements
    // deleted without Stop().
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.doneCount() == kRuns; }));
    for (const WorkerMessage& m : frame.messages) {
        EXPECT_EQ(m.wParam, quintptr(CBaseMeasurement::KindTimeCourse));
        EXPECT_EQ(m.lParam, qintptr(CBaseMeasurement::Stopped));
    }
}

TEST_F(MeasureTest, TheIdleTestWaitsAtMostItsLimitOnTheTickClock)
{
    struct Case {
        const char* name;
        bool connected;
        bool running;
        int runLength;   // busy polls before the instrument is idle
        bool firstFails; // the first busy poll fails
        BOOL wait;
        BOOL idle;
    };
    // A failed poll counts as not idle even with wait set, though a further poll would have found
    // the instrument idle.
    const Case cases[] = {
        {"idle", true, false, -1, false, FALSE, TRUE},
        {"busy, one look", true, true, -1, false, FALSE, FALSE},
        {"busy for good", true, true, -1, false, TRUE, FALSE},
        {"busy for two polls", true, true, 2, false, TRUE, TRUE},
        {"a failed poll, then idle", true, false, -1, true, TRUE, FALSE},
        {"not connected", false, false, -1, false, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        Platform::Timer::ManualClock clock(1000);
        Platform::Timer::ScopedTickClock installed(clock);
        // The driver is shared by the cases, so its connection is brought to the wanted state for
        // each one.
        if (!c.connected)
            driver->Disconnect();
        else if (!driver->connected)
            driver->Connect();
        driver->running = c.running;
        driver->runLength = c.runLength;
        if (c.firstFails)
            driver->scriptResult(QStringLiteral("IsBusy"), E_FAIL);
        int polls = 0;
        // Each poll takes 700 ms of the clock.
        driver->whileInside = [&](const QString& call) {
            if (call == QLatin1String("IsBusy")) {
                ++polls;
                clock.advance(700);
            }
        };
        UntilStopped measurement(&frame, instrument.get());
        EXPECT_EQ(measurement.IsIdle(c.wait), c.idle) << c.name;
        driver->whileInside = nullptr;
        // Four polls make 4 x 700 = 2800 ms, still under the limit; the fifth reaches 3500 ms and
        // is the last.
        if (std::string(c.name) == "busy for good") {
            // Polled until the 3000 ms had passed, and no longer.
            EXPECT_EQ(polls, 5) << c.name;
            EXPECT_GE(clock.milliseconds() - 1000, ULONGLONG(CBaseMeasurement::kIdleWaitMs)) << c.name;
        }
        if (!c.wait && c.connected) {
            EXPECT_EQ(polls, 1) << c.name;
        }
    }
}

} // namespace
} // namespace KineMeasureTests
