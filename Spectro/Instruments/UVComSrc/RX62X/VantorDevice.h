// The instrument link object of the newer-generation drivers: the cmdlink3 link, the state of the
// instrument's long-running jobs, the settings block, and the buffer and worker thread of a data
// acquisition. Every operation answers E_HANDLE without a link, 0x800400AA when the link is not
// idle and E_INVALIDARG for bad arguments; otherwise it runs its commands and maps cmdlink3's last
// code, closing the link when an exchange itself failed.
#pragma once

#include "Platform/Base/WinError.h"
#include "Spectro/Instruments/CmdLink3/CmdLink3.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

inline constexpr HRESULT VANTOR_E_BUSY = static_cast<HRESULT>(0x800400AA);
inline constexpr HRESULT VANTOR_E_NOT_ACCEPTED = static_cast<HRESULT>(0x80040001);
inline constexpr HRESULT VANTOR_E_TIMEOUT = static_cast<HRESULT>(0x8004041D);
inline constexpr HRESULT VANTOR_E_HARDWARE = static_cast<HRESULT>(0x80040039);
inline constexpr HRESULT VANTOR_S_REFUSED = static_cast<HRESULT>(0x00040039);
inline constexpr UINT IDS_NO_SCAN_DATA = 5278;
inline constexpr UINT IDS_PBS_TOO_HOT = 5299;

// cmdlink3 code to HRESULT. An instrument refusal (100) is a success code.
HRESULT MapUv3Error(int code);

// Shared with the acquisition worker; the worker writes a point before it raises the count.
struct ScanJob {
    Uv3SystemHandle handle = nullptr;
    int points = 0;
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
    int stairCorrection = 0;
    float* buffer = nullptr;
    std::atomic<int>* received = nullptr;
    std::atomic<int> lastError{0};
    std::atomic<bool> failed{false};
};

class CVantorDevice {
public:
    enum State { NoLink = 0, Idle = 1, Initialising = 2, WavelengthScan = 3, TimeScan = 4, Baseline = 5 };

    // The settings block, in its stored order; wavelengths in 0.01 nm.
    struct Settings {
        int photometricMode = 1;
        int slitWidth = 0;
        int accumulation = 1;
        int samplingInterval = 100;
        int scanStart = 70000;
        int scanEnd = 40000;
        int timeInterval = 1;
        int measurementTime = 100;
        int timeConstant = 3;
        int defaultSlit = 0;
        int lightSource = 0;
        int sampleDetectorUnit = 0;
        int referenceDetectorUnit = 0;
        int gains[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, -1, 0}};
        int detectorModes[3] = {-1, -1, -1};
        int fixedDetector[3] = {0, 0, 0};
        int detectorChangeWL[3][2] = {{83000, 165000}, {87000, 165000}, {83000, -1}};
        int gratingChangeWL = 72000;
        int lampChangeWL = 31000;
        int beamMode = 0;
        int sampleReferenceData = 0;
        int slitProgramOff = 0;
        int stairCorrection = 0;
        int filterNormal = 0;
        int mirrorProtectDisabled = 0;
    };

    CVantorDevice();
    virtual ~CVantorDevice();
    CVantorDevice(const CVantorDevice&) = delete;
    CVantorDevice& operator=(const CVantorDevice&) = delete;

    HRESULT Open(const char* instrumentKey);
    HRESULT Close();
    HRESULT PollBusy(BOOL* busy);
    HRESULT StartAcquisition(int kind);
    HRESULT Stop();
    HRESULT Cancel();
    HRESULT GetReceivedCount(int* count);
    HRESULT GetDataPoint(int index, double* x, double* y);
    HRESULT GetCurrentData(float* value);
    HRESULT GetCurrentWavelength(int* wavelength);
    HRESULT ValidateScanSettings();
    HRESULT GetXYStageVersion(Uv3XYStageVersionInfo* record);
    HRESULT SetEmergencyStopDisable(BOOL disable);
    HRESULT GetInstrumentType(char* text, int size);
    HRESULT ReadSettings();
    HRESULT ApplySettings();
    HRESULT IsLampOn(int lamp, BOOL* on);
    HRESULT SetLampOn(int lamp, BOOL on);
    HRESULT StartBaseline(int start, int end, int interval);
    HRESULT IsInitialized(BOOL* initialized);
    HRESULT GoToWavelength(int wavelength);
    HRESULT CheckCommunication();
    HRESULT GetSystemVersion(SystemVersionRecord* record);
    HRESULT StartInitialization(BOOL mode);
    HRESULT AutoZero(BOOL mode);
    HRESULT InitializeMultiCell(int attachmentType);
    HRESULT GetMultiCellType(int* type);
    HRESULT MoveToCell(int cell);
    // The instrument's multi-cell type for an attachment type 1..6 (0 for any other).
    static int MultiCellTypeOf(int attachmentType);

    // Detector 0's gain steps; the settings keep an index into them.
    static constexpr int GainSteps[8] = {10, 39, 53, 73, 99, 134, 185, 220};
    // The entries of a detector unit's change table, highest wavelength first; their count.
    int BuildDetectorChangeTable(int unit, WavelengthEntry table[3]) const;
    WORD baselineEndStatus() const { return m_baselineEndStatus; }
    // 0 spectrum scan, 1 time scan (the sector runs fast in a time scan).
    void setMeasurementMode(int mode) { m_measurementMode = mode; }
    // How long an operation wait lets the instrument run.
    void setWaitTimeoutMs(int ms) { m_waitTimeoutMs = ms; }

    int state() const { return m_state; }
    Uv3SystemHandle handle() const { return m_handle; }
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }

    // How long Stop waits for the worker before it reports a time-out (the worker keeps running
    // and is joined before its buffer or link goes away).
    void setStopWaitMs(int ms) { m_stopWaitMs = ms; }

private:
    // The common pattern: link and idle state, then the commands; fail() maps the last code and
    // closes the link when the exchange itself failed.
    HRESULT ready() const;
    HRESULT fail(BOOL exchanged);
    template <class Command>
    HRESULT run(Command command);
    void joinWorker();
    // Stop (true) or Cancel (false) of the running job.
    HRESULT endJob(bool stopping);
    HRESULT sendLightSource();
    HRESULT sendDetectorUnit(int unit);
    // Repeats a check until the operation ends, paced, at most the wait time-out.
    template <class Check>
    HRESULT waitOperation(Check check);
    static void ScanThreadProc(ScanJob* job);
    static bool FetchScanData(ScanJob* job, int* emptyReads);

    Settings m_settings;
    Uv3SystemHandle m_handle = nullptr;
    int m_state = NoLink;
    // Recorded when an acquisition starts.
    int m_scanKind = -1;
    int m_scanPhotometricMode = 0;
    int m_scanInterval = 0;
    int m_scanStart = 0;
    int m_scanEnd = 0;
    int m_scanTimeInterval = 0;
    int m_timeScanWavelength = 0;
    std::atomic<int> m_received{0};
    std::unique_ptr<float[]> m_buffer;
    ScanJob m_job;
    std::thread m_worker;
    int m_stopWaitMs = 60000;
    int m_waitTimeoutMs = 60000;
    int m_measurementMode = 0;
    WORD m_baselineEndStatus = 0;
};
