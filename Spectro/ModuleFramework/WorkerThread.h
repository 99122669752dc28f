// CWorkerThread: the one worker-thread base of the measuring modules. A worker runs InitStep,
// then WorkStep when InitStep agreed, then FinishStep in every case, on a thread of its own; the
// done event is set as the thread's last step and stays set while no worker runs.
//
// Thread contract: the object is made, started, joined and deleted on its creator's thread; the
// steps run on the worker's thread. A derived class whose steps use its own members calls
// EndWorker() (or JoinWorker()) in its own destructor, so that they outlive the steps; the base
// destructor joins once more for classes that need nothing of their own.
// Two paths off that contract are kept safe: an object deleted by its own worker (in any step)
// detaches that thread, which then ends right after the step without touching the object again;
// and a worker cannot start itself again (StartWorker on its own thread answers false), since a
// second thread would run on the same object while the first still ends.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Sync/Event.h"

#include <mutex>
#include <thread>

namespace Spectrum {

class ORVEXA_EXPORT CWorkerThread {
public:
    CWorkerThread();
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts a worker; an earlier one that has ended is joined first. False when no thread could
    // be made (the done event stays set then) or when asked on the worker's own thread.
    bool StartWorker();
    // Whether a worker was started and not yet joined.
    bool HasWorker() const { return m_thread.joinable(); }
    // Set while no worker runs.
    Platform::Sync::Event& DoneEvent() { return m_done; }

protected:
    // The first step; false skips the work.
    virtual bool InitStep() { return true; }
    virtual void WorkStep() = 0;
    // The last step, made whether or not the work ran.
    virtual void FinishStep() {}
    // What makes a running WorkStep return soon; the base asks nothing.
    virtual void RequestEnd() {}

    // Waits without limit for the worker to end; does nothing on the worker itself.
    void JoinWorker();
    // RequestEnd, then JoinWorker; does nothing on the worker itself.
    void EndWorker();

private:
    static void Run(CWorkerThread* worker);
    bool OnOwnWorker() const;

    Platform::Sync::Event m_done{Platform::Sync::Event::Reset::Manual, true};
    std::thread m_thread;
    std::mutex m_startLock;
    // The running worker's flag, on its own stack, that the object has been deleted under it;
    // written and read on the worker's thread only.
    bool* m_deleted = nullptr;
};

} // namespace Spectrum
