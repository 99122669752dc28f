// Fakes of the container's services: each answers its interface's contract as far as it goes
// without a main frame, and records what it was asked. A test registers them in the glue:
//
//     auto container = Testing::FakeContainer::create();
//     Testing::ScopedContainerServices services(container);
#pragma once

#include "Common/TevUtil/SecureObject.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Interfaces/IPrintPresets.h"
#include "Container/Interfaces/ISpectroInstrument.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Container/Interfaces/ITEVRegisteredUser.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Container/Undo/UndoManagerFace.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Storage/Storage.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class QIcon;

namespace Testing {

using Platform::Com::ComObject;

// A 16 x 16 icon showing the first letter of the text.
ORVEXA_EXPORT QIcon letterIcon(const QString& text);

// ---- Container ------------------------------------------------------------------------------

class FakeContainer : public ComObject<ITEVContainer, ITEVRegisteredUser, ITEVOutputWindow> {
public:
    static ComPtr<FakeContainer> create() { return ComPtr<FakeContainer>(new FakeContainer); }

    // What GetRegistryPath, GetSoftwareName and GetSoftwareVersion answer.
    QString registryPath = QStringLiteral("Software\\Tessarin\\Orvexa");
    QString softwareName = QStringLiteral("Orvexa");
    QString softwareVersion = QStringLiteral("1.0");
    LONG autoSaveMinutes = 120;
    LONG glpCompliant = 1;
    LONG securityEnable = 1;
    // ITEVRegisteredUser: nullopt answers S_FALSE.
    std::optional<QString> registeredName, registeredCompany;
    bool toolBarVisible = true;
    QString outputText;           // ITEVOutputWindow
    QWidget* outputTab = nullptr; // what GetOutputTab answers (a QTabWidget); null: E_NOINTERFACE

    // The loaded parts. Keys are the modules' open registry keys.
    void addModule(REFCLSID clsid, ComPtr<IUnknown> module, const Platform::Registry::Key& key = {});
    void addExtension(REFCLSID clsid, ComPtr<IUnknown> extension);
    void setReportMaker(REFCLSID clsid, ComPtr<ITEVReportMaker> maker,
                        const Platform::Registry::Key& key = {});
    ComPtr<ITEVInstrumentBar> instrumentBar;
    ComPtr<ITEVSecurityStore> securityStore;

    // Further interfaces that the application object answers through QueryInterface, as the real
    // one answers its whole interface map (each keeps its own reference count).
    void answerInterface(REFIID iid, ComPtr<IUnknown> object);

    // What was asked.
    int showAmbientPropertiesCalls = 0;
    std::vector<std::pair<BOOL, UINT>> recentFileMenuUpdates; // enable, command id
    std::vector<UINT> menuImages;
    std::vector<CLSID> shownModules;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    // ITEVContainer
    HRESULT DockModuleBar(QDockWidget* bar) override;
    HRESULT ShowAmbientProperties() override;
    HRESULT GetAmbientProperty(LONG id, LONG reserved, LONG* value) override;
    HRESULT GetExtension(REFCLSID clsid, IUnknown** out) override;
    HRESULT EnumExtensions(REFIID iid, IEnumUnknown** out) override;
    HRESULT GetInstrumentBar(ITEVInstrumentBar** out) override;
    HRESULT GetModule(REFCLSID clsid, IUnknown** out) override;
    HRESULT EnumModules(REFIID iid, IEnumUnknown** out) override;
    HRESULT GetModuleRegKey(REFCLSID clsid, Platform::Registry::Key* out) override;
    HRESULT GetOutputTab(QWidget** out) override;
    HRESULT GetPinnedPropertySheet(IPinnedOlePropertySheet** out) override;
    HRESULT GetReportMaker(ITEVReportMaker** out) override;
    HRESULT GetSecurityStore(ITEVSecurityStore** out) override;
    HRESULT GetOutputWindow(ITEVOutputWindow** out) override;
    HRESULT AppendContainerMenus(QMenuBar* menuBar) override;
    HRESULT ShowModule(REFCLSID clsid) override;
    HRESULT IsToolBarVisible(BOOL* visible) override;
    HRESULT ShowToolBar(BOOL show) override;
    HRESULT UpdateRecentFileMenu(BOOL enable, CCmdUI* cmdUI) override;
    HRESULT AddMenuImages(UINT toolBarId) override;
    HRESULT GetRegistryRoot(Platform::Registry::Key* out) override;
    HRESULT GetRegistryPath(QString* path) override;
    HRESULT GetSoftwareName(QString* name) override;
    HRESULT GetSoftwareVersion(QString* version) override;

    // ITEVRegisteredUser
    HRESULT GetUserName(QString* name) override;
    HRESULT GetCompany(QString* company) override;

    // ITEVOutputWindow
    HRESULT AddText(BSTR text) override;
    HRESULT GetText(BSTR* text) override;

private:
    FakeContainer() = default;

    struct Component {
        CLSID clsid;
        ComPtr<IUnknown> object;
        Platform::Registry::Key key;
    };
    HRESULT enumerate(const std::vector<Component>& parts, REFIID iid, IEnumUnknown** out);

    std::vector<Component> m_modules;
    std::vector<Component> m_extensions;
    std::optional<Component> m_reportMaker;
    std::map<IID, ComPtr<IUnknown>> m_answers;
};

// ---- Pinned property sheet ------------------------------------------------------------------

// The container's pinned property sheet as far as modules and the report generator use it: it
// records the objects it is given and counts Hide and Show; IsOpen answers `open`.
class RecordingPinnedSheet : public ComObject<IPinnedOlePropertySheet> {
public:
    static ComPtr<RecordingPinnedSheet> create()
    {
        return ComPtr<RecordingPinnedSheet>(new RecordingPinnedSheet);
    }
    RecordingPinnedSheet() = default;

    bool open = true;
    struct Call {
        IUnknown* object;
        QString caption;
        BOOL replace = FALSE;
        BOOL create = FALSE;
        bool update = false; // UpdateObjects rather than SetObjects
    };
    std::vector<Call> calls;
    int hides = 0, shows = 0, activations = 0;

    HRESULT IsOpen() override { return open ? S_OK : S_FALSE; }
    HRESULT SetObjects(IUnknown* object, const QString& caption, BOOL replace, BOOL create) override
    {
        calls.push_back({object, caption, replace, create, false});
        return S_OK;
    }
    HRESULT SetPages(const CAUUID*, IUnknown**, ULONG, const QString&, BOOL) override { return S_OK; }
    HRESULT Clear() override { return S_OK; }
    HRESULT IsVisible() override { return 1; }
    HRESULT Hide() override
    {
        ++hides;
        return S_OK;
    }
    HRESULT Show() override
    {
        ++shows;
        return S_OK;
    }
    HRESULT UpdateObjects(IUnknown* object, const QString& caption, BOOL replace, BOOL create) override
    {
        calls.push_back({object, caption, replace, create, true});
        return S_OK;
    }
    HRESULT Activate() override
    {
        ++activations;
        return S_OK;
    }
};

// ---- Undo manager ---------------------------------------------------------------------------

// The container's own undo history behind its COM face, with a record of what was added. Context 0
// stands for the one implicit context, which takes its number from the id counter on first use.
class FakeUndoManager : public ComObject<Container::UndoManagerFace> {
public:
    static ComPtr<FakeUndoManager> create() { return ComPtr<FakeUndoManager>(new FakeUndoManager); }

    using Entry = Container::UndoManager::Entry;
    // Every AddTask in order, with the context it resolved to. The record holds no reference,
    // so that the tasks' counts show what the lists hold; compare the pointers only.
    struct Added {
        LONG ownerId;
        const ITEVUndoRedo* task;
        LONG context;
    };
    std::vector<Added> added;

    // Newest first; context 0 is resolved.
    const std::deque<Entry>& undoList(LONG context = 0) { return m_manager.undoList(context); }
    const std::deque<Entry>& redoList(LONG context = 0) { return m_manager.redoList(context); }
    LONG implicitContext() { return m_manager.resolve(0); }
    Container::UndoManager& manager() { return m_manager; }

    HRESULT AddTask(LONG ownerId, ITEVUndoRedo* task, LONG context) override;

private:
    FakeUndoManager() = default;
    Container::UndoManager* undoHistory() const override { return &m_manager; }

    mutable Container::UndoManager m_manager;
};

// A task that records its calls; Undo and Redo answer what the test sets.
class FakeUndoTask : public ComObject<ITEVUndoRedo> {
public:
    static ComPtr<FakeUndoTask> create(const QString& description, std::vector<QString>* journal = nullptr)
    {
        return ComPtr<FakeUndoTask>(new FakeUndoTask(description, journal));
    }
    QString description;
    HRESULT undoResult = S_OK;
    HRESULT redoResult = S_OK;
    int undoCalls = 0;
    int redoCalls = 0;

    HRESULT GetDescription(QString* text) override;
    HRESULT Redo() override;
    HRESULT Undo() override;

private:
    FakeUndoTask(QString d, std::vector<QString>* journal) : description(std::move(d)), m_journal(journal) {}
    std::vector<QString>* m_journal; // "undo <description>", "redo <description>"
};

// ---- Progress meter -------------------------------------------------------------------------

class FakeProgressMeter : public ComObject<ITEVProgressMeter> {
public:
    static ComPtr<FakeProgressMeter> create() { return ComPtr<FakeProgressMeter>(new FakeProgressMeter); }

    // The meter's state as the status bar would show it; the range holds the 16-bit values.
    bool active = false;
    QString text;
    int lower = 0, upper = 100;
    LONG position = 0;
    LONG step = 10;
    bool failBegin = false; // Begin answers S_FALSE, as when no control could be made
    std::vector<QString> calls;

    HRESULT Begin(LONG lower, LONG upper, const QString& text) override;
    HRESULT SetPos(LONG position, LONG* previous) override;
    HRESULT StepIt(LONG* previous) override;
    HRESULT SetStep(LONG step, LONG* previous) override;
    HRESULT End() override;

private:
    FakeProgressMeter() = default;
};

// ---- Menu handler ---------------------------------------------------------------------------

// Records each command by its id and answers each update from the states the test sets (enabled
// and unchecked unless set otherwise). The reserved pairs record nothing and touch nothing.
class FakeMenuHandler : public ComObject<ITEVContainerMenuHandler> {
public:
    static ComPtr<FakeMenuHandler> create() { return ComPtr<FakeMenuHandler>(new FakeMenuHandler); }

    // Ids for the commands without a fixed id of their own.
    static constexpr UINT UndoCommand = TEVCommand::ID_EDIT_UNDO;
    static constexpr UINT RedoCommand = TEVCommand::ID_EDIT_REDO;
    static constexpr UINT NewFileCommand = TEVCommand::ID_FILE_NEW;

    std::vector<UINT> commands;
    std::map<UINT, bool> enabled;
    std::map<UINT, int> checked;
    // Runs each command after it was recorded (a test's container behaviour, Undo say).
    std::function<void(UINT)> onCommand;

    HRESULT OnInstrumentAdd() override { return command(ID_TEV_INSTRUMENT_ADD); }
    HRESULT OnUpdateInstrumentAdd(CCmdUI* c) override { return update(ID_TEV_INSTRUMENT_ADD, c); }
    HRESULT OnInstrumentRemove() override { return command(ID_TEV_INSTRUMENT_REMOVE); }
    HRESULT OnUpdateInstrumentRemove(CCmdUI* c) override { return update(ID_TEV_INSTRUMENT_REMOVE, c); }
    HRESULT OnInstrumentConfigure() override { return command(ID_TEV_INSTRUMENT_CONFIGURE); }
    HRESULT OnUpdateInstrumentConfigure(CCmdUI* c) override { return update(ID_TEV_INSTRUMENT_CONFIGURE, c); }
    HRESULT OnEditOptions() override { return command(ID_TEV_EDIT_OPTIONS); }
    HRESULT OnUpdateEditOptions(CCmdUI* c) override { return update(ID_TEV_EDIT_OPTIONS, c); }
    HRESULT OnEditUndo() override { return command(UndoCommand); }
    HRESULT OnUpdateEditUndo(CCmdUI* c) override { return update(UndoCommand, c); }
    HRESULT OnEditRedo() override { return command(RedoCommand); }
    HRESULT OnUpdateEditRedo(CCmdUI* c) override { return update(RedoCommand, c); }
    HRESULT OnEditSecurity() override { return command(ID_TEV_EDIT_SECURITY); }
    HRESULT OnUpdateEditSecurity(CCmdUI* c) override { return update(ID_TEV_EDIT_SECURITY, c); }
    // New is always disabled and Log Out always enabled, whatever the test sets.
    HRESULT OnFileNew() override { return command(NewFileCommand); }
    HRESULT OnUpdateFileNew(CCmdUI* c) override;
    HRESULT OnRestart() override { return command(ID_TEV_LOG_OUT); }
    HRESULT OnUpdateRestart(CCmdUI* c) override;
    HRESULT OnViewToolBar() override { return command(ID_TEV_VIEW_TOOLBAR); }
    HRESULT OnUpdateViewToolBar(CCmdUI* c) override { return update(ID_TEV_VIEW_TOOLBAR, c); }
    HRESULT OnViewStatusBar() override { return command(ID_TEV_VIEW_STATUS_BAR); }
    HRESULT OnUpdateViewStatusBar(CCmdUI* c) override { return update(ID_TEV_VIEW_STATUS_BAR, c); }
    HRESULT OnViewOutputWindow() override { return command(ID_TEV_VIEW_OUTPUT_WINDOW); }
    HRESULT OnUpdateViewOutputWindow(CCmdUI* c) override { return update(ID_TEV_VIEW_OUTPUT_WINDOW, c); }
    HRESULT OnViewInstrumentBar() override { return command(ID_TEV_VIEW_INSTRUMENT_BAR); }
    HRESULT OnUpdateViewInstrumentBar(CCmdUI* c) override { return update(ID_TEV_VIEW_INSTRUMENT_BAR, c); }
    HRESULT OnReserved1() override { return S_OK; }
    HRESULT OnUpdateReserved1(CCmdUI*) override { return S_OK; }
    HRESULT OnReserved2() override { return S_OK; }
    HRESULT OnUpdateReserved2(CCmdUI*) override { return S_OK; }

private:
    FakeMenuHandler() = default;
    HRESULT command(UINT id);
    HRESULT update(UINT id, CCmdUI* c);
};

// ---- Instrument bar and drivers -------------------------------------------------------------

// A driver that records what it is asked and answers with the results the test sets, over the six
// instrument interfaces and IPersistStream: connection and runs, settings with their lists, the
// monochromator, the cell changer, the sipper and the history sink. Every call is logged by its
// name ("Connect", "GoToWavelength", ...) and may be given scripted results; a call that gets a
// scripted result answers it and does nothing else. The driver counts calls that overlap (two
// threads inside it at once), which a real driver does not survive. Unscripted, it answers the
// drivers' contract (ISpectroInstrument.h): not initialised, no link, busy during a run, no
// cell changer or sipper fitted, a lost link.
class FakeDriver : public ComObject<ISpectroInstrument, ISpectroInstrumentAdvise, ISpectroInstrumentSettings,
                                    ISpectroInstrumentScan, ISpectroInstrumentCellChanger,
                                    ISpectroInstrumentSipper, IPersistStream> {
public:
    static ComPtr<FakeDriver> create() { return ComPtr<FakeDriver>(new FakeDriver); }
    // The class the doubles' server makes (registerContainerDoubles); its script key
    // (scriptKey(clsid)) gives "Name", "IconLetter" and "SerialItems" (a multi-string), and it
    // journals "Driver.Created", "Driver.InitFromRegistry <key>", "Driver.ShowConfigDialog" and
    // "Driver.Released".
    static constexpr CLSID clsid = makeGuid("{5D0B1A10-7C41-4E22-9A51-0D1E2F3A4B30}");
    static constexpr char progId[] = "Orvexa.FakeDriver.1";

    int configDialogs = 0, connects = 0, disconnects = 0, initializations = 0, starts = 0, stops = 0;
    bool initializedFromRegistry = false, connected = false, running = false, instrumentInitialized = true;
    HRESULT connectResult = S_OK;    // what Connect answers (connected only on success)
    QString connectFailureWords;     // a failed Connect leaves them as the error information
    HRESULT initializeResult = S_OK; // what InitializeInstrument answers
    QString name = QStringLiteral("Fake Instrument");
    QString instrumentKey; // as given to InitFromRegistry
    // GetIcons: null icons when empty, else 16 x 16 icons showing the first letter.
    QString iconLetter;
    // The serial-number items that Reserved answers (an array of BSTR); nullopt: E_NOTIMPL.
    std::optional<QStringList> serialItems;
    ComPtr<IHistoryAdviseSink> history; // the sink registered with Advise

    // The instrument's state; the lists are what the list calls answer.
    double wavelength = 500.0, reading = 0.25;
    double minWavelength = 190.0, maxWavelength = 1100.0;
    double scanStart = 800.0, scanEnd = 200.0;
    int photometricMode = 1; // 0-based: absorbance
    int measurementMode = 0, samplingInterval = 0, scanSpeed = 0, slitWidth = 0;
    QStringList samplingIntervals{QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.5"),
                                  QStringLiteral("1.0"), QStringLiteral("2.0")};
    QStringList scanSpeeds{QStringLiteral("Fast"), QStringLiteral("Medium"), QStringLiteral("Slow")};
    QStringList slitWidths{QStringLiteral("1.0"), QStringLiteral("2.0")};
    QStringList photometricModes{QStringLiteral("T%"), QStringLiteral("Abs"), QStringLiteral("Energy"),
                                 QStringLiteral("R%")};
    QStringList photometricUnits{QStringLiteral("%"), QStringLiteral("A"), QStringLiteral("E"),
                                 QStringLiteral("%")};
    QStringList pumpSpeeds{QStringLiteral("Low"), QStringLiteral("High")};
    std::vector<std::pair<double, double>> points; // GetDataPoint answers these
    long status = 0, cellPosition = 0, cellCount = 6, usedCellCount = 6, sipperType = 0;
    bool cellChangerAttached = false, sipperAttached = false, startKeyPressed = false;
    // The sipper sequence: the state GetSipperSequenceStatus reports and the one that
    // AdvanceSipperSequence moves to (bits 0 sipping, 1 rinsing, 2 purging, 3 idle; 1 after an
    // advance: the measurement may start).
    long sipperState = 0, sipperNextState = 0;
    // The timing answers: the wavelength move time (ms) between two wavelengths, the light source
    // change wavelength (nm), the cell changer's move time and travel time per cell (ms).
    std::function<double(double from, double to)> wavelengthMoveMs = [](double from, double to) {
        return std::abs(to - from) * 10.0;
    };
    double lampChangeWavelength = 340.8;
    long cellMoveMs = 500, cellTravelMsPerCell = 500;
    int applied = 0, autoZeros = 0, baselines = 0;
    QByteArray settings = QByteArrayLiteral("fake settings"); // what IPersistStream saves and loads
    bool dirty = false;

    // Scripted results of one call: the next `times` calls answer hr (times < 0: every call).
    void scriptResult(const QString& call, HRESULT hr, int times = 1);
    // IsBusy polls a run stays busy for (-1: until it is stopped).
    int runLength = -1;
    // The next call that talks to the instrument fails with a time-out and closes the link.
    void loseLink() { linkLost = true; }
    bool linkLost = false;
    // Initialised from the registry (a connected driver has been).
    bool initialised() const { return initializedFromRegistry || connected; }
    // The driver answers no request for this interface.
    std::optional<IID> missingInterface;
    // Runs inside every call (the driver's own lock not held) with the call's name, so that a test
    // can keep a call inside until another one has come in.
    std::function<void(const QString& call)> whileInside;
    QStringList calls() const;
    void clearCalls();
    int overlappingCalls() const { return m_overlaps; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    // ISpectroInstrument
    HRESULT ShowConfigDialog(QWidget*) override;
    HRESULT Connect() override;
    HRESULT Disconnect() override;
    HRESULT GetIcons(QIcon*, QIcon*) override;
    HRESULT GetName(char* buffer, int size) override;
    // Also ISpectroInstrumentSettings': the serial-number items into the VARIANT it points to.
    HRESULT Reserved(void* items) override;
    HRESULT InitFromRegistry(const Platform::Registry::Key&, const char* key) override;
    HRESULT InitializeInstrument(QWidget*) override;
    HRESULT CheckCommunication() override;
    HRESULT IsBusy(BOOL* busy) override; // also the cell changer's and the sipper's
    HRESULT GetInitStatus(BOOL* initialized) override;
    HRESULT StartMeasurement() override;
    HRESULT StopMeasurement() override;
    // ISpectroInstrumentAdvise
    HRESULT Advise(IUnknown* sink) override;
    HRESULT Unadvise() override;
    // ISpectroInstrumentSettings
    HRESULT AutoZero() override;
    HRESULT GetMeasurementMode(int* mode) override;
    HRESULT GetMeasurementModeList(VARIANT* names) override;
    HRESULT GetDataPoint(double* x, double* y, long index, long* state) override;
    HRESULT GetLightSourceList(VARIANT* names) override;
    HRESULT GetLampStatus(long, BOOL* on) override;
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
    HRESULT SetLampStatus(long, BOOL) override;
    HRESULT Reserved3(void*, void*, void*) override { return E_NOTIMPL; }
    HRESULT SetPhotometricMode(int mode) override;
    HRESULT ApplySettings() override;
    HRESULT SetSamplingInterval(int index) override;
    HRESULT SetScanSpeed(int index) override;
    HRESULT SetTimeInterval(double) override;
    HRESULT SetMeasurementTime(double) override;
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
    // ISpectroInstrumentSipper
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
    // IPersistStream: the settings as a 32-bit length and the bytes.
    HRESULT GetClassID(CLSID* out) override;
    HRESULT IsDirty() override { return dirty ? S_OK : S_FALSE; }
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;

protected:
    FakeDriver() = default;

private:
    class Call;
    // Enters a call: logs it, counts an overlap, and gives the scripted result if there is one.
    std::optional<HRESULT> enter(const char* call);
    void leave();
    HRESULT simple(const char* call); // a call without effect: its scripted result or S_OK

    mutable std::mutex m_mutex;
    QStringList m_calls;
    std::map<QString, std::deque<HRESULT>> m_script;
    std::map<QString, HRESULT> m_always;
    std::atomic<int> m_inside{0};
    std::atomic<int> m_overlaps{0};
};

// A history sink that keeps every line it is given (a BSTR, a BSTR by reference, or an array of
// BSTR), and answers as the photometer status bar does.
class RecordingHistorySink : public ComObject<IHistoryAdviseSink> {
public:
    static ComPtr<RecordingHistorySink> create()
    {
        return ComPtr<RecordingHistorySink>(new RecordingHistorySink);
    }
    QStringList lines;
    int calls = 0;
    HRESULT AddHistory(VARIANT* lines) override;

private:
    RecordingHistorySink() = default;
};

// ---- Security store -------------------------------------------------------------------------

// A security store whose logged-in user the test sets; it records the events written to it.
class FakeSecurityStore : public ComObject<ITEVSecurityStore> {
public:
    static ComPtr<FakeSecurityStore> create() { return ComPtr<FakeSecurityStore>(new FakeSecurityStore); }

    std::optional<QString> fullName; // nullopt: nobody is logged in
    QString login = QStringLiteral("analyst");
    QString group = QStringLiteral("Analysts");
    QStringList events;
    // The objects given the user's rights, in order (no reference held: compare the pointers).
    std::vector<const ISecurity*> rightsApplied;

    BOOL Open(BOOL, const QString&, BOOL, ILIMSConnection**) override { return TRUE; }
    BOOL ApplyRights(ISecurity* object) override
    {
        rightsApplied.push_back(object);
        return TRUE;
    }
    int LoginDialog(QString*, const QString*, const QIcon*, const QPixmap*) override { return 0; }
    int Login(const QString&, const QString&) override { return 0; }
    BOOL Logout() override
    {
        fullName.reset();
        return TRUE;
    }
    BOOL ShowAdministration(const Platform::Registry::Key&, const QString*) override { return FALSE; }
    BOOL IsLoginMode() override { return TRUE; }
    BOOL SetLoginMode(BOOL) override { return TRUE; }
    BOOL IsAccessAllowed() override { return fullName ? TRUE : FALSE; }
    BOOL IsAdministrator() override { return FALSE; }
    BOOL GetCurrentUser(QString* user, QString* full, QString* groupName) override;
    BOOL WriteEvent(QString text) override
    {
        events << text;
        return TRUE;
    }
    BOOL CreateDatabase(QString, const Platform::Registry::Key&, const QString&) override { return FALSE; }
    int ConfirmUser(const QString&, const QIcon*, const QPixmap*) override { return 0; }
    BOOL IsConfirmDialogActive() override { return FALSE; }

private:
    FakeSecurityStore() = default;
};

// ---- Report generator -----------------------------------------------------------------------

// Records the clients and text groups registered with it; GetNextTextGroup walks the recorded
// groups (an empty name starts again) and GetFieldText answers the scripted text, result and
// state. The other calls do nothing.
class RecordingReportMaker : public ComObject<ITEVReportMaker, ITEVReportFieldClient> {
public:
    static ComPtr<RecordingReportMaker> create()
    {
        return ComPtr<RecordingReportMaker>(new RecordingReportMaker);
    }

    struct Client {
        CLSID clsid;
        QString group, menuText;
    };
    struct TextGroup {
        CLSID clsid;
        QString title;
        QStringList fields;
    };
    std::vector<Client> clients;
    std::vector<TextGroup> textGroups;
    HRESULT addClientResult = S_OK; // E_FAIL as when the report generator has no document

    HRESULT AddTextGroup(const GUID* client, const QString* groupName, VARIANT* fieldNames) override;
    HRESULT AddClient(const GUID* client, const QString* groupName, const QString* menuText) override;
    HRESULT GetNextTextGroup(GUID* client, QString* groupName, VARIANT* fieldNames) override;
    // Groups whose field names GetNextTextGroup hands out as a VT_I4 instead of strings.
    QStringList groupsWithoutNames;

    // What GetFieldText answers, and the calls it had ("group/field").
    QString fieldText;
    HRESULT fieldTextResult = S_OK;
    LONG fieldState = 2;
    QStringList fieldTextCalls;
    HRESULT GetFieldText(const GUID* group, const QString* groupName, const QString* fieldName, QString* text,
                         LONG* state) override;
    HRESULT GetFileType(QString* extension, QString* filter) override;
    // The files IsReportFile takes for reports (none unless a test names them): 1 for those, else 0.
    QStringList reportFiles;
    HRESULT IsReportFile(const QString* file) override { return file && reportFiles.contains(*file) ? 1 : 0; }
    // The report dialog: each browse takes the next answer (a path and the result: 1 a report was
    // chosen, 0 a file that is no report, or cancelled with an empty path); none left: E_NOTIMPL.
    std::vector<std::pair<QString, HRESULT>> browseAnswers;
    QStringList browseStarts; // the paths the dialogs started at
    HRESULT BrowseReport(QWidget*, QString* path) override
    {
        browseStarts << (path ? *path : QString());
        if (browseAnswers.empty())
            return E_NOTIMPL;
        const auto [chosen, result] = browseAnswers.front();
        browseAnswers.erase(browseAnswers.begin());
        if (path)
            *path = chosen;
        return result;
    }
    HRESULT Reserved1(LONG) override { return E_NOTIMPL; }
    // The reports shown in the preview ("<null>" without one).
    QStringList shown;
    HRESULT ShowReport(const QString* path) override
    {
        shown << (path ? *path : QStringLiteral("<null>"));
        return S_OK;
    }
    HRESULT Reserved2(LONG) override { return E_NOTIMPL; }
    // The reports asked for, as "report|flag" ("<null>" without one), and the answer to them.
    QStringList printed;
    HRESULT printResult = E_NOTIMPL;
    HRESULT PrintReport(const QString* path, LONG flag) override
    {
        printed << QStringLiteral("%1|%2").arg(path ? *path : QStringLiteral("<null>")).arg(flag);
        return printResult;
    }
    // One printable item as it was registered (the link lists read as texts).
    struct PrintableItem {
        CLSID group, control, linkControl;
        QString name, menuText;
        QStringList firstNames, secondNames;
        VARTYPE flagType = VT_EMPTY;
        LONG flag = 0;
        LONG kind = 0;
        LONG flagValue = 0; // a VT_BOOL flag's value as given (VARIANT_TRUE is -1)
    };
    std::vector<PrintableItem> printableItems;
    // "AddClient", "AddPrintableItem" and "AddTextGroup" in the order they came.
    QStringList callOrder;
    HRESULT AddPrintableItem(const GUID* group, const GUID* control, const QString* name, VARIANT* firstNames,
                             VARIANT* secondNames, VARIANT* flag, LONG kind, const GUID* linkControl,
                             const QString* menuText) override;
    HRESULT Reserved3(LONG) override { return E_NOTIMPL; }
    HRESULT OpenReportFile(const QString*) override { return E_NOTIMPL; }
    HRESULT EnableObjectMenu(BOOL) override { return S_OK; }
    HRESULT IsSilentMode() override { return S_FALSE; }
    HRESULT SetSilentMode(BOOL) override { return S_OK; }
    BOOL IsBusy() override { return 0; }

private:
    RecordingReportMaker() = default;
    size_t m_nextGroup = 0;
};

// A report client as the report generator reaches it (a module or extension answering
// ITEVReportMakerClient). Each member answers its scripted result (`results` by member name, S_OK
// when not scripted) and writes a line into the journal: "GetFieldText <field> <name>",
// "LinkObject <links>", "RefreshObject <links>" (the link texts joined by ","), or the member's
// name alone. GetFieldText sets the text from fieldTexts (a name not listed, or a failure, leaves
// it as it was); LinkObject when it answers S_OK and RefreshObject when it succeeds write the stamp
// into the object as its caption (DISPID -518, through its IDispatch: a FakeReportObject keeps it);
// GetLinkDescription, when it succeeds, puts linkDescription into its out VARIANT.
class FakeReportClient : public ComObject<ITEVReportMakerClient> {
public:
    static ComPtr<FakeReportClient> create() { return ComPtr<FakeReportClient>(new FakeReportClient); }

    std::map<QString, HRESULT> results;
    std::map<QString, QString> fieldTexts;
    QString stamp = QStringLiteral("Linked");
    QStringList linkDescription;
    QStringList journal;
    IUnknown* lastObject = nullptr; // what the last InitObject, ReleaseObject or LoadLinkFromFile got
    CLSID resolvedClass{};          // the class id the last ResolveLinks was given

    HRESULT LinkObject(IUnknown** object, VARIANT* links, VARIANT* copy) override;
    HRESULT LoadLinkFromFile(IUnknown** report) override;
    HRESULT GetFieldText(LONG field, const char* name, QString* text) override;
    HRESULT ResolveLinks(void* links) override;
    HRESULT InitObject(IUnknown** object) override;
    HRESULT ReleaseObject(IUnknown** object) override;
    HRESULT RefreshObject(IUnknown** object, VARIANT* links) override;
    HRESULT GetLinkDescription(const CLSID* control, VARIANT* links) override;

private:
    FakeReportClient() = default;
    HRESULT resultOf(const char* member) const;
    // Stamps on success, or only on the result stampedOn when one is given.
    HRESULT stampObject(const char* member, IUnknown** object, const VARIANT* links,
                        std::optional<HRESULT> stampedOn = std::nullopt);
};

// An object on a report page as far as the report generator's helpers reach it: its caption
// (DISPID -518, a string) and its font (DISPID -512, a dispatch pointer) through IDispatch.
class FakeReportObject : public ComObject<IDispatch> {
public:
    static ComPtr<FakeReportObject> create(const QString& caption = {})
    {
        ComPtr<FakeReportObject> object(new FakeReportObject);
        object->caption = caption;
        return object;
    }
    QString caption;
    ComPtr<IUnknown> font; // the last font put
    int fontPuts = 0;

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;

private:
    FakeReportObject() = default;
};

// ---- Print presets --------------------------------------------------------------------------

// The print-presets extension. Each page it makes is a property page whose interface records the
// module it was told and the items it was given; GetReportPath answers the report set for a key.
class FakePrintPresets : public ComObject<IPrintPresets> {
public:
    static ComPtr<FakePrintPresets> create() { return ComPtr<FakePrintPresets>(new FakePrintPresets); }

    // The reports by item key (other keys answer an empty path), and the keys asked for.
    std::map<QString, QString> reports;
    QStringList askedKeys;
    std::vector<CLSID> askedModules;
    // What CreatePage answers (a failure makes no page), and what the pages' SetModule answers
    // (S_OK: the module's items are not known yet).
    HRESULT createPageResult = S_OK;
    HRESULT setModuleResult = S_OK;
    // What the pages were told.
    std::vector<CLSID> modulesSet;
    QStringList itemNames, itemKeys;
    QSize itemImageSize;
    int pagesMade = 0;
    int pagesAlive = 0;      // pages not deleted yet
    int interfacesAlive = 0; // page interfaces not released yet

    HRESULT CreatePage(QWidget** page, IPrintPresetsPPG** presets) override;
    BOOL GetReportPath(const CLSID* module, const QString& itemKey, QString* path) override;

private:
    FakePrintPresets() = default;
};

// The instrument bar's instruments, current instrument and locks, with its result codes. It is
// also an extension of the container with the bar's rights tokens 0 (add), 1 (remove) and 2
// (configure), and a client that may refuse the container's close.
class FakeInstrumentBar
    : public ComObject<ITEVInstrumentBar, ITEVViewMenu, ITEVExtension, ISecurity, ITEVContainerClient> {
public:
    static ComPtr<FakeInstrumentBar> create() { return ComPtr<FakeInstrumentBar>(new FakeInstrumentBar); }

    struct Instrument {
        QString name;
        ComPtr<IUnknown> driver;
        QString type;
        QStringList serialLabels, serialNumbers;
        DWORD lockCookie = 0; // 0: not locked
    };
    // Adds an instrument; the first one becomes current.
    void addInstrument(const QString& name, ComPtr<IUnknown> driver, const QString& type = {},
                       const QStringList& labels = {}, const QStringList& numbers = {});
    const Instrument* find(const QString& name) const;
    QString currentName() const;

    bool visible = true;
    int addRequests = 0;
    int removeRequests = 0;
    // Extension, rights and close.
    HRESULT initializeResult = S_OK;
    int itemCount = 1;
    QString itemText = QStringLiteral("&Instrument Bar");
    bool tokens[3] = {true, true, true}; // granted after SetRights unless the store says otherwise
    bool canClose = true;
    UINT viewCommand = 0;
    QWidget* mainFrame = nullptr;
    int destroyCalls = 0;
    Platform::Registry::Key extensionKey;
    size_t sinkCount() const;

    HRESULT GetCurrentInstrument(IUnknown** instrument, char* name, int size) override;
    HRESULT SelectInstrument(const char* name) override;
    HRESULT AddInstrument(QWidget*) override;
    HRESULT RemoveInstrument(QWidget*) override;
    HRESULT EnumInstruments(REFIID iid, IEnumUnknown** out) override;
    HRESULT Advise(ITEVInstrumentBarSink* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT LockInstrument(const char* name, DWORD* cookie) override;
    HRESULT UnlockInstrument(const char* name, DWORD cookie) override;
    HRESULT IsVisible() override;
    HRESULT Show(BOOL show) override;
    HRESULT GetCurrentInstrumentWithLock(DWORD cookie, IUnknown** instrument, char* name, int size) override;
    HRESULT GetInstrument(const char* name, IUnknown** instrument) override;
    HRESULT GetInstrumentInfo(const char* name, char* type, int size, VARIANT* serialNumbers) override;

    // ITEVViewMenu
    HRESULT GetItemCount(int* count) override;
    HRESULT GetItemText(QString* text) override;
    HRESULT IsVisible(BOOL* visible) override;

    // ITEVExtension
    HRESULT Initialize(const Platform::Registry::Key& key, LONG reserved) override;
    HRESULT Create(QWidget* frame, UINT commandId) override;
    HRESULT Destroy(LONG reserved) override;

    // ISecurity
    LONG Reserved(LONG, LONG) override { return 0; }
    LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override;
    LONG SetRights(SECURITY_TOKEN* tokens, LONG count) override;
    LONG GetDefaultRights(SECURITY_TOKEN** tokens, LONG* count) override { return GetRights(tokens, count); }
    LONG GetClassID(CLSID* clsid) override;
    LONG GetName(OLECHAR* buffer, UINT size) override;
    LONG IsTokenEnabled(UINT rightId) override;

    // ITEVContainerClient
    HRESULT CanClose(BOOL* canClose) override;

protected:
    FakeInstrumentBar() = default;

private:
    Instrument* findMutable(const char* name);
    static void copyName(const QString& name, char* buffer, int size);

    std::vector<Instrument> m_instruments;
    int m_current = -1;
    DWORD m_nextCookie = 1;
    std::vector<ComPtr<ITEVInstrumentBarSink>> m_sinks; // a null slot is free
};

// ---- Registration ---------------------------------------------------------------------------

// Stands for the container's recent-file list for its lifetime: records every path added.
class RecordingRecentFileList {
public:
    RecordingRecentFileList()
    {
        TEVRegisterRecentFileList([this](const QString& path) { paths.append(path); });
    }
    ~RecordingRecentFileList() { TEVRegisterRecentFileList({}); }
    RecordingRecentFileList(const RecordingRecentFileList&) = delete;
    RecordingRecentFileList& operator=(const RecordingRecentFileList&) = delete;

    QStringList paths;
};

// Registers services in the glue for its lifetime and revokes them afterwards.
class ScopedContainerServices {
public:
    explicit ScopedContainerServices(const TEVContainerServices& services)
    {
        TEVRegisterContainerServices(services);
    }
    explicit ScopedContainerServices(ComPtr<ITEVContainer> container)
        : ScopedContainerServices(TEVContainerServices{std::move(container), {}, {}, {}})
    {
    }
    ~ScopedContainerServices() { TEVRevokeContainerServices(); }
    ScopedContainerServices(const ScopedContainerServices&) = delete;
    ScopedContainerServices& operator=(const ScopedContainerServices&) = delete;
};

} // namespace Testing
