// CThinThreadPho: the base of the photometric module's measurement workers. A worker object runs
// its three steps once on a thread it owns: Init, then Work when Init answered nonzero, then
// Finish in every case (a derived Finish tells the creator, by a posted message, that the worker
// is ending); the done event is set as the thread's last step.
//
// Thread contract: the object is made, started, waited for and deleted on its creator's thread;
// the steps run on the worker's thread. Wait joins the thread and may be called again. The
// destructor joins a thread that is still ending; a derived class whose steps use its own members
// calls Wait() in its own destructor, so that they outlive the steps.
#pragma once

#include "Platform/Sync/Event.h"

#include <thread>

namespace Photometric {

class CThinThreadPho {
public:
    CThinThreadPho();
    virtual ~CThinThreadPho();
    CThinThreadPho(const CThinThreadPho&) = delete;
    CThinThreadPho& operator=(const CThinThreadPho&) = delete;

    // Begins the worker (the three numbers are not used; callers pass 0): 1 when a thread was
    // begun, 0 when this object has been started before or no thread can be had.
    int Start(int, int, int);
    // Waits without limit until the worker's thread has ended (at once when none was started);
    // 1 in every case.
    int Wait();

    // Set while no worker runs: Start resets it, the worker sets it as its last step.
    Platform::Sync::Event& DoneEvent() { return m_done; }
    // Taken with a time-out of 0 ms between Init and Work; nothing signals it.
    Platform::Sync::Event& GateEvent() { return m_gate; }

protected:
    // The worker's first step: nonzero lets the work run.
    virtual int Init() = 0;
    // The work; its answer is not used.
    virtual int Work() = 0;
    // The last step, made whether or not the work ran; its answer is not used.
    virtual int Finish() = 0;

private:
    void Run();

    Platform::Sync::Event m_gate{Platform::Sync::Event::Reset::Automatic, false};
    Platform::Sync::Event m_done{Platform::Sync::Event::Reset::Manual, true};
    std::thread m_thread;
    bool m_started = false;
};

} // namespace Photometric
