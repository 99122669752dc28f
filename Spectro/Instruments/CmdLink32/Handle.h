// The connection handle of the exports and the worker of a background run. Private to the
// library (and its tests).
#pragma once

#include "Spectro/Instruments/CmdLink32/CmdLink32.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace CmdLink32 {

// What a run's owner may ask of a running worker, besides the header's stop request.
struct RunControl {
    std::atomic<bool> stop{false};  // answer the next block with ESC, as the header's stop request
    std::atomic<bool> abort{false}; // end now, without waiting for the next block
    std::atomic<bool> ended{false}; // raised just before the header's running flag is cleared
};

// A thread of its own for one background run. The body runs the run to its end; the worker is
// joined before the next run starts on the handle and before the handle is freed.
class RunWorker {
public:
    explicit RunWorker(std::function<void(RunControl&)> body);
    ~RunWorker(); // joins
    RunWorker(const RunWorker&) = delete;
    RunWorker& operator=(const RunWorker&) = delete;

    RunControl& control() { return m_control; }
    // True once the body has returned (waits at most ms for it).
    bool waitFinished(int ms);

private:
    RunControl m_control;
    std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    bool m_finished = false;
    std::thread m_thread;
};

// Stops the handle's run, if any: a stop request, at most the link's time-out for the run to
// end by itself, then an abort; the worker is joined. Afterwards nothing uses the port.
void StopRun(UVSystem* handle);

} // namespace CmdLink32

struct UVSystem {
    LinkRecord* link = nullptr;
    LONG error = 0; // handle-level code: parameter and reply-range errors
    std::unique_ptr<CmdLink32::RunWorker> run;
};

// The handle with its codes cleared, or null: a failure never reports an older one's cause.
inline UVSystem* beginCall(UVSystemHandle handle)
{
    if (handle) {
        handle->error = UVERR_NONE;
        if (handle->link)
            handle->link->lastError = UVERR_NONE;
    }
    return handle;
}
