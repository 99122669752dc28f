// The link of cmdlink3: the handle, the binding of the protocol library, the one exchange of a
// request and its reply, the wait for the end of an operation and the identity probe. Private to
// the library (and its tests).
#pragma once

#include "Spectro/Instruments/CmdLink3/CmdLink3.h"

#include <QString>

#include <cstdint>
#include <string_view>

struct Uv3System {
    void* library = nullptr; // the protocol library, unloaded at close
    DeviceHandle device = nullptr;
    LONG lastError = UV3ERR_NONE;
    WORD lastStatus = 0;
    LONG timeoutMs = 60000; // "Timeout": bounds every call, its transfers and waits included
    ULONGLONG callEnd = 0;  // tick count by which the running call must end; 0 between calls
    ProtocolLibrary::DeviceWriteFn deviceWrite = nullptr;
    ProtocolLibrary::DeviceReadFn deviceRead = nullptr;
    ProtocolLibrary::DeviceGetStatusFn deviceGetStatus = nullptr;
    ProtocolLibrary::DeviceCloseFn deviceClose = nullptr;
    ProtocolLibrary::AcquireVersionFn acquireVersion = nullptr;
    ProtocolLibrary::DeviceSetDeadlineFn deviceSetDeadline = nullptr; // optional
    ProtocolLibrary::DeviceResetLineFn deviceResetLine = nullptr;     // optional
    ProtocolLibrary::DeviceDrainLineFn deviceDrainLine = nullptr;     // optional
    // A transfer failed: the next exchange first lets any late reply to it go by.
    bool drainFirst = false;
};

namespace CmdLink3 {

inline constexpr const char* DefaultLibrary = "serialproto.dll";
inline constexpr LONG DefaultTimeoutMs = 60000;
// "Protocol DLL" holds at most this many characters; a longer value counts as missing.
inline constexpr int MaxLibraryName = 79;
// The checks of a wait are this far apart, so that a waiting caller leaves the line and the
// processor to others.
inline constexpr int PollIntervalMs = 5;
// The longest an instrument of the model cmdlink3 serves ("RX6UV3", both families) takes to begin
// its reply to a request, its attempts to deliver it included: it answers an ENQ within 500 ms (the
// check of a port's open), and a reply it cannot deliver it offers again within as long. A reply to
// a transfer that failed comes no later than this after the line last carried a byte; the wire
// carries no sequence number, so only this wait keeps such a reply from passing for the answer to
// the next request.
inline constexpr int LongestReplyMs = 2 * 500;

// "CommandDLLSettings" of an instrument key.
QString commandSettingsKey(const QString& instrumentKey);

// The time limit of one export call: the handle's "Timeout" from the first exchange on, shared by
// the exchanges and waits of that call (the protocol library is told what is left, when it can be).
class CallDeadline {
public:
    explicit CallDeadline(Uv3System* handle);
    ~CallDeadline();
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;
    // Milliseconds left, 0 once the limit has passed.
    static ULONGLONG remaining(const Uv3System* handle);

private:
    Uv3System* m_handle;
    bool m_owner;
};

// One request and its reply, within the call's time limit (UV3ERR_TIMEOUT when it has passed).
// After a failed transfer (or a reply that cannot belong to its request) the next exchange first
// refuses whatever the instrument still sends until the line has been quiet for the model's
// longest reply time, so that a late reply is never read as the answer to a later request.
// reply/replyLength: the payload the command expects (both may be 0). An accepted reply must
// bring exactly replyLength payload bytes, or, for a record of variable length (required below
// replyLength), at least `required` (-1: replyLength; a longer one is cut to replyLength); a
// refusal at most replyLength. Any other reply cannot belong to the request: the exchange fails
// with UV3ERR_SHORT_REPLY and the line is brought back to idle. `received` (may be null) gets the
// payload bytes that came: replyLength + 1 when more came than the reply holds, so that a caller
// whose record tells its own length sees a longer one. 1 when a reply was read (error 0 or UV3ERR_REFUSED),
// else 0. The error goes to the handle and to *error (when given).
int ExchangeRecord(Uv3System* handle, int* error, std::uint16_t group, std::uint16_t operation,
                   std::string_view payload, void* reply, int replyLength, int required = -1,
                   int* received = nullptr);
// The request, then checks of the group until the operation ends (progress 0, or 0xFFF5 after a
// cancel), paced PollIntervalMs apart and bounded by the handle's time-out (then UV3ERR_TIMEOUT,
// result 0). Another progress word ends it with UV3ERR_REFUSED, kept as the last status.
int ExecuteAndWait(Uv3System* handle, int* error, std::uint16_t group, std::uint16_t operation,
                   std::string_view payload = {}, void* reply = nullptr, int replyLength = 0);
// Stores code as the handle's last error and in *error; answers 0.
int Fail(Uv3System* handle, int* error, int code);
// A reply that cannot belong to its request: the line back to idle, UV3ERR_SHORT_REPLY; answers 0.
int Mismatch(Uv3System* handle, int* error);

} // namespace CmdLink3
