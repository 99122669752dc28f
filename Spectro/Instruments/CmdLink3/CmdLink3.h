// cmdlink3: the command library of the newer-generation instruments.
//
// Plain C functions exported by name. cmdlink3 does not talk to the port itself: every command is
// a binary request record (Protocol.h) handed to a protocol library, and every answer a reply
// record read back from it. The protocol library is the one that "Protocol DLL" under the
// instrument key's "CommandDLLSettings" names (default "serialproto.dll"); only a bare name is
// taken, and it is loaded from the folder of cmdlink3 itself ("X.dll" is "libx.so" there).
//
// Every command export takes the handle first and an optional int* error second and returns
// nonzero when the exchange went through (the reply was read), even when the instrument refused
// the command (error UV3ERR_REFUSED, its status word kept as the last status); 0 when the link
// failed, the handle is null or an argument is out of range. So: nonzero with error 0 is success,
// nonzero with UV3ERR_REFUSED a refusal on a link that still works, 0 a broken link.
//
// When the default protocol library cannot open the instrument, cmdlink3 asks on the same port,
// in the older framed protocol of cmdlink32, which model is there and, when it is the expected one,
// switches it to the binary protocol and opens again.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/Instruments/SerialProto/ProtocolLibrary.h"

// Error codes (the error out-argument of every export, and GetLastUv3SystemError). Other values
// are the protocol library's own (serialproto's SPERR_ codes), or during the identity probe the
// framed link's codes of cmdlink32.
inline constexpr int UV3ERR_NONE = 0;
inline constexpr int UV3ERR_TIMEOUT = 1;        // a wait for the end of an operation ran past "Timeout"
inline constexpr int UV3ERR_NOT_SUPPORTED = 5;  // the instrument does not know the command
inline constexpr int UV3ERR_ARGUMENT = 6;       // an argument is out of range; nothing was sent
inline constexpr int UV3ERR_NULL_HANDLE = 7;
inline constexpr int UV3ERR_NO_INSTRUMENT = 8;  // both attempts to open failed without a code of their own
inline constexpr int UV3ERR_OUT_OF_MEMORY = 9;
inline constexpr int UV3ERR_REFUSED = 100;      // a nonzero status word, or a wait that ended on an unexpected progress word
inline constexpr int UV3ERR_LIBRARY = 102;      // the protocol library cannot be loaded (or its name is not a bare name)
inline constexpr int UV3ERR_ENTRY_POINT = 103;  // the protocol library lacks an entry point
inline constexpr int UV3ERR_SHORT_REPLY = 104;  // an accepted reply shorter than the command's payload
inline constexpr int UV3ERR_WRONG_MODEL = 105;  // identity probe: another model answered

struct Uv3System;
using Uv3SystemHandle = Uv3System*;

extern "C" {

// instrumentKey: a registry path below HKEY_LOCAL_MACHINE. A handle, or null with the code in
// *error (error may be null).
ORVEXA_EXPORT Uv3SystemHandle Uv3OpenCommunication(const char* instrumentKey, int* error);
// What the protocol library's DeviceClose answers; 0 for a null handle.
ORVEXA_EXPORT int Uv3CloseCommunication(Uv3SystemHandle handle);
// The last error; when it is 0, the protocol library's own status. status (may be null) gets the
// last status word.
ORVEXA_EXPORT int GetLastUv3SystemError(Uv3SystemHandle handle, WORD* status);
// The version chain: the protocol library's records, then cmdlink3's. The index of the last
// record, or -1.
ORVEXA_EXPORT int AcquireVersion(Uv3SystemHandle handle, int index, VersionRecord* record);

} // extern "C"
