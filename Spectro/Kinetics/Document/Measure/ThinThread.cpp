/*
 * Runs a derived object's hooks on a std::thread: Start waits for an earlier worker, ThreadProc
 * runs the hooks and signals, and EndWorker requests the end before joining.
 */
#include "Spectro/Kinetics/Document/Measure/ThinThread.h"

#include <system_error>

namespace Kinetics {

CThinThread::CThinThread() = default;

CThinThread::~CThinThread()
{
    EndWorker();
}

BOOL CThinThread::Start()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    // Reset before the thread exists: done later, it could wipe out the signal of a worker that
    // finished at once.
    m_doneEvent.reset();
    try {
        m_thread = std::thread([this] { ThreadProc(); });
    } catch (const std::system_error&) {
        m_doneEvent.set();
        return FALSE;
    }
    return TRUE;
}

void CThinThread::EndWorker()
{
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Destroyed by its own worker: nobody is left to join it.
        m_thread.detach();
        return;
    }
    RequestEnd();
    m_thread.join();
}

void CThinThread::ThreadProc()
{
    if (InitInstance())
        Run();
    ExitInstance();
    m_doneEvent.set();
}

} // namespace Kinetics
