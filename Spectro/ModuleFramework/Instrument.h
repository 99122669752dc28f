// CInstrument: a module's one door to the current instrument's driver object.
//
// The wrapper holds the driver's six instrument interfaces (or none, when the driver lacks one of
// them), makes every driver call under the driver's lock, keeps the result of the last call,
// tracks whether the instrument is connected (a communication time-out anywhere disconnects it),
// converts between the driver's 0-based photometric modes and the modules' 1-based ones, shows the
// message that belongs to a driver error, and saves and loads the driver's settings through its
// IPersistStream in a stream "Instrument Settings" of a compound file in memory.
//
// Threads: calls into one driver object are serialised whoever makes them: every wrapper built on
// the same driver (found by its IUnknown identity) shares one re-entrant lock, so the document,
// its scan worker and the photometer status bar never meet inside the driver. Message boxes are
// shown on the user-interface thread: from another thread the box is queued there and the call
// answers IDOK at once (every box of the wrapper that can come from a worker has only OK).
#pragma once

#include "Container/Interfaces/ISpectroInstrument.h"
#include "Platform/Storage/Storage.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class QWidget;

namespace Spectrum {

// The descriptive texts of an instrument as the instrument bar keeps them.
class ORVEXA_EXPORT CInstrumentUserInfo {
public:
    virtual ~CInstrumentUserInfo();

    // The name from the instrument bar, the rest from TEVGetInstrumentUserInfo (whose result is
    // ignored, as a missing instrument bar leaves the texts empty).
    static CInstrumentUserInfo fromInstrumentBar(const QString& name);

    QString m_strName;           // the name under which the instrument bar lists the instrument
    QString m_strInfo;           // the model text
    QStringList m_arrItemNames;  // labels of the information items
    QStringList m_arrItemValues; // their values, parallel to the labels
};

class ORVEXA_EXPORT CInstrument {
public:
    // Which texts the error and prompt boxes show: the English ones of the photometric, kinetics
    // and status-bar builds, or the spectrum module's (by their string ids).
    enum class Texts { English, Spectrum };

    CInstrument(IUnknown* driver, const CInstrumentUserInfo* info, Texts texts = Texts::English);
    virtual ~CInstrument();
    CInstrument(const CInstrument&) = delete;
    CInstrument& operator=(const CInstrument&) = delete;

    void GetUserInfo(CInstrumentUserInfo* out) const;
    BOOL IsConnected() const;
    HRESULT GetLastResult() const;
    // Whether the driver answered all six interfaces.
    bool HasDriver() const { return m_pInstrument != nullptr; }
    // The measurement jobs that use the instrument now: each raises the count as it starts and
    // lowers it as it ends (never below 0); a time-out sets it to 0. Any thread.
    void IncrementBusyCount() { ++m_nBusyCount; }
    void DecrementBusyCount();
    int GetBusyCount() const { return m_nBusyCount.load(); }

    // ISpectroInstrument
    HRESULT Connect();
    HRESULT Disconnect();
    HRESULT GetName(char* buffer, int size); // shows a failure itself
    HRESULT InitializeInstrument(QWidget* parent);
    HRESULT GetInitStatus(BOOL* status); // 0: not initialised
    HRESULT IsBusy(BOOL* busy);
    HRESULT StartMeasurement();
    HRESULT StopMeasurement();
    // Connect; when connected and not initialised, InitializeInstrument. The last call's result.
    HRESULT ConnectAndInitialize(QWidget* parent);
    // The new connection state: connected when the driver answers S_OK or busy.
    BOOL CheckCommunication();

    // ISpectroInstrumentScan
    HRESULT StartBaselineCorrection(double wl1, double wl2);
    HRESULT GetSlitWidth(int* index);
    HRESULT GetSlitWidthList(VARIANT* texts);
    HRESULT GetWavelengthRange(double* minimum, double* maximum);
    HRESULT GetScanRange(double* start, double* end);
    HRESULT SetScanRange(double wl1, double wl2);
    HRESULT SetSlitWidth(int index);
    // The text of the current slit width in the driver's list; empty when the list cannot be read
    // or the driver's index lies outside it. The result of the last driver call.
    HRESULT GetSlitWidthText(QString& text);
    // Timing queries of the scan interface: their results are neither kept nor a time-out's.
    HRESULT GetWavelengthMoveTime(double from, double to, double* ms);
    HRESULT GetLampChangeWavelength(double* nm);
    // Checks the communication first: a result other than S_OK or busy ends the move.
    HRESULT GoToWavelength(double nm);
    HRESULT GetInstrumentStatus(long* status); // shows a failure itself
    HRESULT GetCurrentData(double* wavelength, double* value);

    // ISpectroInstrumentSettings. Photometric modes are 1-based here: 1 T%, 2 Abs, 3 energy, 4 R%.
    HRESULT AutoZero();
    HRESULT GetDataPoint(double* x, double* y, long index, long* state);
    HRESULT GetPhotometricMode(int* mode);
    // Sets the mode, then applies the settings when the instrument answers.
    HRESULT SetPhotometricMode(int mode);
    HRESULT GetPhotometricModeList(VARIANT* names, VARIANT* units);
    HRESULT GetSamplingInterval(int* index);
    HRESULT GetSamplingIntervalList(VARIANT* texts);
    HRESULT GetScanSpeed(int* index);
    HRESULT GetScanSpeedList(VARIANT* names);
    // Whether the baseline runs at the scan settings (the driver's optional answer; FALSE, with
    // S_OK, from a driver that does not say).
    HRESULT GetBaselineUsesScanSettings(BOOL* uses);
    HRESULT SetMeasurementMode(int mode); // 0 spectrum, 1 time course
    HRESULT ApplySettings();
    HRESULT SetSamplingInterval(int index); // -1: the driver's first
    HRESULT SetScanSpeed(int index);        // -1: the driver's first
    // Time-course settings, in seconds.
    HRESULT SetTimeInterval(double seconds);
    HRESULT SetMeasurementTime(double seconds);
    HRESULT HasPropertyPage(long page, BOOL* has);
    HRESULT GetPropertyPageNames(VARIANT* names);
    HRESULT GetPropertyPage(long page, IUnknown** page_);
    // The sampling interval for a scan range rangeWidth nm wide: the smallest listed interval not
    // below (rangeWidth + 1) / 1800, or the largest one. FALSE when the list cannot be read or is
    // empty.
    BOOL GetSamplingIntervalValue(double* value, int* index, double rangeWidth);

    // ISpectroInstrumentCellChanger
    HRESULT GetCellPosition(long* cell); // 0-based
    HRESULT GetCellCount(long* count);
    HRESULT GetUsedCellCount(long* count);
    HRESULT MoveToCell(long cell);
    HRESULT IsCellChangerAttached(BOOL* attached);
    HRESULT InitializeCellChanger();
    // The changer's timing (kept as the last result; a time-out does not disconnect).
    HRESULT GetCellMoveTime(long* ms);
    HRESULT GetCellTravelTime(long cells, long* ms);
    HRESULT IsCellChangerBusy(BOOL* busy);

    // ISpectroInstrumentSipper
    HRESULT ExecuteSipperOperation(long operation, BOOL flag); // 1 sip, 2 sip and rinse, 3 rinse, 4 reset
    HRESULT AdvanceSipperSequence(long* state, long parameter);
    HRESULT GetSipperSequenceStatus(long* state, long* remaining);
    HRESULT GetPumpSpeedList(VARIANT* texts);
    HRESULT GetStartKeyStatus(BOOL* pressed);
    HRESULT IsSipperAttached(BOOL* attached);
    HRESULT StopPump();
    HRESULT GetSipperType(long* type);
    HRESULT IsSipperBusy(BOOL* busy);

    // ISpectroInstrumentAdvise
    HRESULT AdviseHistory(IUnknown* sink);
    HRESULT UnadviseHistory();

    // Shows the message of a driver result with an OK button and returns the box's answer;
    // S_OK shows nothing and returns 0. A time-out or the retry limit also disconnects.
    int ReportError(HRESULT hr);
    // The text ReportError shows for hr.
    QString ErrorText(HRESULT hr) const;
    // The driver's words on the last failed connection or lost line (the port, its device and
    // the reason); empty when it gave none.
    QString FailureWords() const;
    void OnTimeout();
    // Ask the user to prepare the cell changer or to confirm the sipper: IDOK or IDCANCEL.
    int PromptCellChangerInitialization();
    int PromptSipperInstallation();
    // The same question before a run that uses the sipper.
    int PromptSipperConfirmation() { return PromptSipperInstallation(); }

    // The driver's settings. SaveSettings creates the lock bytes when *lockBytes is null (they are
    // the caller's then) and rewrites the compound file in them otherwise.
    HRESULT GetPersistStream(IPersistStream** out);
    HRESULT SaveSettings(ILockBytes** lockBytes);
    HRESULT LoadSettings(ILockBytes* lockBytes);
    HRESULT SaveSettingsToStorage(IStorage* storage);
    HRESULT LoadSettingsFromStorage(IStorage* storage);
    HRESULT SaveToStream(IStream* stream);
    HRESULT LoadFromStream(IStream* stream);

    // The stream that holds the driver's settings.
    static const QString SettingsStreamName; // "Instrument Settings"
    // The lock shared by every wrapper of one driver object (found by its identity); a null
    // driver gets a lock of its own.
    static std::shared_ptr<std::recursive_mutex> driverLock(IUnknown* driver);

private:
    template <class I, class F> HRESULT call(const ComPtr<I>& iface, F&& f, bool timeoutHandling = true);
    void releaseInterfaces();
    int showMessage(UINT id, const QString& english, UINT style);

    ComPtr<ISpectroInstrument> m_pInstrument;
    ComPtr<ISpectroInstrumentScan> m_pScan;
    ComPtr<ISpectroInstrumentSettings> m_pSettings;
    ComPtr<ISpectroInstrumentCellChanger> m_pCellChanger;
    ComPtr<ISpectroInstrumentSipper> m_pSipper;
    ComPtr<ISpectroInstrumentAdvise> m_pAdvise;
    BOOL m_bConnected = FALSE;
    std::atomic<int> m_nBusyCount{0};
    HRESULT m_hrLast = S_OK;
    std::shared_ptr<std::recursive_mutex> m_cs;
    CInstrumentUserInfo m_userInfo;
    Texts m_texts;
};

} // namespace Spectrum
