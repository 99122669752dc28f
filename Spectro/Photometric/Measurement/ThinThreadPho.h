// CThinThreadPho: the base of the photometric module's measurement workers. A worker object runs
// its three steps once on a thread it owns: Init, then Work when Init answered nonzero, then
// Finish in every case (a derived Finish tells the creator, by a posted message, that the worker
// is ending); the done event is set as the thread's last step.
//
// It is the module framework's worker with the photometric steps and a start that runs once.
// Thread contract: the object is made, started, waited for and deleted on its creator's thread;
// the steps run on the worker's thread. Wait joins the thread and may be called again. The
// destructor joins a thread that is still ending; a derived class whose steps use its own members
// calls Wait() in its own destructor, so that they outlive the steps.
#pragma once

#include "Spectro/ModuleFramework/WorkerThread.h"

namespace Photometric {

class CThinThreadPho : public Spectrum::CWorkerThread {
public:
    CThinThreadPho();
    ~CThinThreadPho() override;

    // Begins the worker (the three numbers are not used; callers pass 0): 1 when a thread was
    // begun, 0 when this object has been started before or no thread can be had.
    int Start(int, int, int);
    // Waits without limit until the worker's thread has ended (at once when none was started);
    // 1 in every case.
    int Wait();

    // DoneEvent (the framework's): set while no worker runs.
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
    bool InitStep() final { return Init() != 0; }
    void WorkStep() final;
    void FinishStep() final { Finish(); }

    Platform::Sync::Event m_gate{Platform::Sync::Event::Reset::Automatic, false};
    bool m_started = false;
};

} // namespace Photometric
