#include "Spectro/Instruments/CmdLink32/Link.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Serial/SerialPort.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace CmdLink32 {

using Platform::Serial::CommTimeouts;
using Platform::Serial::SerialError;
using Platform::Serial::SerialPort;
namespace P = Protocol;

namespace {

const QString SettingsFile = QStringLiteral("cmdlink32.ini");
const QString SettingsSection = QStringLiteral("Parameters");

// Bytes an over-long initialisation report may run on before the link gives up on finding its end.
constexpr int MaxDiscardedReport = 1024;

SerialPort* portOf(const LinkRecord& link)
{
    return static_cast<SerialPort*>(link.port);
}

int fail(LinkRecord& link, int code, int result = -1)
{
    link.lastError = code;
    return result;
}

CommTimeouts timeoutsFor(DWORD readMs, DWORD writeMs)
{
    CommTimeouts t;
    t.readTotalTimeoutConstant = readMs;
    t.writeTotalTimeoutConstant = writeMs;
    return t;
}

// 0 when a byte waits, -1 after the current time-out, -2 when the port fails.
int waitForByte(LinkRecord& link)
{
    SerialPort* port = portOf(link);
    TickWait wait(DWORD(std::max<LONG>(link.currentTimeout, 0)));
    int emptyWakeups = 0;
    for (;;) {
        const qint64 waiting = port->bytesWaiting();
        if (waiting < 0)
            return -2;
        if (waiting > 0)
            return 0;
        const int sleep = wait.nextSleep();
        if (sleep == 0)
            return -1;
        if (port->waitForReadyRead(sleep)) {
            // Readable without a byte to read: the line has hung up. Never spin on it.
            if (port->bytesWaiting() == 0 && ++emptyWakeups >= 3)
                return -2;
        } else if (port->error() != SerialError::Timeout) {
            return -2;
        }
    }
}

// Reads what waits, at most maximum bytes (a byte is known to wait).
int readWaiting(LinkRecord& link, void* buffer, int maximum)
{
    SerialPort* port = portOf(link);
    const qint64 waiting = port->bytesWaiting();
    const qint64 n = port->read(buffer, std::min<qint64>(std::max<qint64>(waiting, 1), maximum));
    if (n <= 0) {
        port->purge(Platform::Serial::PURGE_RXCLEAR);
        return fail(link, UVERR_SYSTEM, -2);
    }
    return int(n);
}

bool isPseudoTerminal(const QString& device)
{
    struct stat st {};
    if (::stat(device.toLocal8Bit().constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143; // Unix98 pseudo-terminal slaves
}

int readByte(LinkRecord& link, char& byte)
{
    return ReadBytes(link, &byte, 1);
}

int writeByte(LinkRecord& link, char byte)
{
    return WriteBytes(link, &byte, 1);
}

// ReceiveBlock; firstWait is false when the caller has already seen the block's first byte coming.
int receiveBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel)
{
    capacity = std::max(capacity, 0);
    if (!buffer)
        capacity = 0;
    std::string stored;
    stored.reserve(size_t(capacity) + 3);
    std::uint8_t sum = 0;
    bool first = true;
    bool overflowed = false;
    int attempts = 0;
    const int retry = std::max<LONG>(link.retryCount, 1);

    auto badBlock = [&]() -> bool { // false when the retries are used up
        if (writeByte(link, P::NAK) < 0)
            return false;
        if (++attempts >= retry) {
            link.lastError = UVERR_RETRY;
            return false;
        }
        stored.clear();
        sum = 0;
        first = true;
        overflowed = false;
        return true;
    };

    if (WaitForInput(link) < 0)
        return -1;
    for (;;) {
        char b;
        if (readByte(link, b) < 0)
            return -1;
        if (b != P::NUL && b != P::EOT) {
            sum = std::uint8_t(sum + std::uint8_t(b));
            first = false;
            if (int(stored.size()) < capacity) {
                stored += b;
            } else {
                overflowed = true;
                if (writeByte(link, P::NAK) < 0)
                    return -1;
                if (++attempts >= retry)
                    return fail(link, UVERR_RETRY);
            }
            continue;
        }
        if (b == P::EOT) {
            if (!first)
                return fail(link, UVERR_SYSTEM);
            if (more)
                *more = 0;
            if (writeByte(link, P::ACK) < 0)
                return -1;
            return 0;
        }
        // NUL
        if (first)
            return fail(link, UVERR_SYSTEM);
        if (stored.empty())
            return fail(link, overflowed ? UVERR_RETRY : UVERR_SYSTEM);
        const std::uint8_t check = std::uint8_t(stored.back());
        if (check != ((std::uint8_t(sum - check) & 0x3F) | 0x40)) {
            if (!badBlock())
                return -1;
            if (WaitForInput(link) < 0)
                return -1;
            continue;
        }
        const int length = std::clamp(int(stored.size()) - 2, 0, std::max(capacity - 1, 0));
        if (length > 0)
            std::copy_n(stored.data() + 1, length, buffer);
        if (writeByte(link, cancel ? P::ESC : P::ACK) < 0)
            return -1;
        if (more) {
            *more = cancel ? 0 : 1;
            return length;
        }
        if (readByte(link, b) < 0)
            return -1;
        if (b != P::EOT)
            return fail(link, UVERR_SYSTEM);
        if (writeByte(link, P::ACK) < 0)
            return -1;
        return length;
    }
}

} // namespace

LinkSettings readLinkSettings()
{
    namespace Profile = Platform::Profile;
    LinkSettings s;
    const QString timeout =
        Profile::getString(SettingsSection, QStringLiteral("Timeout"), QStringLiteral("60000"), SettingsFile)
            .left(80);
    s.timeoutMs = std::max(P::parseDecimal(timeout.toStdString()), 0);
    s.retryCount = Profile::getInt(SettingsSection, QStringLiteral("Retry"), 5, SettingsFile);
    s.queueSize = Profile::getInt(SettingsSection, QStringLiteral("QueSize"), 1024, SettingsFile);
    return s;
}

TickWait::TickWait(DWORD timeoutMs)
    : m_timeout(timeoutMs), m_start(Platform::Timer::timeGetTime()), m_last(m_start)
{
}

int TickWait::nextSleep()
{
    const DWORD now = Platform::Timer::timeGetTime();
    if (DWORD(now - m_last) > ClockJumpMs)
        m_start = now;
    m_last = now;
    const DWORD elapsed = now - m_start;
    if (elapsed > m_timeout)
        return 0;
    return int(std::min<DWORD>(m_timeout - elapsed + 1, WaitSliceMs));
}

int SystemErrorCode(const LinkRecord& link)
{
    const SerialPort* port = portOf(link);
    return port && port->systemError() != 0 ? UVERR_SYSTEM : 0;
}

int LinkError(const LinkRecord* link)
{
    return link ? link->lastError : UVERR_INVALID_HANDLE;
}

int WriteBytes(LinkRecord& link, const void* data, int count)
{
    SerialPort* port = portOf(link);
    const qint64 n = port->write(data, count);
    if (n == count)
        return count & 0xFFFF;
    if (n >= 0 && port->error() == SerialError::Timeout)
        return fail(link, UVERR_TIMEOUT, -1);
    return fail(link, UVERR_SYSTEM, -2);
}

int WaitForInput(LinkRecord& link)
{
    const int r = waitForByte(link);
    if (r == -1)
        return fail(link, UVERR_TIMEOUT, -1);
    if (r == -2)
        return fail(link, UVERR_SYSTEM, -2);
    return 0;
}

int ReadBytes(LinkRecord& link, void* buffer, int maximum)
{
    const int r = waitForByte(link);
    if (r < 0) {
        portOf(link)->purge(Platform::Serial::PURGE_RXCLEAR);
        return fail(link, r == -1 ? UVERR_TIMEOUT : UVERR_SYSTEM, r);
    }
    return readWaiting(link, buffer, maximum);
}

int ReadAvailable(LinkRecord& link, void* buffer, int maximum)
{
    // A line error (parity, framing, overrun) is a failure of its own: it never reads as success.
    if (portOf(link)->clearErrors().errors != 0)
        return fail(link, UVERR_SYSTEM, -1);
    const int r = waitForByte(link);
    if (r == -1)
        return fail(link, UVERR_TIMEOUT, -1);
    if (r == -2)
        return fail(link, UVERR_SYSTEM, -2);
    return readWaiting(link, buffer, maximum);
}

int SendBlock(LinkRecord& link, std::string_view data)
{
    const std::string block = P::frameBlock(data);
    const int retry = std::max<LONG>(link.retryCount, 1);
    int sends = 1;
    if (WriteBytes(link, block.data(), int(block.size())) < 0)
        return -1;
    for (;;) {
        char b;
        if (readByte(link, b) < 0)
            return -1;
        if (b == P::ACK)
            return int(data.size());
        if (b != P::NAK)
            continue;
        if (sends >= retry)
            return fail(link, UVERR_RETRY);
        ++sends;
        if (WriteBytes(link, block.data(), int(block.size())) < 0)
            return -1;
    }
}

int SendCommand(LinkRecord& link, std::string_view data)
{
    const int retry = std::max<LONG>(link.retryCount, 1);
    for (int attempt = 1;; ++attempt) {
        const int w = writeByte(link, P::ENQ);
        if (w == -2)
            return -1;
        if (w == -1) {
            if (attempt >= retry)
                return fail(link, UVERR_RETRY);
            continue;
        }
        break;
    }
    for (;;) {
        char b;
        if (readByte(link, b) < 0)
            return -1;
        if (b == P::ACK)
            break;
    }
    return SendBlock(link, data);
}

int ReceiveReply(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel)
{
    for (;;) {
        char b;
        if (readByte(link, b) < 0)
            return -1;
        if (b == P::ENQ) {
            if (writeByte(link, P::ACK) < 0)
                return -1;
            const int r = receiveBlock(link, buffer, capacity, more, cancel);
            if (r == 0)
                return fail(link, UVERR_REPLY_RANGE); // announced data, delivered none
            return r;
        }
        if (b == P::EOT) {
            if (more)
                *more = 0;
            if (writeByte(link, P::ACK) < 0)
                return -1;
            return 0;
        }
        if (b == P::ESC) {
            if (more)
                *more = 0;
            return fail(link, UVERR_REFUSED);
        }
    }
}

int ReceiveBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel)
{
    return receiveBlock(link, buffer, capacity, more, cancel);
}

int ReceiveNextBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel)
{
    return receiveBlock(link, buffer, capacity, more, cancel);
}

int ExchangeCommand(UVSystem* handle, std::string_view command, std::string_view parameters, char* reply,
                    int* replyLength, int* more, bool expectReply)
{
    if (!handle || !handle->link)
        return 0;
    LinkRecord& link = *handle->link;
    std::string text(command);
    text += parameters;
    if (text.size() > size_t(P::MaxFrameText))
        text.resize(size_t(P::MaxFrameText));
    if (SendCommand(link, text) < 0)
        return 0;
    if (!expectReply) {
        if (replyLength)
            *replyLength = 0;
        return 1;
    }
    const int r = ReceiveReply(link, reply, replyLength ? *replyLength : 0, more, false);
    if (r < 0)
        return 0;
    if (replyLength)
        *replyLength = r;
    return 1;
}

int SetLinkTimeout(LinkRecord& link, int milliseconds)
{
    SerialPort* port = portOf(link);
    const int previous = int(port->timeouts().readTotalTimeoutConstant);
    const DWORD value =
        milliseconds < 0 ? DWORD(std::max<LONG>(link.configuredTimeout, 0)) : DWORD(milliseconds);
    port->setTimeouts(timeoutsFor(value, value));
    link.currentTimeout = LONG(value);
    return previous;
}

int ReadInitStatus(LinkRecord& link, char* buffer, int capacity)
{
    if (!buffer || capacity < 1)
        return -1;
    buffer[0] = 0;
    const qint64 waiting = portOf(link)->bytesWaiting();
    if (waiting < 0)
        return fail(link, UVERR_SYSTEM);
    if (waiting == 0)
        return 0;
    int n = 0;
    int discarded = 0;
    for (;;) {
        char b;
        const int r = readByte(link, b);
        if (r < 0) {
            buffer[0] = 0;
            return r;
        }
        if (b == P::NUL) {
            if (discarded > 0) {
                // Longer than the caller's buffer: malformed, dropped whole.
                buffer[0] = 0;
                return fail(link, UVERR_RETRY);
            }
            buffer[n] = 0;
            return n + 1;
        }
        if (n < capacity - 1) {
            buffer[n++] = b;
        } else if (++discarded > MaxDiscardedReport) {
            buffer[0] = 0;
            return fail(link, UVERR_RETRY);
        }
    }
}

int AbortExchange(LinkRecord& link)
{
    if (link.lastError != UVERR_RETRY)
        return -1;
    const int retry = std::max<LONG>(link.retryCount, 1);
    for (int attempt = 1;; ++attempt) {
        const int w = writeByte(link, P::ESC);
        if (w >= 0)
            return w;
        if (w == -2)
            return -1;
        if (attempt >= retry)
            return fail(link, UVERR_RETRY);
    }
}

LinkRecord* OpenLink(int port, int* error)
{
    int dummy = 0;
    int& code = error ? *error : dummy;
    code = UVERR_SYSTEM;
    const LinkSettings settings = readLinkSettings();

    auto serial = std::make_unique<SerialPort>();
    Platform::Serial::SerialSettings line;
    line.baudRate = 9600;
    line.dataBits = 7;
    line.parity = Platform::Serial::Parity::Odd;
    line.stopBits = Platform::Serial::StopBits::One;
    line.flowControl = Platform::Serial::FlowControl::None;
    serial->setSettings(line);
    serial->setTimeouts(timeoutsFor(GreetingTimeoutMs, DWORD(settings.timeoutMs)));
    bool opened = serial->open(port);
    if (!opened && serial->error() == SerialError::BadSettings &&
        isPseudoTerminal(SerialPort::devicePath(port))) {
        // A pseudo-terminal (the instrument simulator) has no line to frame: the kernel keeps it at
        // 8 bits without parity and refuses other framing, while every byte passes unchanged.
        line.dataBits = 8;
        line.parity = Platform::Serial::Parity::None;
        serial->setSettings(line);
        opened = serial->open(port);
    }
    if (!opened) {
        code = serial->error() == SerialError::BadSettings ? UVERR_PORT_SETUP : UVERR_PORT_OPEN;
        return nullptr;
    }
    serial->setDtr(true);

    LinkRecord greeting{};
    greeting.portNumber = port;
    greeting.retryCount = settings.retryCount;
    greeting.currentTimeout = GreetingTimeoutMs;
    greeting.configuredTimeout = settings.timeoutMs;
    greeting.queueSize = settings.queueSize;
    greeting.port = serial.get();

    if (writeByte(greeting, P::ESC) != 1) {
        code = UVERR_COMMUNICATION_CHECK;
        return nullptr;
    }
    std::string hello = "A";
    hello += P::IdentificationText;
    if (SendCommand(greeting, hello) < 0) {
        code = UVERR_CANNOT_COMMUNICATE;
        return nullptr;
    }
    char echo[24] = {};
    const int n = ReceiveReply(greeting, echo, int(sizeof echo), nullptr, false);
    if (n <= 0 || std::string_view(echo, size_t(n)) != P::IdentificationText) {
        code = UVERR_COMMUNICATION_CHECK;
        return nullptr;
    }

    auto* link = new (std::nothrow) LinkRecord(greeting);
    if (!link) {
        code = UVERR_OUT_OF_MEMORY;
        return nullptr;
    }
    link->currentTimeout = settings.timeoutMs;
    link->lastError = 0;
    serial->setTimeouts(timeoutsFor(DWORD(settings.timeoutMs), DWORD(settings.timeoutMs)));
    // Only what came in is stale; the output queue may still hold the ACK that ends the greeting.
    serial->purge(Platform::Serial::PURGE_RXCLEAR);
    link->port = serial.release();
    code = UVERR_NONE;
    return link;
}

int CloseLink(LinkRecord* link)
{
    if (!link)
        return 1;
    if (SerialPort* port = portOf(*link)) {
        port->setDtr(false);
        port->purge(Platform::Serial::PURGE_RXCLEAR | Platform::Serial::PURGE_TXCLEAR);
        port->close();
        delete port;
    }
    delete link;
    return 1;
}

} // namespace CmdLink32
