// The instrument link object of the newer-generation drivers: the settings block, the instrument's
// long-running jobs, and the buffer and worker thread of a data acquisition, over the exchange core
// (CVantorLink) that holds the cmdlink3 link; the stage, the cell changer and the sipper units are
// collaborators over the same core, reached through this object. Every operation answers a
// LinkResult: NoLink without a link, Busy when the link is not idle and InvalidArgument for bad
// arguments; otherwise it runs its commands and names cmdlink3's last code, closing the link when an
// exchange itself failed.
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Base/WinError.h"
#include "Spectro/Instruments/CmdLink3/CmdLink3.h"
#include "Spectro/Instruments/UVComSrc/Shared/LinkResult.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/StageStatus.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorCellChanger.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorLink.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorScan.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorSipper.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorStage.h"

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

class CVantorDevice {
public:
    using State = CVantorLink::State;
    using enum CVantorLink::State;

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
    using StagePosition = CVantorStage::Position;
    using StageEmergencyStop = CVantorStage::EmergencyStop;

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
    LinkResult<Uv3XYStageVersionInfo> GetXYStageVersion() { return m_stage.GetXYStageVersion(); }
    LinkStatus SetEmergencyStopDisable(bool disable) { return m_stage.SetEmergencyStopDisable(disable); }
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
    // The multi-cell changer (CVantorCellChanger holds what these do).
    CVantorCellChanger& cellChanger() { return m_cells; }
    LinkStatus InitializeMultiCell(int attachmentType) { return m_cells.InitializeMultiCell(attachmentType); }
    LinkResult<int> GetMultiCellType() { return m_cells.GetMultiCellType(); }
    LinkStatus MoveToCell(int cell) { return m_cells.MoveToCell(cell); }
    LinkResult<int> GetCellPosition() { return m_cells.GetCellPosition(); }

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
    // The sipper units, the sample changer's signal and the start switch (CVantorSipper holds what
    // these do).
    CVantorSipper& sipper() { return m_sipper; }
    LinkStatus SetSampleChangerSignal(int signal) { return m_sipper.SetSampleChangerSignal(signal); }
    LinkStatus ControlSipper(int speed, int time, int direction)
    {
        return m_sipper.ControlSipper(speed, time, direction);
    }
    LinkStatus InitializeSyringeSipper() { return m_sipper.InitializeSyringeSipper(); }
    LinkStatus ControlSyringeSipper(int speed, int amount, int mode)
    {
        return m_sipper.ControlSyringeSipper(speed, amount, mode);
    }
    LinkResult<bool> IsSyringeSipperInitialized() { return m_sipper.IsSyringeSipperInitialized(); }
    LinkStatus SetSipperLED(bool on) { return m_sipper.SetSipperLED(on); }
    LinkResult<int> GetSipperKey() { return m_sipper.GetSipperKey(); }
    LinkStatus SetStartSwitchLED(bool on) { return m_sipper.SetStartSwitchLED(on); }

    // The X-Y stage (CVantorStage holds what these do).
    CVantorStage& stage() { return m_stage; }
    LinkResult<bool> InitializeXYStage() { return m_stage.InitializeXYStage(); }
    LinkResult<bool> IsXYStageInitialized() { return m_stage.IsXYStageInitialized(); }
    LinkStatus MoveXYStage(int x, int y) { return m_stage.MoveXYStage(x, y); }
    LinkResult<bool> MoveXYStageToBase() { return m_stage.MoveXYStageToBase(); }
    LinkResult<bool> MoveXYStageToDetach() { return m_stage.MoveXYStageToDetach(); }
    LinkResult<StagePosition> GetXYStagePosition() { return m_stage.GetXYStagePosition(); }
    LinkStatus SetXYStageAxisType(int type) { return m_stage.SetXYStageAxisType(type); }
    LinkStatus SetXYStageMeasurementMode(int mode) { return m_stage.SetXYStageMeasurementMode(mode); }
    LinkStatus SetXYStageSequenceFlag(bool flag) { return m_stage.SetXYStageSequenceFlag(flag); }
    LinkResult<bool> GetXYStageSequenceFlag() { return m_stage.GetXYStageSequenceFlag(); }
    LinkStatus WriteXYStageSequence(std::span<const BYTE> data) { return m_stage.WriteXYStageSequence(data); }
    LinkStatus DeleteXYStageSequence() { return m_stage.DeleteXYStageSequence(); }
    LinkStatus StartXYStageSequence(int mode, int value) { return m_stage.StartXYStageSequence(mode, value); }
    LinkResult<WORD> CheckXYStageSequence() { return m_stage.CheckXYStageSequence(); }
    LinkStatus CancelXYStageSequence() { return m_stage.CancelXYStageSequence(); }
    LinkResult<Uv3XYStageSequenceStatus> GetXYStageSequenceStatus()
    {
        return m_stage.GetXYStageSequenceStatus();
    }
    LinkResult<StageEmergencyStop> GetXYStageEmergencyStop() { return m_stage.GetXYStageEmergencyStop(); }
    LinkResult<bool> WaitXYStageSequence() { return m_stage.WaitXYStageSequence(); }

    // Shows a message of the string table in the middle of an operation (a message box by
    // default); the driver object puts its own, which lets go of its lock for the box.
    void setNoticeHandler(std::function<void(UINT)> handler) { m_noticeHandler = std::move(handler); }
    void showNotice(UINT id);

    void setStageStatusWindow(std::shared_ptr<IStageStatusWindow> window)
    {
        m_stage.setStatusWindow(std::move(window));
    }
    const std::shared_ptr<IStageStatusWindow>& stageStatusWindow() const { return m_stage.statusWindow(); }
    LinkStatus ShowStageStatus(int mode) { return m_stage.ShowStatus(mode); }
    void CloseStageStatus() { m_stage.CloseStatus(); }
    bool stageStatusShown() const { return m_stage.statusShown(); }
    LinkResult<bool> CancelPositionMoveIfRequested() { return m_stage.CancelPositionMoveIfRequested(); }
    LinkResult<bool> CancelDetachMoveIfRequested() { return m_stage.CancelDetachMoveIfRequested(); }
    LinkResult<bool> CancelBaseMoveIfRequested() { return m_stage.CancelBaseMoveIfRequested(); }
    LinkResult<bool> CancelStageInitializationIfRequested()
    {
        return m_stage.CancelStageInitializationIfRequested();
    }
    LinkResult<bool> CancelSequenceIfRequested() { return m_stage.CancelSequenceIfRequested(); }
    static bool EnableMainWindow(bool enable) { return CVantorStage::EnableMainWindow(enable); }
    void setStageSequenceCleanup(bool cleanup) { m_stage.setSequenceCleanup(cleanup); }
    bool stageSequenceCleanup() const { return m_stage.sequenceCleanup(); }
    void setSequenceTransferred(bool transferred) { m_stage.setSequenceTransferred(transferred); }
    bool sequenceTransferred() const { return m_stage.sequenceTransferred(); }
    void setEmergencyStopDisabled(bool disabled) { m_stage.setEmergencyStopDisabled(disabled); }
    bool emergencyStopDisabled() const { return m_stage.emergencyStopDisabled(); }

    // The current value through the Tc commands (the first reading starts one).
    void setTcReading(bool on) { m_tcReading = on, m_tcFirstPending = on; }
    bool tcReading() const { return m_tcReading; }
    // The instrument's multi-cell type for an attachment type 1..6 (0 for any other).
    static int MultiCellTypeOf(int attachmentType)
    {
        return CVantorCellChanger::MultiCellTypeOf(attachmentType);
    }

    // Detector 0's gain steps; the settings keep an index into them.
    static constexpr int GainSteps[8] = {10, 39, 53, 73, 99, 134, 185, 220};
    // The entries of a detector unit's change table, highest wavelength first; their count.
    int BuildDetectorChangeTable(int unit, WavelengthEntry table[3]) const;
    WORD baselineEndStatus() const { return m_baselineEndStatus; }
    // 0 spectrum scan, 1 time scan (the sector runs fast in a time scan).
    void setMeasurementMode(int mode) { m_measurementMode = mode; }
    // How long an operation or stage wait lets the instrument run: Open takes the link's
    // "Timeout" (milliseconds, 60 s when it is not set).
    void setWaitTimeoutMs(int ms) { m_link.setWaitTimeoutMs(ms); }
    int waitTimeoutMs() const { return m_link.waitTimeoutMs(); }
    // True while a stage or operation wait runs; every other call then answers Busy.
    bool waiting() const { return m_link.waiting(); }

    int state() const { return m_link.state(); }
    Uv3SystemHandle handle() const { return m_link.handle(); }
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }

    // How long Stop waits for the worker before it reports a time-out (the worker keeps running
    // and is joined before its buffer or link goes away).
    void setStopWaitMs(int ms) { m_stopWaitMs = ms; }

private:
    // Close without the wait guard (a failing exchange inside a wait closes the link too).
    LinkStatus closeLink();
    // What the link ends and resets before it closes, whatever closes it.
    void linkClosing();
    // Stop (true) or Cancel (false) of the running job.
    LinkStatus endJob(bool stopping);
    LinkStatus sendLightSource();
    LinkStatus sendDetectorUnit(int unit);
    // The unit's gains (detectors it lacks skipped): the settings' values, or 0 each.
    LinkStatus sendGains(int unit, bool zero);

    CVantorLink m_link;
    CVantorStage m_stage{m_link};
    CVantorCellChanger m_cells{m_link};
    CVantorSipper m_sipper{m_link};
    Settings m_settings;
    ScanAcquisition m_scan;
    int m_stopWaitMs = 60000;
    int m_measurementMode = 0;
    WORD m_baselineEndStatus = 0;
    bool m_tcReading = false;
    bool m_tcFirstPending = false;
    std::function<void(UINT)> m_noticeHandler;
};
