// The one way into a driver object. Every slot of the instrument interfaces opens with a
// SlotGuard (the one line ENTER_SLOT at the end of this file): it takes the driver's lock and
// checks the slot's preconditions in a fixed order, answering as the interfaces' contract gives it:
//   a driver window open (initialisation dialog, message box) -> INSTR_E_BUSY
//   a call back in on the thread that holds the lock          -> INSTR_E_BUSY
//   not initialised from the registry                         -> INSTR_E_NOT_AVAILABLE
//   arguments out of range                                    -> E_INVALIDARG
//   no link                                                   -> E_HANDLE
//   link not idle (a run owns the port)                       -> INSTR_E_BUSY
//
// Thread contract: calls come one at a time from the callers' threads; the lock makes a call
// from another thread wait for the one in progress. The lock is not recursive: a slot never calls
// another slot (it calls the other's ...Locked form), and a call that comes back in on the thread
// holding the lock (an event delivered by a wait that processes events) gets the busy answer
// instead of waiting for itself. A window never runs under the lock:
// DriverGate::runWindow marks the driver busy, lets go of the lock, runs the window (its nested
// event loop may deliver calls into the same driver, which get the busy answer and change
// nothing), then takes the lock back. A window must be run from the outermost slot.
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <thread>

namespace UVCom {

// What a slot needs before it runs.
enum Needs : unsigned {
    NeedNothing = 0,
    NeedInitialised = 1,
    NeedLink = 2,
    NeedIdle = 4,
    NeedInstrument = NeedInitialised | NeedLink | NeedIdle,
};

// What a driver tells the gate about its state (read under the lock).
struct GateView {
    virtual ~GateView() = default;
    virtual bool initialised() const = 0;
    virtual bool linked() const = 0;
    virtual bool idle() const = 0;
};

class SlotGuard;

class DriverGate {
public:
    explicit DriverGate(const GateView& state) : m_state(state) {}
    DriverGate(const DriverGate&) = delete;
    DriverGate& operator=(const DriverGate&) = delete;

    // The lock for the driver's own helpers that are not slots (pages and dialogs reading or
    // storing its values). A helper is never called with the lock held on its own thread: that
    // would wait for itself, so it stops the program with the reason instead.
    class Hold {
    public:
        explicit Hold(DriverGate& gate) : m_gate(gate)
        {
            if (gate.heldHere())
                qFatal("DriverGate: a driver helper took the driver's lock on the thread that holds it");
            gate.lock();
        }
        ~Hold() { m_gate.unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        DriverGate& m_gate;
    };

    // True while one of the driver's windows runs.
    bool windowOpen() const { return m_windowOpen.load(); }
    // True on the thread that holds the lock.
    bool heldHere() const { return m_owner.load() == std::this_thread::get_id(); }
    // IsBusy's answer while a window runs: busy.
    static HRESULT busyDuringWindow(BOOL* busy)
    {
        if (busy)
            *busy = TRUE;
        return S_OK;
    }

    // Runs window() with the driver marked busy and the guard's lock let go; the lock is held
    // again when it returns.
    template <class Window> auto runWindow(SlotGuard& guard, Window window);

private:
    friend class SlotGuard;
    void lock()
    {
        m_mutex.lock();
        m_owner = std::this_thread::get_id();
    }
    void unlock()
    {
        m_owner = std::thread::id();
        m_mutex.unlock();
    }
    HRESULT check(unsigned needs, bool argumentsValid) const
    {
        if (m_windowOpen.load())
            return INSTR_E_BUSY;
        if ((needs & NeedInitialised) && !m_state.initialised())
            return INSTR_E_NOT_AVAILABLE;
        if (!argumentsValid)
            return E_INVALIDARG;
        if ((needs & NeedLink) && !m_state.linked())
            return E_HANDLE;
        if ((needs & NeedIdle) && !m_state.idle())
            return INSTR_E_BUSY;
        return S_OK;
    }

    const GateView& m_state;
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    std::atomic<bool> m_windowOpen{false};
};

class SlotGuard {
public:
    SlotGuard(DriverGate& gate, unsigned needs, bool argumentsValid = true) : m_gate(gate)
    {
        if (gate.heldHere()) {
            // Back in on the thread that holds the lock: the call in progress is not finished.
            m_cameBackIn = true;
            m_result = INSTR_E_BUSY;
            return;
        }
        gate.lock();
        m_locked = true;
        m_result = gate.check(needs, argumentsValid);
    }
    ~SlotGuard()
    {
        if (m_locked)
            m_gate.unlock();
    }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

    // True when the slot may go on; else result() is its answer.
    explicit operator bool() const { return SUCCEEDED(m_result); }
    HRESULT result() const { return m_result; }
    // True when the call came in on the thread that holds the lock (it is answered busy).
    bool cameBackIn() const { return m_cameBackIn; }

private:
    friend class DriverGate;
    DriverGate& m_gate;
    bool m_locked = false;
    bool m_cameBackIn = false;
    HRESULT m_result = S_OK;
};

template <class Window> auto DriverGate::runWindow(SlotGuard& guard, Window window)
{
    // Only a guard that holds the lock can let it go for the window.
    Q_ASSERT(guard.m_locked);
    struct Reopen {
        DriverGate& gate;
        SlotGuard& guard;
        ~Reopen()
        {
            gate.lock();
            guard.m_locked = true;
            gate.m_windowOpen = false;
        }
    };
    m_windowOpen = true;
    guard.m_locked = false;
    unlock();
    const Reopen reopen{*this, guard};
    return window();
}

} // namespace UVCom

// A slot's first line: the guard, named `guard` (runWindow takes it), and the slot's answer when
// it may not go on. ENTER_SLOT(m_gate, needs) or ENTER_SLOT(m_gate, needs, argumentsValid).
#define ENTER_SLOT(gate, ...)                                                                      \
    ::UVCom::SlotGuard guard(gate, __VA_ARGS__);                                                    \
    if (!guard)                                                                                     \
    return guard.result()

namespace UVCom {

// A stored value to the caller of a getter slot: the gate's answer first (the driver initialised),
// E_POINTER for no place.
template <typename T, typename V> HRESULT readStoredValue(DriverGate& gate, T* out, V value)
{
    ENTER_SLOT(gate, NeedInitialised);
    if (!out)
        return E_POINTER;
    *out = T(value);
    return S_OK;
}

} // namespace UVCom
