// CThinThread: one worker thread running InitInstance, Run and ExitInstance of its object, with a
// start event for derived classes and a manual-reset done event that is set when the worker ends.
//
// The object must outlive its worker: a derived class whose Run uses its own members calls
// EndWorker() first thing in its destructor, so the worker has left Run before those members go;
// the base destructor joins once more for classes that need nothing of their own.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Sync/Event.h"

#include <thread>

namespace Kinetics {

class CThinThread {
public:
    CThinThread();
    virtual ~CThinThread();
    CThinThread(const CThinThread&) = delete;
    CThinThread& operator=(const CThinThread&) = delete;

    // Starts the worker (an earlier one that has ended is joined first); FALSE when no thread
    // could be made.
    BOOL Start();
    // Whether a worker was started and not yet joined.
    bool HasWorker() const { return m_thread.joinable(); }

    Platform::Sync::Event& GetStartEvent() { return m_startEvent; }
    // Set while no worker runs.
    Platform::Sync::Event& GetDoneEvent() { return m_doneEvent; }

protected:
    virtual BOOL InitInstance() { return TRUE; }
    virtual void Run() = 0;
    virtual void ExitInstance() {}
    // Asks the worker to end (RequestEnd) and waits for it; does nothing on the worker itself.
    void EndWorker();
    // What makes a running Run return soon; the base asks nothing.
    virtual void RequestEnd() {}

private:
    void ThreadProc();

    Platform::Sync::Event m_startEvent{Platform::Sync::Event::Reset::Automatic, false};
    Platform::Sync::Event m_doneEvent{Platform::Sync::Event::Reset::Manual, true};
    std::thread m_thread;
};

} // namespace Kinetics
