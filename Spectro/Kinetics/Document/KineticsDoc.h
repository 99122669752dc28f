// CKineticsDoc: the one document of the kinetics module. Every kinetics and enzyme file the user
// opens is loaded into one of its four file managers (time courses, Michaelis-Menten, inhibitor
// and Hill data), so one document holds many files; no file stays open between commands (the
// framework's base document reads a file whole and saves beside the old file, then renames).
//
// The document is the target of the photometer status bar's notifications (start key, cell
// moves), of the instrument bar's question whether the current instrument may change, of the
// container's undo manager and of the hosted controls' context menus; these parts live in one
// COM object of the document (GetControllingUnknown). Everything runs on the user-interface
// thread: the status bar's notifications, which come on its polling thread, are posted there.
#pragma once

#include "Common/TevUtil/ContextMenu.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Container/Interfaces/TEVCommandIds.h"
#include "Spectro/Kinetics/Document/DialogHelpers.h"
#include "Spectro/Kinetics/Document/KineFrameSite.h"
#include "Spectro/Kinetics/Document/OrvexaInstrument.h"
#include "Spectro/Kinetics/Files/Data/MMFileManager.h"
#include "Spectro/Kinetics/Files/Data/TmcFileManager.h"
#include "Spectro/Kinetics/Files/Links/ReportLinks.h"
#include "Spectro/ModuleFramework/BaseDoc.h"

#include <atomic>
#include <functional>
#include <memory>

class QDialog;
class QFileDialog;

namespace Kinetics {

class CActiveFileSelection;
class CBaseTimeCrsScan;
class CEventArray;
class CBlankCell;
class CDataSaveWiz;
class CKineticsDoc;
class CKineticsRuns;
class CKineControlEvents;
class CKineEnzyme;
class CKineInstrumentSide;
class CKineManipulation;
class CKinePanes;
class CKineTmcViews;
class CKineFileProp;
class CSaveAsDialog;
class CViewSettings;
struct CTimeCourseRun;

// Window ids of the two time-course graphs.
inline constexpr UINT ID_TMC_ACTIVE_GRAPH = 23241;
inline constexpr UINT ID_TMC_OVERLAY_GRAPH = 23242;

// How a data set is drawn when its shower says so: the five values of the graph's
// SetDataAttributes.
struct TmcDisplayAttributes {
    long colour = 0;
    long lineStyle = 0;
    long lineWidth = 0;
    long marker = 0;
    long colour2 = 0;
};

// The views that show the user's settings (the kinetics child frame): they take the decimal
// places and the name format from the settings sheet and the registry again.
class CKineSettingsViews {
public:
    virtual ~CKineSettingsViews();
    virtual BOOL ApplyDecimalsToViews() = 0;
    virtual BOOL ApplyMiscSettingsToViews() = 0;
};

// The settings sheet as the document reads it (the sheet's classes live with the window).
class CKineSettingsSheet {
public:
    virtual ~CKineSettingsSheet();
    // FALSE for a negative count or without the page; at most as many values as the page has.
    virtual BOOL GetTimeDecimals(int count, int* out) const = 0;
};

// The module object as its document and frame reach it (through ITEVContainer::GetModule). The
// module answers ISecurity for its rights table.
struct IKineModPtr : IUnknown {
    static constexpr IID iid = makeGuid("{9B7B9340-C7CB-11D0-A3FD-0800099F5878}");
    // Remembers the document as the current one and stores itself in it (SetModule).
    virtual HRESULT SetCurrentDocument(CKineticsDoc* document) = 0;
    virtual HRESULT SetChildFrame(QWidget* frame) = 0;
};

// The method sheet as the document's file commands reach it (the sheet's library sits above the
// document's); its owner hands it to the document.
class CKineMethodFiles {
public:
    virtual ~CKineMethodFiles();
    // Writes the sheet's method into a method file; FALSE when it could not be written.
    virtual BOOL SaveMethodFile(const QString& path) = 0;
    // The version text a method file was saved with; FALSE when the file cannot be read.
    virtual BOOL ReadMethodVersion(const QString& path, QString& version) = 0;
    virtual QString GetMethodVersion() = 0;
    virtual BOOL LoadMethod(const QString& path, BOOL saveAsDefault) = 0;
    virtual void RecalculateTiming() = 0;
    // The document takes the method the sheet now holds (instrument, time unit, views).
    virtual BOOL ApplyMethod() = 0;
};

// The rights of the module's table that the document and its windows check.
enum KineRight : UINT {
    RightFileProperties = 0,
    RightSaveFile = 1,
    RightLoadFile = 2,
    RightPrintReport = 3,
    RightEditMethod = 4,
    RightEditSettings = 5,
    RightAutoZero = 12,
    RightBaseline = 13,
    RightGoToWavelength = 14,
    RightAcquire = 15,
    RightCellBlank = 19,
    RightProperties = 20
};

// Context-menu commands the document adds to hosted controls.
enum : UINT { ID_CONTEXT_PRINT = 42000, ID_CONTEXT_PROPERTIES = 42001, ID_CONTEXT_SPEED_PRINT = 42002 };
// The command the Properties item sends to the child frame.
inline constexpr UINT ID_KINETICS_PROPERTIES = 23032;
// The data list control, which gets "Speed Print" first.
inline constexpr CLSID CLSID_KineticsDataList = makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}");

// The file manager that the next load or save works on, and its index.
struct CFileInformer {
    int index = 0; // 0 time course, 1 Michaelis-Menten, 2 inhibitor, 3 Hill
    CBaseFileManager* manager = nullptr;
};

class CKineticsDoc : public Spectrum::CBaseDoc,
                     public CFileManagerOwner,
                     public CTmcFileOwner,
                     public CEnzymeFileOwner {
    Q_OBJECT
public:
    enum ManagerIndex { TimeCourseFiles = 0, MichaelisMentenFiles = 1, InhibitorFiles = 2, HillFiles = 3 };

    CKineticsDoc();
    ~CKineticsDoc() override;

    // Announces the document to the module, takes the security store, output tab and GLP mode
    // from the container and lets the container's undo manager reach the document.
    bool OnNewDocument() override;
    // Loads a kinetics or enzyme file into the manager of its type. False only when an enzyme
    // file's type cannot be read or the user declines to load a loaded file again; every other
    // outcome, messages included, leaves the document open (true).
    bool OnOpenDocument(const QString& path) override;
    // Saves the informer's current file under path; the file counts as saved only once the new
    // file is in place.
    bool OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;

    // Whether the container may close: never while measuring; with modified files they are saved
    // (GLP mode) or the user confirms their loss.
    BOOL CanCloseDocument();
    // Saves every modified file of a manager and hands each to the LIMS program; FALSE at the
    // first failed save.
    BOOL SaveModifiedFiles(int index);
    // Hands a saved file to the LIMS program with the logged-on user's full name.
    void NotifyLims(const QString& path);

    // --- Opening and saving files (KineticsDocFiles.cpp) ---
    // The open dialog (several files; the template types only while time courses are held), then
    // OnOpenDocument per file in the dialog's order until the first refusal; the undo history is
    // cleared.
    void OnFileOpen();
    // Chooses the files in place of the dialog's own run (tests); empty: cancelled.
    void SetOpenFilesChooser(std::function<QStringList(QFileDialog&)> chooser)
    {
        m_openFilesChooser = std::move(chooser);
    }
    // The "Select Active File" dialog, then SaveActiveFile of the chosen kind of data.
    void OnFileSave();
    // Runs the dialog in place of its modal run (tests); the answer is the dialog's result.
    void SetActiveFileRunner(std::function<int(CActiveFileSelection&)> runner)
    {
        m_activeFileRunner = std::move(runner);
    }
    // None of these deletes a file: each save is written beside the old file and renamed over it
    // once complete, so a failed save leaves the old file as it was and the file modified.
    enum : UINT { ID_FILE_SAVE_AS_COMMAND = TEVCommand::ID_FILE_SAVE_AS };
    // Every file of the four managers, modified or not, in manager order; files whose folder is
    // missing or cannot be written are listed in one message at the end (23801). The container's
    // periodic auto-save runs the same.
    void OnFileSaveAll();
    void AutoSaveAll();
    // Saves the file of the manager's (index 0..3) active data set under its own name. A missing
    // folder shows 23800 and posts the Save As command to the child frame instead. FALSE when
    // nothing was saved.
    BOOL SaveActiveFile(int index);
    // Saves the time-course file held as current into newName; FALSE unless saved.
    BOOL SaveTmcFile(const QString& current, const QString& newName);
    // Saves the first held file of that name when it is modified; TRUE also when it is not.
    BOOL SaveFileIfModified(const QString& name);
    // NotifyLims(path) when saved.
    void NotifyLims(const QString& path, BOOL saved);
    // Save As with its seventeen types. Types 1 to 4 save the selected file of their manager under
    // the new path and rename it in memory; 5 to 16 write through the pane of their kind, 17
    // through the method sheet. No file is deleted: the old one is replaced only by a complete
    // new one.
    void OnFileSaveAs();
    // Runs the dialog in place of its modal run (tests); the answer is the dialog's result.
    void SetSaveAsRunner(std::function<int(CSaveAsDialog&)> runner) { m_saveAsRunner = std::move(runner); }
    // The "File Properties" dialog over the document's managers (KineticsDocProperties.cpp).
    void OnFileProperties();
    void OnUpdateFileProperties(CCmdUI* ui);
    void SetFilePropRunner(std::function<int(CKineFileProp&)> runner)
    {
        m_filePropRunner = std::move(runner);
    }
    // The hosted pane control of a class, as the panes' host finds it; null when there is none.
    void SetControlFinder(std::function<ComPtr<IDispatch>(const CLSID&)> finder)
    {
        m_controlFinder = std::move(finder);
    }
    ComPtr<IDispatch> FindControl(const CLSID& controlClass) const;
    // The method sheet; null: none.
    void SetMethodFiles(CKineMethodFiles* method) { m_pMethodFiles = method; }
    CKineMethodFiles* GetMethodFiles() const { return m_pMethodFiles; }
    // The ".kpa", ".kpt" and ".kmd" files of OnOpenDocument; FALSE after a message.
    BOOL LoadPeakAreaTemplate(const QString& path);
    BOOL LoadPointFinderTemplate(const QString& path);
    BOOL LoadMethodFile(const QString& path);
    // --- The earlier package's time courses (KineticsDocImport.cpp) ---
    // Converts a time-course file of the earlier package or of an RX-230-series instrument into a
    // new, modified kinetics file in memory named after the path with a time stamp and ".kin" (in
    // single-file mode the target file takes the data set). FALSE when the file cannot be read
    // (memory is then as it was) or a held file of the new name is not to be replaced.
    BOOL ImportLegacyFile(const QString& path);
    // Reads the file into the data set (arrays, header, activity region) and its method text into
    // the control (null: none); FALSE when the file cannot be read.
    BOOL ReadLegacyFile(const QString& path, CTmcElementData& dataSet, IUnknown* methodControl,
                        CEventArray& events);
    // The data set's history becomes the one conversion event (none without a security store).
    void AddConversionHistory(const QString& packedName, CKineDataBase& dataSet, UINT messageId);
    // The RX-230 notice is shown again; the module does so whenever it is loaded.
    static void ArmRx230Notice();
    // Open needs the right to load files; Save and Save All the right to save and a held file;
    // Save As the right to save and either a held file or a method sheet with an instrument.
    void OnUpdateFileOpen(CCmdUI* ui);
    void OnUpdateFileSave(CCmdUI* ui);
    void OnUpdateFileSaveAs(CCmdUI* ui);
    // Whether any manager holds a file; whether the time-course manager does.
    BOOL HasAnyFiles();
    BOOL HasTmcFiles() const { return m_tmcManager.HasFiles(); }
    // The packed name of the active time course; empty when there is none.
    QString GetTmcActiveName() const;

    // A right of the module's table; every right while security is off. With security on and no
    // rights table to ask, none.
    BOOL IsRightEnabled(UINT token) const;
    BOOL IsSecurityEnabled() const;
    void ClearUndoHistory();
    // Adds the task (its ITEVUndoRedo) to the container's undo list; FALSE without an undo
    // manager or when the task has no such interface.
    BOOL AddUndoTask(IUnknown* task);
    ITEVUndoManager* GetUndoManager() const { return m_pUndoManager.get(); }
    LONG GetUndoContext() const { return m_nUndoContext; }

    CTmcFileManager* GetTimeCourseManager() { return &m_tmcManager; }
    // type 0 Michaelis-Menten, 1 inhibitor, 2 Hill; null otherwise.
    CMMFileManager* GetEnzymeManager(int type);
    // index 0..3 as the file informer counts; null otherwise.
    CBaseFileManager* GetFileManager(int index);
    const CFileInformer& GetFileInformer() const { return m_informer; }
    // FALSE, nothing changed, for an index outside 0..3.
    BOOL SetFileInformer(int index);
    CIncrementNumber& GetIncrementNumber() { return m_incrementNumber; }
    // The enzyme graph's data type (0..2) and transformation.
    void GetEnzymeGraphState(int& type, int& transform) const
    {
        type = m_nEnzymeGraphType;
        transform = m_nEnzymeGraphTransform;
    }
    void SetEnzymeGraphState(int type, int transform)
    {
        m_nEnzymeGraphType = type;
        m_nEnzymeGraphTransform = transform;
    }
    int GetTimeUnit() const override { return m_nTimeUnit; }
    void SetTimeUnit(int unit) { m_nTimeUnit = unit; }
    BOOL IsGLPMode() const override { return m_bGLPMode; }

    IKineModPtr* GetModule() const { return m_pModule; }
    void SetModule(IKineModPtr* module) { m_pModule = module; }
    ITEVSecurityStore* GetSecurityStore() const { return m_pSecurityStore.get(); }
    ITEVReportMaker* GetReportMaker() const { return m_pReportMaker.get(); }
    QWidget* GetOutputTab() const { return m_pOutputTab; }
    DWORD GetInstrumentBarCookie() const { return m_dwInstrumentBarCookie; }

    // The instrument side, as the measurement control sets it.
    void SetInstrument(std::unique_ptr<COrvexaInstrument> instrument);
    COrvexaInstrument* GetInstrument() const { return m_pInstrument.get(); }
    void SetPhotometerStatus(IPhotometerStatus* status);
    IPhotometerStatus* GetPhotometerStatus() const { return m_pPhotometerStatus.get(); }
    void SetMeasurementRunning(bool running) { m_bMeasuring = running; }
    bool IsMeasuring() const { return m_bMeasuring; }
    void SetReselectingInstrument(bool on) { m_bReselecting = on; }
    BOOL GetStartKeyFlag() const { return m_bStartKey; }
    void SetStartKeyFlag(BOOL on) { m_bStartKey = on; }
    void SetInstrumentCell(int cell);
    // The status bar shows the text of id.
    void ShowPhotometerText(UINT id);

    // The hosted analysis control of a kind, as the time-course views hold it.
    ComPtr<IOcxData> GetAnalysisControl(AnalysisKind kind) const override;

    // The document's COM object and its parts.
    IUnknown* GetControllingUnknown() const;
    ISpectroInstrumentAdviseSink* GetAdviseSink() const;
    ITEVInstrumentBarSink* GetInstrumentBarSink() const;
    ITevContextMenu* GetContextMenu() const;

    // CFileManagerOwner
    int AskYesNo(UINT id, const QString& text) override;
    void ShowMessage(UINT id, const QString& text) override;
    bool ShowConversionNotice(const QString& text) override;
    int GetNotifyConverting() override;
    void SetNotifyConverting(int value) override;

    // CTmcFileOwner: a loaded time course is shown everywhere and becomes the active one;
    // renames and removals reach every view (see CKineTmcViews).
    bool LoadTmcDataSet(const QString& packedName) override;
    BOOL RenameTmcDataSet(const QString& oldName, const QString& newName, const QString& history) override;
    BOOL RemoveTmcDataSet(const QString& packedName) override;
    void TmcRemoveFinished(const QString& activeName) override;
    void ApplyShowHide(const QString& packedName, int shown) override;
    BOOL AddTmcHistoryText(const QString& packedName, const QString& text) override;

    // CEnzymeFileOwner: a loaded data set goes into the enzyme table; renames and removals reach
    // the table first, then the recent list and the views.
    bool LoadEnzymeDataSet(int type, const QString& packedName) override;
    void RenameEnzymeDataSet(int type, const QString& oldName, const QString& newName,
                             const QString& history) override;
    void RemoveEnzymeDataSet(int type, const QString& packedName) override;
    void RefreshEnzymeViews() override;
    BOOL AddEnzymeHistoryText(int type, const QString& packedName, const QString& text) override;

    // The link managers of hosted controls and report objects, bound to the file managers.
    const CTmcLinksMgr& GetTmcLinks() const { return m_tmcLinks; }
    const CEnzLinksMgr& GetEnzymeLinks() const { return m_enzLinks; }
    const CGraphRepLinkMgr& GetGraphReportLinks() const { return m_graphLinks; }
    const CHistoryRepLinkMgr& GetHistoryReportLinks() const { return m_historyLinks; }
    // The default link text of a report object of the control class, as a one-text string array;
    // E_FAIL (links untouched) for a class the module does not fill.
    HRESULT GetLinkDescription(const CLSID& controlClass, VARIANT* links) const;

    // Offers a control kind to the report generator with the link lists of the time-course links
    // (the multi-set lists when `multiple`), of the enzyme links, or of the graph report links
    // (always the single-set count). Nothing without a report generator.
    void RegisterReportObject(UINT promptId, UINT menuId, const CLSID* controlClass, BOOL multiple,
                              BOOL flag);
    void RegisterEnzymeReportObject(UINT promptId, UINT menuId, const CLSID* controlClass, BOOL multiple,
                                    BOOL flag);
    void RegisterGraphReportObject(UINT promptId, UINT menuId, const CLSID* controlClass, BOOL multiple,
                                   BOOL flag);

    // The settings sheet, made on first use and kept, so that its pages keep their values
    // between showings (defined with the window, which owns the sheet's classes:
    // Window/KineSettingsCommand.cpp).
    BOOL EnsureViewSettings();
    CViewSettings* GetViewSettings() const { return m_pViewSettings.get(); }
    // The sheet's time-course decimal places (at most count); FALSE without a sheet or when it cannot
    // give them.
    BOOL GetTimeDecimals(int count, int* out) const;
    // The Settings command: the print presets' page joins the sheet for the showing; a change
    // of the decimal places becomes one undo task.
    void OnSettings();
    void OnUpdateSettings(CCmdUI* ui);
    // Records the decimal places the sheet now holds against its snapshot as an undo task;
    // FALSE, nothing recorded, when the task cannot be made or the undo manager does not take it.
    BOOL RecordDecimalChange();
    // How the Settings command shows its sheet (modally by default); for tests.
    void SetSettingsSheetRunner(std::function<int(CViewSettings&)> runner)
    {
        m_settingsRunner = std::move(runner);
    }
    // --- Printing through the report generator (KineticsDocPrinting.cpp; the window names the item) ---
    // The key of the printable item of the active pane; empty without a report generator, an
    // active pane or an item there.
    QString GetPrintItemKey() const;
    // Print (57607), Print without dialog (57608) and Print Preview (57609) hand the report the
    // print presets keep for the item to the report generator; nothing without an item.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // The three: the right to print reports and an item.
    void OnUpdateFilePrint(CCmdUI* ui);
    // A control's print request prints the item without the dialog; FALSE without the right to
    // print reports or an item.
    BOOL OnControlPrint();
    // The views that show the settings; null: none.
    void SetSettingsViews(CKineSettingsViews* views) { m_pSettingsViews = views; }
    BOOL ApplyDecimalsToViews() { return m_pSettingsViews ? m_pSettingsViews->ApplyDecimalsToViews() : TRUE; }
    BOOL ApplyMiscSettingsToViews()
    {
        return m_pSettingsViews ? m_pSettingsViews->ApplyMiscSettingsToViews() : TRUE;
    }

    // A history event of kind 1 by the logged-on user for a data set of a manager; FALSE without
    // a security store or data set.
    BOOL AddHistoryEvent(CBaseFileManager* manager, const QString& packedName, const QString& text);

    // --- Time courses in every view: the graphs, panes, tables and legend (CKineTmcViews) ---
    CKineTmcViews& GetTmcViews() const { return *m_pTmcViews; }
    // TRUE whenever there is a security store (whatever it answered).
    BOOL GetLoggedOnUser(QString& user, QString& fullName, QString& group) const override;
    // The hosted panes, the handlers of the controls' events and the manipulation results.
    CKinePanes& GetPanes() const { return *m_pPanes; }
    CKineControlEvents& GetEvents() const { return *m_pEvents; }
    CKineManipulation& GetManipulation() const { return *m_pManip; }
    // The enzyme data sets: new ones, their rows and the enzyme table's events.
    CKineEnzyme& GetEnzyme() const { return *m_pEnzyme; }

    // --- The instrument, its commands and the method (CKineInstrumentSide, with the measurements;
    // made on first use) ---
    CKineInstrumentSide& GetInstrumentSide() const;
    // The window of the first view, else the main window's active kinetics window; may be null.
    CKineFrameSite* GetChildFrame() const;
    // --- The time-course runs and their storing (CKineticsRuns) ---
    CKineticsRuns& GetRuns() const { return *m_pRuns; }

signals:
    // A command for the kinetics child frame, posted: 23184 (start the acquisition) after the
    // instrument's start key.
    void frameCommand(UINT id);
    // The views are to be updated with the hint (0x0F000000 enzyme data).
    void viewsUpdated(quint32 hint);
    // A hosted control asked to be printed (its window prints the current item: OnControlPrint).
    void controlPrintRequested();

protected:
    // Loading and storing the informer's current file (the document's Serialize).
    bool LoadFromStorage(IStorage* root) override;
    bool SaveToStorage(IStorage* root) override;

private:
    class Parts;
    friend class Parts;
    friend class CKineticsRuns;

    void createParts();
    void dropParts();
    void unadviseInstrumentBar();
    // The start key, on the user-interface thread.
    void OnStartKey();
    bool KineticsFrameActive() const;
    // The open steps once the file's type is known; see OnOpenDocument.
    bool OpenTypedFile(const QString& path, int type);
    // The last steps of a successful open: the recent list, the enzyme views, the data folder.
    void FinishOpen(const QString& path, int type);
    // An information box with a do-not-show-again box; true when that was ticked.
    static bool ShowNoticeBox(UINT id, const QString& text);
    void ReportLoadError(const QString& path);
    int ShowDocMessage(UINT id, UINT style, const QString& extra = {});
    // The informer on index, the manager's current and second names on name, then the save.
    bool SaveManagedFile(int index, const QString& name, const QString& target);

    // Takes the container's report generator and registers the module, its report object kinds
    // and its text group with it.
    void RegisterWithReportMaker(ITEVContainer* host);
    void RegisterWithLinks(const CReportMakerLinkList& links, UINT promptId, UINT menuId,
                           const CLSID* controlClass, BOOL multiple, BOOL flag, LONG count);

    CTmcFileManager m_tmcManager;
    CMMFileManager m_enzymeManagers[3];
    CTmcLinksMgr m_tmcLinks;
    CEnzLinksMgr m_enzLinks;
    CGraphRepLinkMgr m_graphLinks;
    CHistoryRepLinkMgr m_historyLinks;
    int m_nTimeUnit = 0;
    int m_nEnzymeGraphType = 0;
    int m_nEnzymeGraphTransform = 0;
    CFileInformer m_informer;
    CIncrementNumber m_incrementNumber;
    BOOL m_bStartKey = FALSE;
    bool m_bMeasuring = false;
    bool m_bReselecting = false;
    BOOL m_bGLPMode = FALSE;
    // Set while a loaded file is read again: the held copy goes only once the read succeeded.
    bool m_bReloading = false;
    QString m_strLoadError;

    Parts* m_pParts = nullptr;
    ComPtr<IUnknown> m_parts;
    ComPtr<ITEVUndoManager> m_pUndoManager;
    LONG m_nUndoContext = 0;
    IKineModPtr* m_pModule = nullptr;
    ComPtr<ITEVReportMaker> m_pReportMaker;
    ComPtr<ITEVSecurityStore> m_pSecurityStore;
    QWidget* m_pOutputTab = nullptr;
    DWORD m_dwInstrumentBarCookie = DWORD(-1);
    std::unique_ptr<COrvexaInstrument> m_pInstrument;
    std::function<QStringList(QFileDialog&)> m_openFilesChooser;
    std::function<int(CActiveFileSelection&)> m_activeFileRunner;
    std::function<int(CSaveAsDialog&)> m_saveAsRunner;
    std::function<int(CKineFileProp&)> m_filePropRunner;
    std::function<ComPtr<IDispatch>(const CLSID&)> m_controlFinder;
    CKineMethodFiles* m_pMethodFiles = nullptr;
    // 0 with the print dialog, 1 without, 2 the preview; FALSE without an item.
    BOOL PrintCurrentItem(int mode);
    // Types 1 to 4 and 5 to 17 of Save As.
    void SaveDataFileAs(int index, const QString& oldName, const QString& path);
    void SaveThroughPane(int type, const QString& dataSet, const QString& path);
    BOOL LoadTemplate(const CLSID& controlClass, DISPID member, const QString& path);
    ComPtr<IPhotometerStatus> m_pPhotometerStatus;
    std::unique_ptr<CKineTmcViews> m_pTmcViews;
    std::unique_ptr<CViewSettings, void (*)(CViewSettings*)> m_pViewSettings{nullptr, nullptr};
    std::function<int(CViewSettings&)> m_settingsRunner;
    // The same sheet as the document reads it.
    CKineSettingsSheet* m_pSettingsSheet = nullptr;
    CKineSettingsViews* m_pSettingsViews = nullptr;
    std::unique_ptr<CKineticsRuns> m_pRuns;
    std::unique_ptr<CKineControlEvents> m_pEvents;
    std::unique_ptr<CKinePanes> m_pPanes;
    std::unique_ptr<CKineManipulation> m_pManip;
    std::unique_ptr<CKineEnzyme> m_pEnzyme;

    // The instrument side (the measurement, the lock, the saved settings, the blanks and the
    // method). Goes first, so a running worker ends before the instrument does.
    mutable std::unique_ptr<CKineInstrumentSide, void (*)(CKineInstrumentSide*)> m_pInstrumentSide{nullptr,
                                                                                                   nullptr};
};

} // namespace Kinetics
