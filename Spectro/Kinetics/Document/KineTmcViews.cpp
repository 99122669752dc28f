// The graphs and the panes hold the data set's arrays by reference, so a data set leaves every
// one of them before it leaves memory.
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineControlEvents.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/KineticsComponents/Event/EventCtl.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QDateTime>
#include <QSignalBlocker>

#include <vector>

namespace Kinetics {

using Platform::Com::Variant;

namespace {

// The bytes live in the returned array, so a constData() pointer taken from a temporary is good
// for that one call; RenameTmcDataSet, which needs it longer, keeps the arrays in locals.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// A table's BOOL answer: FALSE when the call fails or answers FALSE; no answer counts as TRUE.
BOOL callTable(IDispatch* table, DISPID member, std::initializer_list<const VARIANT*> args)
{
    Variant result;
    if (FAILED(TevOcx::InvokeMember(table, member, DISPATCH_METHOD, args, &result)))
        return FALSE;
    Variant answer;
    // An empty result is settled before the conversion, which would turn VT_EMPTY into
    // VARIANT_FALSE. A numeric answer works too: 0 becomes FALSE, 1 or -1 becomes TRUE.
    if (result.vt == VT_EMPTY)
        return TRUE;
    return SUCCEEDED(VariantChangeType(&answer, &result, 0, VT_BOOL)) && answer.boolVal != VARIANT_FALSE;
}

void putName(IDispatch* control, DISPID member, const QString& name)
{
    const Variant value = Variant::fromString(name);
    TevOcx::InvokeMember(control, member, DISPATCH_PROPERTYPUT, {&value}, nullptr);
}

CTmcCustomGraph* asTmcGraph(IDataSetGraph* graph)
{
    return dynamic_cast<CTmcCustomGraph*>(graph);
}

// The panes that work on a data set itself, beside the document's analysis controls: each takes
// the data set when it is shown, and its name and its removal after; their answers are not looked
// at.
std::vector<ComPtr<IOcxData>> dataSetPanes(const CKineticsDoc& doc)
{
    std::vector<ComPtr<IOcxData>> panes;
    // Asked afresh from the document on each call, so no reference is stored in this class, and
    // panes that are missing or lack IOcxData are left out.
    for (const CLSID& cls : {Spectrum::CLSID_DataListControl, Spectrum::CLSID_SplicerControl,
                             CLSID_ActivityControl, Spectrum::CLSID_ManipulatorControl}) {
        ComPtr<IOcxData> control;
        if (const ComPtr<IDispatch> found = doc.FindControl(cls))
            found->QueryInterface(IOcxData::iid, control.putVoid());
        if (control)
            panes.push_back(control);
    }
    return panes;
}

} // namespace

// The manager is bound by reference, so the document must have its time course manager before it
// makes this object, and keep it as long.
CKineTmcViews::CKineTmcViews(CKineticsDoc& document)
    : m_doc(document), m_tmcManager(*document.GetTimeCourseManager())
{
}

CKineTmcViews::~CKineTmcViews()
{
    // The legend's items call into this class through the document.
    if (m_pLegend)
        QObject::disconnect(m_pLegend, nullptr, &m_doc, nullptr);
}

CTmcCustomGraph* CKineTmcViews::GetTmcActiveGraph() const
{
    return asTmcGraph(m_tmcManager.GetActiveGraph());
}

CTmcCustomGraph* CKineTmcViews::GetTmcOverlayGraph() const
{
    return asTmcGraph(m_tmcManager.GetOverlayGraph());
}

CTmcCustomGraph* CKineTmcViews::CreateTmcActiveGraph(QWidget* parent)
{
    // The factory is made on first use and shared by both graphs. The manager gets a raw pointer
    // to it, so it is a member instead of a local.
    if (!m_pTmcGraphFactory)
        m_pTmcGraphFactory = std::make_unique<CTmcGraphFactory>();
    m_tmcManager.SetClasses(m_pTmcGraphFactory.get());
    CTmcCustomGraph* graph = asTmcGraph(m_tmcManager.CreateActiveGraph(parent, ID_TMC_ACTIVE_GRAPH));
    if (!graph)
        return nullptr;
    // Menu, help and settings are in place before the window is connected to the document's
    // events. A settings key that does not open leaves the graph as it was created.
    TevUtil::TevRegisterContextMenu(m_doc.GetControllingUnknown(), graph->GetControlUnknown());
    Spectrum::SetControlHelpFile(graph->GetControlUnknown());
    Platform::Registry::Key key;
    if (CKineModuleRegKey().OpenSectionKey(SectionTmcSingleGraph, key))
        graph->LoadSettings(key);
    m_doc.GetEvents().ConnectWindow(graph->GetControlWindow(), ID_TMC_ACTIVE_GRAPH);
    return graph;
}

CTmcCustomGraph* CKineTmcViews::CreateTmcOverlayGraph(QWidget* parent)
{
    if (!m_pTmcGraphFactory)
        m_pTmcGraphFactory = std::make_unique<CTmcGraphFactory>();
    m_tmcManager.SetClasses(m_pTmcGraphFactory.get());
    CTmcCustomGraph* graph = asTmcGraph(m_tmcManager.CreateOverlayGraph(parent, ID_TMC_OVERLAY_GRAPH));
    if (!graph)
        return nullptr;
    TevUtil::TevRegisterContextMenu(m_doc.GetControllingUnknown(), graph->GetControlUnknown());
    Spectrum::SetControlHelpFile(graph->GetControlUnknown());
    Platform::Registry::Key key;
    if (CKineModuleRegKey().OpenSectionKey(SectionTmcOverlayGraph, key))
        graph->LoadSettings(key);
    m_doc.GetEvents().ConnectWindow(graph->GetControlWindow(), ID_TMC_OVERLAY_GRAPH);
    return graph;
}

void CKineTmcViews::ReleaseTmcGraphs()
{
    // Both graphs take the same steps, so the rows pair each with its section and the manager's
    // destroy method; the graph is ended through the manager and not deleted here.
    const struct {
        CTmcCustomGraph* graph;
        int section;
        void (CMMGraphManagerBase::*destroy)();
    } graphs[] = {{GetTmcActiveGraph(), SectionTmcSingleGraph, &CMMGraphManagerBase::DestroyActiveGraph},
                  {GetTmcOverlayGraph(), SectionTmcOverlayGraph, &CMMGraphManagerBase::DestroyOverlayGraph}};
    for (const auto& g : graphs) {
        if (!g.graph)
            continue;
        // The highlight goes before the settings are saved, and the menu is revoked while the
        // control still exists; the manager's destroy call has to stay last.
        g.graph->ClearHighlight();
        Platform::Registry::Key key;
        if (CKineModuleRegKey().CreateSectionKey(g.section, key))
            g.graph->SaveSettings(key);
        TevUtil::TevRevokeContextMenu(m_doc.GetControllingUnknown(), g.graph->GetControlUnknown());
        (m_tmcManager.*g.destroy)();
    }
}

void CKineTmcViews::SetLegend(Spectrum::CTEVLegend* legend)
{
    // Without this, setting the same legend twice would run the handlers twice, and a toggle would
    // then undo itself. It cuts each connection from the old legend to the document.
    if (m_pLegend)
        QObject::disconnect(m_pLegend, nullptr, &m_doc, nullptr);
    m_pLegend = legend;
    if (!legend)
        return;
    QObject::connect(legend, &Spectrum::CTEVLegend::ItemDblClick, &m_doc,
                     [this](const QString& name) { ActivateTmcDataSet(name); });
    // The state the legend reports is not used: the data set's own flag is inverted.
    QObject::connect(legend, &Spectrum::CTEVLegend::ItemChecked, &m_doc,
                     [this](const QString& name, long) { ToggleTmcDataSetShown(name); });
}

// The old reference goes first, so null or a control without IDispatch leaves no main table, and
// the code that sends to it then skips that step.
void CKineTmcViews::SetMainTable(IUnknown* control)
{
    m_pMainTable.reset();
    if (control)
        control->QueryInterface(IDispatch::iid, m_pMainTable.putVoid());
}

void CKineTmcViews::SetEventTable(IUnknown* control)
{
    m_pEventTable.reset();
    if (control)
        control->QueryInterface(IDispatch::iid, m_pEventTable.putVoid());
}

void CKineTmcViews::SetAnalysisControl(AnalysisKind kind, IOcxData* control)
{
    const int at = int(kind);
    // Valid positions are 0 to 2; another kind is ignored here and reads as null in
    // GetAnalysisControl.
    if (at >= 0 && at < 3)
        m_analysis[at] = ComPtr<IOcxData>(control);
}

ComPtr<IOcxData> CKineTmcViews::GetAnalysisControl(AnalysisKind kind) const
{
    const int at = int(kind);
    return at >= 0 && at < 3 ? m_analysis[at] : ComPtr<IOcxData>();
}

// Hands the arrays to one analysis control and then gives it the results kept with the data set.
// FALSE means no control, a refused call, no storage for the kind or a failed restore.
BOOL CKineTmcViews::SendTmcDataSetToControl(const QString& packedName, CTmcElementData* dataSet,
                                            AnalysisKind kind)
{
    const ComPtr<IOcxData> control = GetAnalysisControl(kind);
    if (!control)
        return FALSE;
    const int unit = m_doc.GetTimeUnit();
    if (FAILED(control->AddData(
            utf8(packedName).constData(), const_cast<double*>(dataSet->GetTimeArray(unit)),
            const_cast<double*>(dataSet->GetDataArray()), dataSet->m_nPoints, dataSet->m_nMeasuringMode)))
        return FALSE;
    Spectrum::CMemoryStorage* stored = dataSet->GetAnalysisStorage(kind);
    if (!stored)
        return FALSE;
    if (stored->IsEmpty())
        return TRUE;
    // Results are restored into the control's own object for this data set, which is looked up by
    // name, so AddData has to come first.
    ComPtr<IUnknown> object;
    if (FAILED(control->GetDataSetIUnk(utf8(packedName).constData(), object.put())) || !object)
        return FALSE;
    // Results kept under another time unit no longer fit the times: they are dropped.
    if (dataSet->m_nManipTimeUnit == unit && !stored->Restore(object.get(), FALSE, FALSE))
        return FALSE;
    // Reached after a restore or when the time units differ, so kept results are used at most
    // once. A failed restore has returned above and leaves them stored.
    stored->Empty();
    return TRUE;
}

// Pushes one data set into the graphs, analysis controls, panes and tables, skipping views that
// are missing. For a name the manager does not hold, nothing is sent, but the legend, the recent
// names and the active data set are still refreshed and the answer is TRUE.
BOOL CKineTmcViews::ShowTmcDataSet(const QString& packedName, const TmcDisplayAttributes* attributes)
{
    CKineDataBase* found = nullptr;
    auto* dataSet =
        m_tmcManager.FindDataSet(packedName, &found) ? dynamic_cast<CTmcElementData*>(found) : nullptr;
    if (dataSet) {
        m_tmcManager.SetActiveDataSet(packedName);
        const int unit = m_doc.GetTimeUnit();
        auto* times = const_cast<double*>(dataSet->GetTimeArray(unit));
        auto* values = const_cast<double*>(dataSet->GetDataArray());
        if (CTmcCustomGraph* overlay = GetTmcOverlayGraph()) {
            // The qualified name calls CSpectrum's own AddData, whatever a derived graph class
            // overrides. Attributes, visibility and range marker follow only when the graph took
            // the data.
            if (overlay->Spectrum::CSpectrum::AddData(packedName, times, values, dataSet->m_nPoints,
                                                      dataSet->m_nMeasuringMode, 0, 0, 0)) {
                if (attributes)
                    overlay->Spectrum::CSpectrum::SetDataAttributes(
                        packedName, attributes->colour, attributes->lineStyle, attributes->lineWidth,
                        attributes->marker, attributes->colour2);
                overlay->ShowDataSet(packedName, dataSet->GetShowHideFlag());
                double first = 0, last = 0;
                if (dataSet->GetShowHideFlag() && dataSet->m_nRegionShown &&
                    RegionMarkerIndexes(*dataSet, first, last))
                    overlay->SetRangeMarker(packedName, first, last);
            }
            overlay->InvalidateGraph();
        }
        if (CTmcCustomGraph* active = GetTmcActiveGraph()) {
            // The active graph gets no arrays here: it is set up again for the time unit, and the
            // manager refreshes it after the data set was made active above.
            active->InitGraph(FALSE, unit);
            m_tmcManager.RefreshActiveGraph();
            active->EnableOption(FALSE);
            active->InvalidateGraph();
        }
        for (AnalysisKind kind :
             {AnalysisKind::PointFinder, AnalysisKind::AreaMeter, AnalysisKind::PeakFinder})
            SendTmcDataSetToControl(packedName, dataSet, kind);
        for (const ComPtr<IOcxData>& control : dataSetPanes(m_doc))
            control->AddData(utf8(packedName).constData(), times, values, dataSet->m_nPoints,
                             dataSet->m_nMeasuringMode);
        if (m_pMainTable) {
            CDKineMainGrid table;
            // The wrapper is attached to the control for this one call and detached before it goes
            // out of scope.
            if (table.AttachControl(m_pMainTable.get())) {
                table.AddData(packedName, *dataSet);
                table.DetachControl();
            }
        }
        if (m_pEventTable) {
            const Variant name = Variant::fromString(packedName);
            // Removing first clears entries from an earlier show of the same name; the answer is
            // ignored, since on the first show there is nothing to remove.
            callTable(m_pEventTable.get(), ::Event::DISPID_EVENT_REMOVEDATA, {&name});
            if (callTable(m_pEventTable.get(), ::Event::DISPID_EVENT_CREATEEVENTDATA, {&name})) {
                Spectrum::CKineDataSetName parts;
                parts.ParsePackedName(packedName);
                CMMStorageBase* storage = nullptr;
                const CEventArray* events = nullptr;
                // Events belong to the storage, not to the data set, so data sets of the same
                // storage get the same list. Without a storage, events stays null and the loop
                // does not start.
                if (m_tmcManager.FindStorage(parts.m_strFile, parts.m_strStorage, &storage))
                    if (auto* tmcStorage = dynamic_cast<CTmcStorageBase*>(storage))
                        events = tmcStorage->GetEventArray();
                for (int i = 0; events && i < events->GetCount(); ++i) {
                    TevUtil::CIntlDateTime from, to;
                    QString description;
                    if (!events->GetEvent(i, from, to, description))
                        continue;
                    const Variant start = Variant::fromDate(DATE(from)), end = Variant::fromDate(DATE(to)),
                                  text = Variant::fromString(description);
                    callTable(m_pEventTable.get(), ::Event::DISPID_EVENT_ADDEVENTITEM,
                              {&name, &start, &end, &text});
                }
            }
        }
    }
    // Comes after the overlay graph has the data, because the legend takes colour, line and marker
    // from it and skips names the graph gives no attributes for.
    RebuildLegend();
    m_tmcManager.PushRecentName(packedName);
    OnActiveFileChanged();
    return TRUE;
}

// The manager must already hold the data set as newName: the legend is rebuilt from the manager's
// names and the history event is added under newName. Both graphs have to exist. On FALSE, views
// already renamed keep the new name.
BOOL CKineTmcViews::RenameTmcDataSet(const QString& oldName, const QString& newName, const QString& history)
{
    const QByteArray from = utf8(oldName), to = utf8(newName);
    ComPtr<IOcxData> overlay, active;
    if (CTmcCustomGraph* g = GetTmcOverlayGraph(); g && g->GetControlUnknown())
        g->GetControlUnknown()->QueryInterface(IOcxData::iid, overlay.putVoid());
    if (!overlay || FAILED(overlay->RenameData(from.constData(), to.constData())))
        return FALSE;
    if (CTmcCustomGraph* g = GetTmcActiveGraph(); g && g->GetControlUnknown())
        g->GetControlUnknown()->QueryInterface(IOcxData::iid, active.putVoid());
    if (!active)
        return FALSE;
    active->RenameData(from.constData(), to.constData());
    for (const ComPtr<IOcxData>& control : m_analysis)
        if (control && FAILED(control->RenameData(from.constData(), to.constData())))
            return FALSE;
    for (const ComPtr<IOcxData>& control : dataSetPanes(m_doc))
        control->RenameData(from.constData(), to.constData());
    const Variant a = Variant::fromString(oldName), b = Variant::fromString(newName);
    if (m_pMainTable && !callTable(m_pMainTable.get(), KineMainGrid::DISPID_KINE_RENAME, {&a, &b}))
        return FALSE;
    if (m_pEventTable && !callTable(m_pEventTable.get(), ::Event::DISPID_EVENT_RENAMEDATA, {&a, &b}))
        return FALSE;
    RebuildLegend();
    m_tmcManager.RenameRecentName(newName, oldName);
    if (!history.isEmpty())
        AddTmcHistoryEvent(newName, history, 1);
    m_doc.ClearUndoHistory();
    return TRUE;
}

// Has to run before the data set is freed, since the views work on its arrays. A refusal by an
// analysis control or a table stops at once, before the graphs are touched.
BOOL CKineTmcViews::RemoveTmcDataSet(const QString& packedName)
{
    const QByteArray name = utf8(packedName);
    for (const ComPtr<IOcxData>& control : m_analysis)
        if (control && FAILED(control->RemoveData(name.constData())))
            return FALSE;
    for (const ComPtr<IOcxData>& control : dataSetPanes(m_doc))
        control->RemoveData(name.constData());
    const Variant n = Variant::fromString(packedName);
    if (m_pMainTable && !callTable(m_pMainTable.get(), KineMainGrid::DISPID_KINE_REMOVEDATA, {&n}))
        return FALSE;
    if (m_pEventTable && !callTable(m_pEventTable.get(), ::Event::DISPID_EVENT_REMOVEDATA, {&n}))
        return FALSE;
    for (CTmcCustomGraph* graph : {GetTmcOverlayGraph(), GetTmcActiveGraph()})
        if (graph) {
            graph->RemoveData(packedName);
            graph->InvalidateGraph();
        }
    // The overlay has dropped the name by now, so the legend gets no item for it even if the
    // manager still lists it.
    RebuildLegend();
    m_tmcManager.RemoveRecentName(packedName);
    return TRUE;
}

// Empties the views and leaves the manager, its data sets and the recent names alone, so
// ReloadTmcDataSets can fill the views again. Answers are ignored, so one failing control does not
// stop the rest.
void CKineTmcViews::ClearTmcViews()
{
    for (const ComPtr<IOcxData>& control : m_analysis)
        if (control)
            control->RemoveAllData();
    for (const ComPtr<IOcxData>& control : dataSetPanes(m_doc))
        control->RemoveAllData();
    if (m_pMainTable)
        callTable(m_pMainTable.get(), KineMainGrid::DISPID_KINE_REMOVEALLDATA, {});
    if (m_pEventTable)
        callTable(m_pEventTable.get(), ::Event::DISPID_EVENT_REMOVEALLDATA, {});
    for (CTmcCustomGraph* graph : {GetTmcOverlayGraph(), GetTmcActiveGraph()})
        if (graph) {
            graph->ClearHighlight();
            graph->Spectrum::CSpectrum::RemoveAllData();
        }
    if (Spectrum::CTEVLegend* legend = GetLegend())
        if (auto* attached = qobject_cast<Spectrum::CDTEVLegend*>(legend))
            attached->RemoveAllItems();
}

void CKineTmcViews::ReloadTmcDataSets()
{
    QStringList names;
    if (!m_tmcManager.HasFiles())
        return;
    m_tmcManager.GetAllDataSetNames(names);
    // Each data set is activated right after it is shown, so the last name ends up active: with A,
    // B and C it is C, whatever was active before.
    for (const QString& name : names) {
        ShowTmcDataSet(name);
        ActivateTmcDataSet(name);
    }
}

void CKineTmcViews::AddTimeUnitHistory()
{
    QStringList names;
    if (!m_tmcManager.HasFiles())
        return;
    m_tmcManager.GetAllDataSetNames(names);
    const QString text = KineticsDocText(IDS_TIME_UNIT_CLEARED_PEAKS);
    for (const QString& name : names)
        if (m_tmcManager.HasDataSetName(name))
            AddTmcHistoryEvent(name, text, 0);
}

void CKineTmcViews::OnActiveFileChanged()
{
    QString active;
    CKineDataBase* dataSet = nullptr;
    // Keeps the active data set if there is one; else takes the last name the manager gives, and
    // clears the active entry if that yields nothing either. When the active one of three was
    // removed, the last of the remaining two becomes active.
    if (!m_tmcManager.GetActiveDataSet(active, &dataSet)) {
        QString last;
        if (m_tmcManager.HasFiles() && m_tmcManager.GetLastDataSetName(last))
            m_tmcManager.SetActiveDataSet(last);
        if (!m_tmcManager.GetActiveDataSet(active, &dataSet))
            m_tmcManager.ClearActiveDataSet();
    }
    // The information view's method text comes with that view; the others repaint.
    emit m_doc.viewsUpdated(1);
}

void CKineTmcViews::ReleaseAnalysisControls()
{
    for (ComPtr<IOcxData>& control : m_analysis)
        control.reset();
}

void CKineTmcViews::ApplyTmcShowHide(const QString& packedName)
{
    CKineDataBase* found = nullptr;
    auto* dataSet =
        m_tmcManager.FindDataSet(packedName, &found) ? dynamic_cast<CTmcElementData*>(found) : nullptr;
    if (!dataSet)
        return;
    const int show = dataSet->GetShowHideFlag();
    double first = 0, last = 0;
    const bool marker = dataSet->m_nRegionShown && RegionMarkerIndexes(*dataSet, first, last);
    // The flag applies to the overlay alone; the active graph shows its data set even when the
    // flag is 0.
    const struct {
        CTmcCustomGraph* graph;
        BOOL show;
    } graphs[] = {{GetTmcOverlayGraph(), show}, {GetTmcActiveGraph(), TRUE}};
    for (const auto& g : graphs) {
        if (!g.graph)
            continue;
        // The old marker is removed in any case and set again below only if wanted, so a region
        // that is no longer shown loses its marker.
        g.graph->RemoveRangeMarker(packedName);
        g.graph->ShowDataSet(packedName, g.show);
        if (marker)
            g.graph->SetRangeMarker(packedName, first, last);
        g.graph->Redraw(TRUE);
    }
}

void CKineTmcViews::ApplyShowHide(const QString& packedName)
{
    ApplyTmcShowHide(packedName);
    if (m_pMainTable) {
        CKineDataBase* dataSet = nullptr;
        if (m_tmcManager.FindDataSet(packedName, &dataSet) && dataSet) {
            const Variant name = Variant::fromString(packedName),
                          shown = Variant::fromLong(dataSet->GetShowHideFlag());
            TevOcx::InvokeMember(m_pMainTable.get(), KineMainGrid::DISPID_KINE_SETGRAPHCHECKBOX,
                                 DISPATCH_METHOD, {&name, &shown}, nullptr);
        }
    }
}

void CKineTmcViews::RebuildLegend()
{
    Spectrum::CTEVLegend* legend = GetLegend();
    if (!legend)
        return;
    if (auto* attached = qobject_cast<Spectrum::CDTEVLegend*>(legend))
        attached->RemoveAllItems();
    CTmcCustomGraph* overlay = GetTmcOverlayGraph();
    QStringList names;
    m_tmcManager.GetAllDataSetNames(names);
    const long legendValue = overlay ? overlay->GetBackColor() : 0;
    for (const QString& name : names) {
        long kind = 0, colour = 0, style = 0, width = 0, marker = 0, colour2 = 0;
        // Without the overlay graph no item is added at all; with it, a data set it gives no
        // attributes for is passed over. Colours come from the graph, so legend and curve match.
        if (!overlay || !overlay->Spectrum::CSpectrum::GetDataAttributes(name, &kind, &colour, &style, &width,
                                                                         &marker, &colour2))
            continue;
        legend->AddItem(name, colour, style, width, marker, legendValue, 0);
        Spectrum::CKineDataSetName parts;
        parts.ParsePackedName(name);
        int shown = 1;
        m_tmcManager.GetShowHide(parts.m_strFile, parts.m_strStorage, parts.m_strDataSet, shown);
        legend->CheckItem(name, shown);
    }
    const QString active = m_tmcManager.ActiveName();
    if (!active.isEmpty())
        legend->SelectItem(active);
}

// Both graphs must exist and the manager must accept the name; otherwise FALSE comes back before a
// view is touched. Past that point the method runs to its end and answers TRUE, even if the active
// graph could not be set up.
BOOL CKineTmcViews::ActivateTmcDataSet(const QString& packedName)
{
    CTmcCustomGraph* active = GetTmcActiveGraph();
    CTmcCustomGraph* overlay = GetTmcOverlayGraph();
    if (!active || !overlay || !m_tmcManager.SetActiveDataSet(packedName))
        return FALSE;
    OnActiveFileChanged();
    if (active->InitGraph(FALSE, m_doc.GetTimeUnit())) {
        m_tmcManager.RefreshActiveGraph();
        active->ShowDataSet(packedName, TRUE);
        active->EnableOption(FALSE);
        active->InvalidateGraph();
        ApplyTmcShowHide(packedName);
    }
    CKineDataBase* found = nullptr;
    if (m_tmcManager.FindDataSet(packedName, &found))
        if (auto* dataSet = dynamic_cast<CTmcElementData*>(found)) {
            overlay->SetAxisMode(1, short(dataSet->m_nMeasuringMode));
            for (const ComPtr<IOcxData>& control : m_analysis)
                if (control)
                    control->SelectData(utf8(packedName).constData());
        }
    if (m_pEventTable)
        putName(m_pEventTable.get(), ::Event::DISPID_EVENT_ACTIVEDATASET, packedName);
    if (m_pMainTable)
        putName(m_pMainTable.get(), KineMainGrid::DISPID_KINE_ACTIVEDATASET, packedName);
    // The pane on show marks the data set the way it works on it.
    if (QWidget* pane = m_doc.GetPanes().GetShownControl(); pane && pane->isVisible()) {
        // The area meter and the splicer get a range selection started on the active graph; the
        // main table gets one that is also filled with the activity range. For other panes, such
        // as the data list, the highlights are left as they are.
        const bool range =
            qobject_cast<Spectrum::CAreameter*>(pane) || qobject_cast<Spectrum::CSplicer*>(pane);
        const bool table = qobject_cast<CKineMainGrid*>(pane) != nullptr;
        if (range || table) {
            active->ClearHighlight();
            active->BeginSelection(packedName, SpectrumGraph::SelectRange);
            CKineDataBase* held = nullptr;
            // The activity limits are kept in seconds while the graph was set up in the document's
            // unit, so both ends are converted. With minutes as that unit, 90 to 180 become 1.5 to
            // 3.
            if (table && m_tmcManager.FindDataSet(packedName, &held))
                if (auto* set = dynamic_cast<CTmcElementData*>(held))
                    active->SetSelection(
                        ConvertTimeUnit(set->m_dActivityStart, TimeUnitSeconds, m_doc.GetTimeUnit()),
                        ConvertTimeUnit(set->m_dActivityEnd, TimeUnitSeconds, m_doc.GetTimeUnit()));
            active->InvalidateGraph();
        } else if (qobject_cast<Spectrum::CPointFinder*>(pane)) {
            // The point selection is started in both graphs, unlike the range above, which goes to
            // the active graph alone.
            for (CTmcCustomGraph* graph : {active, overlay}) {
                graph->ClearHighlight();
                graph->BeginSelection(packedName, SpectrumGraph::SelectPoint);
                graph->InvalidateGraph();
            }
        }
    }
    if (Spectrum::CTEVLegend* legend = GetLegend())
        legend->SelectItem(packedName);
    return TRUE;
}

void CKineTmcViews::ToggleTmcDataSetShown(const QString& packedName)
{
    if (!GetTmcOverlayGraph() || !m_tmcManager.HasDataSetName(packedName))
        return;
    Spectrum::CKineDataSetName parts;
    parts.ParsePackedName(packedName);
    int flag = 0;
    m_tmcManager.GetShowHide(parts.m_strFile, parts.m_strStorage, parts.m_strDataSet, flag);
    // 1 becomes 0, while 0 or another value becomes 1, so a flag that GetShowHide did not fill in
    // counts as hidden and the data set is switched on.
    m_tmcManager.SetShowHide(parts.m_strFile, parts.m_strStorage, parts.m_strDataSet, flag == 1 ? 0 : 1);
    m_tmcManager.OnShowHideChanged(packedName);
}

// Nothing is recorded, and FALSE returned, when no user is logged on or the manager does not hold
// the data set. The entry carries the user's full name and the current local time.
BOOL CKineTmcViews::AddTmcHistoryEvent(const QString& packedName, const QString& text, long category)
{
    DATE now = 0;
    DateFromQDateTime(QDateTime::currentDateTime(), now);
    QString user, fullName, group;
    CKineDataBase* dataSet = nullptr;
    if (!m_doc.GetLoggedOnUser(user, fullName, group) || !m_tmcManager.FindDataSet(packedName, &dataSet) ||
        !dataSet)
        return FALSE;
    return m_tmcManager.AddHistoryEvent(
        packedName,
        Spectrum::CHistoryEvent(int(dataSet->GetNextHistoryID()), now, int(category), fullName, text));
}

} // namespace Kinetics
