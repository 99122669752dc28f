// The instrument link object of the newer-generation drivers: the cmdlink3 link, the state of the
// instrument's long-running jobs, the settings block, and the buffer and worker thread of a data
// acquisition. Every operation answers E_HANDLE without a link, 0x800400AA when the link is not
// idle and E_INVALIDARG for bad arguments; otherwise it runs its commands and maps cmdlink3's last
// code, closing the link when an exchange itself failed.
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Base/WinError.h"
#include "Spectro/Instruments/CmdLink3/CmdLink3.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/StageStatus.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    // The changer's cell (0 first, then the instrument's answer); 0x80040039 without a changer.
    HRESULT GetCellPosition(int* cell);

    // Any link state but the acquisition's (the worker owns the link then): read while an
    // initialisation runs.
    HRESULT GetInitializationStatus(BYTE* buffer, int size);
    HRESULT IsLampOverheated(int lamp, BOOL* overheated);
    HRESULT GetLampUsedTime(int lamp, int* time);
    HRESULT ResetLampUsedTime(int lamp);
    HRESULT LockSystem();
    // Energy unit, WI lamp through the mirror, every gain 0, wavelength 0 (waits for the move).
    HRESULT SetZeroOrderLight();
    // Gains, data unit, light source and lamps from the settings block again.
    HRESULT RestoreOpticalSettings();
    HRESULT ReleaseFilterLock(BOOL filter);
    HRESULT SetMirrorProtectDisable(BOOL disable);
    HRESULT GetMirrorProtectDisable(BOOL* disable);
    HRESULT GetPbSTemperatureState(int* state);
    HRESULT ResetPbSTemperatureControl();
    HRESULT SetSampleChangerSignal(int signal);
    // direction 0..2 (the instrument's 1, 2, 0).
    HRESULT ControlSipper(int speed, int time, int direction);
    HRESULT InitializeSyringeSipper();
    HRESULT ControlSyringeSipper(int speed, int amount, int mode);
    HRESULT IsSyringeSipperInitialized(BOOL* initialized);
    HRESULT SetSipperLED(BOOL on);
    HRESULT GetSipperKey(int* pressed);
    HRESULT SetStartSwitchLED(BOOL on);

    // X-Y stage. The stage waits show the status window and send the operation's cancel when the
    // user asks for it (the wait then ends with S_OK).
    HRESULT InitializeXYStage(BOOL* cancelled);
    HRESULT IsXYStageInitialized(BOOL* initialized);
    HRESULT MoveXYStage(int x, int y);
    HRESULT MoveXYStageToBase(BOOL* reached);
    HRESULT MoveXYStageToDetach(BOOL* reached);
    HRESULT GetXYStagePosition(int* first, int* second, int* third, int* fourth);
    HRESULT SetXYStageAxisType(int type);
    HRESULT SetXYStageMeasurementMode(int mode);
    HRESULT SetXYStageSequenceFlag(BOOL flag);
    HRESULT GetXYStageSequenceFlag(BOOL* flag);
    HRESULT WriteXYStageSequence(const BYTE* data, int length);
    HRESULT DeleteXYStageSequence();
    HRESULT StartXYStageSequence(int mode, int value);
    HRESULT CheckXYStageSequence(WORD* progress);
    HRESULT CancelXYStageSequence();
    HRESULT GetXYStageSequenceStatus(Uv3XYStageSequenceStatus* status);
    HRESULT GetXYStageEmergencyStop(BOOL* first, BOOL* second);
    // A step of the stored sequence (StartXYStageSequence) waited for as the moves are: the status
    // window in its moving form, the sequence's cancel when asked (*cancelled, S_OK).
    HRESULT WaitXYStageSequence(BOOL* cancelled);

    // Shows a message of the string table in the middle of an operation (a message box by
    // default); the driver object puts its own, which lets go of its lock for the box.
    void setNoticeHandler(std::function<void(UINT)> handler) { m_noticeHandler = std::move(handler); }
    void showNotice(UINT id);

    // The status window (see StageStatus.h); the link keeps it and opens it for its stage waits.
    void setStageStatusWindow(std::shared_ptr<IStageStatusWindow> window) { m_stageWindow = std::move(window); }
    const std::shared_ptr<IStageStatusWindow>& stageStatusWindow() const { return m_stageWindow; }
    // Opens the window in mode 1 (moving) or 2 (origin search), closing an open one first.
    HRESULT ShowStageStatus(int mode);
    void CloseStageStatus();
    bool stageStatusShown() const { return m_stageWindowOpen; }
    // One round of a wait: on the GUI thread the events are processed, elsewhere the thread only
    // sleeps. FALSE when the application is quitting.
    BOOL PumpWaitMessages();
    // When the user pressed Cancel: that operation's cancel. S_FALSE when nothing was asked.
    HRESULT CancelPositionMoveIfRequested();
    HRESULT CancelDetachMoveIfRequested();
    HRESULT CancelBaseMoveIfRequested();
    HRESULT CancelStageInitializationIfRequested();
    // Also clears the request, whatever the instrument answers.
    HRESULT CancelSequenceIfRequested();
    // Disables the application's main window (remembering the focus) or enables it again and gives
    // the focus back; FALSE when there is no main window.
    static BOOL EnableMainWindow(BOOL enable);

    // The stored stage sequence: deleted by the next ApplySettings when the cleanup flag is set.
    void setStageSequenceCleanup(bool cleanup) { m_stageSequenceCleanup = cleanup; }
    bool stageSequenceCleanup() const { return m_stageSequenceCleanup; }
    void setSequenceTransferred(bool transferred) { m_sequenceTransferred = transferred; }
    bool sequenceTransferred() const { return m_sequenceTransferred; }
    // Whether the stage's urgency stop is off; Open clears it when it switched the stop on.
    void setEmergencyStopDisabled(bool disabled) { m_emergencyStopDisabled = disabled; }
    bool emergencyStopDisabled() const { return m_emergencyStopDisabled; }

    // The current value through the Tc commands (the first reading starts one).
    void setTcReading(bool on) { m_tcReading = on, m_tcFirstPending = on; }
    bool tcReading() const { return m_tcReading; }
    // The instrument's multi-cell type for an attachment type 1..6 (0 for any other).
    static int MultiCellTypeOf(int attachmentType);

    // Detector 0's gain steps; the settings keep an index into them.
    static constexpr int GainSteps[8] = {10, 39, 53, 73, 99, 134, 185, 220};
    // The entries of a detector unit's change table, highest wavelength first; their count.
    int BuildDetectorChangeTable(int unit, WavelengthEntry table[3]) const;
    WORD baselineEndStatus() const { return m_baselineEndStatus; }
    // 0 spectrum scan, 1 time scan (the sector runs fast in a time scan).
    void setMeasurementMode(int mode) { m_measurementMode = mode; }
    // How long an operation or stage wait lets the instrument run: Open takes the link's
    // "Timeout" (milliseconds, 60 s when it is not set).
    void setWaitTimeoutMs(int ms) { m_waitTimeoutMs = ms; }
    int waitTimeoutMs() const { return m_waitTimeoutMs; }
    // True while a stage or operation wait runs; every other call then answers 0x800400AA.
    bool waiting() const { return m_waiting; }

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
    // Link open, idle and no wait running: only then are arguments worth checking.
    bool idle() const;
    HRESULT fail(BOOL exchanged);
    // Close without the wait guard (a failing exchange inside a wait closes the link too).
    HRESULT closeLink();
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
    // The stage wait: the status window in that mode, the check until the operation ends, the
    // cancel when asked. *ended: the progress the operation ended with (only when it ended).
    template <class Check, class CancelCommand>
    HRESULT waitStage(int mode, Check check, CancelCommand cancel, WORD* ended, bool* cancelled);
    template <class CancelCommand>
    HRESULT cancelIfRequested(CancelCommand cancel);
    using Uv3Action = BOOL (*)(Uv3SystemHandle, int*);
    using Uv3Check = BOOL (*)(Uv3SystemHandle, int*, WORD*);
    // A move to a fixed place under the stage wait; *reached when it ended there.
    HRESULT moveStageTo(BOOL* reached, Uv3Action move, Uv3Check check, Uv3Action cancel);
    // The unit's gains (detectors it lacks skipped): the settings' values, or 0 each.
    HRESULT sendGains(int unit, bool zero);
    HRESULT cleanUpStageSequence();
    static void ScanThreadProc(ScanJob* job);
    class Pacer;
    static bool FetchScanData(ScanJob* job, int* emptyReads, Pacer* pacer);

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
    bool m_tcReading = false;
    bool m_tcFirstPending = false;
    bool m_stageSequenceCleanup = false;
    bool m_sequenceTransferred = false;
    bool m_emergencyStopDisabled = false;
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_quitSeen{false};
    std::shared_ptr<IStageStatusWindow> m_stageWindow;
    bool m_stageWindowOpen = false;
    std::function<void(UINT)> m_noticeHandler;
};
