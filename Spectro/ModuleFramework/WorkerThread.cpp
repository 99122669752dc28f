#include "Spectro/ModuleFramework/WorkerThread.h"

#include <system_error>

namespace Spectrum {

CWorkerThread::CWorkerThread() = default;

CWorkerThread::~CWorkerThread()
{
    EndWorker();
}

bool CWorkerThread::StartWorker()
{
    JoinWorker();
    if (m_thread.joinable()) // started again from its own worker
        m_thread.detach();
    m_done.reset();
    try {
        m_thread = std::thread([this] { ThreadMain(); });
    } catch (const std::system_error&) {
        m_done.set(); // no worker runs
        return false;
    }
    return true;
}

void CWorkerThread::JoinWorker()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void CWorkerThread::EndWorker()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Deleted by its own worker: nobody is left to join it.
        m_thread.detach();
        return;
    }
    RequestEnd();
    m_thread.join();
}

void CWorkerThread::ThreadMain()
{
    if (InitStep())
        WorkStep();
    FinishStep();
    m_done.set();
}

} // namespace Spectrum
