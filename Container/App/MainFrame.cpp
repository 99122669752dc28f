/*
 * Runs the main MDI window: it builds the menus, bars and timers, and passes commands, identified
 * by numeric ids stored on the actions, to their handlers. Create has to run before the window is
 * used, because later methods read the members it sets up. OnCommand carries out an id and
 * OnUpdateCommand reports whether it is enabled or checked; both test the same id ranges in the
 * same order, so a new command needs an entry in each. Work on documents, modules and extensions
 * goes to the application object. Closing the window stores the layouts before it closes the
 * documents.
 */
#include "Container/App/MainFrame.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/App/ContainerApp.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/CoolMenuManager.h"
#include "Container/App/NotesArea.h"
#include "Container/App/OutputBar.h"
#include "Container/App/PinnedPropertySheet.h"
#include "Container/App/StatusBar.h"
#include "Container/App/ToolBars.h"
#include "Container/App/UndoRedoBar.h"
#include "Container/App/UserTools.h"
#include "Container/App/UserToolsDialog.h"
#include "Container/App/WorkspaceManager.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ActionCmdUI.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVContainerMenuHandler.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Container/Settings/RecentFileList.h"
#include "Container/Settings/RegistryNames.h"
#include "Platform/Com/Automation.h"
#include "Platform/Resources/ToolBarStrip.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>

#include <algorithm>

namespace Container {

namespace {

constexpr int kMillisecondsPerMinute = 60000;
// Tool bar states are polled, so a button may lag behind its command by about this long.
constexpr int kIdleUpdateMs = 300;
const char kCommandId[] = "commandId";
// Marks the Window-menu items that a refresh added, so that the next refresh can find and delete
// just those.
const char kModuleList[] = "moduleList";
// On an action this marks an entry of the recent list; on a popup it means that the popup already
// has its refresh connected.
const char kRecentFile[] = "recentFile";

} // namespace

// The CNotesArea given to the base class becomes the MDI area, which is what lets setNotes cast
// mdiArea() back to that type.
CMainFrame::CMainFrame(CContainerApp* app) : TevUI::CMDIFrameWnd(nullptr, new CNotesArea), m_app(app)
{
    setObjectName(QStringLiteral("MainFrame"));
    // Qt deletes the window after an accepted close, so it must live on the heap and no pointer to
    // it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    mdiArea()->setObjectName(QStringLiteral("MdiClient"));
    // Shortcut overrides go to the focus widget, which may be any window's child: the application's.
    qApp->installEventFilter(this);
}

// Qt sends ShortcutOverride before it matches a key to a shortcut, and a disabled action does not
// fire. Refreshing the states at this moment lets the match see current ones even if the menu was
// never opened. The event itself is passed on to the base class.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && isActiveWindow() && menuBar()) {
        // Once per key: the override goes to the focus widget, then up through its parents.
        auto* key = static_cast<QKeyEvent*>(event);
        // The event's address alone is no proof of identity, as a later event can occupy the same
        // memory, so the timestamp and the key are compared too.
        const LastOverride seen{key, key->timestamp(), key->keyCombination()};
        if (seen != m_lastOverride) {
            m_lastOverride = seen;
            UpdateShortcutStates(QKeySequence(key->keyCombination()));
        }
    }
    return TevUI::CMDIFrameWnd::eventFilter(watched, event);
}

void CMainFrame::UpdateShortcutStates(const QKeySequence& key)
{
    // Each pop-up's owner (the frame, a module's window, the report generator) updates its items
    // when the pop-up opens: the pop-ups that hold an item of the key run those updates now.
    QList<QMenu*> holding;
    // The list serves as a queue: items of a popup are appended while it is being emptied, so
    // nested popups of any depth are reached without recursion.
    QList<QAction*> pending = menuBar()->actions();
    while (!pending.isEmpty()) {
        QAction* a = pending.takeFirst();
        if (QMenu* popup = a->menu()) {
            const QList<QAction*> items = popup->actions();
            pending += items;
            if (std::any_of(items.begin(), items.end(), [&](const QAction* item) {
                    return !item->menu() && item->shortcuts().contains(key);
                }))
                holding.append(popup);
        }
    }
    // The signals wait until the walk is over, because a handler may delete and rebuild its items,
    // as RefreshWindowMenu does, and the queue would then hold dangling pointers.
    for (QMenu* popup : holding)
        emit popup->aboutToShow();
}

CMainFrame::~CMainFrame() = default;

// Uses the menu manager that Create makes, so it may run only after Create.
void CMainFrame::LoadModuleMenuImages()
{
    for (const auto& [command, icon] : m_app->GetModuleMenuIcons())
        m_menuManager->AddIcon(command, icon);
}

// A missing property converts to 0, which therefore means "no command". Separators, submenu titles
// and a null action give this value.
UINT CMainFrame::commandId(const QAction* action)
{
    return action ? action->property(kCommandId).toUInt() : 0;
}

void CMainFrame::connectCommands(QMenu* menu)
{
    // A popup's triggered() is emitted again by every menu above it: each menu runs only its own
    // items, so that a command of a submenu runs once.
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* a) {
        if (menu->actions().contains(a))
            OnCommand(commandId(a));
    });
}

// Only stores the id on the action. A click has no effect until the menu has also gone through
// connectCommands.
QAction* CMainFrame::addCommand(QMenu* menu, const QString& text, UINT id)
{
    QAction* a = menu->addAction(text);
    a->setProperty(kCommandId, id);
    return a;
}

bool CMainFrame::Create()
{
    SetTitle(m_app->settings().applicationName());
    setWindowIcon(m_app->applicationIcon());

    m_autoSave = new QTimer(this);
    m_autoSave->setObjectName(QStringLiteral("AutoSaveTimer"));
    connect(m_autoSave, &QTimer::timeout, this, &CMainFrame::OnAutoSaveTick);

    m_statusBar = new MCStatusBar(this);
    setStatusBar(m_statusBar);
    statusBar()->showMessage(tr("Ready"));
    // A menu's prompt or a passing message gives way to "Ready" again, as at the start.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        // Showing "Ready" emits messageChanged again, this time with text, so the handler does not
        // call itself endlessly.
        if (message.isEmpty())
            statusBar()->showMessage(tr("Ready"));
    });

    // The output bar along the bottom, 130 pixels high.
    m_outputBar = new OutputControlBar(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_outputBar);
    resizeDocks({m_outputBar}, {130}, Qt::Vertical);

    m_userTools = std::make_unique<UserTools>();
    m_userTools->Initialize(m_app->settings().profile().appKeyPath(), RegistryNames::Tools);

    buildToolBar();
    buildContainerPopups();
    buildDefaultMenu();

    m_menuManager = std::make_unique<CCoolMenuManager>();
    m_menuManager->AttachToFrame(this);
    for (UINT strip : {UINT(IDR_MAINFRAME), 30067u, 30064u, 30069u})
        m_menuManager->LoadToolBarImages(strip);

    // A setting of 10 minutes gives 600000 ms; 0 leaves the timer stopped.
    const int period = m_app->settings().autoSaveMinutes() * kMillisecondsPerMinute;
    if (period != 0)
        m_autoSave->start(period);

    // Buttons follow the state of their commands while the program is idle.
    m_idleUpdate = new QTimer(this);
    // The states are asked for in the order in which clicks are routed, active module window
    // first, so a button is enabled by the party that would run its command.
    connect(m_idleUpdate, &QTimer::timeout, this, [this] {
        if (m_toolBar)
            UpdateCommandStates(m_toolBar->actions(), true);
        if (auto* bar = qobject_cast<CTEVURBar*>(m_toolBar))
            bar->OnUpdateCmdUI();
    });
    m_idleUpdate->start(kIdleUpdateMs);
    // The three popups are set unconditionally above, so a false result comes from buildToolBar,
    // which leaves m_toolBar null when it finds no strip.
    return m_toolBar && m_tools && m_window && m_help;
}

void CMainFrame::buildToolBar()
{
    registerToolBarStrips();
    const Platform::Resources::ToolBarStrip* strip = Platform::Resources::findToolBarStrip(IDR_MAINFRAME);
    if (!strip)
        return;
    auto* bar = new CTEVURBar(containerString(IDS_MAIN_TOOLBAR), this);
    addToolBar(bar);
    m_toolBar = bar;
    m_toolBar->setObjectName(QStringLiteral("Main"));
    m_toolBar->setIconSize(strip->imageSize);
    static const QHash<UINT, QString> names = {
        {ID_FILE_NEW, tr("New")},     {ID_FILE_OPEN, tr("Open")},        {ID_FILE_SAVE, tr("Save")},
        {ID_EDIT_CUT, tr("Cut")},     {ID_EDIT_COPY, tr("Copy")},        {ID_EDIT_PASTE, tr("Paste")},
        {ID_FILE_PRINT_DIRECT, tr("Print")}, {ID_FILE_PRINT_PREVIEW, tr("Print Preview")},
    };
    const QList<QImage> images = Platform::Resources::toolBarImages(*strip);
    // Images have their own counter because a separator (id 0) uses none: for the commands 5, 0, 7
    // the images are 0 and 1. If the strip has too few images, value() returns a null image and
    // the loop goes on.
    qsizetype image = 0;
    for (UINT id : strip->commands) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* a = m_toolBar->addAction(toolBarIcon(images.value(image++)), names.value(id));
        a->setProperty(kCommandId, id);
    }
    bar->AddUndoRedoButtons();
    // The bar's commands go to the active module window first (its document saves, its table
    // copies), as its own menu's would; what it leaves is the main frame's.
    connect(m_toolBar, &QToolBar::actionTriggered, this, [this](QAction* a) {
        const UINT id = commandId(a);
        TevUI::CMDIChildWnd* active = MDIGetActive();
        if (!active || !active->RouteCommand(id))
            OnCommand(id);
    });
}

// The popups have the frame as their parent and belong to no menu bar, so AppendContainerMenus can
// add the same three objects to the menu of one module after another.
void CMainFrame::buildContainerPopups()
{
    m_tools = new QMenu(tr("&Tools"), this);
    m_tools->setObjectName(QStringLiteral("ToolsMenu"));
    // This must remain the first item: RefreshToolsMenu deletes everything from index 1 on.
    addCommand(m_tools, tr("&Customize..."), ID_TOOLS_CUSTOMIZE);

    m_window = new QMenu(tr("&Window"), this);
    m_window->setObjectName(QStringLiteral("WindowMenu"));
    addCommand(m_window, tr("C&lose"), ID_WINDOW_CLOSE)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    addCommand(m_window, tr("Close &All"), ID_WINDOW_CLOSE_ALL);
    m_window->addSeparator();
    addCommand(m_window, tr("&Report Generator"), ID_WINDOW_REPORT)->setCheckable(true);

    m_help = new QMenu(tr("&Help"), this);
    m_help->setObjectName(QStringLiteral("HelpMenu"));
    addCommand(m_help, tr("&Help Topics"), ID_HELP_FINDER)->setShortcut(QKeySequence::HelpContents);
    m_help->addSeparator();
    addCommand(m_help, containerString(IDS_ABOUT).arg(m_app->settings().applicationName()), ID_APP_ABOUT);

    for (QMenu* menu : {m_tools.data(), m_window.data(), m_help.data()}) {
        connectCommands(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            // The lists are rebuilt before the states are set, so that freshly added items are
            // updated in the same opening.
            if (menu == m_window)
                RefreshWindowMenu();
            if (menu == m_tools)
                RefreshToolsMenu();
            UpdateCommandStates(menu->actions());
        });
    }
}

void CMainFrame::buildDefaultMenu()
{
    auto* bar = new QMenuBar;
    QMenu* file = bar->addMenu(tr("&File"));
    addCommand(file, tr("&New"), ID_FILE_NEW)->setShortcut(QKeySequence::New);
    addCommand(file, tr("&Open..."), ID_FILE_OPEN)->setShortcut(QKeySequence::Open);
    file->addSeparator();
    addCommand(file, tr("&Lock"), ID_APP_LOCK);
    addCommand(file, tr("Log O&ut"), ID_TEV_LOG_OUT);
    file->addSeparator();
    addCommand(file, tr("E&xit"), ID_APP_EXIT);

    QMenu* edit = bar->addMenu(tr("&Edit"));
    QMenu* instruments = edit->addMenu(tr("&Instruments"));
    addCommand(instruments, tr("&Add..."), ID_TEV_INSTRUMENT_ADD);
    addCommand(instruments, tr("&Remove..."), ID_TEV_INSTRUMENT_REMOVE);
    addCommand(instruments, tr("&Configure..."), ID_TEV_INSTRUMENT_CONFIGURE);
    edit->addSeparator();
    addCommand(edit, tr("Manage &Security..."), ID_TEV_EDIT_SECURITY);
    addCommand(edit, tr("&Options..."), ID_TEV_EDIT_OPTIONS);

    QMenu* view = bar->addMenu(tr("&View"));
    addCommand(view, tr("&Toolbar"), ID_VIEW_TOOLBAR)->setCheckable(true);
    addCommand(view, tr("&Status Bar"), ID_VIEW_STATUS_BAR)->setCheckable(true);
    addCommand(view, tr("&Output Window"), ID_TEV_VIEW_OUTPUT_WINDOW)->setCheckable(true);
    // The instrument bar's own item (an extension's) follows at the placeholder.
    // The extensions' items take this place.
    view->addAction(QStringLiteral("<<TESSARIN EXTENSIONS HERE>>"));

    // The Instruments submenu is listed beside its parent because each popup runs only its own
    // items. A new submenu left out of this list would ignore clicks.
    for (QMenu* menu : {file, edit, instruments, view}) {
        connectCommands(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommandStates(menu->actions()); });
    }
    setDefaultMenu(bar);
}

// May be called again for the same menu: a marked File popup is not connected twice, and popups
// already in the bar are not added again.
void CMainFrame::AppendContainerMenus(QMenuBar* menu)
{
    if (!menu)
        return;
    // The File menu is the one that holds Exit; its recent files follow the list as it opens.
    for (QAction* top : menu->actions()) {
        QMenu* popup = top->menu();
        if (!popup || popup->property(kRecentFile).toBool())
            continue;
        const QList<QAction*> items = popup->actions();
        // The popup is recognised by a command id and not by its title, so translated titles work
        // too. Only direct items count, not those in submenus.
        if (std::none_of(items.begin(), items.end(), [](QAction* a) { return commandId(a) == ID_APP_EXIT; }))
            continue;
        popup->setProperty(kRecentFile, true);
        connect(popup, &QMenu::aboutToShow, this, [this, popup = QPointer<QMenu>(popup)] {
            if (popup)
                RefreshRecentFiles(popup);
        });
        break;
    }
    for (QMenu* popup : {m_tools.data(), m_window.data(), m_help.data()})
        if (popup && !menu->actions().contains(popup->menuAction()))
            menu->addMenu(popup);
    m_app->MergeExtensionMenuItems(menu);
    if (menu == currentMenu()) {
        // The visible bar mirrors the menu: show the new popups at once.
        QMenuBar* shown = menuBar();
        shown->clear();
        shown->addActions(menu->actions());
    }
}

// Null until Create has made the output bar.
COutputTab* CMainFrame::outputTab() const
{
    return m_outputBar ? m_outputBar->outputTab() : nullptr;
}

QTabWidget* CMainFrame::GetOutputTabWnd() const
{
    return m_outputBar ? m_outputBar->tabWindow() : nullptr;
}

void CMainFrame::AddModuleButtons()
{
    if (m_toolBar)
        m_app->AddModuleToolBarButtons(m_toolBar);
}

// False means that the module has no window; hiding an existing one counts as success just as
// showing it does.
bool CMainFrame::ShowModuleWindow(REFCLSID module, bool show)
{
    TevUI::CMDIChildWnd* frame = m_app->FindModuleFrameByClsid(module);
    if (!frame)
        return false;
    // With no active child, GetActiveModuleSection yields "ToolBars", so the workspace manager is
    // given that section before the module's window is activated.
    if (!MDIGetActive())
        switchBarLayout();
    frame->ActivateFrame(show ? TevUI::SW_SHOW : TevUI::SW_HIDE);
    return true;
}

void CMainFrame::GetActiveModuleSection(QString& title, QString& section) const
{
    TevUI::CMDIChildWnd* child = MDIGetActive();
    TevUI::CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    if (doc && doc->GetDocTemplate()) {
        title = doc->GetDocTemplate()->docString(TevUI::CDocTemplate::windowTitle);
        section = m_app->GetModuleKeyName(title);
        return;
    }
    // Without an active child, a document or a template, both values take this common name, so the
    // callers have a section even when no module is active.
    title = section = QStringLiteral("ToolBars");
}

void CMainFrame::RefreshWindowMenu()
{
    // The loop walks a copy of the action list, so removing items from the menu does not disturb
    // it.
    for (QAction* a : m_window->actions())
        if (a->property(kModuleList).toBool()) {
            m_window->removeAction(a);
            delete a;
        }
    if (m_app->modules().empty())
        return;
    // Everything from this index on is new and gets the mark, the separator included. With the
    // four fixed items of this menu the separator is at index 4 and the modules start at 5; all of
    // them go at the next refresh.
    const qsizetype before = m_window->actions().size();
    m_window->addSeparator();
    m_app->AppendModuleMenuItems(m_window);
    const QList<QAction*> all = m_window->actions();
    for (qsizetype i = before; i < all.size(); ++i) {
        all[i]->setProperty(kModuleList, true);
        all[i]->setStatusTip(m_app->GetCommandPrompt(commandId(all[i])));
    }
}

void CMainFrame::RefreshRecentFiles(QMenu* file)
{
    for (QAction* a : file->actions())
        if (a->property(kRecentFile).toBool()) {
            file->removeAction(a);
            delete a;
        }
    TEVRecentFileList* list = m_app->settings().recentFileList();
    QAction* exit = nullptr;
    for (QAction* a : file->actions()) {
        if (commandId(a) == ID_APP_EXIT)
            exit = a;
        // A module menu's "Recent File" row only marks the place of the list, which is built here:
        // it never shows itself.
        if (commandId(a) == ID_FILE_MRU_FIRST)
            a->setVisible(false);
    }
    // The old entries are gone by now, so without a list or an Exit item to insert before, the
    // menu simply shows no recent files.
    if (!list || !exit)
        return;
    int shown = 0;
    // Ends at whichever comes first, the end of the list or the last id reserved for recent files.
    for (int i = 0; i < list->GetSize() && ID_FILE_MRU_FIRST + UINT(i) <= ID_FILE_MRU_LAST; ++i) {
        if ((*list)[i].isEmpty())
            continue;
        // A single ampersand would be taken as an access-key mark, so those in the name are
        // doubled: a first entry "R&D.txt" becomes "&1 R&&D.txt", with 1 as its access key.
        QString name = list->GetDisplayName(i);
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), file);
        // Number and id come from the list index, not from the count of items shown. If entry 1 is
        // empty, entries 0 and 2 are labelled 1 and 3, and OnCommand still gets back to the right
        // index.
        a->setProperty(kCommandId, ID_FILE_MRU_FIRST + UINT(i));
        a->setProperty(kRecentFile, true);
        a->setStatusTip((*list)[i]);
        file->insertAction(exit, a);
        ++shown;
    }
    // The separator is marked like the entries so that it leaves with them, and an empty list adds
    // none.
    if (shown > 0)
        file->insertSeparator(exit)->setProperty(kRecentFile, true);
}

void CMainFrame::UpdateCommandStates(const QList<QAction*>& actions, bool routeToChild)
{
    TevUI::CMDIChildWnd* active = MDIGetActive();
    for (QAction* a : actions) {
        const UINT id = commandId(a);
        // Submenu titles have no id. Without this test they would count as unhandled below and be
        // disabled, which would cut off their whole submenu.
        if (id == 0)
            continue;
        CActionCmdUI ui(a, id);
        // If the active window answers for the id, its decision stands and the frame is not asked.
        if (routeToChild && active && active->RouteUpdateCommand(id, &ui))
            continue;
        if (!OnUpdateCommand(id, &ui))
            ui.Enable(FALSE); // nobody handles it
    }
}

bool CMainFrame::isModuleFrame(TevUI::CMDIChildWnd* frame) const
{
    return frame != nullptr;
}

// Returns true when the id has an owner here, whether or not the item ends up enabled; false makes
// UpdateCommandStates grey the item.
bool CMainFrame::OnUpdateCommand(UINT id, CCmdUI* ui)
{
    TevUI::CMDIChildWnd* active = MDIGetActive();
    // The range starts at 30401, so the configuration object's 30400 falls outside it. Ids from
    // 30402 on carry the enumeration index: 30405 is index 3.
    if (id >= ID_EXTENSION_INSTRUMENT_BAR && id <= ID_EXTENSION_LAST) {
        m_app->OnUpdateExtensionCommand(ui);
        return true;
    }
    if (m_app->OnUpdateContainerCommand(id, ui))
        return true;
    if (id >= ID_USER_TOOL_FIRST && id <= ID_USER_TOOL_LAST) {
        // The id range is fixed while the tools can change, so an id without a tool behind it is
        // disabled.
        ui->Enable(m_userTools && m_userTools->FindByCommand(id) >= 0);
        return true;
    }
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
        TEVRecentFileList* list = m_app->settings().recentFileList();
        ui->Enable(list && !(*list)[int(id - ID_FILE_MRU_FIRST)].isEmpty());
        return true;
    }
    if (id >= ID_MODULE_FIRST && id <= ID_MODULE_LAST) {
        TevUI::CMDIChildWnd* frame = m_app->FindModuleFrameById(id);
        ui->Enable(TRUE);
        ui->SetCheck(frame && frame == active ? 1 : 0);
        return true;
    }
    switch (id) {
    case ID_FILE_NEW:
        // The frame itself keeps New disabled. A tool bar button can still be enabled, because
        // there the active module window is asked first.
        ui->Enable(FALSE);
        return true;
    case ID_FILE_OPEN:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_HELP_FINDER:
        ui->Enable(TRUE);
        return true;
    case ID_APP_LOCK:
        m_app->OnUpdateLock(ui);
        return true;
    case ID_WINDOW_CLOSE:
    case ID_WINDOW_CLOSE_ALL:
        ui->Enable(isModuleFrame(active) ? TRUE : FALSE);
        return true;
    case ID_WINDOW_REPORT: {
        ui->Enable(m_app->hasReportGenerator() && m_app->IsTokenEnabled(TOKEN_REPORT_GENERATOR));
        TevUI::CMDIChildWnd* report = m_app->FindReportFrame();
        ui->SetCheck(report && report == active ? 1 : 0);
        return true;
    }
    case ID_TOOLS_CUSTOMIZE:
        ui->Enable(m_app->IsTokenEnabled(TOKEN_CUSTOMIZE_TOOLS));
        return true;
    default:
        return false;
    }
}

// The signal goes out before the id is examined, so listeners hear even of ids that nobody
// handles. True means that the id belongs to a handler here, not that something happened: a module
// id without a window also returns true.
bool CMainFrame::OnCommand(UINT id)
{
    emit commandStarted(id);
    if (id >= ID_EXTENSION_INSTRUMENT_BAR && id <= ID_EXTENSION_LAST) {
        m_app->OnExtensionCommand(id);
        return true;
    }
    if (m_app->OnContainerCommand(id))
        return true;
    if (id >= ID_USER_TOOL_FIRST && id <= ID_USER_TOOL_LAST) {
        OnUserTool(id);
        return true;
    }
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
        TEVRecentFileList* list = m_app->settings().recentFileList();
        const int index = int(id - ID_FILE_MRU_FIRST);
        // A missing list gives an empty path, which ends the test below before the list is touched
        // again. A file that exists but fails to open keeps its entry.
        const QString path = list ? (*list)[index] : QString();
        // A file that is gone leaves the list (the open has said so).
        if (!path.isEmpty() && !m_app->OpenDocumentFile(path) && !QFileInfo::exists(path))
            list->Remove(index);
        return true;
    }
    if (id >= ID_MODULE_FIRST && id <= ID_MODULE_LAST) {
        if (TevUI::CMDIChildWnd* frame = m_app->FindModuleFrameById(id)) {
            if (!MDIGetActive())
                switchBarLayout();
            frame->ActivateFrame(TevUI::SW_SHOW);
        }
        return true;
    }
    switch (id) {
    case ID_FILE_NEW:
        if (TEVDocManager* docs = m_app->docManager())
            docs->OnFileNew();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_APP_EXIT:
        // This is only a request: closeEvent can still refuse it, and the program then goes on.
        close();
        return true;
    case ID_APP_ABOUT:
        m_app->ShowAboutBox();
        return true;
    case ID_TOOLS_CUSTOMIZE:
        OnCustomizeTools();
        return true;
    case ID_HELP_FINDER:
        OnHelpFinder();
        return true;
    case ID_APP_LOCK:
        // Outside this mode the command is accepted but does nothing.
        if (m_app->settings().glpCompliant())
            m_app->OnLock();
        return true;
    case ID_WINDOW_CLOSE:
        closeActiveModuleWindows(false);
        return true;
    case ID_WINDOW_CLOSE_ALL:
        closeActiveModuleWindows(true);
        return true;
    case ID_WINDOW_REPORT:
        // The right is tested here as well as in OnUpdateCommand, so an item whose state is out of
        // date cannot open the window.
        if (m_app->IsTokenEnabled(TOKEN_REPORT_GENERATOR))
            if (TevUI::CMDIChildWnd* report = m_app->FindReportFrame())
                report->ActivateFrame(TevUI::SW_SHOW);
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnFileOpen()
{
    QStringList filters;
    for (const auto& t : m_app->docTemplates()) {
        const QString filter = t->docString(TevUI::CDocTemplate::filterName);
        if (!filter.isEmpty())
            filters << filter;
    }
    filters << tr("All files (*)");
    // The folder used last, else the user's data folder (never the process's working folder).
    static QString lastFolder;
    QString folder = lastFolder;
    // The remembered folder may have been deleted since, so it is tested at each use. The home
    // folder is the last resort when the data folder does not exist.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = TEVGetContainerPath() + QStringLiteral("Data");
        if (!QFileInfo(folder).isDir())
            folder = QDir::homePath();
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Open"), folder, filters.join(QStringLiteral(";;")));
    // An empty path means that the dialog was cancelled; the remembered folder then stays as it
    // was.
    if (!path.isEmpty()) {
        lastFolder = QFileInfo(path).absolutePath();
        OpenFiles({path});
    }
}

void CMainFrame::OnHelpFinder()
{
    const HelpCall call = routeHelp(m_app->settings().helpFilePath(), HELP_CONTEXT);
    // A help path can name a help window after a ">", which is not part of the file name:
    // "a.chm>main" gives "a.chm".
    const QString file = call.path.section(QStringLiteral(">"), 0, 0);
    if (QFileInfo::exists(file)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        return;
    }
    // Without the help file, the focused control's own help where it has some.
    QWidget* focused = QApplication::focusWidget();
    // The search climbs from the focused control to its parents and stops at the first help text,
    // so the most specific one is shown.
    for (QWidget* w = focused; w; w = w->parentWidget())
        if (!w->whatsThis().isEmpty()) {
            QWhatsThis::showText(w->mapToGlobal(w->rect().center()), w->whatsThis(), w);
            return;
        }
    showContainerMessage(0, tr("No help file is installed."), this);
}

// With "all" false, one window is asked to close. Otherwise the active window is looked up anew
// after each close, so three windows that agree take three rounds, and the first one that stays
// active ends the loop with the rest still open.
void CMainFrame::closeActiveModuleWindows(bool all)
{
    TevUI::CMDIChildWnd* active = MDIGetActive();
    while (active) {
        active->close();
        TevUI::CMDIChildWnd* next = MDIGetActive();
        // A window that stays active after its close request would keep the loop going forever.
        if (!all || next == active)
            break;
        active = next;
    }
}

// The tool bar's action wins when a command is in both places. Only direct items of the default
// menu's top-level popups are searched, so commands in the Instruments submenu give null.
QAction* CMainFrame::commandAction(UINT id) const
{
    QList<QAction*> candidates;
    if (m_toolBar)
        candidates += m_toolBar->actions();
    if (defaultMenu())
        for (QAction* top : defaultMenu()->actions())
            if (top->menu())
                candidates += top->menu()->actions();
    for (QAction* a : candidates)
        if (commandId(a) == id)
            return a;
    return nullptr;
}

void CMainFrame::OnAutoSaveTick()
{
    // A module may pump events while it saves; a tick meanwhile must not start a second round.
    if (m_inAutoSave)
        return;
    m_inAutoSave = true;
    Platform::Com::Variant empty;
    m_app->SendToModuleWindows(TEV_EVENT_AUTOSAVE, &empty);
    m_inAutoSave = false;
    // The setting is read again after each round, and start() on a running timer restarts it, so a
    // new non-zero interval applies from the next tick on.
    const int period = m_app->settings().autoSaveMinutes() * kMillisecondsPerMinute;
    if (period != 0)
        m_autoSave->start(period);
}

// The window comes to the front first, so that a message box or an opened document is visible to
// the user. An empty name is reported as a failed open.
void CMainFrame::ReceiveHandOver(const QString& fileName)
{
    raise();
    activateWindow();
    if (fileName.isEmpty()) {
        showContainerMessage(IDS_ERROR_OPENING_FILE, containerString(IDS_ERROR_OPENING_FILE), this);
        return;
    }
    OpenFiles({fileName});
}

bool CMainFrame::OpenFiles(const QStringList& files)
{
    // A busy report generator refuses the whole batch before a single file is opened.
    if (m_app->IsReportGeneratorBusy()) {
        showContainerMessage(IDS_BUSY_PRINTING, containerString(IDS_BUSY_PRINTING), this);
        return false;
    }
    bool all = true;
    // The open call stands to the left of "&&" on purpose: with the operands swapped, the first
    // failure would keep the remaining files from being opened.
    for (const QString& f : files)
        all = m_app->OpenDocumentFile(f) != nullptr && all;
    return all;
}

void CMainFrame::setNotes(const QStringList& notes)
{
    m_notes = notes;
    static_cast<CNotesArea*>(mdiArea())->notes = notes;
    // A scroll area paints on its viewport, so updating the area itself would not redraw the
    // notes.
    mdiArea()->viewport()->update();
}

// The title update doubles as the point where the bar layout, the pinned properties and the
// current module name are brought in line with the active window.
void CMainFrame::OnUpdateFrameTitle(bool addToTitle)
{
    TevUI::CMDIFrameWnd::OnUpdateFrameTitle(addToTitle);
    switchBarLayout();
    // Without a visible module window the property sheet has nothing to show.
    TevUI::CMDIChildWnd* active = MDIGetActive();
    if (!active || !active->isVisible())
        ShowPinnedProperties(nullptr, QString(), TRUE, FALSE);
    QString title, section;
    GetActiveModuleSection(title, section);
    m_app->SetCurrentModuleName(section);
}

void CMainFrame::switchBarLayout()
{
    // During start-up the active window may change without any layout being switched.
    if (!m_app->started())
        return;
    // The old name has to be copied first, because the next call overwrites the member and the
    // workspace manager needs both names.
    const QString oldSection = m_moduleSection;
    GetActiveModuleSection(m_moduleTitle, m_moduleSection);
    if (TEVWorkspaceManager* workspace = m_app->workspaceManager())
        workspace->SwitchBarLayout(m_moduleSection, oldSection);
}

// False is also the answer when there is no workspace manager.
bool CMainFrame::RememberModuleBarLayout(const QString& section)
{
    TEVWorkspaceManager* workspace = m_app->workspaceManager();
    return workspace && workspace->RememberBarLayout(section);
}

// Applies the current section's layout without naming an old section, and unlike switchBarLayout
// it does not wait until the application has started.
void CMainFrame::RestoreBarLayout()
{
    GetActiveModuleSection(m_moduleTitle, m_moduleSection);
    if (TEVWorkspaceManager* workspace = m_app->workspaceManager())
        workspace->ApplyBarLayout(m_moduleSection);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // If CanClose refuses, no document is asked to save. Nothing has been stopped or destroyed up
    // to here, so an ignored event leaves the program fully running.
    if (!m_app->CanClose() || !m_app->SaveAllModifiedDocuments()) {
        event->ignore();
        return;
    }
    // Log Out restarts the program; the audit log says the user logged out, not only that the
    // program ended.
    if (m_app->restartPending())
        m_app->EndUserSession();
    COlePinnedPropertySheet::SaveAndDestroy();
    // Both timers stop before the documents close, so that no tick reaches windows that are being
    // taken down.
    m_autoSave->stop();
    m_idleUpdate->stop();
    // The bars' layouts and the windows' placements for the next start.
    if (TEVWorkspaceManager* workspace = m_app->workspaceManager()) {
        // The section is read while the module window is still active. After the documents have
        // closed it would be "ToolBars", and the layout would be stored under the wrong name.
        GetActiveModuleSection(m_moduleTitle, m_moduleSection);
        workspace->StoreBarLayout(m_moduleSection);
        m_app->SaveWorkspace();
        workspace->SaveBarLayouts();
    }
    // The documents were asked to save their changes already.
    if (TEVDocManager* docs = m_app->docManager())
        docs->CloseAllDocuments(true);
    else
        m_app->ReleaseAll();
    event->accept();
}

void CMainFrame::changeEvent(QEvent* event)
{
    TevUI::CMDIFrameWnd::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        // "intl" is the section name that Windows itself sends with a change of the regional
        // settings. The value lives only until the end of this block, so receivers must not keep
        // the pointer.
        Platform::Com::Variant section = Platform::Com::Variant::fromString(QStringLiteral("intl"));
        m_app->SendToModuleWindows(TEV_EVENT_SETTING_CHANGED, &section);
        m_app->OnSystemChange(CContainerApp::SystemChange::Settings);
    } else if (event->type() == QEvent::PaletteChange) {
        m_app->OnSystemChange(CContainerApp::SystemChange::Colours);
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList files;
    // Web addresses in the drop are skipped, and only local files are opened.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    event->acceptProposedAction();
    if (!files.isEmpty())
        OpenFiles(files);
}

void CMainFrame::RefreshToolsMenu()
{
    const QList<QAction*> actions = m_tools->actions();
    // Starts at 1 to keep the Customize item. The indices stay valid during the deletions because
    // "actions" is a copy of the menu's list.
    for (qsizetype i = 1; i < actions.size(); ++i) {
        m_tools->removeAction(actions[i]);
        delete actions[i];
    }
    if (m_userTools)
        m_userTools->AppendToMenu(m_tools);
}

void CMainFrame::OnCustomizeTools()
{
    if (!m_userTools || !m_app->IsTokenEnabled(TOKEN_CUSTOMIZE_TOOLS))
        return;
    // The dialog gets the live UserTools object, the same one from which the Tools menu is rebuilt
    // each time it opens.
    CUserToolsDialog dialog(m_userTools.get(), this);
    dialog.DoModal();
}

void CMainFrame::OnUserTool(UINT id)
{
    if (!m_userTools)
        return;
    const int result = m_userTools->RunTool(id);
    // A message id of 0 means that there is nothing to report, so only other values bring up a
    // box.
    if (const UINT message = UserTools::runMessageId(result))
        showContainerMessage(message, containerString(message), this);
}

} // namespace Container
