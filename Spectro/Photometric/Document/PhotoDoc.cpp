// The photometric document's life: construction, the new document with its report registration,
// the reset to a new document, emptying, the active table and the panes, the path, closing and
// destruction, and the document's COM identity.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDocCommands.h"
#include "Spectro/Photometric/Document/PhotoDocEvents.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoDocImport.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Measurement/UpdateThreadInfo.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/ReportObjects.h"
#include "Spectro/Photometric/Method/ScanController.h"
#include "Spectro/Photometric/Method/StandardsImporter.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QMenu>

#include <algorithm>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

const QString kSettings = QStringLiteral("Settings");

} // namespace

// The document's COM identity: its undo client, context-menu provider, instrument-bar sink and
// (empty) automation interface. It outlives the document only as a husk that answers nothing.
class CPhotoDoc::Identity final
    : public Platform::Com::ComObject<ITEVUndoManagerClient, IPhotoDocument, ITEVInstrumentBarSink,
                                      ISpectroInstrumentAdviseSink, ITevContextMenu> {
public:
    explicit Identity(CPhotoDoc* doc) : m_doc(doc) {}
    // The document's destructor calls this last. Whoever still holds a reference then gets fixed
    // answers: E_UNEXPECTED for the undo manager, E_INVALIDARG for menu commands, and S_OK for the
    // instrument's events.
    void forget() { m_doc = nullptr; }

    // ITEVUndoManagerClient: the manager (null when it is none) and the document's context.
    HRESULT InitUndoRedo(IUnknown* manager, UINT context) override
    {
        if (!m_doc)
            return E_UNEXPECTED;
        m_doc->m_container.SetUndoManager(manager, context);
        return S_OK;
    }

    // ITEVInstrumentBarSink: the document's instrument commands answer whether the instrument may
    // change; the changes themselves reach the document through its window.
    HRESULT CanChangeInstrument() override
    {
        // With the document gone there is nobody to object, so the instrument may change.
        if (!m_doc)
            return S_OK;
        CTEVManageState state(moduleResources());
        return m_doc->GetInstrumentCommands().CanChangeInstrument();
    }
    HRESULT OnInstrumentChanged() override { return E_NOTIMPL; }
    HRESULT OnInstrumentAdded(const char*) override { return E_NOTIMPL; }
    HRESULT OnInstrumentRemoved(const char*) override { return E_NOTIMPL; }
    HRESULT OnInstrumentUpdated() override { return E_NOTIMPL; }

    // ISpectroInstrumentAdviseSink: the start key and the cell changer's moves.
    HRESULT OnStartKey() override
    {
        if (m_doc)
            m_doc->GetInstrumentCommands().OnStartKey();
        return S_OK;
    }
    HRESULT OnCellPositionChanged(long cell) override
    {
        if (m_doc)
            m_doc->GetInstrumentCommands().OnCellPositionChanged(cell);
        return S_OK;
    }

    // ITevContextMenu. The items depend on the frame's active view; without a frame none.
    HRESULT AddMenuItems(QMenu* menu, UINT index, IUnknown*) override
    {
        // The result is a menu position carried in an HRESULT, not a status. Handing index back
        // unchanged says that nothing was inserted.
        if (!m_doc)
            return HRESULT(index);
        CTEVManageState state(moduleResources());
        return HRESULT(m_doc->GetDocumentCommands().ContextMenu().AddMenuItems(menu, index));
    }
    HRESULT InvokeCommand(UINT command, IUnknown*) override
    {
        if (!m_doc)
            return E_INVALIDARG;
        CTEVManageState state(moduleResources());
        return m_doc->GetDocumentCommands().ContextMenu().InvokeCommand(command);
    }
    HRESULT GetCommandString(UINT command, char* buffer, UINT size, IUnknown*) override
    {
        if (!m_doc)
            return E_INVALIDARG;
        return m_doc->GetDocumentCommands().ContextMenu().GetCommandString(command, buffer, size);
    }
    HRESULT GetCommandState(UINT command, TevContextMenuUI* state, IUnknown*) override
    {
        if (!state)
            return E_POINTER;
        CTEVManageState manage(moduleResources());
        // A forgotten document gives a disabled item rather than an error.
        state->bEnabled = m_doc && m_doc->GetDocumentCommands().ContextMenu().IsCommandEnabled(command);
        return S_OK;
    }
    HRESULT OnMenuEvent(UINT, quintptr, qintptr, IUnknown*) override { return 0; }
    HRESULT IsStandardCommandAllowed(UINT, IUnknown*) override { return S_OK; }

private:
    // Not owned; null once forget() has run, so each method that uses it tests it first.
    CPhotoDoc* m_doc;
};

// Makes the identity and the helper objects first, because the later steps call into them: the
// graphs take their line names and their y axis here. The helpers that receive *this get a
// document still under construction. No method sheet exists yet; m_pMethodSheet stays null until
// CreateMethodSheet.
CPhotoDoc::CPhotoDoc()
{
    auto* identity = new Identity(this);
    m_pIdentity = identity;
    // The identity inherits IUnknown through several interfaces, so the cast has to name one of
    // them. m_identity keeps the object alive, while m_pIdentity is the typed pointer that the
    // destructor needs for forget().
    m_identity = ComPtr<IUnknown>(static_cast<ITEVUndoManagerClient*>(identity));
    m_pScanController = std::make_unique<CScanController>();
    m_pImport = std::make_unique<CPhotoDocImportHost>(*this);
    m_pCalibration = std::make_unique<CPhotoCalibration>(*this);
    m_pGraphs = std::make_unique<CPhotoGraphs>(*this);
    m_pEvents = std::make_unique<CPhotoDocEvents>(*this);
    m_pPanes = std::make_unique<CPhotoPanes>(*this);
    m_pControls = std::make_unique<CPhotoHostedControls>(*this);
    m_pStatusBar = std::make_unique<CPhotoStatusBar>(*this);
    m_pReading = std::make_unique<CPhotoReading>(*this);
    m_pDocCommands = std::make_unique<CPhotoDocCommands>(*this);
    m_pFiles = std::make_unique<CPhotoDocFiles>(*this);
    // File > Properties: the sheet on the document's own record.
    m_pDocCommands->SetFileProperties([this](int page) { m_pFiles->Properties().ShowFileProperties(page); });

    CTEVManageState state(moduleResources());
    if (ITEVContainer* container = TEVGetContainer()) {
        // TEVGetContainer hands over a reference; attach takes it on without adding another, and
        // hold gives it back at the end of the block.
        const auto hold = ComPtr<ITEVContainer>::attach(container);
        m_container.TakeContainerServices(container);
    }
    m_pGraphs->SetLineNames(documentString(IDS_SAMPLE_LINE_NAME), documentString(IDS_SEP_LINE_NAME));
    m_pFileProperties = std::make_unique<CFilePropData>();
    m_pRootStorage = NewRootStorage();
    // The starting value and the default passed below are both 0, so without a stored choice the
    // sample graph plots concentrations.
    int yAxisType = YConcentration;
    CTEVModuleRegKey(CLSID_PhotometricModule)
        .GetRegistryInt(kSettings, QStringLiteral("Sample Graph Y-Axis Type"), yAxisType, 0);
    m_pGraphs->LoadSampleGraphYAxisType(yAxisType);
}

CStandardsImporter& CPhotoDoc::GetStandardsImporter()
{
    return m_pImport->Importer();
}

// Takes the document apart users first: events and readings stop, then the workers end, then the
// sheets go, then the controls they ask, and only then the instrument and the container's
// services. Moving a step up can leave a worker or a sheet page with a pointer to something
// already destroyed.
CPhotoDoc::~CPhotoDoc()
{
    m_pEvents.reset(); // the controls' events no longer reach a document that goes
    m_pReading->StopReadingForClose();
    // A cell blank still running stops, and its worker ends before the instrument goes.
    m_pCommands.reset();
    m_pImport.reset(); // an import's temporary sheet and text go before the controls
    // The scan worker uses the instrument wrapper until it has ended.
    if (!m_pScanController->worker().IsIdle())
        m_pScanController->StopScan();
    m_pScanController.reset();
    // The sheets' pages ask the tables as they leave: the sheets go while the tables are there.
    m_pMethodSheet.reset();
    m_pManipSheet.reset();
    // OnCloseDocument destroys the same controls; this pass serves a document that is destroyed
    // without having been closed.
    for (QWidget* control :
         std::initializer_list<QWidget*>{GetStandardGrid(), GetCurve(), GetSampleGrid(), GetSampleGraph(),
                                         GetSepGrid(), GetMethodControl()})
        m_pControls->DestroyControl(control);
    m_pInstrument.reset();
    // The status object is told before SetPhotometerStatus drops it, since afterwards it can no
    // longer be fetched from the status bar.
    if (IPhotometerStatus* status = m_pStatusBar->GetPhotometerStatus())
        status->Advise(nullptr);
    m_pStatusBar->SetPhotometerStatus({});
    m_container.Release();
    m_pFileProperties.reset();
    // The container or a control may still hold the identity, so it is cut off from the document
    // instead of being expected to go with it.
    m_pIdentity->forget();
}

IUnknown* CPhotoDoc::GetControllingUnknown() const
{
    // No reference is added for the caller; one who stores the pointer has to take its own.
    return m_identity.get();
}

// Starts a new document in steps that can each be skipped: without a container, report generator
// or instrument bar the rest still runs. Only a refusal by the base class ends it with false,
// before anything here has changed. ResetToNewDocument is the shorter road, which neither
// announces the document nor registers its report objects again.
bool CPhotoDoc::OnNewDocument()
{
    if (!CBaseDoc::OnNewDocument())
        return false;
    CTEVManageState state(moduleResources());
    m_strCurveCaption1.clear();
    m_strCurveCaption2.clear();
    ResetCalibrationCurve(TRUE);
    m_pGraphs->ResetSampleGraph();

    if (ITEVContainer* container = TEVGetContainer()) {
        const auto hold = ComPtr<ITEVContainer>::attach(container);
        ComPtr<IUnknown> module;
        ComPtr<IPhotoModPtr> link;
        // If the container does not have the module, or the module lacks this interface, the
        // document stays unannounced; the settings below are taken all the same.
        if (SUCCEEDED(container->GetModule(CLSID_PhotometricModule, module.put())) && module &&
            SUCCEEDED(module->QueryInterface(IPhotoModPtr::iid, link.putVoid())) && link)
            link->LinkFirst(this);
        m_container.TakeModuleSettings(container, CLSID_PhotometricModule);
    }
    if (ITEVReportMaker* reports = m_container.TakeReportMaker()) {
        // The objects whose controls exist; the summary and the history always.
        QList<int> offered;
        if (GetStandardGrid())
            offered << StandardTableObject;
        if (GetSampleGrid())
            offered << SampleTableObject;
        if (GetSepGrid())
            offered << SepTableObject;
        if (GetMethodControl())
            offered << MethodTextObject;
        if (GetCurve())
            offered << GraphObject;
        // With only the standard table and the curve present, offered holds StandardTableObject
        // and GraphObject, in that order.
        RegisterReportObjects(reports, offered);
    }
    // FALSE keeps the placeholder name out of the recent-file list.
    SetDocPath(documentString(IDS_UNTITLED), FALSE);

    // The document takes part in undo through its identity, whose InitUndoRedo stores the manager
    // and context; each existing table takes part through its own control.
    TEVEnableUndoRedo(GetControllingUnknown());
    for (CTableGrid* table : {GetTable(StandardTable), GetTable(SampleTable), GetTable(SepTable)})
        if (table)
            TEVEnableUndoRedo(table->GetControlUnknown());

    ReadDecimalsFromRegistry();

    if (ITEVInstrumentBar* bar = TEVGetInstrumentBar()) {
        const auto hold = ComPtr<ITEVInstrumentBar>::attach(bar);
        ComPtr<ITEVInstrumentBarSink> sink;
        // The flag, not the cookie, tells whether the document is advised, because 0 is a valid
        // cookie. It also keeps a second new document on the same object from advising twice;
        // OnCloseDocument clears it.
        if (!m_bInstrumentBarAdvised &&
            SUCCEEDED(GetControllingUnknown()->QueryInterface(ITEVInstrumentBarSink::iid, sink.putVoid())))
            m_bInstrumentBarAdvised =
                SUCCEEDED(bar->Advise(sink.get(), &m_dwInstrumentBarCookie)) ? TRUE : FALSE;
    }

    // The marks are cleared near the end, so that anything the steps above set in them does not
    // make an untouched document look changed.
    SetModifiedFlag(false);
    m_bChangeMarker = FALSE;
    m_pReading->SetReadingsTaken(FALSE);
    m_bClosing = FALSE;
    FillFileProperties(*m_pFileProperties);
    return true;
}

void CPhotoDoc::ReadDecimalsFromRegistry()
{
    const CTEVModuleRegKey key(CLSID_PhotometricModule);
    // These values match the defaults passed below: 3 decimals for both kinds, and the layout
    // restored from the file.
    int standard = 3, sample = 3, restore = 1;
    key.GetRegistryInt(kSettings, QStringLiteral("Standard Decimals"), standard, 3);
    key.GetRegistryInt(kSettings, QStringLiteral("Unknown Decimals"), sample, 3);
    key.GetRegistryInt(kSettings, QStringLiteral("Restore Layout From Data File"), restore, 1);
    // Any value but 0 counts as yes: a stored 2 gives TRUE.
    m_bRestoreLayout = restore ? TRUE : FALSE;
    // What was read goes to the controls only; the registry already holds it.
    applyDecimalsToControls(StandardTable, standard);
    applyDecimalsToControls(SampleTable, sample);
}

// Turns the existing document into an untitled one while its controls, instrument and container
// links stay. The path and the root storage change first, then the contents go, and the marks are
// cleared at the end.
void CPhotoDoc::ResetToNewDocument()
{
    CTEVManageState state(moduleResources());
    SetDocPath(documentString(IDS_UNTITLED), FALSE);
    m_nCurrentKind = -1;
    m_pRootStorage = NewRootStorage();
    DeleteContents();
    // Undo tasks refer to contents that are now gone, so they are released after the emptying,
    // along with any that the emptying itself may have added.
    m_container.ReleaseUndoTasks();
    // An existing method sheet is kept; one is made only where there was none.
    if (!m_pMethodSheet)
        CreateMethodSheet();
    m_strCurveCaption1.clear();
    m_strCurveCaption2.clear();
    m_fileFlags.SetOverlay(FALSE);
    m_nReserved1 = m_nReserved2 = 0;
    ResetCalibrationCurve(TRUE);
    m_pGraphs->ResetSampleGraph();
    // DeleteContents clears these marks too, but not during an import of standards, and the curve
    // and the graph have been reset since.
    SetModifiedFlag(false);
    m_bChangeMarker = FALSE;
    m_pReading->SetReadingsTaken(FALSE);
    m_pFiles->SetRightsNoticeShown(FALSE);
}

// Builds a compound file on global memory instead of on disk. Passing nullptr and TRUE lets the
// system allocate the memory and free it with the last release; the storage holds its own
// reference to the bytes, so the local pointer may go. If the first call fails the second is not
// tried, and the result is an empty pointer.
ComPtr<IStorage> NewRootStorage()
{
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, storage.put())))
        return {};
    return storage;
}

// Replaces any earlier sheet, and its data goes with it. The sample table and the instrument are
// passed as they are now, possibly null; the wavelength data is set only when a method sheet
// exists. A later change of instrument arrives through SetInstrument.
void CPhotoDoc::CreateManipSheet()
{
    m_pManipSheet = std::make_unique<CPhotoManipSheet>(IDS_MANIP_SHEET_CAPTION, 1);
    m_pManipSheet->SetTableControl(GetSampleGrid());
    if (m_pMethodSheet)
        m_pManipSheet->SetWavelengthData(&m_pMethodSheet->GetWavelengthList());
    m_pManipSheet->SetInstrument(m_pInstrument.get());
    m_pManipSheet->Data().GlpMode = m_container.IsGLPCompliant() ? 1 : 0;
}

// Works in two modes. Normally everything is emptied. With m_bImportingStandards set, only the
// standard and SEP tables, the curve captions, the file flags, the save counter and the standards'
// completion are reset here; the sample table, calibration, file properties, manipulation sheet,
// graphs and modified marks stay as they are.
void CPhotoDoc::DeleteContents()
{
    ReleaseControlStorages();
    m_strCurveCaption1.clear();
    m_strCurveCaption2.clear();
    if (GetStandardGrid()) {
        GetStandardGrid()->ClearTable();
        GetStandardGrid()->SetDigitFormat(SHORT(m_nStandardDecimals));
    }
    if (GetSepGrid()) {
        GetSepGrid()->ClearTable();
        // The SEP table has no decimal setting of its own and follows the standards'.
        GetSepGrid()->SetDigitFormat(SHORT(m_nStandardDecimals));
    }
    if (!m_bImportingStandards) {
        if (GetSampleGrid()) {
            GetSampleGrid()->ClearTable();
            GetSampleGrid()->SetDigitFormat(SHORT(m_nSampleDecimals));
        }
        m_pCalibration->Clear();
        RenewFileProperties();
        CreateManipSheet();
        InitCurveControl(GetCurve());
        InitCurveControl(GetSampleGraph());
        m_pGraphs->ResetLineColors();
    }
    // The blank lists are told of the import as well, so that they can empty themselves
    // accordingly.
    m_blanks.Clear(m_bImportingStandards);
    m_fileFlags.SetDefaultTableKind(-1);
    m_pReading->SetStandardsCompleted(FALSE);
    m_fileFlags.SetOverlay(FALSE);
    m_pStatusBar->UpdateStatusBarControls();
    // An import must not hide unsaved work on the sample side, so the modified marks and the kind
    // to save are left alone then.
    if (!m_bImportingStandards) {
        SetModifiedFlag(false);
        m_bChangeMarker = FALSE;
        m_pReading->SetReadingsTaken(FALSE);
        m_nKindToSave = -1;
    }
    m_saveCounter.Set(0);
}

// ---- Tables -------------------------------------------------------------------------------

CTableGrid* CPhotoDoc::GetTable(int kind) const
{
    switch (kind) {
    case StandardTable:
        return GetStandardGrid();
    case SampleTable:
        return GetSampleGrid();
    case SepTable:
        return GetSepGrid();
    default:
        return nullptr;
    }
}

// Shows the pane if asked, flags the table as active and leaves the bookkeeping to
// OnTableActivation. Going from the standard table (0) to SEP (2) with alsoShow turns SEP mode on,
// flags the SEP table, then clears the standard table's flag, stores 2 and redraws.
void CPhotoDoc::SetActiveTable(int kind, BOOL alsoShow)
{
    if (kind == m_nActiveTable)
        return;
    switch (kind) {
    case StandardTable:
        // The standard table leaves SEP mode as it is, even with alsoShow.
        break;
    case SampleTable:
        if (alsoShow)
            m_pPanes->SetSepMode(FALSE);
        break;
    case SepTable:
        if (alsoShow)
            m_pPanes->SetSepMode(TRUE);
        break;
    default:
        return;
    }
    CPhotoPanes::SetTableActiveFlag(GetTable(kind), TRUE);
    // If setting the flag has already made the table report its activation, the kind is active by
    // now and this call returns at once.
    OnTableActivation(kind, TRUE);
}

void CPhotoDoc::OnTableActivation(int kind, BOOL active)
{
    // The range test relies on the kinds running from 0 to 2. NoTable is refused, so this handler
    // cannot go back to having no active table.
    if (!active || kind == m_nActiveTable || kind < StandardTable || kind > SepTable)
        return;
    if (m_nActiveTable != NoTable) {
        // The old table is unflagged while m_nActiveTable still names it; the new kind is stored
        // only after OnTableDeactivated has returned.
        const int previous = m_nActiveTable;
        CPhotoPanes::SetTableActiveFlag(GetTable(previous), FALSE);
        OnTableDeactivated(previous);
    }
    m_nActiveTable = kind;
    RedrawViews();
}

long CPhotoDoc::OnTableDeactivated(int)
{
    return 0;
}

void CPhotoDoc::RedrawViews()
{
    for (QWidget* view : views())
        if (view)
            view->update();
}

// ---- Path ------------------------------------------------------------------------------------

void CPhotoDoc::SetPathName(const QString& path, BOOL addToRecentFiles)
{
    // The document's own path goes straight into the CDocument level and names the manipulation
    // sheet's data set. The base class is called below in both cases, with the caller's choice for
    // the recent-file list.
    if (m_bStoringOwnPath) {
        TevUI::CDocument::SetPathName(path);
        if (m_pManipSheet)
            m_pManipSheet->SetDataSetName(path);
    }
    CBaseDoc::SetPathName(path, addToRecentFiles);
}

void CPhotoDoc::SetDocPath(const QString& path, BOOL addToRecentFiles)
{
    // The flag is up only for this one call; SetPathName reads it to tell the document's own path
    // from one set by others.
    m_bStoringOwnPath = TRUE;
    SetPathName(path, addToRecentFiles);
    m_bStoringOwnPath = FALSE;
    m_strAlternateSavePath.clear();
}

BOOL CPhotoDoc::HasName() const
{
    // The comparison uses the same resource text that SetDocPath is given for a new document; the
    // two must stay the same.
    return GetPathName().compare(documentString(IDS_UNTITLED), Qt::CaseInsensitive) != 0 ? TRUE : FALSE;
}

BOOL CPhotoDoc::CanSave()
{
    // The tests below use all three tables without checking them again.
    if (!GetStandardGrid() || !GetSampleGrid() || !GetSepGrid())
        return FALSE;
    if (GetStandardGrid()->HaveCalibrationData() || GetSampleGrid()->HaveCalibrationData() ||
        GetSepGrid()->HaveCalibrationData())
        return TRUE;
    // A raw-data method has nothing to calibrate: its tables can be saved as they are.
    return m_pMethodSheet && m_pMethodSheet->GetCalibrationType() == CCalibrationData::RawData ? TRUE : FALSE;
}

void CPhotoDoc::RenewFileProperties()
{
    if (!m_pFileProperties)
        return;
    // The old record is destroyed here, so a pointer from GetFileProperties must be fetched again
    // afterwards.
    m_pFileProperties = std::make_unique<CFilePropData>();
    m_pFileProperties->NewFile = 1;
    FillFileProperties(*m_pFileProperties);
}

// ---- Controls -------------------------------------------------------------------------------

std::unique_ptr<Spectrum::CMethod> CPhotoDoc::CreateDetachedMethodControl(QWidget* view)
{
    CTEVManageState state(moduleResources());
    if (!view)
        return nullptr;
    auto method = std::make_unique<Spectrum::CMethod>(view);
    // When creation fails, the unique_ptr destroys the wrapper and the caller gets null.
    if (!method->Create(documentString(IDS_WINDOW_METHOD), 0, view->rect(), view, IDC_METHOD_TEXT))
        return nullptr;
    method->hide();
    m_pControls->ApplyRights(method->GetControlUnknown());
    Spectrum::SetControlHelpFile(method->GetControlUnknown());
    return method;
}

// ---- Closing ----------------------------------------------------------------------------------

void CPhotoDoc::OnCloseDocument()
{
    {
        CTEVManageState state(moduleResources());
        for (QWidget* control :
             std::initializer_list<QWidget*>{GetStandardGrid(), GetCurve(), GetSampleGrid(), GetSampleGraph(),
                                             GetSepGrid(), GetMethodControl()})
            m_pControls->DestroyControl(control);
        m_container.ReleaseReportMaker();
        if (m_bInstrumentBarAdvised) {
            // The bar's reference lasts for this statement only. Without a bar the cookie and the
            // flag are still cleared below.
            if (ITEVInstrumentBar* bar = TEVGetInstrumentBar())
                ComPtr<ITEVInstrumentBar>::attach(bar)->Unadvise(m_dwInstrumentBarCookie);
            m_dwInstrumentBarCookie = 0;
            m_bInstrumentBarAdvised = FALSE;
        }
    }
    // Set before the base class closes, so that anything running during its work already sees
    // IsClosed() as TRUE.
    m_bClosed = TRUE;
    CBaseDoc::OnCloseDocument();
}

// ---- Small services ---------------------------------------------------------------------------

int CPhotoDoc::GetActiveSide()
{
    // The SEP table, and no active table at all, count as the standards side.
    return m_nActiveTable == SampleTable ? SamplesSide : StandardsSide;
}

void CPhotoDoc::GoToWavelength(double nm)
{
    // The request is dropped in every other state, so it cannot move the instrument during a scan,
    // a reading or a cell blank.
    if (m_nAcquisitionState == StateIdle)
        GetInstrumentCommands().GoToWavelength(nm);
}

CPhotoInstrumentCommands& CPhotoDoc::GetInstrumentCommands()
{
    // Made on first use. The destructor resets it before the instrument goes, so nothing may call
    // this after that point.
    if (!m_pCommands)
        m_pCommands = std::make_unique<CPhotoInstrumentCommands>(*this);
    return *m_pCommands;
}

bool CPhotoDoc::CanOverwriteFiles()
{
    return m_container.HasRight(QStringLiteral("Overwrite Data")) != FALSE;
}

void CPhotoDoc::SetInstrument(std::unique_ptr<Spectrum::CInstrument> instrument)
{
    // The document owns the wrapper and the sheets get only its pointer, which is null when the
    // instrument is taken away. Both sheets are told, as each has its own link to it.
    m_pInstrument = std::move(instrument);
    if (m_pMethodSheet)
        m_pMethodSheet->SetInstrument(m_pInstrument.get());
    if (m_pManipSheet)
        m_pManipSheet->SetInstrument(m_pInstrument.get());
}

} // namespace Photometric
