// The pace of the live reading: a worker hands each reading to the user-interface thread with a
// time-out that adapts to how quickly the hand-over is taken, and sleeps between readings.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Sync/Event.h"

#include <functional>
#include <memory>
#include <thread>

namespace PhotometerBar {

struct PacingState {
    int timeout = 50; // ms the worker waits for the hand-over to be taken
    int step = 0;
    int successes = 0; // in a row
    int failures = 0;  // in a row
};

inline constexpr int kMinTimeoutMs = 50;
inline constexpr int kMaxTimeoutMs = 600;

// After a hand-over: a run of successes shortens the time-out by growing steps (not below 50 ms), a
// run of failures lengthens it (not above 600 ms); the first of a run changes nothing.
void PaceAfterSend(PacingState& state, bool taken);
// The sleep after a hand-over: 0.6 x the time-out, whole ms, kept within 250 to 360 ms.
int PacingSleepMs(int timeoutMs);
// The one pacing state of the process.
PacingState& processPacing();

// A reusable worker thread: runs come and go (Start, Stop), the thread lives as long as the
// object. Each step of a run is DoWork; a nonzero result ends the run.
class CThreadInfo {
public:
    CThreadInfo();
    virtual ~CThreadInfo();
    CThreadInfo(const CThreadInfo&) = delete;
    CThreadInfo& operator=(const CThreadInfo&) = delete;

    bool IsRunning() const;
    // Requests a run and returns once the worker runs.
    void Start();
    // Requests the end of the run and returns once the worker is idle (after the step in hand).
    void Stop();

protected:
    virtual int DoWork() = 0;
    void ThreadProc();

    Platform::Sync::Event m_hStart{Platform::Sync::Event::Reset::Automatic, false};
    Platform::Sync::Event m_hStop{Platform::Sync::Event::Reset::Manual, true};
    Platform::Sync::Event m_hStopped{Platform::Sync::Event::Reset::Manual, true};
    Platform::Sync::Event m_hRunning{Platform::Sync::Event::Reset::Manual, false};
    Platform::Sync::Event m_hExit{Platform::Sync::Event::Reset::Manual, false};
    Platform::Sync::Event m_hExited{Platform::Sync::Event::Reset::Manual, false};
    std::thread m_thread;
    // Derived classes call this at the end of their constructor, so that DoWork is theirs.
    void launch();
    // Ends the thread (derived destructors call it before their part goes).
    void shutdown();
};

// The worker of the photometer status bar: each step hands one reading over (send, with the
// current time-out), paces, and sleeps. The sleep is injectable; by default it waits on the
// stop request, so that a stop ends it at once.
class CPhotoStatThreadInfo final : public CThreadInfo {
public:
    using Send = std::function<bool(int timeoutMs)>;
    using Sleep = std::function<void(int ms)>;

    CPhotoStatThreadInfo();
    ~CPhotoStatThreadInfo() override;

    void Start(Send send);
    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }
    // One step, as the thread runs it (tests drive it directly).
    int DoWork() override;

private:
    Send m_send;
    Sleep m_sleep;
};

} // namespace PhotometerBar
