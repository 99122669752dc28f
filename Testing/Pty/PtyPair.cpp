/*
 * Opens both ends of a pseudo-terminal and moves bytes through the master end. The descriptors are
 * stored only after the whole setup has succeeded, so a failed step leaves them at -1 and
 * isValid() false.
 */
#include "Testing/Pty/PtyPair.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace Testing {

PtyPair::PtyPair()
{
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return;
    // The slave cannot be opened until the master has been granted and unlocked.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::close(master);
        return;
    }
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        return;
    }
    // Without raw mode the terminal would echo input, translate line ends and hold bytes back
    // until a newline.
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    m_master = master;
    m_slave = slave;
    m_slavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool PtyPair::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from the first unsent one.
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray PtyPair::read(int max, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call, so bytes trickling in do not extend it. With a timeout
    // of 0 nothing is read, even if bytes are waiting.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray out;
    while (out.size() < max) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{m_master, POLLIN, 0};
        const int r = ::poll(&p, 1, int(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0 || !(p.revents & POLLIN))
            break;
        char buf[256];
        // Never reads past max: for 300, a full first read of 256 leaves at most 44 for the next.
        const ssize_t n = ::read(m_master, buf, std::min<size_t>(sizeof buf, size_t(max - out.size())));
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

int PtyPair::slaveBytesWaiting() const
{
    int n = 0;
    return ::ioctl(m_slave, FIONREAD, &n) == 0 ? n : -1;
}

} // namespace Testing
