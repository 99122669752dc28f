// A tick clock for tests of a link to the simulated newer instrument: it runs as the steady clock,
// and faster while the line is quiet. Once the instrument waits for the host's next request and no
// byte is under way, nothing reaches the host until it writes again, so a wait of the host then
// ends as it would after the full time, only sooner: the link's waits for a quiet line (its late-reply
// drain) and its time-outs on a silent line take a fraction of their time, while every wait during
// which the instrument is busy (a transfer, its own time-outs, a delayed stray byte) runs in real
// time. Install it with Platform::Timer::ScopedTickClock while the instrument runs; link
// PlatformTimer.
#pragma once

#include "Platform/Timer/TickClock.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace Testing::InstrumentSim {

class QuietLineClock final : public Platform::Timer::Clock {
public:
    // How much faster the clock runs while the line is quiet.
    static constexpr ULONGLONG Speedup = 10;
    // The most one reading moves ahead: well below the jumps after which the link's waits start
    // anew (a suspended machine).
    static constexpr ULONGLONG MaxStepMs = 5000;

    explicit QuietLineClock(const BinaryInstrument& instrument) : m_instrument(instrument) {}

    ULONGLONG milliseconds() const override
    {
        std::lock_guard lock(m_mutex);
        const ULONGLONG before = m_steady.milliseconds();
        BinaryInstrument::LineState state = m_instrument.lineState();
        if (state.quiet) {
            // Bytes the host has just written take a moment to reach the instrument's side of the
            // pseudo-terminal: a second look after it tells a quiet line from one that is not.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!(m_instrument.lineState() == state))
                state.quiet = false;
        }
        const ULONGLONG now = m_steady.milliseconds();
        // Only the time between two looks at an unchanged quiet line runs faster.
        if (state.quiet && m_last.quiet && state == m_last && before > m_lastLook)
            m_offset += std::min((Speedup - 1) * (before - m_lastLook), MaxStepMs);
        m_last = state;
        m_lastLook = now;
        return now + m_offset;
    }

private:
    const BinaryInstrument& m_instrument;
    Platform::Timer::SteadyClock m_steady;
    mutable std::mutex m_mutex;
    mutable BinaryInstrument::LineState m_last;
    mutable ULONGLONG m_lastLook = 0;
    mutable ULONGLONG m_offset = 0;
};

} // namespace Testing::InstrumentSim
