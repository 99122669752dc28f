#include "Spectro/ModuleFramework/WorkerThread.h"

#include <mutex>
#include <system_error>

namespace Spectrum {

CWorkerThread::CWorkerThread() = default;

CWorkerThread::~CWorkerThread()
{
    if (OnOwnWorker()) {
        // Deleted by its own worker: nobody is left to join it, and the worker must not come
        // back to this object once the present step returns.
        *m_deleted = true;
        m_thread.detach();
        return;
    }
    EndWorker();
}

bool CWorkerThread::StartWorker()
{
    if (OnOwnWorker())
        return false;
    JoinWorker();
    m_done.reset();
    try {
        // The worker waits for this store: its first step may ask about or delete its object.
        std::lock_guard stored(m_startLock);
        m_thread = std::thread(&CWorkerThread::Run, this);
    } catch (const std::system_error&) {
        m_done.set(); // no worker runs
        return false;
    }
    return true;
}

bool CWorkerThread::OnOwnWorker() const
{
    return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
}

void CWorkerThread::JoinWorker()
{
    if (m_thread.joinable() && !OnOwnWorker())
        m_thread.join();
}

void CWorkerThread::EndWorker()
{
    if (!m_thread.joinable() || OnOwnWorker())
        return;
    RequestEnd();
    m_thread.join();
}

void CWorkerThread::Run(CWorkerThread* worker)
{
    // After each step, a deleted object is left alone: only this frame is still ours.
    bool deleted = false;
    worker->m_startLock.lock(); // held by StartWorker until the thread is stored
    worker->m_startLock.unlock();
    worker->m_deleted = &deleted;
    const bool work = worker->InitStep();
    if (deleted)
        return;
    if (work) {
        worker->WorkStep();
        if (deleted)
            return;
    }
    worker->FinishStep();
    if (deleted)
        return;
    worker->m_deleted = nullptr;
    worker->m_done.set();
}

} // namespace Spectrum
