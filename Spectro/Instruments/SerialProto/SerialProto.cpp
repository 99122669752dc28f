#include "Spectro/Instruments/SerialProto/SerialProto.h"
#include "Spectro/Instruments/SerialProto/Protocol.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Serial/SerialPort.h"

#include <QString>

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
constexpr int TimedOut = -1;
constexpr int SystemFailure = -2;

struct SerialPortRecord {
    QString settingsKey;
    P::RsSettings settings;
    SerialPort port;
    int lastError = SPERR_NONE;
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

// The next received byte (0..255), TimedOut after timeoutMs (error 1, input purged) or
// SystemFailure.
int readByte(SerialPortRecord& r, DWORD timeoutMs)
{
    if (r.inboxPos < r.inboxEnd)
        return std::uint8_t(r.inbox[r.inboxPos++]);
    // Return as soon as any byte is there, waiting at most the time-out (in poll()).
    CommTimeouts t = r.port.timeouts();
    t.readIntervalTimeout = MAXDWORD;
    t.readTotalTimeoutMultiplier = MAXDWORD;
    t.readTotalTimeoutConstant = timeoutMs == 0 ? 1 : timeoutMs >= MAXDWORD ? MAXDWORD - 1 : timeoutMs;
    r.port.setTimeouts(t);
    const qint64 n = r.port.read(r.inbox, sizeof r.inbox);
    if (n > 0) {
        r.inboxPos = 1;
        r.inboxEnd = int(n);
        return std::uint8_t(r.inbox[0]);
    }
    if (n == 0) {
        purgeInput(r);
        r.lastError = SPERR_TIMEOUT;
        return TimedOut;
    }
    purgeInput(r);
    r.lastError = systemErrorCode(r);
    return SystemFailure;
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
            } else if (c == SystemFailure) {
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
    r->port.setDtr(false);
    r->port.purge(Platform::Serial::PURGE_RXCLEAR | Platform::Serial::PURGE_TXCLEAR);
    r->port.close();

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
    const DWORD retry = r->settings.retry;
    for (DWORD attempts = 1;;) {
        if (!writeByte(*r, P::ENQ))
            return -1;
        int c = 0;
        do {
            c = readByte(*r, r->settings.receiveTimeout);
        } while (c >= 0 && c != P::ACK && c != P::NAK);
        if (c == P::ACK)
            break;
        if (c == SystemFailure)
            return -1;
        // NAK or silence: one attempt spent.
        if (attempts >= retry) {
            writeByte(*r, P::EOT);
            r->lastError = SPERR_RETRY;
            return -1;
        }
        attempts++;
    }
    if (sendBlocks(*r, data, length) < 0)
        return -1;
    if (!writeByte(*r, P::EOT))
        return -1;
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
    for (int c = 0; c != P::ENQ;) {
        c = readByte(*r, r->settings.receiveTimeout);
        if (c < 0)
            return -1;
    }
    if (!writeByte(*r, P::ACK))
        return -1;

    P::BlockReceiver receiver(r->settings.maxLength, r->settings.retry, r->settings.binary != 0, size_t(capacity));
    for (;;) {
        const int c = readByte(*r, r->settings.receiveTimeout);
        // A port that fails (a hang-up) ends the transfer: asking it again would only spin.
        if (c == SystemFailure)
            return -1;
        const P::BlockReceiver::Step step = c >= 0 ? receiver.feed(char(c)) : receiver.timedOut();
        if (step.answer && !writeByte(*r, step.answer))
            return -1;
        if (step.ended)
            break;
    }
    if (!receiver.succeeded()) {
        if (receiver.error())
            r->lastError = receiver.error();
        return -1;
    }
    r->lastError = SPERR_NONE;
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
