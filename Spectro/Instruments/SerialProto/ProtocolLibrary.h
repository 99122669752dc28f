// What a protocol library offers cmdlink3: six plain C entry points found by name, the device
// handle they share and the version record. serialproto is the default one.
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

inline constexpr const char* VersionText = "RS-232C Protocol DLL (Win32)";
inline constexpr WORD VersionMajor = 0x0031;
inline constexpr WORD VersionMinor = 0x0101;
} // namespace ProtocolLibrary
