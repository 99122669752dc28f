/*
 * Builds and runs the spectrum module's MDI child window: three view panes in a splitter, the
 * tool, instrument and legend bars in the main window, and the status panes. CreateClient must
 * come first, since it makes the splitter and views that InitialUpdateFrame uses; ActivateFrame
 * triggers that one-time setup. Activation then decides whether the bars are visible and whether
 * the document holds the instrument. Focus changes select the active view, which in turn decides
 * what the properties sheet shows. Timer expiry and scan messages leave as signals that the
 * document receives.
 */
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/ModuleFramework/VariableSplitter.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"
#include "Spectro/Spectrum/Window/FrameContextMenu.h"
#include "Spectro/Spectrum/Window/InstrumentToolBar.h"
#include "Spectro/Spectrum/Window/LegendBar.h"
#include "Spectro/Spectrum/Window/ManipView.h"
#include "Spectro/Spectrum/Window/MethodView.h"
#include "Spectro/Spectrum/Window/ModuleHelpers.h"
#include "Spectro/Spectrum/Window/SpectrumModule.h"
#include "Spectro/Spectrum/Window/SpectrumView.h"
#include "Spectro/Spectrum/Window/ToolBarImages.h"
#include "Spectro/Spectrum/Window/ViewSettings.h"
#include "Spectro/Spectrum/Window/WindowShared.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>

namespace Spectrum {

namespace {

const QString kPaneLayout = QStringLiteral("Pane Layout");

// A pane's cell in the splitter and the registry value that remembers whether it is shown. The
// cells must agree with the AddPane calls in CreateClient: the graph, for example, is row 0,
// column 1 in both places.
struct PaneSlot {
    int row, column;
    const char* value;
};
// By pane number: graph, processing, method.
const PaneSlot kPanes[] = {{0, 1, "ShowGraph"}, {0, 0, "ShowManipulation"}, {1, 0, "ShowMethod"}};

using Container = CModuleChildFrame::ContainerCommand;
// Translates the module's command ids into the container's commands; the base class receives the
// table in the constructor. Logging out is passed on as Restart.
const CModuleChildFrame::ContainerCommandId kContainerCommands[] = {
    {ID_INSTRUMENT_ADD, Container::InstrumentAdd},
    {ID_INSTRUMENT_REMOVE, Container::InstrumentRemove},
    {ID_INSTRUMENT_CONFIGURE, Container::InstrumentConfigure},
    {ID_EDIT_OPTIONS, Container::EditOptions},
    {ID_EDIT_UNDO, Container::EditUndo},
    {ID_EDIT_REDO, Container::EditRedo},
    {ID_EDIT_SECURITY, Container::EditSecurity},
    {ID_VIEW_TOOLBAR, Container::ViewToolBar},
    {ID_VIEW_STATUS_BAR, Container::ViewStatusBar},
    {ID_VIEW_OUTPUT, Container::ViewOutputWindow},
    {ID_APP_LOG_OUT, Container::Restart},
};

} // namespace

CSpectrumChildFrame::CSpectrumChildFrame() : CModuleChildFrame(kContainerCommands)
{
    setObjectName(QStringLiteral("SpectrumChildFrame"));
    CSpectrumContextMenu::SetFrameAccess(ActiveSpectrumFrameAccess());
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        // A timeout that arrives after StopPollTimer is dropped. The timer is marked as stopped
        // before the signal goes out, because StartPollTimer refuses while it counts as running
        // and a slot could not otherwise start the next wait.
        if (!IsPollTimerRunning())
            return;
        StopPollTimer();
        emit pollTimerFired();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

CSpectrumChildFrame::~CSpectrumChildFrame()
{
    // A frame that never got through InitialUpdateFrame has not loaded the stored layout, so
    // writing here would replace the user's panes with unloaded ones.
    if (m_bCreated)
        writePaneLayout();
    // The document may have let go of the frame already (its template does so before deleting it).
    if (CSpectrumDoc* doc = m_client) {
        // Both callbacks capture this frame. They are emptied so that the document, which can
        // outlive the frame, does not call into a destroyed object.
        doc->GetViews().SetActiveViewNameSource({});
        doc->GetCommands().SetSettingsSheetRunner({});
        // The document keeps its method sheet, which was made over the frame's views.
        if (QWidget* sheet = doc->GetMethodSheet())
            for (QObject* o = sheet->parent(); o; o = o->parent())
                if (o == this) {
                    // Qt deletes a widget's children with it, so a sheet found anywhere below this
                    // frame is detached first. The window flags are passed along because setParent
                    // without them would reset them.
                    sheet->setParent(nullptr, sheet->windowFlags());
                    break;
                }
    }
    // Runs while the bars still exist: it hides them, brings back a properties sheet this frame
    // had hidden and lets go of the instrument.
    OnFrameActivation(FALSE);
    // The link is cleared only if it still names this frame, so a frame that has since taken its
    // place stays connected.
    if (m_client && m_client->GetFrameLink().GetSpectrumFrame() == this)
        m_client->GetFrameLink().SetSpectrumFrame(nullptr);
    // The bars live in the main window; they go with the frame.
    delete m_wndToolBar.data();
    delete m_wndInstrumentBar.data();
    delete m_wndLegendBar.data();
}

CSpectrumDoc* CSpectrumChildFrame::GetSpectrumDoc() const
{
    return qobject_cast<CSpectrumDoc*>(GetActiveDocument());
}

void CSpectrumChildFrame::SetModule(ISpcModPtr* module)
{
    m_pModule = ComPtr<ISpcModPtr>(module);
}

QWidget* CSpectrumChildFrame::CreateClient(CSpectrumDoc* document)
{
    CTEVManageState state(moduleResources());
    m_client = document;
    if (document) {
        // The document measures in this window: its buttons, its timer, its scan's end message.
        document->GetFrameLink().SetSpectrumFrame(this);
        // With the document as the receiver, Qt drops the connection when either side is
        // destroyed.
        connect(this, &CSpectrumChildFrame::pollTimerFired, document, &CSpectrumDoc::OnRepeatTimer);
        connect(
            this, &CSpectrumChildFrame::instrumentNotified, document,
            [document](quintptr wParam, qintptr lParam) { document->OnInstrumentNotify(wParam, lParam); });
    }
    m_wndSplitter = new CVariableSplitterWnd;
    m_wndSplitter->Create(this, 1001, CVariableSplitterWnd::ColumnsFirst);
    m_pManipView = new CManipView(document, m_wndSplitter);
    m_pGraphView = new CSpectrumView(document, m_wndSplitter);
    m_pMethodView = new CMethodView(document, m_wndSplitter);
    m_wndSplitter->AddPane(0, 0, m_pManipView);
    m_wndSplitter->AddPane(0, 1, m_pGraphView);
    m_wndSplitter->AddPane(1, 0, m_pMethodView);
    if (document) {
        document->GetViews().SetActiveViewNameSource([this] { return GetActiveViewName(); });
        // The settings sheet belongs to the window; the document hands it the print presets' page.
        document->GetCommands().SetSettingsSheetRunner([this](CSpectrumDoc& doc, QWidget* presetsPage) {
            CViewSettings sheet(IDS_SETTINGS_CAPTION, &doc, qobject_cast<CPropertyPage*>(presetsPage), this);
            return sheet.DoModal();
        });
    }
    return m_wndSplitter;
}

BOOL CSpectrumChildFrame::InitialUpdateFrame()
{
    if (m_bCreated)
        return TRUE;
    // Set before the work starts, so a nested call returns at once and the bars, connections and
    // views are not set up twice.
    m_bCreated = true;
    CTEVManageState state(moduleResources());
    CSpectrumDoc* doc = GetSpectrumDoc();
    if (const ComPtr<ISpcModPtr> link = containerModule(CLSID_SpectrumModule).as<ISpcModPtr>())
        link->SetFrame(this);
    for (int pane : {PaneProcessing, PaneGraph, PaneMethod}) {
        // A pane starts out shown: 1 stands when there is no document and is also the default
        // handed to the registry read. writePaneLayout stores the matching 1 or 0.
        DWORD shown = 1;
        if (doc)
            doc->GetRegistryInt(kPaneLayout, QString::fromLatin1(kPanes[pane].value), &shown, 1);
        ShowPane(pane, shown != 0);
    }
    if (doc)
        m_wndSplitter->LoadLayout(&doc->GetModuleKey(), kPaneLayout, true);

    QWidget* owner = TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr;
    createBars(owner);
    if (CDTEVLegend* legend = GetLegend()) {
        DWORD format = 0;
        // Format 1 is used without a document or when the read reports failure. A value that was
        // read is kept as it is, so a stored 0 stays 0.
        if (!doc ||
            !doc->GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NameFormat"), &format, 0))
            format = 1;
        legend->SetnDataSetNameFormat(short(format));
        if (doc)
            doc->GetDocumentPanes().SetLegend(legend);
        connect(legend, &CTEVLegend::ItemDblClick, this, [this](const QString& name) {
            // The document is looked up at the time of the click and not captured, since the frame
            // may no longer have one by then.
            if (CSpectrumDoc* d = GetSpectrumDoc())
                d->SelectDataSet(name);
        });
        // A tick shows or hides the data set in the overlay graph (the state comes from the graph).
        connect(legend, &CTEVLegend::ItemChecked, this, [this](const QString& name, long) {
            CSpectrumDoc* d = GetSpectrumDoc();
            if (!d)
                return;
            d->ToggleOverlayDataSet(name);
            if (CSpectrum* overlay = d->GetDocumentPanes().GetOverlayGraph(); overlay && overlay->isVisible())
                overlay->update();
        });
    }
    if (registerWithContainer(m_wndLegendBar, {UINT(IDR_SPECTRUM_TOOLBAR), UINT(IDR_DATE_TIME_TOOLBAR),
                                               UINT(IDR_INSTRUMENT_MENU_IMAGES)}))
        if (auto* main = qobject_cast<QMainWindow*>(owner)) {
            main->addDockWidget(Qt::LeftDockWidgetArea, m_wndLegendBar);
            main->resizeDocks({m_wndLegendBar}, {160}, Qt::Horizontal);
        }
    acquireMenuHandler();

    connectMenus();
    installAccelerators();
    if (doc) {
        connect(doc, &CSpectrumDoc::viewsUpdated, this, [this] {
            // The status panes are put up by the active frame, so an inactive one leaves them
            // alone; OnFrameActivation and RefreshToolBar follow the same flag.
            if (m_bActive)
                refreshStatusPanes();
        });
        // A normalisation is shown in the overlay display, as the overlay command shows it.
        connect(doc, &CSpectrumDoc::overlayDisplayRequested, this,
                [this] { SelectGraphMode(int(ID_GRAPH_OVERLAY - ID_GRAPH_ACTIVE)); });
    }
    followActivation();
    sizeToWorkArea();
    m_pManipView->OnInitialUpdate();
    m_pGraphView->OnInitialUpdate();
    m_pMethodView->OnInitialUpdate();
    // Comes after the three OnInitialUpdate calls, in which the views create their controls, so
    // the graph view is complete when it is told of its activation.
    SetActiveView(m_pGraphView);
    return TRUE;
}

void CSpectrumChildFrame::createBars(QWidget* owner)
{
    registerWindowToolBarStrips();
    auto* main = qobject_cast<QMainWindow*>(owner);

    m_wndToolBar = new QToolBar(windowString(IDS_SPECTRUM_TOOLBAR), owner);
    m_wndToolBar->setObjectName(QStringLiteral("SpectrumToolBar"));
    FillBarFromStrip(m_wndToolBar, IDR_SPECTRUM_TOOLBAR, [](UINT id) { return windowString(id); });
    connect(m_wndToolBar, &QToolBar::actionTriggered, this,
            [this](QAction* a) { OnCommand(a->property(kCommandId).toUInt()); });

    m_wndInstrumentBar = new CInstrumentToolBar(owner);
    m_wndInstrumentBar->setWindowTitle(windowString(IDS_INSTRUMENT_TOOLBAR));
    m_wndInstrumentBar->LoadToolBar(IDR_INSTRUMENT_TOOLBAR);
    m_wndInstrumentBar->Init();
    connect(m_wndInstrumentBar, &CInstrumentToolBar::commandTriggered, this,
            [this](UINT id) { OnCommand(id); });

    m_wndLegendBar = new CLegendBar;
    {
        CTEVManageState legendState(moduleResources());
        m_wndLegendBar->Create(owner, 0x4100, ID_LEGEND_BAR, windowString(IDS_LEGEND_BAR), ID_LEGEND_CONTROL);
    }
    if (main) {
        main->addToolBar(Qt::TopToolBarArea, m_wndToolBar);
        main->addToolBar(Qt::BottomToolBarArea, m_wndInstrumentBar);
        // The bars start hidden; ShowModuleBars shows them when the frame is activated. The legend
        // bar is docked later, in InitialUpdateFrame, once the container has registered it.
        m_wndToolBar->hide();
        m_wndInstrumentBar->hide();
    }
}

void CSpectrumChildFrame::ActivateFrame(int showCommand)
{
    // Safe to repeat on each activation, since the setup returns immediately after the first time.
    InitialUpdateFrame();
    TevUI::CMDIChildWnd::ActivateFrame(showCommand);
}

// ---- Panes --------------------------------------------------------------------------------------

QWidget* CSpectrumChildFrame::paneView(int pane) const
{
    switch (pane) {
    case PaneGraph:
        return m_pGraphView;
    case PaneProcessing:
        return m_pManipView;
    case PaneMethod:
        return m_pMethodView;
    default:
        return nullptr;
    }
}

void CSpectrumChildFrame::ShowPane(int pane, BOOL show)
{
    QWidget* view = paneView(pane);
    // paneView gives null for a number outside the three panes, so this check also keeps kPanes
    // from being read out of range.
    if (!view || !m_wndSplitter)
        return;
    m_wndSplitter->ShowPaneWindow(kPanes[pane].row, kPanes[pane].column, view, show);
}

BOOL CSpectrumChildFrame::IsPaneShown(int pane) const
{
    if (pane < 0 || pane > PaneMethod || !m_wndSplitter)
        return FALSE;
    // The splitter is the record of what is shown: a cell that returns no pane counts as hidden.
    return m_wndSplitter->GetPane(kPanes[pane].row, kPanes[pane].column) ? TRUE : FALSE;
}

void CSpectrumChildFrame::writePaneLayout()
{
    // Uses m_client and not GetSpectrumDoc, because the destructor calls this when the frame may
    // already have lost its active document.
    CSpectrumDoc* doc = m_client;
    if (!doc || !m_wndSplitter)
        return;
    m_wndSplitter->SaveLayout(doc->GetModuleKey(), kPaneLayout);
    for (int pane : {PaneGraph, PaneProcessing, PaneMethod})
        doc->SetRegistryInt(kPaneLayout, QString::fromLatin1(kPanes[pane].value), IsPaneShown(pane) ? 1 : 0);
}

// ---- Timer, legend, instrument bar, properties --------------------------------------------------

BOOL CSpectrumChildFrame::StartPollTimer(UINT milliseconds)
{
    // A running wait is not restarted or shortened: after a start with 5000, a start with 1000
    // returns FALSE and the 5000 ms run on. To change the interval, call StopPollTimer first.
    if (IsPollTimerRunning())
        return FALSE;
    m_pollTimer.start(int(milliseconds));
    m_nTimerId = kPollTimerId;
    return TRUE;
}

BOOL CSpectrumChildFrame::StopPollTimer()
{
    if (!IsPollTimerRunning())
        return FALSE;
    m_pollTimer.stop();
    // The id doubles as the running mark, so it is changed together with the timer here and in
    // StartPollTimer.
    m_nTimerId = 0;
    return TRUE;
}

CDTEVLegend* CSpectrumChildFrame::GetLegend() const
{
    return m_wndLegendBar ? m_wndLegendBar->legend() : nullptr;
}

void CSpectrumChildFrame::SetStartState(int state)
{
    if (m_wndInstrumentBar)
        m_wndInstrumentBar->SetStartState(state);
}

void CSpectrumChildFrame::SetStopState(int state)
{
    if (m_wndInstrumentBar)
        m_wndInstrumentBar->SetStopState(state);
}

void CSpectrumChildFrame::ShowProperties(ULONG, BOOL create)
{
    // The active view names the control. Its object comes from a CControlWrapper or, failing that,
    // from the method view's own control, recognised by comparing pointers. If neither fits, the
    // sheet is still called with a null object.
    QWidget* control = nullptr;
    QString title;
    if (CSpcBaseView* view = m_pActiveView)
        view->GetActivePane(&control, title);
    IUnknown* object = nullptr;
    if (auto* wrapper = qobject_cast<CControlWrapper*>(control))
        object = wrapper->GetControlUnknown();
    else if (auto* method = m_pMethodView ? m_pMethodView->methodControl() : nullptr;
             method && method == control)
        object = method->GetControlUnknown();
    ShowPinnedProperties(object, windowString(IDS_PROPERTIES_CAPTION, title), TRUE, create);
}

void CSpectrumChildFrame::SelectGraphMode(int mode)
{
    // The mode is set before a hidden pane is brought up, so the graph appears in the requested
    // display.
    if (m_pGraphView)
        m_pGraphView->SetDisplayMode(mode);
    if (!IsPaneShown(PaneGraph))
        ShowPane(PaneGraph, TRUE);
}

void CSpectrumChildFrame::ShowModuleBars(BOOL show)
{
    QWidget* main = TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr;
    if (!main)
        return;
    if (m_wndToolBar)
        m_wndToolBar->setVisible(show);
    if (m_wndInstrumentBar)
        m_wndInstrumentBar->setVisible(show);
    if (m_wndLegendBar)
        m_wndLegendBar->setVisible(show);
    if (GetSpectrumDoc())
        ShowPhotometerStatusWithWindow(show);
}

// ---- Activation ---------------------------------------------------------------------------------

void CSpectrumChildFrame::showStatusPanes(bool show)
{
    // The order of the ids fixes the pane numbers that refreshStatusPanes uses: 0 for the active
    // data set, 1 for the repeat series, 2 for the cell.
    CModuleChildFrame::showStatusPanes(show, {IDS_STATUS_ACTIVE, IDS_STATUS_REPEAT, IDS_STATUS_CELL});
}

void CSpectrumChildFrame::refreshStatusPanes()
{
    if (QLabel* pane = statusPane(0))
        pane->setText(activeDataSetText());
    // The series' progress and the cell position, as the document has them.
    CSpectrumDoc* doc = GetSpectrumDoc();
    // Each pane gets a fresh CCmdUI, so text or state from one updater cannot carry over to the
    // next. Without a document the updater is skipped and the pane takes the text of an untouched
    // CCmdUI.
    const auto show = [doc](QLabel* pane, auto update) {
        if (!pane)
            return;
        CCmdUI ui;
        if (doc)
            update(*doc, &ui);
        pane->setText(ui.text());
        // An updater that never sets the enabled state leaves the pane enabled; it is greyed only
        // when explicitly disabled.
        pane->setEnabled(!ui.enableSet() || ui.enabled());
    };
    show(statusPane(1), [](CSpectrumDoc& d, CCmdUI* ui) { d.OnUpdateRepeatPane(ui); });
    show(statusPane(2), [](CSpectrumDoc& d, CCmdUI* ui) { d.GetCellChanger().OnUpdatePane(ui); });
}

void CSpectrumChildFrame::SetAccessoryButtons(int accessory)
{
    // The bar is touched only when the mode differs, so callers may repeat the same value.
    if (m_wndInstrumentBar && m_wndInstrumentBar->GetAccessoryMode() != accessory)
        m_wndInstrumentBar->SetAccessoryMode(accessory);
}

void CSpectrumChildFrame::RefreshToolBar()
{
    updateToolBars();
    if (m_bActive)
        refreshStatusPanes();
}

void CSpectrumChildFrame::ShowOverlayGraph()
{
    // A display mode is the distance of its command id from ID_GRAPH_ACTIVE, so the graph command
    // ids must stay in step with the modes SetDisplayMode expects.
    SelectGraphMode(int(ID_GRAPH_OVERLAY - ID_GRAPH_ACTIVE));
}

void CSpectrumChildFrame::OnFrameActivation(BOOL active)
{
    m_bActive = active != FALSE;
    showStatusPanes(m_bActive);
    // The module's bars stand while its window is the active one.
    if (m_bCreated)
        ShowModuleBars(active);
    CSpectrumDoc* doc = GetSpectrumDoc();
    if (active) {
        // With security on and the properties right missing, the pinned sheet is hidden while this
        // window is active. m_bSheetHidden records that this frame did it, so that deactivation
        // brings the sheet back.
        if (doc && doc->IsSecurityEnabled() && !rightEnabled(RIGHT_PROPERTIES)) {
            HidePinnedPropertySheet();
            m_bSheetHidden = TRUE;
        } else if (IsPinnedPropertySheetShown()) {
            // FALSE for create: a sheet already on screen is pointed at this window's control, and
            // no new one is asked for.
            ShowProperties(1, FALSE);
        }
        // The document holds the instrument while its window is the active one.
        if (doc)
            doc->AcquireInstrument();
        updateToolBars();
    } else {
        if (m_bSheetHidden) {
            ShowPinnedPropertySheet();
            m_bSheetHidden = FALSE;
        }
        if (doc)
            doc->ReleaseInstrument();
    }
}

void CSpectrumChildFrame::onFocusChanged(QWidget* now)
{
    // Climbs from the focused widget to the nearest view. Focus in a bar of the main window, or no
    // focus at all, finds no view and leaves the active one unchanged, so a click in the legend
    // does not deactivate the graph.
    for (QWidget* w = now; w && w != this; w = w->parentWidget())
        if (auto* view = qobject_cast<CSpcBaseView*>(w)) {
            if (view == m_pManipView || view == m_pGraphView || view == m_pMethodView)
                SetActiveView(view);
            return;
        }
}

void CSpectrumChildFrame::SetActiveView(CSpcBaseView* view)
{
    CSpcBaseView* old = m_pActiveView;
    // Focus moving between controls of one view ends here, so the document keeps its undo context.
    if (view == old)
        return;
    // Stored before the calls, so code run from them already sees the new view. Going from graph
    // to method, the graph view gets (FALSE, method, graph), then the method view gets (TRUE,
    // method, graph); the second call is the one that releases the undo context.
    m_pActiveView = view;
    if (old)
        old->OnActivateView(FALSE, view, old);
    if (view)
        view->OnActivateView(TRUE, view, old);
}

// ---- Events -------------------------------------------------------------------------------------

bool CSpectrumChildFrame::event(QEvent* event)
{
    if (event->type() == TEV_CONTAINER_EVENT) {
        auto* e = static_cast<TEVContainerEvent*>(event);
        OnContainerEvent(e->code(), e->data());
        return true;
    }
    if (event->type() == CModuleMessage::kType) {
        // The scan worker's end message is the only one this frame gets.
        auto* e = static_cast<CModuleMessage*>(event);
        // Passed on as a signal, which CreateClient connects to the document's OnInstrumentNotify.
        // Module messages with another id are consumed without effect.
        if (e->message == CInstrumentNotifyEvent::kMessage)
            emit instrumentNotified(e->wParam, e->lParam);
        return true;
    }
    return TevUI::CMDIChildWnd::event(event);
}

void CSpectrumChildFrame::OnContainerEvent(int code, VARIANT*)
{
    // Container events act on the document, so a frame without one ignores them; codes not listed
    // below are ignored as well.
    CSpectrumDoc* doc = GetSpectrumDoc();
    if (!doc)
        return;
    switch (code) {
    case TEV_EVENT_AUTOSAVE:
        doc->GetSaving().OnFileSaveAll();
        break;
    case TEV_EVENT_INSTRUMENT_CHANGED:
    case TEV_EVENT_INSTRUMENT_UPDATED:
        // The bar polls again with the current instrument; the instrument wrapper's part comes with
        // the measuring.
        if (IPhotometerStatus* status = doc->GetPhotometerStatusBar())
            status->SetUpdating();
        break;
    default:
        break;
    }
}

} // namespace Spectrum
