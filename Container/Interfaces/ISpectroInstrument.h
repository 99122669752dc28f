// The instrument interfaces that every driver implements, in their slot order: connection and
// measurement, settings and data, scan, cell changer, sipper, the history advise, and the state of a
// driver page. Wavelengths travel in nanometres and times in seconds as doubles; list slots answer
// one-dimensional arrays of BSTR (VT_ARRAY | VT_BSTR) in the caller's VARIANT.
//
// The contract both driver generations answer (the modules call them alike). Each member's line
// says what it answers in these conditions, checked in this order:
//   [window]  one of the driver's own windows (initialisation dialog, message box) is open: every
//             member answers INSTR_E_BUSY and changes nothing (IsBusy: S_OK, busy TRUE);
//   [init]    not initialised from the registry: INSTR_E_NOT_AVAILABLE;
//   [link]    no link to the instrument: E_HANDLE;
//   [busy]    a run or a long operation owns the link: INSTR_E_BUSY, nothing sent;
//   [absent]  the accessory the member needs is not configured: INSTR_E_NO_ACCESSORY;
//   [lost]    an exchange with the instrument failed: its code (INSTR_E_TIMEOUT, INSTR_E_RETRY,
//             INSTR_E_NO_COMMUNICATION ...), the link is closed and later [link] members answer
//             E_HANDLE until Connect succeeds.
// "-" means the condition does not apply: the member answers as in the normal case.
//
// ISpectroInstrument
//   ShowConfigDialog       newer: init; the serial generation runs it without; S_OK whatever the user chose
//   Connect                init; up to five attempts; INSTR_E_TYPE (and no link) for another family
//   Disconnect             link: E_HANDLE; a run is stopped first
//   InitFromRegistry       S_OK, also when already initialised
//   InitializeInstrument   init, link, busy (newer: INSTR_E_NOT_AVAILABLE when the link does not
//                          answer); the dialog is a [window]; S_OK, INSTR_S_INIT_STEP_FAILED or lost
//   CheckCommunication     init, link, busy, lost
//   IsBusy                 init, link; S_OK with TRUE during a run, FALSE once it has ended
//   GetInitStatus          init, link, busy, lost
//   StartMeasurement       init, link, busy, lost
//   StopMeasurement        init, link; INSTR_E_NOT_AVAILABLE when nothing runs
// ISpectroInstrumentSettings: stored values, setters and lists need init only (E_INVALIDARG for
// a value out of range); AutoZero, GetLampStatus, SetLampStatus, ReadSettings and ApplySettings:
// init, link, busy, lost.
//   GetDataPoint           init; INSTR_E_NOT_AVAILABLE (state 2) without run data; an index past
//                          the points received: S_OK with state 2; state 1 marks the last point
// ISpectroInstrumentScan: stored values and setters need init only; StartBaselineCorrection,
// GetCurrentData and GoToWavelength: link, busy, lost (serial also init; newer GoToWavelength
// makes no init test); GetInstrumentStatus: serial reads the instrument (init, link, busy, lost),
// newer answers the last baseline's end status without a test.
// ISpectroInstrumentCellChanger
//   GetCellPosition        init, absent, link, busy, lost
//   MoveToCell             absent, link, busy, lost
//   GetCellCount           init, absent (count 0)
//   GetUsedCellCount       init, absent
//   GetCellMoveTime, GetCellTravelTime   absent, with the family's default time
//   IsCellChangerAttached  S_OK with TRUE or FALSE
//   InitializeCellChanger  absent: a success code (nothing to initialise)
// ISpectroInstrumentSipper
//   DrivePump, GetSipperOperationList, GetPumpSpeedList   init, absent
//   GetSipperSequenceStatus   serial: absent; newer: S_OK with "sipped" (its X-Y stage steps too)
//   GetStartKeyStatus      serial: absent with -1; newer: the start switch every instrument has
//   IsSipperAttached       S_OK with TRUE or FALSE
//   GetSipperType          absent: E_FAIL with -1 (1 syringe sipper, 2 sipper)
// ISpectroInstrumentAdvise
//   Advise                 releases the held sink; E_POINTER for none, E_NOINTERFACE for an object
//                          without IHistoryAdviseSink, else S_OK and the sink is kept
//   Unadvise               S_OK
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"

class QIcon;
class QWidget;

// Driver HRESULTs besides the standard ones.
inline constexpr HRESULT INSTR_S_INIT_STEP_FAILED = static_cast<HRESULT>(0x00040039); // a step of the initialisation failed
inline constexpr HRESULT INSTR_S_REFUSED = INSTR_S_INIT_STEP_FAILED; // newer generation: the instrument refused a command
inline constexpr HRESULT INSTR_E_BUSY = static_cast<HRESULT>(0x800400AA);             // not idle
inline constexpr HRESULT INSTR_E_NOT_AVAILABLE = static_cast<HRESULT>(0x80040001);    // not initialised, or no such item
inline constexpr HRESULT INSTR_E_TYPE = static_cast<HRESULT>(0x80040042);             // wrong instrument type or level
inline constexpr HRESULT INSTR_E_HARDWARE = static_cast<HRESULT>(0x80040039);         // initialisation or accessory failed
inline constexpr HRESULT INSTR_E_TIMEOUT = static_cast<HRESULT>(0x8004041D);
inline constexpr HRESULT INSTR_E_RETRY = static_cast<HRESULT>(0x800404D5);
inline constexpr HRESULT INSTR_E_NO_COMMUNICATION = static_cast<HRESULT>(0x80040072);
inline constexpr HRESULT INSTR_E_PORT_OPEN = static_cast<HRESULT>(0x8004006E);
inline constexpr HRESULT INSTR_E_PORT_SETUP = static_cast<HRESULT>(0x80040005);
inline constexpr HRESULT INSTR_E_TIMER = static_cast<HRESULT>(0x800405AA);
// The accessory a member needs is not configured (both generations answer it alike).
inline constexpr HRESULT INSTR_E_NO_ACCESSORY = E_NOTIMPL;

struct ISpectroInstrument : IUnknown {
    static constexpr IID iid = makeGuid("{C2C0EBB0-5A38-11D0-BC2C-00805F941CD8}");
    // The driver's configuration sheet, modal.
    virtual HRESULT ShowConfigDialog(QWidget* parent) = 0;
    virtual HRESULT Connect() = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT GetIcons(QIcon* small, QIcon* large) = 0;
    virtual HRESULT GetName(char* buffer, int size) = 0;
    virtual HRESULT Reserved(void* argument) = 0;
    virtual HRESULT InitFromRegistry(const Platform::Registry::Key& root, const char* instrumentKey) = 0;
    virtual HRESULT InitializeInstrument(QWidget* parent) = 0;
    virtual HRESULT CheckCommunication() = 0;
    virtual HRESULT IsBusy(BOOL* busy) = 0;
    virtual HRESULT GetInitStatus(BOOL* initialized) = 0;
    virtual HRESULT StartMeasurement() = 0;
    virtual HRESULT StopMeasurement() = 0;
};

struct ISpectroInstrumentSettings : IUnknown {
    static constexpr IID iid = makeGuid("{C2C0EBB1-5A38-11D0-BC2C-00805F941CD8}");
    virtual HRESULT AutoZero() = 0;
    virtual HRESULT GetMeasurementMode(int* mode) = 0;
    virtual HRESULT GetMeasurementModeList(VARIANT* names) = 0;
    // state: 0 a point, 1 the last stored point, 2 not measured (yet).
    virtual HRESULT GetDataPoint(double* x, double* y, long index, long* state) = 0;
    virtual HRESULT Reserved(void* argument) = 0;
    virtual HRESULT GetLightSourceList(VARIANT* names) = 0;
    virtual HRESULT GetLampStatus(long lamp, BOOL* on) = 0;
    virtual HRESULT Reserved2(void* a, void* b) = 0;
    virtual HRESULT GetPhotometricMode(int* mode) = 0;
    virtual HRESULT GetPhotometricModeList(VARIANT* names, VARIANT* units) = 0;
    virtual HRESULT HasPropertyPage(long page, BOOL* has) = 0;
    virtual HRESULT ReadSettings() = 0;
    virtual HRESULT GetPropertyPageNames(VARIANT* names) = 0;
    virtual HRESULT GetPropertyPage(long page, IUnknown** out) = 0;
    virtual HRESULT GetSamplingInterval(int* index) = 0;
    virtual HRESULT GetSamplingIntervalList(VARIANT* texts) = 0;
    virtual HRESULT GetScanSpeed(int* index) = 0;
    virtual HRESULT GetScanSpeedList(VARIANT* names) = 0;
    virtual HRESULT GetTimeInterval(double* seconds) = 0;
    virtual HRESULT GetMinTimeInterval(double* seconds) = 0;
    virtual HRESULT GetMeasurementTime(double* seconds) = 0;
    virtual HRESULT SetMeasurementMode(int mode) = 0;
    virtual HRESULT SetLampStatus(long lamp, BOOL on) = 0;
    virtual HRESULT Reserved3(void* a, void* b, void* c) = 0;
    virtual HRESULT SetPhotometricMode(int mode) = 0;
    virtual HRESULT ApplySettings() = 0;
    virtual HRESULT SetSamplingInterval(int index) = 0;
    virtual HRESULT SetScanSpeed(int index) = 0;
    virtual HRESULT SetTimeInterval(double seconds) = 0;
    virtual HRESULT SetMeasurementTime(double seconds) = 0;
};

struct ISpectroInstrumentScan : IUnknown {
    static constexpr IID iid = makeGuid("{C2C0EBB2-5A38-11D0-BC2C-00805F941CD8}");
    virtual HRESULT StartBaselineCorrection(double wl1, double wl2) = 0;
    virtual HRESULT GetCurrentData(double* wavelength, double* value) = 0;
    virtual HRESULT GetScanRange(double* start, double* end) = 0;
    virtual HRESULT GetSlitWidth(int* index) = 0;
    virtual HRESULT GetSlitWidthList(VARIANT* texts) = 0;
    virtual HRESULT GetWavelengthRange(double* minimum, double* maximum) = 0;
    virtual HRESULT SetScanRange(double wl1, double wl2) = 0;
    virtual HRESULT SetSlitWidth(int index) = 0;
    virtual HRESULT GoToWavelength(double nm) = 0;
    virtual HRESULT GetWavelengthMoveTime(double from, double to, double* ms) = 0;
    virtual HRESULT GetInstrumentStatus(long* status) = 0;
    virtual HRESULT GetLampChangeWavelength(double* nm) = 0;
};

struct ISpectroInstrumentCellChanger : IUnknown {
    static constexpr IID iid = makeGuid("{C2C0EBB3-5A38-11D0-BC2C-00805F941CD8}");
    virtual HRESULT GetCellPosition(long* cell) = 0;
    virtual HRESULT GetCellCount(long* count) = 0;
    virtual HRESULT GetUsedCellCount(long* count) = 0;
    virtual HRESULT IsBusy(BOOL* busy) = 0;
    // A 0-based cell, or -1, -2, -3 for the relative moves.
    virtual HRESULT MoveToCell(long cell) = 0;
    virtual HRESULT GetCellMoveTime(long* ms) = 0;
    virtual HRESULT GetCellTravelTime(long cells, long* ms) = 0;
    virtual HRESULT IsCellChangerAttached(BOOL* attached) = 0;
    virtual HRESULT InitializeCellChanger() = 0;
};

struct ISpectroInstrumentSipper : IUnknown {
    static constexpr IID iid = makeGuid("{C2C0EBB4-5A38-11D0-BC2C-00805F941CD8}");
    virtual HRESULT ControlAutoSampleChanger(long signal) = 0;
    virtual HRESULT DrivePump(long speed, long direction, double amount) = 0;
    virtual HRESULT AdvanceSipperSequence(long* state, long parameter) = 0;
    virtual HRESULT ExecuteSipperOperation(long operation, BOOL flag) = 0;
    virtual HRESULT GetSipperSequenceStatus(long* state, long* remaining) = 0;
    virtual HRESULT GetSipperOperationList(VARIANT* names) = 0;
    virtual HRESULT GetPumpSpeedList(VARIANT* texts) = 0;
    virtual HRESULT GetStartKeyStatus(BOOL* pressed) = 0;
    virtual HRESULT IsBusy(BOOL* busy) = 0;
    virtual HRESULT IsSipperAttached(BOOL* attached) = 0;
    virtual HRESULT StopPump() = 0;
    virtual HRESULT GetSipperType(long* type) = 0;
};

// Receives the driver's text lines for the current instrument's history: a BSTR, a BSTR by
// reference or a one-dimensional array of BSTR. S_OK when taken, S_FALSE when an array could not
// be read, E_FAIL for another type.
struct IHistoryAdviseSink : IUnknown {
    static constexpr IID iid = makeGuid("{C2C0EBB6-5A38-11D0-BC2C-00805F941CD8}");
    virtual HRESULT AddHistory(VARIANT* lines) = 0;
};

struct ISpectroInstrumentAdvise : IUnknown {
    static constexpr IID iid = makeGuid("{C2C0EBB5-5A38-11D0-BC2C-00805F941CD8}");
    // Releases the registered sink, then keeps the new object's IHistoryAdviseSink.
    virtual HRESULT Advise(IUnknown* sink) = 0;
    virtual HRESULT Unadvise() = 0;
};

// The editable state of a driver's property page.
struct ISpectroInstrumentPage : IUnknown {
    static constexpr IID iid = makeGuid("{C2C0EBB7-5A38-11D0-BC2C-00805F941CD8}");
    virtual HRESULT GetEditable(BOOL* editable) = 0;
    virtual HRESULT SetEditable(BOOL editable) = 0;
};

// The widget of a driver's property page object (a CPropertyPage), which a method sheet embeds.
// The driver owns the page; the widget lives as long as the driver object.
struct ISpectroInstrumentPageWidget : IUnknown {
    static constexpr IID iid = makeGuid("{19A4242D-585F-444C-80C5-B6BDDF1C007C}");
    virtual QWidget* PageWidget() = 0;
};
