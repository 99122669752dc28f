/*
 * Carries what the hosted controls report (edits, marks, selections, results) into the document's
 * data sets and onto its graphs, and carries graph selections back to the control on display.
 * Connect ties a control's signals to slots here or on the enzyme object by window id; each slot
 * then looks up the graphs, panes and data sets afresh through the document, so it must cope with
 * one that is absent. Activity bounds are kept in seconds and converted only when they come from
 * or go to a graph. Many handlers answer TRUE even when they had nothing to do, so TRUE does not
 * mean that something changed.
 */
#include "Spectro/Kinetics/Document/KineControlEvents.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineEnzyme.h"
#include "Spectro/Kinetics/Document/KineManipulation.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/ModuleFramework/FileFilter.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QApplication>

#include <QFileDialog>
#include <QSignalBlocker>
#include <algorithm>

namespace Kinetics {

namespace {

using Spectrum::ControlEventWire;

// The events of the kinetics tables, by window id (the analysis controls' come through the
// framework's table). Events not listed are not handled.
const ControlEventWire kEventWires[] = {
    {ID_EVENT_TABLE, SIGNAL(Print()), SLOT(OnControlPrint())},
    {ID_ENZYME_TABLE, SIGNAL(Print(SHORT, QString)), SLOT(OnControlPrint())},
    {ID_MAIN_TABLE, SIGNAL(HighlightActivityRegion(QString, BOOL, double, double)),
     SLOT(OnHighlightActivityRegion(QString, BOOL, double, double))},
    {ID_MAIN_TABLE, SIGNAL(DisplayOnGraph(QString, BOOL)), SLOT(OnDisplayOnGraph(QString, BOOL))},
    {ID_MAIN_TABLE, SIGNAL(Properties(IUnknown*, QString)), SLOT(OnControlProperties(IUnknown*, QString))},
    {ID_MAIN_TABLE, SIGNAL(SampleIDModified(QString, QString)), SLOT(OnSampleIDModified(QString, QString))},
    {ID_MAIN_TABLE, SIGNAL(FactorModified(QString, double)), SLOT(OnFactorModified(QString, double))},
    {ID_MAIN_TABLE, SIGNAL(CorrectionFactorModified(QString, double)),
     SLOT(OnCorrectionFactorModified(QString, double))},
    {ID_MAIN_TABLE, SIGNAL(RemarkModified(QString, QString)), SLOT(OnRemarkModified(QString, QString))},
    {ID_MAIN_TABLE, SIGNAL(ActivityCalculated(QString, BOOL, double)),
     SLOT(OnActivityCalculated(QString, BOOL, double))},
    {ID_MAIN_TABLE, SIGNAL(DatasetSelected(QString)), SLOT(ActivateTmcDataSet(QString))},
    {ID_MAIN_TABLE, SIGNAL(EnableRangeSelection(BOOL, QString)),
     SLOT(OnMainTableEnableRangeSelection(BOOL, QString))},
    {ID_MAIN_TABLE, SIGNAL(RangeSelected(QString, double, double)),
     SLOT(OnMainTableRangeSelected(QString, double, double))},
    {ID_MAIN_TABLE, SIGNAL(HisoryCreated(QString, QString, LONG)),
     SLOT(AddTmcHistoryEvent(QString, QString, LONG))},

    {ID_ACTIVITY_TABLE, SIGNAL(SaveAs()), SLOT(OnActivityTableSaveAs())},
    {ID_ACTIVITY_TABLE, SIGNAL(Copy()), SLOT(OnActivityTableCopy())},
    {ID_ACTIVITY_TABLE, SIGNAL(Properties(IUnknown*, QString)),
     SLOT(OnControlProperties(IUnknown*, QString))},

    {ID_ENZYME_TABLE, SIGNAL(Properties(IUnknown*, QString)), SLOT(OnControlProperties(IUnknown*, QString))},

    {ID_EVENT_TABLE, SIGNAL(DatasetSelected(QString)), SLOT(ActivateTmcDataSet(QString))},
    {ID_EVENT_TABLE, SIGNAL(SaveAs()), SLOT(OnEventTableSaveAs())},
    {ID_EVENT_TABLE, SIGNAL(Copy()), SLOT(OnEventTableCopy())},
    {ID_EVENT_TABLE, SIGNAL(Properties(IUnknown*, QString)), SLOT(OnControlProperties(IUnknown*, QString))},
    {ID_EVENT_TABLE, SIGNAL(HighlightStatusChanged(QString, LONG, BOOL)), SLOT(Ignore())},
};

// The enzyme table's events that the enzyme side (CKineEnzyme) handles.
const ControlEventWire kEnzymeWires[] = {
    {ID_ENZYME_TABLE, SIGNAL(New()), SLOT(OnNewEnzymeDataSetEvent())},
    {ID_ENZYME_TABLE, SIGNAL(Inhibitor()), SLOT(OnEnzymeTableSwitched())},
    {ID_ENZYME_TABLE, SIGNAL(Hill()), SLOT(OnEnzymeTableSwitched())},
    {ID_ENZYME_TABLE, SIGNAL(EnzymeFit()), SLOT(OnEnzymeTableSwitched())},
    {ID_ENZYME_TABLE, SIGNAL(DatasetSelected(SHORT, SHORT, QString)),
     SLOT(OnEnzymeDatasetSelected(SHORT, SHORT, QString))},
    {ID_ENZYME_TABLE, SIGNAL(Load(SHORT, QString)), SLOT(OnEnzymeLoadActivity(SHORT, QString))},
    {ID_ENZYME_TABLE, SIGNAL(DataUpdated(SHORT, SHORT, QString, QString, SHORT)),
     SLOT(OnEnzymeDataUpdated(SHORT, SHORT, QString, QString, SHORT))},
    {ID_ENZYME_TABLE, SIGNAL(TransTypeChanged(SHORT, SHORT, QString)),
     SLOT(OnEnzymeTransTypeChanged(SHORT, SHORT, QString))},
};

// Data set names match without regard to letter case, so "Run1" and "RUN1" are one set; a plain ==
// here would drop marks for a set whose name comes back in another case.
bool sameDataSetName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

CKineControlEvents::CKineControlEvents(CKineticsDoc& document)
    : Spectrum::CControlEventSink(ID_AREA_METER), m_doc(document)
{
}

CKineControlEvents::~CKineControlEvents() = default;

// Turns the interface pointer into its control object and leaves the wiring to ConnectWindow. A
// null control is passed on as a null source.
int CKineControlEvents::Connect(IUnknown* control, UINT id)
{
    return ConnectWindow(control ? TevOcx::CTevOleControl::FromUnknown(control) : nullptr, id);
}

// Sums the connections from three sources: the framework's analysis controls, the tables' events
// handled here, and the enzyme table's events handled by the enzyme object. The enzyme table has
// rows in both local tables, so its Print and Properties signals end here while its data signals
// go to CKineEnzyme.
int CKineControlEvents::ConnectWindow(QObject* source, UINT id)
{
    return ConnectAnalysisControl(source, id) +
           Spectrum::ConnectControlEvents(source, this, id, kEventWires) +
           Spectrum::ConnectControlEvents(source, &m_doc.GetEnzyme(), id, kEnzymeWires);
}

// Gives the control on display only if it is of the class, or derived from it, and really visible;
// otherwise null. Handlers use it to ask whether a tool is in use before they change a graph's
// selection for it.
QWidget* CKineControlEvents::shownPane(const QMetaObject& cls) const
{
    QWidget* pane = m_doc.GetPanes().GetShownControl();
    return pane && pane->metaObject()->inherits(&cls) && pane->isVisible() ? pane : nullptr;
}

// Serves both the event table's Print() and the enzyme table's Print(SHORT, QString). Qt lets a
// slot take fewer arguments than its signal, so the enzyme table's arguments are dropped.
void CKineControlEvents::OnControlPrint()
{
    emit m_doc.controlPrintRequested();
}

BOOL CKineControlEvents::ActivateTmcDataSet(const QString& name)
{
    return m_doc.GetTmcViews().ActivateTmcDataSet(name);
}

// Bound to the main table's signal spelled "HisoryCreated". Signal signatures are matched as text
// at run time, so correcting the spelling in the wiring table alone would lose the connection.
BOOL CKineControlEvents::AddTmcHistoryEvent(const QString& name, const QString& text, LONG category)
{
    return m_doc.GetTmcViews().AddTmcHistoryEvent(name, text, category);
}

BOOL CKineControlEvents::OnControlProperties(IUnknown* control, const QString& caption)
{
    // attach takes over the reference TEVGetContainer hands out without adding another, so the
    // ComPtr's release balances it.
    const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<IPinnedOlePropertySheet> sheet;
    if (!container || FAILED(container->GetPinnedPropertySheet(sheet.put())) || !sheet)
        return TRUE;
    // Must stay in scope until SetObjects returns, as both the caption text and the sheet are
    // handled under the module's own strings.
    Spectrum::CTEVManageState state(KineticsDocStrings());
    sheet->SetObjects(control, KineticsDocText(IDS_CONTROL_PROPERTIES).arg(caption), TRUE, TRUE);
    return TRUE;
}

// ---- Marks on the graphs ---------------------------------------------------------------------

BOOL CKineControlEvents::OnAddArea(const QString& name, SHORT area, double start, double end, LONG colour,
                                   SHORT hatch, BOOL zeroBaseline)
{
    // An area is drawn only when its data set is the active one; areas reported for other sets are
    // ignored without an error.
    CTmcCustomGraph* active = m_doc.GetTmcViews().GetTmcActiveGraph();
    if (!active || !sameDataSetName(name, m_doc.GetTmcActiveName()))
        return TRUE;
    active->AddRegion(name, area, start, end, short(zeroBaseline), colour, hatch);
    // The selection follows the new area only while the area meter is visible, so an area added in
    // the background leaves the selection of another tool alone.
    if (shownPane(Spectrum::CAreameter::staticMetaObject))
        active->SetSelection(start, end);
    active->InvalidateGraph();
    return TRUE;
}

BOOL CKineControlEvents::OnUpdateArea(const QString& name, SHORT area, double start, double end, LONG colour,
                                      SHORT hatch, BOOL zeroBaseline)
{
    CTmcCustomGraph* active = m_doc.GetTmcViews().GetTmcActiveGraph();
    if (!active || !sameDataSetName(name, m_doc.GetTmcActiveName()))
        return TRUE;
    // Same conditions as in OnAddArea: the set must be active, and the selection moves only with a
    // visible area meter.
    active->UpdateRegion(name, area, start, end, short(zeroBaseline), colour, hatch);
    if (shownPane(Spectrum::CAreameter::staticMetaObject))
        active->SetSelection(start, end);
    active->InvalidateGraph();
    return TRUE;
}

BOOL CKineControlEvents::OnRemoveArea(const QString& name, SHORT area, double start, double end)
{
    // Unlike adding and updating, removal does not compare the name with the active data set; the
    // graph is given the name and bounds and finds the region itself.
    if (CTmcCustomGraph* active = m_doc.GetTmcViews().GetTmcActiveGraph()) {
        active->RemoveRegion(name, area, start, end);
        active->InvalidateGraph();
    }
    return TRUE;
}

// Starts or ends range selection on the active graph alone. Without a name no selection can start,
// so an empty name only serves to clear the highlight when the state is off. A name the document
// does not know changes nothing, even when the state is off.
BOOL CKineControlEvents::OnEnableRangeSelection(BOOL state, const QString& name)
{
    CTmcCustomGraph* active = m_doc.GetTmcViews().GetTmcActiveGraph();
    if (name.isEmpty()) {
        if (!state && active)
            active->ClearHighlight();
        return TRUE;
    }
    if (!active || !m_doc.GetTimeCourseManager()->HasDataSetName(name))
        return TRUE;
    // Cleared in both cases: switching off needs nothing more, and switching on must not leave the
    // previous highlight beside the new selection.
    active->ClearHighlight();
    if (state)
        active->BeginSelection(name, SpectrumGraph::SelectRange);
    active->InvalidateGraph();
    return TRUE;
}

// Works on the active and the overlay graph together, either of which may be missing. Switching on
// needs a known data set name; switching off ignores the name and clears both graphs.
BOOL CKineControlEvents::OnEnablePointSelection(BOOL state, const QString& name)
{
    CTmcCustomGraph* graphs[] = {m_doc.GetTmcViews().GetTmcActiveGraph(),
                                 m_doc.GetTmcViews().GetTmcOverlayGraph()};
    if (state) {
        if (name.isEmpty() || !m_doc.GetTimeCourseManager()->HasDataSetName(name))
            return TRUE;
        for (CTmcCustomGraph* graph : graphs)
            if (graph) {
                graph->ClearHighlight();
                graph->BeginSelection(name, SpectrumGraph::SelectPoint);
                graph->InvalidateGraph();
            }
        return TRUE;
    }
    for (CTmcCustomGraph* graph : graphs)
        if (graph) {
            graph->ClearHighlight();
            graph->InvalidateGraph();
        }
    return TRUE;
}

// Hands a range drawn on a graph to whichever control is on display, chosen by its class. The area
// meter takes it as it is, the splicer and the point finder need an active data set as well, and
// the main table stores it as the activity region. Any other control ignores the range.
BOOL CKineControlEvents::OnGraphRangeSelected(double start, double end)
{
    QWidget* shown = m_doc.GetPanes().GetShownControl();
    if (!shown)
        return TRUE;
    const QString active = m_doc.GetTmcActiveName();
    if (auto* area = qobject_cast<Spectrum::CAreameter*>(shown)) {
        area->SetRange(start, end);
    } else if (auto* points = qobject_cast<Spectrum::CPointFinder*>(shown)) {
        if (active.isEmpty())
            return TRUE;
        // A point has one position, so only the start of the range becomes the point's x value.
        points->AddPoint(active, start);
        CTmcCustomGraph* activeGraph = m_doc.GetTmcViews().GetTmcActiveGraph();
        // The selection is repeated on one graph only: the overlay graph while the active graph is
        // visible, otherwise the active graph. The target may be null, hence the test below.
        CTmcCustomGraph* target =
            activeGraph && activeGraph->isVisible() ? m_doc.GetTmcViews().GetTmcOverlayGraph() : activeGraph;
        if (target) {
            target->SetSelection(start, end);
            target->InvalidateGraph();
        }
    } else if (auto* splicer = qobject_cast<Spectrum::CSplicer*>(shown)) {
        if (!active.isEmpty())
            splicer->SetRange(active, start, end);
    } else if (auto* table = qobject_cast<CKineMainGrid*>(shown)) {
        CKineDataBase* found = nullptr;
        auto* dataSet = m_doc.GetTimeCourseManager()->FindDataSet(active, &found)
                            ? dynamic_cast<CTmcElementData*>(found)
                            : nullptr;
        if (active.isEmpty() || !dataSet)
            return TRUE;
        // The graph works in the document's time unit but the data set and the table keep seconds.
        // With minutes in use, a range of 1.5 to 2 is stored as 90 to 120.
        const int unit = m_doc.GetTimeUnit();
        dataSet->m_dActivityStart = ConvertTimeUnit(start, unit, TimeUnitSeconds);
        dataSet->m_dActivityEnd = ConvertTimeUnit(end, unit, TimeUnitSeconds);
        table->SetActivityRegion(active, dataSet->m_dActivityStart, dataSet->m_dActivityEnd);
        m_doc.GetTmcViews().ApplyTmcShowHide(active);
    }
    return TRUE;
}

// The range is shown on the active graph only while the splicer is visible, so a late report from
// a hidden splicer does not disturb the selection. The data set name plays no part.
BOOL CKineControlEvents::OnSplicerRangeSelected(const QString&, double start, double end)
{
    CTmcCustomGraph* active = m_doc.GetTmcViews().GetTmcActiveGraph();
    if (active && shownPane(Spectrum::CSplicer::staticMetaObject)) {
        active->SetSelection(start, end);
        active->InvalidateGraph();
    }
    return TRUE;
}

// Moves the mark on both graphs together while the point finder is visible. If either graph is
// missing, neither is changed. A single position has no end, so 0.0 is passed as the second bound.
BOOL CKineControlEvents::OnSelectionPos(double value)
{
    CTmcCustomGraph* active = m_doc.GetTmcViews().GetTmcActiveGraph();
    CTmcCustomGraph* overlay = m_doc.GetTmcViews().GetTmcOverlayGraph();
    if (!active || !overlay || !shownPane(Spectrum::CPointFinder::staticMetaObject))
        return TRUE;
    for (CTmcCustomGraph* graph : {active, overlay}) {
        graph->SetSelection(value, 0.0);
        graph->InvalidateGraph();
    }
    return TRUE;
}

// ---- Point labels -------------------------------------------------------------------------------

long CKineControlEvents::graphLabel(const QString& name, const QString& id)
{
    // Builds the key under which a control's text id gets its number for the graphs. The name is
    // lowered to make it case-blind, while the id stays case-sensitive. The line break keeps the
    // parts distinct: without it, set "a" with id "b1" and set "ab" with id "1" would share a key.
    const QString key = name.toLower() + QLatin1Char('\n') + id;
    auto it = m_graphLabels.find(key);
    // The first request for a key assigns the next number and later ones return the same, which is
    // how the removing and highlighting handlers reach the label that the marking handler added,
    // on both graphs.
    if (it == m_graphLabels.end())
        it = m_graphLabels.insert(key, m_nNextGraphLabel++);
    return it.value();
}

BOOL CKineControlEvents::OnPeaksMarked(const QString& name, const QVector<double>& x,
                                       const QVector<double>& y, LONG count, const QStringList& labels,
                                       SHORT mark, const QStringList& ids)
{
    // The count and the four lists come separately from the control, so the shortest decides: a
    // count of 5 with 3 labels marks 3 points. This keeps every index below in range, and a
    // negative count marks none.
    const qsizetype n =
        std::min<qsizetype>({qsizetype(count), x.size(), y.size(), labels.size(), ids.size()});
    for (CTmcCustomGraph* graph :
         {m_doc.GetTmcViews().GetTmcActiveGraph(), m_doc.GetTmcViews().GetTmcOverlayGraph()}) {
        if (!graph)
            continue;
        for (qsizetype i = 0; i < n; ++i)
            graph->AddPointLabel(name, graphLabel(name, ids[i]), x[i], y[i], labels[i], mark);
        graph->InvalidateGraph();
    }
    return TRUE;
}

BOOL CKineControlEvents::OnPeaksUnmarked(const QString& name, LONG count, const QStringList& ids)
{
    // Limited by the shorter of count and ids, as in OnPeaksMarked. Only the ids are needed, since
    // graphLabel turns each back into the number used when it was marked.
    const qsizetype n = std::min<qsizetype>(qsizetype(count), ids.size());
    for (CTmcCustomGraph* graph :
         {m_doc.GetTmcViews().GetTmcActiveGraph(), m_doc.GetTmcViews().GetTmcOverlayGraph()}) {
        if (!graph)
            continue;
        for (qsizetype i = 0; i < n; ++i)
            graph->RemoveLabel(name, graphLabel(name, ids[i]));
        graph->InvalidateGraph();
    }
    return TRUE;
}

// Adds one label to each graph that exists, under the same number in both, so that OnPointUnmarked
// and the highlight handlers can address it by name and id alone.
BOOL CKineControlEvents::OnPointMarked(const QString& name, const QString& id, double x, double y,
                                       const QString& label, SHORT mark)
{
    for (CTmcCustomGraph* graph :
         {m_doc.GetTmcViews().GetTmcActiveGraph(), m_doc.GetTmcViews().GetTmcOverlayGraph()})
        if (graph) {
            graph->AddPointLabel(name, graphLabel(name, id), x, y, label, mark);
            graph->InvalidateGraph();
        }
    return TRUE;
}

BOOL CKineControlEvents::OnPointUnmarked(const QString& name, const QString& id, double, double)
{
    for (CTmcCustomGraph* graph :
         {m_doc.GetTmcViews().GetTmcActiveGraph(), m_doc.GetTmcViews().GetTmcOverlayGraph()})
        if (graph) {
            graph->RemoveLabel(name, graphLabel(name, id));
            graph->InvalidateGraph();
        }
    return TRUE;
}

// Highlights the label on both graphs at the given position. The label text is not used, because
// the label is found by its number.
BOOL CKineControlEvents::OnPointHighlighted(const QString& name, const QString& id, double x, double y,
                                            const QString&, SHORT mark)
{
    for (CTmcCustomGraph* graph :
         {m_doc.GetTmcViews().GetTmcActiveGraph(), m_doc.GetTmcViews().GetTmcOverlayGraph()})
        if (graph) {
            graph->HighlightLabel(name, graphLabel(name, id), x, y, mark);
            graph->InvalidateGraph();
        }
    return TRUE;
}

BOOL CKineControlEvents::OnPointUnhighlighted(const QString& name, const QString& id, double, double)
{
    for (CTmcCustomGraph* graph :
         {m_doc.GetTmcViews().GetTmcActiveGraph(), m_doc.GetTmcViews().GetTmcOverlayGraph()})
        if (graph) {
            graph->UnhighlightLabel(name, graphLabel(name, id));
            graph->InvalidateGraph();
        }
    return TRUE;
}

// ---- Results of the manipulation controls -------------------------------------------------------

BOOL CKineControlEvents::OnManipulationResult(const QString& name, const QVector<double>& x,
                                              const QVector<double>& y, LONG count, LONG mode,
                                              const QString& history)
{
    // The result goes on unchanged to the manipulation object, whose answer is returned to the
    // control.
    return m_doc.GetManipulation().OnManipulationResult(name, x, y, count, mode, history);
}

BOOL CKineControlEvents::OnSplicerResult(const QString& name, const QVector<double>& x,
                                         const QVector<double>& y, LONG count, LONG mode,
                                         const QString& history)
{
    return m_doc.GetManipulation().OnSplicerResult(name, x, y, count, mode, history);
}

BOOL CKineControlEvents::OnNormalize(const QString& reference, const QString& normalized)
{
    return m_doc.GetManipulation().OnNormalize(reference, normalized);
}

// ---- The event and activity tables ------------------------------------------------------------

QString CKineControlEvents::askTextFile()
{
    // Covers the whole function, so the module's strings are in force both while the texts are
    // loaded and while the dialog runs.
    Spectrum::CTEVManageState state(KineticsDocStrings());
    QFileDialog dialog(QApplication::activeWindow(), KineticsDocText(IDS_ASCII_TITLE));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one: "run" is returned as "run.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters(Spectrum::ParseFileDialogFilter(KineticsDocText(IDS_ASCII_FILTER)).nameFilters);
    QString folder;
    CKineModuleRegKey().GetDefaultDataDir(folder);
    dialog.setDirectory(folder);
    // A runner, when set, takes the place of the modal exec and must return the same kind of
    // answer, QDialog::Accepted for a chosen file.
    const int answer = m_fileDialogRunner ? m_fileDialogRunner(dialog) : dialog.exec();
    // A cancelled dialog gives an empty string, which the callers treat as a quiet end and not as
    // a failed save.
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

namespace {

void showAsciiSaveFailed()
{
    TevUtil::Message message;
    message.text = KineticsDocText(IDS_SAVE_ASCII_FAILED);
    message.id = IDS_SAVE_ASCII_FAILED;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    TevUtil::messageService().show(message);
}

} // namespace

BOOL CKineControlEvents::OnEventTableSaveAs()
{
    CEventOcx* table = m_doc.GetPanes().GetEventTable();
    // A missing table is reported like a failed save, before any file is asked for.
    if (!table) {
        showAsciiSaveFailed();
        return TRUE;
    }
    // Only the active data set's events are written.
    const QString active = m_doc.GetTmcActiveName();
    // Tested before the dialog opens, so the user is not asked for a file when there is nothing to
    // write.
    if (active.isEmpty())
        return TRUE;
    const QString path = askTextFile();
    // The message appears only when a path was chosen and the table could not write it; the order
    // of the && also keeps SaveAsASCII from being called with an empty path.
    if (!path.isEmpty() && !table->SaveAsASCII(active, path, QStringLiteral("\t")))
        showAsciiSaveFailed();
    return TRUE;
}

BOOL CKineControlEvents::OnEventTableCopy()
{
    if (CEventOcx* table = m_doc.GetPanes().GetEventTable())
        table->CopyToClipboard();
    return TRUE;
}

// Runs like OnEventTableSaveAs, except that the activity table's export takes no data set name, so
// no active data set is required.
BOOL CKineControlEvents::OnActivityTableSaveAs()
{
    auto* table = qobject_cast<CActivity*>(m_doc.GetPanes().FindControl(CActivity::staticMetaObject));
    if (!table) {
        showAsciiSaveFailed();
        return TRUE;
    }
    const QString path = askTextFile();
    if (!path.isEmpty() && !table->SaveAsASCII(path, QStringLiteral("\t")))
        showAsciiSaveFailed();
    return TRUE;
}

BOOL CKineControlEvents::OnActivityTableCopy()
{
    if (auto* table = qobject_cast<CActivity*>(m_doc.GetPanes().FindControl(CActivity::staticMetaObject)))
        table->CopyToClipboard();
    return TRUE;
}

// Puts the names in the main table's order by walking the table's list and keeping the entries
// that were asked for. Names the table lacks drop out, repeated names merge, and the table's
// spelling wins: "b", "A" against a table of "a", "b", "c" gives "a", "b".
void CKineControlEvents::OrderByMainTable(QStringList& names)
{
    auto* table = qobject_cast<CKineMainGrid*>(m_doc.GetPanes().FindControl(CKineMainGrid::staticMetaObject));
    QStringList all;
    // Without a table or its list the names stay exactly as they came, neither sorted nor
    // filtered.
    if (!table || !table->GetListofAllFiles(all))
        return;
    QStringList ordered;
    for (const QString& entry : std::as_const(all))
        if (names.contains(entry, Qt::CaseInsensitive))
            ordered << entry;
    names = ordered;
}

// ---- The main table's edits --------------------------------------------------------------------

namespace {

// Finds a time course by name without activating it. Gives null both for an unknown name and for a
// data set of another type, so callers need a single test.
CTmcElementData* eventCourse(CKineticsDoc& doc, const QString& name)
{
    CKineDataBase* found = nullptr;
    return doc.GetTimeCourseManager()->FindDataSet(name, &found) ? dynamic_cast<CTmcElementData*>(found)
                                                                 : nullptr;
}

} // namespace

// Shared path of the main table's cell edits: activate the set, let apply store the value, and set
// the dirty flag only if apply reports a change. apply must therefore compare before it assigns.
// When the activation fails, the edit is not stored.
template <typename Apply> BOOL CKineControlEvents::editDataSet(const QString& name, Apply apply)
{
    if (!m_doc.GetTmcViews().ActivateTmcDataSet(name))
        return TRUE;
    if (CTmcElementData* dataSet = eventCourse(m_doc, name)) {
        if (apply(*dataSet))
            dataSet->SetDirtyFlag(1);
    }
    return TRUE;
}

BOOL CKineControlEvents::OnHighlightActivityRegion(const QString& name, BOOL display, double start,
                                                   double end)
{
    CTmcElementData* dataSet = eventCourse(m_doc, name);
    if (!dataSet)
        return TRUE;
    // Flag and bounds are stored before the activation, so anything it draws from the data set
    // already has the new region. The table's bounds are stored unconverted, as seconds.
    dataSet->m_nRegionShown = display ? 1 : 0;
    dataSet->m_dActivityStart = start;
    dataSet->m_dActivityEnd = end;
    m_doc.GetTmcViews().ActivateTmcDataSet(name);
    return TRUE;
}

BOOL CKineControlEvents::OnDisplayOnGraph(const QString& name, BOOL display)
{
    CTmcElementData* dataSet = eventCourse(m_doc, name);
    if (!dataSet)
        return TRUE;
    // The flag is stored even if the activation below fails; only the legend depends on its
    // success.
    dataSet->SetShowHideFlag(display);
    if (m_doc.GetTmcViews().ActivateTmcDataSet(name))
        m_doc.GetTmcViews().RebuildLegend();
    return TRUE;
}

BOOL CKineControlEvents::OnSampleIDModified(const QString& name, const QString& sampleId)
{
    // The comparison has to come before the assignment, or it would find no difference and the
    // data set would never be marked as changed. The two factor handlers follow the same order.
    return editDataSet(name, [&](CTmcElementData& d) {
        const bool changed = d.m_strSampleId != sampleId;
        d.m_strSampleId = sampleId;
        return changed;
    });
}

BOOL CKineControlEvents::OnFactorModified(const QString& name, double factor)
{
    return editDataSet(name, [&](CTmcElementData& d) {
        const bool changed = d.m_dFactor != factor;
        d.m_dFactor = factor;
        return changed;
    });
}

BOOL CKineControlEvents::OnCorrectionFactorModified(const QString& name, double factor)
{
    return editDataSet(name, [&](CTmcElementData& d) {
        const bool changed = d.m_dCorrectionFactor != factor;
        d.m_dCorrectionFactor = factor;
        return changed;
    });
}

BOOL CKineControlEvents::OnRemarkModified(const QString& name, const QString& remark)
{
    return editDataSet(name, [&](CTmcElementData& d) {
        TevUtil::CIntlDateTime time;
        QString analyst, comments, registered;
        int number = 0;
        // The remark is one of five values that are written together, so the other four are read
        // first and written back as they were; otherwise an edited remark would wipe the time,
        // analyst, registered text and number.
        d.GetUserInformation(time, analyst, comments, registered, number);
        const bool changed = comments != remark;
        d.SetUserInformation(time, analyst, remark, registered, number);
        return changed;
    });
}

BOOL CKineControlEvents::OnActivityCalculated(const QString& name, BOOL valid, double activity)
{
    CTmcElementData* dataSet = eventCourse(m_doc, name);
    if (!dataSet)
        return TRUE;
    // Compared before the new state is stored. Both flags are reduced to zero or nonzero first, so
    // an incoming TRUE of any nonzero value equals a stored 1.
    if ((valid != 0) != (dataSet->m_nActivityValid != 0) || activity != dataSet->m_dActivity)
        dataSet->SetDirtyFlag(1);
    dataSet->m_nActivityValid = valid ? 1 : 0;
    // An activity that could not be computed leaves the stored one.
    if (valid)
        dataSet->m_dActivity = activity;
    return TRUE;
}

BOOL CKineControlEvents::OnMainTableEnableRangeSelection(BOOL state, const QString& name)
{
    CTmcCustomGraph* active = m_doc.GetTmcViews().GetTmcActiveGraph();
    if (!active)
        return TRUE;
    // Switching off clears the highlight whatever the name. Switching on needs a name that belongs
    // to a time course; otherwise the present highlight stays.
    if (!state) {
        active->ClearHighlight();
    } else if (!name.isEmpty() && eventCourse(m_doc, name)) {
        active->ClearHighlight();
        active->BeginSelection(name, SpectrumGraph::SelectRange);
    }
    active->InvalidateGraph();
    return TRUE;
}

BOOL CKineControlEvents::OnMainTableRangeSelected(const QString& name, double start, double end)
{
    if (!m_doc.GetTmcViews().ActivateTmcDataSet(name))
        return TRUE;
    CTmcElementData* dataSet = eventCourse(m_doc, name);
    if (!dataSet)
        return TRUE;
    // Exact comparison on purpose of detecting any edit: selecting the same range again does not
    // mark the data set as changed.
    if (start != dataSet->m_dActivityStart || end != dataSet->m_dActivityEnd)
        dataSet->SetDirtyFlag(1);
    dataSet->m_dActivityStart = start;
    dataSet->m_dActivityEnd = end;
    m_doc.GetTmcViews().ApplyTmcShowHide(name);
    if (CTmcCustomGraph* active = m_doc.GetTmcViews().GetTmcActiveGraph()) {
        // The reverse of the conversion in OnGraphRangeSelected: the table reports seconds and the
        // graph expects the document's unit, so 90 to 120 becomes 1.5 to 2 when minutes are in
        // use.
        const int unit = m_doc.GetTimeUnit();
        active->SetSelection(ConvertTimeUnit(start, TimeUnitSeconds, unit),
                             ConvertTimeUnit(end, TimeUnitSeconds, unit));
        active->InvalidateGraph();
    }
    return TRUE;
}

// ---- The graphs' attributes --------------------------------------------------------------------

BOOL CKineControlEvents::copyGraphAttributes(CTmcCustomGraph* from, CTmcCustomGraph* to)
{
    // Copies the active data set's line and marker attributes from one graph to the other. FALSE
    // when a graph is missing, no data set is active or the source has no attributes for it; the
    // target and the legend are then left alone.
    QString name;
    CKineDataBase* dataSet = nullptr;
    long kind = 0, colour = 0, style = 0, width = 0, marker = 0, colour2 = 0;
    // The null tests come first so that the short circuit protects the call on from. Naming
    // CSpectrum explicitly calls the base class version directly, even if CTmcCustomGraph
    // overrides it.
    if (!from || !to || !m_doc.GetTimeCourseManager()->GetActiveDataSet(name, &dataSet) ||
        !from->Spectrum::CSpectrum::GetDataAttributes(name, &kind, &colour, &style, &width, &marker,
                                                      &colour2))
        return FALSE;
    {
        // The control reports programmatic changes too: the copy must not come back.
        const QSignalBlocker quiet(to->GetControlWindow());
        // The kind that was read is not passed on, so the target keeps its own. The blocker ends
        // with this block, before the legend is rebuilt.
        to->Spectrum::CSpectrum::SetDataAttributes(name, colour, style, width, marker, colour2);
    }
    m_doc.GetTmcViews().RebuildLegend();
    return TRUE;
}

// This handler and OnOverlayGraphAttributes copy in opposite directions; without the signal
// blocker in copyGraphAttributes one change could set them calling each other.
BOOL CKineControlEvents::OnActiveGraphAttributes()
{
    return copyGraphAttributes(m_doc.GetTmcViews().GetTmcActiveGraph(),
                               m_doc.GetTmcViews().GetTmcOverlayGraph());
}

BOOL CKineControlEvents::OnOverlayGraphAttributes()
{
    return copyGraphAttributes(m_doc.GetTmcViews().GetTmcOverlayGraph(),
                               m_doc.GetTmcViews().GetTmcActiveGraph());
}

BOOL CKineControlEvents::OnActiveGraphColour()
{
    CTmcCustomGraph* active = m_doc.GetTmcViews().GetTmcActiveGraph();
    if (!active)
        return FALSE;
    const long colour = active->GetBackColor();
    // The area meter takes the graph's background as its hatch background, so the two stay alike
    // when the graph's colour changes. Without an area meter there is nothing to update and the
    // answer is still TRUE.
    if (auto* area = qobject_cast<Spectrum::CAreameter*>(
            m_doc.GetPanes().FindControl(Spectrum::CAreameter::staticMetaObject)))
        area->SetHatchBkColor(colour);
    return TRUE;
}

BOOL CKineControlEvents::OnOverlayGraphColour()
{
    // The legend is rebuilt only when both graphs exist.
    if (m_doc.GetTmcViews().GetTmcActiveGraph() && m_doc.GetTmcViews().GetTmcOverlayGraph())
        m_doc.GetTmcViews().RebuildLegend();
    return TRUE;
}

} // namespace Kinetics
