// CVantorControl: the driver object that both newer-generation families share. It answers the
// instrument interfaces over its instrument link object (CVantorDevice), keeps the measurement
// settings that are not part of the link's settings block, and gives the pages their lists. A family
// class supplies identity, icons, lists, defaults and the timing estimates.
//
// Calls into one object are serialised by the object's gate (SlotGuard.h): no window runs under
// its lock, and calls during one answer busy. The acquisition worker of the link is the only
// other thread; it never touches this object.
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Container/Interfaces/ISpectroInstrumentBaseline.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"
#include "Spectro/Instruments/UVComSrc/Shared/SlotGuard.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/FamilyIcon.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/SipperCycle.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorStringIds.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYSequenceRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <chrono>
#include <mutex>
#include <vector>

class QWidget;
class CCSHelpPPG;

namespace UVCom {

class CConfigPps;
class CVantorControl;

// Makes the X-Y stage maintenance page that the configuration sheet shows with attachment 9 when
// the link works; unset, the sheet makes CXYStageConfig.
using StageMaintenancePageFactory = std::function<std::unique_ptr<CCSHelpPPG>(CVantorControl&)>;
StageMaintenancePageFactory& stageMaintenancePageFactory();
struct StoredSettings;

using Platform::Com::ComObject;

// The accessory codes of the newer generation.
enum AttachmentType {
    AttachNone = 0, AttachSixCell = 1, AttachLM12 = 2, AttachLM14 = 3, AttachSipper = 4, AttachEightMicrocell = 5,
    AttachSixteenMicrocell = 6, AttachTwelveCell = 7, AttachSyringeSipper = 8, AttachXYStage = 9
};
bool isVantorCellChanger(int attachment);
// 6, 8, 16 or 12 for a cell changer, else 0.
int vantorCellCount(int attachment);
// The link's multi-cell type code (1..6) of a cell changer, else 0.
int vantorMultiCellCode(int attachment);
// The attachment's name (IDS_ATTACH_NONE ...), empty for an unknown code.
QString attachmentName(int attachment);

// The detector units of the newer generation (the settings block's arrays are indexed by them) and
// their detectors; as a detector lock, DetectorAuto lets the instrument choose.
enum DetectorUnit { UnitDirect = 0, UnitExternal3 = 1, UnitExternal2 = 2 };
inline constexpr int DetectorUnitCount = 3;
enum DetectorType { DetectorAuto = -1, DetectorPM = 0, DetectorInGaAs = 1, DetectorPbS = 2 };
inline constexpr int DetectorTypeCount = 3;
// "PM", "InGaAs", "PbS", "Auto" for -1; empty for another code.
QString detectorTypeName(int type);

// Wavelengths as the link holds them: hundredths of a nanometre, value x 100 + 0.5 truncated.
int hundredths(double nm);

// The time-constant list (seconds) and the settings block's code for each entry, both ways.
inline constexpr float TimeConstants[8] = {0.0f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f};
inline constexpr int TimeConstantCodeOfIndex[8] = {0, 3, 4, 5, 6, 7, 8, 9};
inline constexpr int TimeConstantIndexOfCode[10] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7};

// What the move-time estimate needs of the settings block (hundredths of a nanometre).
struct MoveTimeInputs {
    int timeConstantCode = 3;
    int gratingChangeWL = 72000;
    int lampChangeWL = 31000;
    int detectorChangeWL[2] = {83000, 165000}; // of the sample detector unit; <= 0 never counts
};
// One direction of a wavelength move, ms (a and b in hundredths, truncated from nm).
long EstimateMoveTime(const MoveTimeInputs& in, int a, int b);
// The mean of both directions, as the scan interface answers it.
double WavelengthMoveTime(const MoveTimeInputs& in, double fromNm, double toNm);

// The cell changers' timings: S_OK for the 6-Cell, LM-12, LM-14, 8- and 16-Microcell holders,
// else the fallback with 0x80040001. The 6-Cell holder's figures differ by family.
struct SixCellTiming {
    long moveMs;
    long perCellMs;
    long baseMs;
};
HRESULT CellMoveTime(int attachment, const SixCellTiming& sixCell, long* ms);
HRESULT CellTravelTime(int attachment, const SixCellTiming& sixCell, long cells, long* ms);

// Texts of the driver's string table (English; string 1 is the family's name, given by the
// family). The pages and dialogs of both families look their texts up here.
QString vantorString(UINT id);
// String 1 of the driver's build: the family class names itself when it is made.
void setFamilyName(const QString& name);

// The driver's error box: one text per HRESULT group, error icon, the family name as caption;
// through the message service, so that it never blocks a test.
void ShowErrorMessage(HRESULT hr, QWidget* owner = nullptr);
// The text ShowErrorMessage shows for an HRESULT.
QString errorMessageText(HRESULT hr);
// Lets the application handle what is waiting, for long operations that poll. FALSE when the
// application is quitting: the operation should end its wait (the quit stays pending).
BOOL PumpPendingMessages();

class CVantorControl
    : public ComObject<ISpectroInstrument, ISpectroInstrumentSettings, ISpectroInstrumentScan,
                       ISpectroInstrumentCellChanger, ISpectroInstrumentSipper, ISpectroInstrumentAdvise,
                       IPersistStream, ISpectroInstrumentBaseline> {
public:
    ~CVantorControl() override;

    // The baseline runs at the scan speed and sampling interval set for scans.
    HRESULT GetBaselineUsesScanSettings(BOOL* uses) override
    {
        if (!uses)
            return E_POINTER;
        *uses = TRUE;
        return S_OK;
    }

    // Whether the family has the external detector units (names and the Reference page).
    virtual BOOL HasExternalDetectorUnits() const { return FALSE; }
    // A detector unit's name for this family (0, 1, 2).
    QString detectorUnitName(int unit) const;

    // ISpectroInstrument
    HRESULT ShowConfigDialog(QWidget* parent) override;
    HRESULT Connect() override;
    HRESULT Disconnect() override;
    HRESULT GetIcons(QIcon* small, QIcon* large) override = 0;
    HRESULT GetName(char* buffer, int size) override = 0;
    HRESULT Reserved(void*) override;
    HRESULT InitFromRegistry(const Platform::Registry::Key& root, const char* instrumentKey) override;
    HRESULT InitializeInstrument(QWidget* parent) override;
    HRESULT CheckCommunication() override;
    HRESULT IsBusy(BOOL* busy) override;
    HRESULT GetInitStatus(BOOL* initialized) override;
    HRESULT StartMeasurement() override;
    HRESULT StopMeasurement() override;

    // ISpectroInstrumentSettings
    HRESULT AutoZero() override;
    HRESULT GetMeasurementMode(int* mode) override;
    HRESULT GetMeasurementModeList(VARIANT* names) override;
    HRESULT GetDataPoint(double* x, double* y, long index, long* state) override;
    HRESULT GetLightSourceList(VARIANT* names) override;
    HRESULT GetLampStatus(long lamp, BOOL* on) override;
    HRESULT Reserved2(void*, void*) override;
    HRESULT GetPhotometricMode(int* mode) override;
    HRESULT GetPhotometricModeList(VARIANT* names, VARIANT* units) override;
    HRESULT HasPropertyPage(long page, BOOL* has) override;
    HRESULT ReadSettings() override;
    HRESULT GetPropertyPageNames(VARIANT* names) override;
    HRESULT GetPropertyPage(long page, IUnknown** out) override;
    HRESULT GetSamplingInterval(int* index) override;
    HRESULT GetSamplingIntervalList(VARIANT* texts) override;
    HRESULT GetScanSpeed(int* index) override;
    HRESULT GetScanSpeedList(VARIANT* names) override;
    HRESULT GetTimeInterval(double* seconds) override;
    HRESULT GetMinTimeInterval(double* seconds) override;
    HRESULT GetMeasurementTime(double* seconds) override;
    HRESULT SetMeasurementMode(int mode) override;
    HRESULT SetLampStatus(long lamp, BOOL on) override;
    HRESULT Reserved3(void*, void*, void*) override;
    HRESULT SetPhotometricMode(int mode) override;
    HRESULT ApplySettings() override;
    HRESULT SetSamplingInterval(int index) override;
    HRESULT SetScanSpeed(int index) override;
    HRESULT SetTimeInterval(double seconds) override;
    HRESULT SetMeasurementTime(double seconds) override;

    // ISpectroInstrumentScan
    HRESULT StartBaselineCorrection(double wl1, double wl2) override;
    HRESULT GetCurrentData(double* wavelength, double* value) override;
    HRESULT GetScanRange(double* start, double* end) override;
    HRESULT GetSlitWidth(int* index) override;
    HRESULT GetSlitWidthList(VARIANT* texts) override;
    HRESULT GetWavelengthRange(double* minimum, double* maximum) override;
    HRESULT SetScanRange(double wl1, double wl2) override;
    HRESULT SetSlitWidth(int index) override;
    HRESULT GoToWavelength(double nm) override;
    HRESULT GetWavelengthMoveTime(double from, double to, double* ms) override = 0;
    HRESULT GetInstrumentStatus(long* status) override;
    HRESULT GetLampChangeWavelength(double* nm) override;

    // ISpectroInstrumentCellChanger
    HRESULT GetCellPosition(long* cell) override;
    HRESULT GetCellCount(long* count) override;
    HRESULT GetUsedCellCount(long* count) override;
    HRESULT MoveToCell(long cell) override;
    HRESULT GetCellMoveTime(long* ms) override = 0;
    HRESULT GetCellTravelTime(long cells, long* ms) override = 0;
    HRESULT IsCellChangerAttached(BOOL* attached) override;
    HRESULT InitializeCellChanger() override;

    // ISpectroInstrumentSipper (IsBusy is the one above)
    HRESULT ControlAutoSampleChanger(long signal) override;
    HRESULT DrivePump(long speed, long direction, double amount) override;
    HRESULT AdvanceSipperSequence(long* state, long parameter) override;
    HRESULT ExecuteSipperOperation(long operation, BOOL flag) override;
    HRESULT GetSipperSequenceStatus(long* state, long* remaining) override;
    HRESULT GetSipperOperationList(VARIANT* names) override;
    HRESULT GetPumpSpeedList(VARIANT* texts) override;
    HRESULT GetStartKeyStatus(BOOL* pressed) override;
    HRESULT IsSipperAttached(BOOL* attached) override;
    HRESULT StopPump() override;
    HRESULT GetSipperType(long* type) override;

    // ISpectroInstrumentAdvise
    HRESULT Advise(IUnknown* sink) override;
    HRESULT Unadvise() override;

    // IPersistStream: the settings stream (SettingsRecord.h).
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;

    // For the family classes, the pages and tests.
    CVantorDevice& device() { return m_device; }
    const CVantorDevice& device() const { return m_device; }
    bool initialised() const { return m_initialised; }
    bool settingsChanged() const { return m_settingsChanged; }
    void setSettingsChanged(bool changed) { m_settingsChanged = changed; }
    bool quickInitialization() const { return m_quickInit; }
    void setQuickInitialization(bool quick) { m_quickInit = quick; }
    bool singleBeam() const { return m_singleBeam; }
    bool srInverse() const { return m_srInverse; }
    void setBeam(bool singleBeam, bool srInverse);
    const std::vector<unsigned>& samplingIntervals() const { return m_samplingIntervals; }
    const std::vector<float>& slitWidths() const { return m_slitWidths; }
    const std::vector<int>& detectorUnits() const { return m_detectorUnits; }
    const std::vector<int>& attachmentTypes() const { return m_attachmentTypes; }
    int attachmentType() const { return m_attachment; }
    void setAttachmentType(int attachment, int usedCells);
    int usedCells() const { return m_usedCells; }
    const QString& instrumentKey() const { return m_instrumentKey; }
    const char* expectedInstrumentType() const { return m_expectedType; }
    bool startSwitchLampLit() const { return m_startSwitchLampLit; }
    CXYSequenceRun& xySequenceRun() { return m_xyRun; }
    const CLSID& classId() const { return m_clsid; }
    // The instrument history: one array of lines to the registered sink, if any.
    bool hasHistorySink() const { return bool(m_history); }
    void addHistory(const QStringList& lines);
    // ApplySettings for the driver's own windows (the initialisation dialog), which run while
    // the slots answer busy.
    HRESULT sendSettings();
    // The start switch's lamp off (before an initialisation), and recorded as not lit.
    HRESULT switchStartSwitchLampOff();

    // The sip-and-rinse cycle: rinses done, and 0 rinsing, 1 sip next, 2 purge next.
    int sipperCycles() const { return m_sipperCycle.rinses(); }
    int sipperSequenceState() const { return m_sequenceState; }
    const CSipperCycle& sipperCycle() const { return m_sipperCycle; }
    CSipperCycle& sipperCycle() { return m_sipperCycle; }

    using SipperParameters = UVCom::SipperParameters;
    using SyringeParameters = UVCom::SyringeParameters;
    QByteArray m_sequenceFileName; // X-Y stage sequence file, at most 511 bytes
    // What the attachment page's OK stores: the whole attachment record; the sequence counters restart.
    void takeAttachmentSettings(int attachment, int usedCells, const SipperParameters& sipper,
                                const SyringeParameters& syringe, const QByteArray& sequenceFile);
    // A copy of the settings block, taken under the object's lock.
    CVantorDevice::Settings settingsCopy() const;
    // What the instrument page's OK stores: its changes to the settings block and the two beam
    // flags; then the fields that follow from the object's own state are recomputed as
    // ApplySettings does. Nothing goes to the instrument.
    void takeInstrumentSettings(const std::function<void(CVantorDevice::Settings&)>& change, bool singleBeam,
                                bool srInverse);
    // The reference unit that the detail sheet chose, written at once.
    void setReferenceDetectorUnit(int unit);
    // The accessory panels' commands: the sipper's pump for seconds at a speed index (negative
    // seconds pump back) and one syringe operation (0 initialise, 1 draw, 2 to the drain, 3 back
    // to the sample; amount in hundredths of a millilitre).
    HRESULT PumpSipper(int speed, int seconds);
    HRESULT DriveSyringe(int speed, int operation, int amount);

protected:
    CVantorControl(const CLSID& clsid, const char* expectedType);

    // What every family sets in its constructor.
    std::vector<int> m_detectorUnits;
    std::vector<int> m_attachmentTypes;
    std::vector<float> m_slitWidths;
    int m_defaultScanSpeed = 1;
    int m_defaultSamplingIndex = 2;

    int m_measurementMode = 0;
    int m_scanSpeed = 1;
    int m_samplingIndex = 2;

    // The inputs of the move-time estimate from the settings block.
    MoveTimeInputs moveTimeInputs() const;

public:
    // The system initialisation dialog, modal; its last result. A test may run the dialog itself.
    HRESULT runInitialization(QWidget* parent, bool quick);
    std::function<void(class CSystemInitDlg&)> initializationRunner;
    // The configuration sheet before it opens, with its pages (for a test to drive it).
    std::function<void(CConfigPps&)> configSheetRunner;
protected:
    // The driver's two property pages (instrument, attachment); owned by the driver.
    IUnknown* m_instrumentPage = nullptr;
    IUnknown* m_attachmentPage = nullptr;
    std::unique_ptr<class CAttachmentPpg> m_attachmentPpg;
    std::unique_ptr<class CInstrumentPpg> m_instrumentPpg;

private:
    HRESULT connectLocked();
    template <typename T, typename V> HRESULT readStored(T* out, V value) const
    {
        return readStoredValue(m_gate, out, value);
    }
    StoredSettings storedSettings() const;
    // Sampling interval, beam mode, S/R data and accumulation from the object's own state (locked).
    void deriveSettings();
    HRESULT sendSettingsLocked();
    void takeStoredSettings(const StoredSettings& s);
    // The sequence file that the X-Y stage holds, as the registry names it.
    QByteArray registeredSequenceFile() const;
    void markChanged() { m_settingsChanged = true; }

    // What the gate reads of this object (under its lock).
    struct GateState : GateView {
        explicit GateState(const CVantorControl& control) : self(control) {}
        bool initialised() const override { return self.m_initialised; }
        bool linked() const override { return self.m_device.handle() != nullptr; }
        bool idle() const override { return self.m_device.state() == CVantorDevice::Idle; }
        const CVantorControl& self;
    };
    CVantorDevice m_device;
    CLSID m_clsid;
    const char* m_expectedType;
    bool m_initialised = false;
    bool m_settingsChanged = false;
    bool m_quickInit = false;
    bool m_singleBeam = false;
    bool m_srInverse = false;
    bool m_startSwitchLampLit = false;
    int m_sequenceState = 0;
    // A transferred X-Y stage sequence stepped by the start switch (sipper interface, X-Y stage).
    CXYSequenceRun m_xyRun{m_device, m_startSwitchLampLit, m_sequenceState};
    int m_runKind = -1; // the measurement mode of the last acquisition started
    int m_attachment = AttachNone;
    // The sipper or syringe sipper and its sip-and-rinse cycle (sipper interface).
    CSipperCycle m_sipperCycle{m_device, m_attachment, m_sequenceState};
    int m_usedCells = 0;
    std::vector<unsigned> m_samplingIntervals; // hundredths of a nanometre
    Platform::Registry::Key m_root;
    QString m_instrumentKey;
    QByteArray m_instrumentKeyBytes;
    ComPtr<IHistoryAdviseSink> m_history;
    GateState m_gateState{*this};
    mutable DriverGate m_gate{m_gateState}; // every slot enters through it (SlotGuard.h)
};

// What a family class supplies through its traits: Family::familyName (string 1),
// Family::iconDigits and Family::sixCell.
template <class Family>
class CVantorFamilyControl : public CVantorControl {
public:
    HRESULT GetIcons(QIcon* small, QIcon* large) override
    {
        return familyIcons(QString::fromLatin1(Family::iconDigits), small, large);
    }
    HRESULT GetName(char* buffer, int size) override
    {
        return copyToBuffer(QByteArray(Family::familyName), buffer, size);
    }
    HRESULT GetWavelengthMoveTime(double from, double to, double* ms) override
    {
        if (ms)
            *ms = WavelengthMoveTime(moveTimeInputs(), from, to);
        return S_OK;
    }
    HRESULT GetCellMoveTime(long* ms) override { return CellMoveTime(attachmentType(), Family::sixCell, ms); }
    HRESULT GetCellTravelTime(long cells, long* ms) override
    {
        return CellTravelTime(attachmentType(), Family::sixCell, cells, ms);
    }

protected:
    CVantorFamilyControl(const CLSID& clsid, const char* expectedType) : CVantorControl(clsid, expectedType)
    {
        setFamilyName(QString::fromUtf8(Family::familyName));
    }
};

} // namespace UVCom
