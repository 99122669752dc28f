// The spectrum frame's commands and their update handlers, and the names its views print under.
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"

#include "Container/Interfaces/ActionCmdUI.h"
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/Window/InstrumentToolBar.h"
#include "Spectro/Spectrum/Window/LegendBar.h"
#include "Spectro/Spectrum/Window/ManipView.h"
#include "Spectro/Spectrum/Window/MethodView.h"
#include "Spectro/Spectrum/Window/SpectrumModule.h"
#include "Spectro/Spectrum/Window/SpectrumView.h"
#include "Spectro/Spectrum/Window/WindowShared.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

namespace Spectrum {

namespace {

// The processing panes that the Operation menu shows.
struct Operation {
    UINT id;
    const QMetaObject* pane;
    // String id of the title that the processing view gets together with the pane.
    UINT caption;
    // Counts only while the document's security is on; see OnUpdateOperation.
    UINT right;
    bool activeGraph; // the graph shows the active spectrum afterwards
};
const Operation kOperations[] = {
    {ID_OP_DATA_LIST, &CDataList::staticMetaObject, IDS_PANE_DATA_LIST, RIGHT_DATA_LIST, false},
    {ID_OP_MANIPULATOR, &CManipulator::staticMetaObject, IDS_PANE_MANIPULATOR, RIGHT_MANIPULATOR, false},
    {ID_OP_PEAK_FINDER, &CPeakFinder::staticMetaObject, IDS_PANE_PEAK_FINDER, RIGHT_PEAK_FINDER, false},
    {ID_OP_POINT_FINDER, &CPointFinder::staticMetaObject, IDS_PANE_POINT_FINDER, RIGHT_POINT_FINDER, true},
    {ID_OP_PEAK_AREA, &CAreameter::staticMetaObject, IDS_PANE_PEAK_AREA, RIGHT_PEAK_AREA, true},
    {ID_OP_SPLICER, &CSplicer::staticMetaObject, IDS_PANE_SPLICER, RIGHT_SPLICER, true},
};

// Null for an id outside the table, which is also how OnCommand and OnUpdateCommand tell whether
// an id is an operation at all.
const Operation* findOperation(UINT id)
{
    for (const Operation& op : kOperations)
        if (op.id == id)
            return &op;
    return nullptr;
}

// The printable names of the graph tabs and of the processing panes.
const char* const kGraphNames[] = {"Active Spectrum Graph", "Overlay Spectrum Graph",
                                   "Stacked Spectrum Graph"};
struct PaneName {
    const QMetaObject* pane;
    const char* name;
};
// The manipulator and the splicer have no entry, so GetActiveViewName returns an empty name while
// one of them is the active pane.
const PaneName kPaneNames[] = {
    {&CPeakFinder::staticMetaObject, "Peak Finder"},
    {&CAreameter::staticMetaObject, "Peak Area"},
    {&CPointFinder::staticMetaObject, "Point Finder"},
    {&CDataList::staticMetaObject, "Data List"},
};

// The View toggles of the three panes: the pane and the two others that must stay.
struct PaneToggle {
    UINT id;
    int pane;
};
const PaneToggle kPaneToggles[] = {
    {ID_VIEW_GRAPH, CSpectrumChildFrame::PaneGraph},
    {ID_VIEW_PROCESSING, CSpectrumChildFrame::PaneProcessing},
    {ID_VIEW_METHOD, CSpectrumChildFrame::PaneMethod},
};

} // namespace

// The cast is unchecked: whenever the frame has a module, it must be a CSpectrumModule. Without a
// module the right counts as granted.
BOOL CSpectrumChildFrame::rightEnabled(UINT right) const
{
    auto* module = static_cast<CSpectrumModule*>(m_pModule.get());
    return module ? (module->IsTokenEnabled(right) ? TRUE : FALSE) : TRUE;
}

// Offers the id in a fixed order: edit commands, container commands, operations, the window's own
// commands, then the document and at last the main frame. The first that recognises the id ends
// the search. An edit command counts as handled even when no view is active.
BOOL CSpectrumChildFrame::OnCommand(UINT id)
{
    // Makes the module's resources current until the function returns, so whatever a command shows
    // finds its texts there.
    CTEVManageState state(moduleResources());
    BOOL handled = TRUE;
    if (CSpcBaseView::isEditCommand(id)) {
        if (m_pActiveView)
            m_pActiveView->OnEditCommand(id);
    } else if (RunContainerCommand(id)) {
    } else if (findOperation(id)) {
        OnOperation(id);
    } else {
        switch (id) {
        case ID_VIEW_INSTRUMENT_BAR:
            toggleBar(m_wndInstrumentBar);
            break;
        case ID_VIEW_SPECTRUM_BAR:
            toggleBar(m_wndToolBar);
            break;
        case ID_GRAPH_LEGEND:
            toggleBar(m_wndLegendBar);
            break;
        case ID_VIEW_GRAPH:
        case ID_VIEW_PROCESSING:
        case ID_VIEW_METHOD:
            for (const PaneToggle& t : kPaneToggles)
                if (t.id == id) {
                    // The update handler is asked first, so a command that arrives without a menu
                    // update still cannot hide the last pane: with only the graph shown,
                    // ID_VIEW_GRAPH comes back disabled and nothing happens.
                    CCmdUI ui(id);
                    OnUpdateCommand(id, &ui);
                    if (ui.enabled())
                        ShowPane(t.pane, !IsPaneShown(t.pane));
                }
            break;
        case ID_GRAPH_ACTIVE:
        case ID_GRAPH_OVERLAY:
        case ID_GRAPH_STACKED:
            // The three graph ids must stay consecutive and in tab order, because the distance
            // from ID_GRAPH_ACTIVE is the mode: ID_GRAPH_ACTIVE gives 0 and ID_GRAPH_ACTIVE + 2
            // gives 2, the stacked graph.
            SelectGraphMode(int(id - ID_GRAPH_ACTIVE));
            break;
        case ID_GRAPH_AUTOSCALE:
            if (m_pGraphView)
                m_pGraphView->AutoScaleGraph();
            break;
        case ID_GRAPH_CUSTOMIZE:
            if (m_pGraphView)
                m_pGraphView->CustomizeGraph();
            break;
        case ID_VIEW_PROPERTIES: {
            // The document's rights decide, as they do for the menu item.
            CCmdUI ui(id);
            OnUpdateCommand(id, &ui);
            if (ui.enabled())
                ShowProperties(1, TRUE);
            break;
        }
        default: {
            CSpectrumDoc* doc = GetSpectrumDoc();
            handled = doc && doc->OnDocumentCommand(id) ? TRUE : FALSE;
            // What neither the window nor its document runs is the main frame's (Exit, say). It runs
            // once this command has returned: Exit destroys this frame.
            if (!handled)
                handled = postToMainFrame(id) ? TRUE : FALSE;
        }
        }
    }
    // Runs after handled and unhandled commands alike, since a command may have changed what the
    // buttons and the Escape key should offer.
    updateToolBars();
    return handled;
}

// Sets the state of a menu item, button or status text, asking in the same order as OnCommand;
// keep the two in step when adding a command. FALSE means that there was no ui or that neither
// this frame, its document nor the main frame knows the id.
BOOL CSpectrumChildFrame::OnUpdateCommand(UINT id, CCmdUI* ui)
{
    if (!ui)
        return FALSE;
    if (CSpcBaseView::isEditCommand(id)) {
        // Without an active view, or when the view does not answer for the command, the item is
        // greyed rather than passed on.
        if (!m_pActiveView || !m_pActiveView->OnUpdateEditCommand(id, ui))
            ui->Enable(FALSE);
        return TRUE;
    }
    if (UpdateContainerCommand(id, ui))
        return TRUE;
    if (findOperation(id)) {
        OnUpdateOperation(id, ui);
        return TRUE;
    }
    switch (id) {
    case ID_VIEW_INSTRUMENT_BAR:
    case ID_VIEW_SPECTRUM_BAR:
    case ID_GRAPH_LEGEND: {
        QWidget* bar = id == ID_VIEW_INSTRUMENT_BAR ? static_cast<QWidget*>(m_wndInstrumentBar)
                       : id == ID_VIEW_SPECTRUM_BAR ? static_cast<QWidget*>(m_wndToolBar)
                                                    : static_cast<QWidget*>(m_wndLegendBar);
        // isVisible is also false while a parent widget is hidden, and a bar that does not exist
        // shows as unchecked.
        ui->SetCheck(bar && bar->isVisible() ? 1 : 0);
        ui->Enable(TRUE);
        return TRUE;
    }
    case ID_VIEW_GRAPH:
    case ID_VIEW_PROCESSING:
    case ID_VIEW_METHOD:
        for (const PaneToggle& t : kPaneToggles)
            if (t.id == id) {
                ui->SetCheck(IsPaneShown(t.pane) ? 1 : 0);
                // A pane may go only while another one stays.
                bool otherShown = false;
                // With graph and method shown, both items are enabled. Once the graph is hidden,
                // the method item finds no other pane and is disabled, while the graph item stays
                // enabled because the method is shown.
                for (int pane : {PaneGraph, PaneProcessing, PaneMethod})
                    if (pane != t.pane && IsPaneShown(pane))
                        otherShown = true;
                ui->Enable(otherShown ? TRUE : FALSE);
            }
        return TRUE;
    case ID_GRAPH_ACTIVE:
    case ID_GRAPH_OVERLAY:
    case ID_GRAPH_STACKED:
        ui->Enable(TRUE);
        // Relies on the same consecutive ids as SelectGraphMode's caller: the tab index is
        // compared with the id's distance from ID_GRAPH_ACTIVE.
        ui->SetCheck(m_pGraphView && m_pGraphView->GetCurrentTab() == int(id - ID_GRAPH_ACTIVE) ? 1 : 0);
        return TRUE;
    case ID_GRAPH_AUTOSCALE:
        // Autoscaling is offered for the active and overlay tabs, not for the stacked one or
        // without a graph view.
        ui->Enable(m_pGraphView && m_pGraphView->GetCurrentTab() != CSpectrumView::TabStacked);
        return TRUE;
    case ID_GRAPH_CUSTOMIZE:
        ui->Enable(TRUE);
        return TRUE;
    case ID_VIEW_PROPERTIES: {
        CSpectrumDoc* doc = GetSpectrumDoc();
        // The document has the first say; the item is enabled when there is no document or when it
        // leaves the id unanswered.
        if (!doc || !doc->OnUpdateDocumentCommand(id, ui))
            ui->Enable(TRUE);
        return TRUE;
    }
    // Here a string id doubles as the command id of the status text.
    case IDS_STATUS_ACTIVE:
        OnUpdateActiveDataSet(ui);
        return TRUE;
    case ID_FILE_NEW:
        ui->Enable(FALSE);
        return TRUE;
    default: {
        CSpectrumDoc* doc = GetSpectrumDoc();
        if (doc && doc->OnUpdateDocumentCommand(id, ui))
            return TRUE;
        // The last resort, matching postToMainFrame in OnCommand.
        return GetMDIFrame() && GetMDIFrame()->OnUpdateCommand(id, ui) ? TRUE : FALSE;
    }
    }
}

// Turns the table entry into a live pane, puts it in the processing view and uncovers that view if
// it was hidden. It does not check rights itself; OnUpdateOperation decides those.
void CSpectrumChildFrame::OnOperation(UINT id)
{
    const Operation* op = findOperation(id);
    CSpectrumDoc* doc = GetSpectrumDoc();
    if (!op || !doc)
        return;
    // The table holds only the pane's class. The document's panes supply the widget for it, and on
    // null the processing view keeps what it shows.
    QWidget* pane = doc->GetDocumentPanes().ActivatePane(*op->pane);
    if (pane && m_pManipView) {
        m_pManipView->SetActivePane(pane, op->caption);
        if (!IsPaneShown(PaneProcessing))
            ShowPane(PaneProcessing, TRUE);
    }
    // Independent of whether a pane came back: ID_OP_SPLICER switches to graph mode 0,
    // ID_OP_DATA_LIST leaves the graph as it is.
    if (op->activeGraph)
        SelectGraphMode(0);
}

// The caller must pass a ui; OnUpdateCommand has already turned null away.
void CSpectrumChildFrame::OnUpdateOperation(UINT id, CCmdUI* ui)
{
    const Operation* op = findOperation(id);
    CSpectrumDoc* doc = GetSpectrumDoc();
    if (!op || !doc || !doc->HasFiles()) {
        ui->Enable(FALSE);
        return;
    }
    // The right is asked for only when the document's security is on; otherwise every operation
    // starts out enabled.
    BOOL enable = !doc->IsSecurityEnabled() || rightEnabled(op->right);
    // Comes after the rights check so that it overrides it: in a GLP-compliant document the
    // splicer is off even for a user who holds its right.
    if (id == ID_OP_SPLICER && doc->IsGLPCompliant())
        enable = FALSE;
    ui->Enable(enable);
}

QString CSpectrumChildFrame::activeDataSetText() const
{
    CSpectrumDoc* doc = GetSpectrumDoc();
    const QString selected = doc ? doc->GetSelectedDataSet() : QString();
    // A missing document and an empty selection read alike: the status text with the word for none
    // in the name's place.
    if (selected.isEmpty())
        return windowString(IDS_STATUS_ACTIVE, windowString(IDS_NONE));
    QString name;
    FormatDataSetName(selected, name);
    return windowString(IDS_STATUS_ACTIVE, name);
}

void CSpectrumChildFrame::OnUpdateActiveDataSet(CCmdUI* ui)
{
    ui->Enable(TRUE);
    ui->SetText(activeDataSetText());
    // Writes the label directly as well as through the ui; statusPane may return null, and then
    // only the ui gets the text.
    if (QLabel* pane = statusPane(0))
        pane->setText(activeDataSetText());
}

// Empty for an inactive frame, for an active view that is none of the three and for a pane without
// a printable name, so callers must cope with an empty name.
QString CSpectrumChildFrame::GetActiveViewName() const
{
    if (!isActiveFrame())
        return QString();
    // The second test matters when both pointers are null: they compare equal, and without it the
    // missing graph view would be dereferenced.
    if (m_pActiveView == m_pGraphView && m_pGraphView) {
        const int tab = m_pGraphView->GetCurrentTab();
        // kGraphNames has three entries, so a tab of -1 or 3 gives an empty name instead of
        // reading outside the array.
        return tab >= 0 && tab < 3 ? QString::fromLatin1(kGraphNames[tab]) : QString();
    }
    if (m_pActiveView == m_pMethodView && m_pMethodView)
        return QStringLiteral("Method");
    if (m_pActiveView == m_pManipView && m_pManipView) {
        QWidget* pane = nullptr;
        QString title;
        m_pManipView->GetActivePane(&pane, title);
        // inherits also accepts classes derived from the listed one, and the first match wins.
        for (const PaneName& p : kPaneNames)
            if (pane && pane->metaObject()->inherits(p.pane))
                return QString::fromLatin1(p.name);
    }
    return QString();
}

void CSpectrumChildFrame::updateToolBars()
{
    if (m_wndToolBar)
        UpdateActions(m_wndToolBar->actions());
    if (m_wndInstrumentBar)
        UpdateActions(m_wndInstrumentBar->actions());
    // Outside the bar checks, so the Escape key follows the accessory even when a bar is missing.
    updateEscapeKey();
}

void CSpectrumChildFrame::connectMenus()
{
    // The instrument menu's items follow the tool bar's states.
    CModuleChildFrame::connectMenus("spectrumMenu", [this](QMenu* popup) {
        // Only the popup marked with the instrumentMenu property is rebuilt. BuildMenu clears it
        // first, so repeated calls do not pile up items.
        if (popup->property("instrumentMenu").toBool() && m_wndInstrumentBar)
            m_wndInstrumentBar->BuildMenu(popup);
    });
}

} // namespace Spectrum
