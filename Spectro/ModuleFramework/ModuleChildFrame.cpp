/*
 * Gives a module's MDI child window its common behaviour: activation, menu and tool bar commands,
 * the container's commands, panes in the main status bar and closing. Menus, bars and RouteCommand
 * ask OnUpdateCommand for a command's state and run it through OnCommand. Activation comes from
 * the MDI area's signal or from setVisible and ends in OnFrameActivation, with m_bActive deciding
 * whether there is a change to report. Closing a window that has a document only hides it, so its
 * state carries over to the next showing.
 */
#include "Spectro/ModuleFramework/ModuleChildFrame.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ActionCmdUI.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Resources/ToolBarStrip.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>

namespace Spectrum {

namespace {

using MenuCommand = HRESULT (ITEVContainerMenuHandler::*)();
using MenuUpdate = HRESULT (ITEVContainerMenuHandler::*)(CCmdUI*);
// Running and updating one command sit side by side, so a single index finds both.
struct HandlerPair {
    MenuCommand run;
    MenuUpdate update;
};
// By CModuleChildFrame::ContainerCommand.
const HandlerPair kHandlers[] = {
    {&ITEVContainerMenuHandler::OnInstrumentAdd, &ITEVContainerMenuHandler::OnUpdateInstrumentAdd},
    {&ITEVContainerMenuHandler::OnInstrumentRemove, &ITEVContainerMenuHandler::OnUpdateInstrumentRemove},
    {&ITEVContainerMenuHandler::OnInstrumentConfigure,
     &ITEVContainerMenuHandler::OnUpdateInstrumentConfigure},
    {&ITEVContainerMenuHandler::OnEditOptions, &ITEVContainerMenuHandler::OnUpdateEditOptions},
    {&ITEVContainerMenuHandler::OnEditSecurity, &ITEVContainerMenuHandler::OnUpdateEditSecurity},
    {&ITEVContainerMenuHandler::OnEditUndo, &ITEVContainerMenuHandler::OnUpdateEditUndo},
    {&ITEVContainerMenuHandler::OnEditRedo, &ITEVContainerMenuHandler::OnUpdateEditRedo},
    {&ITEVContainerMenuHandler::OnViewToolBar, &ITEVContainerMenuHandler::OnUpdateViewToolBar},
    {&ITEVContainerMenuHandler::OnViewStatusBar, &ITEVContainerMenuHandler::OnUpdateViewStatusBar},
    {&ITEVContainerMenuHandler::OnViewOutputWindow, &ITEVContainerMenuHandler::OnUpdateViewOutputWindow},
    {&ITEVContainerMenuHandler::OnViewInstrumentBar, &ITEVContainerMenuHandler::OnUpdateViewInstrumentBar},
    {&ITEVContainerMenuHandler::OnRestart, &ITEVContainerMenuHandler::OnUpdateRestart},
};
// Rows are found by the enum's value, so they must follow its order. The assert checks the count
// only: twelve rows need Restart to be 11.
static_assert(std::size(kHandlers) == size_t(CModuleChildFrame::ContainerCommand::Restart) + 1);

} // namespace

const CModuleChildFrame::ContainerCommandId CModuleChildFrame::kSharedContainerCommands[5] = {
    {TEVCommand::ID_EDIT_UNDO, ContainerCommand::EditUndo},
    {TEVCommand::ID_EDIT_REDO, ContainerCommand::EditRedo},
    {TEVCommand::ID_VIEW_TOOLBAR, ContainerCommand::ViewToolBar},
    {TEVCommand::ID_VIEW_STATUS_BAR, ContainerCommand::ViewStatusBar},
    {TEVCommand::ID_APP_LOG_OUT, ContainerCommand::Restart},
};

// The spans are views, not copies: the tables behind them must outlive the frame.
CModuleChildFrame::CModuleChildFrame(std::span<const ContainerCommandId> containerCommands,
                                     std::span<const ContainerCommandId> sharedCommands)
    : m_containerCommands(containerCommands), m_sharedCommands(sharedCommands)
{
}

CModuleChildFrame::~CModuleChildFrame()
{
    // The area's activations stop here: the sub-window's own destructor still activates another
    // window, when this frame's handlers are gone.
    if (QMdiArea* area = mdiArea())
        disconnect(area, nullptr, this, nullptr);
    // The panes and the bar's watch live in the main window's status bar; they go with the frame.
    delete m_statusBarWatch.data();
    // A QPointer turns null when its label was already deleted with the status bar, so no pane is
    // deleted twice.
    for (QPointer<QLabel>& pane : m_statusPanes)
        delete pane.data();
}

QMainWindow* CModuleChildFrame::mainWindow()
{
    return qobject_cast<QMainWindow*>(TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr);
}

bool CModuleChildFrame::RouteCommand(UINT id)
{
    // The probe finds out whether the id is known before anything runs; an unknown one returns
    // false, and the caller can try another target.
    CCmdUI probe(id);
    if (!OnUpdateCommand(id, &probe))
        return false;
    // A handler that never called Enable leaves enableSet false, which counts as enabled. A
    // command known but disabled is not run, yet the answer is still true, so it is not offered
    // elsewhere.
    if (!probe.enableSet() || probe.enabled())
        OnCommand(id);
    return true;
}

bool CModuleChildFrame::RouteUpdateCommand(UINT id, CCmdUI* ui)
{
    return ui && OnUpdateCommand(id, ui);
}

void CModuleChildFrame::UpdateActions(const QList<QAction*>& actions)
{
    for (QAction* a : actions) {
        const UINT id = a->property(kCommandProperty).toUInt();
        // Separators and other actions without a command property read as 0 and keep their state.
        if (id == 0)
            continue;
        CActionCmdUI ui(a, id);
        if (!OnUpdateCommand(id, &ui))
            ui.Enable(FALSE); // the commands of the module's later parts
    }
}

// ---- Activation ---------------------------------------------------------------------------------

bool CModuleChildFrame::isActiveFrame() const
{
    QMdiArea* area = mdiArea();
    return area && area->activeSubWindow() == this;
}

void CModuleChildFrame::ShowPhotometerStatusWithWindow(BOOL show, IPhotometerStatus* held)
{
    // Set even when the hiding below is skipped, because other frames read this flag to decide
    // about theirs.
    m_bShowsPhotometerStatus = show != FALSE;
    if (!show) {
        QMdiArea* area = mdiArea();
        auto* next = area ? qobject_cast<CModuleChildFrame*>(area->activeSubWindow()) : nullptr;
        // When the user moves to another module window that is already active and shows the status
        // bar, hiding it now would take it away from that window.
        if (next && next != this && next->m_bActive && next->m_bShowsPhotometerStatus)
            return;
    }
    ShowPhotometerStatus(show, held);
}

void CModuleChildFrame::followActivation()
{
    // The unique connection allows repeated calls; a second connection would report every
    // activation twice.
    if (QMdiArea* area = mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, &CModuleChildFrame::onSubWindowActivated,
                Qt::UniqueConnection);
}

// Qt sends a null window when none is active any more; it differs from this frame and so ends its
// activity as well.
void CModuleChildFrame::onSubWindowActivated(QMdiSubWindow* window)
{
    // A hidden frame may stay the area's active one; it is not the window the user works in.
    if (window == this && !m_bActive && !isHidden())
        OnFrameActivation(TRUE);
    else if (window != this && m_bActive)
        OnFrameActivation(FALSE);
    afterActivationCheck();
}

void CModuleChildFrame::setVisible(bool visible)
{
    TevUI::CMDIChildWnd::setVisible(visible);
    // The area may keep a hidden window as its active one and send no signal, so hiding and
    // showing are checked here too. m_bActive stops a change from being reported twice.
    if (!visible && m_bActive)
        OnFrameActivation(FALSE);
    else if (visible && !m_bActive && isActiveFrame())
        OnFrameActivation(TRUE);
    afterActivationCheck();
}

// ---- Menus and the container's commands ---------------------------------------------------------

void CModuleChildFrame::connectMenus(const char* flagProperty, std::function<void(QMenu*)> beforeUpdate,
                                     bool subMenuItems)
{
    QMenuBar* menu = sharedMenu();
    if (!menu)
        return;
    // The search is recursive, so flagged sub-menus are connected too, but a pop-up added later is
    // not.
    for (QMenu* popup : menu->findChildren<QMenu*>()) {
        if (!popup->property(flagProperty).toBool())
            continue;
        // Several frames can be connected to the same shared menu, so only the active one may act.
        // Without an MDI area there is no active frame to compare with, and the frame always acts.
        connect(popup, &QMenu::aboutToShow, this, [this, popup, beforeUpdate] {
            if (!isActiveFrame() && mdiArea())
                return;
            if (beforeUpdate)
                beforeUpdate(popup);
            // The actions are read after beforeUpdate, which may have changed the pop-up's items.
            UpdateActions(popup->actions());
        });
        connect(popup, &QMenu::triggered, this, [this, popup, flagProperty, subMenuItems](QAction* a) {
            if (!isActiveFrame() && mdiArea())
                return;
            const UINT id = a->property(kCommandProperty).toUInt();
            if (popup->actions().contains(a)) {
                OnCommand(id);
                return;
            }
            // A sub-menu's item reaches the pop-ups above it too: one without a flag of its own
            // runs through the flagged pop-up it lies in.
            if (!subMenuItems || id == 0)
                return;
            // An item inside a flagged sub-menu is run by that sub-menu's own connection. The
            // signal also arrives here from the pop-up above, and going on would run the command
            // twice.
            for (QObject* owner : a->associatedObjects())
                if (owner->property(flagProperty).toBool())
                    return;
            OnCommand(id);
        });
    }
}

ComPtr<IUnknown> CModuleChildFrame::containerModule(REFCLSID module)
{
    // attach takes over the reference handed out, so it is released on each way out.
    const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<IUnknown> object;
    if (!container || FAILED(container->GetModule(module, object.put())))
        return {};
    return object;
}

bool CModuleChildFrame::registerWithContainer(QDockWidget* bar, std::initializer_list<UINT> menuImages)
{
    const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    if (!container)
        return false;
    container->AppendContainerMenus(sharedMenu());
    // Menus and images are added whether or not the bar docks; the result speaks for the bar
    // alone, and a null bar gives false.
    const bool docked = bar && SUCCEEDED(container->DockModuleBar(bar));
    for (UINT strip : menuImages)
        container->AddMenuImages(strip);
    return docked;
}

void CModuleChildFrame::sizeToWorkArea()
{
    // An area of 1000 x 700 gives a window of 900 x 630.
    if (QMdiArea* area = mdiArea())
        resize(area->size() * 9 / 10);
    else
        resize(800, 600);
}

void CModuleChildFrame::acquireMenuHandler()
{
    // Until this has run, container commands are recognised but shown disabled.
    m_pMenuHandler = ComPtr<ITEVContainerMenuHandler>::attach(TEVGetMenuHandler());
}

bool CModuleChildFrame::runsContainerCommand(UINT id, const std::function<void(ContainerCommand)>& run) const
{
    // The module's own table comes first, so its entry wins when an id stands in both.
    for (std::span<const ContainerCommandId> table : {m_containerCommands, m_sharedCommands})
        for (const ContainerCommandId& c : table)
            if (c.id == id) {
                run(c.command);
                return true;
            }
    return false;
}

bool CModuleChildFrame::RunContainerCommand(UINT id)
{
    return runsContainerCommand(id, [this](ContainerCommand command) {
        // The member pointer is read first: GCC 12's bounds check, at -O1, takes the handler's
        // object for the index when the call reads it from the table itself.
        const MenuCommand run = kHandlers[size_t(command)].run;
        // Without a handler nothing runs, yet the id still counts as handled and the search for a
        // target ends here.
        if (m_pMenuHandler)
            (m_pMenuHandler.get()->*run)();
    });
}

bool CModuleChildFrame::UpdateContainerCommand(UINT id, CCmdUI* ui)
{
    return runsContainerCommand(id, [this, ui](ContainerCommand command) {
        const MenuUpdate update = kHandlers[size_t(command)].update;
        if (m_pMenuHandler)
            (m_pMenuHandler.get()->*update)(ui);
        else
            ui->Enable(FALSE);
    });
}

void CModuleChildFrame::updateBars(std::initializer_list<QWidget*> bars)
{
    for (QWidget* bar : bars)
        if (bar)
            UpdateActions(bar->actions());
}

void CModuleChildFrame::deleteBars()
{
    // Bars already deleted by their parent read as null; clearing the list then makes a repeated
    // call harmless.
    for (QPointer<QWidget>& bar : m_ownedBars)
        delete bar.data();
    m_ownedBars.clear();
}

bool CModuleChildFrame::postToMainFrame(UINT id)
{
    QPointer<TevUI::CMDIFrameWnd> main(GetMDIFrame());
    CCmdUI probe(id);
    if (!main || !main->OnUpdateCommand(id, &probe))
        return false;
    // Queued, so the command runs from the event loop after the present handler has returned, even
    // if it closes this frame. The QPointer covers a main frame that goes first.
    QMetaObject::invokeMethod(
        main,
        [main, id] {
            if (main)
                main->OnCommand(id);
        },
        Qt::QueuedConnection);
    return true;
}

void CModuleChildFrame::toggleBar(QWidget* bar)
{
    if (bar)
        bar->setVisible(!bar->isVisible());
}

// ---- Status panes -------------------------------------------------------------------------------

namespace {

// Calls back after the watched widget was resized.
class StatusBarWatch : public QObject {
public:
    // The bar is the watch's parent, so the watch cannot outlive the widget it filters.
    StatusBarWatch(QWidget* bar, std::function<void()> resized) : QObject(bar), m_resized(std::move(resized))
    {
        bar->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            m_resized();
        // False lets the event go on to the bar; the watch only looks.
        return false;
    }

private:
    std::function<void()> m_resized;
};

} // namespace

void CModuleChildFrame::showStatusPanes(bool show, std::initializer_list<UINT> ids)
{
    QMainWindow* main = mainWindow();
    if (!main)
        return;
    // Panes are kept by position and reused without comparing ids, so each call must give the same
    // ids in the same order. The list grows but never shrinks.
    if (m_statusPanes.size() < ids.size())
        m_statusPanes.resize(ids.size());
    size_t i = 0;
    for (UINT id : ids) {
        QPointer<QLabel>& pane = m_statusPanes[i++];
        if (!show) {
            if (pane) {
                // removeWidget does not delete the label, so the next showing reuses it with its
                // set-up.
                main->statusBar()->removeWidget(pane);
                pane->hide();
            }
            continue;
        }
        if (!pane) {
            pane = new QLabel;
            pane->setObjectName(QString::number(id));
            setUpStatusPane(pane, id);
        }
        main->statusBar()->addPermanentWidget(pane);
        // Needed for a reused pane: a widget taken out of a status bar stays hidden after it is
        // added again.
        pane->show();
    }
    // The panes share the bar with its message: each time the bar's width or message changes they
    // are measured again (a pane sized while the window was still small, or while a long message
    // stood, would keep a cut text).
    delete m_statusBarWatch.data();
    if (show) {
        auto* watch = new StatusBarWatch(main->statusBar(), [this] { fitStatusPanes(); });
        // The watch is the connection's context, so deleting it ends this connection together with
        // the event filter, and repeated showing leaves just one of each.
        connect(main->statusBar(), &QStatusBar::messageChanged, watch, [this] { fitStatusPanes(); });
        m_statusBarWatch = watch;
        refreshStatusPanes();
    }
}

void CModuleChildFrame::setUpStatusPane(QLabel*, UINT) {}

QLabel* CModuleChildFrame::statusPane(int index) const
{
    // An index out of range and a pane already deleted both give null.
    return index >= 0 && size_t(index) < m_statusPanes.size() ? m_statusPanes[size_t(index)].data() : nullptr;
}

QList<QLabel*> CModuleChildFrame::statusPanes() const
{
    // Deleted panes are left out, so a position in this list need not match the index statusPane
    // takes.
    QList<QLabel*> panes;
    for (const QPointer<QLabel>& pane : m_statusPanes)
        if (pane)
            panes.append(pane);
    return panes;
}

// ---- Close --------------------------------------------------------------------------------------

void CModuleChildFrame::ActivateFrame(int showCommand)
{
    // The flag set by closeEvent is used once and cleared, so a later activation follows its own
    // show command again.
    if (showCommand != TevUI::SW_HIDE && m_bReopenMaximised && m_bWasZoomed) {
        m_bWasZoomed = false;
        TevUI::CMDIChildWnd::ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
        showMaximized();
        return;
    }
    TevUI::CMDIChildWnd::ActivateFrame(showCommand);
}

void CModuleChildFrame::closeEvent(QCloseEvent* event)
{
    if (!GetActiveDocument()) {
        TevUI::CMDIChildWnd::closeEvent(event);
        return;
    }
    // Refused before the document is asked: whether or not hiding is allowed, the window must not
    // be destroyed.
    event->ignore();
    if (!CanHideDocument())
        return;
    bool otherVisible = false;
    if (QMdiArea* area = mdiArea())
        for (QMdiSubWindow* w : area->subWindowList())
            if (w != this && w->isVisible() && qobject_cast<TevUI::CMDIChildWnd*>(w))
                otherVisible = true;
    // Only the last visible frame records whether it was maximised, and it does so before
    // showNormal, after which isMaximized would answer false.
    if (!otherVisible) {
        m_bWasZoomed = isMaximized();
        if (m_bWasZoomed)
            showNormal();
    }
    ActivateFrame(TevUI::SW_HIDE);
    hide();
    // The main title names the document of a window that shows, never the one just closed.
    if (auto* main = qobject_cast<TevUI::CMDIFrameWnd*>(mainWindow()))
        main->OnUpdateFrameTitle(true);
}

void CModuleChildFrame::FillBarFromStrip(QToolBar* bar, UINT stripId,
                                         const std::function<QString(UINT)>& prompt)
{
    const auto* strip = Platform::Resources::findToolBarStrip(stripId);
    // An unknown strip leaves the bar unchanged.
    if (!strip)
        return;
    bar->setIconSize(strip->imageSize);
    for (UINT command : strip->commands) {
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        const QString text = prompt(command);
        // A prompt "Open a file\nOpen" splits at index 11 into the status tip "Open a file" and
        // the action's text "Open"; without a line break the whole prompt serves as both.
        const qsizetype nl = text.indexOf(QLatin1Char('\n'));
        QAction* a =
            bar->addAction(QIcon(QPixmap::fromImage(Platform::Resources::toolBarImage(*strip, command))),
                           nl < 0 ? text : text.mid(nl + 1));
        // UpdateActions finds the command through this property; without it the button would never
        // be updated.
        a->setProperty(kCommandProperty, command);
        a->setStatusTip(nl < 0 ? text : text.left(nl));
    }
}

} // namespace Spectrum
