/*
 * Joins the kinetics document, its four panes, the tool bars, the legend and the instrument state
 * into one child window. CreateClient builds the splitter and panes, then InitialUpdateFrame runs
 * once to restore the layout, make the bars and connect menus and keys. Menu, document and worker
 * commands meet in OnCommand, and OnUpdateCommand answers for the same ids whether they are
 * enabled. SetInstrumentState keeps buttons, menu and keys on the same set of commands, and
 * OnFrameActivation takes and releases the bars, the property sheet and the instrument as the
 * window gains or loses activity.
 */
#include "Spectro/Kinetics/Window/KineChildFrame.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ActionCmdUI.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineControlEvents.h"
#include "Spectro/Kinetics/Document/KineManipulation.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/Kinetics/Measurement/KineInstrumentSide.h"
#include "Spectro/Kinetics/Measurement/KineticsRuns.h"
#include "Spectro/Kinetics/Window/InstrumentToolBar.h"
#include "Spectro/Kinetics/Window/KineBaseView.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/KineticsGraphView.h"
#include "Spectro/Kinetics/Window/KineticsModule.h"
#include "Spectro/Kinetics/Window/MMTableView.h"
#include "Spectro/Kinetics/Window/MainTableGraphView.h"
#include "Spectro/Kinetics/Window/ManipView.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/LegendBar.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneQuadrants.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Spectro/ModuleFramework/VariableSplitter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace Kinetics {

namespace {

using Spectrum::CTEVManageState;

const QString kPaneLayout = QStringLiteral("Pane Layout");
// Settings \ "ShowLegendBar": 0 once the user has hidden the legend bar.
const QString kSettings = QStringLiteral("Settings");
const QString kShowLegendBar = QStringLiteral("ShowLegendBar");
// The keys of one main window's kinetics frames.
const char kKeysName[] = "kineticsAccelerators";

// The panes are the splitter's quadrants, rows first; the command that toggles each.
static_assert(CKineChildFrame::kPaneCount == Spectrum::kQuadrantCount);
// Must stand in the order of the pane indexes, because paneOfToggle returns the position found
// here and ShowPane takes it as the pane.
const UINT kPaneToggles[CKineChildFrame::kPaneCount] = {
    ID_VIEW_OPERATION,
    ID_VIEW_MAIN_GRAPH,
    ID_VIEW_INFORMATION,
    ID_VIEW_ENZYME_GRAPH,
};

int paneOfToggle(UINT id)
{
    for (int i = 0; i < CKineChildFrame::kPaneCount; ++i)
        if (kPaneToggles[i] == id)
            return i;
    return -1;
}

// The Operations menu's commands and the right each needs while security is on.
struct Operation {
    UINT id;
    UINT right;
};
// While security is on, an id missing from this table is refused by IsOperationAllowed; while it
// is off the right numbers are not looked at. Membership also routes a command to OnOperation, so
// a new operation needs a row here and its handling there.
const Operation kOperations[] = {
    {ID_OP_DATA_LIST, 6},    {ID_OP_MANIPULATE, 10},     {ID_OP_PEAK_FINDER, 7},
    {ID_OP_POINT_FINDER, 8}, {ID_OP_PEAK_AREA, 9},       {ID_OP_SPLICER, 11},
    {ID_OP_MAIN_TABLE, 16},  {ID_OP_ACTIVITY_TABLE, 18}, {ID_INFO_ENZYME_TABLE, 17},
};

bool isInstrumentCommand(UINT id)
{
    // A plain range test, so the instrument ids must stay in one block from ID_CELL_BLANK to
    // ID_RESET_SIPPER; another id given a number inside it would be sent to the instrument side.
    return id >= ID_CELL_BLANK && id <= ID_RESET_SIPPER;
}

const Operation* findOperation(UINT id)
{
    for (const Operation& op : kOperations)
        if (op.id == id)
            return &op;
    return nullptr;
}

// The tab commands and the pane that shows each.
struct TabCommand {
    UINT first, last;
    int pane;
};
// Both ends belong to the range, and the distance from first is the tab number:
// ID_TMC_GRAPH_ACTIVE selects tab 0 of the time-course pane and the id one above it tab 1. The ids
// must therefore run without gaps in the order of the tabs.
const TabCommand kTabs[] = {
    {ID_INFO_METHOD, ID_INFO_EVENT_TABLE, CKineChildFrame::PaneInformation},
    {ID_TMC_GRAPH_ACTIVE, ID_TMC_GRAPH_STACKED, CKineChildFrame::PaneMainGraph},
    {ID_ENZ_GRAPH_ACTIVE, ID_ENZ_GRAPH_CUSTOM, CKineChildFrame::PaneEnzymeGraph},
};

using Container = Spectrum::CModuleChildFrame::ContainerCommand;
// The container's commands under the module's own ids (the shared ones are the framework's).
const Spectrum::CModuleChildFrame::ContainerCommandId kContainerCommands[] = {
    {ID_INSTRUMENT_ADD, Container::InstrumentAdd},
    {ID_INSTRUMENT_REMOVE, Container::InstrumentRemove},
    {ID_INSTRUMENT_CONFIGURE, Container::InstrumentConfigure},
    {ID_EDIT_OPTIONS, Container::EditOptions},
    {ID_EDIT_SECURITY, Container::EditSecurity},
    {ID_VIEW_OUTPUT, Container::ViewOutputWindow},
};

// The document's file commands, run when their update handler enables them.
struct DocCommand {
    UINT id;
    void (CKineticsDoc::*run)();
    void (CKineticsDoc::*update)(CCmdUI*);
};
// Each row ties a command to the rule that guards it; Save All shares the rule of Save, and the
// three print commands share one.
const DocCommand kDocCommands[] = {
    {ID_FILE_OPEN, &CKineticsDoc::OnFileOpen, &CKineticsDoc::OnUpdateFileOpen},
    {ID_FILE_SAVE, &CKineticsDoc::OnFileSave, &CKineticsDoc::OnUpdateFileSave},
    {ID_FILE_SAVE_ALL, &CKineticsDoc::OnFileSaveAll, &CKineticsDoc::OnUpdateFileSave},
    {ID_FILE_SAVE_AS, &CKineticsDoc::OnFileSaveAs, &CKineticsDoc::OnUpdateFileSaveAs},
    {ID_FILE_PROPERTIES, &CKineticsDoc::OnFileProperties, &CKineticsDoc::OnUpdateFileProperties},
    {ID_FILE_PRINT, &CKineticsDoc::OnFilePrint, &CKineticsDoc::OnUpdateFilePrint},
    {ID_FILE_PRINT_DIRECT, &CKineticsDoc::OnFilePrintDirect, &CKineticsDoc::OnUpdateFilePrint},
    {ID_FILE_PRINT_PREVIEW, &CKineticsDoc::OnFilePrintPreview, &CKineticsDoc::OnUpdateFilePrint},
};

const DocCommand* findDocCommand(UINT id)
{
    for (const DocCommand& c : kDocCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

// The kinetics tool bar: the file, edit and window commands, with the style's pictures.
struct ToolButton {
    UINT command;
    QStyle::StandardPixmap picture;
    const char* tip;
};
// A row with command 0 becomes a separator; its picture and tip are not used.
const ToolButton kToolButtons[] = {
    {ID_FILE_OPEN, QStyle::SP_DialogOpenButton, "Open"},
    {ID_FILE_SAVE, QStyle::SP_DialogSaveButton, "Save"},
    {ID_FILE_PRINT, QStyle::SP_FileIcon, "Print"},
    {0, QStyle::SP_CustomBase, nullptr},
    {ID_EDIT_UNDO, QStyle::SP_ArrowBack, "Undo"},
    {ID_EDIT_REDO, QStyle::SP_ArrowForward, "Redo"},
    {0, QStyle::SP_CustomBase, nullptr},
    {ID_EDIT_METHOD, QStyle::SP_FileDialogDetailedView, "Method"},
    {ID_SETTINGS, QStyle::SP_FileDialogInfoView, "Settings"},
    {ID_VIEW_PROPERTIES, QStyle::SP_FileDialogContentsView, "Properties"},
};

// The keys that the frame gives to the commands (the others are the menus').
bool frameKey(const KineAccelerator& a)
{
    // The range is the one isInstrumentCommand tests, with the next pane command added;
    // installKeys uses this to pick which table records become window keys.
    return (a.command >= ID_CELL_BLANK && a.command <= ID_RESET_SIPPER) || a.command == ID_NEXT_PANE;
}

} // namespace

CKineChildFrame::CKineChildFrame() : CModuleChildFrame(kContainerCommands, kSharedContainerCommands)
{
    setObjectName(QStringLiteral("KineChildFrame"));
    // With the frame as context object, Qt drops the connection when the frame is destroyed, so
    // the application's signal cannot reach a dead frame.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

CKineChildFrame::~CKineChildFrame()
{
    // The layout is saved first, while the splitter and panes are still there to ask. A frame that
    // never went through InitialUpdateFrame has no restored layout and writes nothing.
    if (m_bCreated)
        writePaneLayout();
    // Leaves as an ordinary deactivation would: the instrument is released, a sheet hidden by this
    // frame comes back, and the bars are hidden before deleteBars removes them.
    OnFrameActivation(FALSE);
    // CreateClient handed the document this frame as its settings views, so the pointer is taken
    // back before the frame goes.
    if (CKineticsDoc* doc = GetKineticsDoc())
        doc->SetSettingsViews(nullptr);
    // The bars live in the main window; they go with the frame.
    deleteBars();
}

CKineticsDoc* CKineChildFrame::GetKineticsDoc() const
{
    return qobject_cast<CKineticsDoc*>(GetActiveDocument());
}

void CKineChildFrame::SetModule(IKineModPtr* module)
{
    m_pModule = ComPtr<IKineModPtr>(module);
}

CKineBaseView* CKineChildFrame::view(int index) const
{
    // An index out of range gives null, as does a pane already destroyed, since m_views holds
    // QPointers; callers have to allow for that.
    return index >= 0 && index < kPaneCount ? m_views[size_t(index)].data() : nullptr;
}

QWidget* CKineChildFrame::CreateClient(CKineticsDoc* document)
{
    CTEVManageState state(moduleResources());
    m_client = document;
    m_wndSplitter = new Spectrum::CVariableSplitterWnd;
    m_wndSplitter->Create(this, ID_SPLITTER, Spectrum::CVariableSplitterWnd::ColumnsFirst);
    m_views[PaneOperation] = new CManipView(document, m_wndSplitter);
    m_views[PaneMainGraph] = new CMainTableGraphView(document, m_wndSplitter);
    m_views[PaneInformation] = new CMMTableView(document, m_wndSplitter);
    m_views[PaneEnzymeGraph] = new CKineticsGraphView(document, m_wndSplitter);
    const QString names[kPaneCount] = {QStringLiteral("OperationPane"), QStringLiteral("TimeCourseGraphPane"),
                                       QStringLiteral("InformationPane"), QStringLiteral("EnzymeGraphPane")};
    for (int i = 0; i < kPaneCount; ++i) {
        m_views[size_t(i)]->setObjectName(names[i]);
        Spectrum::AddQuadrant(m_wndSplitter, i, m_views[size_t(i)]);
    }
    if (document) {
        connect(document, &CKineticsDoc::frameCommand, this, [this](UINT id) { OnCommand(id); });
        connect(document, &CKineticsDoc::controlPrintRequested, document, &CKineticsDoc::OnControlPrint);
        document->SetSettingsViews(this);
        // Normalising shows its result on the overlay tab.
        document->GetManipulation().SetOverlayTabShower([frame = QPointer<CKineChildFrame>(this)] {
            // The callback is held outside the frame, so the guarded pointer is tested before use
            // in case the frame has gone.
            if (!frame)
                return;
            frame->ShowPane(PaneMainGraph, TRUE);
            if (auto* graphs = qobject_cast<CMainTableGraphView*>(frame->view(PaneMainGraph)))
                graphs->SelectTab(CMainTableGraphView::TabOverlay);
        });
    }
    return m_wndSplitter;
}

BOOL CKineChildFrame::InitialUpdateFrame()
{
    // ActivateFrame calls this whenever the frame is activated through it; the flag makes later
    // calls do nothing, so bars and connections are made once.
    if (m_bCreated)
        return TRUE;
    m_bCreated = true;
    CTEVManageState state(moduleResources());
    if (const ComPtr<IKineModPtr> link = containerModule(CLSID_KineticsModule).as<IKineModPtr>())
        link->SetChildFrame(this);
    m_regKey = std::make_unique<CKineModuleRegKey>();
    for (int i = 0; i < kPaneCount; ++i) {
        int shown = 1;
        // Pane i is stored under value 2 + i, so the four panes use 2 to 5, the same numbers
        // writePaneLayout writes. The default of 1 shows the pane.
        m_regKey->GetInt(SectionPaneLayout, 2 + i, shown, 1);
        ShowPane(i, shown != 0);
    }
    // Shown and hidden panes are settled first; the splitter's own layout is read after that, and
    // left out when the registry key is not open.
    if (m_regKey->isOpen())
        m_wndSplitter->LoadLayout(&m_regKey->key(), kPaneLayout, true);

    int legendShown = 1;
    m_regKey->GetRegistryInt(kSettings, kShowLegendBar, legendShown, 1);
    m_bLegendShown = legendShown != 0;

    QWidget* owner = mainWindow();
    createBars(owner);
    // The legend is docked, at a starting width of 160, only when registerWithContainer succeeds
    // and the owner is a QMainWindow.
    if (registerWithContainer(m_wndLegendBar, {UINT(IDR_KINETICS_TYPE), UINT(IDR_DATE_TIME_IMAGES),
                                               UINT(IDR_INSTRUMENT_MENU_IMAGES)}))
        if (auto* main = qobject_cast<QMainWindow*>(owner)) {
            main->addDockWidget(Qt::RightDockWidgetArea, m_wndLegendBar);
            main->resizeDocks({m_wndLegendBar}, {160}, Qt::Horizontal);
        }
    acquireMenuHandler();

    connectMenus();
    installKeys();
    // Must come after createBars, since SetInstrumentState returns at once without an instrument
    // bar. Besides the buttons it fills m_accelerators, which holds no keys until this first call.
    SetInstrumentState(CInstrumentToolBar::NotConnected, 0, CInstrumentToolBar::NoAccessory);
    followActivation();
    sizeToWorkArea();
    for (const QPointer<CKineBaseView>& v : m_views)
        v->OnInitialUpdate();
    // The time-course graph starts as the active pane, so view commands have a target before the
    // user has clicked anywhere.
    SetActiveView(m_views[PaneMainGraph]);
    return TRUE;
}

void CKineChildFrame::createBars(QWidget* owner)
{
    auto* main = qobject_cast<QMainWindow*>(owner);
    m_wndToolBar = makeBar<QToolBar>(owner, kineticsString(IDS_KINETICS_TOOLBAR));
    m_wndToolBar->setObjectName(QStringLiteral("KineticsToolBar"));
    m_wndToolBar->setIconSize(QSize(16, 16));
    for (const ToolButton& b : kToolButtons) {
        if (b.command == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* a = m_wndToolBar->addAction(m_wndToolBar->style()->standardIcon(b.picture),
                                             QString::fromLatin1(b.tip));
        a->setProperty(kCommandId, b.command);
    }

    m_wndInstrumentBar = makeBar<CInstrumentToolBar>(owner, kineticsString(IDS_INSTRUMENT_TOOLBAR));
    m_wndInstrumentBar->LoadCommandNames(sharedMenu());

    m_wndLegendBar = new Spectrum::CLegendBar;
    ownBar(m_wndLegendBar);
    m_wndLegendBar->Create(owner, 0x4100, ID_LEGEND_BAR, kineticsString(IDS_LEGEND_CAPTION),
                           ID_LEGEND_CONTROL);
    m_wndLegendBar->setObjectName(QStringLiteral("KineticsLegendBar"));
    // Its own close button hides it as the user's choice too.
    m_wndLegendBar->installEventFilter(this);
    if (m_client)
        m_client->GetTmcViews().SetLegend(m_wndLegendBar->legend());
    if (main) {
        main->addToolBar(Qt::TopToolBarArea, m_wndToolBar);
        main->addToolBar(Qt::BottomToolBarArea, m_wndInstrumentBar);
        // The bars start hidden and appear through ShowModuleBars when the window is activated, so
        // setting up a frame does not by itself put its bars beside those of another window.
        m_wndToolBar->hide();
        m_wndInstrumentBar->hide();
        m_wndLegendBar->hide();
    }
}

void CKineChildFrame::ActivateFrame(int showCommand)
{
    InitialUpdateFrame();
    TevUI::CMDIChildWnd::ActivateFrame(showCommand);
}

// ---- Panes --------------------------------------------------------------------------------------

void CKineChildFrame::ShowPane(int index, BOOL show)
{
    CKineBaseView* v = view(index);
    if (!v || !m_wndSplitter)
        return;
    Spectrum::ShowQuadrant(m_wndSplitter, index, v, show);
    m_wndSplitter->RecalcLayout();
}

BOOL CKineChildFrame::IsPaneVisible(int index) const
{
    return Spectrum::IsQuadrantShown(m_wndSplitter, index);
}

int CKineChildFrame::CountOtherVisiblePanes(int index) const
{
    return Spectrum::CountOtherShownQuadrants(m_wndSplitter, index);
}

void CKineChildFrame::writePaneLayout()
{
    if (!m_regKey || !m_wndSplitter)
        return;
    // Sizes go through the splitter and visibility through the numbered values below;
    // InitialUpdateFrame reads both back under the same names, so the two methods must change
    // together.
    if (m_regKey->isOpen())
        m_wndSplitter->SaveLayout(m_regKey->key(), kPaneLayout);
    for (int i = 0; i < kPaneCount; ++i)
        m_regKey->SetInt(SectionPaneLayout, 2 + i, IsPaneVisible(i) ? 1 : 0);
}

void CKineChildFrame::ActivateNextPane()
{
    const int current =
        std::max(0, int(std::find(m_views.begin(), m_views.end(), m_pActiveView) - m_views.begin()));
    // The search wraps round: from pane 2 with pane 3 hidden, step 1 gives 3 and is passed over,
    // step 2 gives (2 + 2) % 4 = 0. The last step comes back to the starting pane, so a single
    // visible pane is chosen again.
    for (int step = 1; step <= kPaneCount; ++step) {
        const int next = (current + step) % kPaneCount;
        if (IsPaneVisible(next)) {
            // A focus change makes the pane active through onFocusChanged, but Qt sends no
            // focusChanged signal when the pane already has the focus, so SetActiveView is called
            // as well.
            m_views[size_t(next)]->setFocus(Qt::ShortcutFocusReason);
            SetActiveView(m_views[size_t(next)]);
            return;
        }
    }
}

BOOL CKineChildFrame::ApplyDecimalsToViews()
{
    // A pane that refuses does not stop the loop; the others are still updated and the result
    // reports that one failed. ApplyMiscSettingsToViews and ApplyMethodToViews follow the same
    // rule.
    BOOL all = TRUE;
    for (const QPointer<CKineBaseView>& v : m_views)
        if (v && !v->ApplyDecimals())
            all = FALSE;
    return all;
}

BOOL CKineChildFrame::ApplyMiscSettingsToViews()
{
    if (Spectrum::CDTEVLegend* legend = m_wndLegendBar ? m_wndLegendBar->legend() : nullptr) {
        int format = 0;
        CKineModuleRegKey().GetInt(SectionSettings, ValueDataFormat, format, 0);
        legend->SetnDataSetNameFormat(short(format));
    }
    BOOL all = TRUE;
    for (const QPointer<CKineBaseView>& v : m_views)
        if (v && !v->ApplyMiscSettings())
            all = FALSE;
    return all;
}

BOOL CKineChildFrame::ApplyMethodToViews()
{
    BOOL all = TRUE;
    for (const QPointer<CKineBaseView>& v : m_views)
        if (v && !v->ApplyMethod())
            all = FALSE;
    return all;
}

// ---- Bars and the instrument state --------------------------------------------------------------

void CKineChildFrame::ShowModuleBars(BOOL show)
{
    if (!mainWindow())
        return;
    // Unlike the legend, these two bars are shown again at each activation, even after the user
    // has toggled one off.
    for (QWidget* bar :
         {static_cast<QWidget*>(m_wndToolBar.data()), static_cast<QWidget*>(m_wndInstrumentBar.data())})
        if (bar)
            bar->setVisible(show);
    // The legend comes back with the window only when the user has not hidden it.
    if (m_wndLegendBar)
        m_wndLegendBar->setVisible(show && m_bLegendShown);
    if (GetKineticsDoc())
        ShowPhotometerStatusWithWindow(show);
}

void CKineChildFrame::SetInstrumentState(int state, int subState, int mode)
{
    if (!m_wndInstrumentBar)
        return;
    // SetState must come first, as it works out the shown commands that the buttons, the menu and
    // the hidden list are read from. The keys are then reloaded from the whole table without the
    // hidden commands: with ID_START shown and ID_PAUSE, ID_CONNECT and ID_RESUME hidden, F9 is
    // left with ID_START.
    m_wndInstrumentBar->SetState(state, subState, mode);
    m_wndInstrumentBar->UpdateButtons();
    m_wndInstrumentBar->UpdateMenu(sharedMenu());
    QList<quint16> hidden;
    m_wndInstrumentBar->GetHiddenCommands(hidden);
    m_accelerators.LoadFiltered(IDR_KINETICS_TYPE, hidden);
    updateToolBars();
}

void CKineChildFrame::GetInstrumentState(int& state, int& subState, int& mode) const
{
    // Cleared first, so a frame without its bar reports zeros and not the caller's old values.
    state = subState = mode = 0;
    if (m_wndInstrumentBar)
        m_wndInstrumentBar->GetState(state, subState, mode);
}

UINT CKineChildFrame::commandOfWindowKey(QKeyCombination key) const
{
    return CommandOfKey(key);
}

UINT CKineChildFrame::CommandOfKey(QKeyCombination key) const
{
    // Answers from the filtered table, so the result follows the instrument state; 0 means the key
    // has no command at present. If several records are left for one key, the first in table order
    // wins.
    const QList<UINT> commands = m_accelerators.commandsOf(key);
    return commands.isEmpty() ? 0 : commands.front();
}

void CKineChildFrame::installKeys()
{
    QList<QKeyCombination> keys;
    // Taken from the whole module table and not from m_accelerators, so the set of installed keys
    // stays the same as the state changes; CommandOfKey tells which command a key means at
    // present. A key shared by several commands is installed once.
    for (const KineAccelerator& a : CKineAcceleratorTable::moduleTable())
        if (frameKey(a) && !keys.contains(a.key))
            keys.append(a.key);
    installWindowKeys(kKeysName, keys);
}

// ---- Commands -----------------------------------------------------------------------------------

BOOL CKineChildFrame::rightEnabled(UINT right) const
{
    // A frame without a module, or a module without ISecurity, enables every right.
    ComPtr<ISecurity> security = m_pModule ? m_pModule.as<ISecurity>() : ComPtr<ISecurity>();
    return security ? (security->IsTokenEnabled(right) ? TRUE : FALSE) : TRUE;
}

BOOL CKineChildFrame::IsOperationAllowed(UINT id) const
{
    CKineticsDoc* doc = GetKineticsDoc();
    if (!doc || !doc->IsSecurityEnabled())
        return TRUE;
    const Operation* op = findOperation(id);
    return op ? rightEnabled(op->right) : FALSE;
}

BOOL CKineChildFrame::IsInformationTab(int tab) const
{
    // A tab counts as shown only while its pane is visible, so the menu check goes off with the
    // pane, whatever tab is selected in it.
    const auto* info = qobject_cast<const CMMTableView*>(view(PaneInformation));
    return info && IsPaneVisible(PaneInformation) && info->GetCurrentTab() == tab ? TRUE : FALSE;
}

void CKineChildFrame::OnOperation(UINT id)
{
    // The enzyme table is a tab of the information pane and not a control of the operation pane,
    // so it is handled apart from the table below.
    if (id == ID_INFO_ENZYME_TABLE) {
        ShowPane(PaneInformation, TRUE);
        if (auto* info = qobject_cast<CMMTableView*>(view(PaneInformation)))
            info->SelectTab(CMMTableView::TabEnzymeTable);
        return;
    }
    // The control of the command, and whether the time-course graph pane turns to its Active tab.
    static const struct {
        UINT id;
        const QMetaObject* cls;
        bool activeTab;
    } kControls[] = {
        {ID_OP_DATA_LIST, &Spectrum::CDataList::staticMetaObject, false},
        {ID_OP_MANIPULATE, &Spectrum::CManipulator::staticMetaObject, false},
        {ID_OP_PEAK_FINDER, &Spectrum::CPeakFinder::staticMetaObject, false},
        {ID_OP_POINT_FINDER, &Spectrum::CPointFinder::staticMetaObject, true},
        {ID_OP_PEAK_AREA, &Spectrum::CAreameter::staticMetaObject, true},
        {ID_OP_SPLICER, &Spectrum::CSplicer::staticMetaObject, true},
        {ID_OP_MAIN_TABLE, &CKineMainGrid::staticMetaObject, true},
        {ID_OP_ACTIVITY_TABLE, &CActivity::staticMetaObject, false},
    };
    CKineticsDoc* doc = GetKineticsDoc();
    // Rows are matched by id and name the control by its Qt class. For ID_OP_SPLICER the operation
    // pane gets the splicer and the graph pane turns to its Active tab; for ID_OP_DATA_LIST the
    // graph's tab is left alone.
    for (const auto& c : kControls) {
        if (c.id != id)
            continue;
        if (doc)
            if (auto* operation = qobject_cast<CManipView*>(view(PaneOperation)))
                operation->SetActiveControl(doc->GetPanes().ShowControl(*c.cls));
        ShowPane(PaneOperation, TRUE);
        // The area meter's hatching takes the active graph's background.
        if (id == ID_OP_PEAK_AREA && doc)
            doc->GetEvents().OnActiveGraphColour();
        if (c.activeTab)
            if (auto* graphs = qobject_cast<CMainTableGraphView*>(view(PaneMainGraph)))
                graphs->SelectTab(CMainTableGraphView::TabActive);
    }
}

void CKineChildFrame::OnUpdateOperation(UINT id, CCmdUI* ui)
{
    CKineticsDoc* doc = GetKineticsDoc();
    if (id == ID_INFO_ENZYME_TABLE) {
        ui->SetCheck(IsInformationTab(CMMTableView::TabEnzymeTable) ? 1 : 0);
        if (doc)
            ui->Enable(IsOperationAllowed(id));
        return;
    }
    // Without files the operations below are disabled whatever the rights say; the enzyme table
    // above is not bound to this.
    if (!doc || !doc->GetTimeCourseManager()->HasFiles()) {
        ui->Enable(FALSE);
        return;
    }
    // While IsGLPMode holds, the splicer stays disabled even for a user who has its right.
    if (id == ID_OP_SPLICER && doc->IsGLPMode()) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(IsOperationAllowed(id));
}

BOOL CKineChildFrame::OnCommand(UINT id)
{
    CTEVManageState state(moduleResources());
    // TRUE means the id was taken, not that something ran: a disabled command also returns TRUE.
    // Only the two postToMainFrame calls can turn it to FALSE. The branches are tried in order and
    // the first that knows the id wins, so a new id must not fall into an earlier group.
    BOOL handled = TRUE;
    if (CKineBaseView::isViewCommand(id)) {
        if (m_pActiveView)
            m_pActiveView->OnCommand(id);
    } else if (RunContainerCommand(id)) {
    } else if (isInstrumentCommand(id) || id == ID_EDIT_METHOD) {
        // The document's commands run only while their update rule allows them (keys included).
        CKineticsDoc* doc = GetKineticsDoc();
        CCmdUI ui(id);
        if (doc && OnUpdateCommand(id, &ui) && ui.enabled()) {
            if (id == ID_EDIT_METHOD)
                doc->GetInstrumentSide().OnEditMethod();
            else if (!doc->GetInstrumentSide().OnInstrumentCommand(id))
                handled = postToMainFrame(id) ? TRUE : FALSE;
        }
    } else if (const DocCommand* command = findDocCommand(id)) {
        if (CKineticsDoc* doc = GetKineticsDoc()) {
            CCmdUI ui(id);
            (doc->*command->update)(&ui);
            // The rule is asked again at this point because the document's frameCommand signal and
            // the workers' messages arrive without a menu having shown the command as disabled.
            if (ui.enabled())
                (doc->*command->run)();
        }
    } else if (findOperation(id)) {
        CCmdUI ui(id);
        OnUpdateOperation(id, &ui);
        if (ui.enabled())
            OnOperation(id);
    } else if (const int pane = paneOfToggle(id); pane >= 0) {
        // The last visible pane stays.
        if (!IsPaneVisible(pane) || CountOtherVisiblePanes(pane) != 0)
            ShowPane(pane, !IsPaneVisible(pane));
    } else {
        const TabCommand* tab = nullptr;
        for (const TabCommand& t : kTabs)
            if (id >= t.first && id <= t.last)
                tab = &t;
        if (tab) {
            // The pane is brought into view before its tab is chosen. The pane tests in the three
            // conditions let just the view that owns the range act, so ID_INFO_METHOD selects tab
            // 0 of the information pane and leaves the graphs alone.
            ShowPane(tab->pane, TRUE);
            if (auto* graphs = qobject_cast<CMainTableGraphView*>(view(PaneMainGraph));
                graphs && tab->pane == PaneMainGraph)
                graphs->SelectTab(int(id - tab->first));
            if (auto* info = qobject_cast<CMMTableView*>(view(PaneInformation));
                info && tab->pane == PaneInformation)
                info->SelectTab(int(id - tab->first));
            if (auto* enzyme = qobject_cast<CKineticsGraphView*>(view(PaneEnzymeGraph));
                enzyme && tab->pane == PaneEnzymeGraph)
                enzyme->SelectTab(int(id - tab->first));
        } else if (id == ID_TMC_GRAPH_AUTOSCALE || id == ID_TMC_GRAPH_CUSTOMIZE) {
            if (auto* graphs = qobject_cast<CMainTableGraphView*>(view(PaneMainGraph)))
                graphs->OnGraphCommand(id);
        } else if (id == ID_ENZ_GRAPH_AUTOSCALE || id == ID_ENZ_GRAPH_CUSTOMIZE) {
            if (auto* enzyme = qobject_cast<CKineticsGraphView*>(view(PaneEnzymeGraph)))
                enzyme->OnGraphCommand(id);
        } else {
            switch (id) {
            case ID_VIEW_INSTRUMENT_BAR:
                toggleBar(m_wndInstrumentBar);
                break;
            case ID_VIEW_KINETICS_BAR:
                toggleBar(m_wndToolBar);
                break;
            case ID_TMC_GRAPH_LEGEND:
                toggleBar(m_wndLegendBar);
                // Read after the toggle, so the new visibility is what gets saved as the user's
                // choice.
                if (m_wndLegendBar)
                    keepLegendShown(m_wndLegendBar->isVisible());
                break;
            case ID_NEXT_PANE:
                ActivateNextPane();
                break;
            case ID_SETTINGS:
                if (CKineticsDoc* doc = GetKineticsDoc()) {
                    CCmdUI ui(id);
                    doc->OnUpdateSettings(&ui);
                    if (ui.enabled())
                        doc->OnSettings();
                }
                break;
            default:
                // What the window does not run is the main frame's (Exit, say), once this command
                // has returned.
                handled = postToMainFrame(id) ? TRUE : FALSE;
                break;
            }
        }
    }
    // A command can change what is enabled elsewhere, so the buttons are refreshed here for all
    // branches and not in each one.
    updateToolBars();
    // A command may have moved the cell changer; during a measurement its worker's messages tell.
    if (CKineticsDoc* doc = GetKineticsDoc(); doc && !doc->GetInstrumentSide().GetMeasurement())
        refreshCellPane();
    return handled;
}

BOOL CKineChildFrame::OnUpdateCommand(UINT id, CCmdUI* ui)
{
    if (!ui)
        return FALSE;
    // Groups are tested in the order OnCommand uses, so both methods put an id in the same group;
    // a new command needs its place in each. TRUE says the id was answered for, whether enabled or
    // not.
    if (CKineBaseView::isViewCommand(id)) {
        if (!m_pActiveView || !m_pActiveView->OnUpdateCommand(id, ui))
            ui->Enable(FALSE);
        return TRUE;
    }
    if (UpdateContainerCommand(id, ui))
        return TRUE;
    if (isInstrumentCommand(id) || id == ID_EDIT_METHOD) {
        CKineticsDoc* doc = GetKineticsDoc();
        if (!doc)
            ui->Enable(FALSE);
        else if (id == ID_EDIT_METHOD)
            doc->GetInstrumentSide().OnUpdateEditMethod(ui);
        else
            doc->GetInstrumentSide().OnUpdateInstrumentCommand(id, ui);
        return TRUE;
    }
    if (const DocCommand* command = findDocCommand(id)) {
        if (CKineticsDoc* doc = GetKineticsDoc())
            (doc->*command->update)(ui);
        else
            ui->Enable(FALSE);
        return TRUE;
    }
    if (findOperation(id)) {
        OnUpdateOperation(id, ui);
        return TRUE;
    }
    if (const int pane = paneOfToggle(id); pane >= 0) {
        ui->SetCheck(IsPaneVisible(pane) ? 1 : 0);
        // The last visible pane cannot be switched off. With just pane 0 shown, pane 0 counts no
        // others and is disabled, while hidden pane 1 counts one other and can be switched on.
        ui->Enable(CountOtherVisiblePanes(pane) != 0 ? TRUE : FALSE);
        return TRUE;
    }
    for (const TabCommand& t : kTabs)
        if (id >= t.first && id <= t.last) {
            if (t.pane == PaneInformation)
                ui->SetCheck(IsInformationTab(int(id - t.first)) ? 1 : 0);
            ui->Enable(TRUE);
            return TRUE;
        }
    if (id == ID_TMC_GRAPH_AUTOSCALE || id == ID_TMC_GRAPH_CUSTOMIZE) {
        auto* graphs = qobject_cast<CMainTableGraphView*>(view(PaneMainGraph));
        if (!graphs || !graphs->OnUpdateGraphCommand(id, ui))
            ui->Enable(FALSE);
        return TRUE;
    }
    if (id == ID_ENZ_GRAPH_AUTOSCALE || id == ID_ENZ_GRAPH_CUSTOMIZE) {
        auto* enzyme = qobject_cast<CKineticsGraphView*>(view(PaneEnzymeGraph));
        if (!enzyme || !enzyme->OnUpdateGraphCommand(id, ui))
            ui->Enable(FALSE);
        return TRUE;
    }
    switch (id) {
    case ID_VIEW_INSTRUMENT_BAR:
    case ID_VIEW_KINETICS_BAR:
    case ID_TMC_GRAPH_LEGEND: {
        QWidget* bar = id == ID_VIEW_INSTRUMENT_BAR ? static_cast<QWidget*>(m_wndInstrumentBar)
                       : id == ID_VIEW_KINETICS_BAR ? static_cast<QWidget*>(m_wndToolBar)
                                                    : static_cast<QWidget*>(m_wndLegendBar);
        ui->SetCheck(bar && bar->isVisible() ? 1 : 0);
        ui->Enable(TRUE);
        return TRUE;
    }
    case ID_NEXT_PANE:
        ui->Enable(TRUE);
        return TRUE;
    case ID_SETTINGS:
        if (CKineticsDoc* doc = GetKineticsDoc())
            doc->OnUpdateSettings(ui);
        else
            ui->Enable(FALSE);
        return TRUE;
    case ID_FILE_NEW:
        // The module offers no new document.
        ui->Enable(FALSE);
        return TRUE;
    default:
        // Ids unknown here are left to the main frame, matching the post in OnCommand; without a
        // main frame the answer is FALSE.
        return GetMDIFrame() && GetMDIFrame()->OnUpdateCommand(id, ui) ? TRUE : FALSE;
    }
}

void CKineChildFrame::updateToolBars()
{
    updateBars({m_wndToolBar, m_wndInstrumentBar});
}

void CKineChildFrame::connectMenus()
{
    CModuleChildFrame::connectMenus("kineticsMenu");
}

// ---- Activation and status panes ----------------------------------------------------------------

void CKineChildFrame::OnFrameActivation(BOOL active)
{
    m_bActive = active != FALSE;
    showStatusPanes(m_bActive);
    if (m_bCreated)
        ShowModuleBars(active);
    CKineticsDoc* doc = GetKineticsDoc();
    if (active) {
        // Without the Properties right the sheet goes while this window is the active one.
        if (doc && !doc->IsRightEnabled(RightProperties)) {
            // The flag records that this frame hid the sheet, so deactivation brings it back then
            // and leaves a sheet that was already closed alone.
            if (IsPinnedPropertySheetShown()) {
                HidePinnedPropertySheet();
                m_bSheetHidden = TRUE;
            }
        } else if (m_pActiveView) {
            // Coming from another window: the pane takes the sheet and the undo context.
            m_pActiveView->OnActivateView(TRUE, m_pActiveView, nullptr);
        }
        // The document holds the instrument while its window is the active one.
        if (doc)
            doc->GetInstrumentSide().RefreshInstrument();
        updateToolBars();
        refreshStatusPanes();
    } else {
        // Pairs with RefreshInstrument above: the instrument is held from activation to
        // deactivation, and the destructor comes through here too.
        if (doc)
            doc->GetInstrumentSide().ReleaseInstrument();
        if (m_bSheetHidden) {
            ShowPinnedPropertySheet();
            m_bSheetHidden = FALSE;
        }
    }
}

int CKineChildFrame::ActiveDataSetPaneWidth(int textWidth, int barWidth, int cellPaneWidth,
                                            int firstPaneTextWidth)
{
    // For text 200, bar 600, cell pane 80 and first text 300 the room is 600 - 80 - 300 - 30 =
    // 190, so the pane gets 190. With a first text of 580 the room is -90 and the result is 0.
    // When the first text is as wide as the bar or wider, the limit is not applied and 200 stands.
    int width = textWidth;
    if (barWidth > firstPaneTextWidth)
        width = std::min(width, barWidth - cellPaneWidth - firstPaneTextWidth - 30);
    return std::max(0, width);
}

QString CKineChildFrame::activeDataSetText() const
{
    // The active data set comes with the time-course views; until then there is none.
    return kineticsString(IDS_STATUS_ACTIVE_DATA_SET).replace(QLatin1String("%s"), kineticsString(IDS_NONE));
}

void CKineChildFrame::showStatusPanes(bool show)
{
    // The order of the list fixes the indexes used below: statusPane(0) is the active data set,
    // statusPane(1) the cell.
    CModuleChildFrame::showStatusPanes(show, {ID_STATUS_ACTIVE_DATA_SET, ID_STATUS_CELL});
}

void CKineChildFrame::refreshStatusPanes()
{
    QLabel* pane = statusPane(0);
    if (!mainWindow() || !pane)
        return;
    // The text goes in before fitStatusPanes, which measures it to set the width.
    pane->setText(activeDataSetText());
    fitStatusPanes();
    refreshCellPane();
}

void CKineChildFrame::fitStatusPanes()
{
    QMainWindow* main = mainWindow();
    QLabel* pane = statusPane(0);
    if (!main || !pane)
        return;
    const QFontMetrics metrics(pane->font());
    const int cell = statusPane(1) ? statusPane(1)->width() : 0;
    pane->setFixedWidth(
        ActiveDataSetPaneWidth(metrics.horizontalAdvance(pane->text()), main->statusBar()->width(), cell,
                               metrics.horizontalAdvance(main->statusBar()->currentMessage())));
}

void CKineChildFrame::refreshCellPane()
{
    QLabel* cell = statusPane(1);
    if (!cell)
        return;
    // A local CCmdUI serves as carrier: the instrument side writes its answer into it, and the
    // enabled state and text are then copied to the label.
    CCmdUI ui(ID_STATUS_CELL);
    if (CKineticsDoc* doc = GetKineticsDoc())
        doc->GetInstrumentSide().OnUpdateCellPosition(&ui);
    else
        ui.Enable(FALSE);
    cell->setEnabled(ui.enabled());
    cell->setText(ui.text());
}

void CKineChildFrame::onFocusChanged(QWidget* now)
{
    // Focus that belongs to none of the panes leaves the active pane as it was, so view commands
    // keep their target while a tool bar or dialog is in use.
    if (CKineBaseView* v = focusedView<CKineBaseView>(now, m_views))
        SetActiveView(v);
}

void CKineChildFrame::SetActiveView(CKineBaseView* v)
{
    if (!switchActiveView(m_pActiveView, v))
        return;
    // All panes are repainted, since the focus frame must go from the old one and appear on the
    // new.
    for (const QPointer<CKineBaseView>& each : m_views)
        if (each)
            each->update();
}

// ---- Messages -----------------------------------------------------------------------------------

void CKineChildFrame::keepLegendShown(bool shown)
{
    // Writes to the registry just when the choice changes; the new value also steers
    // ShowModuleBars at the next activation.
    if (m_bLegendShown == shown)
        return;
    m_bLegendShown = shown;
    CKineModuleRegKey().SetRegistryInt(kSettings, kShowLegendBar, shown ? 1 : 0);
}

bool CKineChildFrame::eventFilter(QObject* watched, QEvent* event)
{
    // ShowModuleBars hides the bar with setVisible, which sends no close event, so a change of
    // window is not mistaken for the user's choice. The event itself goes on to the base class.
    if (watched == m_wndLegendBar && event->type() == QEvent::Close)
        keepLegendShown(false);
    return CModuleChildFrame::eventFilter(watched, event);
}

bool CKineChildFrame::event(QEvent* event)
{
    if (event->type() == TEV_CONTAINER_EVENT) {
        OnContainerEvent(static_cast<TEVContainerEvent*>(event)->code());
        return true;
    }
    if (event->type() == CKineWorkerEvent::kType) {
        // The measurement workers' messages, the scan worker's end among them.
        OnWorkerMessage(*static_cast<Spectrum::CModuleMessage*>(event));
        return true;
    }
    return TevUI::CMDIChildWnd::event(event);
}

void CKineChildFrame::OnWorkerMessage(const Spectrum::CModuleMessage& message)
{
    CKineticsDoc* doc = GetKineticsDoc();
    switch (message.message) {
    case CKineWorkerEvent::MeasurementDone:
        // The document is told before the signal goes out, so a listener sees it after it has
        // dealt with the end of the measurement; the signal is sent without a document too.
        if (doc)
            doc->GetInstrumentSide().OnMeasurementDone(int(message.wParam), int(message.lParam));
        emit measurementDone(message.wParam, message.lParam);
        break;
    case CKineWorkerEvent::CellMoved:
        if (doc)
            doc->SetInstrumentCell(int(message.wParam));
        refreshCellPane();
        break;
    case CKineWorkerEvent::ShowText:
        if (doc)
            doc->ShowPhotometerText(UINT(message.wParam));
        break;
    case CKineWorkerEvent::AcquisitionPaused:
        if (doc)
            doc->GetRuns().OnAcquisitionPaused();
        emit acquisitionPaused();
        break;
    case CKineWorkerEvent::NotConnected:
        // Brings buttons, menu and keys back to the starting state set by InitialUpdateFrame.
        SetInstrumentState(CInstrumentToolBar::NotConnected, 0, CInstrumentToolBar::NoAccessory);
        break;
    case CKineWorkerEvent::Command:
        // wParam is the command id; going through OnCommand keeps the enable rules in force for
        // commands asked for by a worker.
        OnCommand(UINT(message.wParam));
        break;
    default:
        break;
    }
}

void CKineChildFrame::restartStatusBar()
{
    if (CKineticsDoc* doc = GetKineticsDoc())
        if (IPhotometerStatus* status = doc->GetPhotometerStatus()) {
            status->StopUpdate();
            status->StartUpdate();
        }
}

void CKineChildFrame::OnContainerEvent(int code)
{
    // The automatic save and the instrument's wrapper join with the document's file commands and
    // measuring; the status bar polls the current instrument again.
    switch (code) {
    // Both codes lead to the same restart; other container events have no effect here, and event
    // still reports them as handled.
    case TEV_EVENT_INSTRUMENT_CHANGED:
    case TEV_EVENT_INSTRUMENT_UPDATED:
        restartStatusBar();
        break;
    default:
        break;
    }
}

} // namespace Kinetics
