/*
 * Hosts the kinetics document's controls: it creates them hidden, sets them up, connects them to
 * the document's events and tears them down again. A static table of rows drives the operation
 * panes through createPane, while the information pane's three controls are written out one by
 * one; the tables of both groups share setUpTable. Positions in m_panes tell which operation pane
 * is on show, and QPointers let a control that was destroyed elsewhere read as null. The
 * document's graph and table views borrow interfaces from these controls, so those are handed over
 * after creation and taken back before a control is deleted.
 */
#include "Spectro/Kinetics/Document/KinePanes.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/SecureObject.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineControlEvents.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"

#include <memory>

namespace Kinetics {

namespace {

constexpr int kPaneNoSection = -1;

QRect paneClientRect(QWidget* parent)
{
    return parent ? parent->rect() : QRect();
}

} // namespace

// One operation pane: its wrapper, window id, settings section, failure text, report texts and how
// it is set up (a table takes every step; the manipulator and the splicer only the rights).
struct CKinePanes::PaneRow {
    Spectrum::CControlWrapper* (*make)();
    UINT id;
    // Settings section to load from, or kPaneNoSection. The number must match the one
    // SaveAnalysisControlSettings uses for the same class, or saved settings are not found again.
    int section;
    const char* failure;
    UINT promptId, menuId;
    BOOL multiple;
    bool table;
    // False keeps the pane out of m_paneData: CreateAnalysisControls then does not ask it for
    // IOcxData.
    bool ocxData;
};

namespace {

template <typename W> Spectrum::CControlWrapper* makePane()
{
    return new W;
}

} // namespace

CKinePanes::CKinePanes(CKineticsDoc& document) : m_doc(document) {}

// Settings are not written here; SaveAnalysisControlSettings and ReleaseInfoControls do that and
// have to run earlier if the settings are to be kept. After ReleaseInfoControls the three
// QPointers are null and the deletes do nothing.
CKinePanes::~CKinePanes()
{
    forgetPanes();
    for (QWidget* w :
         {static_cast<QWidget*>(m_pEnzymeTable.data()), static_cast<QWidget*>(m_pEventTable.data()),
          static_cast<QWidget*>(m_pMethodView.data())})
        delete w;
}

void CKinePanes::reportFailure(const char* text)
{
    TevUtil::Message message;
    message.text = QString::fromLatin1(text);
    message.style = MB_OK | MB_ICONEXCLAMATION;
    TevUtil::messageService().show(message);
}

BOOL CKinePanes::ApplyRightsToControl(IUnknown* control)
{
    return Spectrum::ApplyControlRights(m_doc.GetSecurityStore(), control);
}

// Expects a wrapper whose Create has succeeded, since the steps below work on its control. Saved
// settings come first, then rights, then the report, undo, font, menu and help registrations; the
// caller connects the events afterwards.
void CKinePanes::setUpTable(Spectrum::CControlWrapper* wrapper, int section, UINT promptId, UINT menuId,
                            REFCLSID clsid, BOOL multiple, BOOL rights)
{
    IUnknown* control = wrapper->GetControlUnknown();
    Platform::Registry::Key key;
    // kPaneNoSection is tested first, so no key is created for a pane without a section. If the
    // key cannot be had, the fallback range below is not set either.
    if (section != kPaneNoSection && CKineModuleRegKey().CreateSectionKey(section, key)) {
        // A data list without settings of the user's lists the first 300 time units.
        if (!wrapper->LoadFromRegistry(key))
            if (auto* list = qobject_cast<Spectrum::CDataList*>(wrapper))
                list->InitRange(0.0, 300.0);
    }
    if (rights && m_doc.GetSecurityStore())
        ApplyRightsToControl(control);
    CLSID kind = clsid;
    m_doc.RegisterReportObject(promptId, menuId, &kind, multiple, TRUE);
    TEVEnableUndoRedo(control);
    Spectrum::ShowControlFontPage(control, FALSE);
    TevUtil::TevRegisterContextMenu(m_doc.GetControllingUnknown(), control);
    Spectrum::SetControlHelpFile(control);
}

// The unique_ptr owns the wrapper until the last line. A failed Create is reported and gives null;
// otherwise the caller takes over a hidden pane that is already connected.
Spectrum::CControlWrapper* CKinePanes::createPane(const PaneRow& row, QWidget* parent)
{
    std::unique_ptr<Spectrum::CControlWrapper> wrapper(row.make());
    if (!wrapper->Create(QString(), Spectrum::kStyleVisible, paneClientRect(parent), parent, row.id)) {
        wrapper.reset();
        reportFailure(row.failure);
        return nullptr;
    }
    // Create was asked for a visible control, so it is hidden at once and stays so until
    // ShowControl picks it.
    wrapper->hide();
    IUnknown* control = wrapper->GetControlUnknown();
    if (row.table) {
        setUpTable(wrapper.get(), row.section, row.promptId, row.menuId, wrapper->GetControlClassID(),
                   row.multiple, TRUE);
    } else {
        if (auto* splicer = qobject_cast<Spectrum::CSplicer*>(wrapper.get()))
            splicer->SetEnableShiftData(TRUE);
        if (m_doc.GetSecurityStore())
            ApplyRightsToControl(control);
        if (qobject_cast<Spectrum::CSplicer*>(wrapper.get()))
            Spectrum::SetControlHelpFile(control);
    }
    // Connected last, so that what the control fires while it loads settings and takes rights does
    // not reach the document over this connection.
    m_doc.GetEvents().Connect(control, row.id);
    return wrapper.release();
}

BOOL CKinePanes::CreateAnalysisControls(QWidget* parent)
{
    // Panes from an earlier call are kept, not made twice; once forgetPanes has emptied the list,
    // a new call builds them afresh.
    if (!m_panes.empty())
        return TRUE;
    Spectrum::CTEVManageState state(KineticsDocStrings());
    // The order counts: the first row that can be made becomes the pane on show, and FindControl
    // and ShowControl take the first match from the front.
    static const PaneRow kRows[] = {
        {&makePane<Spectrum::CAreameter>, ID_AREA_METER, 18, "Failure to create Peak Area table.",
         IDS_REPORT_PEAK_AREA_PROMPT, IDS_REPORT_PEAK_AREA_MENU, FALSE, true, true},
        {&makePane<Spectrum::CDataList>, ID_DATA_LIST, 15, "Failure to create Data List table.",
         IDS_REPORT_DATA_LIST_PROMPT, IDS_REPORT_DATA_LIST_MENU, TRUE, true, true},
        {&makePane<Spectrum::CPeakFinder>, ID_PEAK_FINDER, 16, "Failure to create Peak Finder table.",
         IDS_REPORT_PEAK_FINDER_PROMPT, IDS_REPORT_PEAK_FINDER_MENU, FALSE, true, true},
        {&makePane<Spectrum::CPointFinder>, ID_POINT_FINDER, 17, "Failure to create Point Finder table.",
         IDS_REPORT_POINT_FINDER_PROMPT, IDS_REPORT_POINT_FINDER_MENU, FALSE, true, true},
        {&makePane<Spectrum::CManipulator>, ID_MANIPULATOR, kPaneNoSection,
         "Failure to create Manipulation dialog.", 0, 0, FALSE, false, true},
        {&makePane<Spectrum::CSplicer>, ID_SPLICER, kPaneNoSection, "Failure to create Splicer dialog.", 0, 0,
         FALSE, false, true},
        {&makePane<CKineMainGrid>, ID_MAIN_TABLE, 20, "Failure to create Main table.",
         IDS_REPORT_MAIN_TABLE_PROMPT, IDS_REPORT_MAIN_TABLE_MENU, FALSE, true, false},
        {&makePane<CActivity>, ID_ACTIVITY_TABLE, 19, "Failed to create Activity table.",
         IDS_REPORT_ACTIVITY_PROMPT, IDS_REPORT_ACTIVITY_MENU, FALSE, true, true},
    };
    for (const PaneRow& row : kRows) {
        Spectrum::CControlWrapper* pane = createPane(row, parent);
        if (!pane)
            continue;
        // A failed row leaves no gap. If the area meter cannot be made, the data list takes
        // position 0 and the list holds at most seven panes.
        m_panes.emplace_back(pane);
        ComPtr<IOcxData> data;
        if (row.ocxData && pane->GetControlUnknown())
            pane->GetControlUnknown()->QueryInterface(IOcxData::iid, data.putVoid());
        // Positions here do not follow m_panes: with all eight panes made the main table is still
        // left out, so this list has seven entries at most.
        if (data)
            m_paneData.push_back(data);
        if (m_nShown < 0)
            m_nShown = 0;
    }
    // The document's own ways to its panes.
    const struct {
        const QMetaObject* cls;
        AnalysisKind kind;
    } analysis[] = {{&Spectrum::CPointFinder::staticMetaObject, AnalysisKind::PointFinder},
                    {&Spectrum::CAreameter::staticMetaObject, AnalysisKind::AreaMeter},
                    {&Spectrum::CPeakFinder::staticMetaObject, AnalysisKind::PeakFinder}};
    // A pane that was not made, or that does not offer IOcxData, passes null, which clears that
    // kind in the views.
    for (const auto& a : analysis) {
        ComPtr<IOcxData> data;
        if (auto* w = qobject_cast<Spectrum::CControlWrapper*>(FindControl(*a.cls));
            w && w->GetControlUnknown())
            w->GetControlUnknown()->QueryInterface(IOcxData::iid, data.putVoid());
        m_doc.GetTmcViews().SetAnalysisControl(a.kind, data.get());
    }
    auto unknownOf = [this](const QMetaObject& cls) -> IUnknown* {
        auto* w = qobject_cast<Spectrum::CControlWrapper*>(FindControl(cls));
        return w ? w->GetControlUnknown() : nullptr;
    };
    m_doc.GetTmcViews().SetMainTable(unknownOf(CKineMainGrid::staticMetaObject));
    // The lambda reads the members at each call, so tables made later by CreateInfoControls are
    // found too, and a pane that is gone is skipped as null.
    m_doc.SetControlFinder([this](const CLSID& clsid) {
        // The enzyme and event tables live in the information pane, not among the analysis panes;
        // their Save As goes through them all the same.
        std::vector<Spectrum::CControlWrapper*> hosted;
        for (const auto& pane : m_panes)
            hosted.push_back(pane.data());
        hosted.push_back(m_pEnzymeTable.data());
        hosted.push_back(m_pEventTable.data());
        ComPtr<IDispatch> found;
        for (Spectrum::CControlWrapper* pane : hosted)
            if (pane && pane->GetControlClassID() == clsid && pane->GetControlUnknown()) {
                pane->GetControlUnknown()->QueryInterface(IDispatch::iid, found.putVoid());
                break;
            }
        return found;
    });
    return m_panes.empty() ? FALSE : TRUE;
}

QWidget* CKinePanes::FindControl(const QMetaObject& cls) const
{
    for (const auto& pane : m_panes)
        if (pane && pane->metaObject()->inherits(&cls))
            return pane.data();
    return nullptr;
}

QWidget* CKinePanes::GetShownControl() const
{
    // The sign is tested before the cast, since -1 as size_t would be a huge position. An entry
    // whose pane was destroyed gives null.
    return m_nShown >= 0 && size_t(m_nShown) < m_panes.size() ? m_panes[size_t(m_nShown)].data() : nullptr;
}

QWidget* CKinePanes::ShowControl(const QMetaObject& cls)
{
    // Starting from the current position makes an unknown class fall back to the pane on show.
    // With 0 on show and the peak finder at 2, found becomes 2, pane 0 is hidden and pane 2 is
    // shown.
    int found = m_nShown;
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i] && m_panes[i]->metaObject()->inherits(&cls)) {
            found = int(i);
            break;
        }
    QWidget* shown = GetShownControl();
    // Visibility is tested as well because after creation position 0 counts as on show while its
    // pane is still hidden; the first request for it must go on to show().
    if (found == m_nShown && shown && shown->isVisible())
        return shown;
    if (shown)
        shown->hide();
    m_nShown = found;
    QWidget* pane = GetShownControl();
    if (pane)
        pane->show();
    return pane;
}

// The views' interfaces and m_paneData are let go before the panes are deleted, so neither keeps a
// reference to a control whose wrapper is gone. It can run on an empty list, as it does when the
// destructor follows SaveAnalysisControlSettings.
void CKinePanes::forgetPanes()
{
    m_doc.GetTmcViews().SetMainTable(nullptr);
    for (AnalysisKind kind : {AnalysisKind::PointFinder, AnalysisKind::AreaMeter, AnalysisKind::PeakFinder})
        m_doc.GetTmcViews().SetAnalysisControl(kind, nullptr);
    m_paneData.clear();
    for (auto& pane : m_panes)
        if (pane) {
            TevUtil::TevRevokeContextMenu(m_doc.GetControllingUnknown(), pane->GetControlUnknown());
            delete pane.data();
        }
    m_panes.clear();
    m_nShown = -1;
}

void CKinePanes::SaveAnalysisControlSettings()
{
    const struct {
        const QMetaObject* cls;
        int section;
    } sections[] = {
        {&Spectrum::CDataList::staticMetaObject, 15},  {&Spectrum::CPeakFinder::staticMetaObject, 16},
        {&Spectrum::CAreameter::staticMetaObject, 18}, {&Spectrum::CPointFinder::staticMetaObject, 17},
        {&CKineMainGrid::staticMetaObject, 20},        {&CActivity::staticMetaObject, 19}};
    for (const auto& s : sections) {
        auto* pane = qobject_cast<Spectrum::CControlWrapper*>(FindControl(*s.cls));
        Platform::Registry::Key key;
        // A section that cannot be opened is skipped; the control is not told.
        if (pane && CKineModuleRegKey().CreateSectionKey(s.section, key))
            pane->SaveToRegistry(key);
    }
    // Last, because it deletes the panes that the loop reads; afterwards CreateAnalysisControls
    // can build them again.
    forgetPanes();
}

// The three are made independently: one that fails is reported and the next is still tried.
void CKinePanes::CreateInfoControls(QWidget* view)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    auto enzyme = std::make_unique<CEnzymeFit>();
    if (enzyme->Create(QString(), Spectrum::kStyleVisible, paneClientRect(view), view, ID_ENZYME_TABLE)) {
        enzyme->hide();
        setUpTable(enzyme.get(), SectionMMTable, IDS_REPORT_ENZYME_TABLE_PROMPT, IDS_REPORT_ENZYME_TABLE_MENU,
                   CLSID_EnzymeFitControl, FALSE, TRUE);
        m_doc.GetEvents().Connect(enzyme->GetControlUnknown(), ID_ENZYME_TABLE);
        // The raw pointer passes to a QPointer, which does not own it; ReleaseInfoControls or the
        // destructor deletes the table.
        m_pEnzymeTable = enzyme.release();
    } else {
        reportFailure("Failure to create Enzyme table.");
    }
    auto events = std::make_unique<CEventOcx>();
    if (events->Create(QString(), Spectrum::kStyleVisible, paneClientRect(view), view, ID_EVENT_TABLE)) {
        events->hide();
        // Of the three, only the enzyme table takes the user's rights.
        setUpTable(events.get(), 21, IDS_REPORT_EVENT_TABLE_PROMPT, IDS_REPORT_EVENT_TABLE_MENU,
                   CLSID_EventControl, FALSE, FALSE);
        m_doc.GetEvents().Connect(events->GetControlUnknown(), ID_EVENT_TABLE);
        m_doc.GetTmcViews().SetEventTable(events->GetControlUnknown());
        m_pEventTable = events.release();
    } else {
        reportFailure("Failure to create Event table.");
    }
    auto method = std::make_unique<Spectrum::CMethod>();
    if (method->Create(QString(), Spectrum::WS_CHILD | Spectrum::WS_VISIBLE, paneClientRect(view), view,
                       ID_METHOD_VIEW)) {
        method->hide();
        IUnknown* control = method->GetControlUnknown();
        Spectrum::ShowControlFontPage(control, FALSE);
        TevUtil::TevRegisterContextMenu(m_doc.GetControllingUnknown(), control);
        Spectrum::SetControlHelpFile(control);
        m_doc.GetEvents().Connect(control, ID_METHOD_VIEW);
        m_pMethodView = method.release();
    } else {
        reportFailure("Failure to create Method view.");
    }
}

// Settings are saved and menus revoked while the controls exist, and the views' event table is
// cleared before the deletes. Deleting nulls the QPointers, so a second call or the destructor
// finds no control left.
void CKinePanes::ReleaseInfoControls()
{
    const struct {
        Spectrum::CControlWrapper* table;
        int section;
    } tables[] = {{m_pEnzymeTable.data(), SectionMMTable}, {m_pEventTable.data(), 21}};
    for (const auto& t : tables) {
        if (!t.table)
            continue;
        Platform::Registry::Key key;
        if (CKineModuleRegKey().CreateSectionKey(t.section, key))
            t.table->SaveToRegistry(key);
        TevUtil::TevRevokeContextMenu(m_doc.GetControllingUnknown(), t.table->GetControlUnknown());
    }
    if (m_pMethodView)
        TevUtil::TevRevokeContextMenu(m_doc.GetControllingUnknown(), m_pMethodView->GetControlUnknown());
    m_doc.GetTmcViews().SetEventTable(nullptr);
    delete m_pEnzymeTable.data();
    delete m_pEventTable.data();
    delete m_pMethodView.data();
}

BOOL CKinePanes::SendDataSetToEnzymeTable(int type, const QString& name)
{
    CMMFileManager* manager = m_doc.GetEnzymeManager(type);
    CKineDataBase* found = nullptr;
    // Null in three cases: no manager for the type, no data set of that name, or a stored object
    // that is not a CMMBaseDataSet.
    auto* dataSet =
        manager && manager->FindDataSet(name, &found) ? dynamic_cast<CMMBaseDataSet*>(found) : nullptr;
    if (!dataSet)
        return TRUE;
    manager->SetActiveDataSet(name);
    long valid[4] = {};
    double vmax[4] = {}, km[4] = {}, intercept[4] = {}, slope[4] = {}, correlation[4] = {};
    // A plot without output values is marked 0 in valid but keeps its place, so index 2 in each
    // array is still plot 2.
    for (int plot = 0; plot < 4; ++plot)
        valid[plot] = dataSet->GetOutputValues(plot, &vmax[plot], &km[plot], &intercept[plot], &slope[plot],
                                               &correlation[plot])
                          ? 1
                          : 0;
    CEnzymeFit* table = GetEnzymeTable();
    if (table) {
        // A refusal leaves before the recent list and the frame command; without any table both
        // still happen.
        if (!table->CreateData(short(type), name, valid, vmax, km, intercept, slope, correlation))
            return TRUE;
        for (int i = 0; i < dataSet->GetNoofActivityData(); ++i) {
            QString row;
            double s = 0, inhibitor = 0, v = 0;
            int weight = 1;
            if (dataSet->GetActivityData(i, row, &s, &inhibitor, &v, &weight))
                table->AddActivityData(short(type), name, row, s, inhibitor, v, weight);
        }
        if (auto* inhibitorSet = dynamic_cast<CInhiDataSet*>(dataSet); inhibitorSet && type == 1) {
            double common = 0;
            if (inhibitorSet->IsCommonConcentationValid() && inhibitorSet->GetCommonSubstrate(&common))
                table->SetCommonConcentration(name, common);
        }
        short shown = 0, transform = 0;
        QString current;
        // Switches the table to the new type and name but gives back the transform it just
        // reported, so the current transform stays.
        if (table->GetActiveTableInfo(shown, transform, current))
            table->SetActiveTableInfo(short(type), transform, name);
    }
    manager->PushRecentName(name);
    // Posted, so the pane comes forward once the caller is done.
    QMetaObject::invokeMethod(
        &m_doc,
        [doc = QPointer<CKineticsDoc>(&m_doc)] {
            if (doc)
                emit doc->frameCommand(ID_ENZYME_TABLE_COMMAND);
        },
        Qt::QueuedConnection);
    return TRUE;
}

} // namespace Kinetics
