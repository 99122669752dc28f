// The exchange core of the newer-generation link object: the cmdlink3 link handle, the run state of
// the instrument's long-running jobs, the wait flag and its time-out, and the command patterns every
// operation goes through. The link object and its collaborators (stage, cell changer, sipper) share
// one of these; only the link object opens it and says what a closing link must end first.
#pragma once

#include "Platform/Base/WinError.h"
#include "Spectro/Instruments/CmdLink3/CmdLink3.h"
#include "Spectro/Instruments/UVComSrc/Shared/LinkResult.h"

#include <atomic>
#include <functional>

// A cmdlink3 code by name. An instrument refusal (100) is Refused, which counts as done.
UVCom::LinkFault uv3Fault(int code);

class CVantorLink {
public:
    enum State { NoLink = 0, Idle = 1, Initialising = 2, WavelengthScan = 3, TimeScan = 4, Baseline = 5 };

    using LinkFault = UVCom::LinkFault;
    using LinkStatus = UVCom::LinkStatus;
    template <class T> using LinkResult = UVCom::LinkResult<T>;

    CVantorLink() = default;
    ~CVantorLink();
    CVantorLink(const CVantorLink&) = delete;
    CVantorLink& operator=(const CVantorLink&) = delete;

    // Runs while the handle is still open, whenever the link closes (a failing exchange closes it
    // too): what must end or be reset before the link goes.
    void setClosingHandler(std::function<void()> handler) { m_closing = std::move(handler); }

    // Opens the instrument key's link and takes its "Timeout" (milliseconds, 60 s when it is not
    // set) as the wait time-out; Idle when it opened.
    LinkStatus open(const char* instrumentKey);
    // The closing handler, then the link itself; NoLink afterwards.
    void close();

    Uv3SystemHandle handle() const { return m_handle; }
    int state() const { return m_state; }
    void setState(State state) { m_state = state; }
    // True while a stage or operation wait runs; every other call then answers Busy.
    bool waiting() const { return m_waiting; }
    // Set for the length of a wait (VantorSteps::WaitScope).
    std::atomic<bool>& waitFlag() { return m_waiting; }
    int waitTimeoutMs() const { return m_waitTimeoutMs; }
    void setWaitTimeoutMs(int ms) { m_waitTimeoutMs = ms; }

    // The common pattern: link and idle state, then the commands; fail() names the last code and
    // closes the link when the exchange itself failed.
    LinkStatus ready() const;
    // Link open, idle and no wait running: only then are arguments worth checking.
    bool idle() const;
    LinkFault fail(BOOL exchanged);
    template <class Command> LinkStatus run(Command command);
    // run() for a reading: the value comes with a done or refused answer.
    template <class T, class Command> LinkResult<T> read(Command command);
    // The answer of an exchange that read value: fail() unless it was done; a refusal keeps the value.
    template <class T> LinkResult<T> answer(BOOL exchanged, int error, T value);
    // Repeats a check until the operation ends, paced, at most the wait time-out.
    template <class Check> LinkStatus waitOperation(Check check);

    // One round of a wait: on the GUI thread the events are processed, elsewhere the thread only
    // sleeps. false when the application is quitting (a quit seen by the running wait, see
    // quitSeen()).
    bool pumpWaitMessages();
    std::atomic<bool>& quitSeen() { return m_quitSeen; }

private:
    Uv3SystemHandle m_handle = nullptr;
    int m_state = NoLink;
    int m_waitTimeoutMs = 60000;
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_quitSeen{false};
    std::function<void()> m_closing;
};

// What a collaborator of the link object (stage, cell changer, sipper units) shares: the exchange
// core and the answer types. Not copied: it stays with its core.
class CVantorLinkUser {
public:
    using LinkFault = UVCom::LinkFault;
    using LinkStatus = UVCom::LinkStatus;
    template <class T> using LinkResult = UVCom::LinkResult<T>;

    explicit CVantorLinkUser(CVantorLink& link) : m_link(link) {}
    CVantorLinkUser(const CVantorLinkUser&) = delete;
    CVantorLinkUser& operator=(const CVantorLinkUser&) = delete;

protected:
    ~CVantorLinkUser() = default;

    CVantorLink& m_link;
};
