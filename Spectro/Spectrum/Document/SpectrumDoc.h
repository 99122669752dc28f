// CSpectrumDoc: the document of the spectrum module's window and the module's hub. It holds every
// spectrum in memory (its memory manager), the measurement method (the method sheet), the current
// instrument's wrapper, the two graph controls and the six processing panes, the report links, and
// its links to the container's services (module key, security store, report generator, undo
// manager). Each data file carries its own unsaved-changes flag; the document has none.
//
// Only the user-interface thread uses a document.
#pragma once

#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Interfaces/ITEVSpectrumImport.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/Spectrum/DataFile/SpecFileHost.h"
#include "Spectro/Spectrum/Document/ReportLinks.h"
#include "Spectro/Spectrum/MeasurePageHost.h"
#include "Spectro/Spectrum/MemoryManager.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"

#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct IPhotometerStatus;
struct ILockBytes;

namespace Spectrum {

class CSpectrumDoc;
class CSpectrumChildFrame;
class CSpectrum;
class CTEVLegend;
class CMethodPropSheet;
class CControlWrapper;
class CMethod;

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
    BOOL ShowInSingleGraph(const QString& name, double* x, double* y, long count, long mode);
    BOOL SetDecimals(int xDecimals, int yDecimals);
    void SetPaneDecimals(int x, int y);
    void SetGraphDecimals(int x, int y);
    BOOL ApplyNameFormat();
    BOOL ApplyPaneNameFormat();
    void ApplyGraphNameFormat();
    BOOL ApplyControlRights(IUnknown* control);
    void DestroyProcessingPanes();
    // The method view stores itself here when it is first shown.
    void SetActiveView(QWidget* view) { m_pActiveView = view; }
    // Repaints every view of the document (no hint).
    void UpdateAllViews();

signals:
    void viewsUpdated();

public:
    // ---- What the data file reader and writer reach (through GetFileHost) ------------------
    CMemoryManager& GetMemoryManager() { return m_memoryManager; }
    QString GetLoadPath() const { return m_strLoadPath; }
    QString GetSaveTarget() const { return m_strSaveTarget; }
    QString GetSaveFile() const { return m_strSaveFile; }
    // A new hidden method text control (its IUnknown); null when it cannot be made.
    static ComPtr<IUnknown> CreateHiddenMethodControl();
    // Makes a data set the active one.
    void SelectDataSet(const QString& fullName);
    BOOL CheckDataSetLimits();
    CSpecFileHost& GetFileHost();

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

    // Fields, in the order of the document's record.
    QString m_strActiveFile;
    QString m_strSaveFile;
    QString m_strSaveTarget;
    QString m_strLoadPath;
    CReportLinks m_reportLinks;
    ISpcModPtr* m_pModule = nullptr; // not owned: the module outlives its documents
    std::unique_ptr<CMethodPropSheet> m_pMethodSheet;
    QString m_strSeriesTime;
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

private:
    class Identity;
    class FileHost;
    CControlWrapper* createTablePane(CControlWrapper* wrapper, QWidget* parent, UINT id, UINT failureText,
                                     const QString& settingsKey);
    bool createControl(CControlWrapper* wrapper, QWidget* parent, DWORD style, UINT id, UINT failureText);
    void registerPrintableItem(REFCLSID control, UINT nameText, UINT menuText, bool graphLinks, bool flag,
                               LONG kind);
    void saveControlSettings(const QString& subKey, CControlWrapper* control);
    void tellOutputWindowOnce(const QString& what);

    std::unique_ptr<FileHost> m_fileHost;
    ComPtr<IUnknown> m_identity;
    Identity* m_pIdentity = nullptr;
    QPointer<CTEVLegend> m_pLegend;
    QSet<QString> m_reportedMissing;
    std::function<QString()> m_activeViewName;
};

// The module key's "Settings"\"NameFormat" (0 when it cannot be read).
ORVEXA_EXPORT int GetNameFormat();
// A packed data-set name shown in the GetNameFormat style.
ORVEXA_EXPORT void FormatDataSetName(const QString& packedName, QString& text);

} // namespace Spectrum
