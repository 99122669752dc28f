// The photometer status bar: a container extension with a docked bar that shows the current
// instrument's live wavelength (or time) and photometric value, moves the monochromator and
// switches the photometric mode with its arrow buttons, tells the module document of the start
// key and of cell changes, and forwards the drivers' history lines to the instrument history.
//
// Threads: the live reading's worker makes the poll's driver calls itself (through the bar's own
// wrapper, serialised per driver) and hands the results to the user-interface thread as a queued
// call, waiting for it to be taken with the pacing time-out. Everything that touches a field, a
// widget, a sink or a message box runs on the user-interface thread. SetData and SetText may come
// from any thread: their display changes are queued to the user-interface thread in call order.
#pragma once

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ISpectroInstrument.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/Instruments/PhotometerBar/Pacing.h"
#include "Spectro/Instruments/PhotometerBar/PhotometerBarWindow.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QDockWidget;
class QWidget;

namespace PhotometerBar {

class CPhotoStatusPropertySheet;

inline constexpr CLSID CLSID_PhotometerBar = makeGuid("{AFC29F2A-7469-11D0-ACA7-444553540000}");
using Spectrum::CLSID_InstrumentHistoryExtension;

// Control ids, also the widgets' object names.
enum : UINT {
    IDC_COURSE_DECREASE = 13121,
    IDC_FINE_DECREASE = 13122,
    IDC_COURSE_INCREASE = 13123,
    IDC_UNITS_DOWN = 13124,
    IDC_UNITS_UP = 13125,
    IDC_DISPLAY = 13126,
};

// The user value computed from a reading r; false when it is not valid for r.
bool ComputeUserValue(int type, double r, double value, double factor, double* out);
// Rounds to one decimal, halves away from zero (the typed wavelength).
double RoundToTenth(double value);
// The lines of a VT_ARRAY | VT_BSTR; false for anything else.
bool SafeArrayToStringArray(const VARIANT* v, QStringList& out);
// The framework's one copy (every module writes the history through it).
using Spectrum::AddInstrumentHistoryEntry;

// What one poll read from the driver (made on the worker or, for DoRead, on the caller's thread).
struct PollResult {
    HRESULT hrKey = E_FAIL;
    BOOL key = FALSE;
    bool cellRead = false;
    HRESULT hrCell = E_FAIL;
    long cell = 0;
    bool modeRead = false;
    HRESULT hrMode = E_FAIL;
    int mode = -1;
    bool dataRead = false;
    HRESULT hrData = E_FAIL;
    double x = 0, y = 0;
    HRESULT hrBusy = E_FAIL; // read last; only a success that says busy counts
    BOOL busy = FALSE;
};

// The display state of the bar. Colours are colour references as the settings store them: an RGB
// value, or a system colour with the high byte set (ResolveColor turns either into a QColor).
struct PhotometerDisplay {
    double m_dX = 0, m_dWLMin = 0, m_dWLMax = 0;
    QStringList m_arrModeUnits;
    int m_nMode = -1;
    double m_dY = 0;
    bool m_bYValid = false;
    double m_dValue = 0, m_dFactor = 0;
    int m_nValueType = 0;
    double m_dUserValue = 0;
    bool m_bUserValueValid = false;
    QString m_strValueLabel;
    QString m_strText;
    int m_nDisplayMode = 1;
    int m_nAcquisitionMode = 0;
    int m_nTimeUnits = 0;
    bool m_bEnableControls = true;
    bool m_bShowControls = true;
    QString m_strFontName = QStringLiteral("Arial");
    int m_nPointSize = 10;
    int m_nWeight = 700;
    bool m_bItalic = false;
    DWORD m_crText = 0x000000, m_crBackground = 0xFFFFFF;
    QString m_strUnits;
    int m_nWLDecimals = 3, m_nMeasurementDecimals = 3, m_nUserDecimals = 3, m_nTimeDecimals = 3;
};

class CPhotometerBar final
    : public QObject,
      public Platform::Com::ComObject<IPhotometerStatus, ITEVExtension, ITEVViewMenu, IHistoryAdviseSink,
                                      ITEVInstrumentBarSink> {
    Q_OBJECT
public:
    CPhotometerBar();
    ~CPhotometerBar() override;

    // ---- IPhotometerStatus
    HRESULT SetUpdating() override;
    HRESULT SetData(double x, double y) override;
    HRESULT Properties() override;
    HRESULT ShowControls(BOOL show) override;
    HRESULT EnableControls(BOOL enable) override;
    HRESULT RefreshControls(int* shown, int* enabled) override;
    HRESULT SetDataFormat(const QString&) override { return E_FAIL; }
    HRESULT SaveConfiguration(const Platform::Registry::Key& key) override;
    HRESULT RestoreConfiguration(const Platform::Registry::Key& key) override;
    HRESULT SetText(const QString& text) override;
    HRESULT SetWavelengthNotification(void (*notify)(double)) override;
    HRESULT SetMeasuringModeSelections(QString*, int) override { return E_FAIL; }
    HRESULT SetCurrentMeasuringMode(int mode) override;
    HRESULT SetMeasuringModeNotification(void (*notify)(int)) override;
    HRESULT SetDisplayMode(int mode) override;
    HRESULT GetDisplayMode(int* mode) override;
    HRESULT SetWLRange(double low, double high) override;
    HRESULT StartUpdate() override;
    HRESULT StopUpdate() override;
    HRESULT Show(BOOL show, BOOL delay) override;
    HRESULT IsVisible() override;
    HRESULT Advise(ISpectroInstrumentAdviseSink* sink) override;
    HRESULT SetTimeUnits(int units) override;
    HRESULT GetTimeUnits(int* units) override;
    HRESULT SetAcquisitionMode(int mode) override;
    HRESULT GetAcquisitionMode(int* mode) override;

    // ---- ITEVExtension
    HRESULT Initialize(const Platform::Registry::Key& key, LONG reserved) override;
    HRESULT Create(QWidget* mainFrame, UINT barId) override;
    HRESULT Destroy(LONG reserved) override;

    // ---- ITEVViewMenu
    HRESULT GetItemCount(int* count) override;
    HRESULT GetItemText(QString* text) override;
    HRESULT IsVisible(BOOL* visible) override;
    HRESULT Show(BOOL show) override;

    // ---- IHistoryAdviseSink
    HRESULT AddHistory(VARIANT* text) override;

    // ---- ITEVInstrumentBarSink
    HRESULT CanChangeInstrument() override;
    HRESULT OnInstrumentChanged() override;
    HRESULT OnInstrumentAdded(const char*) override { return S_OK; }
    HRESULT OnInstrumentRemoved(const char*) override { return S_OK; }
    HRESULT OnInstrumentUpdated() override { return S_OK; }

    // ---- The bar's own members (the tests and the window use them)
    bool HandleCurrentInstrumentChanged();
    BOOL DoRead(); // one whole poll on the calling (user-interface) thread
    static PollResult ReadInstrument(Spectrum::CInstrument& instrument);
    BOOL ApplyPoll(const PollResult& poll);
    bool IsUpdating() const { return m_thread->IsRunning(); }
    CPhotoStatThreadInfo& worker() { return *m_thread; }
    // What the worker runs for each reading instead of reading the instrument (tests that drive
    // the polls themselves); empty: the instrument is read.
    CPhotoStatThreadInfo::Send m_sendOverride;
    // Runs the property sheet instead of its modal loop (tests); answers IDOK or IDCANCEL.
    std::function<int(CPhotoStatusPropertySheet&)> m_runSheet;

    // The context menu's "Properties...": the sheet, then the settings saved under the bar's key.
    void OnProperties();
    void OnCourseDecrease();
    void OnCourseIncrease();
    void OnFineDecrease();
    void OnUnitsDown();
    void OnUnitsUp();
    // The typed wavelength (the in-place editor's text): 1 when moved.
    int OnTextHasChanged(const QString& text);
    bool IsControlEnabled() const;

    CPhotometerBarWindow* window() const { return m_window; }
    QDockWidget* dock() const;
    Spectrum::CInstrument* instrument() const { return m_pInstrument.get(); }

    // What the bar shows and how; the window and the tests read it.
    const PhotometerDisplay& display() const { return m_display; }
    // Changes the display settings (tests, the property sheet's results), then lays the display
    // out and repaints it.
    void changeDisplay(const std::function<void(PhotometerDisplay&)>& change);
    // The text and background colours resolved (system colours included).
    QColor textColor() const { return ResolveColor(m_display.m_crText); }
    QColor backgroundColor() const { return ResolveColor(m_display.m_crBackground); }
    int lastStartKey() const { return m_nLastStartKey; }
    ISpectroInstrumentAdviseSink* adviseSink() const { return m_pSink.get(); }
    Spectrum::CInstrument* historyInstrument() const { return m_pHistoryInstrument.get(); }

signals:
    // After every change of what the display shows.
    void displayChanged();

private:
    bool LoadAcquisitionModeUnitsString();
    void CalcExtents();
    void Repaint();
    // Ends the poll (throws nothing): false when hr stopped the reading.
    bool CheckForTimeout(HRESULT hr);
    void MoveTo(double target);
    void SelectMode(int mode);
    void DropHistoryInstrument();
    void DropInstrument();
    bool SendPoll(Spectrum::CInstrument& instrument, int timeoutMs);
    // Runs a display change on the user-interface thread in call order.
    template <class F>
    void onUiThread(F&& f);
    void ApplyData(double x, double y);
    void ApplyText(const QString& text);
    bool onOwnThread() const;

    QPointer<CPhotometerBarWindow> m_window;
    QPointer<QWidget> m_frame;
    std::unique_ptr<CPhotoStatThreadInfo> m_thread;
    std::shared_ptr<Spectrum::CInstrument> m_pInstrument; // the worker holds a copy during a poll
    std::unique_ptr<Spectrum::CInstrument> m_pHistoryInstrument;
    DWORD m_dwBarCookie = 0;
    bool m_bAdvised = false;
    bool m_bInRead = false;
    bool m_bBusy = false; // the last poll found the instrument busy: the buttons wait
    std::atomic<int> m_pendingDisplay{0};

    PhotometerDisplay m_display;
    std::function<void(double)> m_pfnWavelengthNotify;
    std::function<void(int)> m_pfnModeNotify;
    int m_nLastStartKey = -1;
    int m_nLastCell = -1;
    Platform::Registry::Key m_hKey;
    ComPtr<ISpectroInstrumentAdviseSink> m_pSink;
};

} // namespace PhotometerBar
