// The instrument link object of the newer-generation drivers: the cmdlink3 link, the state of the
// instrument's long-running jobs, the settings block, and the buffer and worker thread of a data
// acquisition. Every operation answers a LinkResult: NoLink without a link, Busy when the link is
// not idle and InvalidArgument for bad arguments; otherwise it runs its commands and names
// cmdlink3's last code, closing the link when an exchange itself failed.
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Base/WinError.h"
#include "Spectro/Instruments/CmdLink3/CmdLink3.h"
#include "Spectro/Instruments/UVComSrc/Shared/LinkResult.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/StageStatus.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorScan.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

inline constexpr UINT IDS_NO_SCAN_DATA = 5278;
inline constexpr UINT IDS_PBS_TOO_HOT = 5299;

// A cmdlink3 code by name. An instrument refusal (100) is Refused, which counts as done.
UVCom::LinkFault uv3Fault(int code);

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

    using LinkFault = UVCom::LinkFault;
    using LinkStatus = UVCom::LinkStatus;
    template <class T> using LinkResult = UVCom::LinkResult<T>;

    using ScanPoint = ScanAcquisition::Point;
    struct StagePosition {
        int value[4] = {0, 0, 0, 0};
    };
    struct StageEmergencyStop {
        bool first = false;
        bool second = false;
    };

    LinkStatus Open(const char* instrumentKey);
    LinkStatus Close();
    // Busy while a job runs; a wait in progress answers Busy carrying true.
    LinkResult<bool> PollBusy();
    LinkStatus StartAcquisition(int kind);
    LinkStatus Stop();
    LinkStatus Cancel();
    LinkResult<int> GetReceivedCount();
    LinkResult<ScanPoint> GetDataPoint(int index);
    LinkResult<float> GetCurrentData();
    LinkResult<int> GetCurrentWavelength();
    LinkStatus ValidateScanSettings();
    LinkResult<Uv3XYStageVersionInfo> GetXYStageVersion();
    LinkStatus SetEmergencyStopDisable(bool disable);
    // The instrument's type text, at most size - 1 characters (the link's text buffer).
    LinkResult<std::string> GetInstrumentType(int size = 64);
    LinkStatus ReadSettings();
    LinkStatus ApplySettings();
    LinkResult<bool> IsLampOn(int lamp);
    LinkStatus SetLampOn(int lamp, bool on);
    LinkStatus StartBaseline(int start, int end, int interval);
    LinkResult<bool> IsInitialized();
    LinkStatus GoToWavelength(int wavelength);
    LinkStatus CheckCommunication();
    LinkResult<SystemVersionRecord> GetSystemVersion();
    LinkStatus StartInitialization(bool mode);
    LinkStatus AutoZero(bool mode);
    LinkStatus InitializeMultiCell(int attachmentType);
    LinkResult<int> GetMultiCellType();
    LinkStatus MoveToCell(int cell);
    // The changer's cell (the instrument's answer); Hardware without a changer. Every answer past
    // the link checks carries a cell (0 unless the instrument sent one).
    LinkResult<int> GetCellPosition();

    // Any link state but the acquisition's (the worker owns the link then): read while an
    // initialisation runs. size bytes, zero-filled past the instrument's answer.
    LinkResult<std::vector<BYTE>> GetInitializationStatus(int size);
    LinkResult<bool> IsLampOverheated(int lamp);
    LinkResult<int> GetLampUsedTime(int lamp);
    LinkStatus ResetLampUsedTime(int lamp);
    LinkStatus LockSystem();
    // Energy unit, WI lamp through the mirror, every gain 0, wavelength 0 (waits for the move).
    LinkStatus SetZeroOrderLight();
    // Gains, data unit, light source and lamps from the settings block again.
    LinkStatus RestoreOpticalSettings();
    LinkStatus ReleaseFilterLock(bool filter);
    LinkStatus SetMirrorProtectDisable(bool disable);
    LinkResult<bool> GetMirrorProtectDisable();
    LinkResult<int> GetPbSTemperatureState();
    LinkStatus ResetPbSTemperatureControl();
    LinkStatus SetSampleChangerSignal(int signal);
    // direction 0..2 (the instrument's 1, 2, 0).
    LinkStatus ControlSipper(int speed, int time, int direction);
    LinkStatus InitializeSyringeSipper();
    LinkStatus ControlSyringeSipper(int speed, int amount, int mode);
    LinkResult<bool> IsSyringeSipperInitialized();
    LinkStatus SetSipperLED(bool on);
    LinkResult<int> GetSipperKey();
    LinkStatus SetStartSwitchLED(bool on);

    // X-Y stage. The stage waits show the status window and send the operation's cancel when the
    // user asks for it (the wait then ends done, answering true for "cancelled"). Once the wait has
    // begun, its answer carries "cancelled" (or "reached") whatever the fault.
    LinkResult<bool> InitializeXYStage();
    LinkResult<bool> IsXYStageInitialized();
    LinkStatus MoveXYStage(int x, int y);
    // true when the stage ended at the place.
    LinkResult<bool> MoveXYStageToBase();
    LinkResult<bool> MoveXYStageToDetach();
    LinkResult<StagePosition> GetXYStagePosition();
    LinkStatus SetXYStageAxisType(int type);
    LinkStatus SetXYStageMeasurementMode(int mode);
    LinkStatus SetXYStageSequenceFlag(bool flag);
    LinkResult<bool> GetXYStageSequenceFlag();
    LinkStatus WriteXYStageSequence(std::span<const BYTE> data);
    LinkStatus DeleteXYStageSequence();
    LinkStatus StartXYStageSequence(int mode, int value);
    LinkResult<WORD> CheckXYStageSequence();
    LinkStatus CancelXYStageSequence();
    LinkResult<Uv3XYStageSequenceStatus> GetXYStageSequenceStatus();
    LinkResult<StageEmergencyStop> GetXYStageEmergencyStop();
    // A step of the stored sequence (StartXYStageSequence) waited for as the moves are: the status
    // window in its moving form, the sequence's cancel when asked (true: cancelled).
    LinkResult<bool> WaitXYStageSequence();

    // Shows a message of the string table in the middle of an operation (a message box by
    // default); the driver object puts its own, which lets go of its lock for the box.
    void setNoticeHandler(std::function<void(UINT)> handler) { m_noticeHandler = std::move(handler); }
    void showNotice(UINT id);

    // The status window (see StageStatus.h); the link keeps it and opens it for its stage waits.
    void setStageStatusWindow(std::shared_ptr<IStageStatusWindow> window) { m_stageWindow = std::move(window); }
    const std::shared_ptr<IStageStatusWindow>& stageStatusWindow() const { return m_stageWindow; }
    // Opens the window in mode 1 (moving) or 2 (origin search), closing an open one first.
    LinkStatus ShowStageStatus(int mode);
    void CloseStageStatus();
    bool stageStatusShown() const { return m_stageWindowOpen; }
    // One round of a wait: on the GUI thread the events are processed, elsewhere the thread only
    // sleeps. false when the application is quitting.
    bool PumpWaitMessages();
    // When the user pressed Cancel: that operation's cancel (true: it was sent; false: nothing was
    // asked).
    LinkResult<bool> CancelPositionMoveIfRequested();
    LinkResult<bool> CancelDetachMoveIfRequested();
    LinkResult<bool> CancelBaseMoveIfRequested();
    LinkResult<bool> CancelStageInitializationIfRequested();
    // Also clears the request, whatever the instrument answers.
    LinkResult<bool> CancelSequenceIfRequested();
    // Disables the application's main window (remembering the focus) or enables it again and gives
    // the focus back; false when there is no main window.
    static bool EnableMainWindow(bool enable);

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
    // True while a stage or operation wait runs; every other call then answers Busy.
    bool waiting() const { return m_waiting; }

    int state() const { return m_state; }
    Uv3SystemHandle handle() const { return m_handle; }
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }

    // How long Stop waits for the worker before it reports a time-out (the worker keeps running
    // and is joined before its buffer or link goes away).
    void setStopWaitMs(int ms) { m_stopWaitMs = ms; }

private:
    // The common pattern: link and idle state, then the commands; fail() names the last code and
    // closes the link when the exchange itself failed.
    LinkStatus ready() const;
    // Link open, idle and no wait running: only then are arguments worth checking.
    bool idle() const;
    LinkFault fail(BOOL exchanged);
    // Close without the wait guard (a failing exchange inside a wait closes the link too).
    LinkStatus closeLink();
    template <class Command> LinkStatus run(Command command);
    // run() for a reading: the value comes with a done or refused answer.
    template <class T, class Command> LinkResult<T> read(Command command);
    // The answer of an exchange that read value: fail() unless it was done; a refusal keeps the value.
    template <class T> LinkResult<T> answer(BOOL exchanged, int error, T value);
    // Stop (true) or Cancel (false) of the running job.
    LinkStatus endJob(bool stopping);
    LinkStatus sendLightSource();
    LinkStatus sendDetectorUnit(int unit);
    // Repeats a check until the operation ends, paced, at most the wait time-out.
    template <class Check> LinkStatus waitOperation(Check check);
    // The stage wait: the status window in that mode, the check until the operation ends, the
    // cancel when asked. *ended: the progress the operation ended with (only when it ended).
    template <class Check, class CancelCommand>
    LinkStatus waitStage(int mode, Check check, CancelCommand cancel, WORD* ended, bool* cancelled);
    template <class CancelCommand> LinkResult<bool> cancelIfRequested(CancelCommand cancel);
    using Uv3Action = BOOL (*)(Uv3SystemHandle, int*);
    using Uv3Check = BOOL (*)(Uv3SystemHandle, int*, WORD*);
    // A move to a fixed place under the stage wait; true when it ended there.
    LinkResult<bool> moveStageTo(Uv3Action move, Uv3Check check, Uv3Action cancel);
    // The stage wait of an operation whose answer is "cancelled".
    template <class Check, class CancelCommand>
    LinkResult<bool> waitStageCancellable(int mode, Check check, CancelCommand cancel);
    // The unit's gains (detectors it lacks skipped): the settings' values, or 0 each.
    LinkStatus sendGains(int unit, bool zero);
    LinkStatus cleanUpStageSequence();

    Settings m_settings;
    Uv3SystemHandle m_handle = nullptr;
    int m_state = NoLink;
    ScanAcquisition m_scan;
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
