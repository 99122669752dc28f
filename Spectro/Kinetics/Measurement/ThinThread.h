// CThinThread: the kinetics measurements' worker: the module framework's worker running
// InitInstance, Run and ExitInstance of its object, with a start event for derived classes. Start
// may be called again once a worker has ended.
//
// The object must outlive its worker: a derived class whose Run uses its own members calls
// EndWorker() first thing in its destructor, so the worker has left Run before those members go;
// the base destructor joins once more for classes that need nothing of their own.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/WorkerThread.h"

namespace Kinetics {

class CThinThread : public Spectrum::CWorkerThread {
public:
    // Starts the worker (an earlier one that has ended is joined first); FALSE when no thread
    // could be made.
    BOOL Start() { return StartWorker() ? TRUE : FALSE; }

    Platform::Sync::Event& GetStartEvent() { return m_startEvent; }
    // Set while no worker runs.
    Platform::Sync::Event& GetDoneEvent() { return DoneEvent(); }

protected:
    virtual BOOL InitInstance() { return TRUE; }
    virtual void Run() = 0;
    virtual void ExitInstance() {}

private:
    bool InitStep() final { return InitInstance() != FALSE; }
    void WorkStep() final { Run(); }
    void FinishStep() final { ExitInstance(); }

    Platform::Sync::Event m_startEvent{Platform::Sync::Event::Reset::Automatic, false};
};

} // namespace Kinetics
