// A protocol library for cmdlink3's tests, built three times: complete (fakeproto), without
// DeviceOpen (noopenproto), and with DeviceOpen alone (openonlyproto). The tests steer it through
// FakeProtoControl, found by name in the loaded library.
#include "Spectro/Instruments/CmdLink3/tests/FakeProtocol.h"
#include "Spectro/Instruments/SerialProto/ProtocolLibrary.h"

#include <algorithm>

#include <cstring>
#include <string>

// Stands in for a serial protocol library whose answers come from one shared record. A test gets
// the record through FakeProtoControl, sets it, makes its calls through cmdlink3 and then reads
// back what the exports noted there. C linkage keeps the export names plain, so a lookup by name
// finds them.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))


namespace {
FakeProtoState state;
// Its address serves as a non-null handle. The build without DeviceOpen never refers to it, hence
// maybe_unused.
[[maybe_unused]] int device = 1;
} // namespace

FAKE_EXPORT FakeProtoState* FakeProtoControl()
{
    return &state;
}

#ifndef FAKE_NO_OPEN
FAKE_EXPORT DeviceHandle DeviceOpen(const char*, int* error)
{
    state.openCalls++;
    if (state.failOpen) {
        *error = state.openError;
        return nullptr;
    }
    *error = 0;
    return &device;
}
#endif

#ifndef FAKE_OPEN_ONLY
FAKE_EXPORT int DeviceClose(DeviceHandle)
{
    return state.closeResult;
}

FAKE_EXPORT int DeviceWrite(DeviceHandle, const BYTE* data, int length)
{
    state.calls += "write;";
    if (state.failWrite)
        return -1;
    // Taken by length, since a record may hold zero bytes.
    state.lastWrite.assign(reinterpret_cast<const char*>(data), size_t(length));
    return length;
}

FAKE_EXPORT int DeviceRead(DeviceHandle, BYTE* buffer, int capacity)
{
    state.calls += "read;";
    if (state.failRead)
        return -1;
    // A reply longer than the buffer is cut to capacity. The reply is not used up, so the next
    // read delivers it again.
    const int n = std::min(capacity, int(state.reply.size()));
    std::memcpy(buffer, state.reply.data(), size_t(n));
    return n;
}

FAKE_EXPORT int DeviceGetStatus(DeviceHandle)
{
    return state.status;
}

FAKE_EXPORT int DeviceResetLine(DeviceHandle)
{
    state.calls += "reset;";
    return 1;
}

FAKE_EXPORT int DeviceDrainLine(DeviceHandle, DWORD milliseconds)
{
    state.calls += "drain " + std::to_string(milliseconds) + ";";
    return state.drainResult;
}

FAKE_EXPORT int AcquireVersion(DeviceHandle, int index, VersionRecord* record)
{
    // With versionLast at -1 the caller's record stays untouched.
    if (index == 0 && record && state.versionLast >= 0)
        std::strcpy(record->text, "fake");
    return state.versionLast;
}
#endif
