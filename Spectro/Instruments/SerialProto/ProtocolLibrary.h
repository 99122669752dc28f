// What a protocol library offers cmdlink3: six plain C entry points found by name, the device
// handle they share and the version record, and three optional ones that cmdlink3 uses when they
// are there (a time limit for the transfers of one call, the return of the line to idle, and the
// wait for a late reply to go by).
// serialproto is the default one.
#pragma once

#include "Platform/Base/WinTypes.h"

// A link to one instrument, as DeviceOpen returns it.
using DeviceHandle = void*;

// 32 bytes of NUL-terminated text and two 16-bit words.
struct VersionRecord {
    char text[32];
    WORD major;
    WORD minor;
};

// The entry points of a protocol library, as a loader finds them by name.
namespace ProtocolLibrary {
using DeviceOpenFn = DeviceHandle (*)(const char*, int*);
using DeviceCloseFn = int (*)(DeviceHandle);
using DeviceWriteFn = int (*)(DeviceHandle, const BYTE*, int);
using DeviceReadFn = int (*)(DeviceHandle, BYTE*, int);
using DeviceGetStatusFn = int (*)(DeviceHandle);
using AcquireVersionFn = int (*)(DeviceHandle, int, VersionRecord*);
// Optional: the transfers that follow end with a time-out once milliseconds have passed (0: no limit).
using DeviceSetDeadlineFn = int (*)(DeviceHandle, DWORD milliseconds);
// Optional: ends whatever transfer the instrument may still be in and empties the input.
using DeviceResetLineFn = int (*)(DeviceHandle);
// Optional: refuses and drops whatever the instrument sends until the line has been quiet for
// milliseconds (a reply to a transfer that failed may still come that late).
using DeviceDrainLineFn = int (*)(DeviceHandle, DWORD milliseconds);

inline constexpr const char* VersionText = "RS-232C Protocol DLL (Win32)";
inline constexpr WORD VersionMajor = 0x0031;
inline constexpr WORD VersionMinor = 0x0101;
} // namespace ProtocolLibrary
