// CUVControl: the driver object that every serial-generation family shares. It holds the
// measurement settings and the history sink and implements the instrument interfaces over the
// cmdlink32 exports, with collaborators for the link (SerialLink.h), the runs (SerialRuns.h), the
// cell changer, the sipper units and the settings record. A family class fixes its system type, lamp
// change wavelength, ranges, move-time rule, name and lists.
//
// Calls into one object are serialised by the object's gate (SlotGuard.h): no window runs under
// its lock, and calls during one answer busy. A background run fills its buffer on cmdlink32's
// worker; the object reads the running flag and count.
#pragma once

#include "Common/TevUtil/WaitCursor.h"
#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Instruments/CmdLink32/CmdLink32.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/DriverStrings.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialCellChanger.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialLink.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialRuns.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialSipper.h"
#include "Spectro/Instruments/UVComSrc/Shared/SlotGuard.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace UVCom {

using Platform::Com::ComObject;

// cmdlink32 code to HRESULT (0 is S_OK; unknown codes E_UNEXPECTED).
HRESULT translateLinkError(int code);

// Texts of the driver's string table (the built-in English texts).
QString driverString(int id);
// The same text from the language library registered for a family build's class id in the
// thread's language, when one is installed and has it; else the built-in text.
QString driverString(int id, const CLSID& family);
// A message of that table through the message service, captioned with the application name
// (string captionId: the family's model name).
// Answers the box's button (IDOK, IDCANCEL ...).
int showDriverMessage(int id, unsigned style, QWidget* parent, int captionId = IDS_NAME_RX230);
// The wait cursor while an instrument command runs.
using ScopedWaitCursor = TevUtil::CWaitCursor;
// The error box that matches an instrument HRESULT (owner: the window that owns the box, or none).
void ReportInstrumentError(HRESULT hr, QWidget* owner, int captionId = IDS_NAME_RX230);
// Returns once more than ms milliseconds have passed on the tick count, sleeping meanwhile; two
// readings more than 5000 ms apart (a suspended machine) start the wait over.
void WaitMilliseconds(DWORD ms);

// The command level from which the instrument drives every accessory (below it: 3 and lower).
inline constexpr int CommandLevelAllAccessories = 2;

// Measurement states.
enum DriverState { NotConnected = 0, Idle = 1, SpectrumRun = 2, TimeCourseRun = 3, BaselineRun = 4 };

// Accessory codes, and the multi-cell units among them.
enum Accessory { NoAccessory = 0, SixCell = 1, CellPositioner = 2, Sipper = 3, EightMicrocell = 4,
                 SixteenMicrocell = 5, TwelveCell = 6, SyringeSipper = 7 };
bool isCellChanger(int accessory);
bool isSipper(int accessory); // the sipper or the syringe sipper
int cellCountOf(int accessory);                // 0 for no multi-cell unit
int cellMoveTimeOf(int accessory);             // ms of one move; 3000 without a unit
int cellTravelTimeOf(int accessory, long cells); // ms over that many cells; 5000 without a unit
// Entries of a family's slit-width and sampling-interval lists, by system type.
int slitCountOf(int systemType);
int samplingCountOf(int systemType);

class CInstrumentPPage;
class CAttachmentPPage;
struct FamilyModel;

class CUVControl : public ComObject<ISpectroInstrument, ISpectroInstrumentSettings, ISpectroInstrumentScan,
                                    ISpectroInstrumentCellChanger, ISpectroInstrumentSipper, IPersistStream,
                                    ISpectroInstrumentAdvise> {
public:
    ~CUVControl() override;

    // ISpectroInstrument
    HRESULT ShowConfigDialog(QWidget* parent) override;
    HRESULT Connect() override;
    HRESULT Disconnect() override;
    HRESULT GetIcons(QIcon* small, QIcon* large) override;
    HRESULT GetName(char* buffer, int size) override;
    HRESULT Reserved(void*) override { return E_NOTIMPL; }
    HRESULT InitFromRegistry(const Platform::Registry::Key& root, const char* instrumentKey) override;
    HRESULT InitializeInstrument(QWidget* parent) override;
    HRESULT CheckCommunication() override;
    HRESULT IsBusy(BOOL* busy) override;
    HRESULT GetInitStatus(BOOL* initialized) override;
    // The same query with the instrument's command level (0, 1 or 2).
    HRESULT readInitStatus(BOOL* initialized, int* commandLevel);
    HRESULT StartMeasurement() override;
    HRESULT StopMeasurement() override;

    // ISpectroInstrumentSettings
    HRESULT AutoZero() override;
    HRESULT GetMeasurementMode(int* mode) override;
    HRESULT GetMeasurementModeList(VARIANT* names) override;
    HRESULT GetDataPoint(double* x, double* y, long index, long* state) override;
    HRESULT GetLightSourceList(VARIANT* names) override;
    HRESULT GetLampStatus(long lamp, BOOL* on) override;
    HRESULT Reserved2(void*, void*) override { return E_NOTIMPL; }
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
    HRESULT Reserved3(void*, void*, void*) override { return E_NOTIMPL; }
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
    HRESULT GetWavelengthMoveTime(double from, double to, double* ms) override;
    HRESULT GetInstrumentStatus(long* status) override;
    HRESULT GetLampChangeWavelength(double* nm) override;

    // ISpectroInstrumentCellChanger
    HRESULT GetCellPosition(long* cell) override;
    HRESULT GetCellCount(long* count) override;
    HRESULT GetUsedCellCount(long* count) override;
    HRESULT MoveToCell(long cell) override;
    HRESULT GetCellMoveTime(long* ms) override;
    HRESULT GetCellTravelTime(long cells, long* ms) override;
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
    // Ends a sip or rinse that waits (for the start key or a dwell time) at once, then stops the
    // syringe pump.
    HRESULT StopPump() override;
    HRESULT GetSipperType(long* type) override;

    // IPersistStream: the class id, then the 32 settings fields (SerialSettingsRecord.h).
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;

    // ISpectroInstrumentAdvise
    HRESULT Advise(IUnknown* sink) override;
    HRESULT Unadvise() override;

    // Maintenance operations for the driver's pages.
    // A background fine baseline over the whole range (families of system types 2, 6 and 9).
    HRESULT StartFineBaseline();
    // Minutes a lamp has been lit (0 the D2 lamp, 1 the WI lamp): E_UNEXPECTED, still connected,
    // when the firmware lacks the command; reset to zero.
    HRESULT GetLampUsedTime(int lamp, double* minutes);
    HRESULT ResetLampUsedTime(int lamp);
    // Lines for the instrument's history, when a sink is registered (one array).
    void addHistoryLines(const QStringList& lines);
    // The wavelength the instrument stands at, tenths of a nanometre.
    HRESULT GetScanWavelength(int* tenths);
    // Zero-order light: energy mode, the WI lamp as source, the gains at 0, wavelength 0; any
    // failure disconnects. Leaving it goes back to the wavelength given and applies the settings.
    HRESULT SetZeroOrderLight();
    HRESULT LeaveZeroOrderLight(int returnTenths);
    // Locks the optical bench for transport; the driver is disconnected whatever the outcome.
    HRESULT LockPhotometer();

    // Accessory operations for the accessory page's panels, with the panel's values (its accessory
    // need not be stored yet). Each needs the link and the idle state.
    HRESULT InitializeChanger(int changerType); // 1..5; nothing is sent below command level 2
    HRESULT PumpSipper(int speed, int seconds); // the sipper's pump, negative seconds pump back
    HRESULT SetSipperLed(bool on);              // the syringe sipper's LED
    HRESULT DriveSyringe(int speed, int mode, int amount); // one stroke, amount in hundredths of a ml
    HRESULT IsSyringeInitialized(BOOL* initialized);

    // The sipper and syringe sipper with their parameters (read and written under the object's
    // lock, as the pages do).
    const CSerialSipper& sipperUnit() const { return m_sipper; }
    CSerialSipper& sipperUnit() { return m_sipper; }
    // The multi-cell unit and the cells a method uses (under the object's lock, as above).
    const CSerialCellChanger& cellChanger() const { return m_cells; }
    CSerialCellChanger& cellChanger() { return m_cells; }

    // State, for the family classes and tests.
    const FamilyModel& model() const { return *m_model; }
    const CLSID& classId() const { return m_classId; }
    // A text of the string table in this build's language (its class id's language library).
    QString text(int id) const { return driverString(id, m_classId); }
    int state() const { return m_link.state(); }
    int systemType() const { return m_link.systemType(); }
    int port() const { return m_port; }
    size_t scanBufferBytes() const { return m_runs.scanBufferBytes(); }
    const CSerialRuns::StopCounts& runStops() const { return m_runs.stopCounts(); }
    int familyCode() const { return m_familyCode; }
    bool settingsChanged() const { return m_settingsChanged; }
    void markSettingsChanged() { m_settingsChanged = true; }
    int lampChangeWavelength() const { return m_lampChangeWavelength; }
    void setLampChangeWavelength(int tenths) { m_lampChangeWavelength = tenths; }
    const QStringList& slitWidths() const { return m_slitWidths; }

protected:
    // The family's row of the model table and the build's class id.
    CUVControl(const FamilyModel& model, const CLSID& classId);

    const FamilyModel* m_model;
    int m_familyCode = -1;
    CLSID m_classId{};                         // the family's; recorded in the settings stream
    int m_lampChangeWavelength = 3600;         // tenths of a nanometre
    std::vector<unsigned> m_samplingIntervals; // hundredths of a nanometre
    QStringList m_slitWidths;
    std::unique_ptr<CInstrumentPPage> m_instrumentPage; // page 0, made by the family
    std::unique_ptr<CAttachmentPPage> m_attachmentPage; // page 1

private:
    friend class CInstrumentPPage; // the pages edit the settings under the object's lock
    friend class CAttachmentPPage;

private:
    // A stored value to the caller (0x80040001 before InitFromRegistry, E_POINTER for no place).
    template <typename T, typename V> HRESULT readStored(T* out, V value) const
    {
        return readStoredValue(m_gate, out, value);
    }
    // A setting stored when valid (E_INVALIDARG otherwise), marking the settings changed.
    HRESULT storeSetting(int& field, int value, bool valid);
    void addHistory(const QStringList& lines); // to the history sink, one array
    // An accessory above 3 at a command level below 2 becomes none (true when it did); the
    // message that says so is shown outside the lock.
    bool resetUnsupportedAccessory(int level, int& accessory) const;
    void showUnsupportedAccessory(SlotGuard& guard);
    HRESULT validate();                            // before apply, run start and baseline start
    HRESULT applyLocked();
    HRESULT goToWavelengthLocked(double nm);
    HRESULT lampUsedTimeLocked(int lamp, double* minutes);
    HRESULT dataPointLocked(double* x, double* y, long index, long* state);
    int samplingCode() const;
    bool wavelengthInRange(int tenths) const;     // by system type
    // Both ends in tenths (*a, *b); true when both lie in the family's range.
    bool rangeInTenths(double wl1, double wl2, int* a, int* b);
    HRESULT startBaseline(bool fine);

    // What the gate reads of this object (under its lock).
    struct GateState : GateView {
        explicit GateState(const CUVControl& control) : self(control) {}
        bool initialised() const override { return self.m_initialised; }
        bool linked() const override { return self.m_link.handle() != nullptr; }
        bool idle() const override { return self.m_link.state() == Idle; }
        const CUVControl& self;
    };
    GateState m_gateState{*this};
    mutable DriverGate m_gate{m_gateState}; // every slot enters through it
    CSerialLink m_link; // its collaborators' access to the link too (under the object's lock)
    CSerialRuns m_runs{m_link};
    bool m_initialised = false;
    Platform::Registry::Key m_registryRoot; // the root InitFromRegistry was given
    QString m_portSettingsKey;
    int m_appliedPhotometricMode = 1;
    ComPtr<IHistoryAdviseSink> m_history;
    bool m_settingsChanged = false;

public:
    // Settings (tenths of a nanometre and of a second, as stored).
    int m_port = 1;
    int m_photometricMode = 1; // 0 transmittance, 1 absorbance, 2 energy, 3 reflectance
    int m_slitIndex = 0;
    int m_scanSpeed = 0;
    int m_samplingIndex = 0;
    int m_timeInterval = 1;
    int m_measurementTime = 100;
    int m_detector = 0;
    int m_pmtGain = 0;
    int m_pbsGain = 0;
    int m_lightSourceMode = 0;
    int m_scanStart = 7000;
    int m_scanEnd = 4000;
    int m_detectorChangeWavelength = 8300;
    int m_counterDirection = 0;
    int m_detectorMode = 0;
    int m_slitProgram = 0;
    int m_measurementMode = 0;
    int m_accessory = 0;

private:
    CSerialSipper m_sipper{m_link, m_accessory};
    CSerialCellChanger m_cells{m_link, m_accessory};
};

} // namespace UVCom
