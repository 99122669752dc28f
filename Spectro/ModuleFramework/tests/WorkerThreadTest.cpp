// The one worker base of the measuring modules: its steps on a thread of its own, the done event,
// a start again once a worker has ended, the end request that lets the destructor return, and the
// two paths off the thread contract: a worker deleting its object and a worker starting itself.
#include "Spectro/ModuleFramework/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Platform::Sync::Event;

class StepRecorder : public Spectrum::CWorkerThread {
public:
    explicit StepRecorder(bool init) : m_init(init) {}
    ~StepRecorder() override { EndWorker(); }
    using CWorkerThread::EndWorker;

    std::vector<std::string> steps() const
    {
        std::lock_guard lock(m_lock);
        return m_steps;
    }
    std::thread::id stepThread;

protected:
    bool InitStep() override
    {
        record("init");
        stepThread = std::this_thread::get_id();
        return m_init;
    }
    void WorkStep() override { record("work"); }
    void FinishStep() override { record("finish"); }

private:
    void record(const char* step)
    {
        std::lock_guard lock(m_lock);
        m_steps.emplace_back(step);
    }
    const bool m_init;
    mutable std::mutex m_lock;
    std::vector<std::string> m_steps;
};

TEST(WorkerThread, RunsItsStepsOnItsOwnThreadAndSetsTheDoneEventLast)
{
    struct Case {
        bool init;
        std::vector<std::string> steps;
    };
    for (const Case& c : {Case{true, {"init", "work", "finish"}}, Case{false, {"init", "finish"}}}) {
        SCOPED_TRACE(c.init);
        StepRecorder worker(c.init);
        EXPECT_EQ(worker.DoneEvent().wait(0), WAIT_OBJECT_0); // set while no worker runs
        ASSERT_TRUE(worker.StartWorker());
        ASSERT_EQ(worker.DoneEvent().wait(), WAIT_OBJECT_0);
        EXPECT_EQ(worker.steps(), c.steps);
        EXPECT_NE(worker.stepThread, std::this_thread::get_id());
        EXPECT_TRUE(worker.HasWorker()); // ended, not yet joined
    }
}

TEST(WorkerThread, StartsAgainOnceItsWorkerHasEnded)
{
    StepRecorder worker(true);
    ASSERT_TRUE(worker.StartWorker());
    ASSERT_EQ(worker.DoneEvent().wait(), WAIT_OBJECT_0);
    ASSERT_TRUE(worker.StartWorker());
    ASSERT_EQ(worker.DoneEvent().wait(), WAIT_OBJECT_0);
    EXPECT_EQ(worker.steps(), (std::vector<std::string>{"init", "work", "finish", "init", "work", "finish"}));
    worker.EndWorker();
    EXPECT_FALSE(worker.HasWorker());
}

// A worker that runs until it is asked to end.
class UntilAsked : public Spectrum::CWorkerThread {
public:
    explicit UntilAsked(std::atomic<int>& endRequests) : m_endRequests(endRequests) {}
    ~UntilAsked() override { EndWorker(); }
    Event running{Event::Reset::Manual, false};

protected:
    void WorkStep() override
    {
        running.set();
        m_stop.wait();
    }
    void RequestEnd() override
    {
        ++m_endRequests;
        m_stop.set();
    }

private:
    std::atomic<int>& m_endRequests;
    Event m_stop{Event::Reset::Manual, false};
};

TEST(WorkerThread, EndingAsksARunningWorkerToEndAndWaitsForIt)
{
    std::atomic<int> endRequests{0};
    auto worker = std::make_unique<UntilAsked>(endRequests);
    ASSERT_TRUE(worker->StartWorker());
    ASSERT_EQ(worker->running.wait(), WAIT_OBJECT_0);
    EXPECT_EQ(worker->DoneEvent().wait(0), DWORD(WAIT_TIMEOUT)); // still working
    worker.reset(); // returns only once the worker has left its work
    EXPECT_EQ(endRequests.load(), 1);
}

// A worker that asks for a start again from its own last step (once).
class RestartsItself : public StepRecorder {
public:
    RestartsItself() : StepRecorder(true) {}
    std::optional<bool> restarted;

protected:
    void FinishStep() override
    {
        StepRecorder::FinishStep();
        if (!restarted)
            restarted = StartWorker();
    }
};

TEST(WorkerThread, CannotStartItselfAgainFromItsOwnThread)
{
    RestartsItself worker;
    ASSERT_TRUE(worker.StartWorker());
    ASSERT_EQ(worker.DoneEvent().wait(), WAIT_OBJECT_0);
    EXPECT_EQ(worker.restarted, std::optional<bool>(false));
    worker.EndWorker();
    EXPECT_EQ(worker.steps(), (std::vector<std::string>{"init", "work", "finish"}));
    EXPECT_FALSE(worker.HasWorker());
}

// What outlives a worker that deletes its own object: the steps it made and its thread's end.
struct SelfDeleteLog {
    void record(const std::string& step)
    {
        std::lock_guard guard(lock);
        steps.push_back(step);
    }
    std::mutex lock;
    std::vector<std::string> steps;
    Event threadEnded{Event::Reset::Manual, false};
};

// Sets its event when the thread that filled it in ends (thread-local objects go last).
struct ThreadEndSignal {
    ~ThreadEndSignal()
    {
        if (ended)
            ended->set();
    }
    Event* ended = nullptr;
};
thread_local ThreadEndSignal t_threadEnd;

class DeletesItself : public Spectrum::CWorkerThread {
public:
    DeletesItself(SelfDeleteLog& log, std::string deleteIn) : m_log(log), m_deleteIn(std::move(deleteIn)) {}
    ~DeletesItself() override
    {
        EndWorker();
        m_log.record("deleted");
    }

protected:
    bool InitStep() override
    {
        t_threadEnd.ended = &m_log.threadEnded;
        step("init");
        return true;
    }
    void WorkStep() override { step("work"); }
    void FinishStep() override { step("finish"); }

private:
    void step(const std::string& name)
    {
        m_log.record(name);
        if (name == m_deleteIn)
            delete this; // nothing of the object may be used from here on
    }
    SelfDeleteLog& m_log;
    const std::string m_deleteIn;
};

TEST(WorkerThread, ADeletedObjectIsNotTouchedAgainByItsWorker)
{
    const std::vector<std::string> steps{"init", "work", "finish"};
    for (size_t last = 0; last < steps.size(); ++last) {
        SCOPED_TRACE(steps[last]);
        SelfDeleteLog log;
        auto* worker = new DeletesItself(log, steps[last]);
        ASSERT_TRUE(worker->StartWorker());
        ASSERT_EQ(log.threadEnded.wait(), WAIT_OBJECT_0);
        std::vector<std::string> expected(steps.begin(), steps.begin() + last + 1);
        expected.emplace_back("deleted");
        std::lock_guard guard(log.lock);
        EXPECT_EQ(log.steps, expected);
    }
}

} // namespace
