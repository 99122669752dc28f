// The measurement workers' base: its events as it is made, the steps on the worker's thread in
// their order, one start per object, a wait that joins and may come again, and deletion that
// joins a worker still running or ending.
#include "Spectro/Photometric/Measurement/ThinThreadPho.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

#include <memory>
#include <mutex>
#include <thread>

namespace {

using Photometric::CThinThreadPho;
using Platform::Sync::Event;

constexpr DWORD kDeadlineMs = 20000;

// What a worker did, kept apart from it so that it outlives the worker.
struct WorkerLog {
    Event working{Event::Reset::Manual, false};
    Event release{Event::Reset::Manual, false};
    std::mutex mutex;
    QStringList steps;
    void add(const QString& step)
    {
        std::lock_guard lock(mutex);
        steps << step;
    }
    QStringList all()
    {
        std::lock_guard lock(mutex);
        return steps;
    }
};

// A worker that logs its steps (and the thread they ran on); Work waits for release when asked.
class LoggingWorker : public CThinThreadPho {
public:
    explicit LoggingWorker(std::shared_ptr<WorkerLog> log, int initAnswer = 1, bool holdWork = false)
        : m_log(std::move(log)), m_init(initAnswer), m_hold(holdWork)
    {
    }
    // Every derived worker waits for its steps before its members go.
    ~LoggingWorker() override
    {
        Wait();
        m_log->add(QStringLiteral("deleted"));
    }

    std::thread::id stepThread;
    bool gateClearAtWork = false;

protected:
    int Init() override
    {
        stepThread = std::this_thread::get_id();
        m_log->add(QStringLiteral("Init"));
        return m_init;
    }
    int Work() override
    {
        m_log->add(QStringLiteral("Work"));
        gateClearAtWork = !GateEvent().isSet();
        m_log->working.set();
        if (m_hold)
            m_log->release.wait(INFINITE);
        return 0;
    }
    int Finish() override
    {
        m_log->add(DoneEvent().isSet() ? QStringLiteral("done too early") : QStringLiteral("Finish"));
        return 0;
    }

private:
    std::shared_ptr<WorkerLog> m_log;
    int m_init;
    bool m_hold;
};

TEST(ThinThreadPho, AFreshObjectIsIdleAndItsWaitReturnsAtOnce)
{
    auto log = std::make_shared<WorkerLog>();
    LoggingWorker worker(log);
    EXPECT_EQ(worker.DoneEvent().wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(worker.GateEvent().wait(0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(worker.DoneEvent().resetMode(), Event::Reset::Manual);
    EXPECT_EQ(worker.GateEvent().resetMode(), Event::Reset::Automatic);
    EXPECT_EQ(worker.Wait(), 1);
    EXPECT_TRUE(log->all().isEmpty());
}

TEST(ThinThreadPho, TheStepsRunOnTheWorkersThreadInTheirOrder)
{
    struct Case {
        int initAnswer;
        QStringList steps;
    };
    const Case cases[] = {
        {1, {QStringLiteral("Init"), QStringLiteral("Work"), QStringLiteral("Finish")}},
        {7, {QStringLiteral("Init"), QStringLiteral("Work"), QStringLiteral("Finish")}},
        {0, {QStringLiteral("Init"), QStringLiteral("Finish")}}, // Init refuses: Finish only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initAnswer);
        auto log = std::make_shared<WorkerLog>();
        LoggingWorker worker(log, c.initAnswer);
        ASSERT_EQ(worker.Start(0, 0, 0), 1);
        ASSERT_EQ(worker.DoneEvent().wait(kDeadlineMs), WAIT_OBJECT_0);
        EXPECT_EQ(worker.Wait(), 1);
        EXPECT_EQ(worker.Wait(), 1); // a second wait finds the thread joined
        EXPECT_EQ(log->all(), c.steps);
        EXPECT_NE(worker.stepThread, std::this_thread::get_id());
        EXPECT_EQ(worker.gateClearAtWork, c.initAnswer != 0);
        EXPECT_EQ(worker.Start(0, 0, 0), 0); // an object is started once
        EXPECT_EQ(worker.Wait(), 1);
        EXPECT_EQ(log->all(), c.steps);
    }
}

TEST(ThinThreadPho, TheDoneEventIsClearWhileTheWorkerRunsAndASecondStartIsRefused)
{
    auto log = std::make_shared<WorkerLog>();
    LoggingWorker worker(log, 1, true);
    ASSERT_EQ(worker.Start(0, 0, 0), 1);
    ASSERT_EQ(log->working.wait(kDeadlineMs), WAIT_OBJECT_0);
    EXPECT_EQ(worker.DoneEvent().wait(0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(worker.Start(0, 0, 0), 0);
    log->release.set();
    EXPECT_EQ(worker.Wait(), 1);
    EXPECT_TRUE(worker.DoneEvent().isSet());
    EXPECT_EQ(log->all(),
              (QStringList{QStringLiteral("Init"), QStringLiteral("Work"), QStringLiteral("Finish")}));
}

TEST(ThinThreadPho, DeletingARunningWorkerEndsAfterItsSteps)
{
    auto log = std::make_shared<WorkerLog>();
    auto* worker = new LoggingWorker(log, 1, true);
    ASSERT_EQ(worker->Start(0, 0, 0), 1);
    ASSERT_EQ(log->working.wait(kDeadlineMs), WAIT_OBJECT_0);
    Event deleted{Event::Reset::Manual, false};
    std::thread deleter([&] {
        delete worker;
        deleted.set();
    });
    EXPECT_EQ(deleted.wait(0), DWORD(WAIT_TIMEOUT)); // the work still holds
    log->release.set();
    ASSERT_EQ(deleted.wait(kDeadlineMs), WAIT_OBJECT_0);
    deleter.join();
    EXPECT_EQ(log->all(), (QStringList{QStringLiteral("Init"), QStringLiteral("Work"),
                                       QStringLiteral("Finish"), QStringLiteral("deleted")}));
}

// A worker whose steps have run but whose thread may still be ending: deleting it without a wait
// joins the thread (a thread left unjoined would end the process).
TEST(ThinThreadPho, DeletingAnEndedWorkerWithoutAWaitJoinsItsThread)
{
    class NoWaitWorker : public CThinThreadPho {
    public:
        Event finished{Event::Reset::Manual, false};
        pid_t threadId = 0;

    protected:
        int Init() override { return 1; }
        int Work() override { return 0; }
        int Finish() override
        {
            threadId = ::gettid();
            finished.set();
            return 0;
        }
    };
    auto worker = std::make_unique<NoWaitWorker>();
    ASSERT_EQ(worker->Start(0, 0, 0), 1);
    ASSERT_EQ(worker->finished.wait(kDeadlineMs), WAIT_OBJECT_0);
    const QString task = QStringLiteral("/proc/self/task/%1").arg(worker->threadId);
    worker.reset();
    EXPECT_FALSE(QFileInfo::exists(task)); // the thread has ended
}

TEST(ThinThreadPho, DeletingAnUnstartedWorkerRunsNoStep)
{
    auto log = std::make_shared<WorkerLog>();
    auto worker = std::make_unique<LoggingWorker>(log);
    worker.reset();
    EXPECT_EQ(log->all(), QStringList{QStringLiteral("deleted")});
}

} // namespace
