/*
 * Runs the window of one report: it builds the page view, its rulers and the two tool bars, and
 * passes commands on to whoever handles them. CreateClient makes the view first;
 * InitialUpdateFrame then makes the bars once, and the methods that need the bars call it
 * themselves. The bars and status panes sit in the main window, so OnFrameActivation shows them
 * for the active report and hides them when it loses activation. A command goes to the container,
 * this frame, the view, the document and the main frame in that order, and command updates take
 * the same path. Preview swaps the widget in the client stack and holds back the bars, the menu
 * and window switching until it ends.
 */
#include "Report/ReportMaker/RGChildFrame.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ActionCmdUI.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Report/ReportMaker/ObjectBar.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGPreviewView.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Report/ReportMaker/ReportMenus.h"
#include "Report/ReportMaker/RulerBar.h"
#include "Report/ReportMaker/StyleBar.h"
#include "Report/ReportMaker/ToolBarImages.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

namespace ReportMaker {

namespace {

using Container = Spectrum::CModuleChildFrame::ContainerCommand;
// The constructor hands this table to the base class. OnCommand and OnUpdateCommand offer each id
// to the container commands before their own switch.
const Spectrum::CModuleChildFrame::ContainerCommandId kContainerCommands[] = {
    {ID_VIEW_STATUS_BAR, Container::ViewStatusBar},
    {ID_VIEW_TOOLBAR, Container::ViewToolBar},
    {ID_VIEW_OUTPUT, Container::ViewOutputWindow},
    {ID_EDIT_OPTIONS, Container::EditOptions},
    {ID_EDIT_UNDO, Container::EditUndo},
    {ID_EDIT_REDO, Container::EditRedo},
    {ID_EDIT_SECURITY, Container::EditSecurity},
    {ID_APP_LOG_OUT, Container::Restart},
};

// Keeps what stands before the last line break, so "Open a report\nOpen" gives "Open a report"; a
// text without a break is returned whole.
QString frameStatusPart(const QString& text)
{
    const qsizetype nl = text.lastIndexOf(QLatin1Char('\n'));
    return nl < 0 ? text : text.left(nl);
}

} // namespace

CRGChildFrame::CRGChildFrame() : CModuleChildFrame(kContainerCommands)
{
    setObjectName(QStringLiteral("ReportChildFrame"));
    setReopenMaximised(true);
    acquireMenuHandler();
    // The pointer comes with a reference that the Release below gives back. The link object is
    // held by a ComPtr of its own and is dropped at the end of the inner block.
    if (ITEVReportMaker* maker = TEVGetReportMaker()) {
        ComPtr<IModPtr> link;
        if (SUCCEEDED(maker->QueryInterface(IModPtr::iid, link.putVoid())) && link)
            link->SetFrame(this);
        maker->Release();
    }
    if (const ComPtr<ITEVUndoManager> undo = ComPtr<ITEVUndoManager>::attach(TEVGetUndoManager())) {
        LONG number = 0;
        // Each frame asks for its own undo context. When that fails, the refused number stands in,
        // and AddUndoTask passes it to the manager like any other.
        m_nUndoNumber = SUCCEEDED(undo->NewContext(&number)) ? number : LONG(kRefusedUndoNumber);
    }
    // Installed on the application, so the filter sees key presses whichever widget has the focus;
    // the destructor takes it off again.
    qApp->installEventFilter(this);
}

CRGChildFrame::~CRGChildFrame()
{
    qApp->removeEventFilter(this);
    // Leaves the active state while the bars still exist: this hides them and the status panes,
    // and brings back the pinned sheet if this frame had hidden it.
    OnFrameActivation(FALSE);
    // The bars were created with the main window as parent, not this frame, so they would outlive
    // the frame if they were not deleted here.
    delete m_toolBox.data();
    delete m_styleBar.data();
}

CRGDoc* CRGChildFrame::GetReportDoc() const
{
    return qobject_cast<CRGDoc*>(GetActiveDocument());
}

QWidget* CRGChildFrame::CreateClient(CRGDoc* document, int densityX, int densityY)
{
    // Makes the module's resources current until the method returns, because the view and rulers
    // are created under it.
    Spectrum::CTEVManageState state(moduleResources());
    m_client = new QStackedWidget(this);
    m_client->setObjectName(QStringLiteral("ReportClient"));
    m_view = new CRGView(document, m_client, densityX, densityY);
    m_client->addWidget(m_view);
    // The rulers above and left of the page; the view feeds them its page, zoom and scrolling.
    m_view->SetRulers(new CRulerBar(true, m_view, densityX), new CRulerBar(false, m_view, densityY));
    // The signals are connected before OnInitialUpdate, so that what the view reports during its
    // first update already has a receiver.
    connect(m_view, &CRGView::statusText, this, &CRGChildFrame::ShowStatusText);
    if (document)
        connect(document, &CRGDoc::viewsUpdated, this, [this] { refreshPanes(); });
    connect(m_view, &CZoomScrollView::zoomChanged, this, [this] { refreshPanes(); });
    m_view->OnInitialUpdate();
    return m_client;
}

BOOL CRGChildFrame::InitialUpdateFrame()
{
    if (m_bCreated)
        return TRUE;
    // Set before the steps below, so that a call coming back here from one of them, for instance
    // through AddToolBoxObject, returns at once instead of making a second set of bars.
    m_bCreated = true;
    Spectrum::CTEVManageState state(moduleResources());
    createBars(mainWindow());
    connectMenus("reportMenu", {}, true);
    // The clients registered their objects before the window was first made.
    if (m_view)
        m_view->BuildObjectMenus();
    followActivation();
    sizeToWorkArea();
    return TRUE;
}

void CRGChildFrame::createBars(QWidget* owner)
{
    m_toolBox = new CObjectBar(reportString(IDS_TOOL_BOX), owner);
    connect(m_toolBox, &CObjectBar::command, this, [this](UINT id) { OnCommand(id); });
    m_styleBar = new CStyleBar(owner);
    m_styleBar->SetView(m_view);
    connect(m_styleBar, &CStyleBar::command, this, [this](UINT id) { OnCommand(id); });
    if (auto* main = qobject_cast<QMainWindow*>(owner)) {
        main->addToolBar(Qt::LeftToolBarArea, m_toolBox);
        main->addToolBar(Qt::TopToolBarArea, m_styleBar);
    }
    // Both bars start hidden. OnFrameActivation shows them when the report becomes active, so a
    // report opened in the background does not put its bars into the main window.
    m_toolBox->hide();
    m_styleBar->hide();
}

void CRGChildFrame::ActivateFrame(int showCommand)
{
    // Makes the bars before the base class shows or hides the window, since activation shows them
    // only once m_bCreated is set.
    InitialUpdateFrame();
    if (showCommand == TevUI::SW_HIDE) {
        // The objects of a hidden report leave the pinned sheet.
        if (IsPinnedPropertySheetShown())
            if (const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer())) {
                ComPtr<IPinnedOlePropertySheet> sheet;
                if (SUCCEEDED(container->GetPinnedPropertySheet(sheet.put())) && sheet)
                    sheet->Clear();
            }
    }
    CModuleChildFrame::ActivateFrame(showCommand);
}

void CRGChildFrame::OnFrameActivation(BOOL active)
{
    // Acts on changes only. Without this, a repeated activation would hide the sheet and refresh
    // again, and the destructor's call would undo things for a frame that was not active.
    if (m_bActive == (active != FALSE))
        return;
    // Changed before anything else, because refreshPanes leaves the bars alone while the frame is
    // inactive.
    m_bActive = active != FALSE;
    showStatusPanes(m_bActive && !m_bSimpleStatus);
    if (m_bCreated)
        ShowReportBars(active);
    CRGDoc* doc = GetReportDoc();
    if (active) {
        // A user who may not change the report does not get the objects' properties either.
        if (doc && !doc->CanModify() && IsPinnedPropertySheetShown()) {
            // The flag records that this frame hid the sheet, so deactivation shows it again only
            // in that case and leaves a sheet the user closed as it is.
            HidePinnedPropertySheet();
            m_bSheetHidden = TRUE;
        }
        // The pinned sheet shows this report's selection, if it is open.
        if (m_view)
            m_view->linkPane().UpdateLinkPane(FALSE);
        refreshPanes();
    } else if (m_bSheetHidden) {
        ShowPinnedPropertySheet();
        m_bSheetHidden = FALSE;
    }
}

void CRGChildFrame::showStatusPanes(bool show)
{
    CModuleChildFrame::showStatusPanes(show, {ID_PAGE_INDICATOR, ID_POSITION_PANE});
}

void CRGChildFrame::setUpStatusPane(QLabel* pane, UINT id)
{
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    if (id == ID_POSITION_PANE)
        pane->setText(reportString(IDS_POSITION_PANE));
}

void CRGChildFrame::refreshPanes()
{
    // The page indicator is refreshed even while the frame is inactive, if it has that pane; the
    // style bar below only for the active frame.
    if (QLabel* page = statusPane(0))
        if (CRGDoc* doc = GetReportDoc())
            page->setText(doc->PageIndicatorText());
    if (!m_bActive)
        return;
    // The bars follow the document and the view.
    if (m_styleBar) {
        m_styleBar->UpdateFromView();
        UpdateActions(m_styleBar->actions());
    }
}

void CRGChildFrame::ShowStatusText(const QString& text, UINT pane)
{
    // The status bar is shared by the windows of the main frame, so text from an inactive report
    // is dropped rather than shown over the active one's.
    if (!m_bActive)
        return;
    if (pane == 0) {
        if (QMainWindow* main = mainWindow())
            main->statusBar()->showMessage(text);
        return;
    }
    // A pane label is found by its object name, which is the pane's id in decimal; an id without a
    // label does nothing.
    for (QLabel* label : statusPanes())
        if (label->objectName() == QString::number(pane))
            label->setText(text);
}

QString CRGChildFrame::paneText(UINT pane) const
{
    if (pane == 0) {
        QMainWindow* main = mainWindow();
        return main ? main->statusBar()->currentMessage() : QString();
    }
    for (QLabel* label : statusPanes())
        if (label->objectName() == QString::number(pane))
            return label->text();
    return {};
}

void CRGChildFrame::SetSimpleStatus(BOOL simple)
{
    m_bSimpleStatus = simple != FALSE;
    // An inactive frame only keeps the flag, and OnFrameActivation applies it later.
    if (m_bActive)
        showStatusPanes(!m_bSimpleStatus);
}

// ---- Bars ---------------------------------------------------------------------------------------

void CRGChildFrame::ShowReportBars(BOOL show)
{
    // The preview hides them for its time.
    const BOOL on = show && !m_bPreview;
    // In preview both bars go, whatever was asked. Otherwise the object bar also needs
    // m_bObjectBarShown, so one the user switched off stays off when the report is activated
    // again.
    ShowStyleBar(on);
    ShowObjectBar(on && m_bObjectBarShown);
}

void CRGChildFrame::ShowStyleBar(BOOL show)
{
    if (m_styleBar)
        m_styleBar->setVisible(show != FALSE);
}

void CRGChildFrame::ShowObjectBar(BOOL show)
{
    if (m_toolBox)
        m_toolBox->setVisible(show != FALSE);
}

BOOL CRGChildFrame::IsStyleBarVisible() const
{
    return m_styleBar && m_styleBar->isVisible();
}

BOOL CRGChildFrame::IsObjectBarVisible() const
{
    return m_toolBox && m_toolBox->isVisible();
}

void CRGChildFrame::SetupContainerMenus()
{
    RegisterReportStrips();
    registerWithContainer(nullptr, {UINT(IDR_STYLE_BAR), UINT(IDR_TOOL_BOX), UINT(IDR_MENU_IMAGES)});
}

void CRGChildFrame::AddToolBoxSeparator()
{
    // A client may add objects before the window was first shown; the bar they go into is made
    // here if need be.
    InitialUpdateFrame();
    if (m_toolBox)
        m_toolBox->AddSeparator();
}

UINT CRGChildFrame::AddToolBoxObject(const CToolBoxObject& object)
{
    InitialUpdateFrame();
    // Stays 0 when there is no bar, which UpdateActions treats as no command.
    UINT id = 0;
    if (m_toolBox)
        m_toolBox->AddObject(object.itemId, object.tip, object.linkKind, object.linkPaneClass,
                             object.clientId, object.linkValue, &id);
    return id;
}

BOOL CRGChildFrame::GetToolBoxTip(UINT commandId, QString* tip) const
{
    const CObjectItem* item = m_toolBox ? m_toolBox->GetItemOfCommand(commandId) : nullptr;
    if (!item)
        return FALSE;
    if (tip)
        *tip = item->m_tip;
    return TRUE;
}

const CObjectItem* CRGChildFrame::GetToolBoxItem(UINT commandId) const
{
    return m_toolBox ? m_toolBox->GetItemOfCommand(commandId) : nullptr;
}

QString CRGChildFrame::GetMessageString(UINT id) const
{
    QString text = frameStatusPart(reportString(id));
    // Tool box commands get their ids as objects are added and may have no string resource, so the
    // object's tip serves as their message, cut in the same way.
    if (text.isEmpty() && id >= ID_TOOLBOX_FIRST && id <= ID_TOOLBOX_LAST) {
        QString tip;
        if (GetToolBoxTip(id, &tip))
            text = frameStatusPart(tip);
    }
    return text;
}

BOOL CRGChildFrame::IsPrinting() const
{
    const CRGDoc* doc = GetReportDoc();
    // Either source is enough: the frame's own flag, or a document that reports a running print.
    return m_bPrinting || (doc && doc->IsPrinting());
}

void CRGChildFrame::ResetZoom()
{
    if (m_styleBar)
        m_styleBar->NormalSize();
}

// ---- Undo ---------------------------------------------------------------------------------------

BOOL CRGChildFrame::AddUndoTask(IUnknown* task)
{
    // The caller's reference is ours now; only the manager's keeps the task alive.
    const ComPtr<IUnknown> owned = ComPtr<IUnknown>::attach(task);
    // From here every return releases the caller's reference, on failure too, so the caller must
    // not use the task afterwards unless it holds another.
    if (!owned)
        return FALSE;
    ComPtr<ITEVUndoRedo> undo;
    if (FAILED(owned->QueryInterface(ITEVUndoRedo::iid, undo.putVoid())) || !undo)
        return FALSE;
    const ComPtr<ITEVUndoManager> manager = ComPtr<ITEVUndoManager>::attach(TEVGetUndoManager());
    if (!manager)
        return FALSE;
    // Just S_OK counts as added; another success code such as S_FALSE gives FALSE.
    return manager->AddTask(m_nUndoNumber, undo.get(), 0) == S_OK ? TRUE : FALSE;
}

// ---- Preview ------------------------------------------------------------------------------------

void CRGChildFrame::SetPreviewMenus(BOOL leaving)
{
    QMainWindow* main = mainWindow();
    if (!leaving) {
        m_bPreview = TRUE;
        if (main && main->menuBar()) {
            // Remembered, so that leaving shows the very menu bar that was hidden here.
            m_savedMenu = main->menuBar();
            m_savedMenu->hide();
        }
        // Noted only when the preview itself maximised the window. A frame that was maximised
        // before is left that way when the preview ends.
        if (!isMaximized()) {
            m_bMaximisedForPreview = true;
            showMaximized();
        }
        return;
    }
    m_bPreview = FALSE;
    if (m_savedMenu)
        m_savedMenu->show();
    m_savedMenu = nullptr;
    if (m_bMaximisedForPreview) {
        m_bMaximisedForPreview = false;
        showNormal();
    }
}

void CRGChildFrame::ShowPreview(QWidget* preview)
{
    if (!m_client || !preview)
        return;
    // The stack becomes the preview's parent, and the report view stays in it, hidden behind the
    // preview.
    m_client->addWidget(preview);
    m_client->setCurrentWidget(preview);
}

void CRGChildFrame::HidePreview(QWidget* preview)
{
    if (!m_client)
        return;
    // Taking the preview out of the stack does not delete it: QStackedWidget leaves the widget
    // alive and still its child.
    if (preview)
        m_client->removeWidget(preview);
    if (m_view)
        m_client->setCurrentWidget(m_view);
}

void CRGChildFrame::ClosePreview()
{
    // The preview view gets its own close command first; the flag is cleared afterwards even when
    // there was no preview.
    if (m_view && m_view->printing().previewView())
        m_view->printing().previewView()->OnCommand(ID_PREVIEW_CLOSE);
    m_bPreview = FALSE;
}

void CRGChildFrame::NoteReportShown()
{
    if (!m_view)
        return;
    // Has to run before this frame is shown, because it records whether the frame was hidden and
    // which window was active until then. The printing code gets that window as the one to return
    // to, with its maximised state.
    QMdiArea* area = mdiArea();
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    // A hidden active frame is no window to come back to.
    if (active && active->isHidden())
        active = nullptr;
    m_view->printing().SetShowReportTarget(!isVisible(), active, active && active->isMaximized());
}

bool CRGChildFrame::walkWindows(bool forward)
{
    // Returning true eats the key, so the MDI area cannot switch windows behind the preview.
    if (m_bPreview)
        return true; // swallowed while previewing
    if (QMdiArea* area = mdiArea()) {
        if (forward)
            area->activateNextSubWindow();
        else
            area->activatePreviousSubWindow();
    }
    return true;
}

bool CRGChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Each report frame filters the whole application, so only the active one may answer, or one
    // key press would move several windows on.
    if (m_bActive && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Other modifiers, such as the keypad flag, are masked out before the exact comparison.
        // Ctrl+F6 goes forward and Ctrl+Shift+F6 back, while Ctrl+Alt+F6 matches neither and
        // passes on.
        const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_F6 &&
            (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)))
            return walkWindows(!(mods & Qt::ShiftModifier));
    }
    return TevUI::CMDIChildWnd::eventFilter(watched, event);
}

// ---- Commands -----------------------------------------------------------------------------------

BOOL CRGChildFrame::OnCommand(UINT id)
{
    Spectrum::CTEVManageState state(moduleResources());
    CRGDoc* doc = GetReportDoc();
    if (RunContainerCommand(id))
        return TRUE;
    switch (id) {
    case ID_APP_EXIT:
    case ID_APP_LOCK:
        // Exit closes this window with the program, and the unlock dialog runs its own loop: both
        // run once this command has returned.
        return postToMainFrame(id) ? TRUE : FALSE;
    case ID_VIEW_STYLE_BAR:
        ShowStyleBar(!IsStyleBarVisible());
        return TRUE;
    case ID_VIEW_OBJECT_BAR:
        // The choice is stored as well as applied, because ShowReportBars reads it when the report
        // is activated again or its bars return.
        m_bObjectBarShown = !IsObjectBarVisible();
        ShowObjectBar(m_bObjectBarShown);
        return TRUE;
    case ID_ZOOM_IN:
        if (m_styleBar)
            m_styleBar->ZoomIn();
        refreshPanes();
        return TRUE;
    case ID_ZOOM_OUT:
        if (m_styleBar)
            m_styleBar->ZoomOut();
        refreshPanes();
        return TRUE;
    case ID_FILE_NEW:
        // The order matters: a FALSE from SaveModified stops the chain before the current report
        // is replaced, and the zoom is reset only once the new document is there.
        if (doc && doc->SaveModified() && doc->OnNewDocument())
            ResetZoom();
        return TRUE;
    default:
        break;
    }
    // The view comes before the document, so it can take an id that both know. What neither
    // handles goes to the main frame, and FALSE means nobody took it.
    if (m_view && m_view->OnCommand(id))
        return TRUE;
    if (doc && doc->OnCommand(id)) {
        refreshPanes();
        return TRUE;
    }
    if (GetMDIFrame())
        return GetMDIFrame()->OnCommand(id) ? TRUE : FALSE;
    return FALSE;
}

BOOL CRGChildFrame::OnUpdateCommand(UINT id, CCmdUI* ui)
{
    CRGDoc* doc = GetReportDoc();
    const bool printing = IsPrinting();
    // Checked ahead of UpdateContainerCommand, which is given the same id by the table above and
    // would otherwise decide its state during a print.
    if (id == ID_VIEW_TOOLBAR && printing) {
        ui->Enable(FALSE);
        return TRUE;
    }
    if (UpdateContainerCommand(id, ui))
        return TRUE;
    switch (id) {
    case ID_VIEW_STYLE_BAR:
        ui->Enable(!printing);
        ui->SetCheck(IsStyleBarVisible() ? 1 : 0);
        return TRUE;
    case ID_VIEW_OBJECT_BAR:
        ui->Enable(!printing);
        ui->SetCheck(IsObjectBarVisible() ? 1 : 0);
        return TRUE;
    case ID_ZOOM_IN:
        ui->Enable(!printing && m_styleBar && m_styleBar->CanZoomIn());
        return TRUE;
    case ID_ZOOM_OUT:
        ui->Enable(!printing && m_styleBar && m_styleBar->CanZoomOut());
        return TRUE;
    case ID_FILE_NEW:
        ui->Enable(doc != nullptr && !printing);
        return TRUE;
    // The container fills the recent-file entries itself; the first argument is FALSE while
    // printing.
    case ID_FILE_MRU_FIRST:
        if (const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer()))
            container->UpdateRecentFileMenu(!printing, ui);
        return TRUE;
    default:
        break;
    }
    if (m_view && m_view->OnUpdateCommand(id, ui))
        return TRUE;
    if (doc && doc->OnUpdateCommand(id, ui))
        return TRUE;
    return GetMDIFrame() && GetMDIFrame()->OnUpdateCommand(id, ui) ? TRUE : FALSE;
}

void CRGChildFrame::UpdateActions(const QList<QAction*>& actions)
{
    for (QAction* a : actions) {
        if (a->menu())
            continue; // a sub-menu stays enabled
        // The id travels as a dynamic property of the action. Separators and other actions without
        // it read as 0 and are left alone.
        const UINT id = a->property(kCommandIdProperty).toUInt();
        if (id == 0)
            continue;
        CActionCmdUI ui(a, id);
        // A command that nobody updates is greyed out, but ids from 0xF000 up keep the state they
        // have.
        if (!OnUpdateCommand(id, &ui) && id < 0xF000)
            ui.Enable(FALSE); // what later parts of the report window bring
    }
}

void CRGChildFrame::UpdatePopupMenu(QMenu* menu)
{
    if (!menu)
        return;
    UpdateActions(menu->actions());
    // UpdateActions skips entries that open a sub-menu, so their contents are updated here, one
    // level down.
    for (QAction* a : menu->actions())
        if (QMenu* sub = a->menu())
            UpdateActions(sub->actions());
}

// ---- Events -------------------------------------------------------------------------------------

bool CRGChildFrame::event(QEvent* event)
{
    if (event->type() == TEV_CONTAINER_EVENT) {
        // The cast is valid because the type was tested above. Container events of other codes are
        // swallowed too and do not reach the base class.
        if (static_cast<TEVContainerEvent*>(event)->code() == TEV_EVENT_AUTOSAVE)
            if (CRGDoc* doc = GetReportDoc())
                doc->RunAutoSave();
        return true;
    }
    return TevUI::CMDIChildWnd::event(event);
}

} // namespace ReportMaker
