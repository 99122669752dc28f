// The spectrum document's graphs and processing panes: creating the controls by class id,
// connecting them to the container, switching the visible pane, and handing every data set to
// every control by reference (the memory manager keeps the points).
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/SecureObject.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Com/Activation.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocEventSink.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"

namespace Spectrum {

using Platform::Registry::Key;

namespace {

constexpr DWORD kStyleBorder = 0x00800000; // WS_BORDER
constexpr DWORD kStyleChild = 0x40000000;
constexpr DWORD kStyleClip = 0x04000000 | 0x02000000; // WS_CLIPSIBLINGS | WS_CLIPCHILDREN
// Used when the registry holds no XDecimals or YDecimals setting; CreateProcessingPanes passes
// them both as start values and as the defaults of the registry reads.
constexpr int kDefaultXDecimals = 2;
constexpr int kDefaultYDecimals = 3;

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// A null parent gives an empty rectangle, so a control can be created without one and sized later.
QRect clientRect(QWidget* parent)
{
    return parent ? parent->rect() : QRect();
}

} // namespace

CTEVLegend* CDocumentPanes::GetLegend() const
{
    return m_pLegend;
}

// The text is marked as told before the container is asked. If there is no container or output
// window at that moment, the line is dropped and a later call with the same text does not try
// again.
void CDocumentPanes::tellOutputWindowOnce(const QString& what)
{
    if (m_reportedMissing.contains(what))
        return;
    m_reportedMissing.insert(what);
    const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<ITEVOutputWindow> output;
    if (container && SUCCEEDED(container->GetOutputWindow(output.put())) && output) {
        // The caller keeps ownership of a string passed into a COM call, so it is freed here once
        // AddText has returned.
        BSTR text = SysAllocQString(what + QLatin1Char('\n'));
        output->AddText(text);
        SysFreeString(text);
    }
}

// Returns true only when the control exists and its events are connected. On failure the wrapper
// is not deleted here: callers keep it in a unique_ptr until they have succeeded. The id serves
// both as the child window id and as the id handed to the event sink.
bool CDocumentPanes::createControl(CControlWrapper* wrapper, QWidget* parent, DWORD style, UINT id,
                                   UINT failureText)
{
    if (wrapper->Create(QString(), style, clientRect(parent), parent, id)) {
        connectEvents(wrapper->GetControlUnknown(), wrapper, id);
        return true;
    }
    // A control that is not installed (its subsystem ships later) is simply absent; one that is
    // installed and fails is reported to the user.
    if (wrapper->CreateResult() == REGDB_E_CLASSNOTREG)
        tellOutputWindowOnce(
            QStringLiteral("%1 %2: not installed")
                .arg(QString::fromLatin1(wrapper->metaObject()->className()).section(u':', -1),
                     StringFromGUID(wrapper->GetControlClassID())));
    else
        documentMessage(failureText, MB_OK);
    return false;
}

// Takes ownership of the wrapper on entry, so a null return means it has been destroyed. After
// creation it loads the pane's own registry settings, applies rights, registers the report item
// and attaches the context menu; a pane that could not be created gets none of these.
CControlWrapper* CDocumentPanes::createTablePane(CControlWrapper* wrapper, QWidget* parent, UINT id,
                                                 UINT failureText, const QString& settingsKey)
{
    std::unique_ptr<CControlWrapper> owned(wrapper);
    if (!createControl(wrapper, parent, kStyleVisible, id, failureText))
        return nullptr;
    // Panes start hidden; ActivatePane shows the chosen one.
    wrapper->hide();
    IUnknown* control = wrapper->GetControlUnknown();
    Key key;
    BOOL loaded = FALSE;
    // The module key is tested first. When it is not open, or the subkey cannot be created, loaded
    // stays FALSE and the data list takes its fallback below.
    if (m_doc.GetModuleKey().isOpen() && m_doc.GetModuleKey().create(settingsKey, key) == ERROR_SUCCESS)
        loaded = wrapper->LoadFromRegistry(key);
    // A data list without settings of the user's (its first use, or a module key that cannot be
    // opened) lists the active data set, whatever its range; a fixed range would list the
    // positions of no scan.
    if (auto* list = qobject_cast<CDataList*>(wrapper); list && !loaded) {
        list->InitRange(400.0, 700.0);
        list->SetAutoFit(1);
    }
    // Without a security store there are no rights to apply, and the control stays as it was
    // created.
    if (m_doc.GetSecurityStore())
        ApplyControlRights(control);
    if (m_doc.GetReportMaker()) {
        // The data list passes the graph link family and kind 28, while the three finder and area
        // tables pass the single link family and kind 1. A new table pane needs a branch of its
        // own here, or it gets no printable item.
        if (qobject_cast<CAreameter*>(wrapper))
            RegisterPrintableItem(CLSID_AreaMeterControl, IDS_PEAK_AREA_ITEM, IDS_PEAK_AREA_MENU, false, true,
                                  1);
        else if (qobject_cast<CPeakFinder*>(wrapper))
            RegisterPrintableItem(CLSID_PeakFinderControl, IDS_PEAK_FINDER_ITEM, IDS_PEAK_FINDER_MENU, false,
                                  true, 1);
        else if (qobject_cast<CPointFinder*>(wrapper))
            RegisterPrintableItem(CLSID_PointFinderControl, IDS_POINT_FINDER_ITEM, IDS_POINT_FINDER_MENU,
                                  false, true, 1);
        else if (qobject_cast<CDataList*>(wrapper))
            RegisterPrintableItem(CLSID_DataListControl, IDS_DATA_LIST_ITEM, IDS_DATA_LIST_MENU, true, true,
                                  28);
    }
    TEVEnableUndoRedo(control);
    ShowControlFontPage(control, FALSE);
    // Has to be undone by TevRevokeContextMenu before the wrapper is deleted, which
    // DestroyProcessingPanes does.
    TevUtil::TevRegisterContextMenu(m_doc.GetControllingUnknown(), control);
    SetControlHelpFile(control);
    // Ownership passes to the caller; CreateProcessingPanes stores the pointer in m_arrPaneWnds,
    // which deletes it at the end.
    return owned.release();
}

CControlWrapper* CDocumentPanes::CreateAreaMeterPane(QWidget* parent)
{
    // Declared first so that the module's resource state covers the whole creation, including the
    // text of a failure message. The other creators do the same.
    CTEVManageState state(moduleResources());
    return createTablePane(new CAreameter, parent, ID_PEAK_AREA, IDS_CREATE_PEAK_AREA_FAILED,
                           QStringLiteral("Peak Area"));
}

CControlWrapper* CDocumentPanes::CreateDataListPane(QWidget* parent)
{
    CTEVManageState state(moduleResources());
    return createTablePane(new CDataList, parent, ID_DATA_LIST, IDS_CREATE_DATA_LIST_FAILED,
                           QStringLiteral("Data List"));
}

CControlWrapper* CDocumentPanes::CreatePeakFinderPane(QWidget* parent)
{
    CTEVManageState state(moduleResources());
    return createTablePane(new CPeakFinder, parent, ID_PEAK_FINDER, IDS_CREATE_PEAK_FINDER_FAILED,
                           QStringLiteral("Peak Finder"));
}

CControlWrapper* CDocumentPanes::CreatePointFinderPane(QWidget* parent)
{
    CTEVManageState state(moduleResources());
    return createTablePane(new CPointFinder, parent, ID_POINT_FINDER, IDS_CREATE_POINT_FINDER_FAILED,
                           QStringLiteral("Point Finder"));
}

// Does not go through createTablePane: the manipulator loads no registry settings and gets no
// report item, undo support or context menu. The unique_ptr deletes the wrapper if creation fails.
CControlWrapper* CDocumentPanes::CreateManipulatorPane(QWidget* parent)
{
    CTEVManageState state(moduleResources());
    auto wrapper = std::make_unique<CManipulator>();
    if (!createControl(wrapper.get(), parent, kStyleVisible, ID_MANIPULATOR, IDS_CREATE_MANIPULATOR_FAILED))
        return nullptr;
    wrapper->hide();
    if (m_doc.GetSecurityStore())
        ApplyControlRights(wrapper->GetControlUnknown());
    SetControlHelpFile(wrapper->GetControlUnknown());
    wrapper->SetUnits(documentString(IDS_UNITS_NM));
    return wrapper.release();
}

// Set up like the manipulator, but without a unit text.
CControlWrapper* CDocumentPanes::CreateSplicerPane(QWidget* parent)
{
    CTEVManageState state(moduleResources());
    auto wrapper = std::make_unique<CSplicer>();
    if (!createControl(wrapper.get(), parent, kStyleVisible, ID_SPLICER, IDS_CREATE_SPLICER_FAILED))
        return nullptr;
    wrapper->hide();
    if (m_doc.GetSecurityStore())
        ApplyControlRights(wrapper->GetControlUnknown());
    SetControlHelpFile(wrapper->GetControlUnknown());
    return wrapper.release();
}

// Fills m_arrPaneWnds and m_arrOcxData in step, so one index means the same pane in both. It only
// appends, so DestroyProcessingPanes has to empty them before it is called again. A pane that
// fails does not stop the others.
BOOL CDocumentPanes::CreateProcessingPanes(QWidget* view)
{
    using Creator = CControlWrapper* (CDocumentPanes::*)(QWidget*);
    // The order here fixes the pane indexes: 0 is the peak area table, 1 the data list, and so on
    // to 5, the splicer.
    static const Creator kCreators[] = {
        &CDocumentPanes::CreateAreaMeterPane,   &CDocumentPanes::CreateDataListPane,
        &CDocumentPanes::CreatePeakFinderPane,  &CDocumentPanes::CreatePointFinderPane,
        &CDocumentPanes::CreateManipulatorPane, &CDocumentPanes::CreateSplicerPane,
    };
    for (Creator create : kCreators) {
        CControlWrapper* pane = (this->*create)(view);
        // A null is stored as well. Skipping it would shift the indexes of the panes behind it and
        // part the two arrays.
        m_arrPaneWnds.push_back(pane);
        m_arrOcxData.push_back(QueryOcxData(pane));
        if (m_arrPaneWnds.size() == 1)
            m_nActivePane = 0; // the peak area table, present or not
    }
    DWORD x = kDefaultXDecimals, y = kDefaultYDecimals;
    m_doc.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), &x, kDefaultXDecimals);
    m_doc.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("YDecimals"), &y, kDefaultYDecimals);
    // Has to come after the loop, because the decimals and the name format are sent by walking the
    // two arrays just filled.
    SetPaneDecimals(int(x), int(y));
    return ApplyPaneNameFormat();
}

// The new graph is fully set up before it replaces the old one, so a failed creation returns null
// and leaves m_pSingleGraph as it was.
CSpectrum* CDocumentPanes::CreateSingleGraph(QWidget* parent)
{
    CTEVManageState state(moduleResources());
    auto graph = std::make_unique<CSpectrum>();
    if (!createControl(graph.get(), parent, kStyleVisible | kStyleBorder, ID_SINGLE_GRAPH,
                       IDS_CREATE_SINGLE_GRAPH_FAILED))
        return nullptr;
    // Hidden until the code that lays out the view shows it.
    graph->hide();
    IUnknown* control = graph->GetControlUnknown();
    TEVEnableUndoRedo(control);
    TevUtil::TevRegisterContextMenu(m_doc.GetControllingUnknown(), control);
    SetControlHelpFile(control);
    graph->SetProperty10(TRUE);
    graph->Invoke82(8);
    delete m_pSingleGraph;
    m_pSingleGraph = graph.release();
    return m_pSingleGraph;
}

// Follows the same steps as CreateSingleGraph and also hands the graph to the report links. A
// failure returns null and keeps the previous overlay graph.
CSpectrum* CDocumentPanes::CreateOverlayGraph(QWidget* parent)
{
    CTEVManageState state(moduleResources());
    auto graph = std::make_unique<CSpectrum>();
    if (!createControl(graph.get(), parent, kStyleVisible | kStyleBorder, ID_OVERLAY_GRAPH,
                       IDS_CREATE_OVERLAY_GRAPH_FAILED))
        return nullptr;
    graph->hide();
    graph->Invoke22(2);
    IUnknown* control = graph->GetControlUnknown();
    TEVEnableUndoRedo(control);
    TevUtil::TevRegisterContextMenu(m_doc.GetControllingUnknown(), control);
    SetControlHelpFile(control);
    graph->SetProperty10(TRUE);
    graph->Invoke82(8);
    // The report links receive the new graph before the old one is deleted below.
    m_doc.GetReportLinks().SetGraph(graph.get());
    graph->SetProperty11(TRUE);
    delete m_pOverlayGraph;
    m_pOverlayGraph = graph.release();
    return m_pOverlayGraph;
}

// The two creations are independent and their results are ignored. A graph that fails leaves its
// member unchanged, null at first, so the other methods test each graph before using it.
void CDocumentPanes::CreateGraphs(QWidget* parent)
{
    CreateSingleGraph(parent);
    CreateOverlayGraph(parent);
}

// The item is registered by class id, not for one instance, so a single call serves both the
// single and the overlay graph.
void CDocumentPanes::RegisterGraphReportItem()
{
    RegisterPrintableItem(SpectrumGraph::CLSID_SpectrumGraph, IDS_GRAPH_ITEM, IDS_GRAPH_MENU, true, true, 28);
}

// Only stores the pointer; SetUpLegend does the work on the control and has to be called
// afterwards. The legend is not owned here: the QPointer turns null by itself when the widget is
// destroyed.
void CDocumentPanes::SetLegend(CTEVLegend* legend)
{
    m_pLegend = legend;
}

// The report item is registered even when no legend is set, because it names the class and not the
// control. Rights, undo and the font page need a live control and are skipped without one.
void CDocumentPanes::SetUpLegend()
{
    IUnknown* control = m_pLegend ? m_pLegend->GetControlUnknown() : nullptr;
    if (control && m_doc.GetSecurityStore())
        ApplyControlRights(control);
    RegisterPrintableItem(CLSID_LegendControl, IDS_LEGEND_ITEM, IDS_LEGEND_MENU, true, false, 28);
    if (control) {
        TEVEnableUndoRedo(control);
        ShowControlFontPage(control, FALSE);
    }
}

// The control is not kept in a member; the caller receives it hidden and takes it over. It does
// not use createControl, so a failure shows the message box even when the class is not registered.
CMethod* CDocumentPanes::CreateMethodControl(QWidget* parent, const QRect& rect)
{
    CTEVManageState state(moduleResources());
    QRect area = rect;
    if (!parent) {
        // With no parent given, the caller's rectangle is dropped as well, since it would not
        // refer to the active view.
        parent = m_doc.GetViews().GetActiveView();
        area = clientRect(parent);
    }
    auto method = std::make_unique<CMethod>();
    if (!method->Create(QString(), WS_CHILD | WS_VISIBLE | kStyleClip, area, parent, ID_METHOD_TEXT)) {
        documentMessage(IDS_CREATE_METHOD_VIEW_FAILED, MB_OK);
        return nullptr;
    }
    method->hide();
    IUnknown* control = method->GetControlUnknown();
    connectEvents(control, method.get(), ID_METHOD_TEXT);
    ShowControlFontPage(control, FALSE);
    if (m_doc.GetSecurityStore())
        ApplyControlRights(control);
    SetControlHelpFile(control);
    return method.release();
}

void CDocumentPanes::connectEvents(IUnknown* control, QObject* owner, UINT id)
{
    CDocEventSink::Connect(&m_doc, control, owner, id);
}

// Does nothing when there is no report maker, so callers need not check. graphLinks picks the keys
// and the texts together, so that both describe the same family of links.
void CDocumentPanes::RegisterPrintableItem(REFCLSID control, UINT nameText, UINT menuText, bool graphLinks,
                                           bool flag, LONG kind)
{
    ITEVReportMaker* reports = m_doc.GetReportMaker();
    if (!reports)
        return;
    const QString name = documentString(nameText), menu = documentString(menuText);
    CReportLinks& links = m_doc.GetReportLinks();
    Platform::Com::Variant keys =
        graphLinks ? links.GetGraphLinkKeysVariant() : links.GetSingleLinkKeysVariant();
    Platform::Com::Variant texts =
        graphLinks ? links.GetGraphLinkTextsVariant() : links.GetSingleLinkTextsVariant();
    // Filled by hand because the usual VARIANT_TRUE is -1, which is not the value 1 the client
    // compares with.
    Platform::Com::Variant value;
    value.vt = VT_BOOL;
    // The report client copies the pane's state into a report object only for the value 1.
    value.boolVal = flag ? 1 : 0;
    // The names and variants are passed as pointers to locals, so they are valid only during this
    // call.
    reports->AddPrintableItem(&CLSID_SpectrumModule, &control, &name, &keys, &texts, &value, kind,
                              &CLSID_LinkListControl, &menu);
}

// Loops over the addresses of the members so that each one is set to null after its graph is
// deleted. A second call then finds nothing to do.
void CDocumentPanes::DestroyGraphs()
{
    // A graph holds its context-menu provider until it is revoked.
    for (CSpectrum** graph : {&m_pSingleGraph, &m_pOverlayGraph}) {
        // The revoke needs the control's interface, so it must come before the delete.
        if (*graph && (*graph)->GetControlUnknown())
            TevUtil::TevRevokeContextMenu(m_doc.GetControllingUnknown(), (*graph)->GetControlUnknown());
        delete *graph;
        *graph = nullptr;
    }
}

// Makes the bare control without wrapper, window or event sink. The result code is not passed on:
// a failed creation shows up as a null pointer, which callers have to test for.
ComPtr<IUnknown> CreateHiddenMethodControl()
{
    ComPtr<IUnknown> control;
    CoCreateInstance(CLSID_MethodTextControl, control);
    return control;
}

// Looks up a pane without changing which one is shown. The legend is handled apart because it is
// not in m_arrPaneWnds. The first match in creation order wins, so a base class shared by several
// panes finds the earliest one present.
QWidget* CDocumentPanes::FindPane(const QMetaObject& cls) const
{
    if (cls.inherits(&CTEVLegend::staticMetaObject))
        return m_pLegend && m_pLegend->metaObject()->inherits(&cls) ? m_pLegend.data() : nullptr;
    for (CControlWrapper* pane : m_arrPaneWnds)
        if (pane && pane->metaObject()->inherits(&cls))
            return pane;
    return nullptr;
}

// Null has two meanings here: no pane is active, or the active slot belongs to a pane that is
// missing.
QWidget* CDocumentPanes::GetActivePane() const
{
    return m_nActivePane >= 0 && size_t(m_nActivePane) < m_arrPaneWnds.size()
               ? m_arrPaneWnds[size_t(m_nActivePane)]
               : nullptr;
}

// When no pane matches cls, the index stays where it was and the current pane is returned. With
// the data list active at 1 and no peak finder present, asking for CPeakFinder returns the data
// list, so a non-null result does not prove that the requested class was found.
QWidget* CDocumentPanes::ActivatePane(const QMetaObject& cls)
{
    int index = m_nActivePane;
    for (size_t i = 0; i < m_arrPaneWnds.size(); ++i)
        if (m_arrPaneWnds[i] && m_arrPaneWnds[i]->metaObject()->inherits(&cls)) {
            index = int(i);
            break;
        }
    QWidget* chosen =
        index >= 0 && size_t(index) < m_arrPaneWnds.size() ? m_arrPaneWnds[size_t(index)] : nullptr;
    // Nothing changes, so hiding, showing and repainting are skipped. A pane that is active but
    // still hidden, as after creation, goes on and is shown.
    if (index == m_nActivePane && chosen && chosen->isVisible())
        return chosen;
    // Relies on m_nActivePane still holding the old index, so the member is updated only after
    // this.
    if (QWidget* active = GetActivePane())
        active->hide();
    if (chosen)
        chosen->show();
    m_nActivePane = index;
    UpdateAllViews();
    return chosen;
}

// QWidget::update only schedules a repaint, so viewsUpdated is emitted before the views have been
// painted.
void CDocumentPanes::UpdateAllViews()
{
    for (QWidget* view : m_doc.views())
        view->update();
    emit m_doc.viewsUpdated();
}

// Returns null for a missing pane, a wrapper without a control, or a control that does not offer
// IOcxData. Users of m_arrOcxData therefore test each entry.
ComPtr<IOcxData> CDocumentPanes::QueryOcxData(CControlWrapper* control)
{
    ComPtr<IOcxData> data;
    if (control && control->GetControlUnknown())
        control->GetControlUnknown()->QueryInterface(IOcxData::iid, data.putVoid());
    return data;
}

// The points are not copied here, so x and y must stay valid while the controls show them. The
// overlay graph comes first because the single graph and the legend read the data set's attributes
// back from it. Without such attributes the single graph ends up empty and the legend gets no
// item.
BOOL CDocumentPanes::AddDataSetToPanes(const QString& name, double* x, double* y, long count, long mode,
                                       BOOL toOverlay)
{
    if (toOverlay && m_pOverlayGraph)
        m_pOverlayGraph->AddData(name, x, y, count, mode, 0, 0, 0);
    ShowInSingleGraph(name, x, y, count, mode);
    // Kept in a local so that the pointer from constData stays valid through the loop.
    const QByteArray packed = utf8(name);
    for (const ComPtr<IOcxData>& pane : m_arrOcxData)
        if (pane)
            pane->AddData(packed.constData(), x, y, LONG(count), LONG(mode)); // a held name is refused
    long attributes[6] = {};
    if (m_pOverlayGraph && m_pLegend &&
        m_pOverlayGraph->GetDataAttributes(name, &attributes[0], &attributes[1], &attributes[2],
                                           &attributes[3], &attributes[4], &attributes[5])) {
        // Entries 1 to 4 are colour, style, width and marker, in the order ShowInSingleGraph reads
        // them; entries 0 and 5 are not used by the legend.
        m_pLegend->AddItem(name, attributes[1], attributes[2], attributes[3], attributes[4],
                           m_pOverlayGraph->GetBackColor(), 0);
        m_pLegend->CheckItem(name, 1);
    }
    m_doc.GetReportLinks().AddRecent(name);
    return TRUE;
}

// Returns FALSE only when there is no single graph. TRUE does not mean the data set is shown: if
// the overlay graph has no attributes for the name, the graph is just cleared.
BOOL CDocumentPanes::ShowInSingleGraph(const QString& name, double* x, double* y, long count, long mode)
{
    if (!m_pSingleGraph)
        return FALSE;
    // Cleared first so that the graph holds one data set at most.
    m_pSingleGraph->RemoveAllData();
    long kind = 0, colour = 0, style = 0, width = 0, marker = 0, colour2 = 0;
    if (m_pOverlayGraph &&
        m_pOverlayGraph->GetDataAttributes(name, &kind, &colour, &style, &width, &marker, &colour2)) {
        m_pSingleGraph->AddData(name, x, y, count, mode, colour, style, marker);
        m_pSingleGraph->SetDataAttributes(name, colour, style, width, marker, colour2);
        const QStringList titles = documentString(IDS_MODE_AXIS_TITLES).split(u'\n');
        // The mode indexes the lines of the resource string, counted from 0: mode 2 takes the
        // third line. Mode 0 and modes beyond the last line give an empty title.
        m_pSingleGraph->SetAxisTitle(0, mode >= 1 && mode < titles.size() ? titles[int(mode)] : QString());
        m_pSingleGraph->EnableOption(FALSE);
        m_pSingleGraph->update();
    }
    return TRUE;
}

BOOL CDocumentPanes::SetDecimals(int xDecimals, int yDecimals)
{
    SetPaneDecimals(xDecimals, yDecimals);
    SetGraphDecimals(xDecimals, yDecimals);
    return TRUE;
}

// The casts yield null for a missing pane, so empty slots fall through. The manipulator and the
// splicer match no branch and take no decimals. For the peak area table, x sets the range and y
// the results.
void CDocumentPanes::SetPaneDecimals(int x, int y)
{
    for (CControlWrapper* pane : m_arrPaneWnds) {
        if (auto* areas = qobject_cast<CAreameter*>(pane)) {
            areas->SetRangeDecPts(short(x));
            areas->SetResultsDecPts(short(y));
        } else if (auto* peaks = qobject_cast<CPeakFinder*>(pane)) {
            peaks->SetXDecimalPoints(short(x));
            peaks->SetYDecimalPoints(short(y));
        } else if (auto* list = qobject_cast<CDataList*>(pane)) {
            list->SetXDecimalPoints(short(x));
            list->SetYDecimalPoints(short(y));
        } else if (auto* points = qobject_cast<CPointFinder*>(pane)) {
            points->SetDecimalPoints(x);
            points->SetYDecimalPoints(y);
        }
    }
}

void CDocumentPanes::SetGraphDecimals(int x, int y)
{
    for (CSpectrum* graph : {m_pSingleGraph, m_pOverlayGraph})
        if (graph) {
            graph->SetXDecimals(x);
            graph->SetYDecimals(y);
            graph->update();
        }
}

// The graphs need their own step because they are not in m_arrOcxData.
BOOL CDocumentPanes::ApplyNameFormat()
{
    ApplyPaneNameFormat();
    ApplyGraphNameFormat();
    return TRUE;
}

// The setting is read again at each call, so a changed value takes effect the next time the format
// is applied; a missing one counts as 0.
BOOL CDocumentPanes::ApplyPaneNameFormat()
{
    DWORD format = 0;
    m_doc.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NameFormat"), &format, 0);
    for (const ComPtr<IOcxData>& pane : m_arrOcxData)
        if (pane)
            pane->SetDataSetNameFormat(SHORT(format));
    return TRUE;
}

// Reads the same setting as ApplyPaneNameFormat, so graphs, legend and panes agree when both are
// called together.
void CDocumentPanes::ApplyGraphNameFormat()
{
    DWORD format = 0;
    m_doc.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NameFormat"), &format, 0);
    for (CSpectrum* graph : {m_pSingleGraph, m_pOverlayGraph})
        if (graph) {
            graph->SetDataSetNameFormat(SHORT(format));
            graph->update();
        }
    if (m_pLegend)
        m_pLegend->SetnDataSetNameFormat(short(format));
}

BOOL CDocumentPanes::ApplyControlRights(IUnknown* control)
{
    // The qualification is needed: inside the class the member of the same name hides the free
    // function.
    return Spectrum::ApplyControlRights(m_doc.GetSecurityStore(), control);
}

// Puts the panes back to their state before CreateProcessingPanes, so they can be created again.
void CDocumentPanes::DestroyProcessingPanes()
{
    // The data interfaces are released first, while the controls that implement them still have
    // their wrappers.
    m_arrOcxData.clear();
    for (CControlWrapper* pane : m_arrPaneWnds) {
        if (pane && pane->GetControlUnknown())
            TevUtil::TevRevokeContextMenu(m_doc.GetControllingUnknown(), pane->GetControlUnknown());
        delete pane;
    }
    m_arrPaneWnds.clear();
    // Back to -1, so GetActivePane returns null and no index points into the emptied array.
    m_nActivePane = -1;
}

} // namespace Spectrum
