// A tick clock for tests of a link to a simulated instrument (the newer BinaryInstrument or the
// framed SerialInstrument: anything with a lineState()), paced by what the instrument does. It runs
// as the steady clock while the instrument waits (for the host's bytes, or in a pause of its own),
// so the host's time-outs model a silent instrument as before. It stands while the instrument
// works: the host never gives up on a reply only because the instrument's thread got no processor
// on a loaded machine, as a real instrument answers in its own time. And it runs faster while the
// line is quiet: once the instrument waits for the next request and no byte is under way, nothing
// reaches the host until it writes again, so the host's waits then (its late-reply drain, its
// time-outs on a silent line) end as they would after the full time, only sooner. Install it with
// Platform::Timer::ScopedTickClock while the instrument runs; link PlatformTimer.
#pragma once

#include "Platform/Timer/TickClock.h"
#include "Testing/InstrumentSim/InstrumentLine.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace Testing::InstrumentSim {

class InstrumentLineClock final : public Platform::Timer::Clock {
public:
    // How much faster the clock runs while the line is quiet.
    static constexpr LONGLONG Speedup = 10;
    // The most one reading moves ahead: well below the jumps after which the link's waits start
    // anew (a suspended machine).
    static constexpr LONGLONG MaxStepMs = 5000;

    // Its own time is read from base (the steady clock unless a test moves one by hand).
    template <class Instrument>
    explicit InstrumentLineClock(const Instrument& instrument, const Platform::Timer::Clock* base = nullptr)
        : m_lineState([&instrument] { return instrument.lineState(); }), m_base(base ? *base : m_steady)
    {
    }

    // The instrument goes away: from then on the clock runs as its base does. A call already
    // inside has ended when this returns, so the instrument may then be destroyed.
    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_detached = true;
    }

    ULONGLONG milliseconds() const override
    {
        std::lock_guard lock(m_mutex);
        if (m_detached)
            return ULONGLONG(LONGLONG(m_base.milliseconds()) + m_offset);
        const ULONGLONG before = m_base.milliseconds();
        LineState state = m_lineState();
        if (state.quiet) {
            // Bytes the host has just written take a moment (tens of microseconds) to reach the
            // instrument's side of the pseudo-terminal: a second look after it tells a quiet line
            // from one that is not.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (!(m_lineState() == state))
                state.quiet = false;
        }
        const ULONGLONG now = m_base.milliseconds();
        // The time since the last look, judged by the instrument's state at both looks.
        const LONGLONG since = before > m_lastLook ? LONGLONG(before - m_lastLook) : 0;
        if (m_looked) {
            if (state.quiet && state == m_last)
                m_offset += std::min((Speedup - 1) * since, MaxStepMs);
            else if (!state.waiting || !m_last.waiting)
                m_offset -= since;
        }
        m_last = state;
        m_lastLook = now;
        m_looked = true;
        return ULONGLONG(LONGLONG(now) + m_offset);
    }

private:
    const std::function<LineState()> m_lineState;
    Platform::Timer::SteadyClock m_steady;
    const Platform::Timer::Clock& m_base;
    mutable std::mutex m_mutex;
    mutable LineState m_last;
    mutable ULONGLONG m_lastLook = 0;
    mutable bool m_looked = false;
    mutable LONGLONG m_offset = 0;
    bool m_detached = false;
};

} // namespace Testing::InstrumentSim
