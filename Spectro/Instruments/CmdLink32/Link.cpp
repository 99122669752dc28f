/*
 * Runs the instrument's handshake protocol over a serial port: a command is announced with ENQ,
 * sent as a checked block and acknowledged, and a reply comes back the same way until EOT.
 * OpenLink sets up the line and proves the instrument is there; ExchangeCommand then chains
 * SendCommand and ReceiveReply, and LinkCloser ends the link. One TickWait is passed by reference
 * down a whole exchange, so retries and later steps spend the same time budget. Failures leave
 * their code in the link's lastError and return a negative value, which ExchangeCommand turns into
 * 0 after bringing the line back to idle where needed.
 */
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
    // The cast is unchecked, so the record's port must hold either null or the SerialPort that
    // OpenLink stored there.
    return static_cast<SerialPort*>(link.port);
}

// Records the cause and hands back the result, so a caller can set the code and return in one
// statement.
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

// Reads what the port holds now, at most maximum bytes, without waiting: 0 when nothing is
// there yet (or only the start of a marked line error), -1 when the port fails.
qint64 readNow(SerialPort* port, void* buffer, int maximum)
{
    // The port has one set of time-outs for reads and writes, so the current set is put back after
    // the read, whatever its outcome.
    const CommTimeouts saved = port->timeouts();
    CommTimeouts now = saved;
    // An interval of MAXDWORD with both total values at 0 is the Windows convention for a read
    // that returns at once with what is buffered.
    now.readIntervalTimeout = Platform::Serial::MAXDWORD;
    now.readTotalTimeoutMultiplier = 0;
    now.readTotalTimeoutConstant = 0;
    port->setTimeouts(now);
    const qint64 n = port->read(buffer, maximum);
    port->setTimeouts(saved);
    return n;
}

// 0 when a byte waits, -1 once the deadline has passed, -2 when the port fails, Aborted when
// *abort is raised (looked at every maxSlice ms).
int waitForByte(LinkRecord& link, TickWait& deadline, const std::atomic<bool>* abort = nullptr,
                int maxSlice = WaitSliceMs)
{
    SerialPort* port = portOf(link);
    int emptyWakeups = 0;
    for (;;) {
        // Input is looked at before the abort flag and the deadline, so a byte that has already
        // arrived is still delivered when either of them has struck.
        const qint64 waiting = port->bytesWaiting();
        if (waiting < 0)
            return -2;
        if (waiting > 0)
            return 0;
        if (abort && abort->load())
            return Aborted;
        // Sleeping in slices lets the abort flag be seen in time and keeps the gaps between looks
        // at the clock short, which TickWait's jump detection relies on.
        const int sleep = deadline.nextSleep(maxSlice);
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

// Reads at least one byte, at most maximum, by the deadline.
int readSome(LinkRecord& link, void* buffer, int maximum, TickWait& deadline,
             const std::atomic<bool>* abort = nullptr, int maxSlice = WaitSliceMs)
{
    for (;;) {
        // An abort passes through without touching lastError or the input queue; a time-out or
        // port failure records its code and drops what is queued.
        const int r = waitForByte(link, deadline, abort, maxSlice);
        if (r == Aborted)
            return Aborted;
        if (r < 0) {
            portOf(link)->purge(Platform::Serial::PURGE_RXCLEAR);
            return fail(link, r == -1 ? UVERR_TIMEOUT : UVERR_SYSTEM, r);
        }
        // A result of 0 is not an error: the loop goes back to waiting on the same deadline, so
        // such rounds cannot extend it.
        const qint64 n = readNow(portOf(link), buffer, maximum);
        if (n > 0)
            return int(n);
        if (n < 0) {
            portOf(link)->purge(Platform::Serial::PURGE_RXCLEAR);
            return fail(link, UVERR_SYSTEM, -2);
        }
    }
}

bool isPseudoTerminal(const QString& device)
{
    struct stat st {};
    if (::stat(device.toLocal8Bit().constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143; // Unix98 pseudo-terminal slaves
}

int readByte(LinkRecord& link, char& byte, TickWait& deadline)
{
    return readSome(link, &byte, 1, deadline);
}

int writeByte(LinkRecord& link, char byte, TickWait* deadline = nullptr)
{
    return WriteBytes(link, &byte, 1, deadline);
}

// The own deadline of an operation that was given none.
struct DeadlineOrOwn {
    // A negative time-out would become a huge DWORD, so it is raised to 0 first. The reference
    // makes time spent here count against the caller's deadline; own must stay declared before
    // wait, because wait may bind to it.
    explicit DeadlineOrOwn(LinkRecord& link, TickWait* given)
        : own(DWORD(std::max<LONG>(link.currentTimeout, 0))), wait(given ? *given : own)
    {
    }
    TickWait own;
    TickWait& wait;
};

// One block: bytes up to its NUL, checked as a whole before it is answered. A block that fails
// its check, holds a line-error byte, runs past the capacity or whose payload does not match
// its format is discarded with the rest of what the instrument sends, then NAKed, so that the
// instrument's next copy is the only one read.
int receiveBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel,
                 const P::ReplyFormat& format, TickWait& deadline)
{
    // With no buffer the capacity is 0, so the first character of a block already overflows it and
    // the block is refused; just an immediate EOT ends well.
    capacity = std::max(capacity, 0);
    if (!buffer)
        capacity = 0;
    // A configured count of 0 or less still allows one attempt.
    const int retry = std::max<LONG>(link.retryCount, 1);
    int attempts = 0;
    std::string stored;
    stored.reserve(size_t(capacity) + 3);

    for (;;) {
        stored.clear();
        bool first = true;
        bool overflowed = false;
        bool lineError = false;
        if (WaitForInput(link, &deadline) < 0)
            return -1;
        for (;;) {
            char b;
            if (readByte(link, b, deadline) < 0)
                return -1;
            // EOT in place of a block ends the reply and is acknowledged with a result of 0. In
            // the middle of a block it means the two sides are out of step.
            if (b == P::EOT) {
                if (!first)
                    return fail(link, UVERR_SYSTEM);
                if (more)
                    *more = 0;
                if (writeByte(link, P::ACK, &deadline) < 0)
                    return -1;
                return 0;
            }
            if (b == P::NUL) {
                if (first)
                    return fail(link, UVERR_SYSTEM);
                break;
            }
            first = false;
            lineError = lineError || P::isLineError(b);
            // The capacity covers the lead byte and check character as well as the payload: a
            // 24-byte buffer takes a payload of at most 22. Once it is full, reading goes on to
            // the NUL so that the block's tail is not taken for the next one.
            if (int(stored.size()) < capacity)
                stored += b;
            else
                overflowed = true;
        }

        // The first stored byte is the lead and the last the check character; the payload lies
        // between them. Two stored bytes therefore make a valid block with an empty payload.
        const std::string_view payload =
            stored.size() >= 2 ? std::string_view(stored).substr(1, stored.size() - 2) : std::string_view();
        const bool good = !overflowed && !lineError && stored.size() >= 2 && P::blockCheckOk(stored) &&
                          (payload.empty() || format.accepts(payload));
        if (!good) {
            if (!overflowed)
                DiscardRestOfBlock(link, stored.size(), format, deadline);
            if (writeByte(link, P::NAK, &deadline) < 0)
                return -1;
            // With a retry count of 5, the fifth bad block is still answered with NAK before the
            // call gives up with UVERR_RETRY.
            if (++attempts >= retry)
                return fail(link, UVERR_RETRY);
            continue;
        }

        // No terminating NUL is written, so the caller has to go by the returned length.
        const int length = std::min(int(payload.size()), std::max(capacity - 1, 0));
        if (length > 0)
            std::copy_n(payload.data(), length, buffer);
        // Cancelling changes just the answer: the block that was received is still copied out and
        // its length returned.
        if (writeByte(link, cancel ? P::ESC : P::ACK, &deadline) < 0)
            return -1;
        // With more given, each call takes one block and the caller comes back for the next, or
        // for the EOT. Without it the reply must be a single block, so the EOT is read and
        // acknowledged here.
        if (more) {
            *more = cancel ? 0 : 1;
            return length;
        }
        char b;
        if (readByte(link, b, deadline) < 0)
            return -1;
        if (b != P::EOT)
            return fail(link, UVERR_SYSTEM);
        if (writeByte(link, P::ACK, &deadline) < 0)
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
    // Negative values are raised to 0 here; the retry count is passed on as configured and gets
    // its lower limit where it is used.
    s.timeoutMs = std::max(P::parseDecimal(timeout.toStdString()), 0);
    s.retryCount = Profile::getInt(SettingsSection, QStringLiteral("Retry"), 5, SettingsFile);
    s.queueSize = Profile::getInt(SettingsSection, QStringLiteral("QueSize"), 1024, SettingsFile);
    return s;
}

TickWait::TickWait(DWORD timeoutMs)
    : m_timeout(timeoutMs), m_start(Platform::Timer::timeGetTime()), m_last(m_start)
{
}

int TickWait::remaining()
{
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps. If two looks
    // are further apart than ClockJumpMs, the wait starts over with its full time.
    const DWORD now = Platform::Timer::timeGetTime();
    if (DWORD(now - m_last) > ClockJumpMs)
        m_start = now;
    m_last = now;
    const DWORD elapsed = now - m_start;
    if (elapsed > m_timeout)
        return 0;
    // The extra 1 keeps 0 for an expired wait: with a time-out of 1000, 400 ms elapsed gives 601,
    // 1000 gives 1 and 1001 gives 0. The cap keeps the result a positive int.
    return int(std::min<DWORD>(m_timeout - elapsed + 1, DWORD(1) << 30));
}

int TickWait::nextSleep(int maxSlice)
{
    // A slice below 1 is raised to 1, so that a result of 0 means the deadline has passed and
    // nothing else.
    return std::min(remaining(), std::max(maxSlice, 1));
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

// Callers rely on the two failure values: after -1, a time-out, a control byte may be tried again,
// while -2 means the port failed and retrying is pointless.
int WriteBytes(LinkRecord& link, const void* data, int count, TickWait* deadline)
{
    SerialPort* port = portOf(link);
    const CommTimeouts saved = port->timeouts();
    if (deadline) {
        CommTimeouts bounded = saved;
        bounded.writeTotalTimeoutMultiplier = 0;
        // At least 1 ms is set even after the deadline has passed, because two zero write values
        // mean no limit at all in the Windows convention.
        bounded.writeTotalTimeoutConstant = DWORD(std::max(deadline->remaining(), 1));
        port->setTimeouts(bounded);
    }
    const qint64 n = port->write(data, count);
    if (deadline)
        port->setTimeouts(saved);
    // A partial write counts as a failure, since half a block is of no use to the other side.
    if (n == count)
        return count & 0xFFFF;
    if (n >= 0 && port->error() == SerialError::Timeout)
        return fail(link, UVERR_TIMEOUT, -1);
    return fail(link, UVERR_SYSTEM, -2);
}

// Consumes nothing, and unlike the reading functions it leaves the input queue alone on failure.
int WaitForInput(LinkRecord& link, TickWait* deadline)
{
    DeadlineOrOwn d(link, deadline);
    const int r = waitForByte(link, d.wait);
    if (r == -1)
        return fail(link, UVERR_TIMEOUT, -1);
    if (r == -2)
        return fail(link, UVERR_SYSTEM, -2);
    return 0;
}

// May return fewer bytes than maximum: it waits for the first byte and then takes what is there.
int ReadBytes(LinkRecord& link, void* buffer, int maximum, TickWait* deadline)
{
    DeadlineOrOwn d(link, deadline);
    return readSome(link, buffer, maximum, d.wait);
}

int ReadAvailable(LinkRecord& link, void* buffer, int maximum, TickWait* deadline,
                  const std::atomic<bool>* abort, int maxSliceMs)
{
    // Line errors do not end a read: parity and framing errors arrive marked in the data (the
    // port's error character) and a lost byte breaks its block's check, so the block is read
    // again either way. The flags are only cleared here.
    portOf(link)->clearErrors();
    DeadlineOrOwn d(link, deadline);
    return readSome(link, buffer, maximum, d.wait, abort, maxSliceMs);
}

// Returns the data size once the block is acknowledged, so 0 is a success for empty data and
// callers must test for a negative value.
int SendBlock(LinkRecord& link, std::string_view data, TickWait* deadline)
{
    DeadlineOrOwn d(link, deadline);
    const std::string block = P::frameBlock(data);
    const int retry = std::max<LONG>(link.retryCount, 1);
    int sends = 1;
    if (WriteBytes(link, block.data(), int(block.size()), &d.wait) < 0)
        return -1;
    for (;;) {
        char b;
        if (readByte(link, b, d.wait) < 0)
            return -1;
        if (b == P::ACK)
            return int(data.size());
        // Any other byte is skipped as leftover input; the shared deadline ends the wait if no
        // answer comes.
        if (b != P::NAK)
            continue;
        // The first transmission counts too: a retry count of 5 gives five sends in all, and the
        // NAK to the fifth fails the call.
        if (sends >= retry)
            return fail(link, UVERR_RETRY);
        ++sends;
        if (WriteBytes(link, block.data(), int(block.size()), &d.wait) < 0)
            return -1;
    }
}

int SendCommand(LinkRecord& link, std::string_view data, TickWait* deadline)
{
    DeadlineOrOwn d(link, deadline);
    const int retry = std::max<LONG>(link.retryCount, 1);
    for (int attempt = 1;; ++attempt) {
        const int w = writeByte(link, P::ENQ, &d.wait);
        if (w == -2)
            return -1;
        // Just a timed-out ENQ is repeated, and running out of attempts replaces the time-out code
        // with UVERR_RETRY.
        if (w == -1) {
            if (attempt >= retry)
                return fail(link, UVERR_RETRY);
            continue;
        }
        break;
    }
    // Everything before the ACK is dropped, a NAK included, so late bytes of an earlier exchange
    // do not upset this one.
    for (;;) {
        char b;
        if (readByte(link, b, d.wait) < 0)
            return -1;
        if (b == P::ACK)
            break;
    }
    return SendBlock(link, data, &d.wait);
}

int ReceiveReply(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel,
                 const P::ReplyFormat& format, TickWait* deadline)
{
    DeadlineOrOwn d(link, deadline);
    // Bytes are skipped until one of three openings: ENQ announces data, EOT is a valid empty
    // reply with result 0, and ESC is a refusal.
    for (;;) {
        char b;
        if (readByte(link, b, d.wait) < 0)
            return -1;
        if (b == P::ENQ) {
            if (writeByte(link, P::ACK, &d.wait) < 0)
                return -1;
            const int r = receiveBlock(link, buffer, capacity, more, cancel, format, d.wait);
            // Covers both an EOT straight after the ENQ and a valid block with an empty payload.
            if (r == 0)
                return fail(link, UVERR_REPLY_RANGE); // announced data, delivered none
            return r;
        }
        if (b == P::EOT) {
            if (more)
                *more = 0;
            if (writeByte(link, P::ACK, &d.wait) < 0)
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

// For a block that is not announced by an ENQ. A result of 0 is no error here: more is 0 after an
// EOT and 1 after an empty block that was not cancelled.
int ReceiveBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel,
                 const P::ReplyFormat& format, TickWait* deadline)
{
    DeadlineOrOwn d(link, deadline);
    return receiveBlock(link, buffer, capacity, more, cancel, format, d.wait);
}

int ReceiveNextBlock(LinkRecord& link, char* buffer, int capacity, int* more, bool cancel,
                     const P::ReplyFormat& format, TickWait* deadline)
{
    DeadlineOrOwn d(link, deadline);
    return receiveBlock(link, buffer, capacity, more, cancel, format, d.wait);
}

// Returns 1 or 0 instead of a length. On entry replyLength holds the buffer's size, on success the
// reply's length; after a failure it is unchanged. Without it the capacity is 0, so just an empty
// reply can succeed.
int ExchangeCommand(LinkRecord* link, std::string_view command, std::string_view parameters, char* reply,
                    int* replyLength, int* more, bool expectReply, const P::ReplyFormat& format)
{
    if (!link)
        return 0;
    TickWait deadline(DWORD(std::max<LONG>(link->currentTimeout, 0)));
    std::string text(command);
    text += parameters;
    // Text beyond the frame limit is cut off without an error.
    if (text.size() > size_t(P::MaxFrameText))
        text.resize(size_t(P::MaxFrameText));
    auto failed = [link] {
        if (NeedsRecovery(link->lastError))
            RecoverToIdle(*link);
        return 0;
    };
    if (SendCommand(*link, text, &deadline) < 0)
        return failed();
    if (!expectReply) {
        if (replyLength)
            *replyLength = 0;
        return 1;
    }
    const int r = ReceiveReply(*link, reply, replyLength ? *replyLength : 0, more, false, format, &deadline);
    if (r < 0)
        return failed();
    if (replyLength)
        *replyLength = r;
    return 1;
}

// These codes can leave the instrument in the middle of an exchange. A refusal or an empty reply
// is a complete answer, so no ESC is sent after it.
bool NeedsRecovery(int code)
{
    return code == UVERR_TIMEOUT || code == UVERR_RETRY || code == UVERR_SYSTEM;
}

int DrainUntilQuiet(LinkRecord& link, int quietMs, int limitMs)
{
    SerialPort* port = portOf(link);
    TickWait limit(DWORD(std::max(limitMs, 0)));
    int discarded = 0;
    for (;;) {
        const int left = limit.remaining();
        if (left == 0)
            break;
        // Waiting input is taken at once; otherwise the line gets quietMs to speak, or what is
        // left of the limit if that is shorter.
        if (port->bytesWaiting() <= 0 && !port->waitForReadyRead(std::min(quietMs, left)))
            break; // quiet, or the port failed: nothing more to discard either way
        char sink[64];
        const qint64 n = readNow(port, sink, int(sizeof sink));
        if (n < 0)
            break;
        discarded += int(n);
    }
    return discarded;
}

void DiscardRestOfBlock(LinkRecord& link, size_t blockLength, const P::ReplyFormat& format, TickWait& deadline)
{
    // A full block: lead byte, the longest payload, check character. Its NUL was the real one.
    if (blockLength >= size_t(format.maxLength) + 2)
        return;
    DrainUntilQuiet(link, QuietLineMs, std::min(BrokenBlockDrainMs, deadline.remaining()));
}

void RecoverToIdle(LinkRecord& link)
{
    // The ESC below can fail and overwrite lastError, so the code that caused the recovery is kept
    // and put back at the end.
    const LONG code = link.lastError;
    SerialPort* port = portOf(link);
    const char esc = P::ESC;
    TickWait bound(RecoveryDrainMs);
    WriteBytes(link, &esc, 1, &bound);
    // The drain gets what the ESC left of the same bound; the purge then removes anything that
    // came in after it.
    DrainUntilQuiet(link, QuietLineMs, bound.remaining());
    port->purge(Platform::Serial::PURGE_RXCLEAR);
    link.lastError = code;
}

int SetLinkTimeout(LinkRecord& link, int milliseconds)
{
    SerialPort* port = portOf(link);
    const int previous = int(port->timeouts().readTotalTimeoutConstant);
    // A negative value selects the configured time-out, while 0 is taken as it is. The port and
    // currentTimeout must change together: writes without a deadline use the first, new deadlines
    // are made from the second.
    const DWORD value =
        milliseconds < 0 ? DWORD(std::max<LONG>(link.configuredTimeout, 0)) : DWORD(milliseconds);
    port->setTimeouts(timeoutsFor(value, value));
    link.currentTimeout = LONG(value);
    return previous;
}

// The result counts the terminating NUL: 0 means nothing was waiting, 1 an empty report. With a
// capacity of 4, "OK" returns 3, while "READY" keeps three characters, discards two and fails at
// its NUL.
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
        // No deadline is passed, so each byte gets the link's full time-out anew.
        const int r = ReadBytes(link, &b, 1);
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
    // Does nothing unless the last failure was an exhausted retry; the code is left as it was in
    // that case.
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

OwnedLink OpenLink(int port, int* error)
{
    int dummy = 0;
    int& code = error ? *error : dummy;
    // Preset so that an early exit cannot leave the caller's variable unset; each later failure
    // puts in its own code.
    code = UVERR_SYSTEM;
    const LinkSettings settings = readLinkSettings();

    auto serial = std::make_unique<SerialPort>();
    Platform::Serial::SerialSettings line;
    line.baudRate = 9600;
    line.dataBits = 7;
    line.parity = Platform::Serial::Parity::Odd;
    line.stopBits = Platform::Serial::StopBits::One;
    line.flowControl = Platform::Serial::FlowControl::None;
    // The port puts this character in place of a byte with a line error, which is how receiveBlock
    // recognises a damaged block.
    line.errorChar = std::uint8_t(P::LineErrorChar);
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

    // A temporary record that borrows the port for the greeting. Until the link is complete the
    // port belongs to serial, so every early return closes it without further work.
    LinkRecord greeting{};
    greeting.portNumber = port;
    greeting.retryCount = settings.retryCount;
    greeting.currentTimeout = GreetingTimeoutMs;
    greeting.configuredTimeout = settings.timeoutMs;
    greeting.queueSize = settings.queueSize;
    greeting.port = serial.get();

    // The ESC ends any exchange the instrument may still be in before the first command is sent.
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
    // The instrument must send back the identification text exactly, without the leading A, in one
    // block followed by EOT.
    const int n = ReceiveReply(greeting, echo, int(sizeof echo), nullptr, false, P::TextReply);
    if (n <= 0 || std::string_view(echo, size_t(n)) != P::IdentificationText) {
        code = UVERR_COMMUNICATION_CHECK;
        return nullptr;
    }

    // The allocation must succeed before serial gives up the port; if it returns null, serial
    // still frees it.
    OwnedLink link(new (std::nothrow) LinkRecord(greeting));
    if (!link) {
        code = UVERR_OUT_OF_MEMORY;
        return nullptr;
    }
    link->port = serial.release(); // the record's from here on
    // The copied record still carries the greeting's time-out, so record and port both switch to
    // the configured one here.
    link->currentTimeout = settings.timeoutMs;
    link->lastError = 0;
    SerialPort* linkPort = portOf(*link);
    linkPort->setTimeouts(timeoutsFor(DWORD(settings.timeoutMs), DWORD(settings.timeoutMs)));
    // Only what came in is stale; the output queue may still hold the ACK that ends the greeting.
    linkPort->purge(Platform::Serial::PURGE_RXCLEAR);
    code = UVERR_NONE;
    return link;
}

void LinkCloser::operator()(LinkRecord* link) const
{
    if (!link)
        return;
    // The record does not free its port itself, so the port is taken over, closed and destroyed
    // before the record is deleted.
    if (std::unique_ptr<SerialPort> port{portOf(*link)})
        port->finishAndClose(CloseDrainMs); // the ESC of a stopped run must still go out
    delete link;
}

} // namespace CmdLink32
