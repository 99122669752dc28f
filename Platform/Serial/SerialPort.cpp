/*
 * Runs a Linux tty through termios, ioctl and poll while answering by the rules of a Win32 COM
 * port. Opening turns a port name into a device path, checks the stored settings, claims the
 * device, applies the settings and reads them back before it reports success. Reads and writes use
 * a non-blocking descriptor and wait in poll(), so CommTimeouts decide how long a call may last.
 * With an error character set, the driver marks bad bytes in the input and read() decodes them,
 * keeping a half-received mark in Private for the next call. Private also holds the last error,
 * which later calls overwrite, and has no lock; only the text of the last failed open is shared by
 * the process, behind a mutex.
 */
#include "Platform/Serial/SerialPort.h"
#include "Platform/Registry/Registry.h"

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace Platform::Serial {

namespace {

using Clock = std::chrono::steady_clock;

// The termios speeds are code constants, not plain numbers, so each rate needs its own case and
// only exact matches count: 9600 gives B9600, 14400 gives B0. B0 is the answer for an unsupported
// rate and must not reach the device, where it means hang up.
speed_t speedFor(DWORD baud)
{
    switch (baud) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 134:
        return B134;
    case 150:
        return B150;
    case 200:
        return B200;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 1800:
        return B1800;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 500000:
        return B500000;
    case 576000:
        return B576000;
    case 921600:
        return B921600;
    case 1000000:
        return B1000000;
    case 1152000:
        return B1152000;
    case 1500000:
        return B1500000;
    case 2000000:
        return B2000000;
    default:
        return B0;
    }
}

// openPort() and setSettings() both pass through here before the device is touched, because
// applyToTermios() uses dataBits as an array index and the speed unchecked. Parity is compared as
// a number since any BYTE can be cast to the enum.
bool validSettings(const SerialSettings& s)
{
    if (speedFor(s.baudRate) == B0 || s.dataBits < 5 || s.dataBits > 8 || BYTE(s.parity) > 4)
        return false;
    if (s.stopBits == StopBits::OneAndHalf)
        return s.dataBits == 5;
    if (s.stopBits == StopBits::Two)
        return s.dataBits != 5;
    return s.stopBits == StopBits::One;
}

// Needs settings that passed validSettings(). It edits the device's current termios rather than a
// blank one, so each flag it depends on is cleared first; otherwise a choice left by an earlier
// user of the port would survive.
void applyToTermios(const SerialSettings& s, termios& t)
{
    ::cfmakeraw(&t);
    // CLOCAL ignores the carrier line, so a device that does not raise it can still be used;
    // without CREAD nothing would be received.
    t.c_cflag |= CLOCAL | CREAD;
    // With HUPCL cleared, the last close does not drop the modem lines by itself, which is why
    // finishAndClose() lowers DTR explicitly.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    // IGNPAR has to be off, or bytes in error would be discarded by the driver before they could
    // be marked or delivered.
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // The table starts at 5 bits: 7 data bits take sizes[2], which is CS7.
    t.c_cflag |= sizes[s.dataBits - 5];
    switch (s.parity) {
    case Parity::None:
        break;
    case Parity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case Parity::Even:
        t.c_cflag |= PARENB;
        break;
    // CMSPAR makes the parity bit constant, and PARODD then picks its value: set for mark (1),
    // clear for space (0).
    case Parity::Mark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case Parity::Space:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (s.parity != Parity::None)
        t.c_iflag |= INPCK;
    // read() tests the same errorChar condition before decoding, and the two must agree: under
    // PARMRK the driver doubles a data byte 0xFF, which would otherwise reach the caller as two
    // bytes.
    if (s.errorChar >= 0)
        t.c_iflag |= PARMRK;
    // With 5 data bits CSTOPB gives one and a half stop bits.
    if (s.stopBits != StopBits::One)
        t.c_cflag |= CSTOPB;
    if (s.flowControl == FlowControl::RtsCts)
        t.c_cflag |= CRTSCTS;
    // In this mode the driver acts on the bytes 0x11 and 0x13 itself and does not pass them to the
    // reader, so binary data containing them cannot get through unescaped.
    if (s.flowControl == FlowControl::XonXoff) {
        t.c_iflag |= IXON | IXOFF;
        t.c_cc[VSTART] = 0x11;
        t.c_cc[VSTOP] = 0x13;
    }
    // With both values 0 the tty returns at once with whatever is queued, leaving all waiting to
    // poll() and its deadlines.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speedFor(s.baudRate));
    ::cfsetospeed(&t, speedFor(s.baudRate));
}

// Milliseconds from now to the deadline, rounded up so that a poll never ends early.
int msUntil(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // The cast truncates, so adding 999 microseconds first rounds up: 2.3 ms becomes 3.299 and
    // gives 3, while exactly 5 ms stays 5.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(left + std::chrono::microseconds(999));
    // The cap keeps the value inside an int. The callers compute the remaining time again after
    // each poll, so a capped wait just goes round once more.
    return int(std::min<long long>(ms.count(), 1 << 30));
}

// Unix 98 pseudo-terminal slaves (majors 136 to 143): no modem lines, no line-error counters.
bool isPseudoTerminal(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
           major(st.st_rdev) <= 143;
}

// Gives 0 for anything that is not COM with one to three digits, and also for COM0; devicePath()
// turns values below 1 into an empty path. "\\.\COM12" and " com12: " both give 12.
int portNumberOf(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^(?:\\\\\\\\\\.\\\\)?COM([0-9]{1,3}):?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(name.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

size_t unmarkLineErrors(std::string& pending, const char* in, size_t count, char* out, char errorChar,
                        DWORD& markedErrors)
{
    constexpr char Mark = char(0xFF);
    size_t written = 0;
    // The length of pending is the decoder's state: 0 for plain data, 1 after a 0xFF, 2 after 0xFF
    // 0x00. With errorChar '?', the bytes 41 FF 00 42 come out as "A?" and add one to
    // markedErrors; if the input stops after FF, the next call carries on from length 1.
    for (size_t i = 0; i < count; ++i) {
        const char c = in[i];
        if (pending.empty()) {
            if (c == Mark)
                pending += c;
            else
                out[written++] = c;
        } else if (pending.size() == 1) {
            if (c == Mark) { // an escaped data byte 0xFF
                out[written++] = Mark;
                pending.clear();
            } else if (c == 0) {
                pending += c;
            } else { // not a marking sequence: deliver both as they came
                out[written++] = Mark;
                out[written++] = c;
                pending.clear();
            }
        } else { // "\377\0" then the byte in error
            out[written++] = errorChar;
            ++markedErrors;
            pending.clear();
        }
    }
    return written;
}

// State of one port. fd is the only sign of being open: -1 means closed, while the names, settings
// and time-outs outlive a close and serve the next open.
struct SerialPort::Private {
    int fd = -1;
    QString portName, device;
    SerialSettings settings;
    CommTimeouts timeouts;
    SerialError error = SerialError::None;
    int sysError = 0;
    QString errorText;
    serial_icounter_struct lastCounts{};
    std::string pendingMark; // a marking sequence cut by the end of a read
    DWORD markedErrors = 0;  // marked bytes since the last clearErrors()

    void fail(SerialError e, int errnoValue, const QString& text)
    {
        error = e;
        sysError = errnoValue;
        errorText = text;
    }
    // Wipes an earlier error so that a Timeout from a previous call is not taken for this one's
    // result. The modem-line calls, setBreak() and purge() do not call it on success, so after
    // them error() can still describe an older call.
    void ok()
    {
        error = SerialError::None;
        sysError = 0;
        errorText.clear();
    }
    // Shows both names for a mapped port, such as "COM1 (/dev/ttyUSB0)", but a device path given
    // as the port name only once.
    QString label() const
    {
        return device.isEmpty() || device == portName ? portName
                                                      : QStringLiteral("%1 (%2)").arg(portName, device);
    }
    bool notOpen()
    {
        if (fd >= 0)
            return false;
        fail(SerialError::NotOpen, 0, QStringLiteral("The serial port is not open."));
        return true;
    }
    void ioFailure(const char* what)
    {
        // errno is copied before any text is built, since the calls that build it may change it.
        // Callers must likewise come here straight after the failing call.
        const int e = errno;
        fail(SerialError::Io, e,
             QStringLiteral("%1 on serial port %2 failed: %3")
                 .arg(QLatin1String(what), label(), QString::fromLocal8Bit(std::strerror(e))));
    }
    // Shared by setDtr() and setRts(). TIOCMBIS and TIOCMBIC change only the lines named in bits
    // and leave the others alone, and they take the mask by address.
    bool modemLine(unsigned long request, int bits, const char* what)
    {
        if (notOpen())
            return false;
        if (::ioctl(fd, request, &bits) != 0 && !isPseudoTerminal(fd)) {
            ioFailure(what);
            return false;
        }
        return true;
    }
    // Works on fd, which must already be set. It does not store s: the caller keeps the settings
    // only if this succeeds.
    bool applySettings(const SerialSettings& s)
    {
        termios before{};
        if (::tcgetattr(fd, &before) != 0) {
            const int e = errno;
            fail(SerialError::BadSettings, e, QStringLiteral("%1 is not a serial port.").arg(label()));
            return false;
        }
        termios t = before;
        applyToTermios(s, t);
        if (::tcsetattr(fd, TCSANOW, &t) != 0) {
            const int e = errno;
            fail(SerialError::BadSettings, e,
                 QStringLiteral("Serial port %1 refused its settings: %2")
                     .arg(label(), QString::fromLocal8Bit(std::strerror(e))));
            return false;
        }
        // tcsetattr succeeds when any part was taken; a driver drops what it cannot do. A
        // pseudo-terminal always reads back 8 data bits and no parity, so only its speed counts.
        termios now{};
        // Only the bits that shape a character are compared, together with the output speed; a
        // difference in flow control is not treated as a refusal. On a mismatch the device gets
        // its previous termios back, so a failed change on an open port leaves the line as it was.
        const tcflag_t frame = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
        if (::tcgetattr(fd, &now) != 0 || ::cfgetospeed(&now) != ::cfgetospeed(&t) ||
            (!isPseudoTerminal(fd) && (now.c_cflag & frame) != (t.c_cflag & frame))) {
            ::tcsetattr(fd, TCSANOW, &before);
            fail(SerialError::BadSettings, EINVAL,
                 QStringLiteral("Serial port %1 cannot run at %2 baud with %3 data bits and these parity and "
                                "stop bits.")
                     .arg(label())
                     .arg(s.baudRate)
                     .arg(s.dataBits));
            return false;
        }
        return true;
    }
};

SerialPort::SerialPort() : d(new Private) {}

SerialPort::~SerialPort()
{
    close();
}

QString SerialPort::mappingKey()
{
    return QStringLiteral("Software\\Tessarin\\Serial Ports");
}

// A value of nothing but blanks counts as missing, so an empty user entry does not hide the
// machine's. With no mapping at all, port 3 becomes /dev/ttyS2, as the kernel counts from 0.
QString SerialPort::devicePath(int portNumber)
{
    if (portNumber < 1)
        return {};
    for (const Registry::Key& hive : {Registry::Key::currentUser(), Registry::Key::localMachine()}) {
        Registry::Key key;
        QString mapped;
        if (hive.open(mappingKey(), key) == ERROR_SUCCESS &&
            key.queryString(QStringLiteral("COM%1").arg(portNumber), mapped) == ERROR_SUCCESS &&
            !mapped.trimmed().isEmpty())
            return mapped.trimmed();
    }
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

// A path is returned without a look at the device; whether it is a terminal is found out in
// openPort().
QString SerialPort::devicePath(const QString& portName)
{
    if (portName.startsWith(QLatin1Char('/')))
        return portName;
    return devicePath(portNumberOf(portName));
}

bool SerialPort::open(int portNumber)
{
    return open(QStringLiteral("COM%1").arg(portNumber));
}

namespace {
// Shared by every SerialPort in the process, so a failure on another thread may replace the text
// before a caller reads it.
std::mutex g_lastOpenFailureMutex;
QString g_lastOpenFailure;
} // namespace

QString SerialPort::lastOpenFailure()
{
    std::lock_guard lock(g_lastOpenFailureMutex);
    return g_lastOpenFailure;
}

void SerialPort::clearLastOpenFailure()
{
    std::lock_guard lock(g_lastOpenFailureMutex);
    g_lastOpenFailure.clear();
}

// The mutex is taken only after the attempt is over, so a slow device does not hold up other
// threads. A successful open leaves the older failure text in place; clearLastOpenFailure() is
// what removes it.
bool SerialPort::open(const QString& portName)
{
    if (openPort(portName))
        return true;
    std::lock_guard lock(g_lastOpenFailureMutex);
    g_lastOpenFailure = d->errorText;
    return false;
}

// Closes the current port first, so even a call with a bad name ends the previous session. The
// names are stored before the checks so that error texts and deviceName() can show what was tried.
bool SerialPort::openPort(const QString& portName)
{
    close();
    d->portName = portName;
    d->device = devicePath(portName);
    if (d->device.isEmpty()) {
        d->fail(SerialError::NotFound, ENOENT,
                QStringLiteral("\"%1\" is not a serial port name.").arg(portName));
        return false;
    }
    if (!validSettings(d->settings)) {
        d->fail(SerialError::BadSettings, EINVAL,
                QStringLiteral("The settings for serial port %1 are not valid.").arg(d->label()));
        return false;
    }
    const QByteArray path = d->device.toLocal8Bit();
    // O_NONBLOCK keeps open() from waiting for a carrier and later leaves the waiting to poll().
    // O_NOCTTY stops the port from becoming the process's controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of programs it starts.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        const QString why = QString::fromLocal8Bit(std::strerror(e));
        switch (e) {
        case ENOENT:
        case ENXIO:
        case ENODEV:
        case ENOTDIR:
            d->fail(SerialError::NotFound, e,
                    QStringLiteral("Serial port %1 does not exist.").arg(d->label()));
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            d->fail(SerialError::AccessDenied, e,
                    QStringLiteral("No permission to open serial port %1 (%2).").arg(d->label(), why));
            break;
        case EBUSY:
            d->fail(SerialError::InUse, e,
                    QStringLiteral("Serial port %1 is in use by another program.").arg(d->label()));
            break;
        default:
            d->fail(SerialError::Io, e,
                    QStringLiteral("Serial port %1 cannot be opened: %2").arg(d->label(), why));
        }
        return false;
    }
    // An ordinary file or /dev/null opens without trouble, so this check is what turns down a path
    // that is no terminal.
    if (!::isatty(fd)) {
        ::close(fd);
        d->fail(SerialError::NotFound, ENOTTY, QStringLiteral("%1 is not a serial port.").arg(d->label()));
        return false;
    }
    // The lock comes before TIOCEXCL, so an opener that loses here closes its descriptor without
    // having touched the flag of the port's holder. LOCK_NB makes it fail at once instead of
    // waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        d->fail(SerialError::InUse, e,
                QStringLiteral("Serial port %1 is in use by another program.").arg(d->label()));
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    // Set before applySettings(), which works on d->fd, and so that close() can undo the exclusive
    // flag and the lock if the settings are refused.
    d->fd = fd;
    if (!d->applySettings(d->settings)) {
        const SerialError e = d->error;
        const int se = d->sysError;
        const QString text = d->errorText;
        close();
        d->fail(e, se, text);
        return false;
    }
    // Takes the starting point for clearErrors(), so errors counted before this open are not
    // reported. Where the driver has no counters the values stay 0. A half mark from an earlier
    // session is dropped too, as it would swallow the first new bytes.
    d->lastCounts = {};
    d->pendingMark.clear();
    d->markedErrors = 0;
    ::ioctl(fd, TIOCGICOUNT, &d->lastCounts);
    d->ok();
    return true;
}

// May be called repeatedly, since fd becomes -1 after the first time. The last error is left
// untouched, so it can still be read afterwards.
void SerialPort::close()
{
    if (d->fd < 0)
        return;
    // The exclusive flag belongs to the tty, not to this descriptor: clear it for the next opener.
    ::ioctl(d->fd, TIOCNXCL);
    ::flock(d->fd, LOCK_UN);
    ::close(d->fd);
    d->fd = -1;
}

void SerialPort::finishAndClose(int drainMs)
{
    if (d->fd < 0)
        return;
    waitForBytesWritten(drainMs);
    setDtr(false);
    // This is asked after the wait: output that drained in time needs no purge, and a failed query
    // (-1) does not cause one either.
    purge(PURGE_RXCLEAR | (bytesToWrite() > 0 ? PURGE_TXCLEAR : 0));
    close();
}

bool SerialPort::isOpen() const
{
    return d->fd >= 0;
}

QString SerialPort::portName() const
{
    return d->portName;
}

QString SerialPort::deviceName() const
{
    return d->device;
}

SerialError SerialPort::error() const
{
    return d->error;
}

int SerialPort::systemError() const
{
    return d->sysError;
}

QString SerialPort::errorString() const
{
    return d->errorText;
}

bool SerialPort::setSettings(const SerialSettings& settings)
{
    if (!validSettings(settings)) {
        d->fail(SerialError::BadSettings, EINVAL, QStringLiteral("The serial port settings are not valid."));
        return false;
    }
    // The device is tried first and the settings are stored only once it accepts them, so
    // settings() keeps the old values after a refusal.
    if (d->fd >= 0 && !d->applySettings(settings))
        return false;
    d->settings = settings;
    d->ok();
    return true;
}

SerialSettings SerialPort::settings() const
{
    return d->settings;
}

void SerialPort::setTimeouts(const CommTimeouts& timeouts)
{
    d->timeouts = timeouts;
}

CommTimeouts SerialPort::timeouts() const
{
    return d->timeouts;
}

// Each round takes what is queued, then checks the time-outs, then sleeps in poll() until input or
// the nearest deadline. A failure after some bytes have arrived returns those bytes rather than
// -1, so a short count has to be judged by error().
qint64 SerialPort::read(void* buffer, qint64 maxSize)
{
    if (d->notOpen())
        return -1;
    if (maxSize <= 0) {
        d->ok();
        return 0;
    }
    const CommTimeouts& to = d->timeouts;
    char* out = static_cast<char*>(buffer);
    qint64 got = 0;

    // MAXDWORD as the interval is a mode switch, not a length of time; useInterval below leaves it
    // out for that reason.
    const bool returnAtOnce = to.readIntervalTimeout == MAXDWORD && to.readTotalTimeoutMultiplier == 0 &&
                              to.readTotalTimeoutConstant == 0;
    const bool returnOnFirstByte = to.readIntervalTimeout == MAXDWORD &&
                                   to.readTotalTimeoutMultiplier == MAXDWORD &&
                                   to.readTotalTimeoutConstant > 0 && to.readTotalTimeoutConstant < MAXDWORD;
    const auto start = Clock::now();
    bool hasTotal = false;
    Clock::time_point total;
    if (returnOnFirstByte) {
        hasTotal = true;
        total = start + std::chrono::milliseconds(to.readTotalTimeoutConstant);
    } else if (!returnAtOnce && (to.readTotalTimeoutMultiplier || to.readTotalTimeoutConstant)) {
        hasTotal = true;
        // The product is taken in 64 bits: a multiplier of 2, a constant of 100 and 10 bytes asked
        // give 120 ms. The cap of 2^40 ms, about 1.1e18 ns, keeps the sum with the start time in
        // range of a 64-bit nanosecond clock.
        const ULONGLONG ms =
            ULONGLONG(to.readTotalTimeoutMultiplier) * ULONGLONG(maxSize) + to.readTotalTimeoutConstant;
        total = start + std::chrono::milliseconds(std::min<ULONGLONG>(ms, 1ull << 40));
    }
    const bool useInterval = to.readIntervalTimeout != 0 && to.readIntervalTimeout != MAXDWORD;
    Clock::time_point lastByte;

    const bool marking = d->settings.errorChar >= 0;
    std::string raw;
    for (;;) {
        ssize_t n;
        if (marking) {
            // Every decoded byte takes at least one raw byte, so the rest of the buffer is enough.
            raw.resize(size_t(maxSize - got));
            n = ::read(d->fd, raw.data(), raw.size());
            if (n > 0) {
                n = ssize_t(unmarkLineErrors(d->pendingMark, raw.data(), size_t(n), out + got,
                                             char(d->settings.errorChar), d->markedErrors));
                if (n == 0) { // only the start of a marking sequence so far: wait for its end
                    // Made to look like an empty queue, so that the time-out checks and poll()
                    // below handle it; a plain 0 bytes read takes that same path.
                    n = -1;
                    errno = EAGAIN;
                }
            }
        } else {
            n = ::read(d->fd, out + got, size_t(maxSize - got));
        }
        if (n > 0) {
            got += n;
            lastByte = Clock::now();
            if (got == maxSize || returnOnFirstByte) {
                d->ok();
                return got;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            d->ioFailure("Reading");
            return got > 0 ? got : -1;
        }
        // Reached only when the queue has run dry, so this mode collects everything waiting, up to
        // maxSize, before it returns.
        if (returnAtOnce) {
            d->ok();
            return got;
        }
        int waitMs = -1;
        if (hasTotal)
            waitMs = msUntil(total);
        // The gap is measured from the last bytes received, so silence before the first byte is
        // limited by the total time-out alone. With 80 ms of total time left and 20 ms of interval
        // left, the wait is 20 ms.
        if (useInterval && got > 0) {
            const int interval = msUntil(lastByte + std::chrono::milliseconds(to.readIntervalTimeout));
            waitMs = waitMs < 0 ? interval : std::min(waitMs, interval);
        }
        if (waitMs == 0) {
            d->fail(SerialError::Timeout, 0,
                    QStringLiteral("Serial port %1: read timed out.").arg(d->label()));
            return got;
        }
        pollfd p{d->fd, POLLIN, 0};
        const int r = ::poll(&p, 1, waitMs);
        if (r < 0 && errno != EINTR) {
            d->ioFailure("Waiting for input");
            return got > 0 ? got : -1;
        }
        if (r > 0 && !(p.revents & POLLIN) && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            // poll() reports a hang-up in revents and leaves errno alone, so a value is supplied
            // for ioFailure() to describe.
            errno = EIO;
            d->ioFailure("Reading");
            return got > 0 ? got : -1;
        }
    }
}

// Returns once the driver has taken the bytes, which may be before they are sent;
// waitForBytesWritten() covers the rest. With both write values 0 it waits without limit. As in
// read(), a failure after partial progress returns the count so far.
qint64 SerialPort::write(const void* data, qint64 size)
{
    if (d->notOpen())
        return -1;
    const CommTimeouts& to = d->timeouts;
    const char* in = static_cast<const char*>(data);
    qint64 done = 0;
    const bool hasTotal = to.writeTotalTimeoutMultiplier || to.writeTotalTimeoutConstant;
    // A negative size is raised to 0 before the unsigned conversion, which would turn it into a
    // huge time-out. The write loop then does not run and the answer is 0.
    const ULONGLONG ms = ULONGLONG(to.writeTotalTimeoutMultiplier) * ULONGLONG(std::max<qint64>(size, 0)) +
                         to.writeTotalTimeoutConstant;
    const auto total = Clock::now() + std::chrono::milliseconds(std::min<ULONGLONG>(ms, 1ull << 40));
    while (done < size) {
        const ssize_t n = ::write(d->fd, in + done, size_t(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            d->ioFailure("Writing");
            return done > 0 ? done : -1;
        }
        const int waitMs = hasTotal ? msUntil(total) : -1;
        if (waitMs == 0) {
            d->fail(SerialError::Timeout, 0,
                    QStringLiteral("Serial port %1: write timed out.").arg(d->label()));
            return done;
        }
        pollfd p{d->fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, waitMs);
        if (r < 0 && errno != EINTR) {
            d->ioFailure("Writing");
            return done > 0 ? done : -1;
        }
        if (r > 0 && !(p.revents & POLLOUT) && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            errno = EIO;
            d->ioFailure("Writing");
            return done > 0 ? done : -1;
        }
    }
    d->ok();
    return done;
}

// Answers -1 for a closed port or a failed query and leaves error() unchanged. It counts the
// driver's queue before decoding, so with an error character set a marked byte counts as three.
qint64 SerialPort::bytesWaiting() const
{
    int n = 0;
    if (d->fd < 0 || ::ioctl(d->fd, FIONREAD, &n) != 0)
        return -1;
    return n;
}

qint64 SerialPort::bytesToWrite() const
{
    int n = 0;
    if (d->fd < 0 || ::ioctl(d->fd, TIOCOUTQ, &n) != 0)
        return -1;
    return n;
}

bool SerialPort::purge(DWORD flags)
{
    if (d->notOpen())
        return false;
    const bool in = flags & PURGE_RXCLEAR, out = flags & PURGE_TXCLEAR;
    if (!in && !out)
        return true;
    if (::tcflush(d->fd, in && out ? TCIOFLUSH : in ? TCIFLUSH : TCOFLUSH) != 0) {
        d->ioFailure("Purging");
        return false;
    }
    // The rest of a half-received mark may have been flushed with the queue; keeping its start
    // would make the decoder misread the next bytes.
    if (in)
        d->pendingMark.clear();
    return true;
}

// A negative timeoutMs counts as 0 here and gives a single look at the queue, unlike in
// waitForReadyRead(), where it means no limit. The queue is checked before the clock, so output
// already gone succeeds even with 0.
bool SerialPort::waitForBytesWritten(int timeoutMs)
{
    if (d->notOpen())
        return false;
    // The kernel gives no event for an emptied output queue: look every millisecond.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const qint64 left = bytesToWrite();
        if (left < 0) {
            d->ioFailure("Waiting for output");
            return false;
        }
        if (left == 0) {
            d->ok();
            return true;
        }
        if (Clock::now() >= deadline) {
            d->fail(SerialError::Timeout, 0,
                    QStringLiteral("Serial port %1: output not sent.").arg(d->label()));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool SerialPort::waitForReadyRead(int timeoutMs)
{
    if (d->notOpen())
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Looking at the queue before the deadline lets a time-out of 0 serve as a plain test for
        // input.
        if (bytesWaiting() > 0) {
            d->ok();
            return true;
        }
        const int waitMs = timeoutMs < 0 ? -1 : msUntil(deadline);
        if (waitMs == 0) {
            d->fail(SerialError::Timeout, 0, QStringLiteral("Serial port %1: no input.").arg(d->label()));
            return false;
        }
        pollfd p{d->fd, POLLIN, 0};
        const int r = ::poll(&p, 1, waitMs);
        if (r < 0 && errno != EINTR) {
            d->ioFailure("Waiting for input");
            return false;
        }
        if (r > 0 && (p.revents & POLLIN)) {
            d->ok();
            return true;
        }
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            errno = EIO;
            d->ioFailure("Waiting for input");
            return false;
        }
    }
}

bool SerialPort::setDtr(bool on)
{
    return d->modemLine(on ? TIOCMBIS : TIOCMBIC, TIOCM_DTR, "Setting DTR");
}

bool SerialPort::setRts(bool on)
{
    return d->modemLine(on ? TIOCMBIS : TIOCMBIC, TIOCM_RTS, "Setting RTS");
}

// The break condition lasts until a second call with false; nothing here ends it after a time.
bool SerialPort::setBreak(bool on)
{
    if (d->notOpen())
        return false;
    if (::ioctl(d->fd, on ? TIOCSBRK : TIOCCBRK) != 0 && !isPseudoTerminal(d->fd)) {
        d->ioFailure("Setting the break state");
        return false;
    }
    return true;
}

LineErrorCounts SerialPort::lineErrorCounts() const
{
    LineErrorCounts c;
    serial_icounter_struct ic{};
    // A closed port and a driver without counters give the same answer: available false and all
    // counts 0.
    if (d->fd < 0 || ::ioctl(d->fd, TIOCGICOUNT, &ic) != 0)
        return c;
    c.available = true;
    c.overrun = DWORD(ic.overrun);
    c.parity = DWORD(ic.parity);
    c.framing = DWORD(ic.frame);
    c.breaks = DWORD(ic.brk);
    c.bufferOverrun = DWORD(ic.buf_overrun);
    return c;
}

// Reading the status also resets it: the counters become the new baseline and markedErrors returns
// to 0, so a second call straight after reports only what has happened since. A closed port gives
// an all-zero status.
CommStatus SerialPort::clearErrors()
{
    CommStatus s;
    if (d->fd < 0)
        return s;
    serial_icounter_struct ic{};
    if (::ioctl(d->fd, TIOCGICOUNT, &ic) == 0) {
        const auto& last = d->lastCounts;
        // Tested for difference rather than growth, so a counter that has wrapped round still
        // shows as an error.
        if (ic.overrun != last.overrun)
            s.errors |= CE_OVERRUN;
        if (ic.buf_overrun != last.buf_overrun)
            s.errors |= CE_RXOVER;
        if (ic.parity != last.parity)
            s.errors |= CE_RXPARITY;
        if (ic.frame != last.frame)
            s.errors |= CE_FRAME;
        if (ic.brk != last.brk)
            s.errors |= CE_BREAK;
        d->lastCounts = ic;
    }
    if (d->markedErrors != 0)
        s.errors |= CE_RXPARITY; // a marked byte does not say whether parity or framing failed
    d->markedErrors = 0;
    // Both queries answer -1 on failure, which as a DWORD would read as 4294967295 bytes, so it is
    // raised to 0.
    s.inQueue = DWORD(std::max<qint64>(bytesWaiting(), 0));
    s.outQueue = DWORD(std::max<qint64>(bytesToWrite(), 0));
    return s;
}

// The descriptor still belongs to this object, which closes it in close(); a stored copy is stale
// after that.
int SerialPort::handle() const
{
    return d->fd;
}

} // namespace Platform::Serial
