// The container's application object: start-up in its fixed order, the security store and the
// login, the modules and the report generator it hosts, and shut-down.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Container/App/AboutDlg.h"
#include "Container/App/CommandLineInfo.h"
#include "Container/App/DocManager.h"
#include "Container/App/ExtensionHost.h"
#include "Container/App/InterfaceTracker.h"
#include "Container/App/ModuleInfo.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Settings/ContainerSettings.h"
#include "Container/Undo/UndoManager.h"
#include "Platform/Resources/Resources.h"

#include <QIcon>
#include <QList>
#include <QPair>
#include <QPointer>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CCmdUI;
class QMenu;
class QMenuBar;
struct ITevConfig;
class QToolBar;
struct ISecurity;
struct ISpectroInstrument;
struct ITEVViewMenu;

namespace Platform::Process {
class SingleInstance;
}

namespace Container {

class CMainFrame;
class TEVWorkspaceManager;
class TEVSplashScreen;

// The two values of "RegisteredInfo".
enum class RegisteredValue { Name, Company };

// Shows the container's message with its string id through the message service (OK button).
ORVEXA_EXPORT void showContainerMessage(UINT id, const QString& text, QWidget* parent = nullptr);

// The container's identity (language library, report client).
inline constexpr GUID CLSID_Container = makeGuid("{30234281-D696-11D0-BFE1-080009A418EF}");
// The container's own secure object, which gates Options, Customize and the report generator.
inline constexpr CLSID CLSID_ContainerSecureObject = makeGuid("{062EFDC5-E30C-11D0-BFE1-080009A418EF}");
// The security store.
inline constexpr CLSID CLSID_SecurityStore = makeGuid("{F7C95E81-D74C-11D0-BFE1-080009A418EF}");

class ORVEXA_EXPORT CContainerApp : public TevUI::CWinApp, private DocManagerHost {
    Q_OBJECT
public:
    CContainerApp();
    ~CContainerApp() override;

    // The program's arguments without the program name (by default the process's own).
    void setCommandLine(const QStringList& arguments) { m_arguments = arguments; }
    const TEVCommandLineInfo& commandLineInfo() const { return m_cmdInfo; }
    // Whether start-up shows the splash screen (the command line may suppress it).
    bool showsSplash() const { return m_cmdInfo.m_bShowSplash != FALSE; }

    // Start-up in its order; FALSE when it ended (a message says why, unless the user cancelled
    // the login), after closing the frame through its normal path when one exists.
    BOOL InitInstance() override;
    // Saves the recent files; the exit code of the event loop, 1 when start-up ended.
    int ExitInstance() override;
    BOOL SaveAllModifiedDocuments();
    // Every file the container opens goes through the document manager.
    TevUI::CDocument* OpenDocumentFile(const QString& path) override;
    TEVDocManager* docManager() const { return m_docManager.get(); }
    ContainerInterfaceTracker& interfaceTracker() { return m_tracker; }
    // A file name handed over by a second start: opened once start-up has finished.
    void OnHandOver(const QString& fileName);

    // ---- Security store and login ----
    BOOL OpenSecurityStore();
    // HKEY_LOCAL_MACHINE "Software\Tessarin\Security", created when missing.
    virtual BOOL OpenSecurityKey(Platform::Registry::Key& key);
    int ShowLoginDialog();
    BOOL Login();
    void ShowUserInTitle();
    // A rights token of the container's own secure object; FALSE without that object.
    BOOL IsTokenEnabled(UINT token) const;
    // The Options sheet, with the Options right (token 0) of the container's own secure object:
    // S_OK when it was shown (whatever the user chose), E_ACCESSDENIED without the right.
    HRESULT ShowOptionsSheet();
    void OnLock();
    void OnUpdateLock(CCmdUI* cmdUI) const;

    // ---- Modules ----
    enum class ReportGenerator { Loaded, NotInstalled, Failed };
    // Reads "Modules" and creates a record per subkey; FALSE when the key was missing.
    virtual BOOL LoadModules();
    void InitializeModules();
    ReportGenerator LoadReportGenerator();
    BOOL OpenModuleWindow(ModuleInfo& record);
    BOOL ApplyRights(IUnknown* object);
    TevUI::CMDIChildWnd* FindModuleFrame(const QString& windowTitle) const;
    TevUI::CMDIChildWnd* FindModuleFrameById(UINT id) const;
    TevUI::CMDIChildWnd* FindModuleFrameByClsid(REFCLSID clsid) const;
    TevUI::CMDIChildWnd* FindReportFrame() const;
    QString GetModuleKeyName(const QString& name) const;
    BOOL GetModuleNameById(UINT id, QString& name) const;
    void SetCurrentModuleName(const QString& name) { m_currentModuleName = name; }
    const QString& currentModuleName() const { return m_currentModuleName; }
    // Sends the container event to the report generator's window, then each module's window.
    void SendToModuleWindows(int code, VARIANT* data);
    void SendToActiveFrame(int code, VARIANT* data);
    Platform::Registry::Key GetModuleKeyByClsid(REFCLSID clsid) const;
    void AppendModuleMenuItems(QMenu* menu) const;
    QIcon GetModuleIcon(const ModuleInfo& record) const;
    QList<QPair<UINT, QIcon>> GetModuleMenuIcons() const;
    void AddModuleToolBarButtons(QToolBar* bar);
    // Shows and activates every module once so that it sets up its bars, remembering each
    // module's bar layout; then the workspace manager is ready.
    BOOL ActivateModulesOnce();
    // The module of the active module window (if any) is told it is active: it shows its bars.
    void ActivateModuleOfActiveWindow();
    // The window workspace goes to the registry. TRUE.
    BOOL SaveWorkspace();
    TEVWorkspaceManager* workspaceManager() const { return m_workspace.get(); }
    // Asks the report generator, then every module, whether the container may close.
    BOOL CanClose();
    QString GetCommandPrompt(UINT id) const;
    // Releases what start-up took, in its order.
    void ReleaseAll();

    // ---- Commands that stand in every module's menus (ITEVContainerMenuHandler) ----
    void OnInstrumentAdd();
    void OnUpdateInstrumentAdd(CCmdUI* ui) const;
    void OnInstrumentRemove();
    void OnUpdateInstrumentRemove(CCmdUI* ui) const;
    void OnInstrumentConfigure();
    void OnUpdateInstrumentConfigure(CCmdUI* ui) const;
    void OnUpdateEditOptions(CCmdUI* ui) const;
    void OnEditUndo();
    void OnUpdateEditUndo(CCmdUI* ui);
    void OnEditRedo();
    void OnUpdateEditRedo(CCmdUI* ui);
    void OnEditSecurity();
    void OnUpdateEditSecurity(CCmdUI* ui) const;
    // Log Out: closes the frame; once the program has ended, starts it again with "-nosplash".
    void OnRestart();
    void OnViewToolBar();
    void OnUpdateViewToolBar(CCmdUI* ui) const;
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* ui) const;
    void OnViewOutputWindow();
    void OnUpdateViewOutputWindow(CCmdUI* ui) const;
    void OnViewInstrumentBar();
    void OnUpdateViewInstrumentBar(CCmdUI* ui) const;
    // The container's own menus bind the same commands by id; false for another id.
    bool OnContainerCommand(UINT id);
    bool OnUpdateContainerCommand(UINT id, CCmdUI* ui);
    UndoManager& undoManager() { return m_undo; }
    // The pinned property sheet's service (CPinnedOlePropertySheetMgr).
    IPinnedOlePropertySheet* pinnedSheetManager() const { return m_pinnedSheet.get(); }
    bool restartPending() const { return m_restartPending; }
    // Once the frame may close for Log Out: the store records that the user logged out (the
    // program that starts again records the next login).
    void EndUserSession();

    // ---- Registered user, About box, report fields ----
    // S_OK with the value of "RegisteredInfo" below the product key; S_FALSE when the key or the
    // value cannot be read. The key is only ever read.
    HRESULT GetRegisteredInfo(RegisteredValue which, QString* text) const;
    // Help > About, modal.
    void ShowAboutBox();
    // The About box's component rows: the application shell, the report generator when there is
    // one, each module.
    std::vector<CAboutDlg::Component> installedComponents() const;
    // Registers the container with the report generator as a report client with its "General"
    // text group; FALSE without a report generator.
    BOOL RegisterReportClient();
    // The text of one of the container's report fields; empty for a name it does not know.
    QString GetFieldText(const QString& name) const;
    // The start-up picture while start-up runs (null when none shows).
    TEVSplashScreen* splashScreen() const { return m_splash.get(); }

    // ---- LIMS ----
    BOOL IsLimsAvailable() const;
    // Starts the configured program with the file, the value and the text as its arguments;
    // FALSE when none is configured or it did not start.
    BOOL TransferToLims(const QString& file, LONG value, const QString& text) const;

    // ---- Extensions (the extension host's) ----
    using InstrumentBar = ExtensionHost::InstrumentBar;
    using SystemChange = ExtensionHost::SystemChange;
    ExtensionHost& extensionHost() { return m_extensionHost; }
    BOOL LoadConfiguration() { return m_extensionHost.LoadConfiguration(); }
    InstrumentBar LoadInstrumentBar() { return m_extensionHost.LoadInstrumentBar(); }
    int LoadExtensions() { return m_extensionHost.LoadExtensions(); }
    BOOL MergeExtensionMenuItems(QMenuBar* menu) { return m_extensionHost.MergeExtensionMenuItems(menu); }
    void OnExtensionCommand(UINT id) { m_extensionHost.OnExtensionCommand(id); }
    void OnUpdateExtensionCommand(CCmdUI* cmdUI) { m_extensionHost.OnUpdateExtensionCommand(cmdUI); }
    BOOL IsInstrumentTokenEnabled(UINT token) const { return m_extensionHost.IsInstrumentTokenEnabled(token); }
    ComPtr<ITevConfig> GetConfigObject() const;
    void OnSystemChange(SystemChange change) { m_extensionHost.OnSystemChange(change); }
    // The instrument bar's notifications (the container's sink).
    void OnInstrumentChanged();
    void OnInstrumentUpdated();
    const std::vector<ExtensionInfo>& extensions() const { return m_extensionHost.extensions(); }
    ITEVInstrumentBar* instrumentBar() const { return m_extensionHost.instrumentBar(); }
    IUnknown* instrumentBarSink() const;

    // ---- State ----
    ContainerSettings& settings() { return m_settings; }
    CMainFrame* frame() const;
    const std::vector<ModuleInfo>& modules() const { return m_modules; }
    const ModuleInfo& reportRecord() const { return m_report; }
    bool hasReportGenerator() const { return bool(m_report.module); }
    ITEVSecurityStore* securityStore() const { return m_securityStore.get(); }
    bool started() const { return m_started; }
    const QString& displayName() const { return m_displayName; }
    const QString& containerVersion() const { return m_containerVersion; }
    // The report generator reports that it prints or previews.
    bool IsReportGeneratorBusy() const;
    // The application's icon (the modules' buttons fall back to it).
    QIcon applicationIcon() const;
    // The texts that the empty frame shows.
    QStringList frameNotes() const;

protected:
    // The folder of the shipped defaults (share/orvexa beside the program's bin folder).
    virtual QString sharedDataDir() const;

private:
    // DocManagerHost
    QString productName() const override;
    bool mayShowWindow(TevUI::CMDIChildWnd* frame) const override;
    void addRecentFile(const QString& path) override;
    void releaseAll() override { ReleaseAll(); }

    // With "Multiple Instances" 0: TRUE when this is the only instance; otherwise the file is
    // handed over (or 30007 shown) and FALSE.
    BOOL ApplySingleInstanceRule();
    ComPtr<ISpectroInstrument> currentSpectroInstrument() const;
    ComPtr<ITEVViewMenu> instrumentBarView() const;
    bool mayAdministerSecurity() const;
    BOOL ProcessShellCommand();
    BOOL fatal(UINT stringId, const QString& detail = {});
    // Every registry write refused while the program runs is said, once per setting, in one
    // message for those refused together.
    void watchRefusedSettings();
    void settingRefused(const QString& what);
    void closeFrame();
    // The phases of start-up, in their order.
    BOOL startUp();
    void registerWithTheGlue();
    BOOL createFrame();
    BOOL openSession();
    BOOL loadComponents();
    BOOL showFrame();
    void copyShippedConfig() const;
    void createSplashScreen();
    void showSplash(bool show);

    // Before the container object, which counts in it from its first reference.
    ContainerInterfaceTracker m_tracker;
    ContainerSettings m_settings;
    Platform::Resources::ResourceHandle m_resources = nullptr;
    QString m_containerVersion;
    QString m_displayName;
    bool m_started = false;
    bool m_startFailed = false;
    ModuleInfo m_report;
    ComPtr<ITEVSecurityStore> m_securityStore;
    ComPtr<ISecurity> m_secureObject;
    QString m_currentModuleName = QStringLiteral("ToolBars");
    std::vector<ModuleInfo> m_modules;
    ComPtr<IUnknown> m_sink;
    QPointer<CMainFrame> m_frame;
    QStringList m_arguments;
    TEVCommandLineInfo m_cmdInfo;
    std::unique_ptr<TEVDocManager> m_docManager;
    std::unique_ptr<TEVWorkspaceManager> m_workspace;
    std::unique_ptr<Platform::Process::SingleInstance> m_singleInstance;
    QStringList m_pendingHandOvers;
    QStringList m_refusedSettings, m_refusedUnsaid;
    UndoManager m_undo{[this] { return m_currentModuleName; }};
    ComPtr<IPinnedOlePropertySheet> m_pinnedSheet;
    bool m_restartPending = false;
    std::unique_ptr<TEVSplashScreen> m_splash;
    QStringList m_reportFieldNames;          // the five fields' names, loaded at registration
    std::map<QByteArray, QString> m_versionFields; // a version field's name (UTF-8) to its text
    ExtensionHost m_extensionHost; // after the settings and the frame it reads
};

} // namespace Container
