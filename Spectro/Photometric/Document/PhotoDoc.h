// CPhotoDoc: the photometric document: one quantitation job with its standard, sample and SEP
// (standard error of prediction) tables, its calibration curve and sample graph, its method and
// manipulation sheets, its file properties, its blank lists, the instrument wrapper and the scan
// controller. Its window (child frame and views) creates the hosted controls through Controls(),
// which keeps them for the document (GetStandardGrid() and the like answer from there).
//
// What has a concern of its own is a class the document owns, reached through its accessor: the
// panes (Panes()), the hosted controls (Controls()), the reading road (Reading()) and what it knows
// of the instrument (Link()), the photometer status bar (StatusBar()), the graphs' drawing,
// captions and colours (Graphs()), the calibration, the controls' events, the commands, the file
// road with its status line (GetFiles()), the blanks (Blanks()) and what the document holds of the
// container (ContainerLinks()). None reaches the document's private members. The document's own
// members stand in files by concern: its life and tables (PhotoDoc.cpp), the graphs' set-up and
// decimal places (PhotoDocGraphs.cpp), and the services for the tables and the method
// (PhotoDocServices.cpp).
//
// The root storage of a document is an in-memory tree: the file is read whole and closed again,
// and a new document gets a fresh empty storage. Only the user-interface thread uses a document.
#pragma once

#include "Container/Interfaces/IPhotometerStatus.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/DocumentFileState.h"
#include "Spectro/Photometric/Document/DocumentRecords.h"
#include "Spectro/Photometric/Document/InstrumentModeRecord.h"
#include "Spectro/Photometric/Document/PhotoBlanks.h"
#include "Spectro/Photometric/Document/PhotoContainerLinks.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/PhotoInstrumentLink.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Method/PhotoMethodHost.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ITEVInstrumentBarSink;

namespace Spectrum {
class CInstrument;
class CScanEndPoster;
class CSpectrum;
} // namespace Spectrum

namespace Photometric {

class CBlankCellArray;
class CPhotoCalibration;
class CPhotoDocEvents;
class CPhotoDocCommands;
class CPhotoDocFiles;
class CPhotoGraphs;
class CPhotoPanes;
class CPhotoStatusBar;
class CFilePropData;
class CPhotoInstrumentCommands;
class CPhotoDocImportHost;
class CStandardsImporter;
class CTableLink;
class CUpdateThreadInfo;
class CPhotoManipSheet;
class CPhotoMethodSht;
class CScanController;
class CSelectGraphDialog;

// The document's automation interface: no members of its own.
struct IPhotoDocument : IDispatch {
    static constexpr IID iid = makeGuid("{E75387A2-5412-11D0-ACA7-444553540000}");
};

class CPhotoDoc;

// The module object's own face for its documents and frames: each announces itself when it
// starts (a document with every new or opened file, a frame when it is made), and the module
// serves the last one announced that is still there.
struct IPhotoModPtr : IUnknown {
    static constexpr IID iid = makeGuid("{E550FB60-8B3D-11D0-A09E-0800096B1918}");
    // Remembers the document as the current one and stores itself in it (SetModule).
    virtual HRESULT LinkFirst(CPhotoDoc* document) = 0;
    virtual HRESULT LinkSecond(QWidget* frame) = 0;
};

// The hosted method text control's id.
inline constexpr UINT IDC_METHOD_TEXT = 2023;

// The document's context-menu commands (module-wide ids) and the document commands they stand for.
enum ContextMenuCommand : UINT {
    ID_CONTEXT_PRINT = 42000,
    ID_CONTEXT_PROPERTIES = 42001,
    ID_CONTEXT_METHOD = 42002,
    ID_CONTEXT_BLANKS = 42003,
    ID_CONTEXT_STATISTICS = 42004,
    ID_CONTEXT_MANIPULATION = 42005,
};

class CPhotoDoc : public Spectrum::CBaseDoc, public CPhotoMethodHost {
    Q_OBJECT
public:
    // Table kinds, as the active table and the blank lists count them.
    enum TableKind : int { NoTable = -1, StandardTable = 0, SampleTable = 1, SepTable = 2 };
    // Sample graph y values: concentrations or the readings of the curve column.
    enum YAxisType : int { YConcentration = 0, YReading = 1 };

    CPhotoDoc();
    ~CPhotoDoc() override;

    // The document's identity for the container and the controls (undo client, context-menu
    // provider, instrument-bar sink, automation).
    IUnknown* GetControllingUnknown() const;

    // ---- Life ---------------------------------------------------------------------------------
    bool OnNewDocument() override;
    // The New command and the opening of older files: the document becomes a new, untitled one.
    void ResetToNewDocument();
    // Lets go of the tables' contents, the blank lists and the colour cycle; while standards are
    // imported the sample side stays.
    virtual void DeleteContents();
    void OnCloseDocument() override;
    // The question before the document closes (Files().SaveModified).
    bool SaveModified() override;

    // ---- Path ---------------------------------------------------------------------------------
    // Stores the path only while the document sets it itself (SetDocPath); the recent-file list
    // takes it when asked either way.
    void SetPathName(const QString& path) override { SetPathName(path, TRUE); }
    void SetPathName(const QString& path, BOOL addToRecentFiles) override;
    // The document's own path (the alternate save path is emptied).
    void SetDocPath(const QString& path, BOOL addToRecentFiles);
    // Whether the path differs from "Untitled", ignoring case.
    BOOL HasName() const;
    const QString& GetAlternateSavePath() const { return m_strAlternateSavePath; }
    void SetAlternateSavePath(const QString& path) { m_strAlternateSavePath = path; }
    // FALSE while a table is missing; TRUE when a table has calibration data; else whether the
    // method sheet's state allows saving.
    BOOL CanSave();
    // The file-properties record starts again (only when there is one).
    void RenewFileProperties();
    CFilePropData* GetFileProperties() const { return m_pFileProperties.get(); }
    IStorage* GetRootStorage() const { return m_pRootStorage.get(); }

    // ---- Tables (the panes: Panes()) ----------------------------------------------------------
    // Makes the table of the kind the active one (and shows its pane when asked); other kinds and
    // the active kind do nothing.
    void SetActiveTable(int kind, BOOL alsoShow);
    int GetActiveTable() const { return m_nActiveTable; }
    // The table's activation handler: TRUE makes a table that is not yet active the active one
    // (the previous one is told it is not); FALSE changes nothing here.
    virtual void OnTableActivation(int kind, BOOL active);
    long OnTableDeactivated(int kind);
    // The table wrapper of a kind; null for other kinds or before it exists.
    CTableGrid* GetTable(int kind) const;
    void RedrawViews();

    // ---- Hosted controls -----------------------------------------------------------------------
    // Their creation in the views, set-up, names and rights (PhotoHostedControls.h); the document
    // keeps them.
    CPhotoHostedControls& Controls() const { return *m_pControls; }
    // A further hidden method text control for the caller (not kept).
    std::unique_ptr<Spectrum::CMethod> CreateDetachedMethodControl(QWidget* view);
    Spectrum::CMethod* GetMethodControl() const { return m_pControls->MethodControl(); }
    CStandardGrid* GetStandardGrid() const { return m_pControls->StandardGrid(); }
    CUnknownGrid* GetSampleGrid() const { return m_pControls->SampleGrid(); }
    CSepGrid* GetSepGrid() const { return m_pControls->SepGrid(); }
    CCurveView* GetCurve() const { return m_pControls->Curve(); }
    CCurveView* GetSampleGraph() const { return m_pControls->SampleGraph(); }

    // ---- Graphs and decimals (PhotoDocGraphs.cpp) ----------------------------------------------
    void InitCurveControl(CCurveView* control);
    // Empties and re-captions the curve; forgetStandards: the next hand-over sends them whatever
    // they are.
    void ResetCalibrationCurve(BOOL forgetStandards);
    int GetDecimalPoints(int kind) override;
    void ApplyDecimalPoints(int kind, int places);
    void SetDecimalPoints(int kind, int places, int& current) override;
    // A new method sheet in place of the old one, bound to the tables, instrument and method text.
    void CreateMethodSheet();
    CPhotoMethodSht* GetMethodSheet() const { return m_pMethodSheet.get(); }
    CPhotoManipSheet* GetManipSheet() const { return m_pManipSheet.get(); }
    // The manipulation sheet, made when the sample table is (bound to the method and instrument).
    void CreateManipSheet();
    // The calibration between the tables and the curve, the graphs' drawing, captions, axes and
    // line colours, the controls' events.
    CPhotoCalibration& Calibration() const { return *m_pCalibration; }
    CPhotoGraphs& Graphs() const { return *m_pGraphs; }
    CPhotoDocEvents& Events() const { return *m_pEvents; }
    // Which tables are shown, SEP mode and the window's panes.
    CPhotoPanes& Panes() const { return *m_pPanes; }

    // The photometer status bar's texts and controls (PhotoStatusBar.h).
    CPhotoStatusBar& StatusBar() const { return *m_pStatusBar; }

    // ---- Services (PhotoDocServices.cpp) ------------------------------------------------------
    BOOL ApplyMethodToStandardTables();
    BOOL ApplyMethodToSampleTable();
    BOOL RebuildStatisticsMap();
    void FillFileProperties(CFilePropData& record);
    void ReleaseControlStorages();
    BOOL GetRestoreLayoutFromFile() override { return m_bRestoreLayout; }
    void SetRestoreLayoutFromFile(BOOL restore) override;
    int GetCalibrationType() const;
    BOOL IsSampleTableWithRows();

    // The blanks still to be read in each table, the cell blanks and the blank check (PhotoBlanks.h).
    CPhotoBlanks& Blanks() { return m_blanks; }
    // The container's services: security, GLP, settings key, report generator, undo and the
    // module's rights (PhotoContainerLinks.h).
    CPhotoContainerLinks& ContainerLinks() { return m_container; }

    // ---- What the later parts of the module reach ---------------------------------------------
    // The module object the document announced itself to (null before, or without a container).
    IPhotoModPtr* GetModule() const { return m_pModule; }
    void SetModule(IPhotoModPtr* module) { m_pModule = module; }
    // Closed: the document only waits to be destroyed.
    BOOL IsClosed() const { return m_bClosed; }
    // Whether the container may close: FALSE, with a message, while a reading runs or another
    // client holds the instrument; else the document is marked as closing.
    BOOL CanCloseModule();
    BOOL IsClosing() const { return m_bClosing; }
    // A save or the close question that the user cancelled takes the mark back.
    void SetClosing(BOOL closing) { m_bClosing = closing; }
    // Set with every change the document counts as modified; cleared by the automatic save.
    void SetChangeMarker(BOOL changed) { m_bChangeMarker = changed; }
    BOOL GetChangeMarker() const { return m_bChangeMarker; }
    void SetInstrument(std::unique_ptr<Spectrum::CInstrument> instrument);
    Spectrum::CInstrument* GetInstrument() const { return m_pInstrument.get(); }
    CScanController& GetScanController() { return *m_pScanController; }
    int GetAcquisitionState() const { return m_nAcquisitionState; }
    void SetAcquisitionState(int state) { m_nAcquisitionState = state; }
    // The import of standards into the sample table is under way: emptying keeps the sample side.
    void SetImportingStandards(BOOL importing) { m_bImportingStandards = importing; }
    BOOL IsImportingStandards() const { return m_bImportingStandards; }
    // The import of a standards file into the sample table, asked before a file is opened.
    CStandardsImporter& GetStandardsImporter();
    // How the file being opened is taken: -1, 0 and 2 let standards be imported into the sample
    // table, other values not; an import leaves 0.
    int GetOpenMode() const { return m_nOpenMode; }
    void SetOpenMode(int mode) { m_nOpenMode = mode; }
    int GetKindToSave() const { return m_nKindToSave; }
    void SetKindToSave(int kind) { m_nKindToSave = kind; }
    int GetCurrentKind() const { return m_nCurrentKind; }
    void SetCurrentKind(int kind) { m_nCurrentKind = kind; }
    DWORD GetInstrumentBarCookie() const { return m_dwInstrumentBarCookie; }
    BOOL IsAdvisedToInstrumentBar() const { return m_bInstrumentBarAdvised; }
    // The context menu's commands go to the document's command handler (installed by the frame).
    void SetCommandHandler(std::function<void(UINT)> handler) { m_commandHandler = std::move(handler); }
    const std::function<void(UINT)>& GetCommandHandler() const { return m_commandHandler; }
    // A report's curve asks which graph through the runner (installed by tests); none: the dialog.
    void SetGraphChoiceRunner(std::function<int(CSelectGraphDialog&)> runner)
    {
        m_graphChoiceRunner = std::move(runner);
    }
    const std::function<int(CSelectGraphDialog&)>& GetGraphChoiceRunner() const
    {
        return m_graphChoiceRunner;
    }
    void SetTimingFrame(QObject* frame) { m_pTimingFrame = frame; }

    // ---- Reading -----------------------------------------------------------------------------
    enum AcquisitionState : int {
        StateIdle = 0,
        StateScan = 1, // baseline or auto scan through the scan controller
        StateReading = 2,
        StateScanInReading = 3, // the scan of a scan-range entry
        StateWaitingForKey = 4, // the start key starts the next repeat
        StateCellBlank = 5,
    };
    // The high word of a scan's end: the scan of a scan-range entry, or the run's auto scan.
    enum ScanTag : WORD { ScanTagEntry = 1, ScanTagAuto = 2 };
    // The reading road: the read and stop commands, the instrument lock, runs, repeats and their
    // ends (PhotoReading.h).
    CPhotoReading& Reading() const { return *m_pReading; }
    BOOL IsConnected() const { return m_pInstrument && m_link.IsConnected(); }
    // The instrument's name, lock, connection and cells as the reading road and the instrument
    // commands last found them.
    CPhotoInstrumentLink& Link() { return m_link; }
    const CPhotoInstrumentLink& Link() const { return m_link; }
    // The cell blank, auto zero, baseline, go to wavelength, accessory commands, status panes and
    // the instrument's attachment (PhotoInstrumentCommands.cpp).
    CPhotoInstrumentCommands& GetInstrumentCommands();
    // The commands on the tables, the method and the file, and the curve's statistics switches
    // (PhotoDocCommands.cpp).
    CPhotoDocCommands& GetDocumentCommands() const { return *m_pDocCommands; }
    // The file road: saving, opening, the file properties (also reached as Files(doc)).
    CPhotoDocFiles& GetFiles() const { return *m_pFiles; }

    // ---- CPhotoMethodHost ---------------------------------------------------------------------
    int GetActiveSide() override;
    void GoToWavelength(double nm) override;
    bool CanOverwriteFiles() override;
    void SetActiveTable(int table) override { SetActiveTable(table, FALSE); }
    QObject* TimingFrame() override { return m_pTimingFrame; }

protected:
    void ReadDecimalsFromRegistry();
    // The decimals of a kind into the document and its controls (not the registry).
    void applyDecimalsToControls(int kind, int places);

    // Links and controls.
    IPhotoModPtr* m_pModule = nullptr; // the module outlives its documents
    ComPtr<IStorage> m_pRootStorage;   // the document's file, read whole (a new document's is empty)
    BOOL m_bImportingStandards = FALSE;
    std::unique_ptr<CPhotoDocImportHost> m_pImport;
    int m_nOpenMode = 0;
    // Method.
    std::unique_ptr<CPhotoMethodSht> m_pMethodSheet;
    std::unique_ptr<CPhotoCalibration> m_pCalibration;
    std::unique_ptr<CPhotoGraphs> m_pGraphs;
    std::unique_ptr<CPhotoDocEvents> m_pEvents;
    std::unique_ptr<CPhotoPanes> m_pPanes;
    std::unique_ptr<CPhotoHostedControls> m_pControls;
    std::unique_ptr<CPhotoStatusBar> m_pStatusBar;
    std::unique_ptr<CPhotoDocFiles> m_pFiles;
    std::unique_ptr<CPhotoManipSheet> m_pManipSheet;
    std::unique_ptr<CFilePropData> m_pFileProperties;
    // Measurement.
    std::unique_ptr<CScanController> m_pScanController;
    std::unique_ptr<Spectrum::CInstrument> m_pInstrument;
    int m_nAcquisitionState = 0;
    int m_nSlitWidthIndex = -1;
    int m_nPhotometricMode = -1;
    DWORD m_dwInstrumentBarCookie = 0;
    BOOL m_bInstrumentBarAdvised = FALSE; // the bar's cookies start at 0
    // Tables.
    int m_nActiveTable = NoTable;
    BOOL m_bSepFlag = FALSE;
    int m_nStandardDecimals = 3;
    int m_nSampleDecimals = 3;
    // File.
    int m_nCurrentKind = -1;
    int m_nKindToSave = -1;
    CDocumentFileFlags m_fileFlags;
    int m_nReserved1 = 0, m_nReserved2 = 0;
    BOOL m_bRestoreLayout = TRUE;
    CSaveCounter m_saveCounter;
    QString m_strAlternateSavePath;
    BOOL m_bClosing = FALSE, m_bClosed = FALSE;
    BOOL m_bChangeMarker = FALSE;
    // Graphs.
    QString m_strCurveCaption1, m_strCurveCaption2;

    // ---- The document file (PhotoDocFile.cpp) ------------------------------------------------
    // Kinds 0 photometric, 1 standards, 2 samples, 4 method; a save writes the kind to save (the
    // current kind when unset) and a load takes the file's. The parts of each kind are a table
    // there; the root holds "Version", "Contents" and the parts' storages and streams.
public:
    // Begins the progress meter with "Saving file %s", saves, ends the meter.
    bool OnSaveDocument(const QString& path) override;
    bool OnOpenDocument(const QString& path) override;
    // One hosted control's state in (out of) the named sub-storage through its IPersistStorage;
    // loading keeps its font out (DontSerializeOnFont). E_NOINTERFACE without a control.
    virtual HRESULT SaveControl(Spectrum::CControlWrapper* control, IStorage* parent, const QString& name);
    virtual HRESULT LoadControl(Spectrum::CControlWrapper* control, IStorage* parent, const QString& name);
    // "Untitled", no kind, a fresh temporary root storage; FALSE when that cannot be made.
    BOOL BecomeUntitled();
    // The modification time of the document's file; FALSE without one.
    BOOL GetFileTime(QDateTime& time) const;
    // The "Instrument Type" text of the document's root storage.
    BOOL ReadInstrumentType(QString& text) const;
    // How often the file was saved ("NumberofSaved"), and the flags its "Contents" carries.
    CSaveCounter& SaveCounter() { return m_saveCounter; }
    CDocumentFileFlags& FileFlags() { return m_fileFlags; }
    CInstrumentModeRecord& GetInstrumentModeRecord() { return m_instrumentMode; }
    // The file being saved or opened, named in the messages.
    void SetFilePath(const QString& path) { m_strFilePath = path; }
    const QString& GetFilePath() const { return m_strFilePath; }
    // The window's pane layout in a file ("Pane Layout"), installed by the frame.
    struct LayoutHost {
        std::function<HRESULT(IStorage*)> save;
        std::function<void(IStorage*)> load;
        std::function<void()> setDefault;
    };
    void SetLayoutHost(LayoutHost host) { m_layoutHost = std::move(host); }
    const LayoutHost& GetLayoutHost() const { return m_layoutHost; }
    // What the last failed save or load met: the element of the file and the message shown.
    struct FileProblem {
        QString element;
        QString message;
    };
    const FileProblem& GetLastFileProblem() const { return m_fileProblem; }
    // What ended a save or a load: the element, its result, why, and the message (0: the save's
    // or the load's own).
    struct FileFailure {
        QString element;
        HRESULT hr = E_FAIL;
        QString reason;
        UINT message = 0;
        QString said; // what the element's own reader said of it, on the lines after the reason
    };

protected:
    bool SaveToStorage(IStorage* root) override;
    bool LoadFromStorage(IStorage* root) override;
    // While standards are imported into the sample table the file's method is handed here instead
    // of being read; nothing is imported by default.
    virtual HRESULT ApplyStandardsImport(IStorage* method);

    CInstrumentModeRecord m_instrumentMode;
    LayoutHost m_layoutHost;
    FileProblem m_fileProblem;
    QString m_strFilePath; // the file being saved or opened, for messages

private:
    void reportFileFailure(const FileFailure& failure, bool saving);
    void tellOutputWindow(const QString& line);
    class Identity;
    ComPtr<IUnknown> m_identity;
    Identity* m_pIdentity = nullptr;
    BOOL m_bStoringOwnPath = FALSE;
    std::function<void(UINT)> m_commandHandler;
    std::function<int(CSelectGraphDialog&)> m_graphChoiceRunner;
    QPointer<QObject> m_pTimingFrame;
    // Reading: the road, and the instrument's state it shares with the instrument commands.
    std::unique_ptr<CPhotoReading> m_pReading;
    CPhotoInstrumentLink m_link;
    std::unique_ptr<CPhotoInstrumentCommands> m_pCommands;
    std::unique_ptr<CPhotoDocCommands> m_pDocCommands;
    CPhotoContainerLinks m_container;
    CPhotoBlanks m_blanks{*this};
};

// A document file opened read-write denying writers, else read-only denying writers; the
// failure's result, or STG_E_READFAULT when no storage came.
HRESULT OpenStorageFile(const QString& path, IStorage** storage);
// A fresh empty in-memory root storage.
ComPtr<IStorage> NewRootStorage();

// The array results of the controls, read without trusting them: each answers FALSE (nothing
// appended) for a VARIANT of another type and for an array whose bounds or elements cannot be
// read; otherwise the elements are appended in index order (null texts skipped).
BOOL VariantToStringArray(const VARIANT& value, QStringList& texts);
BOOL VariantToDoubleArray(const VARIANT& value, std::vector<double>& values);
BOOL VariantToShortArray(const VARIANT& value, std::vector<SHORT>& values);

} // namespace Photometric
