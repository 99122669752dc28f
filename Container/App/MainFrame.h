// The container's main window: an MDI frame with the container's menus (Tools, Window and Help
// are appended to every module's menu too), the main tool bar with a button per module, the
// status bar, the auto-save timer, the close sequence and the receivers of handed-over and dropped
// files.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Platform/Base/Export.h"
#include "Platform/Com/Guid.h"

#include <QKeyCombination>
#include <QPointer>

#include <memory>
#include <QStringList>

class CCmdUI;
class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QTimer;
class QToolBar;

namespace Container {

class CContainerApp;
class CCoolMenuManager;
class COutputTab;
class MCStatusBar;
class OutputControlBar;
class UserTools;

class ORVEXA_EXPORT CMainFrame : public TevUI::CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CMainFrame(CContainerApp* app);
    ~CMainFrame() override;

    // Builds the frame's menu, bars and timer; false when a part could not be made.
    bool Create();

    // Appends the Tools, Window and Help popups (made once, shared by every menu) to the menu.
    void AppendContainerMenus(QMenuBar* menu);
    // A separator and a button per module, the report generator's first.
    void AddModuleButtons();
    bool ShowModuleWindow(REFCLSID module, bool show);
    // The active module's window title and layout section ("ToolBars" for both with none).
    void GetActiveModuleSection(QString& title, QString& section) const;
    // The workspace manager remembers the section's bar layout (the one on screen when it has
    // none); false without a workspace manager.
    bool RememberModuleBarLayout(const QString& section);
    // The active module's stored bar layout comes back (end of start-up).
    void RestoreBarLayout();
    // Rebuilds the module list at the end of the Window popup (run each time it opens).
    void RefreshWindowMenu();
    // The recent files as numbered items before the menu's Exit (the container's File menu and
    // every module's).
    void RefreshRecentFiles(QMenu* file);

    // The container's command handlers and their updates; false when the id is not the frame's.
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, CCmdUI* cmdUI) override;
    // Runs the updates of the actions (menu items or buttons) that carry a command id; with
    // routeToChild the active module window answers first for what it handles (the main bar).
    void UpdateCommandStates(const QList<QAction*>& actions, bool routeToChild = false);

    // A tick of the auto-save timer.
    void OnAutoSaveTick();
    QTimer* autoSaveTimer() const { return m_autoSave; }

    // A file name handed over by a second start; an empty name means that reading it failed.
    void ReceiveHandOver(const QString& fileName);
    // Opens dropped or handed-over files unless the report generator prints or previews.
    bool OpenFiles(const QStringList& files);

    void setNotes(const QStringList& notes);
    const QStringList& notes() const { return m_notes; }

    QMenu* toolsMenu() const { return m_tools; }
    QMenu* windowMenu() const { return m_window; }
    QMenu* helpMenu() const { return m_help; }
    QToolBar* mainToolBar() const { return m_toolBar; }
    MCStatusBar* progressStatusBar() const { return m_statusBar; }
    CCoolMenuManager* menuManager() const { return m_menuManager.get(); }
    // The report generator's and the modules' icons become the images of their commands.
    void LoadModuleMenuImages();
    OutputControlBar* outputBar() const { return m_outputBar; }
    COutputTab* outputTab() const;
    // The output bar's tab window, where modules may add tabs beside "Output".
    QTabWidget* GetOutputTabWnd() const;
    // The command's action in the frame's own menu or main tool bar.
    QAction* commandAction(UINT id) const;
    static UINT commandId(const QAction* action);

    void OnUpdateFrameTitle(bool addToTitle) override;

    // The user's own programs on the Tools menu.
    UserTools* userTools() const { return m_userTools.get(); }
    // Tools popup: "&Customize..." and then the user tools (run each time it opens).
    void RefreshToolsMenu();
    // Tools > Customize: the "User Tools" dialog (with the container's right for it).
    void OnCustomizeTools();
    void OnFileOpen();
    void OnHelpFinder();
    // Starts a user tool; a failure shows its message.
    void OnUserTool(UINT id);

signals:
    // A command reaches the frame's handlers (once per menu item, button or shortcut used).
    void commandStarted(UINT id);

protected:
    // Before Qt matches a key against the menu items' shortcuts, the items it may run take the
    // state of their commands at that moment (a menu's items otherwise learn it only when it opens).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* addCommand(QMenu* menu, const QString& text, UINT id);
    void connectCommands(QMenu* menu);
    // The menu bar's pop-ups (at any depth) that hold an item of the key update their items.
    void UpdateShortcutStates(const QKeySequence& key);
    struct LastOverride {
        const QEvent* event = nullptr;
        quint64 timestamp = 0;
        QKeyCombination key;
        bool operator==(const LastOverride&) const = default;
    };
    LastOverride m_lastOverride;
    void buildDefaultMenu();
    void buildContainerPopups();
    void buildToolBar();
    void closeActiveModuleWindows(bool all);
    bool isModuleFrame(TevUI::CMDIChildWnd* frame) const;
    // Once started, the bars follow the active module: its own layout comes back.
    void switchBarLayout();

    CContainerApp* m_app;
    QPointer<QMenu> m_tools, m_window, m_help;
    QToolBar* m_toolBar = nullptr;
    MCStatusBar* m_statusBar = nullptr;
    std::unique_ptr<CCoolMenuManager> m_menuManager;
    OutputControlBar* m_outputBar = nullptr;
    QTimer* m_autoSave = nullptr;
    QTimer* m_idleUpdate = nullptr;
    bool m_inAutoSave = false;
    QStringList m_notes;
    QString m_moduleTitle, m_moduleSection;
    std::unique_ptr<UserTools> m_userTools;
};

} // namespace Container
