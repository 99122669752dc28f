#include "Container/App/ContainerApp.h"

#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevConfig.h"
#include "Common/TevUtil/TevUtil.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/ContainerService.h"
#include "Container/App/MainFrame.h"
#include "Container/App/OptionsSheet.h"
#include "Container/App/PinnedPropertySheet.h"
#include "Container/App/SplashScreen.h"
#include "Container/App/WorkspaceManager.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Settings/RegistryNames.h"
#include "Platform/Base/UserData.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Process/Process.h"
#include "Platform/Process/SingleInstance.h"
#include "Platform/Registry/Policy.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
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

CContainerApp::CContainerApp()
    : m_sink(makeContainerObject(this)), m_pinnedSheet(CPinnedOlePropertySheetMgr::create()),
      m_extensionHost(m_settings, [this]() -> QWidget* { return m_frame; },
                      [this](IUnknown* object) { return ApplyRights(object); })
{
    if (QCoreApplication::instance())
        m_arguments = QCoreApplication::arguments().mid(1);
}

CContainerApp::~CContainerApp()
{
    Platform::Registry::setRefusedWriteHandler({});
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

void CContainerApp::watchRefusedSettings()
{
    QPointer<CContainerApp> self(this);
    Platform::Registry::setRefusedWriteHandler(
        [self](Platform::Registry::Hive hive, const QString& key, const QString& value, LONG error) {
            QString what = Platform::Registry::hiveName(hive);
            if (!key.isEmpty())
                what += QLatin1Char('\\') + key;
            if (!value.isEmpty())
                what += QStringLiteral(" \"%1\"").arg(value);
            what += QStringLiteral(": ") + (error == ERROR_ACCESS_DENIED
                                                ? containerString(IDS_REGISTRY_ACCESS_DENIED)
                                                : containerString(IDS_REGISTRY_NOT_WRITTEN).arg(error));
            // The log keeps it also when the program ends before the message can show.
            qWarning("%s", qPrintable(containerString(IDS_SETTINGS_NOT_KEPT).arg(what)));
            // Writes come from any thread; the message from the program's own.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, what] {
                    if (self)
                        self->settingRefused(what);
                },
                Qt::QueuedConnection);
        });
}

void CContainerApp::settingRefused(const QString& what)
{
    if (m_refusedSettings.contains(what))
        return;
    m_refusedSettings << what;
    m_refusedUnsaid << what;
    if (m_refusedUnsaid.size() > 1)
        return; // the message already on its way takes this one too
    QTimer::singleShot(0, this, [this] {
        const QStringList said = std::exchange(m_refusedUnsaid, {});
        if (!said.isEmpty())
            showContainerMessage(IDS_SETTINGS_NOT_KEPT,
                                 containerString(IDS_SETTINGS_NOT_KEPT).arg(said.join(QLatin1Char('\n'))),
                                 m_frame);
    });
}

void CContainerApp::closeFrame()
{
    if (m_frame)
        m_frame->close();
}

void CContainerApp::copyShippedConfig() const
{
    // The account's folder is its own: made, or closed when others may enter it, before anything
    // is kept there.
    Platform::makePrivateFolder(TEVGetContainerPath());
    const QString target = TEVGetContainerPath() + QStringLiteral("Config.dat");
    if (QFileInfo::exists(target))
        return;
    const QString source = sharedDataDir() + QStringLiteral("/Config.dat");
    if (!QFileInfo::exists(source))
        return;
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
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
    watchRefusedSettings();

    copyShippedConfig();
    if (!m_settings.ReadConfigFile()) {
        showContainerMessage(IDS_STARTUP_ERROR, containerString(IDS_STARTUP_ERROR));
        m_startFailed = true;
        return FALSE;
    }
    m_settings.CreateRegistryKey();
    m_settings.LoadSettings();
    // A machine registry this user may change decides nothing about security: its switches read
    // as not set, so security is on. The user is told why.
    if (QString why; !Platform::Registry::machineRegistryTrusted(&why)) {
        qWarning("The machine registry %s can be changed by this user: its security settings are not used",
                 qPrintable(why));
        showContainerMessage(IDS_MACHINE_REGISTRY_UNTRUSTED,
                             containerString(IDS_MACHINE_REGISTRY_UNTRUSTED).arg(why));
    }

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
    registerWithTheGlue();
    if (!createFrame())
        return FALSE;
    LoadConfiguration();
    if (!openSession())
        return FALSE;
    if (!loadComponents())
        return FALSE;
    if (!showFrame())
        return FALSE;
    m_started = true;
    m_frame->OnUpdateFrameTitle(true);
    // Files that a second start handed over while this one was starting.
    QTimer::singleShot(0, this, [this] {
        const QStringList pending = std::exchange(m_pendingHandOvers, {});
        for (const QString& name : pending)
            OnHandOver(name);
    });
    return TRUE;
}

void CContainerApp::registerWithTheGlue()
{
    // Modules, extensions and controls reach the container through the glue from here on.
    TEVContainerServices services;
    services.container = m_sink.as<ITEVContainer>();
    TEVRegisterContainerServices(services);
    TEVRegisterRecentFileList([this](const QString& path) { addRecentFile(path); });
}

BOOL CContainerApp::createFrame()
{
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
    return TRUE;
}

BOOL CContainerApp::openSession()
{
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
    return TRUE;
}

BOOL CContainerApp::loadComponents()
{
    m_workspace = std::make_unique<TEVWorkspaceManager>(m_settings.profile().appKeyPath()
                                                        + QStringLiteral("\\Workspace"));
    m_displayName = containerString(IDS_APPLICATION_SHELL);
    m_containerVersion = QStringLiteral("v%1").arg(Platform::Resources::platformVersion());

    if (LoadReportGenerator() == ReportGenerator::Failed)
        return fatal(IDS_REPORT_LOAD_ERROR);
    if (LoadInstrumentBar() == ExtensionHost::InstrumentBar::Failed)
        return fatal(IDS_INSTRUMENT_BAR_ERROR);
    if (ITEVInstrumentBar* bar = instrumentBar(); bar && m_cmdInfo.m_bInstrument && !m_cmdInfo.m_strInstrument.isEmpty())
        bar->SelectInstrument(m_cmdInfo.m_strInstrument.toLocal8Bit().constData());
    m_extensionHost.AdviseInstrumentBar(m_sink.get());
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
    return TRUE;
}

BOOL CContainerApp::showFrame()
{
    CMainFrame* frame = m_frame;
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
    // The stored layout holds the bars as they were when it was stored, a module's bars perhaps
    // hidden by a print preview; the active window's module shows its own, as at every activation.
    ActivateModuleOfActiveWindow();

    if (!ProcessShellCommand())
        return fatal(IDS_STARTUP_ERROR);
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

QStringList CContainerApp::frameNotes() const
{
    QStringList notes;
    if (m_modules.empty())
        notes << containerString(IDS_NO_MODULES);
    if (!m_report.module)
        notes << containerString(IDS_NO_REPORT_GENERATOR);
    if (!instrumentBar())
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
    m_extensionHost.Release();
    m_report.key.close();
    m_report.Release();
    m_report = ModuleInfo();
    m_secureObject.reset();
    m_securityStore.reset();
    m_tracker.Trace();
    m_tracker.Clear();
}

// ---- Extensions ---------------------------------------------------------------------------------

ComPtr<ITevConfig> CContainerApp::GetConfigObject() const
{
    return m_extensionHost.GetConfigObject();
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

} // namespace Container
