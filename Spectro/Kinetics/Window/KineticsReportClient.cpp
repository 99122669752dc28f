// The module object as the report generator's client: report objects and text fields get the
// current document's data through the links managers and the link records.
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/DocView.h"
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Dialogs/FileDataSetTreeDlg.h"
#include "Spectro/Kinetics/Files/Dialogs/LoadFromFileDlg.h"
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/Files/Links/LinkRecords.h"
#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/KineticsModule.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/ModuleFramework/LinksPage.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <map>

namespace Kinetics {

namespace {

using Spectrum::CTEVManageState;

// The document as the link records read it.
class CDocumentLinks final : public CLinkDocument {
public:
    // Keeps a reference only, so an instance must not outlive its document; the callers below make
    // one for a single call.
    explicit CDocumentLinks(CKineticsDoc& doc) : m_doc(doc) {}
    short GetNameFormat() const override
    {
        // While the view settings exist their format wins over the stored one.
        if (m_doc.GetViewSettings())
            return short(m_doc.GetViewSettings()->GetDataSetNameFormat());
        // The settings sheet was never made: the format it keeps in the module settings.
        int stored = 0;
        // Format 0 applies when nothing is stored.
        CKineModuleRegKey().GetInt(SectionSettings, ValueDataFormat, stored, 0);
        return short(stored);
    }
    int GetTimeUnit() const override { return m_doc.GetTimeUnit(); }
    CMMMemManager* GetDataManager(bool timeCourse, int type) const override
    {
        // The type is ignored for time courses, so callers may pass -1 there. For enzyme data it
        // must be 0 to 2, and anything else gives null.
        if (timeCourse)
            return m_doc.GetTimeCourseManager();
        return type >= 0 && type < 3 ? m_doc.GetEnzymeManager(type) : nullptr;
    }
    IUnknown* GetSourceControl(REFCLSID clsid) const override
    {
        // Four control classes are taken straight from the view or pane that owns them, with null
        // when the legend, method view or enzyme table is not there. Every other class goes
        // through the document's general lookup at the end.
        if (clsid == Spectrum::CLSID_LegendControl) {
            Spectrum::CTEVLegend* legend = m_doc.GetTmcViews().GetLegend();
            return legend ? legend->GetControlUnknown() : nullptr;
        }
        if (clsid == CLSID_EventControl)
            return m_doc.GetTmcViews().GetEventTable();
        if (clsid == CLSID_MethodTextControl) {
            Spectrum::CMethod* method = m_doc.GetPanes().GetMethodView();
            return method ? method->GetControlUnknown() : nullptr;
        }
        if (clsid == CLSID_EnzymeFitControl) {
            CEnzymeFit* table = m_doc.GetPanes().GetEnzymeTable();
            return table ? table->GetControlUnknown() : nullptr;
        }
        // The pane holds its control for as long as the document lives.
        return m_doc.FindControl(clsid).get();
    }
    CMMCustomGraph* GetEnzymeGraph(int type, bool active) const override
    {
        CMMFileManager* manager = type >= 0 && type < 3 ? m_doc.GetEnzymeManager(type) : nullptr;
        if (!manager)
            return nullptr;
        // The cast turns both a missing graph and a graph of another class into null.
        return dynamic_cast<CMMCustomGraph*>(active ? manager->GetActiveGraph() : manager->GetOverlayGraph());
    }
    CTmcCustomGraph* GetTimeCourseGraph(bool active) const override
    {
        return active ? m_doc.GetTmcViews().GetTmcActiveGraph() : m_doc.GetTmcViews().GetTmcOverlayGraph();
    }

private:
    CKineticsDoc& m_doc;
};

// The control kind of a report object; -1 when it is none of the suite's controls.
int objectKind(IUnknown* object)
{
    // A null object and a foreign control both end as -1, which callers treat as "nothing to
    // link".
    TevOcx::CTevOleControl* control = object ? TevOcx::CTevOleControl::FromUnknown(object) : nullptr;
    if (!control)
        return -1;
    // Kinds are tried in ascending order and the first match wins, so a class that answered to two
    // kinds would get the lower one.
    const CLSID clsid = control->GetControlClassID();
    for (int kind = 0; kind < KindCount; ++kind)
        if (IsControlOfType(clsid, kind))
            return kind;
    return -1;
}

// The analysis pane of a kind; null for another kind.
const CLinkAnalysisData::Pane* analysisPane(int kind)
{
    // The panes are static members of the record classes, so the pointer stays valid. `InitObject`
    // also uses the null answer as its test for "not an analysis control".
    switch (kind) {
    case KindAreaMeter:
        return &CLinkPeakAreaData::kPane;
    case KindPointFinder:
        return &CLinkPointFinderData::kPane;
    case KindPeakFinder:
        return &CLinkPeakFinderData::kPane;
    default:
        return nullptr;
    }
}

// The records of the kinds whose links name time-course data sets, resolved alike.
using TmcRecordMaker = std::unique_ptr<CLinkOcxData> (*)(const CLinkDocument&, IUnknown*, const QStringList&,
                                                         BOOL);

// Gives each record class the same function signature, so that the constructors can be stored in
// one table and called alike.
template <class Record>
std::unique_ptr<CLinkOcxData> makeTmcRecord(const CLinkDocument& links, IUnknown* object,
                                            const QStringList& names, BOOL copyLook)
{
    return std::make_unique<Record>(links, object, names, copyLook);
}

// A kind listed here never reaches the switch in `makeRecord`. A new kind belongs here only if all
// its links are resolved by the time-course manager and its record takes no type or graph kind.
const std::map<int, TmcRecordMaker> kTmcRecords = {
    {KindMethod, &makeTmcRecord<CLinkMethodData>},          {KindEventTable, &makeTmcRecord<CLinkEventData>},
    {KindActivityTable, &makeTmcRecord<CLinkActivityData>}, {KindMainTable, &makeTmcRecord<CLinkMainTblData>},
    {KindDataList, &makeTmcRecord<CLinkDataListData>},      {KindLegend, &makeTmcRecord<CLinkLegendData>},
};

// The record that fills an object of the kind from the resolved names; null when the kind has
// none (or the names are of data its record cannot show).
std::unique_ptr<CLinkOcxData> makeRecord(CKineticsDoc& doc, const CLinkDocument& links, int kind,
                                         IUnknown* object, const QStringList& texts, BOOL copyLook)
{
    // Links are resolved to data-set names first and the record is made only when that worked, so
    // a null result means that the object has not been touched. Table and analysis kinds may use
    // the whole link list, the others only its first entry.
    QStringList names;
    const QString first = texts.value(0);
    if (const auto tmc = kTmcRecords.find(kind); tmc != kTmcRecords.end()) {
        if (!doc.GetTmcLinks().ResolveLinkList(texts, names))
            return nullptr;
        return tmc->second(links, object, names, copyLook);
    }
    switch (kind) {
    case KindEnzymeTable: {
        int type = 0;
        const CEnzLinksMgr& enzyme = doc.GetEnzymeLinks();
        // Both answers are needed: the names tell which data sets to show, the type which enzyme
        // manager they belong to.
        if (!enzyme.ResolveLink(0, first, names) || !enzyme.GetLinkType(0, first, type))
            return nullptr;
        return std::make_unique<CLinkMMOcxData>(links, object, names, copyLook, type);
    }
    case KindAreaMeter:
    case KindPointFinder:
    case KindPeakFinder:
        if (!doc.GetTmcLinks().ResolveLinkList(texts, names))
            return nullptr;
        return std::make_unique<CLinkAnalysisData>(*analysisPane(kind), links, object, names, copyLook);
    case KindGraph: {
        const CGraphRepLinkMgr& graphs = doc.GetGraphReportLinks();
        // Overlay is preset because the result of `GetGraphKind` is not checked below; the preset
        // stands if that call writes nothing.
        short graphKind = GraphKindOverlay;
        int type = 0;
        if (!graphs.ResolveLink(1, first, names) || !graphs.GetLinkType(1, first, type))
            return nullptr;
        graphs.GetGraphKind(first, graphKind);
        // Link types count time courses as 0 and the enzyme types from 1, whereas the records
        // count enzyme types from 0. Link type 2 therefore becomes enzyme type 1, and type 0 must
        // be handled before the subtraction.
        if (type == 0)
            return std::make_unique<CLinkTmcGraphData>(links, object, names, copyLook, graphKind);
        return std::make_unique<CLinkEnzGraphData>(links, object, names, copyLook, type - 1, graphKind);
    }
    case KindHistory:
    case KindSummary: {
        const CGraphRepLinkMgr& graphs = doc.GetGraphReportLinks();
        int type = 0;
        if (!graphs.ResolveLink(0, first, names) || !graphs.GetLinkType(0, first, type))
            return nullptr;
        // One record class serves both sorts of data here, told apart by the flag. Link type 0
        // passes true with -1, a type that means nothing for time courses; link type 3 passes
        // false with 2.
        if (kind == KindHistory)
            return std::make_unique<CLinkHistoryOcxData>(links, object, names, copyLook, type == 0, type - 1);
        return std::make_unique<CLinkSummaryOcxData>(links, object, names, copyLook, type == 0, type - 1);
    }
    default:
        return nullptr;
    }
}

// The links manager that resolves an object's links when it is refreshed; null: nothing to do.
const CReportMakerLinkList* refreshLinks(const CKineticsDoc& doc, int kind)
{
    // Kinds are grouped by the manager that resolves their links. An unrecognised object arrives
    // as -1 and falls to the default, which `RefreshObject` answers with success.
    switch (kind) {
    case KindMethod:
    case KindEventTable:
    case KindActivityTable:
    case KindDataList:
    case KindAreaMeter:
    case KindPointFinder:
    case KindPeakFinder:
    case KindMainTable:
    case KindLegend:
        return &doc.GetTmcLinks();
    case KindGraph:
    case KindHistory:
    case KindSummary:
        return &doc.GetGraphReportLinks();
    case KindEnzymeTable:
        return &doc.GetEnzymeLinks();
    default:
        return nullptr;
    }
}

} // namespace

HRESULT CKineticsModule::LinkObject(IUnknown** objectRef, VARIANT* linkList, VARIANT* copy)
{
    QStringList texts;
    // Missing or unreadable links count as "not linked" rather than as an error, like the other
    // early exits of this method.
    if (!linkList || !Spectrum::SafeArrayToStringArray(*linkList, texts))
        return S_FALSE;
    TevUtil::CWaitCursor wait;
    // The look is copied only for a true value of type VT_BOOL; a number such as 1 in another
    // variant type counts as false.
    const BOOL copyLook = copy && copy->vt == VT_BOOL && copy->boolVal ? TRUE : FALSE;
    IUnknown* object = objectRef ? *objectRef : nullptr;
    CKineticsDoc* doc = document();
    const int kind = objectKind(object);
    if (!doc || kind < 0)
        return S_FALSE;
    // Declared before the record, which is given a reference to it, so that it is destroyed after
    // the record.
    const CDocumentLinks links(*doc);
    const std::unique_ptr<CLinkOcxData> record = makeRecord(*doc, links, kind, object, texts, copyLook);
    if (!record)
        return S_FALSE;
    const BOOL linked = record->ApplyLink();
    // Taken over before the record is destroyed, and also when the link failed, because the report
    // object may already show these entries.
    for (auto& entry : record->TakeOwned())
        m_owned.push_back(std::move(entry));
    return linked ? S_OK : S_FALSE;
}

namespace {

// The file types a report object of the kind may be loaded from.
UINT loadFilterOf(int kind)
{
    // The result is a string id for the dialog's file filter. Legend and summary get 0, which
    // becomes an empty filter; neither load function below has a record for them, so a file picked
    // for one ends in failure. Kinds not named here take time courses.
    switch (kind) {
    case KindHistory:
    case KindGraph:
        return IDS_FILTER_KIN_ENZ;
    case KindEnzymeTable:
        return IDS_FILTER_ENZ;
    case KindLegend:
    case KindSummary:
        return 0;
    default:
        return IDS_FILTER_KIN;
    }
}

// The single-mode record of the kind for a time course (the first kind of the list that matches);
// null when the kind takes none.
std::unique_ptr<CLinkOcxData> makeLoadedRecord(const CLinkDocument& links, int kind, IUnknown* object,
                                               const QString& name, CKineDataBase* dataSet)
{
    // Unlike `makeRecord`, nothing is resolved here: the data set is already in memory and is
    // passed along with its packed name. The history record serves both sorts of data, so it is
    // told true for time course, with 0 as an unused type.
    switch (kind) {
    case KindHistory:
        return std::make_unique<CLinkHistoryOcxData>(links, object, name, dataSet, true, 0);
    case KindMainTable:
        return std::make_unique<CLinkMainTblData>(links, object, name, dataSet);
    case KindEventTable:
        return std::make_unique<CLinkEventData>(links, object, name, dataSet);
    case KindPeakFinder:
    case KindPointFinder:
    case KindAreaMeter:
        return std::make_unique<CLinkAnalysisData>(*analysisPane(kind), links, object, name, dataSet);
    case KindDataList:
        return std::make_unique<CLinkDataListData>(links, object, name, dataSet);
    case KindActivityTable:
        return std::make_unique<CLinkActivityData>(links, object, name, dataSet);
    case KindMethod:
        return std::make_unique<CLinkMethodData>(links, object, name, dataSet);
    case KindGraph:
        return std::make_unique<CLinkTmcGraphData>(links, object, name, dataSet);
    default:
        return nullptr;
    }
}

// The same for enzyme data of the type.
std::unique_ptr<CLinkOcxData> makeLoadedEnzymeRecord(const CLinkDocument& links, int kind, IUnknown* object,
                                                     const QString& name, int type, CKineDataBase* dataSet)
{
    // Only these three kinds can show enzyme data. The type is already the enzyme type 0 to 2, so
    // it is passed on without the subtraction that link types need in `makeRecord`.
    switch (kind) {
    case KindHistory:
        return std::make_unique<CLinkHistoryOcxData>(links, object, name, dataSet, false, type);
    case KindEnzymeTable:
        return std::make_unique<CLinkMMOcxData>(links, object, name, dataSet, type);
    case KindGraph:
        return std::make_unique<CLinkEnzGraphData>(links, object, name, dataSet, type);
    default:
        return nullptr;
    }
}

// The enzyme type of a data set read from an enzyme file; -1 for other data.
int enzymeTypeOf(const CKineDataBase* dataSet)
{
    // The order matters: `CMMDataSet` is asked last, so that a set which passes as that class as
    // well as one of the first two keeps its own type. A null pointer fails every cast and gives
    // -1.
    if (dynamic_cast<const CInhiDataSet*>(dataSet))
        return 1;
    if (dynamic_cast<const CHillDataSet*>(dataSet))
        return 2;
    return dynamic_cast<const CMMDataSet*>(dataSet) ? 0 : -1;
}

} // namespace

BOOL CKineticsModule::LinkLoadedDataSet(IUnknown* object, const QString& name, CKineDataBase* dataSet)
{
    // The data set is only borrowed. The caller has to keep it alive for as long as the report
    // object may use it, which `LoadLinkFromFile` does by storing it in `m_loaded` first.
    CKineticsDoc* doc = document();
    if (!doc)
        return FALSE;
    const CDocumentLinks links(*doc);
    // An object that is no known control has kind -1, for which no record is made, so it ends in
    // FALSE without a check of its own.
    const std::unique_ptr<CLinkOcxData> record =
        makeLoadedRecord(links, objectKind(object), object, name, dataSet);
    if (!record)
        return FALSE;
    const BOOL linked = record->ApplyLink();
    // The entries must move to the module before the record goes out of scope, whatever
    // `ApplyLink` answered.
    for (auto& entry : record->TakeOwned())
        m_owned.push_back(std::move(entry));
    return linked;
}

BOOL CKineticsModule::LinkLoadedEnzymeDataSet(IUnknown* object, const QString& name, int type,
                                              CKineDataBase* dataSet)
{
    // Follows the same steps as `LinkLoadedDataSet` and differs only in the record chosen. The
    // type is not checked here; `LoadLinkFromFile` rejects -1 before it calls.
    CKineticsDoc* doc = document();
    if (!doc)
        return FALSE;
    const CDocumentLinks links(*doc);
    const std::unique_ptr<CLinkOcxData> record =
        makeLoadedEnzymeRecord(links, objectKind(object), object, name, type, dataSet);
    if (!record)
        return FALSE;
    const BOOL linked = record->ApplyLink();
    // As for time courses, the object may go on showing these entries after the record is gone.
    for (auto& entry : record->TakeOwned())
        m_owned.push_back(std::move(entry));
    return linked;
}

HRESULT CKineticsModule::LoadLinkFromFile(IUnknown** objectRef)
{
    CTEVManageState state(moduleResources());
    IUnknown* object = objectRef ? *objectRef : nullptr;
    const int kind = objectKind(object);
    // Checked before the dialog opens, so the user is not asked for a file that no control could
    // show.
    if (kind < 0)
        return E_FAIL;
    const UINT filter = loadFilterOf(kind);
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    CLoadFromFileDlg dialog(QStringLiteral("kin"), QString(), filter ? kineticsString(filter) : QString(),
                            app ? app->mainWindow() : nullptr);
    dialog.setWindowTitle(kineticsString(IDS_OPEN_KINETICS_FILE));
    // The dialog's own result is translated to IDOK or IDCANCEL so that it can be compared in the
    // same way as the answer of an injected runner.
    const int answer = m_loadFromFileRunner ? m_loadFromFileRunner(dialog)
                                            : (dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL);
    QString packed;
    // An accepted dialog without a chosen data set is treated like a cancelled one.
    if (answer != IDOK || !dialog.GetPackedName(packed))
        return E_FAIL;
    Spectrum::CKineDataSetName name;
    name.ParsePackedName(packed);
    // The file part of the packed name decides between the two sorts of data, without regard to
    // case: "run.KIN" is a time course, "run.enz" enzyme data, and any other suffix fails before
    // the file is read.
    const QString extension = QFileInfo(name.m_strFile).suffix();
    const bool timeCourse = extension.compare(QLatin1String("kin"), Qt::CaseInsensitive) == 0;
    if (!timeCourse && extension.compare(QLatin1String("enz"), Qt::CaseInsensitive) != 0)
        return E_FAIL;
    std::unique_ptr<CKineDataBase> dataSet = ReadDataSet(name);
    if (!dataSet)
        return E_FAIL;
    // The plain pointer has to be taken before the move, which empties `dataSet`. It stays valid
    // when `m_loaded` grows, since only the owning pointers are relocated, not the data set.
    CKineDataBase* loaded = dataSet.get();
    // Kept from here on whatever the link makes of it.
    m_loaded.push_back(std::move(dataSet));
    // The cast checks that the content matches the extension; a file named as a time course that
    // yields another class of data fails here without touching the object.
    if (timeCourse)
        return dynamic_cast<CTmcElementData*>(loaded) && LinkLoadedDataSet(object, packed, loaded) ? S_OK
                                                                                                   : E_FAIL;
    // Enzyme files are checked likewise: data of none of the three enzyme classes gives -1, and
    // the link is not attempted.
    const int type = enzymeTypeOf(loaded);
    return type >= 0 && LinkLoadedEnzymeDataSet(object, packed, type, loaded) ? S_OK : E_FAIL;
}

HRESULT CKineticsModule::GetFieldText(LONG, const char* name, QString* text)
{
    // The numeric field is ignored, as fields are found by name. A null name becomes an empty
    // field name instead of being dereferenced.
    return GetFieldText(KineticsDocText(IDS_REPORT_TEXT_GROUP), QString::fromUtf8(name ? name : ""), text);
}

HRESULT CKineticsModule::GetFieldText(const QString& group, const QString& field, QString* text) const
{
    // The group is compared before the text pointer is checked, so a foreign group gives S_FALSE
    // even with a null pointer. Case does not matter in the group name.
    if (group.compare(KineticsDocText(IDS_REPORT_TEXT_GROUP), Qt::CaseInsensitive) != 0)
        return S_FALSE;
    if (!text)
        return E_POINTER;
    QStringList names;
    // A missing document, an unknown field and a field without data all count as answered: the
    // report prints the text for "none" and the call succeeds.
    if (!document() || !document()->GetHistoryReportLinks().ResolveLink(0, field, names) || names.isEmpty()) {
        *text = kineticsString(IDS_NONE);
        return S_OK;
    }
    int format = 0;
    // The format comes from the stored settings, 0 when there is none. If a field resolves to
    // several data sets, only the first is printed.
    CTEVModuleRegKey(CLSID_KineticsModule)
        .GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("DataFormat"), format, 0);
    *text = TevUtil::CDatasetName(names.first()).GetString(TevUtil::CDatasetName::Format(format));
    return S_OK;
}

void ResolveLinksTable(CKineticsDoc& doc, REFCLSID control, QStringList& descriptions, QStringList& names)
{
    int kind = -1;
    // The loop stops at the first matching kind; a class that matches none leaves -1.
    for (int k = 0; k < KindCount && kind < 0; ++k)
        if (IsControlOfType(control, k))
            kind = k;
    // The manager and its table (multi-set or single-set) for the object's kind.
    const CReportMakerLinkList* manager = &doc.GetTmcLinks();
    // The presets are the time-course manager and its single-set table. Kinds that the switch does
    // not name keep both, and so does a class that matched no kind.
    bool multiSet = false;
    switch (kind) {
    case KindGraph:
        manager = &doc.GetGraphReportLinks();
        multiSet = true;
        break;
    case KindHistory:
    case KindSummary:
        manager = &doc.GetHistoryReportLinks();
        break;
    case KindDataList:
    case KindActivityTable:
    case KindMainTable:
    case KindLegend:
        // These kinds stay with the time-course manager but can show several data sets at once,
        // hence the other table.
        multiSet = true;
        break;
    case KindEnzymeTable:
        manager = &doc.GetEnzymeLinks();
        break;
    default:
        break;
    }
    // One manager call fills both lists, and each packed name then yields exactly one display
    // name. Names must not be skipped or merged, or the rows of the two columns would no longer
    // match.
    QStringList packed;
    descriptions.clear();
    if (multiSet)
        manager->GetMultiSetTable(descriptions, packed);
    else
        manager->GetSingleSetTable(descriptions, packed);
    // Uses the same source as the link records, so the sheet shows names in the format that the
    // linked objects use.
    const auto format = TevUtil::CDatasetName::Format(CDocumentLinks(doc).GetNameFormat());
    names.clear();
    // A link that resolves to nothing keeps its blank.
    for (const QString& name : packed)
        names << (name.trimmed().isEmpty() ? name : TevUtil::CDatasetName(name).GetString(format));
}

HRESULT CKineticsModule::ResolveLinks(void* links)
{
    CKineticsDoc* doc = document();
    // The untyped argument is read as a pointer to the report object's class ID, not as a list of
    // links. A null pointer is replaced by a default CLSID.
    const CLSID control = links ? *static_cast<const CLSID*>(links) : CLSID{};
    CTEVManageState state(moduleResources());
    QStringList descriptions, names;
    // Without a document both lists stay empty and the sheet still opens, with no rows. The call
    // succeeds in either case.
    if (doc)
        ResolveLinksTable(*doc, control, descriptions, names);
    const Spectrum::LinksPageIds ids{IDD_LINKS_PAGE, 0, IDS_LINK_DESCRIPTION, IDS_LINK_DATA_SET};
    Spectrum::CResolveLinks sheet(IDS_VIEW_LINKS, descriptions, names, nullptr, 0, ids, kineticsString);
    sheet.DoModal();
    return S_OK;
}

// Prepares a newly placed report object before any data set is linked, which is why the records
// below get an empty name. Graphs, the three analysis controls and the data list are handled; for
// other kinds the answer is E_FAIL.
HRESULT CKineticsModule::InitObject(IUnknown** objectRef)
{
    IUnknown* object = objectRef ? *objectRef : nullptr;
    CKineticsDoc* doc = document();
    const int kind = objectKind(object);
    if (!doc)
        return E_FAIL;
    const CDocumentLinks links(*doc);
    if (kind == KindGraph)
        return CLinkTmcGraphData(links, object, QString()).InitReportGraph() ? S_OK : E_FAIL;
    // A non-null pane identifies the analysis kinds and also supplies the constructor's first
    // argument.
    if (const CLinkAnalysisData::Pane* pane = analysisPane(kind))
        return CLinkAnalysisData(*pane, links, object, QString(), nullptr).SetTimeColumnText() ? S_OK
                                                                                               : E_FAIL;
    if (kind != KindDataList)
        return E_FAIL;
    CLinkDataListData record(links, object, QString(), nullptr);
    // The line limit is applied only after the time column's text was set. If either step fails,
    // the method leaves before the truncation note, so the note appears only when the limit is in
    // force.
    if (!record.SetTimeColumnText() || !record.LimitReportLines())
        return E_FAIL;
    if (m_bWarnTruncation) {
        CTEVManageState state(moduleResources());
        CDontAskAgainDlg box;
        box.DoMessageBox(kineticsString(IDS_REPORT_TRUNCATION), QString(), MB_OK | MB_ICONEXCLAMATION);
        // The flag belongs to this module object, so ticking the option silences the note for the
        // objects that it initialises later.
        m_bWarnTruncation = !box.OptionSelected();
    }
    return S_OK;
}

// There is no release step per object: the call leaves `m_owned` and `m_loaded` as they are,
// because report objects may still be using their contents.
HRESULT CKineticsModule::ReleaseObject(IUnknown**)
{
    return E_NOTIMPL;
}

// Does not refill the object itself. It has the document save the modified files behind the
// object's links, going from link to data-set names and from each name to its file.
HRESULT CKineticsModule::RefreshObject(IUnknown** objectRef, VARIANT* linkList)
{
    QStringList texts;
    if (!linkList || !Spectrum::SafeArrayToStringArray(*linkList, texts))
        return E_FAIL;
    CKineticsDoc* doc = document();
    const CReportMakerLinkList* manager =
        doc ? refreshLinks(*doc, objectKind(objectRef ? *objectRef : nullptr)) : nullptr;
    // No document, or a kind without links, means there is nothing to save and counts as success;
    // only an unreadable link list or a failed save is an error.
    if (!manager)
        return S_OK;
    for (const QString& link : texts) {
        // Declared inside the loop so that names from one link cannot carry over to the next. The
        // result of `ResolveLink` is not checked: a link that yields no names simply saves
        // nothing.
        QStringList names;
        manager->ResolveLink(1, link, names);
        for (const QString& name : names) {
            Spectrum::CKineDataSetName parts;
            parts.ParsePackedName(name);
            // The first failed save ends the refresh. Files handled before it stay saved, and the
            // remaining links are not looked at.
            if (!doc->SaveFileIfModified(parts.m_strFile))
                return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT CKineticsModule::GetLinkDescription(const CLSID* control, VARIANT* links)
{
    // Both the control's class and a current document are required, since the document builds the
    // description.
    if (!control || !document())
        return E_FAIL;
    return document()->GetLinkDescription(*control, links);
}

} // namespace Kinetics
