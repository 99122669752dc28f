/*
 * Adapts the hand-over time-out to how readily readings are taken, and runs the worker thread that
 * does the handing over. Start and Stop signal the worker through events and wait for its answer,
 * while ThreadProc waits for a start and repeats DoWork until a stop, an exit or a nonzero result.
 * The pacing state is shared by the whole process and is touched by the worker under a mutex,
 * which is not held during the send or the sleep.
 */
#include "Spectro/Instruments/PhotometerBar/Pacing.h"

#include <algorithm>
#include <mutex>

namespace PhotometerBar {

void PaceAfterSend(PacingState& s, bool taken)
{
    // True just for the first hand-over of the process: afterwards one of the two counters is
    // above zero.
    const bool first = s.successes == 0 && s.failures == 0;
    if (taken) {
        if (first || s.failures > 0) {
            s.step = 0;
        } else {
            s.step += 5;
            s.timeout = std::max(kMinTimeoutMs, s.timeout - s.step);
        }
        ++s.successes;
        s.failures = 0;
    } else {
        if (first || s.successes > 0) {
            s.step = 0;
        } else {
            // From 50 ms, a run of failures leaves the time-out at 50, then gives 55, 65, 80 and
            // 100.
            s.step += 5;
            s.timeout = std::min(kMaxTimeoutMs, s.timeout + s.step);
        }
        ++s.failures;
        s.successes = 0;
    }
}

int PacingSleepMs(int timeoutMs)
{
    // A time-out of 50 gives 30 and is raised to 250; 500 gives 300; 600 gives 360.
    return std::clamp(int(0.6 * timeoutMs), 250, 360);
}

namespace {
std::mutex g_pacingMutex;
}

PacingState& processPacing()
{
    static PacingState state;
    return state;
}

// ---- CThreadInfo ----------------------------------------------------------------------------------

CThreadInfo::CThreadInfo() = default;

CThreadInfo::~CThreadInfo()
{
    shutdown();
}

void CThreadInfo::launch()
{
    m_thread = std::thread([this] { ThreadProc(); });
}

void CThreadInfo::shutdown()
{
    if (!m_thread.joinable())
        return;
    if (!m_hExited.isSet()) {
        // Exit is set before start: the worker woken by start checks for exit first and would
        // otherwise begin a run.
        m_hExit.set();
        m_hStart.set();
        m_hExited.wait();
    }
    // Once joined, the thread is no longer joinable, so the second call from the base destructor
    // returns at once.
    m_thread.join();
}

bool CThreadInfo::IsRunning() const
{
    return !m_hStop.isSet() || !m_hStopped.isSet();
}

void CThreadInfo::Start()
{
    if (m_hExited.isSet())
        return;
    m_hRunning.reset();
    m_hStart.set();
    // The worker clears the stop request and then reports running; a run that ends at once (no
    // work) reports running too, so this wait cannot hang.
    Platform::Sync::waitForMultiple({&m_hRunning, &m_hExited}, false, INFINITE);
}

void CThreadInfo::Stop()
{
    if (!IsRunning())
        return;
    m_hStop.set();
    Platform::Sync::waitForMultiple({&m_hStopped, &m_hExited}, false, INFINITE);
    m_hRunning.reset();
}

void CThreadInfo::ThreadProc()
{
    for (;;) {
        if (m_hStart.wait() != WAIT_OBJECT_0) {
            m_hExited.set();
            return;
        }
        if (m_hExit.isSet()) {
            m_hStop.set();
            m_hStopped.set();
            m_hExited.set();
            return;
        }
        // Stopped and stop are cleared before running is reported, so a caller back from Start
        // finds IsRunning true unless the run has already ended.
        m_hStopped.reset();
        m_hStop.reset();
        m_hRunning.set();
        for (;;) {
            if (m_hExit.isSet()) {
                m_hStop.set();
                m_hStopped.set();
                m_hExited.set();
                return;
            }
            if (m_hStop.isSet()) {
                m_hStopped.set();
                break;
            }
            if (DoWork() != 0) {
                m_hStop.set();
                m_hStopped.set();
                break;
            }
        }
    }
}

// ---- CPhotoStatThreadInfo -------------------------------------------------------------------------

CPhotoStatThreadInfo::CPhotoStatThreadInfo()
{
    m_sleep = [this](int ms) { m_hStop.wait(DWORD(ms)); };
    launch();
}

CPhotoStatThreadInfo::~CPhotoStatThreadInfo()
{
    // Done here and not left to the base, because the worker calls this class's DoWork and uses
    // its members.
    shutdown();
}

void CPhotoStatThreadInfo::Start(Send send)
{
    // The worker must be idle before m_send is replaced, since DoWork calls it without a lock.
    Stop();
    m_send = std::move(send);
    CThreadInfo::Start();
}

int CPhotoStatThreadInfo::DoWork()
{
    if (!m_send)
        return -1;
    if (m_hExit.isSet())
        return 0;
    if (!m_hStop.isSet()) {
        int timeout;
        {
            std::lock_guard lock(g_pacingMutex);
            timeout = processPacing().timeout;
        }
        const bool taken = m_send(timeout);
        int sleep;
        {
            std::lock_guard lock(g_pacingMutex);
            PaceAfterSend(processPacing(), taken);
            sleep = PacingSleepMs(processPacing().timeout);
        }
        // A stop that came during the send skips the sleep.
        if (!m_hStop.isSet()) {
            m_sleep(sleep);
            if (!m_hStop.isSet())
                return 0;
        }
    }
    m_hStopped.set();
    return 0;
}

} // namespace PhotometerBar
