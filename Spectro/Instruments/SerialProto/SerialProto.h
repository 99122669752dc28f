// serialproto: the protocol library that carries cmdlink3's binary records to a newer-generation
// instrument over an RS-232C port, in the block protocol of Protocol.h.
//
// Plain C functions exported by name; a protocol library that cmdlink3 loads in its place offers
// the same six (ProtocolLibrary below). DeviceOpen reads the port settings from the subkey
// "RSSettings" of the settings key it is given (below HKEY_LOCAL_MACHINE; every value a DWORD,
// defaults in Protocol::RsSettings), opens "COMn" through the serial-port mapping of
// Platform/Serial, and checks that the instrument answers ENQ with ACK. DeviceClose writes the
// values that the key lacks, so a later open finds the complete set, and never overwrites a value
// that someone changed while the port was open. Each DeviceWrite and DeviceRead is one complete
// transfer; the cause of a failure is read with DeviceGetStatus. Every wait blocks in poll() and is
// timed on the tick clock (Platform/Timer).
//
// A transfer starts with an empty input queue, and a failed one brings the line back to idle
// before it returns: a block the instrument may still hold open is overfilled (it refuses it), EOT
// closes any message it holds, and what it still sends is discarded until the line is quiet (an
// ENQ, a message nobody asked for, refused with NAK); then the input is purged. So the next
// transfer never meets the rest of an earlier one.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/Instruments/SerialProto/ProtocolLibrary.h"

// Error codes (DeviceGetStatus).
inline constexpr int SPERR_NONE = 0;
// No byte within "Receive Timeout", a write not done within "Send Timeout", or the deadline passed.
inline constexpr int SPERR_TIMEOUT = 1;
// The handshake or a block refused (NAK or silence) "Retry" times, or a message that the
// instrument ended (EOT) before its last block.
inline constexpr int SPERR_RETRY = 2;
inline constexpr int SPERR_PORT_SETUP = 3;   // the port refuses its settings, or they have no meaning
inline constexpr int SPERR_NULL_DEVICE = 7;  // DeviceGetStatus of a null device
inline constexpr int SPERR_NO_ANSWER = 8;    // the instrument does not answer the opening ENQ with ACK
inline constexpr int SPERR_OUT_OF_MEMORY = 9;
inline constexpr int SPERR_SYSTEM = 50;      // a system call failed (also: the port cannot be opened)

extern "C" {

// A device, or null with the code in *error (error may be null).
ORVEXA_EXPORT DeviceHandle DeviceOpen(const char* settingsKey, int* error);
// Closes the port and fills in the missing "RSSettings" values: 1, or 0 for a null device or a key
// that cannot be created (the port is closed all the same).
ORVEXA_EXPORT int DeviceClose(DeviceHandle device);
// One message out: its length, or -1.
ORVEXA_EXPORT int DeviceWrite(DeviceHandle device, const BYTE* data, int length);
// One message in: the number of bytes stored (at most capacity; the rest of a longer message is
// acknowledged and dropped), or -1.
ORVEXA_EXPORT int DeviceRead(DeviceHandle device, BYTE* buffer, int capacity);
ORVEXA_EXPORT int DeviceGetStatus(DeviceHandle device);
// Index 0 fills the library's version record; the result is always 0, the index of its last record.
ORVEXA_EXPORT int AcquireVersion(DeviceHandle device, int index, VersionRecord* record);
// The transfers that follow end with error 1 (the line brought back to idle) once milliseconds
// have passed from now; 0 lifts the limit. 1, or 0 for a null device.
ORVEXA_EXPORT int DeviceSetDeadline(DeviceHandle device, DWORD milliseconds);
// Brings the line back to idle as after a failed transfer. 1, or 0 for a null device.
ORVEXA_EXPORT int DeviceResetLine(DeviceHandle device);
// Refuses (NAK) every message the instrument begins and drops every byte until the line has been
// quiet for milliseconds: 1; 0 for a null device, or when the deadline passes first (error 1).
ORVEXA_EXPORT int DeviceDrainLine(DeviceHandle device, DWORD milliseconds);

} // extern "C"
