/*
 * Shows one photometric document as four panes in a splitter and ties it to the bars, menus and
 * status panes of the main window. CreateClient builds the panes and gives the document callbacks
 * into this frame; InitialUpdateFrame then makes the bars and restores the layout; the destructor
 * saves the layout and takes callbacks back. Commands go through OnCommand and their enabling
 * through OnUpdateCommand, while events posted by reading code arrive in event and pass to
 * OnMessage. Activation decides whether the document holds the instrument, and m_bActive keeps an
 * inactive window from writing to the shared status panes.
 */
#include "Spectro/Photometric/Window/PhotoChildFrame.h"
#include "Spectro/Photometric/Window/PhotoSplitterWnd.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneQuadrants.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/ModuleFramework/VariableSplitter.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDocCommands.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"
#include "Spectro/Photometric/Document/PhotoPrinting.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Method/TimingEvents.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/InstrumentToolBar.h"
#include "Spectro/Photometric/Window/PaneLayout.h"
#include "Spectro/Photometric/Window/PhotoMenus.h"
#include "Spectro/Photometric/Window/PhotoView.h"
#include "Spectro/Photometric/Window/ScanBar.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

namespace Photometric {

namespace {

using Spectrum::CTEVManageState;

const QString kPaneLayout = QStringLiteral("Pane Layout");
const QString kPaneDimensions = QStringLiteral("Pane Dimensions");

using Container = Spectrum::CModuleChildFrame::ContainerCommand;
// The container's commands under the module's own ids (the shared ones are the framework's).
const Spectrum::CModuleChildFrame::ContainerCommandId kContainerCommands[] = {
    {ID_EDIT_OPTIONS, Container::EditOptions},
    {ID_EDIT_SECURITY, Container::EditSecurity},
    {ID_INSTRUMENT_ADD, Container::InstrumentAdd},
    {ID_INSTRUMENT_REMOVE, Container::InstrumentRemove},
    {ID_INSTRUMENT_CONFIGURE, Container::InstrumentConfigure},
    {ID_VIEW_CONTAINER_INSTRUMENT_BAR, Container::ViewInstrumentBar},
    {ID_VIEW_OUTPUT, Container::ViewOutputWindow},
};

// The panes by kind are the splitter's quadrants, rows first.
static_assert(CPhotoChildFrame::kPaneCount == Spectrum::kQuadrantCount);

// The pane commands: the pane each toggles, the SEP mode it needs (-1 either), and whether it shows
// the standards side, which only a document with standards has.
struct PaneCommand {
    UINT id;
    int pane;
    int sepMode;
    bool standardsSide;
};
// The sample table and the SEP table share one pane. Their SEP modes, 0 and 1, exclude each other,
// so only one of the two commands is allowed at a time.
const PaneCommand kPaneCommands[] = {
    {ID_VIEW_STANDARD_TABLE, CPhotoChildFrame::PaneStandard, -1, true},
    {ID_VIEW_CURVE, CPhotoChildFrame::PaneCurve, -1, true},
    {ID_VIEW_SAMPLE_TABLE, CPhotoChildFrame::PaneSample, 0, false},
    {ID_VIEW_SAMPLE_GRAPH, CPhotoChildFrame::PaneGraph, 0, false},
    {ID_VIEW_SEP_TABLE, CPhotoChildFrame::PaneSample, 1, true},
};

// The document's kinds (its application mode) that have standards: a new document, a photometric
// file and a standards file; a samples file and a method have none.
bool hasStandardsSide(int kind)
{
    return kind == -1 || kind == 0 || kind == 1;
}

// Null means that the id is no pane command; OnCommand and OnUpdateCommand use this as their test.
const PaneCommand* findPaneCommand(UINT id)
{
    for (const PaneCommand& c : kPaneCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The texts that a thread may show on the photometer status bar.
const UINT kStatusTexts[] = {IDS_SLEWING, IDS_STATUS_MOVING_CELL};

} // namespace

CPhotoChildFrame::CPhotoChildFrame() : CModuleChildFrame(kContainerCommands, kSharedContainerCommands)
{
    setObjectName(QStringLiteral("PhotoChildFrame"));
    setReopenMaximised(true);
    m_timer.setSingleShot(true);
    // A delayed start or timed repeat is due to the millisecond; a coarse timer may fire 5 % late.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The id is copied because StopTimer clears it. The timer counts as stopped before the
        // signal goes out, so a handler can start the next one at once; StartTimer refuses while
        // m_nTimer is set. A timeout that comes after StopTimer ends at the test below.
        const UINT id = m_nTimer;
        if (!StopTimer())
            return;
        if (id == kDelayTimer)
            emit delayTimerFired();
        else
            emit repeatTimerFired();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

CPhotoChildFrame::~CPhotoChildFrame()
{
    // A frame that never reached InitialUpdateFrame has loaded no layout, and saving it would
    // overwrite the stored one. The saving comes first here, while the splitter and its panes
    // still exist to be asked.
    if (m_bCreated)
        if (CPhotoDoc* doc = m_client)
            if (doc->ContainerLinks().GetModuleKey().isOpen()) {
                Platform::Registry::Key layout;
                if (doc->ContainerLinks().GetModuleKey().create(kPaneLayout, layout) == ERROR_SUCCESS)
                    SavePaneLayout(layout);
            }
    // Runs the same steps as when another window becomes active: the bars and status panes are
    // hidden, a property sheet hidden by this frame returns, and the instrument is released. This
    // must happen before the callbacks and bars go.
    OnFrameActivation(FALSE);
    if (CPhotoDoc* doc = m_client) {
        // These callbacks hold a plain pointer to this frame. Empty ones replace them so that a
        // document living longer than its window does not call into a destroyed frame.
        doc->Panes().SetPaneHost({});
        doc->SetLayoutHost({});
        doc->GetFiles().SetStatusLine({});
        doc->Reading().SetReadingWindow({});
        doc->SetTimingFrame(nullptr);
    }
    // The bars live in the main window; they go with the frame.
    deleteBars();
}

CPhotoDoc* CPhotoChildFrame::GetPhotoDoc() const
{
    // Gives null when there is no document or one of another class, so callers test the result.
    return qobject_cast<CPhotoDoc*>(GetActiveDocument());
}

CPhotoView* CPhotoChildFrame::view(int kind) const
{
    // A kind outside 0 to 3 gives null instead of reading past the array.
    return kind >= 0 && kind < kPaneCount ? m_views[size_t(kind)].data() : nullptr;
}

QWidget* CPhotoChildFrame::CreateClient(CPhotoDoc* document)
{
    CTEVManageState state(moduleResources());
    if (!document)
        return nullptr;
    m_client = document;
    m_wndSplitter = new CPhotoSplitterWnd;
    m_wndSplitter->Create(this, 1001, Spectrum::CVariableSplitterWnd::RowsFirst);
    // The index of a view is also its quadrant in the splitter and its place among the stored
    // shown flags, so these three orders must change together.
    m_views[PaneStandard] = new CStandardGridView(document, m_wndSplitter);
    m_views[PaneCurve] = new CCalCrvView(document, m_wndSplitter);
    m_views[PaneSample] = new CUnknownGridView(document, m_wndSplitter);
    m_views[PaneGraph] = new CUnkGrfView(document, m_wndSplitter);
    const char* const names[kPaneCount] = {"StandardTablePane", "StandardCurvePane", "SampleTablePane",
                                           "SampleGraphPane"};
    for (int kind = 0; kind < kPaneCount; ++kind) {
        CPhotoView* v = m_views[size_t(kind)];
        if (!v->CreateControls()) {
            // The views were created with the splitter as their second argument and go with it.
            // The pointer is cleared because later methods test m_wndSplitter before using it.
            delete m_wndSplitter;
            m_wndSplitter = nullptr;
            return nullptr;
        }
        v->setObjectName(QString::fromLatin1(names[kind]));
        v->setWindowTitle(v->GetTitle());
        Spectrum::AddQuadrant(m_wndSplitter, kind, v);
    }
    // The document's own state starts with both tables shown, and only afterwards does this frame
    // become its pane host. The stored layout replaces this state later, in InitialUpdateFrame.
    document->Panes().ShowStandardTable(TRUE);
    document->Panes().ShowSampleTable(TRUE);
    document->Panes().SetPaneHost({[this](int pane, BOOL show) { ShowPane(pane, show); },
                                   [this](int pane) { return IsPaneShown(pane); }});
    document->SetCommandHandler([this](UINT id) { OnCommand(id); });
    // The context menu offers what the active view's control stands for.
    document->GetDocumentCommands().ContextMenu().SetActiveControlSource(
        [frame = QPointer<CPhotoChildFrame>(this)](QWidget*& control) -> BOOL {
            // The source may be asked after the window has closed; the guarded pointer is then
            // null and the answer is FALSE. TRUE with a null control means that the window lives
            // but has no active view.
            if (!frame)
                return FALSE;
            CPhotoView* view = frame->activeView();
            control = view ? view->GetControl() : nullptr;
            return TRUE;
        });
    connectReading(document);
    // The container's automatic save and the rights notice after a change go to the document.
    SetAutoSave([document] { return Files(*document).AutoSave(); });
    // Both lambdas hold the bare document pointer. OnContainerEvent and OnMessage look for a
    // document before they call them.
    SetMessageHandler(WM_RIGHTS_NOTICE,
                      [document](quintptr, qintptr) { return qintptr(Files(*document).ShowRightsNotice()); });
    return m_wndSplitter;
}

void CPhotoChildFrame::connectReading(CPhotoDoc* document)
{
    // The reading road's window: its timer, its messages, the instrument bar's buttons and the
    // auto-scan window.
    document->SetTimingFrame(this);
    // These functions are all the reading code gets of the window. Each one that uses a bar tests
    // it when called, because the bars are made later, in InitialUpdateFrame, and the scan bar is
    // missing when there is no main window.
    CPhotoReading::ReadingWindow reading;
    reading.target = this;
    reading.startTimer = [this](UINT id, UINT ms) { return StartTimer(id, ms); };
    reading.stopTimer = [this] { return StopTimer(); };
    reading.runningTimer = [this] { return GetTimer(); };
    reading.setReadButton = [this](int mode) {
        if (m_wndInstrumentBar)
            m_wndInstrumentBar->SetReadMode(mode);
    };
    reading.setStopButton = [this](int mode) {
        if (m_wndInstrumentBar)
            m_wndInstrumentBar->SetStopMode(mode);
    };
    reading.setAccessoryButtons = [this](int mode) {
        if (m_wndInstrumentBar)
            m_wndInstrumentBar->SetAccessoryButtons(mode);
    };
    // The number is a pane index, unlike the table kind that ActivateTableView takes. Values out
    // of range are ignored.
    reading.activateView = [this](int view) {
        if (view >= 0 && view < kPaneCount && m_views[size_t(view)])
            SetActiveView(m_views[size_t(view)]);
    };
    reading.scanGraph = [this] { return m_wndScanBar ? m_wndScanBar->GetGraph() : nullptr; };
    reading.showScanBar = [this] {
        // The graph is cleared even in an inactive window, so old curves do not remain, but the
        // bar comes up only for the active one.
        OnMessage(WM_UPDATE_SCAN_BAR, 0, 0);
        if (isActiveFrame())
            OnMessage(WM_SHOW_SCAN_BAR, TRUE, 0);
    };
    reading.accessoryMode = [this] {
        return m_wndInstrumentBar ? m_wndInstrumentBar->GetAccessoryMode()
                                  : int(CInstrumentToolBar::NoAccessory);
    };
    reading.post = [this](UINT message) {
        // Posting returns at once and the message is handled later in the frame's own thread, so a
        // worker thread may call this. Qt deletes the event after delivery.
        QCoreApplication::postEvent(this, new CPhotoFrameMessage(message, 0, 0));
    };
    // Without a scan bar the line falls back to colour 0xFF0000 and style 0.
    reading.scanLine = [this] {
        return m_wndScanBar ? std::pair<LONG, SHORT>(m_wndScanBar->lineAttributes().colour,
                                                     SHORT(m_wndScanBar->lineAttributes().style))
                            : std::pair<LONG, SHORT>(0xFF0000, 0);
    };
    document->Reading().SetReadingWindow(std::move(reading));
    // Messages may still be queued when the document goes; the guarded pointer turns them into a
    // result of 0.
    const QPointer<CPhotoDoc> doc(document);
    SetMessageHandler(WM_MEASUREMENT_DONE, [doc](quintptr w, qintptr l) {
        return doc ? doc->Reading().OnMeasurementDone(w, l) : 0;
    });
    SetMessageHandler(WM_CELL_POSITION, [doc](quintptr w, qintptr) {
        if (doc)
            doc->Link().SetCellPosition(int(w));
        return qintptr(0);
    });
    SetMessageHandler(WM_START_READING, [doc](quintptr, qintptr) {
        if (doc)
            doc->Reading().Acquire();
        return qintptr(0);
    });
    // The plain pointer holds as long as the document does, since the reading object is reached
    // through it. The document is the context of both connections, so Qt drops them when it is
    // destroyed.
    CPhotoReading* road = &document->Reading();
    connect(this, &CPhotoChildFrame::delayTimerFired, document, [road] { road->OnDelayTimer(); });
    connect(this, &CPhotoChildFrame::repeatTimerFired, document, [road] { road->OnRepeatTimer(); });
}

BOOL CPhotoChildFrame::InitialUpdateFrame()
{
    // ActivateFrame calls this each time, but the bars, menus and hosts must be made only once.
    // The flag is set before the work, so a call made from within it also returns here.
    if (m_bCreated)
        return TRUE;
    m_bCreated = true;
    CTEVManageState state(moduleResources());
    if (const ComPtr<IPhotoModPtr> link = containerModule(CLSID_PhotometricModule).as<IPhotoModPtr>())
        link->LinkSecond(this);
    // The bars come first because registering with the container needs the scan bar and the menu
    // callback needs the instrument bar.
    createBars(mainWindow());
    registerWithContainer(m_wndScanBar, {UINT(IDR_PHOTOMETRIC_TOOLBAR), UINT(IDR_INSTRUMENT_MENU_IMAGES)});
    acquireMenuHandler();
    // The instrument items are rebuilt each time a popup with this property opens, so they follow
    // the modes set since the last time.
    connectMenus("photometricMenu", [this](QMenu* popup) {
        if (popup->property("instrumentCommands").toBool() && m_wndInstrumentBar)
            m_wndInstrumentBar->FillInstrumentMenu(popup);
    });
    followActivation();
    sizeToWorkArea();
    installAccelerators();

    CPhotoDoc* doc = m_client;
    if (doc) {
        doc->GetFiles().SetStatusLine([this](const QString& text) {
            if (QMainWindow* main = mainWindow())
                main->statusBar()->showMessage(text);
            // A file opened or saved names the document anew, whoever asked for it (the recent
            // files and the command line come without this window's commands).
            if (m_bActive)
                refreshFileNamePane();
        });
        Platform::Registry::Key layout;
        const bool open = doc->ContainerLinks().GetModuleKey().isOpen() &&
                          doc->ContainerLinks().GetModuleKey().open(
                              kPaneLayout, layout, Platform::Registry::Access::Read) == ERROR_SUCCESS;
        // With no stored layout the null key gives the defaults of CPaneLayout: the standard and
        // sample tables shown, the curve and graph hidden.
        LoadPaneLayout(open ? &layout : nullptr);
        // The layout also travels in the document's files.
        doc->SetLayoutHost(
            {[this](IStorage* storage) { return currentLayout().SaveToStorage(storage, true); },
             [this](IStorage* storage) {
                 // A fresh object is filled, so what the file lacks falls back to the defaults and
                 // not to the present window. The shares are passed to the splitter separately
                 // because applyLayout sets only the shown panes and the document's pane state.
                 CPaneLayout stored;
                 stored.LoadFromStorage(storage);
                 applyLayout(stored);
                 if (m_wndSplitter)
                     m_wndSplitter->SetLayoutShares(stored.shares[0], stored.shares[1], stored.shares[2],
                                                    true);
             },
             [this] { LoadPaneLayout(nullptr); }});
    }
    // Loading the layout has normally activated a table already; this covers a frame without a
    // document.
    if (!m_pActiveView)
        SetActiveView(m_views[PaneStandard]);
    return m_wndToolBar && m_wndInstrumentBar ? TRUE : FALSE;
}

void CPhotoChildFrame::createBars(QMainWindow* owner)
{
    registerPhotometricStrips();
    m_wndToolBar = makeBar<QToolBar>(owner, windowString(IDS_PHOTOMETRIC_TOOLBAR));
    m_wndToolBar->setObjectName(QStringLiteral("PhotometricToolBar"));
    FillBarFromStrip(m_wndToolBar, IDR_PHOTOMETRIC_TOOLBAR, windowString);

    m_wndInstrumentBar = makeBar<CInstrumentToolBar>(owner, windowString(IDS_INSTRUMENT_TOOLBAR));
    m_wndInstrumentBar->Init();

    if (owner) {
        owner->addToolBar(Qt::TopToolBarArea, m_wndToolBar);
        owner->addToolBar(Qt::BottomToolBarArea, m_wndInstrumentBar);
        m_wndScanBar = new CScanBar(owner);
        // A scan bar that cannot be created is dropped, and the null pointer makes the later tests
        // treat it as absent.
        if (!m_wndScanBar->Create(owner, Qt::BottomDockWidgetArea, ID_SCAN_BAR)) {
            delete m_wndScanBar.data();
            m_wndScanBar = nullptr;
        }
        ownBar(m_wndScanBar);
    }
    // The bars start hidden because the main window is shared with other windows. ShowModuleBars
    // shows the two tool bars on activation; the scan bar waits for WM_SHOW_SCAN_BAR or its view
    // command.
    for (QWidget* bar :
         {static_cast<QWidget*>(m_wndToolBar.data()), static_cast<QWidget*>(m_wndInstrumentBar.data()),
          static_cast<QWidget*>(m_wndScanBar.data())})
        if (bar)
            bar->hide();
}

void CPhotoChildFrame::ActivateFrame(int showCommand)
{
    // The set-up runs before the base class activates the window, so that the activation finds
    // bars to show and a view to make active.
    InitialUpdateFrame();
    CModuleChildFrame::ActivateFrame(showCommand);
}

// ---- Panes --------------------------------------------------------------------------------------

void CPhotoChildFrame::ShowPane(int kind, BOOL show)
{
    if (CPhotoView* v = view(kind))
        Spectrum::ShowQuadrant(m_wndSplitter, kind, v, show);
}

BOOL CPhotoChildFrame::IsPaneShown(int kind) const
{
    return Spectrum::IsQuadrantShown(m_wndSplitter, kind);
}

int CPhotoChildFrame::otherShownPanes(int kind) const
{
    return Spectrum::CountOtherShownQuadrants(m_wndSplitter, kind);
}

void CPhotoChildFrame::ActivateTableView(int kind)
{
    // SepTable stands for the sample pane whichever of its two tables it holds, so callers pass it
    // for the sample table too. A kind other than these two, SampleTable included, changes
    // nothing.
    CPhotoView* v = kind == CPhotoDoc::StandardTable ? view(PaneStandard)
                    : kind == CPhotoDoc::SepTable    ? view(PaneSample)
                                                     : nullptr;
    if (!v)
        return;
    // The comparison must be made before SetActiveView changes m_pActiveView. The property sheet
    // is refreshed only when the view really changes.
    const bool already = m_pActiveView == v;
    SetActiveView(v);
    if (!already)
        v->UpdatePropertySheet();
}

void CPhotoChildFrame::LoadPaneLayout(const Platform::Registry::Key* layoutKey)
{
    CPaneLayout layout;
    // A null key leaves the defaults in place, which is how the layout is reset for a new
    // document.
    layout.LoadVisibility(layoutKey);
    applyLayout(layout);
    if (m_wndSplitter)
        m_wndSplitter->LoadLayout(layoutKey, kPaneDimensions, true);
}

void CPhotoChildFrame::applyLayout(const CPaneLayout& layout)
{
    for (int kind = 0; kind < kPaneCount; ++kind)
        ShowPane(kind, layout.shown[size_t(kind)] ? TRUE : FALSE);
    if (CPhotoDoc* doc = GetPhotoDoc()) {
        // The state is set before the title is read again and a table is activated, since both
        // belong to the new state.
        doc->Panes().SetPaneState({int(layout.activeTable), int(layout.unknownShowing),
                                   BOOL(layout.sampleTablePrevious), BOOL(layout.sampleGraphPrevious),
                                   BOOL(layout.sepTablePrevious)});
        if (CPhotoView* v = view(PaneSample))
            v->setWindowTitle(v->GetTitle());
        // Active tables 1 (sample) and 2 (SEP) lie in the same pane, so a stored 2 and a stored 1
        // both activate the sample pane.
        ActivateTableView(layout.activeTable == 0 ? CPhotoDoc::StandardTable : CPhotoDoc::SepTable);
    }
}

void CPhotoChildFrame::SavePaneLayout(const Platform::Registry::Key& layoutKey) const
{
    const CPaneLayout layout = currentLayout();
    // Without a document only the shown flags are written, and pane-state values already in the
    // registry stay as they are.
    layout.SaveVisibility(layoutKey, m_client != nullptr);
    if (m_wndSplitter)
        m_wndSplitter->SaveLayout(layoutKey, kPaneDimensions);
}

CPaneLayout CPhotoChildFrame::currentLayout() const
{
    // Starts from the defaults, so without a document the pane state, and without a splitter the
    // shares of 0.5, are what gets saved.
    CPaneLayout layout;
    for (int kind = 0; kind < kPaneCount; ++kind)
        layout.shown[size_t(kind)] = IsPaneShown(kind) ? 1 : 0;
    const CPhotoDoc* doc = m_client;
    if (doc) {
        const CPhotoPanes::PaneState state = doc->Panes().GetPaneState();
        layout.activeTable = DWORD(state.activeTable);
        layout.unknownShowing = DWORD(state.unknownShowing);
        layout.sampleTablePrevious = DWORD(state.sampleTablePrevious);
        layout.sampleGraphPrevious = DWORD(state.sampleGraphPrevious);
        layout.sepTablePrevious = DWORD(state.sepTablePrevious);
    }
    if (m_wndSplitter)
        for (int i = 0; i < 3; ++i)
            layout.shares[size_t(i)] = m_wndSplitter->share(i);
    return layout;
}

void CPhotoChildFrame::SetActiveView(CPhotoView* v)
{
    switchActiveView(m_pActiveView, v);
}

void CPhotoChildFrame::onFocusChanged(QWidget* now)
{
    // When the focus goes to something outside the panes, the last view stays active, and commands
    // from a menu or tool bar still reach it.
    if (CPhotoView* v = focusedView<CPhotoView>(now, m_views))
        SetActiveView(v);
}

// ---- Timer, bars, messages ----------------------------------------------------------------------

BOOL CPhotoChildFrame::StartTimer(UINT id, UINT milliseconds)
{
    // One timer serves both the delay and the repeat, and m_nTimer is 0 when neither runs. A
    // request made while one is running is refused, so the caller must stop the old one first.
    if (m_nTimer != 0 || (id != kDelayTimer && id != kRepeatTimer))
        return FALSE;
    m_nTimer = id;
    m_timer.start(int(milliseconds));
    return TRUE;
}

BOOL CPhotoChildFrame::StopTimer()
{
    // FALSE says that nothing was running. The timeout handler relies on this to ignore a timer
    // that was already stopped.
    if (m_nTimer == 0)
        return FALSE;
    m_timer.stop();
    m_nTimer = 0;
    return TRUE;
}

BOOL CPhotoChildFrame::ShowModuleBars(BOOL show)
{
    if (!mainWindow())
        return FALSE;
    // The photometer status window follows this window's activation along with the tool bars. The
    // scan bar is left out and keeps the state its own command or message gave it.
    if (CPhotoDoc* doc = GetPhotoDoc())
        ShowPhotometerStatusWithWindow(show, doc->StatusBar().GetPhotometerStatus());
    for (QWidget* bar :
         {static_cast<QWidget*>(m_wndToolBar.data()), static_cast<QWidget*>(m_wndInstrumentBar.data())})
        if (bar)
            bar->setVisible(show != FALSE);
    return TRUE;
}

void CPhotoChildFrame::SetMessageHandler(UINT message, MessageHandler handler)
{
    // There is one handler for each message: a new one replaces the old, and an empty one removes
    // it.
    if (handler)
        m_handlers[message] = std::move(handler);
    else
        m_handlers.erase(message);
}

bool CPhotoChildFrame::event(QEvent* event)
{
    if (event->type() == CPhotoFrameMessage::kType) {
        // The reading threads' and dialogs' messages, the scan worker's end among them.
        auto* m = static_cast<CPhotoFrameMessage*>(event);
        // The result is written back into the event, where code that used sendEvent can read it;
        // for a posted event nobody does.
        m->result = OnMessage(m->message, m->wParam, m->lParam);
        return true;
    }
    if (event->type() == CTimingRequestEvent::kType) {
        auto* request = static_cast<CTimingRequestEvent*>(event);
        if (CPhotoDoc* doc = GetPhotoDoc())
            doc->Reading().OnTimingRequest(request->requester, request->start ? TRUE : FALSE);
        return true;
    }
    if (event->type() == TEV_CONTAINER_EVENT) {
        OnContainerEvent(static_cast<TEVContainerEvent*>(event)->code());
        return true;
    }
    // The base class handles the event first. The visibility test below then sees the window as it
    // is after the event.
    const bool handled = CModuleChildFrame::event(event);
    // The active window comes on screen with the main window: now it takes the instrument.
    if (event->type() == QEvent::Show && m_bAttachWhenShown && m_bActive && isVisible()) {
        // Cleared before attaching, so a further Show event does not take the instrument a second
        // time.
        m_bAttachWhenShown = false;
        if (CPhotoDoc* doc = GetPhotoDoc()) {
            attachInstrument(doc);
            updateToolBars();
        }
    }
    return handled;
}

qintptr CPhotoChildFrame::OnMessage(UINT message, quintptr wParam, qintptr lParam)
{
    // Switches to the module's resources for the length of the call, so texts loaded by the
    // handlers come from this module.
    CTEVManageState state(moduleResources());
    switch (message) {
    case WM_SHOW_SCAN_BAR:
        if (!mainWindow() || !m_wndScanBar)
            return 0;
        // Only the low byte counts: 1 shows the bar, 0 hides it, and 0x100 hides it as well.
        m_wndScanBar->Show((wParam & 0xFF) != 0);
        return 1;
    case WM_UPDATE_SCAN_BAR:
        return mainWindow() && m_wndScanBar ? qintptr(m_wndScanBar->ClearGraph()) : 0;
    case WM_GET_SCAN_WINDOW:
        // The graph's pointer travels as a number, with 0 for no scan bar, so a caller must test
        // it before casting it back.
        return mainWindow() && m_wndScanBar ? qintptr(m_wndScanBar->GetGraph()) : 0;
    case WM_SHOW_STATUS_TEXT:
        // Only the texts of moving the instrument; others show nothing.
        if (CPhotoDoc* doc = GetPhotoDoc())
            if (std::find(std::begin(kStatusTexts), std::end(kStatusTexts), UINT(wParam)) !=
                std::end(kStatusTexts))
                doc->StatusBar().SetStatusBarText(UINT(wParam));
        return 0;
    default:
        break;
    }
    // The scan bar messages above work without a document; the registered handlers need one.
    if (!GetPhotoDoc())
        return 0;
    const auto handler = m_handlers.find(message);
    const qintptr result = handler != m_handlers.end() ? handler->second(wParam, lParam) : 0;
    // The buttons are refreshed after the handler has run, because a finished measurement or a
    // moved cell changes what is allowed next.
    if (m_bActive && (message == WM_MEASUREMENT_DONE || message == WM_CELL_POSITION))
        updateToolBars();
    return result;
}

void CPhotoChildFrame::OnContainerEvent(int code)
{
    CPhotoDoc* doc = GetPhotoDoc();
    if (!doc)
        return;
    switch (code) {
    case TEV_EVENT_AUTOSAVE:
        // The message appears only when a save was tried and failed; without an auto-save function
        // nothing happens.
        if (m_autoSave && !m_autoSave())
            TevUtil::AfxMessageBox(windowString(IDS_AUTO_SAVE_FAILED), MB_OK);
        break;
    case TEV_EVENT_INSTRUMENT_CHANGED:
        // The status bar polls the current instrument again, and the document takes it.
        if (IPhotometerStatus* status = doc->StatusBar().GetPhotometerStatus())
            status->SetUpdating();
        // The old instrument is released before the new one is attached, so the document does not
        // hold two. The reading state is refreshed only if attaching succeeded and really left an
        // instrument, as there may be none now.
        if (doc->GetInstrument())
            doc->GetInstrumentCommands().ReleaseInstrument();
        if (doc->GetInstrumentCommands().AttachCurrentInstrument() && doc->GetInstrument())
            doc->Reading().RefreshInstrumentState();
        break;
    case TEV_EVENT_INSTRUMENT_UPDATED:
        if (IPhotometerStatus* status = doc->StatusBar().GetPhotometerStatus())
            status->SetUpdating();
        // An update keeps an instrument that is already held and attaches one only where there was
        // none, unlike the change above.
        if (!doc->GetInstrument())
            doc->GetInstrumentCommands().AttachCurrentInstrument();
        break;
    default:
        break;
    }
}

// ---- Activation ---------------------------------------------------------------------------------

void CPhotoChildFrame::setUpStatusPane(QLabel* pane, UINT id)
{
    // The pattern text sizes the pane; the reading fills it.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(windowString(id)));
}

bool CPhotoChildFrame::CanHideDocument()
{
    CPhotoDoc* doc = GetPhotoDoc();
    // The changes of a closed window are saved or dropped now: no question about them comes at a
    // later open, and the title and status bar no longer name the document.
    if (!doc || !doc->SaveModified())
        return !doc;
    // A document still modified after SaveModified has agreed is one whose changes were dropped,
    // so it is emptied. During an acquisition it is left alone, since readings are still coming
    // into it.
    if (doc->IsModified() && doc->GetAcquisitionState() == CPhotoDoc::StateIdle)
        doc->ResetToNewDocument();
    return true;
}

void CPhotoChildFrame::OnFrameActivation(BOOL active)
{
    // Set first, because updateToolBars below fills the status panes only when this flag is true.
    m_bActive = active != FALSE;
    showStatusPanes(m_bActive, {ID_STATUS_FILENAME, ID_STATUS_REPEAT, ID_STATUS_CELL});
    // Before InitialUpdateFrame there are no bars to show or hide.
    if (m_bCreated)
        ShowModuleBars(active);
    CPhotoDoc* doc = GetPhotoDoc();
    if (active) {
        // Without the right to edit settings under security, the sheet goes while this window is
        // the active one.
        if (doc && doc->ContainerLinks().IsSecurityEnabled() &&
            !doc->ContainerLinks().HasRight(windowString(IDS_RIGHT_EDIT_SETTINGS)) &&
            IsPinnedPropertySheetShown()) {
            HidePinnedPropertySheet();
            m_bSheetHidden = TRUE;
        }
        // The sheet is updated after it may have been hidden above, so it shows the properties of
        // this window's view and not those of the window active before.
        if (m_pActiveView)
            m_pActiveView->UpdatePropertySheet();
        // The container's start activates every module's window once, before its main window
        // shows, only to set up the module's bars: a window no one sees takes no instrument (which
        // it would let go again at once, rewriting "photometric.cfg" at every start). A window
        // that stays active takes it when it comes on screen.
        m_bAttachWhenShown = doc && !isVisible();
        // If the window is not yet visible, the flag set above leaves the attaching to the Show
        // event.
        if (doc && !m_bAttachWhenShown)
            attachInstrument(doc);
        updateToolBars();
        // The keys go to the main window once the frame is inside its MDI area.
        installAccelerators();
    } else {
        // A window that loses activation before it was ever shown must not take the instrument
        // later.
        m_bAttachWhenShown = false;
        // The sheet returns only if this frame hid it; one that was closed already stays closed.
        if (m_bSheetHidden) {
            ShowPinnedPropertySheet();
            m_bSheetHidden = FALSE;
        }
        if (doc)
            doc->GetInstrumentCommands().ReleaseInstrument();
    }
}

void CPhotoChildFrame::attachInstrument(CPhotoDoc* doc)
{
    CPhotoInstrumentCommands& commands = doc->GetInstrumentCommands();
    if (doc->GetAcquisitionState() != CPhotoDoc::StateIdle) {
        // While it measures, the document keeps its instrument: the bar selects it again when
        // another one became current meanwhile.
        IUnknown* driver = nullptr;
        QString name;
        const HRESULT hr = TEVGetCurrentInstrumentWithLock(doc->Reading().GetLockCookie(), driver, name);
        // Only the name is needed here, so the driver's reference is given back at once.
        if (driver)
            driver->Release();
        // Both conditions matter: the lock cookie did not open the current instrument, and its
        // name differs from the document's, ignoring case. Then the document's own instrument is
        // selected again instead of attaching the foreign one.
        if (hr != S_OK && name.compare(commands.InstrumentName(), Qt::CaseInsensitive) != 0) {
            if (ITEVInstrumentBar* bar = TEVGetInstrumentBar()) {
                // Takes over the reference that came with the bar, so it is released on leaving
                // the block.
                const auto hold = ComPtr<ITEVInstrumentBar>::attach(bar);
                // The flag is up just during the selection, so code that reacts to it can tell
                // this selection from one made by the user.
                commands.SetSelectingInstrument(TRUE);
                bar->SelectInstrument(commands.InstrumentName().toUtf8().constData());
                commands.SetSelectingInstrument(FALSE);
                return;
            }
        }
    }
    commands.AttachCurrentInstrument();
}

// ---- Commands -----------------------------------------------------------------------------------

bool CPhotoChildFrame::paneCommandAllowed(UINT id) const
{
    const PaneCommand* c = findPaneCommand(id);
    const CPhotoDoc* doc = GetPhotoDoc();
    if (!c || !doc)
        return false;
    // A command with SEP mode 0 needs normal mode and one with 1 needs SEP mode; -1 skips the
    // test.
    if (c->sepMode >= 0 && bool(doc->Panes().IsSepMode()) != (c->sepMode == 1))
        return false;
    if (c->standardsSide && !hasStandardsSide(doc->GetCurrentKind()))
        return false;
    // The last pane cannot be hidden. With only the sample table shown, its own command counts 0
    // others and is disabled, while the graph's command counts 1 and is allowed.
    return otherShownPanes(c->pane) > 0;
}

void CPhotoChildFrame::togglePane(UINT id)
{
    const PaneCommand* c = findPaneCommand(id);
    CPhotoDoc* doc = GetPhotoDoc();
    if (!c || !doc || !paneCommandAllowed(id))
        return;
    const BOOL show = IsPaneShown(c->pane) ? FALSE : TRUE;
    // The window changes first and the document's record of its tables follows below. The curve
    // and the graph need no such record, so they end in the default case.
    ShowPane(c->pane, show);
    switch (id) {
    case ID_VIEW_STANDARD_TABLE:
        if (show) {
            doc->Panes().ShowStandardTable(TRUE);
        } else {
            doc->Panes().HideStandardTable(FALSE);
            // Hiding the active table would leave the work on a pane no one sees, so the other
            // table pane takes over if it is shown.
            if (IsPaneShown(PaneSample))
                ActivateTableView(CPhotoDoc::SepTable);
        }
        break;
    case ID_VIEW_SAMPLE_TABLE:
        if (show) {
            doc->Panes().ShowSepOrSampleTable();
            doc->Panes().ShowSampleTable(TRUE);
        } else {
            doc->Panes().HideSampleTable(FALSE);
            if (IsPaneShown(PaneStandard))
                ActivateTableView(CPhotoDoc::StandardTable);
        }
        break;
    case ID_VIEW_SEP_TABLE:
        if (show)
            doc->Panes().ShowSepTable();
        else
            doc->Panes().HideSepTable();
        break;
    default:
        break;
    }
}

void CPhotoChildFrame::switchSepMode()
{
    CPhotoDoc* doc = GetPhotoDoc();
    if (!doc)
        return;
    // This copy holds the shown states remembered when SEP mode began, and is taken before
    // SetTableMode switches the mode back.
    CPhotoPanes::PaneState state = doc->Panes().GetPaneState();
    if (doc->Panes().IsSepMode()) {
        const bool sepWasActive = state.activeTable == CPhotoDoc::SepTable;
        doc->Panes().SetTableMode(1);
        ShowPane(PaneSample, state.sampleTablePrevious);
        ShowPane(PaneGraph, state.sampleGraphPrevious);
        if (sepWasActive) {
            // The state is read again after the switch, so that only the active table is changed
            // and the rest of the new state is kept.
            state = doc->Panes().GetPaneState();
            state.activeTable = IsPaneShown(PaneSample) ? CPhotoDoc::SampleTable : CPhotoDoc::StandardTable;
            doc->Panes().SetPaneState(state);
        }
        // If both sample panes were hidden before SEP mode and the standards are hidden too, the
        // window would be empty; the standard table is then shown.
        if (otherShownPanes(-1) == 0)
            ShowPane(PaneStandard, TRUE);
    } else {
        // The shown states are remembered before the panes change. With table and graph both
        // shown, 1 and 1 are stored, the graph goes, and leaving SEP mode brings both back.
        state.sampleTablePrevious = IsPaneShown(PaneSample);
        state.sampleGraphPrevious = IsPaneShown(PaneGraph);
        state.unknownShowing = 2;
        state.activeTable = CPhotoDoc::SepTable;
        doc->Panes().SetPaneState(state);
        ShowPane(PaneGraph, FALSE);
        ShowPane(PaneSample, TRUE);
    }
    // The pane now holds the other table, so its title is read again in both directions.
    if (CPhotoView* v = view(PaneSample))
        v->setWindowTitle(v->GetTitle());
}

void CPhotoChildFrame::setYAxis(int type)
{
    if (CPhotoDoc* doc = GetPhotoDoc())
        doc->Graphs().SetSampleGraphYAxisType(type);
}

QWidget* CPhotoChildFrame::commandBar(UINT id) const
{
    // Null can mean an id that names no bar, or a bar that was not created; OnUpdateCommand tells
    // the two apart in its switch.
    switch (id) {
    case ID_VIEW_INSTRUMENT_BAR:
        return m_wndInstrumentBar;
    case ID_VIEW_PHOTOMETRIC_BAR:
        return m_wndToolBar;
    case ID_VIEW_SCAN_BAR:
        return m_wndScanBar;
    default:
        return nullptr;
    }
}

BOOL CPhotoChildFrame::OnCommand(UINT id)
{
    CTEVManageState state(moduleResources());
    BOOL handled = TRUE;
    // The empty branch is meant: the container's command has already been run by the test itself,
    // and only the tool bars remain to be updated.
    if (RunContainerCommand(id)) {
    } else if (id == ID_NEXT_PANE) {
        ActivateNextPane();
    } else if (findPaneCommand(id)) {
        togglePane(id);
    } else if (QWidget* bar = commandBar(id)) {
        toggleBar(bar);
    } else {
        CPhotoDoc* doc = GetPhotoDoc();
        switch (id) {
        case ID_SEP_MODE:
            switchSepMode();
            break;
        case ID_GRAPH_Y_CONCENTRATION:
        case ID_GRAPH_Y_READING:
            // Concentrations need a calibration column in the document, while readings can always
            // be plotted.
            if (doc && (id == ID_GRAPH_Y_READING || doc->Calibration().HasCurveColumn()))
                setYAxis(id == ID_GRAPH_Y_CONCENTRATION ? CPhotoDoc::YConcentration : CPhotoDoc::YReading);
            break;
        case ID_FILE_OPEN:
            if (doc)
                Files(*doc).OnFileOpen();
            break;
        case ID_FILE_SAVE:
            if (doc)
                Files(*doc).OnFileSave();
            break;
        case ID_FILE_SAVE_AS:
            if (doc) {
                // SaveAs needs somewhere to report whether it tried; the answer is not used here.
                BOOL attempted = FALSE;
                Files(*doc).SaveAs(attempted);
            }
            break;
        case ID_FILE_NEW:
            // The window's document starts again, untitled.
            if (doc && doc->SaveModified())
                doc->ResetToNewDocument();
            break;
        // The five ids lead to one call and the id is not passed on: the document's reading state,
        // not the button's label, decides what is read next.
        case ID_READ:
        case ID_READ_STANDARD:
        case ID_READ_SAMPLE:
        case ID_READ_SEP:
        case ID_CONNECT:
            if (doc)
                doc->Reading().OnAcquire();
            break;
        case ID_STOP:
        case ID_DISCONNECT:
        case ID_STOP_ACQUISITION:
            if (doc)
                doc->Reading().OnStopAcquisition();
            break;
        case ID_VIEW_PHOTOMETER_STATUS:
            if (IPhotometerStatus* status = doc ? doc->StatusBar().GetPhotometerStatus() : nullptr)
                status->Show(status->IsVisible() == S_OK ? FALSE : TRUE, FALSE);
            break;
        default:
            // The candidates are asked from the document outwards, and the first that takes the id
            // ends the search. OnUpdateCommand asks in the same order, so an item is enabled by
            // the part that would run it.
            if (doc &&
                CPhotoPrinting(*doc).OnCommand(id, m_pActiveView ? m_pActiveView->GetControl() : nullptr))
                break;
            if (doc && doc->GetDocumentCommands().OnCommand(id))
                break;
            if (doc && doc->GetInstrumentCommands().OnCommand(id))
                break;
            if (m_pActiveView && m_pActiveView->OnCommand(id))
                break;
            // What the window does not run is the main frame's (New, Exit ...), once this command
            // has returned.
            handled = postToMainFrame(id) ? TRUE : FALSE;
            break;
        }
    }
    // A command may change modes, panes or the acquisition, so the buttons are refreshed after
    // each one, handled or not.
    updateToolBars();
    return handled;
}

BOOL CPhotoChildFrame::OnUpdateCommand(UINT id, CCmdUI* ui)
{
    if (!ui)
        return FALSE;
    if (UpdateContainerCommand(id, ui))
        return TRUE;
    CPhotoDoc* doc = GetPhotoDoc();
    if (const PaneCommand* c = findPaneCommand(id)) {
        ui->Enable(paneCommandAllowed(id) ? TRUE : FALSE);
        ui->SetCheck(IsPaneShown(c->pane) ? 1 : 0);
        return TRUE;
    }
    if (QWidget* bar = commandBar(id)) {
        ui->Enable(TRUE);
        ui->SetCheck(bar->isVisible() ? 1 : 0);
        return TRUE;
    }
    switch (id) {
    case ID_NEXT_PANE:
        ui->Enable(TRUE);
        return TRUE;
    // These ids get here only when commandBar gave null, that is when the bar was not created;
    // otherwise the check mark was set above.
    case ID_VIEW_INSTRUMENT_BAR:
    case ID_VIEW_PHOTOMETRIC_BAR:
    case ID_VIEW_SCAN_BAR:
        ui->Enable(TRUE);
        ui->SetCheck(0);
        return TRUE;
    case ID_READ:
    case ID_READ_STANDARD:
    case ID_READ_SAMPLE:
    case ID_READ_SEP:
    case ID_CONNECT:
        ui->Enable(doc && doc->Reading().OnUpdateAcquire() ? TRUE : FALSE);
        return TRUE;
    case ID_STOP:
    case ID_DISCONNECT:
    case ID_STOP_ACQUISITION:
        ui->Enable(doc && doc->Reading().OnUpdateStop() ? TRUE : FALSE);
        return TRUE;
    case ID_SEP_MODE:
        ui->Enable(doc ? TRUE : FALSE);
        ui->SetCheck(doc && doc->Panes().IsSepMode() ? 1 : 0);
        return TRUE;
    case ID_GRAPH_Y_CONCENTRATION:
        ui->Enable(doc && doc->Calibration().HasCurveColumn() ? TRUE : FALSE);
        ui->SetCheck(doc && doc->Graphs().GetSampleGraphYAxisType() == CPhotoDoc::YConcentration ? 1 : 0);
        return TRUE;
    case ID_GRAPH_Y_READING:
        ui->Enable(doc ? TRUE : FALSE);
        // Without a calibration column the reading is the only axis there is, so it is checked
        // whatever type the graph has stored.
        ui->SetCheck(doc && (!doc->Calibration().HasCurveColumn() ||
                             doc->Graphs().GetSampleGraphYAxisType() == CPhotoDoc::YReading)
                         ? 1
                         : 0);
        return TRUE;
    case ID_VIEW_PHOTOMETER_STATUS: {
        IPhotometerStatus* status = doc ? doc->StatusBar().GetPhotometerStatus() : nullptr;
        ui->Enable(status ? TRUE : FALSE);
        ui->SetCheck(status && status->IsVisible() == S_OK ? 1 : 0);
        return TRUE;
    }
    case ID_FILE_NEW:
        ui->Enable(doc ? TRUE : FALSE);
        return TRUE;
    case ID_FILE_OPEN:
        ui->Enable(doc && Files(*doc).CanOpen() ? TRUE : FALSE);
        return TRUE;
    case ID_FILE_SAVE: {
        BOOL notice = FALSE;
        ui->Enable(doc && Files(*doc).UpdateSave(notice) ? TRUE : FALSE);
        // The rights notice runs once this update is over.
        if (notice)
            QCoreApplication::postEvent(this, new CPhotoFrameMessage(WM_RIGHTS_NOTICE, 0, 0));
        return TRUE;
    }
    case ID_FILE_SAVE_AS:
        ui->Enable(doc && Files(*doc).UpdateSaveAs() ? TRUE : FALSE);
        return TRUE;
    default:
        break;
    }
    // From here on the first part that knows the id sets the item's state, and the main frame is
    // asked last.
    if (doc &&
        (CPhotoPrinting(*doc).OnUpdateCommand(id, ui) || doc->GetDocumentCommands().OnUpdateCommand(id, ui)))
        return TRUE;
    if (doc && doc->GetInstrumentCommands().OnUpdateCommand(id, ui))
        return TRUE;
    if (m_pActiveView && m_pActiveView->OnUpdateCommand(id, ui))
        return TRUE;
    return GetMDIFrame() && GetMDIFrame()->OnUpdateCommand(id, ui) ? TRUE : FALSE;
}

void CPhotoChildFrame::updateToolBars()
{
    updateBars({m_wndToolBar, m_wndInstrumentBar});
    // The status panes are shared by the windows of the main window, so an inactive one must not
    // write over the active one's texts.
    if (m_bActive)
        refreshStatusPanes();
}

void CPhotoChildFrame::refreshFileNamePane()
{
    CPhotoDoc* doc = GetPhotoDoc();
    // The index follows the list given to showStatusPanes: 0 is the file name, 1 the repeat and 2
    // the cell. A changed order there must be followed here and in refreshStatusPanes.
    QLabel* pane = statusPane(0);
    if (doc && pane)
        pane->setText(doc->GetInstrumentCommands().FileNamePane());
}

void CPhotoChildFrame::refreshStatusPanes()
{
    CPhotoDoc* doc = GetPhotoDoc();
    if (!doc)
        return;
    const CPhotoInstrumentCommands& commands = doc->GetInstrumentCommands();
    refreshFileNamePane();
    if (QLabel* pane = statusPane(1))
        pane->setText(commands.RepeatPane());
    if (QLabel* pane = statusPane(2)) {
        // CellPane returns the text and also says whether the pane is enabled; FALSE is the value
        // if it leaves the flag alone.
        BOOL enabled = FALSE;
        pane->setText(commands.CellPane(&enabled));
        pane->setEnabled(enabled != FALSE);
    }
}

} // namespace Photometric
