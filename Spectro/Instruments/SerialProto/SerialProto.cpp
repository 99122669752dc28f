#include "Spectro/Instruments/SerialProto/SerialProto.h"
#include "Spectro/Instruments/SerialProto/Protocol.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Serial/SerialPort.h"
#include "Platform/Timer/TickClock.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

using Platform::Registry::Access;
using Platform::Registry::Key;
using Platform::Serial::CommTimeouts;
using Platform::Serial::MAXDWORD;
using Platform::Serial::SerialError;
using Platform::Serial::SerialPort;
using Platform::Serial::SerialSettings;
namespace P = SerialProto::Protocol;

namespace {

// The instrument must answer the opening ENQ within this time.
constexpr int OpenCheckTimeoutMs = 500;
constexpr int CloseDrainMs = 500; // the last bytes' time to go out before the port closes
// Waits are cut into slices this long, so that the tick clock (and a deadline) is read often.
constexpr DWORD WaitSliceMs = 100;
// Two successive readings of the tick clock further apart than this mean the clock jumped (a
// suspended machine): the wait starts anew.
constexpr ULONGLONG ClockJumpMs = 10000;
// Bringing the line back to idle: the line counts as quiet after this long without a byte...
constexpr DWORD QuietLineMs = 20;
// ...and the instrument's leftovers are discarded for at most this long.
constexpr DWORD RecoveryDrainMs = 500;
// The filler that overfills a block left open by a damaged DLE or ETX: any byte that is data in a
// block and means nothing outside one. Blocks longer than this are not overfilled.
constexpr char FillerByte = 0;
constexpr DWORD MaxFiller = 4096;

constexpr int TimedOut = -1;
constexpr int SystemFailure = -2;
constexpr int DeadlinePassed = -3;

struct SerialPortRecord {
    QString settingsKey;
    P::RsSettings settings;
    SerialPort port;
    int lastError = SPERR_NONE;
    // Tick count by which the transfers must end; 0 for none.
    ULONGLONG deadline = 0;
    // Bytes read from the port and not yet handed out: the protocol works byte by byte, the port
    // is read in bursts.
    char inbox[256];
    int inboxPos = 0;
    int inboxEnd = 0;
};

QString rsSettingsKey(const QString& settingsKey)
{
    return settingsKey + QStringLiteral("\\RSSettings");
}

P::RsSettings readSettings(const QString& settingsKey)
{
    P::RsSettings s;
    Key key;
    if (Key::localMachine().open(rsSettingsKey(settingsKey), key, Access::Read) != ERROR_SUCCESS)
        return s;
    for (const auto& v : P::RsValues) {
        DWORD value = 0;
        if (key.queryDWord(QLatin1String(v.name), value) == ERROR_SUCCESS)
            s.*v.field = value;
    }
    return s;
}

// The port state of the settings; false for values without meaning (one and a half stop bits
// have no termios form, stop bits above 2 and parities above 4 no meaning at all).
bool portSettings(const P::RsSettings& s, SerialSettings& out)
{
    if (s.stopBits == 1 || s.stopBits > 2 || s.parity > 4 || s.dataBits < 5 || s.dataBits > 8)
        return false;
    out.baudRate = s.baudRate;
    out.dataBits = BYTE(s.dataBits);
    out.parity = Platform::Serial::Parity(s.parity);
    out.stopBits = s.stopBits == 2 ? Platform::Serial::StopBits::Two : Platform::Serial::StopBits::One;
    out.flowControl = Platform::Serial::FlowControl::None;
    return true;
}

int systemErrorCode(const SerialPortRecord&)
{
    return SPERR_SYSTEM;
}

void purgeInput(SerialPortRecord& r)
{
    r.inboxPos = r.inboxEnd = 0;
    r.port.purge(Platform::Serial::PURGE_RXCLEAR);
}

// One write: the count, TimedOut (error 1) or SystemFailure.
int writeBytes(SerialPortRecord& r, const void* data, int count)
{
    const qint64 n = r.port.write(data, count);
    if (n == count)
        return count;
    if (n >= 0 && r.port.error() == SerialError::Timeout) {
        r.lastError = SPERR_TIMEOUT;
        return TimedOut;
    }
    r.lastError = systemErrorCode(r);
    return SystemFailure;
}

bool writeByte(SerialPortRecord& r, char c)
{
    return writeBytes(r, &c, 1) == 1;
}

ULONGLONG now()
{
    return Platform::Timer::tickClock().milliseconds();
}

// Waits at most sliceMs for received bytes and takes what is there: the count, 0 after the slice,
// or -1 when the port failed.
qint64 readSlice(SerialPortRecord& r, char* buffer, int size, DWORD sliceMs)
{
    // Return as soon as any byte is there, waiting at most the slice (in poll()).
    CommTimeouts t = r.port.timeouts();
    t.readIntervalTimeout = MAXDWORD;
    t.readTotalTimeoutMultiplier = MAXDWORD;
    t.readTotalTimeoutConstant = std::max<DWORD>(sliceMs, 1);
    r.port.setTimeouts(t);
    return r.port.read(buffer, size);
}

// The next received byte (0..255); TimedOut after timeoutMs or DeadlinePassed (error 1, input
// purged); SystemFailure.
int readByte(SerialPortRecord& r, DWORD timeoutMs)
{
    if (r.inboxPos < r.inboxEnd)
        return std::uint8_t(r.inbox[r.inboxPos++]);
    timeoutMs = std::max<DWORD>(timeoutMs, 1);
    ULONGLONG start = now();
    ULONGLONG last = start;
    for (;;) {
        const ULONGLONG t = now();
        if (t - last > ClockJumpMs)
            start = t;
        last = t;
        const bool pastDeadline = r.deadline != 0 && t >= r.deadline;
        if (pastDeadline || t - start >= timeoutMs) {
            purgeInput(r);
            r.lastError = SPERR_TIMEOUT;
            return pastDeadline ? DeadlinePassed : TimedOut;
        }
        ULONGLONG slice = std::min<ULONGLONG>(timeoutMs - (t - start), WaitSliceMs);
        if (r.deadline != 0)
            slice = std::min<ULONGLONG>(slice, r.deadline - t);
        const qint64 n = readSlice(r, r.inbox, int(sizeof r.inbox), DWORD(slice));
        if (n > 0) {
            r.inboxPos = 1;
            r.inboxEnd = int(n);
            return std::uint8_t(r.inbox[0]);
        }
        if (n < 0) {
            purgeInput(r);
            r.lastError = systemErrorCode(r);
            return SystemFailure;
        }
    }
}

// Whatever in bytes waits for an answer (an ENQ, a block) is refused with NAK, so that the
// instrument gives up on a message nobody asked for after its attempts instead of waiting for an
// answer each time.
void refuseMessages(SerialPortRecord& r, const char* bytes, int n)
{
    if (std::find_if(bytes, bytes + n, [](char c) { return c == P::ENQ || c == P::ETX || c == P::ETB; }) !=
        bytes + n)
        writeByte(r, P::NAK);
}

// Refuses and drops what the instrument sends until the line has been quiet for quietMs; false
// when the deadline passes first. Every byte starts the quiet time anew.
bool drainQuietFor(SerialPortRecord& r, DWORD quietMs)
{
    refuseMessages(r, r.inbox + r.inboxPos, r.inboxEnd - r.inboxPos);
    r.inboxPos = r.inboxEnd = 0;
    ULONGLONG quietSince = now();
    for (;;) {
        const ULONGLONG t = now();
        if (t - quietSince >= quietMs)
            return true;
        if (r.deadline != 0 && t >= r.deadline)
            return false;
        ULONGLONG slice = std::min<ULONGLONG>(quietMs - (t - quietSince), WaitSliceMs);
        if (r.deadline != 0)
            slice = std::min<ULONGLONG>(slice, r.deadline - t);
        char sink[256];
        const qint64 n = readSlice(r, sink, int(sizeof sink), DWORD(std::max<ULONGLONG>(slice, 1)));
        if (n < 0)
            return true; // the port failed: the next transfer reports it
        if (n > 0) {
            refuseMessages(r, sink, int(n));
            quietSince = now();
        }
    }
}

// Discards what the instrument still sends until the line has been quiet for QuietLineMs, at most
// RecoveryDrainMs in all, refusing its messages.
void drainUntilQuiet(SerialPortRecord& r)
{
    refuseMessages(r, r.inbox + r.inboxPos, r.inboxEnd - r.inboxPos);
    r.inboxPos = r.inboxEnd = 0;
    const ULONGLONG start = now();
    for (;;) {
        const ULONGLONG spent = now() - start;
        if (spent >= RecoveryDrainMs)
            return;
        char sink[256];
        const qint64 n = readSlice(r, sink, int(sizeof sink),
                                   DWORD(std::min<ULONGLONG>(QuietLineMs, RecoveryDrainMs - spent)));
        if (n <= 0)
            return; // quiet, or the port failed: nothing more to discard either way
        refuseMessages(r, sink, int(n));
    }
}

// After a failed transfer: ends whatever transfer the instrument may still be in, so that the next
// one starts from idle on both sides. The last error is kept.
void recoverToIdle(SerialPortRecord& r)
{
    const int code = r.lastError;
    if (code != SPERR_SYSTEM) {
        // A block left open (its DLE or ETX damaged) takes ENQ and EOT as data: overfilled, it is
        // refused and the instrument waits for a new block. The NAK refuses what an instrument
        // that sends is waiting to have answered (a lost answer), so that it gives up. EOT ends a
        // transfer the instrument receives, and closes a message whose last block was
        // acknowledged but whose EOT was lost; the instrument then answers it, and the drain
        // refuses the answer.
        std::string flush(size_t(std::min<DWORD>(r.settings.maxLength, MaxFiller)) + 1, FillerByte);
        flush += P::NAK;
        flush += P::EOT;
        writeBytes(r, flush.data(), int(flush.size()));
        drainUntilQuiet(r);
    }
    purgeInput(r);
    r.lastError = code;
}

// A transfer failed: the line back to idle, -1.
int failed(SerialPortRecord& r)
{
    recoverToIdle(r);
    return -1;
}

SerialPortRecord* record(DeviceHandle device)
{
    return static_cast<SerialPortRecord*>(device);
}

// Sends the blocks of a message: the number of data bytes, or -1.
int sendBlocks(SerialPortRecord& r, const BYTE* data, int length)
{
    const bool binary = r.settings.binary != 0;
    const auto blocks = P::encodeMessage(std::string_view(reinterpret_cast<const char*>(data), size_t(length)),
                                         r.settings.maxLength, binary);
    const DWORD retry = r.settings.retry;
    for (const std::string& block : blocks) {
        DWORD attempts = 1;
        if (writeBytes(r, block.data(), int(block.size())) < 0)
            return -1;
        for (bool acknowledged = false; !acknowledged;) {
            const int c = readByte(r, r.settings.receiveTimeout);
            bool refused = false;
            if (c == P::ACK) {
                acknowledged = true;
            } else if (c == P::NAK) {
                refused = true;
            } else if (c == TimedOut) {
                // Ask the receiver to repeat its answer.
                const int n = writeBytes(r, &P::ENQ, 1);
                if (n < 0 && n != TimedOut)
                    return -1;
                refused = n == 1;
            } else if (c == SystemFailure || c == DeadlinePassed) {
                return -1;
            }
            if (!refused)
                continue;
            if (attempts >= retry) {
                writeByte(r, P::EOT);
                r.lastError = SPERR_RETRY;
                return -1;
            }
            attempts++;
            if (c == P::NAK && writeBytes(r, block.data(), int(block.size())) < 0)
                return -1;
        }
    }
    return length;
}

} // namespace

extern "C" {

DeviceHandle DeviceOpen(const char* settingsKey, int* error)
{
    auto setError = [error](int code) {
        if (error)
            *error = code;
    };
    auto r = std::unique_ptr<SerialPortRecord>(new (std::nothrow) SerialPortRecord);
    if (!r) {
        setError(SPERR_OUT_OF_MEMORY);
        return nullptr;
    }
    r->settingsKey = QString::fromLocal8Bit(settingsKey ? settingsKey : "");
    r->settings = readSettings(r->settingsKey);
    const P::RsSettings& s = r->settings;

    // The time-outs are set per wait; writes wait at most "Send Timeout".
    CommTimeouts timeouts;
    timeouts.readIntervalTimeout = MAXDWORD;
    timeouts.writeTotalTimeoutConstant = s.sendTimeout;
    r->port.setTimeouts(timeouts);
    if (!r->port.open(int(s.port))) {
        setError(SPERR_SYSTEM);
        return nullptr;
    }
    SerialSettings port;
    if (!portSettings(s, port) || !r->port.setSettings(port)) {
        setError(SPERR_PORT_SETUP);
        return nullptr;
    }
    r->port.setDtr(true);
    r->port.purge(Platform::Serial::PURGE_RXCLEAR | Platform::Serial::PURGE_TXCLEAR);

    // The instrument must be there: ENQ answered by ACK, then EOT.
    if (!writeByte(*r, P::ENQ) || readByte(*r, OpenCheckTimeoutMs) != P::ACK || !writeByte(*r, P::EOT)) {
        setError(SPERR_NO_ANSWER);
        return nullptr;
    }
    r->lastError = SPERR_NONE;
    setError(SPERR_NONE);
    return r.release();
}

int DeviceClose(DeviceHandle device)
{
    SerialPortRecord* r = record(device);
    if (!r)
        return 0;
    r->port.finishAndClose(CloseDrainMs);

    int result = 0;
    Key key;
    if (Key::localMachine().create(rsSettingsKey(r->settingsKey), key) == ERROR_SUCCESS) {
        // Only what is missing: a value changed while the port was open (the port page writes
        // "Port") is kept.
        for (const auto& v : P::RsValues) {
            DWORD existing = 0;
            if (key.queryDWord(QLatin1String(v.name), existing) != ERROR_SUCCESS)
                key.setDWord(QLatin1String(v.name), r->settings.*v.field);
        }
        result = 1;
    }
    delete r;
    return result;
}

int DeviceWrite(DeviceHandle device, const BYTE* data, int length)
{
    SerialPortRecord* r = record(device);
    if (!r)
        return -1;
    r->lastError = SPERR_NONE;
    if (length < 0 || (!data && length > 0)) {
        r->lastError = SPERR_SYSTEM;
        return -1;
    }
    // Whatever is still in the input belongs to no transfer of ours (a stray ACK would pass for
    // the instrument's answer to the ENQ below).
    purgeInput(*r);
    const DWORD retry = r->settings.retry;
    for (DWORD attempts = 1;;) {
        if (!writeByte(*r, P::ENQ))
            return failed(*r);
        int c = 0;
        for (;;) {
            c = readByte(*r, r->settings.receiveTimeout);
            if (c < 0 || c == P::ACK || c == P::NAK || c == P::STX)
                break;
            // The instrument starts a message of its own while we want to send: refused, so that
            // it gives up on it rather than wait for an answer.
            if (c == P::ENQ && !writeByte(*r, P::NAK))
                return failed(*r);
        }
        if (c == P::ACK)
            break;
        // A block of an earlier message (whose data bytes could pass for an ACK): refused until
        // the instrument falls quiet; it did not hear our ENQ.
        if (c == P::STX)
            drainUntilQuiet(*r);
        if (c == SystemFailure || c == DeadlinePassed)
            return failed(*r);
        // NAK or silence: one attempt spent.
        if (attempts >= retry) {
            writeByte(*r, P::EOT);
            r->lastError = SPERR_RETRY;
            return failed(*r);
        }
        attempts++;
    }
    if (sendBlocks(*r, data, length) < 0)
        return failed(*r);
    if (!writeByte(*r, P::EOT))
        return failed(*r);
    return length;
}

int DeviceRead(DeviceHandle device, BYTE* buffer, int capacity)
{
    SerialPortRecord* r = record(device);
    if (!r)
        return -1;
    r->lastError = SPERR_NONE;
    if (capacity < 0 || (!buffer && capacity > 0)) {
        r->lastError = SPERR_SYSTEM;
        return -1;
    }
    // The input is not purged here: the instrument may have begun its answer already. A block
    // before the ENQ is the rest of an earlier message (its data could pass for an ENQ): refused.
    for (int c = 0; c != P::ENQ;) {
        c = readByte(*r, r->settings.receiveTimeout);
        if (c < 0)
            return failed(*r);
        if (c == P::STX)
            drainUntilQuiet(*r);
    }
    if (!writeByte(*r, P::ACK))
        return failed(*r);

    P::BlockReceiver receiver(r->settings.maxLength, r->settings.retry, r->settings.binary != 0, size_t(capacity));
    bool endedBySilence = false;
    for (;;) {
        const int c = readByte(*r, r->settings.receiveTimeout);
        // A port that fails (a hang-up) ends the transfer: asking it again would only spin. A
        // passed deadline ends it too, whatever state it is in.
        if (c == SystemFailure || c == DeadlinePassed)
            return failed(*r);
        const P::BlockReceiver::Step step = c >= 0 ? receiver.feed(char(c)) : receiver.timedOut();
        if (step.answer && !writeByte(*r, step.answer))
            return failed(*r);
        if (step.ended) {
            endedBySilence = c == TimedOut;
            break;
        }
    }
    if (!receiver.succeeded()) {
        if (receiver.error())
            r->lastError = receiver.error();
        // Ended by the instrument's EOT before its last block: it gave up on the message.
        if (r->lastError == SPERR_NONE)
            r->lastError = SPERR_RETRY;
        return failed(*r);
    }
    r->lastError = SPERR_NONE;
    if (endedBySilence) {
        // The whole message came, but no EOT: the instrument may still wait for the answer to
        // its last block (ours was lost). Answered again, it ends; what else it sends is dropped.
        writeByte(*r, P::ACK);
        drainUntilQuiet(*r);
        purgeInput(*r);
        r->lastError = SPERR_NONE;
    }
    const std::string& message = receiver.message();
    if (!message.empty())
        std::memcpy(buffer, message.data(), message.size());
    return int(message.size());
}

int DeviceGetStatus(DeviceHandle device)
{
    const SerialPortRecord* r = record(device);
    return r ? r->lastError : SPERR_NULL_DEVICE;
}

int DeviceSetDeadline(DeviceHandle device, DWORD milliseconds)
{
    SerialPortRecord* r = record(device);
    if (!r)
        return 0;
    r->deadline = milliseconds == 0 ? 0 : now() + milliseconds;
    return 1;
}

int DeviceResetLine(DeviceHandle device)
{
    SerialPortRecord* r = record(device);
    if (!r)
        return 0;
    recoverToIdle(*r);
    return 1;
}

int DeviceDrainLine(DeviceHandle device, DWORD milliseconds)
{
    SerialPortRecord* r = record(device);
    if (!r)
        return 0;
    const int code = r->lastError;
    const bool quiet = drainQuietFor(*r, milliseconds);
    purgeInput(*r);
    r->lastError = quiet ? code : SPERR_TIMEOUT;
    return quiet ? 1 : 0;
}

int AcquireVersion(DeviceHandle, int index, VersionRecord* out)
{
    if (index == 0 && out) {
        std::memset(out, 0, sizeof *out);
        std::strncpy(out->text, ProtocolLibrary::VersionText, sizeof out->text - 1);
        out->major = ProtocolLibrary::VersionMajor;
        out->minor = ProtocolLibrary::VersionMinor;
    }
    return 0;
}

} // extern "C"
