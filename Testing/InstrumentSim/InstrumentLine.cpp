/*
 * Runs the thread that plays the instrument on the master side of a pseudo-terminal and gives it a
 * receive that can be interrupted. start() opens the pty and the stop pipe before the thread
 * exists, and stop() takes them down in the reverse order. receive() polls both descriptors, so
 * one byte in the pipe ends a wait of whatever length. The pending-byte counts and waitQuiet() let
 * another thread judge whether the line has come to rest.
 */
#include "Testing/InstrumentSim/InstrumentLine.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Serial/SerialPort.h"
#include "Testing/Pty/PtyPair.h"

#include <chrono>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Testing::InstrumentSim {

InstrumentLine::InstrumentLine() = default;

InstrumentLine::~InstrumentLine()
{
    stop();
}

bool InstrumentLine::start(std::function<void()> play)
{
    if (m_running)
        return true;
    m_pty = std::make_unique<PtyPair>();
    // The pipe is made only once the pty is valid, so on failure the pty is all there is to give
    // back.
    if (!m_pty->isValid() || ::pipe2(m_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pty.reset();
        return false;
    }
    // Set before the thread starts, so that play sees running() as true from its first
    // instruction.
    m_running = true;
    m_thread = std::thread(std::move(play));
    return true;
}

void InstrumentLine::stop()
{
    // The exchange lets one caller through, so a second stop() or the destructor finds nothing to
    // do. It must not be called from play's own thread, which cannot join itself.
    if (!m_running.exchange(false))
        return;
    const char b = 1;
    [[maybe_unused]] const auto n = ::write(m_stopPipe[1], &b, 1);
    // The thread may still be polling these descriptors, so it has to end before they are closed.
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
    m_stopPipe[0] = m_stopPipe[1] = -1;
    m_pty.reset();
}

QString InstrumentLine::slavePath() const
{
    return m_pty ? m_pty->slavePath() : QString();
}

bool InstrumentLine::mapComPort(int n) const
{
    using namespace Platform::Registry;
    Key key;
    // The user's own mapping: the pseudo-terminal is the user's, for the user's programs.
    if (Key::currentUser().create(Platform::Serial::SerialPort::mappingKey(), key) != ERROR_SUCCESS)
        return false;
    return key.setString(QStringLiteral("COM%1").arg(n), slavePath()) == ERROR_SUCCESS;
}

int InstrumentLine::masterFd() const
{
    return m_pty ? m_pty->masterFd() : -1;
}

std::optional<std::chrono::steady_clock::time_point> InstrumentLine::deadlineAfter(int timeoutMs)
{
    if (timeoutMs < 0)
        return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

int InstrumentLine::receive(char* buf, int size, std::optional<std::chrono::steady_clock::time_point> deadline,
                            std::atomic<bool>* idle) const
{
    for (;;) {
        int wait = -1;
        if (deadline) {
            // Rounded up, so that 0.3 ms left still waits 1 ms instead of counting as expired.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return ReceiveTimedOut;
            wait = int(left);
        }
        pollfd fds[2] = {{masterFd(), POLLIN, 0}, {stopFd(), POLLIN, 0}};
        if (idle)
            *idle = true;
        markWaiting(true);
        const int r = ::poll(fds, 2, wait);
        markWaiting(false);
        if (idle)
            *idle = false;
        if (r < 0 && errno == EINTR)
            continue;
        // The stop pipe is looked at before the data, so a stop wins even when host bytes are
        // waiting.
        if (r < 0 || (fds[1].revents & POLLIN))
            return ReceiveStopped;
        // The deadline check at the top of the loop decides whether the time is really up.
        if (r == 0)
            continue;
        const ssize_t n = ::read(masterFd(), buf, size_t(size));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return ReceiveStopped;
        return int(n);
    }
}

int InstrumentLine::pendingFromHost() const
{
    int pending = 0;
    if (!m_pty || ::ioctl(m_pty->masterFd(), FIONREAD, &pending) != 0)
        return -1;
    return pending;
}

int InstrumentLine::pendingToHost() const
{
    return m_pty ? m_pty->slaveBytesWaiting() : -1;
}

bool InstrumentLine::waitQuiet(int timeoutMs, const std::function<bool()>& instrumentIdle) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int quiet = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (instrumentIdle() && pendingFromHost() == 0) {
            if (++quiet >= 2)
                return true;
        } else {
            quiet = 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace Testing::InstrumentSim
