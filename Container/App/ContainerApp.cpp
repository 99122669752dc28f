#include "Container/App/ContainerApp.h"

#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/TevUtil.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevConfig.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/ContainerService.h"
#include "Container/App/MainFrame.h"
#include "Container/App/WorkspaceManager.h"
#include "Container/App/OptionsSheet.h"
#include "Container/App/PinnedPropertySheet.h"
#include "Container/App/SplashScreen.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Settings/RegistryNames.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Process/Process.h"
#include "Platform/Process/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>

#include <QMenuBar>

#include <clocale>
#include <exception>
#include <functional>
#include <utility>

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace Container {

namespace {

constexpr int kRecentFileEntries = 4;
const QString kDatabaseFile = QStringLiteral("Orvexa.sdb");
const QString kSecurityKey = QStringLiteral("Software\\Tessarin\\Security");


} // namespace

void showContainerMessage(UINT id, const QString& text, QWidget* parent)
{
    TevUtil::Message m;
    m.text = text;
    m.id = id;
    m.style = MB_OK;
    m.parent = parent;
    TevUtil::messageService().show(m);
}

namespace {

// The user's locale settings whose change the configuration object hears of.
QStringList localeSnapshot()
{
    using namespace Platform::Locale;
    static const LCTYPE items[] = {LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_SNEGATIVESIGN, LOCALE_IDIGITS,
                                   LOCALE_ILZERO,   LOCALE_SGROUPING, LOCALE_INEGNUMBER,    LOCALE_ICENTURY,
                                   LOCALE_SDATE,    LOCALE_IDATE,     LOCALE_STIME,         LOCALE_ITIME,
                                   LOCALE_S1159,    LOCALE_S2359};
    QStringList out;
    const LCID lcid = userDefaultLcid();
    for (LCTYPE t : items)
        out << localeInfo(lcid, t);
    return out;
}

const QString kPlaceholder = QStringLiteral("<<TESSARIN EXTENSIONS HERE>>");

} // namespace

CContainerApp::CContainerApp()
    : m_sink(makeContainerObject(this)), m_localeSnapshot(localeSnapshot()),
      m_pinnedSheet(CPinnedOlePropertySheetMgr::create())
{
    if (QCoreApplication::instance())
        m_arguments = QCoreApplication::arguments().mid(1);
}

CContainerApp::~CContainerApp()
{
    ReleaseAll();
    detachContainerObject(m_sink.get());
    delete m_frame.data();
}

IUnknown* CContainerApp::instrumentBarSink() const
{
    return m_sink.get();
}

QString CContainerApp::sharedDataDir() const
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/orvexa"));
}

CMainFrame* CContainerApp::frame() const
{
    return m_frame;
}

BOOL CContainerApp::fatal(UINT stringId, const QString& detail)
{
    QString text = containerString(stringId);
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    showContainerMessage(stringId, text);
    closeFrame();
    m_startFailed = true;
    return FALSE;
}

void CContainerApp::closeFrame()
{
    if (m_frame)
        m_frame->close();
}

void CContainerApp::copyShippedConfig() const
{
    const QString target = TEVGetContainerPath() + QStringLiteral("Config.dat");
    if (QFileInfo::exists(target))
        return;
    const QString source = sharedDataDir() + QStringLiteral("/Config.dat");
    if (!QFileInfo::exists(source))
        return;
    QDir().mkpath(TEVGetContainerPath());
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

BOOL CContainerApp::InitInstance()
{
    m_startFailed = false;
    // The user's conventions for everything shown, C conventions for numbers in files.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    m_resources = Platform::Resources::findLanguageLibrary(StringFromGUID(CLSID_Container),
                                                           Platform::Locale::threadLocale());
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    // The shared libraries' dialogs (property sheets, wizards, message boxes) in the user's language
    // for the container and everything it loads.
    TevUtil::InitTevUtil();
    InitTevUI();

    copyShippedConfig();
    if (!m_settings.ReadConfigFile()) {
        showContainerMessage(IDS_STARTUP_ERROR, containerString(IDS_STARTUP_ERROR));
        m_startFailed = true;
        return FALSE;
    }
    m_settings.CreateRegistryKey();
    m_settings.LoadSettings();

    m_cmdInfo = TEVCommandLineInfo();
    m_cmdInfo.ParseCommandLine(m_arguments);
    if (!ApplySingleInstanceRule()) {
        m_startFailed = true;
        return FALSE;
    }

    createSplashScreen();
    // The picture goes when start-up ends, whichever way it ends.
    struct SplashGuard {
        std::unique_ptr<TEVSplashScreen>& splash;
        ~SplashGuard() { splash.reset(); }
    } splashGuard{m_splash};
    try {
        return startUp();
    } catch (const std::exception& e) {
        qWarning("Start-up ended by an exception: %s", e.what());
    } catch (...) {
        qWarning("Start-up ended by an exception");
    }
    return fatal(IDS_STARTUP_EXCEPTION);
}

void CContainerApp::createSplashScreen()
{
    m_splash.reset();
    if (!showsSplash())
        return;
    const QString image =
        m_settings.profile().GetMachineProfileString(RegistryNames::Settings, RegistryNames::SplashScreenImage, {});
    if (image.isEmpty())
        return;
    auto splash = std::make_unique<TEVSplashScreen>(0);
    if (!splash->CreateFromFile(image)) {
        qWarning("The start-up picture %s could not be shown", qPrintable(image));
        return;
    }
    splash->repaint();
    m_splash = std::move(splash);
}

void CContainerApp::showSplash(bool show)
{
    if (!m_splash || m_splash->dismissed())
        return;
    m_splash->setVisible(show);
    if (show)
        m_splash->repaint();
}

BOOL CContainerApp::startUp()
{
    m_settings.LoadRecentFiles(kRecentFileEntries);
    // Modules, extensions and controls reach the container through the glue from here on.
    TEVContainerServices services;
    services.container = m_sink.as<ITEVContainer>();
    TEVRegisterContainerServices(services);
    TEVRegisterRecentFileList([this](const QString& path) { addRecentFile(path); });

    m_docManager = std::make_unique<TEVDocManager>(*this, static_cast<DocManagerHost&>(*this));
    auto* frame = new CMainFrame(this);
    m_frame = frame;
    if (!frame->Create()) {
        delete frame;
        showContainerMessage(IDS_STARTUP_ERROR, containerString(IDS_STARTUP_ERROR));
        m_startFailed = true;
        return FALSE;
    }
    setMainWindow(frame);
    COlePinnedPropertySheet::setEnvironment({m_settings.profile(), frame, m_settings.helpFilePath()});

    LoadConfiguration();

    // The login dialog must not sit behind the picture.
    if (m_settings.securityEnabled())
        showSplash(false);
    if (!OpenSecurityStore())
        return fatal(IDS_STARTUP_ERROR);
    if (!Login()) {
        closeFrame();
        m_startFailed = true;
        return FALSE;
    }
    ShowUserInTitle();

    if (SUCCEEDED(CoCreateInstance(CLSID_ContainerSecureObject, m_secureObject)) && m_secureObject)
        m_securityStore->ApplyRights(m_secureObject.get());
    else
        m_secureObject.reset();
    if (m_settings.securityEnabled())
        showSplash(true);

    m_workspace = std::make_unique<TEVWorkspaceManager>(m_settings.profile().appKeyPath()
                                                        + QStringLiteral("\\Workspace"));

    m_displayName = containerString(IDS_APPLICATION_SHELL);
    m_containerVersion = QStringLiteral("v%1").arg(Platform::Resources::platformVersion());

    if (LoadReportGenerator() == ReportGenerator::Failed)
        return fatal(IDS_REPORT_LOAD_ERROR);
    if (LoadInstrumentBar() == InstrumentBar::Failed)
        return fatal(IDS_INSTRUMENT_BAR_ERROR);
    if (m_instrumentBar && m_cmdInfo.m_bInstrument && !m_cmdInfo.m_strInstrument.isEmpty())
        m_instrumentBar->SelectInstrument(m_cmdInfo.m_strInstrument.toLocal8Bit().constData());
    if (m_instrumentBar) {
        ComPtr<ITEVInstrumentBarSink> sink = m_sink.as<ITEVInstrumentBarSink>();
        if (FAILED(m_instrumentBar->Advise(sink.get(), &m_instrumentBarCookie)))
            m_instrumentBarCookie = 0xFFFFFFFF;
    }
    LoadExtensions();

    if (m_report.module)
        if (ComPtr<ITEVViewMenuClient> client = m_report.module.as<ITEVViewMenuClient>())
            client->SetupContainerMenus(0);
    // The property sheet that was open at the last close comes back, hidden until the end.
    COlePinnedPropertySheet::RestorePinnedSheet();

    InitializeModules();

    if (m_report.module)
        if (ComPtr<ITEVReportMaker> maker = m_report.module.as<ITEVReportMaker>())
            maker->EnableObjectMenu(TRUE);

    frame->AddModuleButtons();
    ActivateModulesOnce();
    frame->setAcceptDrops(true);
    frame->AppendContainerMenus(frame->defaultMenu());
    frame->LoadModuleMenuImages();
    frame->setNotes(frameNotes());
    frame->OnUpdateFrameTitle(true);
    RegisterReportClient();

    // The saved workspace places the module windows and the frame; a frame saved minimised comes
    // back maximised.
    frame->resize(1024, 720);
    if (m_workspace->LoadWorkspace(QStringLiteral("Modules"))
        && m_workspace->restoredFrameShowCommand() == UINT(TevUI::SW_SHOWMINIMIZED))
        frame->showMaximized();
    else
        frame->show();

    if (!IsTokenEnabled(TOKEN_REPORT_GENERATOR))
        if (TevUI::CMDIChildWnd* report = FindReportFrame())
            report->close();
    COlePinnedPropertySheet::ShowRestoredPinnedSheet();

    frame->RestoreBarLayout();

    if (!ProcessShellCommand())
        return fatal(IDS_STARTUP_ERROR);

    m_started = true;
    frame->OnUpdateFrameTitle(true);
    // Files that a second start handed over while this one was starting.
    QTimer::singleShot(0, this, [this] {
        const QStringList pending = std::exchange(m_pendingHandOvers, {});
        for (const QString& name : pending)
            OnHandOver(name);
    });
    return TRUE;
}

BOOL CContainerApp::ApplySingleInstanceRule()
{
    if (m_settings.profile().GetMachineProfileInt(RegistryNames::Settings, RegistryNames::MultipleInstances, 1) != 0)
        return TRUE;
    // The lock is named after the profile name; its holder listens on a channel that only the
    // user's own processes reach (no temporary file, nothing that other users could send).
    auto instance = std::make_unique<Platform::Process::SingleInstance>(m_settings.profileName());
    if (instance->tryLock()) {
        connect(instance.get(), &Platform::Process::SingleInstance::messageReceived, this,
                [this](const QString& name) { OnHandOver(name); });
        m_singleInstance = std::move(instance);
        return TRUE;
    }
    if (instance->lockFilePath().isEmpty()) {
        // No private folder for the lock: this start cannot tell whether another one runs.
        qWarning("Single instance: %s", qPrintable(instance->errorString()));
        return TRUE;
    }
    if (m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
        // The running instance has another working folder: it gets the absolute name.
        const QString name = QFileInfo(m_cmdInfo.m_strFileName).absoluteFilePath();
        if (!instance->sendMessage(name))
            showContainerMessage(IDS_ERROR_OPENING_FILE, containerString(IDS_ERROR_OPENING_FILE));
        return FALSE;
    }
    showContainerMessage(IDS_MULTIPLE_INSTANCES, containerString(IDS_MULTIPLE_INSTANCES));
    return FALSE;
}

void CContainerApp::OnHandOver(const QString& fileName)
{
    if (!m_started || !m_frame) {
        m_pendingHandOvers << fileName;
        return;
    }
    m_frame->ReceiveHandOver(fileName);
}

BOOL CContainerApp::ProcessShellCommand()
{
    switch (m_cmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(m_cmdInfo.m_strFileName) ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // The file is shown; printing it is the module's own command.
        return OpenDocumentFile(m_cmdInfo.m_strFileName) ? TRUE : FALSE;
    default:
        // Nothing named: no empty document is made, every module already has its own.
        return TRUE;
    }
}

TevUI::CDocument* CContainerApp::OpenDocumentFile(const QString& path)
{
    return m_docManager ? m_docManager->OpenDocumentFile(path) : nullptr;
}

QString CContainerApp::productName() const
{
    return m_settings.profileName();
}

bool CContainerApp::mayShowWindow(TevUI::CMDIChildWnd* frame) const
{
    return frame != FindReportFrame() || IsTokenEnabled(TOKEN_REPORT_GENERATOR);
}

void CContainerApp::addRecentFile(const QString& path)
{
    if (TEVRecentFileList* list = m_settings.recentFileList())
        list->Add(path);
}

int CContainerApp::ExitInstance()
{
    TEVRegisterRecentFileList({});
    if (m_singleInstance) {
        m_singleInstance->release();
        m_singleInstance.reset();
    }
    m_workspace.reset();
    m_settings.SaveRecentFiles();
    if (m_restartPending) {
        m_restartPending = false;
        const Platform::Process::StartResult r =
            Platform::Process::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("-nosplash")});
        if (!r.ok())
            qWarning("The program could not be started again (error %d)", r.systemError);
    }
    return m_startFailed ? 1 : m_exitCode;
}

BOOL CContainerApp::SaveAllModifiedDocuments()
{
    if (!SaveAllModified())
        return FALSE;
    m_started = false;
    return TRUE;
}

// ---- Security store and login -------------------------------------------------------------------

BOOL CContainerApp::OpenSecurityKey(Key& key)
{
    // A machine where no secure object has been registered yet has no such key; an empty one
    // serves the new database as well.
    return Key::localMachine().create(kSecurityKey, key) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CContainerApp::OpenSecurityStore()
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    const QString path = TEVGetContainerPath() + kDatabaseFile;

    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(CLSID_SecurityStore, object)) || !object)
        return FALSE;
    if (FAILED(object.queryInterface(m_securityStore)) || !m_securityStore)
        return FALSE;

    // A database is created only where there is none: an existing file that does not open keeps
    // the users, rights and audit trail of the laboratory and must never be replaced.
    const bool existed = QFileInfo::exists(path);
    const BOOL security = m_settings.securityEnabled();
    const BOOL glp = m_settings.glpCompliant();
    auto failure = [] {
        ErrorInfo info;
        return GetErrorInfo(info) ? info.description : QString();
    };
    auto removeOwnFile = [&] {
        if (!existed)
            QFile::remove(path);
    };

    // The store keeps the container's LIMS connection (the container object outlives it).
    ILIMSConnection* lims = m_sink.as<ILIMSConnection>().get();
    try {
        ClearErrorInfo();
        if (m_securityStore->Open(security, path, glp, &lims))
            return TRUE;
        // A store that is missing only gets made anew on a computer that never had one: the store
        // says why not otherwise.
        const QString why = failure();
        if (existed || !why.isEmpty()) {
            showContainerMessage(IDS_STORE_OPEN_ERROR, containerString(IDS_STORE_OPEN_ERROR) + QStringLiteral("\n\n") + why);
            m_securityStore.reset();
            return FALSE;
        }
        Key securityKey;
        BOOL created = FALSE;
        if (OpenSecurityKey(securityKey))
            created = m_securityStore->CreateDatabase(path, securityKey, m_settings.profileName());
        securityKey.close();
        if (!created) {
            if (const QString refused = failure(); !refused.isEmpty())
                showContainerMessage(IDS_STORE_OPEN_ERROR, containerString(IDS_STORE_OPEN_ERROR) + QStringLiteral("\n\n") + refused);
            removeOwnFile();
            m_securityStore.reset();
            return FALSE;
        }
        ClearErrorInfo();
        if (m_securityStore->Open(security, path, glp, &lims))
            return TRUE;
        showContainerMessage(IDS_STORE_OPEN_ERROR, containerString(IDS_STORE_OPEN_ERROR) + QStringLiteral("\n\n") + failure());
        removeOwnFile();
    } catch (const std::exception& e) {
        showContainerMessage(IDS_STORE_OPEN_ERROR,
                    containerString(IDS_STORE_OPEN_ERROR) + QStringLiteral("\n\n") + QString::fromLocal8Bit(e.what()));
        removeOwnFile();
    }
    m_securityStore.reset();
    return FALSE;
}

int CContainerApp::ShowLoginDialog()
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    const QIcon icon = applicationIcon();
    const QPixmap bitmap = icon.pixmap(64, 64);
    QString user = m_settings.profile().GetMachineProfileString(RegistryNames::Security, RegistryNames::LastUser, {});
    const QString caption = containerString(IDS_USER_LOGIN);
    const int r = m_securityStore->LoginDialog(&user, &caption, &icon, &bitmap);
    if (r == TEV_LOGIN_OK)
        m_settings.profile().WriteMachineProfileString(RegistryNames::Security, RegistryNames::LastUser, user);
    return r;
}

BOOL CContainerApp::Login()
{
    if (!m_securityStore)
        return FALSE;
    if (ShowLoginDialog() == TEV_LOGIN_CANCELLED)
        return FALSE;
    while (!m_securityStore->IsAccessAllowed())
        if (ShowLoginDialog() == TEV_LOGIN_CANCELLED)
            return FALSE;
    return TRUE;
}

void CContainerApp::ShowUserInTitle()
{
    if (!m_frame)
        return;
    QString title = m_settings.applicationName();
    QString user, fullName, group;
    if (m_settings.securityEnabled() && m_securityStore && m_securityStore->GetCurrentUser(&user, &fullName, &group))
        title = QStringLiteral("%1(%2)").arg(m_settings.applicationName(), fullName);
    m_frame->SetTitle(title);
}

BOOL CContainerApp::IsTokenEnabled(UINT token) const
{
    return m_secureObject ? (m_secureObject->IsTokenEnabled(token) ? TRUE : FALSE) : FALSE;
}

HRESULT CContainerApp::ShowOptionsSheet()
{
    // The right is checked here for every caller, not only for the Options command.
    if (!IsTokenEnabled(TOKEN_OPTIONS))
        return E_ACCESSDENIED;
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    const MachineProfile& profile = m_settings.profile();
    const BOOL security =
        profile.GetMachineProfileInt(RegistryNames::AmbientProps, RegistryNames::SecurityEnable, m_settings.securityEnabled()) != 0;
    CAmbientPropSheet sheet(containerString(IDS_OPTIONS), m_frame);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    CAmbientProp page(m_settings.autoSaveMinutes(), security, m_settings.glpCompliant());
    sheet.AddPage(&page);
    if (sheet.DoModal() != IDOK)
        return S_OK;
    if (page.interval() != m_settings.autoSaveMinutes()) {
        m_settings.setAutoSaveMinutes(page.interval());
        if (m_frame && m_frame->autoSaveTimer()) {
            if (page.interval() == 0)
                m_frame->autoSaveTimer()->stop();
            else
                m_frame->autoSaveTimer()->start(page.interval() * 60000);
        }
    }
    // The running container keeps its security setting; the next start reads the new one.
    if (page.security() != security) {
        const UINT id = page.security() ? IDS_SECURITY_NEXT_ON : IDS_SECURITY_NEXT_OFF;
        showContainerMessage(id, containerString(id), m_frame);
    }
    profile.WriteMachineProfileInt(RegistryNames::AmbientProps, RegistryNames::SecurityEnable, page.security() ? 1 : 0);
    profile.WriteMachineProfileInt(RegistryNames::AmbientProps, RegistryNames::AutoSave, page.interval() * 60000);
    return S_OK;
}

void CContainerApp::OnLock()
{
    if (!m_securityStore)
        return;
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    const QIcon icon = applicationIcon();
    const QPixmap bitmap = icon.pixmap(64, 64);
    m_securityStore->ConfirmUser(containerString(IDS_UNLOCK), &icon, &bitmap);
}

void CContainerApp::OnUpdateLock(CCmdUI* cmdUI) const
{
    cmdUI->Enable(m_settings.glpCompliant() ? TRUE : FALSE);
}

// ---- Modules ------------------------------------------------------------------------------------

BOOL CContainerApp::LoadModules()
{
    Key modules;
    const QString path = m_settings.profile().appKeyPath() + QLatin1Char('\\') + RegistryNames::Modules;
    if (Key::localMachine().open(path, modules, Access::ReadWrite) != ERROR_SUCCESS) {
        Key::localMachine().create(path, modules);
        return FALSE;
    }
    QString name;
    for (DWORD index = 0; modules.enumKey(index, name) == ERROR_SUCCESS; ++index) {
        Key key;
        if (modules.open(name, key, Access::ReadWrite) != ERROR_SUCCESS)
            continue;
        ModuleInfo record;
        if (record.Create(name, int(index), key))
            m_modules.push_back(record);
    }
    return TRUE;
}

void CContainerApp::InitializeModules()
{
    LoadModules();
    for (auto it = m_modules.begin(); it != m_modules.end();) {
        if (!OpenModuleWindow(*it)) {
            it->Release();
            it = m_modules.erase(it);
            continue;
        }
        ApplyRights(it->module.get());
        ++it;
    }
}

CContainerApp::ReportGenerator CContainerApp::LoadReportGenerator()
{
    // A machine without a report generator names none; one that is named but does not load is
    // a broken installation.
    Key report;
    const QString path = m_settings.profile().appKeyPath() + QStringLiteral("\\Report");
    if (Key::localMachine().open(path, report, Access::Read) != ERROR_SUCCESS)
        return ReportGenerator::NotInstalled;
    const QString classText = report.stringValue(QString()).left(160);
    if (classText.isEmpty())
        return ReportGenerator::NotInstalled;
    ModuleInfo record;
    if (!record.Create(classText, 0, report))
        return ReportGenerator::Failed;
    record.name = containerString(IDS_REPORT);
    record.commandId = ID_WINDOW_REPORT;
    m_report = record;
    if (!OpenModuleWindow(m_report)) {
        m_report.Release();
        m_report = ModuleInfo();
        return ReportGenerator::Failed;
    }
    ApplyRights(m_report.module.get());
    return ReportGenerator::Loaded;
}

BOOL CContainerApp::OpenModuleWindow(ModuleInfo& record)
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    SetCurrentModuleName(record.name);
    TevUI::CDocTemplate* match = nullptr;
    for (const auto& t : docTemplates())
        if (t->docString(TevUI::CDocTemplate::docName) == record.name) {
            match = t.get();
            break;
        }
    if (!match)
        return FALSE;
    // The container's popups belong after every module's own menus, whether or not the module
    // asks for them itself.
    if (m_frame)
        m_frame->AppendContainerMenus(match->sharedMenu());
    record.name = match->docString(TevUI::CDocTemplate::windowTitle);
    TevUI::CDocument* doc = nullptr;
    try {
        doc = match->OpenDocumentFile(QString(), true);
    } catch (const std::exception& e) {
        qWarning("Module %s: %s", qPrintable(record.name), e.what());
        doc = nullptr;
    } catch (...) {
        doc = nullptr;
    }
    if (!doc) {
        showContainerMessage(IDS_MODULE_CREATE_FAILED, containerString(IDS_MODULE_CREATE_FAILED).arg(record.name));
        return FALSE;
    }
    if (QWidget* view = doc->GetFirstView())
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<TevUI::CMDIChildWnd*>(w)) {
                frame->ActivateFrame(TevUI::SW_HIDE);
                frame->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
                frame->setWindowTitle(record.name);
                break;
            }
    doc->SetTitle(record.name);
    return TRUE;
}

BOOL CContainerApp::ApplyRights(IUnknown* object)
{
    if (!object)
        return TRUE;
    ComPtr<ISecurity> security;
    if (FAILED(object->QueryInterface(ISecurity::iid, security.putVoid())) || !security)
        return TRUE;
    if (!m_securityStore)
        return FALSE;
    return m_securityStore->ApplyRights(security.get()) ? TRUE : FALSE;
}

TevUI::CMDIChildWnd* CContainerApp::FindModuleFrame(const QString& windowTitle) const
{
    for (const auto& t : docTemplates()) {
        TevUI::CDocument* doc = t->firstDocument();
        if (!doc || t->docString(TevUI::CDocTemplate::windowTitle) != windowTitle)
            continue;
        QWidget* view = doc->GetFirstView();
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<TevUI::CMDIChildWnd*>(w))
                return frame;
    }
    return nullptr;
}

TevUI::CMDIChildWnd* CContainerApp::FindModuleFrameById(UINT id) const
{
    for (const ModuleInfo& m : m_modules)
        if (m.commandId == id)
            return FindModuleFrame(m.name);
    return nullptr;
}

TevUI::CMDIChildWnd* CContainerApp::FindModuleFrameByClsid(REFCLSID clsid) const
{
    if (m_report.module && clsid == m_report.clsid)
        return FindReportFrame();
    for (const ModuleInfo& m : m_modules)
        if (m.clsid == clsid)
            return FindModuleFrame(m.name);
    return nullptr;
}

TevUI::CMDIChildWnd* CContainerApp::FindReportFrame() const
{
    return FindModuleFrame(containerString(IDS_REPORT));
}

QString CContainerApp::GetModuleKeyName(const QString& name) const
{
    if (m_report.module && name == m_report.name)
        return m_report.keyName;
    for (const ModuleInfo& m : m_modules)
        if (m.name == name)
            return m.keyName;
    return {};
}

BOOL CContainerApp::GetModuleNameById(UINT id, QString& name) const
{
    if (id == ID_WINDOW_REPORT && m_report.module) {
        name = m_report.name;
        return TRUE;
    }
    for (const ModuleInfo& m : m_modules)
        if (m.commandId == id) {
            name = m.name;
            return TRUE;
        }
    return FALSE;
}

void CContainerApp::SendToModuleWindows(int code, VARIANT* data)
{
    auto send = [&](const QString& name) {
        if (TevUI::CMDIChildWnd* frame = FindModuleFrame(name)) {
            TEVContainerEvent event(code, data);
            QCoreApplication::sendEvent(frame, &event);
        }
    };
    if (m_report.module)
        send(m_report.name);
    // A module's handler may change the array (it never should, but a copy costs little).
    const std::vector<ModuleInfo> modules = m_modules;
    for (const ModuleInfo& m : modules)
        send(m.name);
}

void CContainerApp::SendToActiveFrame(int code, VARIANT* data)
{
    if (!m_frame)
        return;
    QObject* target = m_frame->MDIGetActive();
    if (!target)
        target = m_frame;
    TEVContainerEvent event(code, data);
    QCoreApplication::sendEvent(target, &event);
}

Key CContainerApp::GetModuleKeyByClsid(REFCLSID clsid) const
{
    for (const ModuleInfo& m : m_modules)
        if (m.clsid == clsid)
            return m.key;
    if (m_report.module && m_report.clsid == clsid)
        return m_report.key;
    return {};
}

void CContainerApp::AppendModuleMenuItems(QMenu* menu) const
{
    for (const ModuleInfo& m : m_modules) {
        QAction* a = menu->addAction(GetModuleIcon(m), m.menuCaption);
        a->setProperty("commandId", m.commandId);
        a->setCheckable(true);
    }
}

QIcon CContainerApp::applicationIcon() const
{
    static const QIcon icon = [] {
        // A spectrum over a cuvette-blue square.
        QIcon out;
        for (int size : {16, 32, 64}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0x1f, 0x4e, 0x8c));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
            QPainterPath curve;
            const double s = size;
            curve.moveTo(0.1 * s, 0.8 * s);
            curve.cubicTo(0.35 * s, 0.8 * s, 0.35 * s, 0.15 * s, 0.5 * s, 0.15 * s);
            curve.cubicTo(0.65 * s, 0.15 * s, 0.65 * s, 0.8 * s, 0.9 * s, 0.8 * s);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0xff, 0xd7, 0x00), std::max(1.0, s / 12.0)));
            p.drawPath(curve);
            p.end();
            out.addPixmap(pm);
        }
        return out;
    }();
    return icon;
}

QIcon CContainerApp::GetModuleIcon(const ModuleInfo& record) const
{
    QIcon icon = applicationIcon();
    if (ComPtr<ITEVModule> m = record.GetModule()) {
        Platform::Resources::ResourceHandle resources = nullptr;
        QIcon small, large;
        if (SUCCEEDED(m->GetIcons(&resources, &small, &large)) && !small.isNull())
            icon = small;
    }
    return icon;
}

QList<QPair<UINT, QIcon>> CContainerApp::GetModuleMenuIcons() const
{
    QList<QPair<UINT, QIcon>> out;
    if (m_report.module)
        out.append({ID_WINDOW_REPORT, GetModuleIcon(m_report)});
    for (const ModuleInfo& m : m_modules)
        out.append({m.commandId, GetModuleIcon(m)});
    return out;
}

void CContainerApp::AddModuleToolBarButtons(QToolBar* bar)
{
    const QList<QPair<UINT, QIcon>> icons = GetModuleMenuIcons();
    if (icons.isEmpty())
        return;
    bar->addSeparator();
    for (const auto& [id, icon] : icons) {
        QString name;
        GetModuleNameById(id, name);
        QAction* a = bar->addAction(icon, name);
        a->setProperty("commandId", id);
        a->setToolTip(name);
        a->setStatusTip(GetCommandPrompt(id));
        a->setCheckable(true);
    }
}

BOOL CContainerApp::ActivateModulesOnce()
{
    // Each section starts with the layout that its module's own activation produced.
    auto remember = [this] {
        if (!m_frame)
            return;
        QString title, section;
        m_frame->GetActiveModuleSection(title, section);
        m_frame->RememberModuleBarLayout(section);
    };
    auto once = [this, &remember](const ModuleInfo& record) {
        ComPtr<ITEVModule> m = record.GetModule();
        if (!m)
            return;
        if (m_frame)
            m_frame->ShowModuleWindow(record.clsid, true);
        m->Activate(TRUE);
        remember();
        m->Activate(FALSE);
        if (m_frame)
            m_frame->ShowModuleWindow(record.clsid, false);
    };
    remember();
    if (m_report.module)
        once(m_report);
    for (const ModuleInfo& record : m_modules)
        once(record);
    if (m_workspace)
        m_workspace->SetReady(true);
    return TRUE;
}

BOOL CContainerApp::SaveWorkspace()
{
    if (m_workspace)
        m_workspace->SaveWorkspace(QStringLiteral("Modules"));
    return TRUE;
}

BOOL CContainerApp::CanClose()
{
    auto mayClose = [](const ComPtr<IUnknown>& object) {
        ComPtr<ITEVContainerClient> client = object.as<ITEVContainerClient>();
        if (!client)
            return true;
        BOOL can = TRUE;
        if (client->CanClose(&can) != S_OK)
            return true;
        return can != FALSE;
    };
    if (m_report.module && !mayClose(m_report.module))
        return FALSE;
    for (const ModuleInfo& m : m_modules)
        if (!mayClose(m.module))
            return FALSE;
    for (const ExtensionInfo& e : m_extensions)
        if (!mayClose(e.object))
            return FALSE;
    return TRUE;
}

QString CContainerApp::GetCommandPrompt(UINT id) const
{
    QString name;
    for (const ExtensionInfo& e : m_extensions)
        if (e.commandId == id && e.viewMenu)
            return containerString(IDS_SHOW_OR_HIDE).arg(QString(e.caption).remove(QLatin1Char('&')));
    if (id >= ID_MODULE_FIRST && id <= ID_MODULE_LAST && GetModuleNameById(id, name))
        return containerString(IDS_ACTIVATE_MODULE).arg(name);
    QString text;
    if (m_report.module && m_currentModuleName == m_report.keyName) {
        if (ComPtr<ITEVModule> m = m_report.GetModule())
            m->GetMessageString(id, &text);
        return text;
    }
    for (const ModuleInfo& m : m_modules)
        if (m.keyName == m_currentModuleName)
            if (ComPtr<ITEVModule> module = m.GetModule())
                module->GetMessageString(id, &text);
    return text;
}

QStringList CContainerApp::frameNotes() const
{
    QStringList notes;
    if (m_modules.empty())
        notes << containerString(IDS_NO_MODULES);
    if (!m_report.module)
        notes << containerString(IDS_NO_REPORT_GENERATOR);
    if (!m_instrumentBar)
        notes << containerString(IDS_NO_INSTRUMENT_BAR);
    return notes;
}

bool CContainerApp::IsReportGeneratorBusy() const
{
    if (!m_report.module)
        return false;
    ComPtr<ITEVReportMaker> maker = m_report.module.as<ITEVReportMaker>();
    return maker && maker->IsBusy() == 1;
}

void CContainerApp::ReleaseAll()
{
    // Undo tasks may hold on to the modules' documents: they go before everything else.
    m_undo.ReleaseAll();
    // Only the registration of this application is taken back (tests may register others).
    if (ComPtr<ITEVContainer> registered = Glue::container();
        registered && registered.get() == m_sink.as<ITEVContainer>().get())
        TEVRevokeContainerServices();
    // The templates' documents and frames belong to the modules' code: they go first.
    DeleteDocTemplates();
    for (ModuleInfo& m : m_modules) {
        m.key.close();
        m.Release();
    }
    m_modules.clear();
    for (ExtensionInfo& e : m_extensions)
        if (ComPtr<ITEVExtension> ext = e.object.as<ITEVExtension>())
            ext->Destroy(0);
    m_extensions.clear();
    if (m_instrumentBar && m_instrumentBarCookie != 0xFFFFFFFF)
        m_instrumentBar->Unadvise(m_instrumentBarCookie);
    m_instrumentBarCookie = 0xFFFFFFFF;
    m_instrumentBar.reset();
    m_report.key.close();
    m_report.Release();
    m_report = ModuleInfo();
    m_secureObject.reset();
    m_securityStore.reset();
    m_tracker.Trace();
    m_tracker.Clear();
}

// ---- Extensions ---------------------------------------------------------------------------------

BOOL CContainerApp::CreateExtension(ExtensionInfo& record)
{
    if (FAILED(CoCreateInstance(record.clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, record.object.putVoid())) ||
        !record.object)
        return FALSE;
    ComPtr<ITEVExtension> ext = record.object.as<ITEVExtension>();
    if (!ext || FAILED(ext->Initialize(record.key, 0))) {
        record.object.reset();
        return FALSE;
    }
    ext->Create(m_frame, record.commandId);
    if (record.object.queryInterface(record.viewMenu) == S_OK && record.viewMenu)
        record.viewMenu->GetItemText(&record.caption);
    else
        record.viewMenu.reset();
    m_extensions.push_back(record);
    return TRUE;
}

BOOL CContainerApp::LoadConfiguration()
{
    Key key;
    const QString path = m_settings.profile().appKeyPath() + QStringLiteral("\\Configuration");
    if (Key::localMachine().open(path, key, Access::Read) != ERROR_SUCCESS)
        return FALSE;
    ExtensionInfo record;
    record.commandId = ID_EXTENSION_CONFIGURATION;
    record.keyName = key.stringValue(QString());
    if (record.keyName.isEmpty())
        return FALSE;
    if (FAILED(CLSIDFromString(record.keyName, record.clsid)) && FAILED(CLSIDFromProgID(record.keyName, record.clsid)))
        return FALSE;
    record.key = key;
    if (!CreateExtension(record))
        return FALSE;
    if (ComPtr<ITevConfig> config = GetConfigObject()) {
        Platform::Com::Variant help = Platform::Com::Variant::fromString(m_settings.helpFilePath());
        Platform::Com::Variant security = Platform::Com::Variant::fromBool(m_settings.securityEnabled());
        Platform::Com::Variant glp = Platform::Com::Variant::fromBool(m_settings.glpCompliant());
        config->SetItem(TevUtil::TEVCFG_HELPFILE, &help);
        config->SetItem(TevUtil::TEVCFG_SECURITY, &security);
        config->SetItem(TevUtil::TEVCFG_GLP, &glp);
    }
    return TRUE;
}

CContainerApp::InstrumentBar CContainerApp::LoadInstrumentBar()
{
    // A machine without an instrument bar names none; one that is named but does not load is a
    // broken installation.
    Key key;
    const QString path = m_settings.profile().appKeyPath() + QStringLiteral("\\InstrumentBar");
    if (Key::localMachine().create(path, key) != ERROR_SUCCESS)
        return InstrumentBar::NotInstalled;
    ExtensionInfo record;
    record.commandId = ID_EXTENSION_INSTRUMENT_BAR;
    record.keyName = key.stringValue(QString());
    if (record.keyName.isEmpty())
        return InstrumentBar::NotInstalled;
    if (FAILED(CLSIDFromString(record.keyName, record.clsid)) && FAILED(CLSIDFromProgID(record.keyName, record.clsid)))
        return InstrumentBar::Failed;
    record.key = key;
    if (!CreateExtension(record))
        return InstrumentBar::Failed;
    if (FAILED(m_extensions.back().object.queryInterface(m_instrumentBar)) || !m_instrumentBar)
        return InstrumentBar::Failed;
    ApplyRights(m_extensions.back().object.get());
    return InstrumentBar::Loaded;
}

int CContainerApp::LoadExtensions()
{
    Key extensions;
    const QString path = m_settings.profile().appKeyPath() + QStringLiteral("\\Extensions");
    if (Key::localMachine().open(path, extensions, Access::Read) != ERROR_SUCCESS)
        return 0;
    QString name;
    for (DWORD index = 0; extensions.enumKey(index, name) == ERROR_SUCCESS; ++index) {
        ExtensionInfo record;
        record.commandId = ID_EXTENSION_FIRST + index;
        record.keyName = name;
        if (extensions.open(name, record.key, Access::ReadWrite) != ERROR_SUCCESS)
            continue;
        if (FAILED(CLSIDFromString(name, record.clsid)) && FAILED(CLSIDFromProgID(name, record.clsid)))
            continue;
        if (CreateExtension(record))
            ApplyRights(m_extensions.back().object.get());
    }
    return 0;
}

BOOL CContainerApp::MergeExtensionMenuItems(QMenuBar* menu)
{
    if (!menu)
        return FALSE;
    // Depth-first search of the placeholder by its text.
    std::function<bool(QWidget*)> merge = [&](QWidget* holder) {
        const QList<QAction*> actions = holder->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            QAction* a = actions[i];
            if (a->text() == kPlaceholder) {
                QAction* before = i + 1 < actions.size() ? actions[i + 1] : nullptr;
                holder->removeAction(a);
                a->deleteLater();
                for (const ExtensionInfo& e : m_extensions) {
                    if (!e.viewMenu)
                        continue;
                    auto* item = new QAction(e.caption, holder);
                    item->setProperty("commandId", e.commandId);
                    item->setCheckable(true);
                    holder->insertAction(before, item);
                }
                return true;
            }
            if (a->menu() && merge(a->menu()))
                return true;
        }
        return false;
    };
    return merge(menu) ? TRUE : FALSE;
}

void CContainerApp::OnExtensionCommand(UINT id)
{
    for (const ExtensionInfo& e : m_extensions) {
        if (e.commandId != id || !e.viewMenu)
            continue;
        int count = 0;
        e.viewMenu->GetItemCount(&count);
        if (count == 0)
            return;
        BOOL visible = FALSE;
        if (SUCCEEDED(e.viewMenu->IsVisible(&visible)))
            e.viewMenu->Show(!visible);
        return;
    }
}

void CContainerApp::OnUpdateExtensionCommand(CCmdUI* cmdUI)
{
    for (const ExtensionInfo& e : m_extensions) {
        if (e.commandId != cmdUI->m_nID || !e.viewMenu)
            continue;
        BOOL visible = FALSE;
        int count = 0;
        e.viewMenu->IsVisible(&visible);
        e.viewMenu->GetItemCount(&count);
        cmdUI->Enable(count != 0);
        cmdUI->SetCheck(visible ? 1 : 0);
        return;
    }
    cmdUI->Enable(FALSE);
    cmdUI->SetCheck(0);
}

BOOL CContainerApp::IsInstrumentTokenEnabled(UINT token) const
{
    if (!m_instrumentBar)
        return FALSE;
    ComPtr<ISecurity> security;
    if (FAILED(m_instrumentBar->QueryInterface(ISecurity::iid, security.putVoid())) || !security)
        return FALSE;
    return security->IsTokenEnabled(token) ? TRUE : FALSE;
}

ComPtr<ITevConfig> CContainerApp::GetConfigObject() const
{
    for (const ExtensionInfo& e : m_extensions)
        if (e.commandId == ID_EXTENSION_CONFIGURATION)
            return e.object.as<ITevConfig>();
    return {};
}

void CContainerApp::OnSystemChange(SystemChange change)
{
    ComPtr<ITevConfig> config = GetConfigObject();
    if (!config)
        return;
    if (change == SystemChange::Colours) {
        config->SystemChanged(TevUtil::TEVCFG_SYSCOLORS);
        return;
    }
    const QStringList now = localeSnapshot();
    if (now != m_localeSnapshot) {
        m_localeSnapshot = now;
        config->SystemChanged(TevUtil::TEVCFG_INTERNATIONAL);
    } else {
        config->SystemChanged(TevUtil::TEVCFG_CHANGED);
    }
}

void CContainerApp::OnInstrumentChanged()
{
    Platform::Com::Variant empty;
    SendToActiveFrame(TEV_EVENT_INSTRUMENT_CHANGED, &empty);
}

void CContainerApp::OnInstrumentUpdated()
{
    Platform::Com::Variant empty;
    SendToActiveFrame(TEV_EVENT_INSTRUMENT_UPDATED, &empty);
}

// ---- Registered user, About box, report fields ------------------------------------------------

HRESULT CContainerApp::GetRegisteredInfo(RegisteredValue which, QString* text) const
{
    Key key;
    const QString path = m_settings.profile().appKeyPath() + QLatin1Char('\\') + RegistryNames::RegisteredInfo;
    QString value;
    if (Key::localMachine().open(path, key, Access::Read) != ERROR_SUCCESS ||
        key.queryString(which == RegisteredValue::Name ? QStringLiteral("Name") : QStringLiteral("Company"), value) !=
            ERROR_SUCCESS)
        return S_FALSE;
    if (text)
        *text = value;
    return S_OK;
}

std::vector<CAboutDlg::Component> CContainerApp::installedComponents() const
{
    std::vector<CAboutDlg::Component> rows;
    rows.push_back({applicationIcon(), containerString(IDS_APPLICATION_SHELL), m_containerVersion});
    if (m_report.module)
        rows.push_back({GetModuleIcon(m_report), containerString(IDS_REPORT), m_report.GetVersionText()});
    for (const ModuleInfo& m : m_modules)
        rows.push_back({GetModuleIcon(m), m.name, m.GetVersionText()});
    return rows;
}

void CContainerApp::ShowAboutBox()
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    CAboutDlg dialog(m_frame);
    dialog.productName = m_settings.profileName();
    dialog.softwareVersion = m_settings.softwareVersion();
    dialog.components = installedComponents();
    dialog.DoModal();
}

BOOL CContainerApp::RegisterReportClient()
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    ComPtr<ITEVReportMaker> maker = Glue::reportMaker();
    if (!maker)
        return FALSE;
    const QString client = containerString(IDS_REPORT_CLIENT);
    const QString profile = m_settings.profileName();
    maker->AddClient(&CLSID_Container, &client, &profile);

    m_reportFieldNames.clear();
    for (UINT id = IDS_FIELD_LOGGED_IN_USER; id < IDS_FIELD_LOGGED_IN_USER + 5; ++id)
        m_reportFieldNames << containerString(id);
    QStringList names = m_reportFieldNames;
    m_versionFields.clear();
    auto addVersion = [&](const QString& component, const QString& version) {
        const QString name = containerString(IDS_VERSION_FIELD).arg(component);
        m_versionFields[name.toUtf8()] = containerString(IDS_VERSION_FIELD_TEXT).arg(component, version);
        names << name;
    };
    addVersion(profile, m_settings.softwareVersion());
    addVersion(containerString(IDS_APPLICATION_SHELL), m_containerVersion);
    addVersion(m_report.name.isEmpty() ? containerString(IDS_REPORT) : m_report.name, m_report.GetVersionText());
    for (const ModuleInfo& m : m_modules)
        addVersion(m.name, m.GetVersionText());

    VARIANT fields; // its array is taken over by the report generator
    if (FAILED(Platform::Com::PutBstrVector(&fields, names)))
        return FALSE;
    const QString group = containerString(IDS_REPORT_GROUP);
    maker->AddTextGroup(&CLSID_Container, &group, &fields);
    return TRUE;
}

QString CContainerApp::GetFieldText(const QString& name) const
{
    Platform::Resources::ResourceScope scope(m_resources ? m_resources : Platform::Resources::currentResourceHandle());
    const int field = int(m_reportFieldNames.indexOf(name));
    QString text;
    switch (field) {
    case 0: {
        QString user, fullName, group;
        if (m_settings.securityEnabled() && m_securityStore && m_securityStore->GetCurrentUser(&user, &fullName, &group))
            text = fullName;
        return text;
    }
    case 1:
        return containerString(m_settings.glpCompliant() ? IDS_GLP_ENABLED : IDS_GLP_DISABLED);
    case 2:
        return containerString(m_settings.securityEnabled() ? IDS_SECURITY_ENABLED : IDS_SECURITY_DISABLED);
    case 3:
        GetRegisteredInfo(RegisteredValue::Name, &text);
        return text;
    case 4:
        GetRegisteredInfo(RegisteredValue::Company, &text);
        return text;
    default: {
        const auto it = m_versionFields.find(name.toUtf8());
        return it == m_versionFields.end() ? QString() : it->second;
    }
    }
}

} // namespace Container
