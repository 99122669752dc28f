// A tick clock for tests that runs as the steady clock and remembers every reading. Code that
// waits reads the tick clock once per slice of its wait, so the readings show whether it sleeps
// between looks (a few readings, far apart) or spins (thousands, close together), whatever the
// load of the machine. Install it with Platform::Timer::ScopedTickClock; link PlatformTimer. A
// spinning wait would read it millions of times: only the first MaxKept readings are kept.
#pragma once

#include "Platform/Timer/TickClock.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace Testing {

class RecordingClock final : public Platform::Timer::Clock {
public:
    static constexpr std::size_t MaxKept = 100000;

    ULONGLONG milliseconds() const override
    {
        const ULONGLONG now = m_steady.milliseconds();
        std::lock_guard lock(m_mutex);
        ++m_count;
        if (m_readings.size() < MaxKept)
            m_readings.push_back(now);
        return now;
    }

    std::vector<ULONGLONG> readings() const
    {
        std::lock_guard lock(m_mutex);
        return m_readings;
    }

    // All readings, kept or not.
    std::size_t count() const
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    Platform::Timer::SteadyClock m_steady;
    mutable std::mutex m_mutex;
    mutable std::vector<ULONGLONG> m_readings;
    mutable std::size_t m_count = 0;
};

} // namespace Testing
