// The document's structure and file lifecycle: the four file managers, opening a file into the
// manager of its type, loading and storing the current file, the close check and the saves it
// asks for, and what the managers tell the document.
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/SecureObject.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Platform/Com/Automation.h"
#include "Spectro/Kinetics/Document/KineControlEvents.h"
#include "Spectro/Kinetics/Document/KineEnzyme.h"
#include "Spectro/Kinetics/Document/KineManipulation.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Measurement/KineticsRuns.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Spectro/ModuleFramework/ContainerServices.h"
#include "Spectro/ModuleFramework/InstrumentCommandLock.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/UserMessages.h"

#include <QApplication>
#include <QFileInfo>

namespace Kinetics {

namespace {

// Fetches the container anew on each call; attach takes over the reference it is handed instead of
// adding one. The result can be null, so each caller here tests it before use.
ComPtr<ITEVContainer> container()
{
    return ComPtr<ITEVContainer>::attach(TEVGetContainer());
}

} // namespace

CKineSettingsSheet::~CKineSettingsSheet() = default;

CKineFrameSite::~CKineFrameSite() = default;

void CKineFrameSite::SetInstrumentState(int, int, int) {}

void CKineFrameSite::GetInstrumentState(int&, int&, int&) const {}

// Answers TRUE with no work done, so a frame without its own handling counts as having applied the
// method.
BOOL CKineFrameSite::ApplyMethodToViews()
{
    return TRUE;
}

QString CKineFrameSite::PrintItemKey(const CKinePanes&) const
{
    return {};
}

QWidget* CKineFrameSite::FrameWindow()
{
    return nullptr;
}
CKineSettingsViews::~CKineSettingsViews() = default;

// The parts are built in the initializer list, before this body wires the managers. A part's
// constructor may keep the document reference but must not count on the managers having their data
// classes or owner yet.
CKineticsDoc::CKineticsDoc()
    : m_pTmcViews(std::make_unique<CKineTmcViews>(*this)), m_pRuns(std::make_unique<CKineticsRuns>(*this)),
      m_pEvents(std::make_unique<CKineControlEvents>(*this)), m_pPanes(std::make_unique<CKinePanes>(*this)),
      m_pManip(std::make_unique<CKineManipulation>(*this)), m_pEnzyme(std::make_unique<CKineEnzyme>(*this))
{
    m_tmcManager.SetDataClasses(RUNTIME_CLASS(CTmcFileBase), RUNTIME_CLASS(CTmcStorageBase),
                                RUNTIME_CLASS(CTmcElementData));
    m_tmcManager.SetDocument(this);
    m_tmcManager.SetTmcOwner(this);
    // The order here fixes what an enzyme index means: 0 is CMMDataSet, 1 CInhiDataSet, 2
    // CHillDataSet. GetEnzymeManager uses the same index, while file types are one higher because
    // time courses come first.
    const CRuntimeClass* enzymeSets[] = {RUNTIME_CLASS(CMMDataSet), RUNTIME_CLASS(CInhiDataSet),
                                         RUNTIME_CLASS(CHillDataSet)};
    for (int i = 0; i < 3; ++i) {
        m_enzymeManagers[i].SetDataClasses(RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase),
                                           enzymeSets[i]);
        m_enzymeManagers[i].SetDocument(this);
        m_enzymeManagers[i].SetEnzymeOwner(this);
    }
    // Time courses are the starting choice, so the load and save code finds a manager before
    // SetFileInformer was ever called.
    m_informer = {TimeCourseFiles, &m_tmcManager};
    m_tmcLinks.SetManager(&m_tmcManager);
    m_enzLinks.SetManagers(&m_enzymeManagers[0], &m_enzymeManagers[1], &m_enzymeManagers[2]);
    m_graphLinks.SetManagers(&m_tmcManager, &m_enzymeManagers[0], &m_enzymeManagers[1], &m_enzymeManagers[2]);
    m_historyLinks.SetManagers(&m_tmcManager, &m_enzymeManagers[0], &m_enzymeManagers[1],
                               &m_enzymeManagers[2]);
    createParts();
}

CKineticsDoc::~CKineticsDoc()
{
    // The hosted controls go while everything they are wired to is still there.
    m_pPanes.reset();
    ClearUndoHistory();
    dropParts();
}

// The type is 0 to 2 here; a value outside that range gives null, which GetFileManager passes on
// to its callers.
CMMFileManager* CKineticsDoc::GetEnzymeManager(int type)
{
    return type >= 0 && type < 3 ? &m_enzymeManagers[type] : nullptr;
}

// Maps a file type to its manager: type 3 becomes GetEnzymeManager(2), the Hill data. An unknown
// index gives null.
CBaseFileManager* CKineticsDoc::GetFileManager(int index)
{
    if (index == TimeCourseFiles)
        return &m_tmcManager;
    return GetEnzymeManager(index - 1);
}

// Chooses the manager that loading and saving will work on. An unknown index returns FALSE and
// leaves the earlier choice in place, so m_informer does not receive a null manager here.
BOOL CKineticsDoc::SetFileInformer(int index)
{
    CBaseFileManager* manager = GetFileManager(index);
    if (!manager)
        return FALSE;
    m_informer = {index, manager};
    return TRUE;
}

// The extra text is appended as it is, so a caller that wants it on a new line passes the line
// break itself.
int CKineticsDoc::ShowDocMessage(UINT id, UINT style, const QString& extra)
{
    return Spectrum::ShowModuleMessage(id, KineticsDocText(id) + extra, style);
}

// ---- Creation ----------------------------------------------------------------------------------

bool CKineticsDoc::OnNewDocument()
{
    if (!CBaseDoc::OnNewDocument())
        return false;
    Spectrum::CTEVManageState state(KineticsDocStrings());
    // A document without a container is still valid: it is created all the same, but gets no
    // security store or output tab from here and is not registered with the report maker.
    if (const ComPtr<ITEVContainer> host = container()) {
        ComPtr<IUnknown> module;
        ComPtr<IKineModPtr> modPtr;
        // Each step must succeed before the next pointer is used. If one fails, the module is not
        // told of the current document and creation goes on.
        if (SUCCEEDED(host->GetModule(CLSID_KineticsModule, module.put())) && module &&
            SUCCEEDED(module->QueryInterface(IKineModPtr::iid, modPtr.putVoid())) && modPtr)
            modPtr->SetCurrentDocument(this);
        Spectrum::ContainerServices services = Spectrum::GetContainerServices(host.get());
        // GetLoggedOnUser and AddHistoryEvent depend on this store; without it they return FALSE.
        m_pSecurityStore = std::move(services.securityStore);
        m_pOutputTab = services.outputTab;
        m_bGLPMode = services.glpCompliant;
        RegisterWithReportMaker(host.get());
    }
    TEVEnableUndoRedo(GetControllingUnknown());
    return true;
}

// ---- Rights and undo ---------------------------------------------------------------------------

BOOL CKineticsDoc::IsSecurityEnabled() const
{
    const ComPtr<ITEVContainer> host = container();
    LONG enabled = 0;
    // The value is tested for nonzero and not compared with TRUE, because an automation true is -1
    // and not 1.
    return host && SUCCEEDED(host->GetAmbientProperty(TEV_AMBIENT_SECURITY_ENABLE, VT_BOOL, &enabled)) &&
                   enabled
               ? TRUE
               : FALSE;
}

// FALSE without a settings sheet, in which case out is left untouched.
BOOL CKineticsDoc::GetTimeDecimals(int count, int* out) const
{
    return m_pSettingsSheet && m_pSettingsSheet->GetTimeDecimals(count, out) ? TRUE : FALSE;
}

BOOL CKineticsDoc::IsRightEnabled(UINT token) const
{
    // With security off the module is not consulted at all.
    if (!IsSecurityEnabled())
        return TRUE;
    // With security on, a right nobody can vouch for is not granted.
    ComPtr<ISecurity> security;
    if (!m_pModule || FAILED(m_pModule->QueryInterface(ISecurity::iid, security.putVoid())) || !security)
        return FALSE;
    return security->IsTokenEnabled(token) ? TRUE : FALSE;
}

// On FALSE the three strings keep whatever the caller had in them.
BOOL CKineticsDoc::GetLoggedOnUser(QString& user, QString& fullName, QString& group) const
{
    if (!m_pSecurityStore)
        return FALSE;
    m_pSecurityStore->GetCurrentUser(&user, &fullName, &group);
    return TRUE;
}

void CKineticsDoc::ClearUndoHistory()
{
    if (m_pUndoManager)
        m_pUndoManager->ReleaseContext(0);
}

// FALSE when there is no undo manager, when the task is null or does not offer ITEVUndoRedo, or
// when the manager refuses it. The local reference is released on return, so the undo manager has
// to hold its own.
BOOL CKineticsDoc::AddUndoTask(IUnknown* task)
{
    ComPtr<ITEVUndoRedo> undo;
    if (!m_pUndoManager || !task || FAILED(task->QueryInterface(ITEVUndoRedo::iid, undo.putVoid())) || !undo)
        return FALSE;
    return SUCCEEDED(m_pUndoManager->AddTask(m_nUndoContext, undo.get(), 0)) ? TRUE : FALSE;
}

// ---- Opening -----------------------------------------------------------------------------------

bool CKineticsDoc::OnOpenDocument(const QString& path)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    // The suffix is what follows the last dot, and upper case makes the comparisons below
    // independent of how the name is typed: "run.1.tmc" gives "TMC".
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (!IsRightEnabled(RightLoadFile))
        return true;
    // True does not mean that a file was loaded: it is also returned after a refusal that was
    // already reported, as here, and when the load right is missing.
    if (!QFileInfo(path).isFile()) {
        ShowDocMessage(IDS_FILE_DOES_NOT_EXIST, MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    // Templates and methods are not held by the four file managers, so they branch off before the
    // guards and the type check below.
    if (extension == QLatin1String("KPA"))
        return LoadPeakAreaTemplate(path);
    if (extension == QLatin1String("KPT"))
        return LoadPointFinderTemplate(path);
    if (extension == QLatin1String("KMD")) {
        if (m_bMeasuring) {
            ShowDocMessage(IDS_METHOD_WHILE_MEASURING, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        return LoadMethodFile(path);
    }
    // The earlier package's files come with their own reader.
    if (extension != QLatin1String("TMC") && extension != QLatin1String("KIN") &&
        extension != QLatin1String("ENZ")) {
        ShowDocMessage(IDS_UNSUPPORTED_FILE_TYPE, MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    // The file's type is not known yet, so all four managers are guarded. The guards last until
    // this function returns and so cover the whole load.
    CPreventSaveToSingle keep0(&m_tmcManager), keep1(&m_enzymeManagers[0]), keep2(&m_enzymeManagers[1]),
        keep3(&m_enzymeManagers[2]);
    // Stays 0, the time-course type, for TMC and KIN files; an ENZ file states its type itself.
    qint32 type = 0;
    if (extension == QLatin1String("ENZ")) {
        try {
            CEnzFileBase::ReadFileType(path, type);
        } catch (const std::exception&) {
            ShowDocMessage(IDS_INVALID_FILE, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // A time course that is no compound file comes from the earlier package or an RX-230.
    if (type == 0 && StgIsStorageFile(path) != S_OK) {
        if (!ImportLegacyFile(path)) {
            ShowDocMessage(IDS_CONVERT_FAILED, MB_OK | MB_ICONEXCLAMATION, QLatin1Char('\n') + path);
            return true;
        }
        // An imported file does not pass through OpenTypedFile, so the closing steps are done from
        // here.
        FinishOpen(path, type);
        return true;
    }
    // A type without a manager is passed over without a message.
    if (type < 0 || type > HillFiles)
        return true;
    return OpenTypedFile(path, type);
}

bool CKineticsDoc::OpenTypedFile(const QString& path, int type)
{
    // The informer and the file name must be set before the base class opens the file, because
    // LoadFromStorage takes both from there and gets nothing but the storage.
    SetFileInformer(type);
    CBaseFileManager* manager = m_informer.manager;
    manager->SetCurrentFileName(path);
    manager->SetSecondFileName(path);
    m_bReloading = false;
    // The question arises just for a manager that keeps several files and already holds this one.
    if (!manager->GetSingleFileMode() && manager->HasFileName(path)) {
        const CKineModuleRegKey settings;
        // Notification is on unless a stored setting says otherwise.
        int notify = 1;
        settings.GetInt(SectionSettings, ValueNotifyOverwriting, notify, 1);
        if (notify) {
            CDontAskAgainDlg box;
            bool ticked = false;
            TevUtil::Message message;
            message.text = KineticsDocText(IDS_RELOAD_LOADED_FILE);
            message.id = IDS_RELOAD_LOADED_FILE;
            message.style = MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION;
            message.checkText = TevUI::TevUIString(TevUI::IDS_TEVUI_DONT_ASK_AGAIN);
            message.checked = &ticked;
            message.presenter = &box;
            const int answer = TevUtil::messageService().show(message);
            // The tick is stored whichever button was pressed. Once it is stored as 0, a file
            // already held is reloaded without the question.
            settings.SetInt(SectionSettings, ValueNotifyOverwriting, ticked ? 0 : 1);
            if (answer == IDNO)
                return false;
        }
        // Tells LoadFromStorage to replace the held copy. It is reset straight after the load,
        // whatever the result, so that the next file is not taken for a reload.
        m_bReloading = true;
    }
    const bool loaded = CBaseDoc::OnOpenDocument(path);
    m_bReloading = false;
    if (!loaded) {
        ReportLoadError(path);
        return true;
    }
    FinishOpen(path, type);
    return true;
}

void CKineticsDoc::FinishOpen(const QString& path, int type)
{
    // (The memory-load warning after a load belongs to an older operating-system line whose
    // memory could run out under loaded data; no system this program runs on is one of them.)
    if (QFileInfo(path).suffix().compare(QLatin1String("kin"), Qt::CaseInsensitive) == 0)
        SetPathName(path, TRUE);
    if (type > TimeCourseFiles) {
        // Graph types count from 0 like the enzyme managers, file types from 1: file type 3
        // selects graph type 2.
        m_nEnzymeGraphType = type - 1;
        emit viewsUpdated(0x1F000000);
    }
    CKineModuleRegKey().SetDefaultDataDir(path);
}

void CKineticsDoc::ReportLoadError(const QString& path)
{
    QString detail = QLatin1Char('\n') + path;
    // The text kept by LoadFromStorage comes first; failing that, the last error code is shown as
    // eight hexadecimal digits. The cast to unsigned keeps a negative HRESULT readable: E_FAIL
    // appears as 0x80004005. With neither, the message names the path alone.
    if (!m_strLoadError.isEmpty())
        detail += QLatin1Char('\n') + m_strLoadError;
    else if (FAILED(lastError()))
        detail += QStringLiteral("\n0x%1").arg(quint32(lastError()), 8, 16, QLatin1Char('0'));
    ShowDocMessage(IDS_OPEN_FILE_ERROR, MB_OK | MB_ICONEXCLAMATION, detail);
}

bool CKineticsDoc::LoadFromStorage(IStorage* root)
{
    CBaseFileManager* manager = m_informer.manager;
    manager->SetDocument(this);
    // Text left from an earlier failure would otherwise be reported for this file.
    m_strLoadError.clear();
    try {
        CKineFileVersion version = ReadFileVersion(root);
        if (m_bReloading) {
            // The copy in memory (perhaps changed) goes only once the file on disk was read whole.
            manager->CheckReadable(root, &version);
            // Reached after CheckReadable has passed; if that throws, the held copy stays as it
            // was. The old copy has to go before the load because the new one comes in under the
            // same name.
            manager->RemoveFile(manager->GetCurrentFileName());
        }
        manager->LoadFromStorage(root, &version);
        return true;
    } catch (const CFileException& e) {
        // The reason is kept here and not shown; ReportLoadError adds it to the path once the open
        // has failed.
        m_strLoadError = e.message();
    } catch (const CArchiveException& e) {
        m_strLoadError = e.message();
    } catch (const std::bad_alloc&) {
        m_strLoadError = QStringLiteral("Not enough memory to read the file.");
    }
    return false;
}

// ---- Saving ------------------------------------------------------------------------------------

bool CKineticsDoc::SaveToStorage(IStorage* root)
{
    CBaseFileManager* manager = m_informer.manager;
    manager->SetDocument(this);
    // A file the manager does not hold would be written without its data.
    if (!manager->HasFileName(manager->GetCurrentFileName()))
        return false;
    try {
        // The informer's index goes into the header, so it must belong to the manager whose data
        // follows.
        WriteFileHeader(root, m_informer.index);
        manager->SaveToStorage(root);
        WriteContents(root);
        return true;
    } catch (const CFileException& e) {
        // The text is already complete, so it is shown with id 0 and not looked up. The file named
        // is the manager's second file name.
        ShowMessage(0, manager->GetSecondFileName() + QLatin1Char('\n') + e.message());
    } catch (const CArchiveException& e) {
        ShowMessage(0, manager->GetSecondFileName() + QLatin1Char('\n') + e.message());
    }
    return false;
}

bool CKineticsDoc::OnSaveDocument(const QString& path)
{
    CBaseFileManager* manager = m_informer.manager;
    CPreventSaveToSingle keep(manager);
    if (!CBaseDoc::OnSaveDocument(path))
        return false;
    // Done after the base class has succeeded: a failed save leaves the file marked as modified,
    // and CanCloseDocument will ask about it again. The name comes from the manager and not from
    // path, so callers set the current file name first, as SaveModifiedFiles does.
    manager->MarkFileSaved(manager->GetCurrentFileName());
    return true;
}

// ---- Closing -----------------------------------------------------------------------------------

BOOL CKineticsDoc::CanCloseDocument()
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    // Closing is refused before any question about unsaved data while a measurement runs or the
    // instrument is locked.
    if (m_bMeasuring || Spectrum::IsCurrentInstrumentLocked()) {
        ShowDocMessage(IDS_STOP_ACQUISITION_FIRST, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    bool modified[4] = {};
    bool any = false;
    // The call stands left of the || so that it runs for each manager. With managers 0 and 2
    // changed, modified becomes {true, false, true, false}; with any in front, the test would stop
    // at the first hit and manager 2 would not be saved below.
    for (int i = 0; i < 4; ++i)
        any = (modified[i] = GetFileManager(i)->IsAnyFileModified()) || any;
    if (!any)
        return TRUE;
    if (m_bGLPMode) {
        // Nothing is written unasked: Save, close without saving, or stay.
        const bool mayClose = Spectrum::AskSaveBeforeClose(
            [this](UINT defaultButton) {
                return ShowDocMessage(IDS_SAVE_BEFORE_CLOSE,
                                      MB_YESNOCANCEL | MB_ICONQUESTION | defaultButton);
            },
            [&] {
                bool saved = true;
                for (int i = 0; i < 4 && saved; ++i)
                    saved = !modified[i] || SaveModifiedFiles(i);
                return saved;
            });
        return mayClose ? TRUE : FALSE;
    }
    // Outside GLP mode nothing is saved here: Yes closes and gives up the changes, and No, the
    // default button, keeps the document open.
    return ShowDocMessage(IDS_UNSAVED_DATA, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES ? TRUE
                                                                                                 : FALSE;
}

// Saves the changed files of one manager in turn and stops at the first that fails; those saved
// before it stay saved. The informer is left on this manager afterwards.
BOOL CKineticsDoc::SaveModifiedFiles(int index)
{
    CBaseFileManager* manager = GetFileManager(index);
    if (!manager)
        return FALSE;
    QStringList names;
    manager->GetFileNames(names);
    for (const QString& name : names) {
        if (!manager->IsFileModified(name))
            continue;
        // OnSaveDocument and SaveToStorage find their manager through the informer and the file
        // through its current name, so both are set for each file before saving.
        SetFileInformer(index);
        manager->SetCurrentFileName(name);
        manager->SetSecondFileName(name);
        if (!OnSaveDocument(name))
            return FALSE;
        // Sent after a successful save, once for each file.
        NotifyLims(name);
    }
    return TRUE;
}

// Does nothing when there is no container or when it offers no LIMS connection. Without a security
// store the transfer still goes out, with an empty user name.
void CKineticsDoc::NotifyLims(const QString& path)
{
    const ComPtr<ITEVContainer> host = container();
    ComPtr<ILIMSConnection> lims;
    if (!host || FAILED(host->QueryInterface(ILIMSConnection::iid, lims.putVoid())) || !lims)
        return;
    QString user, fullName, group;
    if (m_pSecurityStore)
        m_pSecurityStore->GetCurrentUser(&user, &fullName, &group);
    lims->Transfer(path, 0, fullName);
}

void CKineticsDoc::OnCloseDocument()
{
    // The document's own links are let go before the base class closes it, and no member is
    // touched after that call.
    ClearUndoHistory();
    m_pReportMaker.reset();
    unadviseInstrumentBar();
    CBaseDoc::OnCloseDocument();
}

// ---- The managers' owner -----------------------------------------------------------------------

int CKineticsDoc::AskYesNo(UINT id, const QString& text)
{
    // The text comes finished from the caller, unlike ShowDocMessage, which looks it up by id. No
    // default button is named, so it is Yes.
    return Spectrum::ShowModuleMessage(id, text, MB_YESNO | MB_ICONQUESTION);
}

void CKineticsDoc::ShowMessage(UINT id, const QString& text)
{
    TevUtil::Message message;
    message.text = text;
    message.id = id;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    TevUtil::messageService().show(message);
}

bool CKineticsDoc::ShowConversionNotice(const QString& text)
{
    return ShowNoticeBox(IDS_CONVERTED_COPY, text);
}

int CKineticsDoc::GetNotifyConverting()
{
    // Preset to 1 and read with the default 1, so the conversion notice is on until
    // SetNotifyConverting stores something else.
    int value = 1;
    CKineModuleRegKey().GetInt(SectionSettings, ValueNotifyConverting, value, 1);
    return value;
}

void CKineticsDoc::SetNotifyConverting(int value)
{
    CKineModuleRegKey().SetInt(SectionSettings, ValueNotifyConverting, value);
}

ComPtr<IOcxData> CKineticsDoc::GetAnalysisControl(AnalysisKind kind) const
{
    return m_pTmcViews->GetAnalysisControl(kind);
}

bool CKineticsDoc::LoadTmcDataSet(const QString& packedName)
{
    // The check is made here because ShowTmcDataSet returns TRUE in any case and could not tell
    // the caller that the name is not held.
    if (!m_tmcManager.HasDataSetName(packedName))
        return false;
    m_pTmcViews->ShowTmcDataSet(packedName);
    return true;
}

void CKineticsDoc::TmcRemoveFinished(const QString& activeName)
{
    // The views are told of the removal before another data set is made active. An empty name
    // means there is none to activate.
    emit viewsUpdated(1);
    if (!activeName.isEmpty())
        m_pTmcViews->ActivateTmcDataSet(activeName);
}

// The second argument is not used; the views take the new state from the data set itself.
void CKineticsDoc::ApplyShowHide(const QString& packedName, int)
{
    m_pTmcViews->ApplyShowHide(packedName);
}

BOOL CKineticsDoc::RenameTmcDataSet(const QString& oldName, const QString& newName, const QString& history)
{
    return m_pTmcViews->RenameTmcDataSet(oldName, newName, history);
}

BOOL CKineticsDoc::RemoveTmcDataSet(const QString& packedName)
{
    return m_pTmcViews->RemoveTmcDataSet(packedName);
}

BOOL CKineticsDoc::AddTmcHistoryText(const QString& packedName, const QString& text)
{
    // Category 1 is the value AddEnzymeHistoryText and AddHistoryEvent use as well, so events from
    // all three carry the same one.
    return m_pTmcViews->AddTmcHistoryEvent(packedName, text, 1);
}

bool CKineticsDoc::LoadEnzymeDataSet(int type, const QString& packedName)
{
    return m_pPanes->SendDataSetToEnzymeTable(type, packedName);
}

void CKineticsDoc::RenameEnzymeDataSet(int type, const QString& oldName, const QString& newName,
                                       const QString& history)
{
    m_pEnzyme->RenameEnzymeDataSet(type, oldName, newName, history);
}

void CKineticsDoc::RemoveEnzymeDataSet(int type, const QString& packedName)
{
    m_pEnzyme->RemoveEnzymeDataSet(type, packedName);
}

void CKineticsDoc::RefreshEnzymeViews()
{
    emit viewsUpdated(0x0F000000);
}

BOOL CKineticsDoc::AddEnzymeHistoryText(int type, const QString& packedName, const QString& text)
{
    return m_pEnzyme->AddEnzymeHistoryEvent(type, packedName, text, 1);
}

// Adds an event directly to a data set of whichever manager is passed. FALSE, with nothing added,
// without a security store or manager or when the name is not held.
BOOL CKineticsDoc::AddHistoryEvent(CBaseFileManager* manager, const QString& packedName, const QString& text)
{
    CKineDataBase* set = nullptr;
    if (!m_pSecurityStore || !manager || !manager->FindDataSet(packedName, &set) || !set)
        return FALSE;
    QString user, fullName, group;
    m_pSecurityStore->GetCurrentUser(&user, &fullName, &group);
    DATE now = 0;
    // A DATE counts days, with the time of day as the fraction, so .5 stands for noon.
    DateFromQDateTime(QDateTime::currentDateTime(), now);
    // The event's number comes from the data set itself, so each set numbers its own history. The
    // user's full name is recorded, not the logon name.
    set->AddHistoryEvent(Spectrum::CHistoryEvent(int(set->GetNextHistoryID()), now, 1, fullName, text));
    return TRUE;
}

} // namespace Kinetics
