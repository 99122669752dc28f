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
#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Spectro/Instruments/SerialProto/ProtocolLibrary.h"

// Error codes (the error out-argument of every export, and GetLastUv3SystemError). Other values
// are the protocol library's own (serialproto's SPERR_ codes), or during the identity probe the
// framed link's codes of cmdlink32.
inline constexpr int UV3ERR_NONE = 0;
inline constexpr int UV3ERR_TIMEOUT = 1;        // the call ran past "Timeout" (serialproto's time-out too)
inline constexpr int UV3ERR_NOT_SUPPORTED = 5;  // the instrument does not know the command
inline constexpr int UV3ERR_ARGUMENT = 6;       // an argument is out of range; nothing was sent
inline constexpr int UV3ERR_NULL_HANDLE = 7;
inline constexpr int UV3ERR_NO_INSTRUMENT = 8;  // both attempts to open failed without a code of their own
inline constexpr int UV3ERR_OUT_OF_MEMORY = 9;
inline constexpr int UV3ERR_REFUSED = 100;      // a nonzero status word, or a wait that ended on an unexpected progress word
inline constexpr int UV3ERR_LIBRARY = 102;      // the protocol library cannot be loaded (or its name is not a bare name)
inline constexpr int UV3ERR_ENTRY_POINT = 103;  // the protocol library lacks an entry point
inline constexpr int UV3ERR_SHORT_REPLY = 104;  // a reply that cannot belong to the request (its length)
inline constexpr int UV3ERR_WRONG_MODEL = 105;  // identity probe: another model answered

struct Uv3System;
using Uv3SystemHandle = Uv3System*;

using WavelengthEntry = CmdLink3::Protocol::WavelengthEntry;

// Packed status records of the instrument, field by field as they arrive.
struct Uv3XYStageInitStatus {
    WORD word[4];
};
struct Uv3XYStageStatus { // position status and measurement mode
    WORD status;
    LONG value[4];
};
struct Uv3XYStagePulseStatus {
    WORD status;
    LONG value[3];
};
struct Uv3XYStageSequenceStatus {
    WORD word[3];
    LONG value[4];
};
struct Uv3XYStageSequenceInfo {
    WORD word[3];
    LONG value;
};
struct Uv3XYStageVersionInfo {
    WORD major;
    WORD minor;
    LONG build;
};
// Versions 1 to 4 (firmware, CPU, FPGA, DSP) as major.minor, with a value after versions 2 to 4.
struct SystemVersionRecord {
    WORD v1Major, v1Minor;
    WORD v2Major, v2Minor;
    LONG value2;
    WORD v3Major, v3Minor;
    LONG value3;
    WORD v4Major, v4Minor;
    LONG value4;
};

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

#define UV3_CMD(name, ...) ORVEXA_EXPORT BOOL name(Uv3SystemHandle handle, int* error __VA_OPT__(, ) __VA_ARGS__)
// The command set (arguments after the handle and the error pointer). Selector arguments are
// 0-based; their wire values are in Protocol.h.
UV3_CMD(Uv3CheckCommunication, const BYTE* data, int length);
UV3_CMD(Uv3GetSerialNumber, char* text, int size);
UV3_CMD(Uv3GetInstrumentType, char* text, int size);
UV3_CMD(Uv3ExecuteInitialization, int mode, int detectorUnit);
UV3_CMD(Uv3CancelInitialization);
UV3_CMD(Uv3CheckInitialization, WORD* progress);
UV3_CMD(Uv3GetInitializationStatus, BYTE* buffer, int size);
UV3_CMD(Uv3SetLampMirrorPosMode, int mode);
UV3_CMD(Uv3GetLampMirrorPosMode, int* mode);
UV3_CMD(Uv3GetLampMirrorPos, int* position);
UV3_CMD(Uv3SetLampChangeWL, const WavelengthEntry* table, int count);
UV3_CMD(Uv3GetLampChangeWL, WavelengthEntry* table, int* count);
UV3_CMD(Uv3SetLampStatusMode, int lamp, int mode);
UV3_CMD(Uv3GetLampStatus, int lamp, int* value);
UV3_CMD(Uv3GetLampStatusMode, int lamp, int* value);
UV3_CMD(Uv3SetSlitWidthMode, int mode);
UV3_CMD(Uv3GetSlitWidthMode, int* mode);
UV3_CMD(Uv3GetSlitWidth, int* index, int* width);
UV3_CMD(Uv3SetFilterMode, int mode);
UV3_CMD(Uv3GetFilterMode, int* mode);
UV3_CMD(Uv3GetFilter, int* index, char* name, int nameSize);
UV3_CMD(Uv3SetGratingChangeWL, int grating, const WavelengthEntry* table, int count);
UV3_CMD(Uv3GetGratingChangeWL, int grating, WavelengthEntry* table, int* count);
UV3_CMD(Uv3SetBeamMode, int mode);
UV3_CMD(Uv3GetBeamMode, int* mode);
UV3_CMD(Uv3SetDetectorMode, int detectorUnit, int mode);
UV3_CMD(Uv3GetDetectorMode, int detectorUnit, int* mode);
UV3_CMD(Uv3GetDetector, int detectorUnit, int* detector);
UV3_CMD(Uv3SetDetectorChangeWL, int detectorUnit, const WavelengthEntry* table, int count);
UV3_CMD(Uv3GetDetectorChangeWL, int detectorUnit, WavelengthEntry* table, int* count);
UV3_CMD(Uv3SetDetectorUnit, int side, int detectorUnit);
UV3_CMD(Uv3GetDetectorUnit, int side, int* detectorUnit);
UV3_CMD(Uv3SetDataSRMode, int mode);
UV3_CMD(Uv3GetDataSRMode, int* mode);
UV3_CMD(Uv3SetMirrorProtectDisable, int disable);
UV3_CMD(Uv3GetMirrorProtectDisable, int* disable);
UV3_CMD(Uv3SetWavelength, int wavelength);
UV3_CMD(Uv3CancelSetWavelength);
UV3_CMD(Uv3CheckSetWavelength, WORD* progress);
UV3_CMD(Uv3GetWavelength, int* wavelength);
UV3_CMD(Uv3ExecuteAutoZero, int mode);
UV3_CMD(Uv3ExecuteBaseline);
UV3_CMD(Uv3CancelBaseline);
UV3_CMD(Uv3CheckBaseline, WORD* progress);
UV3_CMD(Uv3SetDataUnit, int unit);
UV3_CMD(Uv3GetDataUnit, int* unit);
UV3_CMD(Uv3SetAccumulationCount, int count);
UV3_CMD(Uv3GetAccumulationCount, int* count);
UV3_CMD(Uv3GetCurrentData, float* value);
UV3_CMD(Uv3SetWLScanParam, int start, int end, int interval);
UV3_CMD(Uv3GetWLScanParam, int* start, int* end, int* interval, BYTE* last);
UV3_CMD(Uv3SetTimeScanParam, int first, int measurementTime, int interval);
UV3_CMD(Uv3GetTimeScanParam, int* first, int* measurementTime, int* interval);
UV3_CMD(Uv3StartDataAcquisition, int kind, BOOL flag);
UV3_CMD(Uv3CancelDataAcquisition);
UV3_CMD(Uv3CheckDataAcquisition, WORD* progress);
// count: in, the most values to store; out, the values stored. head0, head1, head2: bytes 0-3,
// 1-4 and 5-8 of the scan head (Protocol::ScanHead) as whole words: the acquisition state is the
// top byte of head0 (Protocol::scanStateOf), head1 the index of the first value, head2 the points
// acquired so far.
UV3_CMD(Uv3GetScanData, BOOL stairCorrection, int continuation, int* count, int* head0, int* head1,
        int* head2, float* values);
UV3_CMD(Uv3ExecuteMultiCellInitialization, int type);
UV3_CMD(Uv3CancelMultiCellInitialization);
UV3_CMD(Uv3CheckMultiCellInitialization, WORD* progress);
UV3_CMD(Uv3GetMultiCellType, int* type);
UV3_CMD(Uv3SetMultiCellPosition, int cell);
UV3_CMD(Uv3GetMultiCellPosition, int* cell);
UV3_CMD(Uv3ControlSipper, int speed, int time, int direction);
UV3_CMD(Uv3ExecuteSyringeSipperInitialization);
UV3_CMD(Uv3CancelSyringeSipperInitialization);
UV3_CMD(Uv3CheckSyringeSipperInitialization, WORD* progress);
UV3_CMD(Uv3GetSyringeSipperInitializationStatus, int* status);
UV3_CMD(Uv3ControlSyringeSipper, int speed, int amount, int mode);
UV3_CMD(Uv3SetSipperLEDStatus, BOOL on);
UV3_CMD(Uv3GetSipperKeyStatus, int* pressed);
UV3_CMD(Uv3SetASCSignalStatus, int signal);
UV3_CMD(Uv3GetASCSignalStatus, int* signal);
UV3_CMD(Uv3ExecuteXYStageInitialization);
UV3_CMD(Uv3CancelXYStageInitialization);
UV3_CMD(Uv3CheckXYStageInitialization, WORD* progress);
UV3_CMD(Uv3GetXYStageInitializationStatus, Uv3XYStageInitStatus* record);
UV3_CMD(Uv3MoveXYStageBasePosition);
UV3_CMD(Uv3CancelMoveXYStageBasePosition);
UV3_CMD(Uv3CheckMoveXYStageBasePosition, WORD* progress);
UV3_CMD(Uv3GetXYStageBasePositionStatus, WORD* status);
UV3_CMD(Uv3MoveXYStagePosition, int x, int y);
UV3_CMD(Uv3CancelMoveXYStagePosition);
UV3_CMD(Uv3CheckMoveXYStagePosition, WORD* progress);
UV3_CMD(Uv3GetXYStagePositionStatus, Uv3XYStageStatus* record);
UV3_CMD(Uv3MoveXYStagePositionPulse, int axis, int pulses);
UV3_CMD(Uv3CancelMoveXYStagePositionPulse);
UV3_CMD(Uv3CheckMoveXYStagePositionPulse, WORD* progress);
UV3_CMD(Uv3GetXYStagePositionPulseStatus, int axis, Uv3XYStagePulseStatus* record);
UV3_CMD(Uv3SetXYStageMeasurementMode, int mode);
UV3_CMD(Uv3CancelSetXYStageMeasurementMode);
UV3_CMD(Uv3CheckSetXYStageMeasurementMode, WORD* progress);
UV3_CMD(Uv3GetXYStageMeasurementMode, Uv3XYStageStatus* record);
UV3_CMD(Uv3SetXYStageAxisType, int type);
UV3_CMD(Uv3GetXYStageAxisType, int* types /* [4] */);
UV3_CMD(Uv3MoveXYStageDetachPosition);
UV3_CMD(Uv3CancelMoveXYStageDetachPosition);
UV3_CMD(Uv3CheckMoveXYStageDetachPosition, WORD* progress);
UV3_CMD(Uv3GetXYStageDetachPositionStatus, WORD* status);
UV3_CMD(Uv3ExecuteXYStageSequence, int mode, int value);
UV3_CMD(Uv3CancelXYStageSequence);
UV3_CMD(Uv3CheckXYStageSequence, WORD* progress);
UV3_CMD(Uv3GetXYStageSequenceStatus, Uv3XYStageSequenceStatus* record);
UV3_CMD(Uv3SetXYStageSequenceFlag, int flag);
UV3_CMD(Uv3GetXYStageSequenceFlag, int* flag);
UV3_CMD(Uv3WriteXYStageSequenceData, const BYTE* data, int length);
UV3_CMD(Uv3GetXYStageSequenceInfo, Uv3XYStageSequenceInfo* record);
UV3_CMD(Uv3DeleteXYStageSequenceData);
UV3_CMD(Uv3SetXYEmergencyStopDisable, int disable);
UV3_CMD(Uv3GetXYStageEmergencyStopStatus, int* first, int* second);
UV3_CMD(Uv3GetXYStageVersionInfo, Uv3XYStageVersionInfo* record);
UV3_CMD(Uv3ChangeN85Protocol);
UV3_CMD(Uv3SetDetectorGainMode, int detectorUnit, int detector, int gain);
UV3_CMD(Uv3GetDetectorGain, int detectorUnit, int detector, int* value);
UV3_CMD(Uv3GetDetectorGainMode, int detectorUnit, int detector, int* value);
UV3_CMD(Uv3SetSlitProgramMode, int mode);
UV3_CMD(Uv3GetSlitProgramMode, int* mode);
UV3_CMD(Uv3SetStartSwitchLEDStatus, BOOL on);
UV3_CMD(Uv3SetBeep, int on);
UV3_CMD(Uv3GetBiasCurrent, int channel, int* current);
UV3_CMD(Uv3TcCurrentDataExec);
UV3_CMD(Uv3TcCurrentDataCheck, float* value);
UV3_CMD(Uv3PbSTempPIDExec);
UV3_CMD(Uv3PbSTempPIDCheck, int* state);
UV3_CMD(Uv3SetSectorSpeed, int fast);
UV3_CMD(Uv3GetSectorSpeed, int* speed, WORD* second, WORD* third);
UV3_CMD(Uv3GetLampUsedTime, int lamp, int* time);
UV3_CMD(Uv3ResetLampUsedTime, int lamp);
UV3_CMD(Uv3SetBiasCurrent, int channel, int value);
UV3_CMD(Uv3SetTimeConstant, int index, int value);
UV3_CMD(Uv3GetTimeConstant, int* index, int* value);
UV3_CMD(Uv3GetSystemVersion, SystemVersionRecord* record);
UV3_CMD(Uv3ExecuteSystemLock);
#undef UV3_CMD

} // extern "C"
