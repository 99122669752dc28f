// CSpectrumDoc: the document of the spectrum module's window and the module's hub. It holds every
// spectrum in memory (its memory manager), the measurement method (the method sheet), the current
// instrument's wrapper, the two graph controls and the six processing panes, the report links, and
// its links to the container's services (module key, security store, report generator, undo
// manager). Each data file carries its own unsaved-changes flag; the document has none.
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
#include "Spectro/Spectrum/DataFile/SpecFileHost.h"
#include "Spectro/Spectrum/DataFile/SpecFileStruct.h"
#include "Spectro/Spectrum/Document/ReportLinks.h"
#include "Spectro/Spectrum/Document/ScanFrameSite.h"
#include "Spectro/Spectrum/MeasurePageHost.h"
#include "Spectro/Spectrum/MemoryManager.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct IPhotometerStatus;
struct ISpectroInstrumentAdviseSink;
struct ITEVInstrumentBarSink;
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

    // ---- Close check, saving, method files --------------------------------------------------
    BOOL CanClose();
    // Writes the file when it holds unsaved changes; TRUE when nothing needed saving or the save
    // succeeded (flag cleared, save count raised, file handed to the LIMS program).
    BOOL SaveDirtyFile(const QString& file);
    // Hands a saved file to the container's LIMS connection; FALSE only when not enabled.
    BOOL Transfer2Lims(const QString& file, BOOL enabled, const char* caller);
    // Whether the file has unsaved changes, its data or its analysis results; stored as the file's flag.
    BOOL IsFileModified(const QString& file);
    BOOL FindModifiedFile(QString& file);
    BOOL IsNextDataSetName(const QString& name) const;
    BOOL CreateMethodSheet();
    BOOL LoadMethodFile(const QString& path);
    void SaveMethodFile(const QString& path);
    void ApplyMethodToInstrument();
    void CheckRepeatScanLimit() {} // the limit belongs to 16-bit system resources; none here

    // ---- Saving files: save, save all, save as, export to the earlier package ----------------
    enum : UINT { ID_SAVE_COMMAND = 57603, ID_SAVE_ALL_COMMAND = 21068, ID_SAVE_AS_COMMAND = 57604 };
    // The points a file of the earlier package holds at most.
    static constexpr long kMaxLumetaPoints = 16000;
    // Saving writes the new file beside the old one and renames it over the old one once it is
    // complete: a failed save leaves the file on disk as it was.
    void OnFileSave();
    void OnUpdateFileSave(CCmdUI* ui);
    void OnFileSaveAll();
    void OnUpdateFileSaveAll(CCmdUI* ui);
    void OnFileSaveAs();
    void OnUpdateFileSaveAs(CCmdUI* ui);
    // The rename of every data set of target into its history, before it is saved as newPath
    // (nothing for a change of letter case only). TRUE.
    BOOL PrepareSaveAs(const QString& target, const QString& newPath);
    // The histories of a file's data sets by (storage, data set), to put back after a failed save.
    using FileHistories = std::map<std::pair<QString, QString>, CHistoryEventArray>;
    FileHistories historiesOf(const QString& file) const;
    void restoreHistories(const QString& file, const FileHistories& histories);
    // What the save-as dialog chose is written: type is the file type (1 to 9), m_strSaveFile the
    // path, m_strSaveTarget the source file, sourceDataSet the source's packed name.
    void SaveAsType(int type, const QString& sourceDataSet);
    // The data set into a file of the earlier package at path, after the export dialog; FALSE
    // when nothing was written.
    BOOL ExportToLumeta(const QString& sourceDataSet, const QString& path);
    // Runs a dialog and answers its result (tests drive the dialogs here; by default they run
    // modally).
    using SaveAsDialogRunner = std::function<int(CSaveAsDlg&)>;
    using ExportDialogRunner = std::function<int(CLumetaFileExportDlg&)>;
    void SetSaveAsDialogRunner(SaveAsDialogRunner runner) { m_saveAsRunner = std::move(runner); }
    void SetExportDialogRunner(ExportDialogRunner runner) { m_exportRunner = std::move(runner); }

    // ---- Method, file properties, settings and print commands -------------------------------
    enum : UINT {
        ID_EDIT_METHOD_COMMAND = 21021,
        ID_FILE_PROPERTIES_COMMAND = 21063,
        ID_SETTINGS_COMMAND = 21071,
        ID_PROPERTIES_COMMAND = 21072, // run by the frame; the document only decides the update
        ID_PRINT_COMMAND = 57607,
        ID_PRINT_DIRECT_COMMAND = 57608,
        ID_PRINT_PREVIEW_COMMAND = 57609,
    };
    // The method sheet with the instrument attached; after OK the method goes to the instrument and
    // the counts of a series that is no longer selected start again.
    void OnEditMethod();
    void OnUpdateEditMethod(CCmdUI* ui);
    // The file properties dialog; the views are updated after it closed with OK.
    void OnFileProperties();
    void OnUpdateFileProperties(CCmdUI* ui);
    // The settings sheet with the print presets' page; nothing without print presets.
    void OnSettings();
    void OnUpdateSettings(CCmdUI* ui);
    void OnUpdateProperties(CCmdUI* ui);
    // The report the print presets chose for the active view (empty without them), printed with
    // the print dialog, printed directly, or previewed.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void OnUpdateFilePrint(CCmdUI* ui);
    // Without a report generator: a message that printing needs one; true then.
    bool tellNoReportGenerator() const;
    // The default link of a new report object of the control class: a one-key BSTR array. S_OK.
    HRESULT GetLinkDescription(const CLSID* control, VARIANT* out);
    // How the method sheet and the settings sheet run (tests answer instead of the user; the frame
    // installs the settings sheet, which lives with the window). The settings runner gets the
    // print presets' page.
    using MethodSheetRunner = std::function<int(CMethodPropSheet&)>;
    using SettingsSheetRunner = std::function<int(CSpectrumDoc&, QWidget* presetsPage)>;
    void SetMethodSheetRunner(MethodSheetRunner runner) { m_methodSheetRunner = std::move(runner); }
    void SetSettingsSheetRunner(SettingsSheetRunner runner) { m_settingsSheetRunner = std::move(runner); }
    using FilePropertiesRunner = std::function<int(CFilePropDlg&)>;
    void SetFilePropertiesRunner(FilePropertiesRunner runner) { m_filePropertiesRunner = std::move(runner); }

    // ---- Opening and importing files --------------------------------------------------------
    // File > Open (57601): the chosen files in order, until the first that does not open.
    void OnFileOpen();
    void OnUpdateFileOpen(CCmdUI* ui);
    // Loads one file by its kind (extension, then content); FALSE when it was not loaded.
    bool OnOpenDocument(const QString& path) override;
    // Whether memory holds a file under exactly this key (letter case counts).
    BOOL IsFileLoaded(const QString& file) const;
    // "<folder>/<base>_HHMMSS<extension>" from the document's clock; newTitle gets "<base>_HHMMSS".
    QString MakeConvertedFileName(const QString& path, const QString& extension, QString& newTitle) const;
    // One converted or imported data set in a new in-memory file. kind: 1 earlier-package file,
    // 3 RX-230-series file, anything else a text import. Memory takes the buffers over.
    BOOL AddImportedDataSet(const QString& file, const QString& title, std::unique_ptr<double[]> x,
                            std::unique_ptr<double[]> y, long count, long mode,
                            const TevUtil::CIntlDateTime& time, const QString& comment, BOOL raw,
                            const QStringList& names, const QStringList& values, int kind);
    // The open dialog as the document sets it up; the chooser shows it and answers the chosen
    // paths (tests answer instead of the user).
    using OpenFilesChooser = std::function<QStringList(QFileDialog& dialog)>;
    void SetOpenFilesChooser(OpenFilesChooser chooser) { m_openFilesChooser = std::move(chooser); }
    // Import plug-ins: made by the new-document step, released at close.
    BOOL CreateImporters();
    void ReleaseImporters();
    // Result codes of ImportAsciiFile.
    enum ImportResult { ImportDone = 0, ImportNothing = 1, ImportCancelled = 2, ImportRefused = 3 };
    int ImportAsciiFile(const QString& path, const QString& targetFile);
    // "Import\Ascii" of the module key, made when missing; FALSE when it cannot be had.
    BOOL OpenImportSettingsKey(Platform::Registry::Key& key);
    BOOL TakeImportedData(const QString& targetFile, ITEVSpectrumImport* importer);
    // The plug-ins in use (tests put their own in).
    std::vector<ComPtr<ITEVSpectrumImport>>& GetImporters() { return m_arrImporters; }

    // ---- Registry and names -----------------------------------------------------------------
    // A DWORD of the module key (of its subkey when one is given); FALSE, value untouched, when the
    // key does not open; else TRUE with the default when the value cannot be read.
    BOOL GetRegistryInt(const QString& subKey, const QString& name, DWORD* value, DWORD defaultValue) const;
    BOOL SetRegistryInt(const QString& subKey, const QString& name, DWORD value) const;
    long GetDataSetMode(const QString& packedName) const;
    int GetLoadedDataSetCount();
    QString GetActiveViewName() const;
    // The window's views name the one that prints (the frame installs it while it exists).
    void SetActiveViewNameSource(std::function<QString()> source) { m_activeViewName = std::move(source); }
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
    void SetStoreMode(int mode) { m_nStoreMode = mode; }
    void SetStoreInfo(const QString& name, int mode);
    int GetStoreInfo(QString& name) const;
    BOOL SetSaveCount(const QString& file, long count);
    long GetSaveCount(const QString& file) const;
    BOOL IncrementSaveCount(const QString& file);
    CReportLinks& GetReportLinks() { return m_reportLinks; }
    CMethodPropSheet* GetMethodSheet() const { return m_pMethodSheet.get(); }

    // ---- Graphs and processing panes --------------------------------------------------------
    BOOL CreateProcessingPanes(QWidget* view);
    CControlWrapper* CreateAreaMeterPane(QWidget* parent);
    CControlWrapper* CreateDataListPane(QWidget* parent);
    CControlWrapper* CreatePeakFinderPane(QWidget* parent);
    CControlWrapper* CreatePointFinderPane(QWidget* parent);
    CControlWrapper* CreateManipulatorPane(QWidget* parent);
    CControlWrapper* CreateSplicerPane(QWidget* parent);
    CSpectrum* CreateSingleGraph(QWidget* parent);
    CSpectrum* CreateOverlayGraph(QWidget* parent);
    void CreateGraphs(QWidget* parent);
    CSpectrum* GetSingleGraph() const { return m_pSingleGraph; }
    CSpectrum* GetOverlayGraph() const { return m_pOverlayGraph; }
    void RegisterGraphReportItem();
    // The legend of the frame's legend bar (the frame hands it over); connects it.
    void SetLegend(CTEVLegend* legend);
    void SetUpLegend();
    // A method text control; a null parent means the method view.
    CMethod* CreateMethodControl(QWidget* parent, const QRect& rect);
    // The first pane whose wrapper is of class cls (or derived); the legend for the legend class.
    QWidget* ActivatePane(const QMetaObject& cls);
    QWidget* FindPane(const QMetaObject& cls) const;
    QWidget* GetActivePane() const;
    const std::vector<CControlWrapper*>& GetPanes() const { return m_arrPaneWnds; }
    const std::vector<ComPtr<IOcxData>>& GetPaneData() const { return m_arrOcxData; }
    static ComPtr<IOcxData> QueryOcxData(CControlWrapper* control);
    BOOL AddDataSetToPanes(const QString& name, double* x, double* y, long count, long mode, BOOL toOverlay);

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
    // The main window's message bar; null without a main window.
    static QStatusBar* GetMainStatusBar();
    BOOL ShowInSingleGraph(const QString& name, double* x, double* y, long count, long mode);
    BOOL SetDecimals(int xDecimals, int yDecimals);
    void SetPaneDecimals(int x, int y);
    void SetGraphDecimals(int x, int y);
    BOOL ApplyNameFormat();
    BOOL ApplyPaneNameFormat();
    void ApplyGraphNameFormat();
    BOOL ApplyControlRights(IUnknown* control);
    void DestroyProcessingPanes();
    // The method view stores itself here when it is first shown, with how it shows a data set's
    // method (null: the empty method).
    void SetActiveView(QWidget* view, std::function<void(CMemoryStorage*)> showMethod = {})
    {
        m_pActiveView = view;
        m_showMethod = std::move(showMethod);
    }
    // Repaints every view of the document (no hint).
    void UpdateAllViews();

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
    // The window the document measures in (the frame registers itself); null without one.
    CScanFrameSite* GetSpectrumFrame() const { return m_pFrameSite; }
    void SetSpectrumFrame(CScanFrameSite* frame);
    BOOL IsRepeatTimerRunning() const;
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
    BOOL IsWaitingForTimer() const { return m_bWaitingForTimer; }
    void SetWaitingForTimer(BOOL waiting) { m_bWaitingForTimer = waiting; }
    int GetRepeatIndex() const { return m_nRepeatScansDone; }
    void SetRepeatIndex(int index) { m_nRepeatScansDone = index; }
    int GetAutoScanNumber() const { return m_nAutoScanIndex; }
    void SetAutoScanNumber(int number) { m_nAutoScanIndex = number; }
    int GetCellRound() const { return m_nRepeatCellNumber; }
    void SetCellRound(int round) { m_nRepeatCellNumber = round; }
    int GetSeriesCount() const { return m_nRepeatSeriesIndex; }
    void SetSeriesCount(int count) { m_nRepeatSeriesIndex = count; }
    const QString& GetSeriesStartTime() const { return m_strSeriesTime; }
    void SetSeriesStartTime(const QString& time) { m_strSeriesTime = time; }
    QString& SeriesStorageBase() { return m_strSeriesStorageBase; }
    const QString& GetLastRepeatDataName() const { return m_strRepeatName; }
    void SetLastRepeatDataName(const QString& name) { m_strRepeatName = name; }
    void ClearPendingNameCopy() { m_strPendingNameCopy.clear(); }
    CScanController& GetScanController() { return *m_pScanController; }
    // The measurement page's scan mode (single without a method sheet).
    int GetScanMode() const;
    // The current time in the series' "%H%M%S" form (the clock is replaceable for tests).
    QString SeriesTimeNow() const;
    using Clock = std::function<QDateTime()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // The buttons after a run: F9 start or connect, F10 disconnect or stop.
    void SetButtonModes(int start, int stop);
    // The status bar polls the instrument again (or stops doing so).
    void StartStatusUpdate();
    void StopStatusUpdate();
    // Unlock, status bar polling, idle, the pending name copy cleared, F9 start and F10
    // disconnect: what every failed start and ended run leaves.
    void EndAcquisition();
    // The cell changer's used cell count and position (0-based), -1 each when not attached.
    void RefreshCellPosition();
    long GetUsedCellCount() const { return m_nUsedCellCount; }
    long GetCellPosition() const { return m_nCellPosition; }
    BOOL IsCellChangerAttached() const;
    // Next cell (-1), back to the first after the last used one; or the first cell (-3).
    BOOL MoveCell(BOOL toStart, BOOL asCommand = TRUE);

    // ---- Storing a finished scan, and what follows it -----------------------------------------
    int StoreScanData(QString& fileName);
    int StoreAutoScanData(int scanNumber, QString& fileName);
    int StoreRepeatScanData(int scanNumber, QString& fileName);
    BOOL AddDataSetToViews(const QString& file, const QString& storage, const QString& curve,
                           std::unique_ptr<CMemoryStorage> method, const QString& analyst,
                           const QString& comment, const QString& dataSet);
    // Page folder, base, "_", series start time, extension; the name the user gave the series in
    // place of a loaded file's, while the series lasts.
    QString MakeSeriesFileName() const;
    // The base (set to the time now when empty), plus "_Cell%d" with a cell changer.
    QString MakeSeriesStorageName(QString& base) const;
    void ReturnToStartWavelength();
    void AdvanceSipperAfterScan();
    void RedrawGraphPanes();
    // After each scan of an automatic or repeated series: the next scan, or the series' end.
    void AutoScanProcessing(int status, const QString& fileName);
    void RepeatScanProcessing(int scanNumber, int status, const QString& reportFile, const QString& fileName);
    // The end of a baseline correction (status 0 done, 1 stopped, 2 time-out, 3 failure).
    void OnBaselineNotify(int status);
    // Saves a file of the document at once (GLP) and hands it to the LIMS program.
    BOOL SaveScanFile(const QString& file, const char* caller);
    // The instrument's start key (the photometer status bar reports it).
    void OnInstrumentStartKey();
    // Status panes 21103 (series progress) and 21101 (cell position).
    void OnUpdateRepeatPane(CCmdUI* ui);
    void OnUpdateCellPane(CCmdUI* ui);

    // ---- Control events and computed data sets ----------------------------------------------
    // What the naming dialog of a new data set shows and answers.
    struct DataSetNaming {
        QString file, storage, dataSet, analyst, comment;
    };
    // Shows the naming dialog over the fields; TRUE for OK. Without one installed the store-name
    // dialog is shown (tests install their own).
    using NamingDialog = std::function<BOOL(DataSetNaming&)>;
    void SetNamingDialog(NamingDialog dialog) { m_namingDialog = std::move(dialog); }
    // A computed result of the manipulation panel (21005) or the splicer (21004) becomes a data
    // set of the source's file, named by the user. FALSE when the user cancelled or a limit
    // stopped the work.
    BOOL AddComputedDataSet(const QString& sourceName, std::unique_ptr<double[]> x,
                            std::unique_ptr<double[]> y, long count, long mode, const QString& history,
                            long sourceId);
    // Undo and redo of a computed data set.
    BOOL RemoveComputedDataSet(const QString& file, const QString& storage, const QString& dataSet);
    BOOL RestoreComputedDataSet(const QString& name, std::unique_ptr<double[]> x, std::unique_ptr<double[]> y,
                                long count, long mode, std::unique_ptr<CMemoryStorage> method,
                                const QString& history, const QString& analyst, const QString& comment,
                                long sourceId);
    // The controls' events (connected by the controls' window ids when the document makes them).
    BOOL OnManipCalculationPerformed(const QString& name, std::unique_ptr<double[]> x,
                                     std::unique_ptr<double[]> y, long count, long mode,
                                     const QString& history);
    BOOL OnSplicerCalculationPerformed(const QString& name, std::unique_ptr<double[]> x,
                                       std::unique_ptr<double[]> y, long count, long mode,
                                       const QString& history);
    BOOL OnGraphRangeSelected(double from, double to);
    BOOL OnSingleGraphAttributesChanged();
    BOOL OnOverlayGraphAttributesChanged();
    BOOL OnSingleGraphBackColorChanged();
    BOOL OnEnableRangeSelection(BOOL enable, const QString& name);
    BOOL OnEnablePointSelection(BOOL enable, const QString& name);
    BOOL OnSetSelectionPos(double position);
    BOOL OnRangeSelected(const QString& name, double start, double end);
    BOOL OnAddArea(const QString& name, short region, double start, double end, long colour, short hatch,
                   BOOL selected);
    BOOL OnUpdateArea(const QString& name, short region, double start, double end, long colour, short hatch,
                      BOOL selected);
    BOOL OnRemoveArea(const QString& name, short region, double start, double end);
    // Peaks: texts shown at the points, keys naming the labels.
    BOOL OnMarkPeaks(const QString& name, const QVector<double>& x, const QVector<double>& y, long count,
                     const QStringList& texts, short style, const QStringList& keys);
    BOOL OnUnmarkPeaks(const QString& name, long count, const QStringList& keys);
    BOOL OnMarkPoint(const QString& name, const QString& label, double x, double y, const QString& text,
                     short style);
    BOOL OnUnmarkPoint(const QString& name, const QString& label, double x, double y);
    BOOL OnHighlightPoint(const QString& name, const QString& label, double x, double y, const QString& text,
                          short style);
    BOOL OnUnhighlightPoint(const QString& name, const QString& label, double x, double y);
    BOOL OnNormalize(const QString& first, const QString& second);
    BOOL OnControlPrint();
    BOOL OnControlProperties(IUnknown* control, const QString& title);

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
    // A new hidden method text control (its IUnknown); null when it cannot be made.
    static ComPtr<IUnknown> CreateHiddenMethodControl();
    // Makes a data set the active one in every view.
    void SelectDataSet(const QString& fullName);
    // Appends a history event numbered by the document's counter (which advances even when the
    // data set is unknown) with the logged-in user's full name. FALSE for an unknown data set.
    BOOL AddHistoryEvent(const QString& name, const QString& text, long source);
    BOOL CheckDataSetLimits();
    CSpecFileHost& GetFileHost();

    // ---- CMeasurePageHost -------------------------------------------------------------------
    CInstrument* GetInstrument() override { return m_pInstrument.get(); }
    ITEVSecurityStore* GetSecurityStore() override { return m_pSecurityStore.get(); }
    BOOL IsSecurityMode() override { return m_bSecurityEnabled; }
    BOOL CanPrintReport() override;
    ITEVReportMaker* GetReportMaker() override { return m_pReportMaker.get(); }
    void SetStatusBarText(const QString&) override {}

    // ---- Instrument utility commands ---------------------------------------------------------
    // What the tool bar shows of the instrument's accessories (F11, F12 and Ctrl+F12 act on it).
    enum Accessory { AccessoryNone = 0, AccessoryCellChanger = 1, AccessorySipper = 2 };
    enum : UINT {
        ID_AUTO_ZERO_COMMAND = 21043,         // F6
        ID_BASELINE_COMMAND = 21044,          // F7
        ID_GOTO_WAVELENGTH_COMMAND = 21045,   // F8
        ID_RUN_SIPPER_COMMAND = 21064,        // F11 with the sipper shown
        ID_NEXT_CELL_COMMAND = 21083,         // F11 with the cell changer shown
        ID_CELL_START_COMMAND = 21084,        // F12 with the cell changer shown
        ID_WASH_SIPPER_COMMAND = 21086,       // F12 with the sipper shown
        ID_ACCESSORY_F11_COMMAND = 21152,     // F11
        ID_ACCESSORY_F12_COMMAND = 21153,     // F12
        ID_INIT_CELL_CHANGER_COMMAND = 21529, // Ctrl+F12 with a cell changer
        ID_RESET_SIPPER_COMMAND = 21531,      // Esc, and Ctrl+F12 with a sipper
        ID_ACCESSORY_RESET_COMMAND = 21538,   // Ctrl+F12
    };
    // The instrument commands run only when enabled; FALSE for other ids.
    BOOL OnInstrumentCommand(UINT id);
    BOOL OnUpdateInstrumentCommand(UINT id, CCmdUI* ui);
    void OnAutoZero();
    void OnUpdateAutoZero(CCmdUI* ui);
    void OnBaseline();
    void OnUpdateBaseline(CCmdUI* ui);
    void OnGoToWavelength();
    void OnUpdateGoToWavelength(CCmdUI* ui);
    void OnNextCell();
    void OnCellStartPosition();
    void OnInitializeCellChanger();
    void OnUpdateCellCommand(CCmdUI* ui);
    void OnRunSipper();
    void OnUpdateRunSipper(CCmdUI* ui);
    void OnWashSipper();
    void OnUpdateWashSipper(CCmdUI* ui);
    void OnResetSipper();
    void OnUpdateResetSipper(CCmdUI* ui);
    void OnAccessoryKeyF11();
    void OnUpdateAccessoryKeyF11(CCmdUI* ui);
    void OnAccessoryKeyF12();
    void OnUpdateAccessoryKeyF12(CCmdUI* ui);
    void OnAccessoryReset();
    void OnUpdateAccessoryReset(CCmdUI* ui);
    // F11 and F12 act on the accessory the tool bar shows: one command each for a cell changer and
    // a sipper.
    void runAccessoryKey(void (CSpectrumDoc::*cellChanger)(), void (CSpectrumDoc::*sipper)());
    void updateAccessoryKey(CCmdUI* ui, void (CSpectrumDoc::*cellChanger)(CCmdUI*),
                            void (CSpectrumDoc::*sipper)(CCmdUI*));
    // The tool bar's state, then the used cell count and position; FALSE without a communicating
    // instrument.
    BOOL RefreshCellChangerState();
    int GetAccessoryShown() const { return m_nAccessoryShown; }

private:
    struct InstrumentCommandRow {
        UINT id;
        void (CSpectrumDoc::*run)();
        void (CSpectrumDoc::*update)(CCmdUI*);
    };
    static const InstrumentCommandRow* findInstrumentCommand(UINT id);
    BOOL commandRightEnabled(UINT token) const;
    // Connected and busy from a busy check (both cleared without an instrument or when it fails).
    void refreshBusyFlags();
    // The busy check answers idle; a failing check is reported when asked.
    BOOL instrumentIdleNow(BOOL report);
    BOOL cellCommandPossible();
    // An accessory's call once the user confirmed its prompt: with the instrument answering and
    // idle, under the command lock and the wait cursor; the instrument reports a failure. False
    // when it did not come to the call.
    bool runConfirmedAccessoryCall(int (CInstrument::*prompt)(), HRESULT (CInstrument::*call)());
    long sipperType() const;
    BOOL isSipperAttached() const;
    // The end of an automatic series, and of a repeated one (complete: it ran to its end or was
    // stopped; else its next start failed).
    void endAutoSeries(int status);
    void endRepeatSeries(int status, const QString& reportFile, const QString& fileName, bool complete);
    int m_nAccessoryShown = AccessoryNone;

protected:
    // The spectrum data file with its version record, read from and written into the root.
    bool LoadFromStorage(IStorage* root) override;
    bool SaveToStorage(IStorage* root) override;

    // Fields, in the order of the document's record.
    QString m_strActiveFile;
    QString m_strSaveFile;
    QString m_strSaveTarget;
    QString m_strLoadPath;
    CReportLinks m_reportLinks;
    ISpcModPtr* m_pModule = nullptr; // not owned: the module outlives its documents
    std::unique_ptr<CMethodPropSheet> m_pMethodSheet;
    QString m_strSeriesTime;
    QString m_strSeriesFileName; // chosen by the user for this series; empty: made from the time
    int m_nAutoScanIndex = 0;
    int m_nRepeatSeriesIndex = 0;
    int m_nRepeatScansDone = 0;
    int m_nRepeatCellNumber = 1;
    QString m_strNextDataSetName;
    std::vector<ComPtr<ITEVSpectrumImport>> m_arrImporters;
    BOOL m_bSecurityEnabled = FALSE;
    ComPtr<IUnknown> m_pUndoManager;
    UINT m_nUndoContext = 0;
    CSpectrum* m_pSingleGraph = nullptr;  // owned
    CSpectrum* m_pOverlayGraph = nullptr; // owned
    int m_nPaneLayout = 0;
    int m_nActivePane = -1;
    std::vector<CControlWrapper*> m_arrPaneWnds; // owned; null where a pane is missing
    QString m_strSelectedDataSet;
    std::vector<ComPtr<IOcxData>> m_arrOcxData;
    QPointer<QWidget> m_pActiveView;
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
    DWORD m_dwInstrumentBarCookie = DWORD(-1);
    BOOL m_bSelectingInstrument = FALSE;
    CMemoryManager m_memoryManager;
    BOOL m_bStartKeyPending = FALSE;
    int m_bAcquiring = 0;
    std::unique_ptr<CInstrument> m_pInstrument;
    ComPtr<ILockBytes> m_pInstrumentSettings;
    QString m_strInstrumentName;
    ComPtr<IPhotometerStatus> m_pPhotometerStatus;
    long m_nUsedCellCount = -1;
    long m_nCellPosition = -1;
    BOOL m_bInstrumentConnected = FALSE;
    BOOL m_bInstrumentBusy = TRUE;
    DWORD m_dwInstrumentLock = 0;
    QString m_strRepeatName;
    QString m_strAutoName;
    BOOL m_bRepeatSeriesRunning = FALSE;
    BOOL m_bLockedByOther = FALSE;
    BOOL m_bWaitingForTimer = FALSE;
    QString m_strSeriesStorageBase;
    QString m_strPendingNameCopy;
    std::unique_ptr<CScanController> m_pScanController;
    CScanFrameSite* m_pFrameSite = nullptr; // the frame; it unregisters before it goes
    Clock m_clock;

private:
    class Identity;
    class FileHost;
    class InstrumentSink;
    struct NotifyRelay;
    // Takes the glue's current instrument into a new wrapper (the glue's result).
    HRESULT takeCurrentInstrument(BOOL sendDefaults);
    ISpectroInstrumentAdviseSink* adviseSink() const;
    CScanDataThreadInfo::Notify scanNotifier() const;
    // Security off, or the logged-in user may acquire data.
    BOOL mayAcquire() const;
    // The first scan of a series: its file loaded already, or on disk for a repeated series.
    BOOL checkSeriesFile(int mode);
    void createInstrumentSink();
    // A run in progress is stopped, the lock given back (again, when an earlier unlock failed).
    void endMeasuringForClose();
    void dropInstrumentSink();
    ITEVInstrumentBarSink* instrumentBarSink() const;
    // The graph that collects a scan's curve, and the curve's steps to a stored data set.
    CSpectrum* scanGraph() const;
    long scanPointCount(const QString& curve) const;
    void dropScanCurve(const QString& curve);
    std::unique_ptr<CMemoryStorage> methodSnapshot(const QString& curve);
    int storeCurve(QString& fileName, const QString& storage, const QString& curve, const QString& analyst,
                   const QString& comment, const QString& dataSet, BOOL createStorage);
    void seriesAnalyst(QString& analyst, QString& comment) const;
    void recordDataSetsLoaded();
    std::shared_ptr<NotifyRelay> m_notifyRelay;
    ComPtr<IUnknown> m_instrumentSink;
    InstrumentSink* m_pInstrumentSink = nullptr;
    CControlWrapper* createTablePane(CControlWrapper* wrapper, QWidget* parent, UINT id, UINT failureText,
                                     const QString& settingsKey);
    bool createControl(CControlWrapper* wrapper, QWidget* parent, DWORD style, UINT id, UINT failureText);
    void registerPrintableItem(REFCLSID control, UINT nameText, UINT menuText, bool graphLinks, bool flag,
                               LONG kind);
    void saveControlSettings(const QString& subKey, CControlWrapper* control);
    void tellOutputWindowOnce(const QString& what);

    // Opening and importing files.
    // The branches of OnOpenDocument by kind; each answers whether it loaded the file.
    BOOL openSpectrumFile(const QString& path, const QString& name, const QString& extension);
    BOOL openTemplate(const QString& path, bool pointPick);
    BOOL openMethodFile(const QString& path);
    BOOL importTextFile(const QString& path);
    // Asks before the file key F replaces what memory holds under it; FALSE when refused.
    BOOL replaceLoadedFile(const QString& file);
    // The notices with their "do not ask again" box; the state is written back each time.
    void notifyConverted(UINT text, const QString& convertedName);
    // The recent-file path, the title, the limit check and the views after a load.
    void finishLoad(const QString& path);
    QStringList chooseFilesToOpen();
    // One line in the output window per storage a missing pane left unread.
    void reportStorageNotRead(const QString& fullName, const QString& storage);
    OpenFilesChooser m_openFilesChooser;
    CSpecFileProblem m_lastLoadProblem; // of the last spectrum data file read
    BOOL m_bRx230Notice = TRUE;         // the RX-230-series notice: in memory only

    std::unique_ptr<FileHost> m_fileHost;
    ComPtr<IUnknown> m_identity;
    Identity* m_pIdentity = nullptr;
    QPointer<CTEVLegend> m_pLegend;
    QSet<QString> m_reportedMissing;
    std::function<QString()> m_activeViewName;
    std::function<void(CMemoryStorage*)> m_showMethod;
    NamingDialog m_namingDialog;
    SaveAsDialogRunner m_saveAsRunner;
    ExportDialogRunner m_exportRunner;
    // The graphs know a point label by a number, the controls by a key of their own.
    long graphLabel(const QString& name, const QString& key);
    QHash<QString, long> m_graphLabels;
    long m_nNextGraphLabel = 1;
    // Method, settings and print commands.
    // The report the print presets chose for a printable item; empty without them.
    QString printPresetsReport(const QString& item) const;
    MethodSheetRunner m_methodSheetRunner;
    SettingsSheetRunner m_settingsSheetRunner;
    FilePropertiesRunner m_filePropertiesRunner;
    // Connects the events of a control the document made to their handlers, by its window id.
    void connectEvents(IUnknown* control, QObject* owner, UINT id);
};

// The module key's "Settings"\"NameFormat" (0 when it cannot be read).
ORVEXA_EXPORT int GetNameFormat();
// A packed data-set name shown in the GetNameFormat style.
ORVEXA_EXPORT void FormatDataSetName(const QString& packedName, QString& text);
// The method texts of computed points: the wavelength range (lowest to highest) and the sampling
// interval, with as many decimals as a small interval needs. FALSE, texts untouched, for fewer
// than two points.
ORVEXA_EXPORT BOOL ComputedRangeTexts(const double* x, long count, QString& range, QString& interval);

} // namespace Spectrum
