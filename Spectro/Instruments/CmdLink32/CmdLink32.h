// cmdlink32: the command library of the serial-generation instruments.
//
// Plain C functions exported by name. Each takes the connection handle that ConnectUVSystem
// returns, runs one framed command (Protocol.h) and returns 1 on success, 0 on failure; the
// cause is then read with GetLastUVSystemError. Every export starts with clear codes, so the code
// always belongs to the latest failure.
//
// The port is "COMn", resolved through the serial-port mapping of Platform/Serial. Settings come
// from "cmdlink32.ini", section "Parameters": "Timeout" (ms, default 60000), "Retry" (attempts
// of a send, a block or an ENQ, default 5), "QueSize" (default 1024).
//
// Every reply value is checked against its format before its block is acknowledged; a block
// that does not match is asked for again, never read as a value. A command that fails on the
// line (codes 1, 2, 50) brings the instrument back to idle before it returns, so one failure
// costs one call. Each command's waits share one deadline: its time-out.
//
// Background runs (spectrum, time course, baselines) stream into a buffer the caller owns, from a
// worker thread of their own that waits for the instrument's blocks as they arrive. The caller
// polls the header's running flag and count and may set its stop request; it must not free the
// buffer or send other commands on the handle while running is 1. DisconnectUVSystem stops a
// run first and frees the port only after its worker has ended.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Error codes (GetLastUVSystemError, and the error field of a background run).
inline constexpr int UVERR_NONE = 0;
inline constexpr int UVERR_TIMEOUT = 1;             // no byte or no completion within the time-out
inline constexpr int UVERR_RETRY = 2;               // NAKs, bad or overflowing blocks beyond the retry count
inline constexpr int UVERR_COMMUNICATION_CHECK = 3; // the greeting got no reply, or the echo differs
inline constexpr int UVERR_REFUSED = 5;             // the instrument answered ESC
inline constexpr int UVERR_INVALID_PARAMETER = 6;
inline constexpr int UVERR_INVALID_HANDLE = 7;
inline constexpr int UVERR_CANNOT_COMMUNICATE = 8; // the greeting could not be sent
inline constexpr int UVERR_OUT_OF_MEMORY = 9;
inline constexpr int UVERR_REPLY_RANGE = 10; // a reply value outside its range, or no value
inline constexpr int UVERR_PORT_OPEN = 11;
inline constexpr int UVERR_PORT_SETUP = 12;
inline constexpr int UVERR_BROKEN_BLOCK = 13; // a run's block was broken off by EOT or ESC
inline constexpr int UVERR_SHORT_RUN = 14;    // the instrument ended a run before its last point
inline constexpr int UVERR_SYSTEM = 50; // a system call failed, or a protocol violation
inline constexpr int UVERR_TIMER = 101; // the run's worker could not be started

// The per-port record. A background run holds a copy; it shares the port with the connection.
struct LinkRecord {
    LONG portNumber;
    LONG retryCount;        // total attempts of a send, a block or an ENQ
    LONG currentTimeout;    // ms; every wait for bytes and for a write
    LONG configuredTimeout; // ms; "Timeout" of the settings
    LONG queueSize;         // "QueSize": input queue 4 x, output queue 1 x this many bytes
    LONG lastError;
    void* port; // the open port (Platform::Serial::SerialPort)
};

struct UVSystem;
using UVSystemHandle = UVSystem*;

// Header of a spectrum or time-course run buffer; the values (4-byte floats) follow at
// headerSize: value 0 is the first value of the start command, values 1 .. count the timer's.
// Fields the timer thread and the caller share are atomic.
struct BkgMeasurementHeader {
    LONG headerSize;
    std::atomic<LONG> running;     // 1 from a successful start until the run ends
    std::atomic<LONG> stopRequest; // set nonzero by the caller to end the run
    std::atomic<LONG> error;       // 0, the link error of a failure, 2 after too many bad blocks
    std::atomic<LONG> count;       // values stored by the worker (value 0 not counted)
    std::atomic<UINT> timerId;     // nonzero number of the run's worker
    UINT timerPeriod;              // 0: the run holds no timer
    std::atomic<UINT> tickDelay;   // longest pause (ms) between two looks for bytes (30 spectrum, 90 time course)
    LinkRecord link;
    BOOL postFlag;
    UINT message; // QEvent type posted to window when the run ends
    void* window; // a QObject
    std::atomic<DWORD> lastDataTime[2];
    LONG retryCounter;
    LONG skipCount; // time course: decimation - 1; spectrum: 0
    LONG skipCounter;
    LONG pointLimit; // time course: points - 1; spectrum: -1
    LONG capacity;   // values the buffer holds (value 0 included), from the buffer's size
    // Values the run must store before the instrument may end it with EOT (time course: the point
    // limit; spectrum: the points its range and interval give, less value 0); an earlier EOT ends
    // the run with UVERR_SHORT_RUN.
    LONG expectedCount;
};

// Header of a baseline run buffer (no values).
struct BkgBaselineHeader {
    LONG headerSize;
    std::atomic<LONG> running;
    std::atomic<LONG> stopRequest;
    std::atomic<LONG> error;
    std::atomic<SHORT> currentWavelength; // tenths of a nanometre, the latest the instrument reported
    std::atomic<UINT> timerId;
    UINT timerPeriod;
    LinkRecord link;
    BOOL postFlag;
    UINT message;
    void* window;
    std::atomic<DWORD> lastDataTime[2];
    LONG retryCounter;
    LONG endWavelength; // the last wavelength of the range; an EOT before it: UVERR_SHORT_RUN
};

// Bytes a run buffer needs for the header and `values` values (value 0 included).
inline constexpr std::size_t BkgMeasurementBufferSize(std::size_t values)
{
    return sizeof(BkgMeasurementHeader) + 4 * values;
}
inline float* BkgMeasurementValues(BkgMeasurementHeader* header)
{
    return reinterpret_cast<float*>(reinterpret_cast<char*>(header) + header->headerSize);
}

struct UVVersionRecord {
    char text[32];
    WORD version;
    WORD build;
};

extern "C" {

// Connection
ORVEXA_EXPORT UVSystemHandle ConnectUVSystem(int port, int* error);
ORVEXA_EXPORT BOOL DisconnectUVSystem(UVSystemHandle handle);
ORVEXA_EXPORT BOOL CheckUVCommunication(UVSystemHandle handle);
ORVEXA_EXPORT int GetLastUVSystemError(UVSystemHandle handle);
ORVEXA_EXPORT WORD AcquireVersion(DWORD reserved, WORD selector, UVVersionRecord* record);

// Settings
ORVEXA_EXPORT BOOL SetUVSlitProgram(UVSystemHandle handle, BYTE program);
ORVEXA_EXPORT BOOL GetUVSlitProgram(UVSystemHandle handle, BYTE* program);
ORVEXA_EXPORT BOOL SetUVSystemLock(UVSystemHandle handle, BYTE lock);
ORVEXA_EXPORT BOOL GetUVSystemLock(UVSystemHandle handle, int* lock);
ORVEXA_EXPORT BOOL SetUVLightSource(UVSystemHandle handle, BYTE source);
ORVEXA_EXPORT BOOL GetUVLightSource(UVSystemHandle handle, BYTE* source);
ORVEXA_EXPORT BOOL SetUVDetector(UVSystemHandle handle, BYTE detector);
ORVEXA_EXPORT BOOL GetUVDetector(UVSystemHandle handle, BYTE* detector);
ORVEXA_EXPORT BOOL SetUVCounterDirection(UVSystemHandle handle, BYTE direction);
ORVEXA_EXPORT BOOL GetUVCounterDirection(UVSystemHandle handle, BYTE* direction);
ORVEXA_EXPORT BOOL SetUVFilterMode(UVSystemHandle handle, BYTE mode);
ORVEXA_EXPORT BOOL GetUVFilterMode(UVSystemHandle handle, BYTE* mode);
ORVEXA_EXPORT BOOL SetUVPMTGain(UVSystemHandle handle, BYTE gain);
ORVEXA_EXPORT BOOL GetUVPMTGain(UVSystemHandle handle, BYTE* gain);
ORVEXA_EXPORT BOOL SetUVLightChangeWavelength(UVSystemHandle handle, WORD wavelength);
ORVEXA_EXPORT BOOL GetUVLightChangeWavelength(UVSystemHandle handle, short* wavelength);
ORVEXA_EXPORT BOOL SetUVScanSpeed(UVSystemHandle handle, BYTE speed);
ORVEXA_EXPORT BOOL GetUVScanSpeed(UVSystemHandle handle, BYTE* speed);
ORVEXA_EXPORT BOOL SetUVDetectorChangeWavelength(UVSystemHandle handle, WORD wavelength);
ORVEXA_EXPORT BOOL GetUVDetectorChangeWavelength(UVSystemHandle handle, short* wavelength);
ORVEXA_EXPORT BOOL SetUVPbsGain(UVSystemHandle handle, BYTE gain);
ORVEXA_EXPORT BOOL GetUVPbsGain(UVSystemHandle handle, BYTE* gain);
ORVEXA_EXPORT BOOL SetUVSlitWidth(UVSystemHandle handle, BYTE slit);
ORVEXA_EXPORT BOOL GetUVSlitWidth(UVSystemHandle handle, BYTE* slit);
ORVEXA_EXPORT BOOL SetUVScanMode(UVSystemHandle handle, BYTE mode);
ORVEXA_EXPORT BOOL GetUVScanMode(UVSystemHandle handle, BYTE* mode);
ORVEXA_EXPORT BOOL SetUVScanWavelength(UVSystemHandle handle, WORD wavelength);
ORVEXA_EXPORT BOOL GetUVScanWavelength(UVSystemHandle handle, short* wavelength);
ORVEXA_EXPORT BOOL SetUVWILampStatus(UVSystemHandle handle, BOOL on);
ORVEXA_EXPORT BOOL GetUVWILampStatus(UVSystemHandle handle, int* on);
ORVEXA_EXPORT BOOL SetUVD2LampStatus(UVSystemHandle handle, BOOL on);
ORVEXA_EXPORT BOOL GetUVD2LampStatus(UVSystemHandle handle, int* on);
ORVEXA_EXPORT BOOL SetUVSystemIOStatus(UVSystemHandle handle, WORD address, BYTE value);
ORVEXA_EXPORT BOOL GetUVSystemIOStatus(UVSystemHandle handle, WORD address, int* value);

// State and identity
ORVEXA_EXPORT BOOL GetUVSipperKeyStatus(UVSystemHandle handle, BYTE* state);
ORVEXA_EXPORT BOOL IsUVSystemInitialized(UVSystemHandle handle, int* initialized, int* state);
ORVEXA_EXPORT BOOL GetUVSystemType(UVSystemHandle handle, int* type);
ORVEXA_EXPORT BOOL GetUVSystemStatus(UVSystemHandle handle, short* status);
ORVEXA_EXPORT BOOL InitializeUVSystem(UVSystemHandle handle);
// -1 for a null handle or a failure (an over-long report is discarded as malformed), 0 when
// nothing is waiting, else the bytes of one report including its NUL. The buffer always holds
// a terminated text.
ORVEXA_EXPORT int GetUVSystemInitStatus(UVSystemHandle handle, char* buffer, int capacity);
ORVEXA_EXPORT BOOL GetUVLampUsedTime(UVSystemHandle handle, BYTE lamp, double* minutes);
ORVEXA_EXPORT BOOL ResetUVLampUsedTime(UVSystemHandle handle, BYTE lamp);

// Execute and measurement
ORVEXA_EXPORT BOOL ExecuteUVDarkCorrection(UVSystemHandle handle);
ORVEXA_EXPORT BOOL ExecuteUVAutoZero(UVSystemHandle handle);
ORVEXA_EXPORT BOOL GetUVOneData(UVSystemHandle handle, double* value);
ORVEXA_EXPORT BOOL ExecuteUVTMCMeasurement(UVSystemHandle handle, double* first);
ORVEXA_EXPORT BOOL ExecuteUVSPCMeasurement(UVSystemHandle handle, WORD wavelength1, WORD wavelength2,
                                           BYTE samplingCode, double* first);
ORVEXA_EXPORT BOOL GetUVNextScanData(UVSystemHandle handle, double* value, int* more, int cancel);
ORVEXA_EXPORT BOOL ExecuteUVBLCorrectionCoarse(UVSystemHandle handle, WORD wavelength1, WORD wavelength2,
                                               short* first);
ORVEXA_EXPORT BOOL ExecuteUVBLCorrectionFine(UVSystemHandle handle, short* first);
ORVEXA_EXPORT BOOL GetUVNextWavelength(UVSystemHandle handle, short* wavelength, int* more, int cancel);

// Accessories
ORVEXA_EXPORT BOOL ControlUVAutoSampleChanger(UVSystemHandle handle, BYTE signal);
ORVEXA_EXPORT BOOL ControlUVMultiCell(UVSystemHandle handle, BYTE move);
ORVEXA_EXPORT BOOL GetUVCellPosition(UVSystemHandle handle, BYTE* cell);
ORVEXA_EXPORT BOOL ControlUVSipper(UVSystemHandle handle, BYTE speed, int amount);
ORVEXA_EXPORT BOOL InitializeUVMultiCell(UVSystemHandle handle, BYTE type);
ORVEXA_EXPORT BOOL GetUVMultiCellType(UVSystemHandle handle, BYTE* type);
ORVEXA_EXPORT BOOL ControlUVSipper2(UVSystemHandle handle, BYTE speed, BYTE mode, WORD amount);
ORVEXA_EXPORT BOOL IsUVSipper2Initialized(UVSystemHandle handle, int* initialized);
ORVEXA_EXPORT BOOL ControlUVSipper2LED(UVSystemHandle handle, BOOL on);

// Background runs. jobBytes is the size of the buffer at job: the run never writes past it, and
// an instrument that sends more values than it holds is stopped with ESC and the run ends with
// error 2. post/window/message: when post is nonzero, a QEvent of type message is posted to the
// QObject window when the run ends.
ORVEXA_EXPORT BOOL ExecuteUVBkgSPCMeasurement(UVSystemHandle handle, BkgMeasurementHeader* job,
                                              DWORD jobBytes, WORD wavelength1, WORD wavelength2,
                                              BYTE samplingCode, BOOL post, void* window, UINT message);
ORVEXA_EXPORT BOOL ExecuteUVBkgTMCMeasurement(UVSystemHandle handle, BkgMeasurementHeader* job,
                                              DWORD jobBytes, int points, int decimation, BOOL post,
                                              void* window, UINT message);
ORVEXA_EXPORT BOOL ExecuteUVBkgBLCorrectionCoarse(UVSystemHandle handle, BkgBaselineHeader* job,
                                                  WORD wavelength1, WORD wavelength2, BOOL post, void* window,
                                                  UINT message);
ORVEXA_EXPORT BOOL ExecuteUVBkgBLCorrectionFine(UVSystemHandle handle, BkgBaselineHeader* job, BOOL post,
                                                void* window, UINT message);
// One pass of a run (the user value is the job buffer): reads the next block, answers it and
// stores its value, or ends the run. The run's worker calls it until running is 0; nobody else
// may while the worker exists. The signature is that of a multimedia-timer callback.
ORVEXA_EXPORT void BkgScanTimeProc(UINT timerId, UINT msg, std::uintptr_t user, std::uintptr_t,
                                   std::uintptr_t);
ORVEXA_EXPORT void BkgBaselineTimeProc(UINT timerId, UINT msg, std::uintptr_t user, std::uintptr_t,
                                       std::uintptr_t);

} // extern "C"
