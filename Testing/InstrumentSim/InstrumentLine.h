// The instrument's end of a simulated serial line: the master side of a pseudo-terminal, a stop
// pipe that wakes the instrument's waits, and the thread that plays the instrument. The port under
// test opens slavePath(), or "COMn" after mapComPort(n) has written the serial-port mapping
// (HKEY_CURRENT_USER\Software\Tessarin\Serial Ports, "COMn" = slave path).
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace Testing {
class PtyPair;
}

namespace Testing::InstrumentSim {

// The line as a clock sees it: the instrument waiting (for bytes the host has not sent yet, or in
// a pause of its own) or working; quiet while it waits for the host's next request and no byte is
// under way either way. The counts of bytes received and sent tell whether anything moved between
// two looks.
struct LineState {
    bool waiting = false;
    bool quiet = false;
    long bytesIn = 0;
    long bytesOut = 0;
    bool operator==(const LineState&) const = default;
};

class InstrumentLine {
public:
    InstrumentLine();
    ~InstrumentLine(); // stops
    InstrumentLine(const InstrumentLine&) = delete;
    InstrumentLine& operator=(const InstrumentLine&) = delete;

    // Opens the pseudo-terminal and runs play on a thread of its own; false when no pty can be had.
    bool start(std::function<void()> play);
    // Wakes the waits (stopFd() becomes readable), joins the thread and closes the pty.
    void stop();
    bool running() const { return m_running.load(); }

    QString slavePath() const;
    bool mapComPort(int n) const;
    int masterFd() const;
    int stopFd() const { return m_stopPipe[0]; }
    // The host's next bytes into buf, waiting until the deadline (none: until stopped): their
    // count, ReceiveTimedOut, or ReceiveStopped when the line was stopped or closed. *idle (when
    // given) is true while it waits.
    enum : int { ReceiveStopped = -2, ReceiveTimedOut = -4 };
    int receive(char* buf, int size, std::optional<std::chrono::steady_clock::time_point> deadline,
                std::atomic<bool>* idle = nullptr) const;
    // The deadline timeoutMs from now (none when negative).
    static std::optional<std::chrono::steady_clock::time_point> deadlineAfter(int timeoutMs);
    // Bytes the host wrote that the instrument has not read yet; -1 when closed.
    int pendingFromHost() const;
    // Bytes the instrument wrote that the host has not read yet; -1 when closed.
    int pendingToHost() const;
    // True while the instrument waits: for the host's bytes in receive(), or in a pause it marks.
    bool waiting() const { return m_waiting.load() > 0; }
    void markWaiting(bool waiting) const { m_waiting += waiting ? 1 : -1; }
    // Waits until instrumentIdle() holds and the host has nothing pending, twice in a row (1 ms
    // apart); false after timeoutMs.
    bool waitQuiet(int timeoutMs, const std::function<bool()>& instrumentIdle) const;

private:
    std::unique_ptr<PtyPair> m_pty;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    mutable std::atomic<int> m_waiting{0};
};

} // namespace Testing::InstrumentSim
