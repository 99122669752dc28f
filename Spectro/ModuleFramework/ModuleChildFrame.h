// CModuleChildFrame: what the child frames of the modules and the report share. It follows
// whether the frame is the window the user works in (the main window's MDI area activates it, it is
// shown or hidden) and tells the module frame; it runs the module's shared-menu pop-ups through
// the frame's command and update handlers; it hands the container's own commands (instrument
// add, options, undo, status bar ...) to the container's menu handler; it keeps the module's
// panes in the main window's status bar while the frame is active; and the user's close only
// hides the frame, remembering whether it was maximised.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Container/Interfaces/ITEVContainerMenuHandler.h"
#include "Platform/Base/Export.h"
#include "Platform/Com/Unknown.h"

#include <QAction>
#include <QKeyCombination>
#include <QList>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

class CCmdUI;
struct IPhotometerStatus;
class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;

namespace Spectrum {

class ORVEXA_EXPORT CModuleChildFrame : public TevUI::CMDIChildWnd {
    Q_OBJECT
public:
    // The container's commands a module's menus carry, each under the module's own id.
    enum class ContainerCommand {
        InstrumentAdd,
        InstrumentRemove,
        InstrumentConfigure,
        EditOptions,
        EditSecurity,
        EditUndo,
        EditRedo,
        ViewToolBar,
        ViewStatusBar,
        ViewOutputWindow,
        ViewInstrumentBar,
        Restart,
    };
    struct ContainerCommandId {
        UINT id;
        ContainerCommand command;
    };

    // A window key of the module and its command.
    struct WindowKey {
        QKeyCombination key;
        UINT command;
    };

    // The property of a menu item or button that holds its command id.
    static constexpr char kCommandProperty[] = "commandId";

    // The container's commands under the ids every module gives them: undo, redo, the tool bar and
    // status bar switches and the restart (log out).
    static const ContainerCommandId kSharedContainerCommands[5];

    // The module's own ids of the container's commands, and those shared (none, or
    // kSharedContainerCommands).
    explicit CModuleChildFrame(std::span<const ContainerCommandId> containerCommands,
                               std::span<const ContainerCommandId> sharedCommands = {});
    ~CModuleChildFrame() override;

    virtual BOOL OnCommand(UINT id) = 0;
    virtual BOOL OnUpdateCommand(UINT id, CCmdUI* ui) = 0;
    // The main frame's bars reach the frame's handlers: a command runs only while its update
    // handler leaves it enabled.
    bool RouteCommand(UINT id) override;
    bool RouteUpdateCommand(UINT id, CCmdUI* ui) override;
    // Runs the update handlers of the actions; an id nobody answers for is disabled.
    virtual void UpdateActions(const QList<QAction*>& actions);

    // Shown and hidden also while the main window is not on screen yet (no show or hide events).
    void setVisible(bool visible) override;
    // After the user's close of the only visible frame: whether it was maximised.
    bool wasZoomed() const { return m_bWasZoomed; }
    // The module's panes in the main window's status bar (none while the frame is inactive).
    QList<QLabel*> statusPanes() const;

protected:
    static QMainWindow* mainWindow();

    // The window the user works in changed to this frame (TRUE) or away from it.
    virtual void OnFrameActivation(BOOL active) = 0;
    // After every check of the activation (the area's active window changed, shown or hidden).
    virtual void afterActivationCheck() {}
    bool isActiveFrame() const;
    // The photometer status bar shown with this window (the document's bar when it holds one, else
    // the container's) or hidden with it; not hidden when the area's window that became active
    // already showed it, since the area tells its windows of an activation in no fixed order.
    void ShowPhotometerStatusWithWindow(BOOL show, IPhotometerStatus* held = nullptr);
    // The area's activations reach the frame from now on (once it is in the area).
    void followActivation();

    // The pop-ups of the shared menu that carry the flag property run through this frame while it
    // is the active one; beforeUpdate runs before their items are updated. With subMenuItems the
    // items of their sub-menus that carry no flag of their own (menus built later) run too.
    void connectMenus(const char* flagProperty, std::function<void(QMenu*)> beforeUpdate = {},
                      bool subMenuItems = false);

    // The module object as the container holds it (null without a container or module).
    static ComPtr<IUnknown> containerModule(REFCLSID module);
    // The container's menus appended to the frame's shared menu, the module's dock bar given to
    // the container and the pictures of the strips added to its menus: whether the container took
    // the bar (false without a container).
    bool registerWithContainer(QDockWidget* bar, std::initializer_list<UINT> menuImages);
    // A first showing fills most of the work area (the views have no size of their own).
    void sizeToWorkArea();
    // The container's menu handler from now on (none without a container).
    void acquireMenuHandler();
    ITEVContainerMenuHandler* menuHandler() const { return m_pMenuHandler.get(); }
    // Whether the id is one of the container's commands; then it ran (nothing without a handler).
    bool RunContainerCommand(UINT id);
    // Whether the id is one of the container's commands; then its state came from the handler
    // (disabled without one).
    bool UpdateContainerCommand(UINT id, CCmdUI* ui);
    // Queues a command of the main frame's own for it; false when the main frame has no such command.
    bool postToMainFrame(UINT id);
    static void toggleBar(QWidget* bar);
    // Runs the update handlers of the bars' buttons (bars that are gone are passed over).
    void updateBars(std::initializer_list<QWidget*> bars);
    // Bars the frame made in the main window: they go with the frame (deleteBars, from the
    // destructor of the frame that made them).
    void ownBar(QWidget* bar) { m_ownedBars.push_back(bar); }
    void deleteBars();
    // A tool bar of the frame's (owned as above) with its title, made as a child of owner: its
    // commands (a commandTriggered signal, else the actions' command property) run through the frame.
    template <class Bar> Bar* makeBar(QWidget* owner, const QString& title)
    {
        auto* bar = new Bar(owner);
        bar->setWindowTitle(title);
        if constexpr (requires { &Bar::commandTriggered; })
            connect(bar, &Bar::commandTriggered, this, [this](UINT id) { OnCommand(id); });
        else
            connect(bar, &Bar::actionTriggered, this,
                    [this](QAction* a) { OnCommand(a->property(kCommandProperty).toUInt()); });
        ownBar(bar);
        return bar;
    }

    // The buttons of the tool-bar strip stripId on bar, each carrying its command id and the
    // strip's picture: the prompt's second line is its text, the first its status tip (a prompt of
    // one line is both). An unregistered strip leaves the bar empty.
    static void FillBarFromStrip(QToolBar* bar, UINT stripId, const std::function<QString(UINT)>& prompt);

    // The pane view active switches to view: the old one, then the new one, are told
    // (OnActivateView(BOOL, activated, deactivated)). Whether it changed.
    template <class View> static bool switchActiveView(QPointer<View>& active, View* view)
    {
        View* old = active;
        if (view == old)
            return false;
        active = view;
        if (old)
            old->OnActivateView(FALSE, view, old);
        if (view)
            view->OnActivateView(TRUE, view, old);
        return true;
    }
    // The pane view (of views) that holds the focus widget now: the nearest view of the type around
    // it within the frame, when it is one of views; else null.
    template <class View, class Views> View* focusedView(QWidget* now, const Views& views) const
    {
        for (QWidget* w = now; w && w != this; w = w->parentWidget())
            if (auto* v = qobject_cast<View*>(w))
                return std::find(views.begin(), views.end(), v) != views.end() ? v : nullptr;
        return nullptr;
    }

    // The module's window keys, made once per main window and shared by the module's frames (the
    // name tells the modules' sets apart). A key runs, on the module's frame the user works in, the
    // command that frame gives it, while its update handler answers for it and does not disable it. The keys
    // belong to the main window, so that they act wherever the focus is inside it (a dock bar too) but not in
    // a modal dialog; while another module's window is the active one they are off, so that window keeps its
    // own keys. Keys with fixed commands.
    void installWindowKeys(const char* keysName, std::span<const WindowKey> table);
    // Keys whose commands the frame gives (commandOfWindowKey).
    void installWindowKeys(const char* keysName, const QList<QKeyCombination>& keys);
    void updateWindowKeys();
    // The command of one of the module's keys on this frame (0: none); by default the fixed table's.
    virtual UINT commandOfWindowKey(QKeyCombination key) const;

    // The status panes with these ids (in order, named by their id) shown or taken away; shown, the
    // module fills them (refreshStatusPanes).
    void showStatusPanes(bool show, std::initializer_list<UINT> ids);
    virtual void refreshStatusPanes() {}
    // The panes' widths measured again for the bar's width and message (texts kept; nothing is
    // asked of the document or the instrument, whose worker may hold it).
    virtual void fitStatusPanes() {}
    // A pane was just made.
    virtual void setUpStatusPane(QLabel* pane, UINT id);
    QLabel* statusPane(int index) const;

    // The user's close hides the frame (the document closes it for good).
    void closeEvent(QCloseEvent* event) override;
    // Asked before the user's close hides the frame with its document: false keeps the frame shown
    // (the user cancelled the module's question about the document's changes). None by default.
    virtual bool CanHideDocument() { return true; }
    // With setReopenMaximised(true), the next showing after the close of a maximised frame shows it
    // maximised again.
    void ActivateFrame(int showCommand = -1) override;
    void setReopenMaximised(bool on) { m_bReopenMaximised = on; }

    bool m_bActive = false;
    bool m_bCreated = false;

private:
    void onSubWindowActivated(QMdiSubWindow* window);

    bool runsContainerCommand(UINT id, const std::function<void(ContainerCommand)>& run) const;

    std::span<const ContainerCommandId> m_containerCommands;
    std::span<const ContainerCommandId> m_sharedCommands;
    std::vector<QPointer<QWidget>> m_ownedBars;
    ComPtr<ITEVContainerMenuHandler> m_pMenuHandler;
    std::vector<QPointer<QLabel>> m_statusPanes;
    // While the panes are shown: the status bar watched for a new width or message.
    QPointer<QObject> m_statusBarWatch;
    bool m_bWasZoomed = false;
    bool m_bReopenMaximised = false;
    bool m_bShowsPhotometerStatus = false;
    struct WindowKeys;
    const char* m_windowKeysName = nullptr;
    std::span<const WindowKey> m_windowKeyTable;
};

} // namespace Spectrum
