#include "Spectro/Instruments/CmdLink3/Link.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include "Platform/Loader/Loader.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/CmdLink3/Probe.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

using Platform::Registry::Access;
using Platform::Registry::Key;
namespace P = CmdLink3::Protocol;

namespace CmdLink3 {

static_assert(WrongModel == UV3ERR_WRONG_MODEL);

namespace {

struct OpenSettings {
    QString library;
    LONG timeoutMs = DefaultTimeoutMs;
};

OpenSettings readOpenSettings(const QString& settingsKey)
{
    OpenSettings s;
    Key key;
    if (Key::localMachine().open(settingsKey, key, Access::ReadWrite) == ERROR_SUCCESS ||
        Key::localMachine().open(settingsKey, key, Access::Read) == ERROR_SUCCESS) {
        QString name;
        if (key.queryString(QStringLiteral("Protocol DLL"), name) == ERROR_SUCCESS && name.size() <= MaxLibraryName)
            s.library = name;
        DWORD timeout = 0;
        if (key.queryDWord(QStringLiteral("Timeout"), timeout) == ERROR_SUCCESS && timeout > 0 &&
            timeout <= 0x7FFFFFFF)
            s.timeoutMs = LONG(timeout);
    }
    if (s.library.isEmpty())
        s.library = QString::fromLatin1(DefaultLibrary);
    return s;
}

template <class Fn>
Fn entryPoint(void* library, const char* name)
{
    return reinterpret_cast<Fn>(Platform::Loader::resolveSymbol(library, name));
}

// An address inside cmdlink3: its folder is where the protocol libraries are.
const void* thisLibrary()
{
    return reinterpret_cast<const void*>(&commandSettingsKey);
}

} // namespace

QString commandSettingsKey(const QString& instrumentKey)
{
    return instrumentKey + QStringLiteral("\\CommandDLLSettings");
}

int Fail(Uv3System* handle, int* error, int code)
{
    if (handle)
        handle->lastError = code;
    if (error)
        *error = code;
    return 0;
}

namespace {

ULONGLONG now()
{
    return Platform::Timer::tickClock().milliseconds();
}

} // namespace

CallDeadline::CallDeadline(Uv3System* handle) : m_handle(handle), m_owner(handle && handle->callEnd == 0)
{
    if (m_owner)
        m_handle->callEnd = now() + ULONGLONG(std::max<LONG>(m_handle->timeoutMs, 1));
}

CallDeadline::~CallDeadline()
{
    if (m_owner)
        m_handle->callEnd = 0;
}

ULONGLONG CallDeadline::remaining(const Uv3System* handle)
{
    const ULONGLONG t = now();
    return handle->callEnd > t ? handle->callEnd - t : 0;
}

int Mismatch(Uv3System* handle, int* error)
{
    // The line is out of step with the instrument: whatever it still holds is ended and dropped.
    if (handle && handle->deviceResetLine)
        handle->deviceResetLine(handle->device);
    if (handle)
        handle->drainFirst = true;
    return Fail(handle, error, UV3ERR_SHORT_REPLY);
}

namespace {

// A transfer that failed: its reply may still come.
int TransferFailed(Uv3System* handle, int* error)
{
    handle->drainFirst = true;
    return Fail(handle, error, handle->deviceGetStatus(handle->device));
}

// Lets a late reply to a failed transfer go by; false when the call's time ran out meanwhile. A
// call with less time than that keeps half of it for its own exchange.
bool DrainLateReply(Uv3System* handle)
{
    if (!handle->drainFirst)
        return true;
    if (handle->deviceDrainLine) {
        const ULONGLONG quietMs = std::min<ULONGLONG>(LongestReplyMs, CallDeadline::remaining(handle) / 2);
        if (!handle->deviceDrainLine(handle->device, DWORD(quietMs)))
            return false;
    } else if (handle->deviceResetLine) {
        handle->deviceResetLine(handle->device);
    }
    handle->drainFirst = false;
    return true;
}

} // namespace

int ExchangeRecord(Uv3System* handle, int* error, std::uint16_t group, std::uint16_t operation,
                   std::string_view payload, void* reply, int replyLength, int required, int* received)
{
    if (received)
        *received = 0;
    if (!handle) {
        if (error)
            *error = UV3ERR_NULL_HANDLE;
        return 0;
    }
    if (!handle->deviceWrite || !handle->deviceRead || !handle->deviceGetStatus)
        return Fail(handle, error, UV3ERR_ENTRY_POINT);
    replyLength = std::max(replyLength, 0);
    required = required < 0 ? replyLength : std::min(required, replyLength);
    // Every record is read with one byte to spare, so that a longer reply shows: a block the line
    // delivered twice (its answer lost and asked for again) makes the message longer, never
    // different in length only where the record ends.
    const bool fixedLength = required == replyLength;

    CallDeadline call(handle);
    const ULONGLONG left = CallDeadline::remaining(handle);
    if (left == 0)
        return Fail(handle, error, UV3ERR_TIMEOUT);
    std::string request;
    std::string buffer;
    try {
        request = P::requestRecord(group, operation, payload);
        buffer.assign(size_t(replyLength) + 2 + 1, '\0');
    } catch (const std::bad_alloc&) {
        return Fail(handle, error, UV3ERR_OUT_OF_MEMORY);
    }
    struct LibraryDeadline {
        Uv3System* h;
        ~LibraryDeadline()
        {
            if (h->deviceSetDeadline)
                h->deviceSetDeadline(h->device, 0);
        }
    } libraryDeadline{handle};
    if (handle->deviceSetDeadline)
        handle->deviceSetDeadline(handle->device, DWORD(std::min<ULONGLONG>(left, 0x7FFFFFFF)));

    if (!DrainLateReply(handle))
        return Fail(handle, error, UV3ERR_TIMEOUT);
    if (handle->deviceWrite(handle->device, reinterpret_cast<const BYTE*>(request.data()), int(request.size())) == -1)
        return TransferFailed(handle, error);
    const int n = handle->deviceRead(handle->device, reinterpret_cast<BYTE*>(buffer.data()), int(buffer.size()));
    if (n == -1)
        return TransferFailed(handle, error);
    // Not even a status word: nothing can be told from this reply.
    if (n < 2)
        return Mismatch(handle, error);
    const int payloadBytes = std::min(n, int(buffer.size())) - 2;
    const std::uint16_t status = P::get16(buffer.data());
    // An accepted reply must bring what the command reads (or its values would be zeros that
    // never arrived), and no more (or it answers another request); a refusal brings at most that.
    const bool fits = status != P::StatusOk ? payloadBytes <= replyLength
                      : fixedLength         ? payloadBytes == replyLength
                                            : payloadBytes >= required;
    if (!fits)
        return Mismatch(handle, error);
    if (received)
        *received = payloadBytes;
    handle->lastStatus = status;
    if (reply && replyLength > 0)
        std::memcpy(reply, buffer.data() + 2, size_t(replyLength));
    handle->lastError = handle->lastStatus != P::StatusOk ? UV3ERR_REFUSED : UV3ERR_NONE;
    if (error)
        *error = handle->lastError;
    return 1;
}

int ExecuteAndWait(Uv3System* handle, int* error, std::uint16_t group, std::uint16_t operation,
                   std::string_view payload, void* reply, int replyLength)
{
    CallDeadline call(handle);
    int result = ExchangeRecord(handle, error, group, operation, payload, reply, replyLength);
    if (!handle || !result || handle->lastError != UV3ERR_NONE)
        return result;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(PollIntervalMs));
        unsigned char word[2] = {};
        result = ExchangeRecord(handle, nullptr, group, P::OpCheck, {}, word, 2);
        if (!result || handle->lastError != UV3ERR_NONE) {
            // A check cut short by the call's own deadline is the wait timing out, not a line fault.
            if (!result && CallDeadline::remaining(handle) == 0)
                result = Fail(handle, nullptr, UV3ERR_TIMEOUT);
            break;
        }
        const std::uint16_t progress = P::get16(word);
        if (progress == P::ProgressRunning || progress == P::ProgressRunningToo) {
            if (CallDeadline::remaining(handle) == 0) {
                result = Fail(handle, nullptr, UV3ERR_TIMEOUT);
                break;
            }
            continue;
        }
        if (progress == P::ProgressEnded || (progress == P::ProgressCancelled && operation == P::OpCancel))
            break;
        handle->lastStatus = progress;
        handle->lastError = UV3ERR_REFUSED;
        break;
    }
    if (error)
        *error = handle->lastError;
    return result;
}

} // namespace CmdLink3

using namespace CmdLink3;

namespace {

// Frees a handle and unloads its protocol library; handles cross the C boundary released.
struct HandleDeleter {
    void operator()(Uv3System* handle) const
    {
        if (handle->library)
            Platform::Loader::unloadLibrary(handle->library);
        delete handle;
    }
};
using OwnedHandle = std::unique_ptr<Uv3System, HandleDeleter>;

} // namespace

extern "C" {

Uv3SystemHandle Uv3OpenCommunication(const char* instrumentKey, int* error)
{
    int dummy = 0;
    int& code = error ? *error : dummy;
    const QString settingsKey = commandSettingsKey(QString::fromLocal8Bit(instrumentKey ? instrumentKey : ""));
    const OpenSettings settings = readOpenSettings(settingsKey);
    const bool isDefault = settings.library.compare(QLatin1String(DefaultLibrary), Qt::CaseInsensitive) == 0;
    const QByteArray keyBytes = settingsKey.toLocal8Bit();

    for (int attempt = 0; attempt < 2; ++attempt) {
        OwnedHandle handle(new (std::nothrow) Uv3System);
        if (!handle) {
            code = UV3ERR_OUT_OF_MEMORY;
            return nullptr;
        }
        // A name with a path is refused here: nothing is loaded.
        handle->library = Platform::Loader::loadLibrary(settings.library, thisLibrary());
        if (!handle->library) {
            code = UV3ERR_LIBRARY;
            return nullptr;
        }
        const auto deviceOpen = entryPoint<ProtocolLibrary::DeviceOpenFn>(handle->library, "DeviceOpen");
        if (!deviceOpen) {
            code = UV3ERR_ENTRY_POINT;
            return nullptr;
        }
        handle->device = deviceOpen(keyBytes.constData(), &code);
        if (handle->device) {
            handle->lastError = UV3ERR_NONE;
            handle->lastStatus = 0;
            handle->timeoutMs = settings.timeoutMs;
            handle->deviceWrite = entryPoint<ProtocolLibrary::DeviceWriteFn>(handle->library, "DeviceWrite");
            handle->deviceRead = entryPoint<ProtocolLibrary::DeviceReadFn>(handle->library, "DeviceRead");
            handle->deviceGetStatus = entryPoint<ProtocolLibrary::DeviceGetStatusFn>(handle->library, "DeviceGetStatus");
            handle->deviceClose = entryPoint<ProtocolLibrary::DeviceCloseFn>(handle->library, "DeviceClose");
            handle->acquireVersion = entryPoint<ProtocolLibrary::AcquireVersionFn>(handle->library, "AcquireVersion");
            handle->deviceSetDeadline =
                entryPoint<ProtocolLibrary::DeviceSetDeadlineFn>(handle->library, "DeviceSetDeadline");
            handle->deviceResetLine =
                entryPoint<ProtocolLibrary::DeviceResetLineFn>(handle->library, "DeviceResetLine");
            handle->deviceDrainLine =
                entryPoint<ProtocolLibrary::DeviceDrainLineFn>(handle->library, "DeviceDrainLine");
            return handle.release(); // the caller's until Uv3CloseCommunication
        }
        // The default library found no instrument in the binary protocol: one that still speaks
        // the framed protocol is switched, and opened again.
        if (isDefault)
            code = ProbeInstrumentIdentity(settingsKey);
        if (code != 0)
            return nullptr; // the handle goes with its library, as at the end of each attempt
    }
    // Every attempt failed without a code of its own: never report a failed open as error 0.
    code = UV3ERR_NO_INSTRUMENT;
    return nullptr;
}

int Uv3CloseCommunication(Uv3SystemHandle handle)
{
    if (!handle)
        return 0;
    const OwnedHandle owned(handle);
    return owned->deviceClose ? owned->deviceClose(owned->device) : 0;
}

int GetLastUv3SystemError(Uv3SystemHandle handle, WORD* status)
{
    if (!handle)
        return UV3ERR_NULL_HANDLE;
    if (status)
        *status = handle->lastStatus;
    if (handle->lastError != UV3ERR_NONE)
        return handle->lastError;
    if (!handle->deviceGetStatus) {
        handle->lastError = UV3ERR_ENTRY_POINT;
        return handle->lastError;
    }
    return handle->deviceGetStatus(handle->device);
}

int AcquireVersion(Uv3SystemHandle handle, int index, VersionRecord* record)
{
    if (!handle || !handle->acquireVersion)
        return -1;
    int last = handle->acquireVersion(handle->device, index, record);
    if (last == -1)
        return -1;
    ++last;
    if (last == index && record) {
        std::memset(record, 0, sizeof *record);
        std::strncpy(record->text, "cmdlink3 /Win32", sizeof record->text - 1);
        record->major = 0x0100;
        record->minor = 0x0100;
    }
    return last;
}

} // extern "C"
