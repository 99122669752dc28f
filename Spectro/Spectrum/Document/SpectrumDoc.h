// CSpectrumDoc: the document of the spectrum module's window and the module's hub. It holds every
// spectrum in memory (its memory manager), the measurement method (the method sheet), the current
// instrument's wrapper, the two graph controls and the six processing panes, the report links, and
// its links to the container's services (module key, security store, report generator, undo
// manager). Each data file carries its own unsaved-changes flag; the document has none.
//
// What has a concern of its own is a part the document holds, with its own state, reaching the
// document through its public members only: opening and importing (SpectrumDocOpen.h), saving
// (SpectrumDocSave.h), the method, settings and print commands (SpectrumDocCommands.h), the graphs
// and panes (SpectrumDocPanes.h), computed data sets (SpectrumDocComputed.h), the controls' events
// (SpectrumDocEvents.h), storing a finished scan (SpectrumDocAcquire.h) and the instrument utility
// commands (SpectrumDocInstrumentCommands.h), an automatic or repeated series of scans
// (SpectrumDocSeries.h), the cell changer (SpectrumDocCells.h), the window it measures in
// (SpectrumDocFrame.h), what the instrument side tells it (SpectrumDocSinks.h) and the method view
// with the name of the view that prints (SpectrumDocViews.h). Callers reach a part through its
// accessor.
//
// Only the user-interface thread uses a document.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Interfaces/ITEVSpectrumImport.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/ModuleFramework/ScanController.h"
#include "Spectro/Spectrum/Document/ReportLinks.h"
#include "Spectro/Spectrum/Document/ScanFrameSite.h"
#include "Spectro/Spectrum/Document/SpectrumDocAcquire.h"
#include "Spectro/Spectrum/Document/SpectrumDocCells.h"
#include "Spectro/Spectrum/Document/SpectrumDocCommands.h"
#include "Spectro/Spectrum/Document/SpectrumDocComputed.h"
#include "Spectro/Spectrum/Document/SpectrumDocEvents.h"
#include "Spectro/Spectrum/Document/SpectrumDocFrame.h"
#include "Spectro/Spectrum/Document/SpectrumDocInstrumentCommands.h"
#include "Spectro/Spectrum/Document/SpectrumDocOpen.h"
#include "Spectro/Spectrum/Document/SpectrumDocPanes.h"
#include "Spectro/Spectrum/Document/SpectrumDocSave.h"
#include "Spectro/Spectrum/Document/SpectrumDocSeries.h"
#include "Spectro/Spectrum/Document/SpectrumDocSinks.h"
#include "Spectro/Spectrum/Document/SpectrumDocViews.h"
#include "Spectro/Spectrum/Files/MemoryManager.h"
#include "Spectro/Spectrum/Files/SpecFileHost.h"
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Spectro/Spectrum/Method/MeasurePageHost.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct IPhotometerStatus;
struct ILockBytes;
class QFileDialog;
class QStatusBar;
class CCmdUI;

namespace Spectrum {

class CSpectrumDoc;
class CSpectrumChildFrame;
class CSpectrum;
class CTEVLegend;
class CMethodPropSheet;
class CControlWrapper;
class CMethod;
class CSaveAsDlg;
class CLumetaFileExportDlg;
class CFilePropDlg;

// The format version of the spectrum data files written now.
inline constexpr DWORD kSpectrumFileFormatVersion = 288;

// The module object's private interface: the document and the frame it currently serves.
struct ISpcModPtr : IUnknown {
    static constexpr IID iid = makeGuid("{61476041-7F60-11D0-853F-0800097F798F}");
    // Remembers the document and stores the module in it (CSpectrumDoc::SetModule). 0.
    virtual HRESULT SetDocument(CSpectrumDoc* document) = 0;
    virtual HRESULT SetFrame(CSpectrumChildFrame* frame) = 0;
};

// The document's automation interface: no members of its own.
struct ISpectrumDocument : IDispatch {
    static constexpr IID iid = makeGuid("{BBF85A23-120B-11D0-BFE1-080009A418EF}");
};

class ORVEXA_EXPORT CSpectrumDoc : public CBaseDoc, public CMeasurePageHost {
    Q_OBJECT
public:
    CSpectrumDoc();
    ~CSpectrumDoc() override;

    // ---- Framework --------------------------------------------------------------------------
    // FALSE when the base refuses or the template has no document name.
    bool OnNewDocument() override;
    void OnCloseDocument() override;
    // The document's identity for the container and the controls (undo client, automation).
    IUnknown* GetControllingUnknown() const;
    // Set by the module object (ISpcModPtr::SetDocument).
    void SetModule(ISpcModPtr* module) { m_pModule = module; }
    ISpcModPtr* GetModule() const { return m_pModule; }

    // ---- The parts, each with its own state ---------------------------------------------------
    CScanStore& GetScanStore() { return m_scanStore; }
    CControlEvents& GetControlEvents() { return m_controlEvents; }
    CComputedDataSets& GetComputedDataSets() { return m_computed; }
    CDocumentPanes& GetDocumentPanes() { return m_panes; }
    const CDocumentPanes& GetDocumentPanes() const { return m_panes; }
    CMethodAndPrintCommands& GetCommands() { return m_commands; }
    CDocumentSaving& GetSaving() { return m_saving; }
    CDocumentOpening& GetOpening() { return m_opening; }
    CInstrumentCommands& GetInstrumentCommands() { return m_instrumentCommands; }
    CScanSeries& GetScanSeries() { return m_series; }
    // The method view and the name of the view that prints.
    CDocumentViews& GetViews() { return m_views; }
    CCellChanger& GetCellChanger() { return m_cells; }

    // Loads one file by its kind (extension, then content); FALSE when it was not loaded. The
    // branches by kind are CDocumentOpening's.
    bool OnOpenDocument(const QString& path) override;
    BOOL IsNextDataSetName(const QString& name) const;
    void CheckRepeatScanLimit() {} // the limit belongs to 16-bit system resources; none here

    // ---- Registry and names -----------------------------------------------------------------
    // A DWORD of the module key (of its subkey when one is given); FALSE, value untouched, when the
    // key does not open; else TRUE with the default when the value cannot be read.
    BOOL GetRegistryInt(const QString& subKey, const QString& name, DWORD* value, DWORD defaultValue) const;
    BOOL SetRegistryInt(const QString& subKey, const QString& name, DWORD value) const;
    long GetDataSetMode(const QString& packedName) const;
    int GetLoadedDataSetCount();
    void ReleaseUndoContext();

    // ---- Accessors --------------------------------------------------------------------------
    BOOL HasFiles() const { return m_memoryManager.HasFiles(); }
    BOOL IsGLPCompliant() override { return m_bGLPCompliant; }
    BOOL IsSecurityEnabled() const { return m_bSecurityEnabled; }
    IPhotometerStatus* GetPhotometerStatusBar() const { return m_pPhotometerStatus.get(); }
    const Platform::Registry::Key& GetModuleKey() const { return m_hModuleKey; }
    BOOL GetSecurityStore(ITEVSecurityStore** out) const;
    IUnknown* GetUndoManager() const { return m_pUndoManager.get(); }
    UINT GetUndoContext() const { return m_nUndoContext; }
    QString GetSelectedDataSet() const { return m_strSelectedDataSet; }
    void SetStoreInfo(const QString& name, int mode);
    int GetStoreInfo(QString& name) const;
    BOOL SetSaveCount(const QString& file, long count);
    long GetSaveCount(const QString& file) const;
    BOOL IncrementSaveCount(const QString& file);
    CReportLinks& GetReportLinks() { return m_reportLinks; }
    CMethodPropSheet* GetMethodSheet() const { return m_pMethodSheet.get(); }

    // ---- Data operations: every view first, then memory -------------------------------------
    // The first file in memory; empty and FALSE without one.
    BOOL GetFirstFileName(QString& name) const;
    // FALSE when memory does not hold the data set, or a pane refuses (the panes before it have
    // let it go already). The selection stays; the caller selects another data set where needed.
    BOOL RemoveDataSet(const QString& file, const QString& storage, const QString& dataSet);
    // FALSE for a storage without data sets (nothing is removed).
    BOOL RemoveStorage(const QString& file, const QString& storage);
    // FALSE for a file without storages. The active file moves to the first one left; without
    // any the selection is cleared.
    BOOL RemoveFile(const QString& file);
    // Each data set is renamed in every view, gets a history event under its old name, and then
    // memory renames it.
    BOOL RenameDataSet(const QString& file, const QString& storage, const QString& oldName,
                       const QString& newName);
    BOOL RenameStorage(const QString& file, const QString& oldStorage, const QString& newStorage);
    BOOL RenameFile(const QString& oldFile, const QString& newFile, BOOL addHistory);
    // Renames one data set everywhere but in memory; FALSE when a graph or a pane refuses.
    BOOL RenameInViews(const QString& oldName, const QString& newName);
    BOOL ShowDataSet(const QString& file, const QString& storage, const QString& dataSet);
    // Shows a hidden data set in the overlay graph or hides a shown one, and ticks the legend.
    BOOL ToggleOverlayDataSet(const QString& packedName);
    // The selected data set of the document, the status bar and the report links (empty: none).
    void SetActiveDataSet(const QString& packedName);

    // ---- Measuring: the instrument, the scan, the series ------------------------------------
    // Acquisition state: nothing runs, a baseline correction runs, a scan (or a series) runs.
    enum AcquisitionState { AcqIdle = 0, AcqBaseline = 1, AcqScan = 2 };
    // Scan modes of the measurement page.
    enum ScanMode { ScanSingle = 0, ScanAutomatic = 1, ScanRepeat = 2 };
    // Results of the three stores of a finished scan.
    enum StoreResult { StoreOK = 0, StoreTooFewPoints = 1, StoreNoStorage = 2, StoreCancelled = 3 };

    // The frame's activation: takes the current instrument (TRUE when a wrapper was held on entry)
    // and lets it go when idle (FALSE, wrapper kept, while a measurement runs).
    BOOL AcquireInstrument();
    BOOL ReleaseInstrument();
    // The container's instrument lock, held by cookie. Lock: FALSE without a wrapper or with a lock
    // held already (the glue is not called). Unlock: FALSE when no lock is held or the glue
    // refuses (the cookie is kept, to be given back on the next release or close).
    BOOL LockInstrument();
    BOOL UnlockInstrument();
    // F9 (21046 start, 21087 connect) and F10 (21047 stop, 21088 disconnect).
    void OnStartScan();
    void OnStopScan();
    void OnUpdateStartScan(CCmdUI* ui);
    void OnUpdateStopScan(CCmdUI* ui);
    // Names and starts one scan of the method; TRUE when it runs. Scan number: 0 for a single
    // scan, the automatic scan number, or the repeat index.
    BOOL PrepareAndStartScan(int scanNumber);
    // The frame's repeat timer ran out (the frame has killed it).
    void OnRepeatTimer();
    // Connected, busy, accessory and the tool bar from the instrument; TRUE.
    BOOL UpdateInstrumentState();
    // A text of the module on the photometer status bar; FALSE without a bar or when it refuses.
    BOOL ShowStatusText(UINT id);
    // The window the document measures in (the frame registers itself there).
    CScanFrameLink& GetFrameLink() { return m_frame; }
    // The scan worker's end message, handed over by the frame on the user-interface thread; 0.
    long OnInstrumentNotify(quintptr wParam, qintptr lParam);
    // A scan that the instrument broke off (status 2 time-out, 3 failure): a message naming the
    // instrument and the reason, the same line in the output window and the instrument history.
    void ReportBrokenScan(int status);
    // The document's commands (those the frame does not handle itself); FALSE for other ids.
    BOOL OnDocumentCommand(UINT id);
    BOOL OnUpdateDocumentCommand(UINT id, CCmdUI* ui);
    // A line in the module's output window.
    void WriteOutput(const QString& text);

    // The acquisition state as the series and the instrument commands read and move it.
    int GetAcquisitionState() const { return m_bAcquiring; }
    void SetAcquisitionState(int state) { m_bAcquiring = state; }
    BOOL IsInstrumentConnected() const { return m_bInstrumentConnected; }
    BOOL IsInstrumentBusy() const { return m_bInstrumentBusy; }
    BOOL IsLockedByOther() const { return m_bLockedByOther; }
    DWORD GetLockCookie() const { return m_dwInstrumentLock; }
    const QString& GetInstrumentName() const { return m_strInstrumentName; }
    CScanController& GetScanController() { return *m_pScanController; }
    // The measurement page's scan mode (single without a method sheet).
    int GetScanMode() const;
    // The current time in the series' "%H%M%S" form (the clock is replaceable for tests).
    QString SeriesTimeNow() const;
    using Clock = std::function<QDateTime()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // The status bar polls the instrument again (or stops doing so).
    void StartStatusUpdate();
    void StopStatusUpdate();
    // Unlock, status bar polling, idle, the pending name copy cleared, F9 start and F10
    // disconnect: what every failed start and ended run leaves.
    void EndAcquisition();

    // ---- What follows a finished scan -----------------------------------------------------------
    // The end of a baseline correction (status 0 done, 1 stopped, 2 time-out, 3 failure).
    void OnBaselineNotify(int status);
    // The instrument's start key (the photometer status bar reports it).
    void OnInstrumentStartKey();
    // Status pane 21103 (series progress); the cell position's is the cell changer's.
    void OnUpdateRepeatPane(CCmdUI* ui);

signals:
    void viewsUpdated();
    // The spectrum view is to show its overlay display.
    void overlayDisplayRequested();

public:
    // ---- What the data file reader and writer reach (through GetFileHost) ------------------
    CMemoryManager& GetMemoryManager() { return m_memoryManager; }
    QString GetLoadPath() const { return m_strLoadPath; }
    QString GetSaveTarget() const { return m_strSaveTarget; }
    QString GetSaveFile() const { return m_strSaveFile; }
    // Makes a data set the active one in every view.
    void SelectDataSet(const QString& fullName);
    // Appends a history event numbered by the document's counter (which advances even when the
    // data set is unknown) with the logged-in user's full name. FALSE for an unknown data set.
    BOOL AddHistoryEvent(const QString& name, const QString& text, long source);
    BOOL CheckDataSetLimits();
    CSpecFileHost& GetFileHost();
    // The file a save writes, and the file whose data it writes (another for Save As of one file).
    void SetSaveFiles(const QString& file, const QString& target)
    {
        m_strSaveFile = file;
        m_strSaveTarget = target;
    }
    // Saves into the save file; FALSE when the framework or the data file writer failed.
    BOOL SaveToSaveFile();
    // The framework opens the data file; FALSE when it or the data file reader failed.
    BOOL OpenDataFile(const QString& path);
    void SetLoadPath(const QString& path) { m_strLoadPath = path; }
    // The file scans go into and the file last opened or saved.
    const QString& GetActiveFile() const { return m_strActiveFile; }
    void SetActiveFile(const QString& file) { m_strActiveFile = file; }
    // The number of the next history event (the counter advances).
    long NextHistoryNumber() { return m_nHistoryCounter++; }

    // ---- What the panes, the commands and the scan store reach -------------------------------
    // Whether the instrument answers and whether it works for another client.
    void SetInstrumentState(BOOL connected, BOOL busy)
    {
        m_bInstrumentConnected = connected;
        m_bInstrumentBusy = busy;
    }
    const Clock& GetClock() const { return m_clock; }
    void SetPendingNameCopy(const QString& name) { m_strPendingNameCopy = name; }
    // The method sheet made for the document in place of the one before.
    void SetMethodSheet(std::unique_ptr<CMethodPropSheet> sheet);

    // ---- CMeasurePageHost -------------------------------------------------------------------
    CInstrument* GetInstrument() override { return m_pInstrument.get(); }
    ITEVSecurityStore* GetSecurityStore() override { return m_pSecurityStore.get(); }
    BOOL IsSecurityMode() override { return m_bSecurityEnabled; }
    BOOL CanPrintReport() override;
    ITEVReportMaker* GetReportMaker() override { return m_pReportMaker.get(); }
    void SetStatusBarText(const QString&) override {}

protected:
    // The spectrum data file with its version record, read from and written into the root.
    bool LoadFromStorage(IStorage* root) override;
    bool SaveToStorage(IStorage* root) override;

    // The parts come first: they go last, after the fields they reach.
    CScanStore m_scanStore{*this};
    CControlEvents m_controlEvents{*this};
    CComputedDataSets m_computed{*this};
    CDocumentPanes m_panes{*this};
    CMethodAndPrintCommands m_commands{*this};
    CDocumentSaving m_saving{*this};
    CDocumentOpening m_opening{*this};
    CInstrumentCommands m_instrumentCommands{*this};
    CScanSeries m_series{*this};
    CCellChanger m_cells{*this};
    CScanFrameLink m_frame;
    CDocumentViews m_views{*this};
    // Fields, in the order of the document's record (the panes' and the importers' are their parts').
    QString m_strActiveFile;
    QString m_strSaveFile;
    QString m_strSaveTarget;
    QString m_strLoadPath;
    CReportLinks m_reportLinks;
    ISpcModPtr* m_pModule = nullptr; // not owned: the module outlives its documents
    std::unique_ptr<CMethodPropSheet> m_pMethodSheet;
    QString m_strNextDataSetName;
    BOOL m_bSecurityEnabled = FALSE;
    ComPtr<IUnknown> m_pUndoManager;
    UINT m_nUndoContext = 0;
    QString m_strSelectedDataSet;
    ComPtr<ITEVReportMaker> m_pReportMaker;
    Platform::Registry::Key m_hModuleKey; // the container's; never closed here
    ComPtr<ITEVSecurityStore> m_pSecurityStore;
    QWidget* m_pOutputTab = nullptr;
    BOOL m_bGLPCompliant = FALSE;
    int m_nStoreMode = 0;
    QString m_strStoreName;
    long m_nHistoryCounter = -1;
    BOOL m_bLoadOK = FALSE;
    BOOL m_bSaveOK = FALSE;
    CMemoryManager m_memoryManager;
    int m_bAcquiring = 0;
    std::unique_ptr<CInstrument> m_pInstrument;
    ComPtr<ILockBytes> m_pInstrumentSettings;
    QString m_strInstrumentName;
    ComPtr<IPhotometerStatus> m_pPhotometerStatus;
    BOOL m_bInstrumentConnected = FALSE;
    BOOL m_bInstrumentBusy = TRUE;
    DWORD m_dwInstrumentLock = 0;
    QString m_strRepeatName;
    QString m_strAutoName;
    BOOL m_bRepeatSeriesRunning = FALSE;
    BOOL m_bLockedByOther = FALSE;
    QString m_strPendingNameCopy;
    std::unique_ptr<CScanController> m_pScanController;
    Clock m_clock;

private:
    class Identity;
    class FileHost;
    // Takes the glue's current instrument into a new wrapper (the glue's result).
    HRESULT takeCurrentInstrument(BOOL sendDefaults);
    // Security off, or the logged-in user may acquire data.
    BOOL mayAcquire() const;
    // A run in progress is stopped, the lock given back (again, when an earlier unlock failed).
    void endMeasuringForClose();
    void recordDataSetsLoaded();
    // The start key, the cell changer and the instrument bar reach the document through it.
    CInstrumentSinks m_sinks{*this};
    void saveControlSettings(const QString& subKey, CControlWrapper* control);

    std::unique_ptr<FileHost> m_fileHost;
    ComPtr<IUnknown> m_identity;
    Identity* m_pIdentity = nullptr;
    // The graphs know a point label by a number, the controls by a key of their own.
};

// A new hidden method text control (its IUnknown); null when it cannot be made.
ORVEXA_EXPORT ComPtr<IUnknown> CreateHiddenMethodControl();
// The module key's "Settings"\"NameFormat" (0 when it cannot be read).
ORVEXA_EXPORT int GetNameFormat();
// A packed data-set name shown in the GetNameFormat style.
ORVEXA_EXPORT void FormatDataSetName(const QString& packedName, QString& text);
// The method texts of computed points: the wavelength range (lowest to highest) and the sampling
// interval, with as many decimals as a small interval needs. FALSE, texts untouched, for fewer
// than two points.
ORVEXA_EXPORT BOOL ComputedRangeTexts(const double* x, long count, QString& range, QString& interval);

} // namespace Spectrum
