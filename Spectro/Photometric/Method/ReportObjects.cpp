/*
 * A single static table, keyed by object type, supplies the control, texts and names of a report
 * object; the lookups by type go through findRow, and a type without a row gives an empty result
 * instead of an error. RegisterReportObjects asks a temporary CReportObjectList for these answers
 * and passes them to the report generator: first the client, then the objects, last the text
 * group, ending at the first failed HRESULT. The order of registration comes from
 * kRegistrationOrder, not from the order of the table's rows.
 */
#include "Spectro/Photometric/Method/ReportObjects.h"

#include "Container/Interfaces/ITEVMethodText.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Spectro/ModuleFramework/ReportItemWrappers.h"
#include "Spectro/Photometric/Method/ReportStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <array>

namespace Photometric {

namespace {

// Texts are kept as string ids and turned into text by reportString at each request, so the table
// itself holds no language.
struct ReportObjectRow {
    int type;
    CLSID control;
    UINT menuText, prompt;
    // Filled from the front: GetLinkNames stops at the first 0, so a name placed behind a 0 would
    // get no link.
    std::array<UINT, 2> names; // the second 0 for an object with one name
};

// Rows are found by their type field, not by position: SummaryObject is 6 but sits at index 5,
// because type 5 has no row. A new type needs a row here and a place in kRegistrationOrder, or it
// is not offered.
const ReportObjectRow kReportObjects[] = {
    {MethodTextObject,
     CLSID_MethodTextControl,
     IDS_REPORT_MENU_METHOD,
     IDS_REPORT_PROMPT_METHOD,
     {IDS_REPORT_NAME_METHOD, 0}},
    {StandardTableObject,
     makeGuid("{1175B9C9-67D4-11D0-BF7E-0800096B09FF}"),
     IDS_REPORT_MENU_STANDARDS,
     IDS_REPORT_PROMPT_STANDARDS,
     {IDS_REPORT_NAME_STANDARDS, 0}},
    {SampleTableObject,
     makeGuid("{1175B9D1-67D4-11D0-BF7E-0800096B09FF}"),
     IDS_REPORT_MENU_SAMPLES,
     IDS_REPORT_PROMPT_SAMPLES,
     {IDS_REPORT_NAME_SAMPLES, 0}},
    {SepTableObject,
     makeGuid("{644AC589-FEB2-11D0-BF7E-0800096B09FF}"),
     IDS_REPORT_MENU_SEP,
     IDS_REPORT_PROMPT_SEP,
     {IDS_REPORT_NAME_SEP, 0}},
    {GraphObject,
     makeGuid("{B24B6A06-64B5-11D1-8D0A-080009EECCDA}"),
     IDS_REPORT_MENU_GRAPH,
     IDS_REPORT_PROMPT_GRAPH,
     {IDS_REPORT_NAME_CURVE, IDS_REPORT_NAME_SAMPLE_GRAPH}},
    {SummaryObject,
     Spectrum::CLSID_SummaryControl,
     IDS_REPORT_MENU_SUMMARY,
     IDS_REPORT_PROMPT_SUMMARY,
     {IDS_REPORT_NAME_SUMMARY, 0}},
    {HistoryObject,
     Spectrum::CLSID_HistoryControl,
     IDS_REPORT_MENU_HISTORY,
     IDS_REPORT_PROMPT_HISTORY,
     {IDS_REPORT_NAME_DATA_HISTORY, IDS_REPORT_NAME_METHOD_HISTORY}},
};

// The order in which a new document offers its objects.
constexpr int kRegistrationOrder[] = {StandardTableObject, SampleTableObject, SepTableObject, SummaryObject,
                                      MethodTextObject,    HistoryObject,     GraphObject};

// The result points into the static table, so it stays valid for the whole run and is not the
// caller's to free. Callers must test it for null.
const ReportObjectRow* findRow(int type)
{
    for (const ReportObjectRow& row : kReportObjects)
        if (row.type == type)
            return &row;
    return nullptr;
}

} // namespace

CLSID CReportObjectList::GetObjectClassId(int type)
{
    const ReportObjectRow* row = findRow(type);
    return row ? row->control : GUID_NULL;
}

QString CReportObjectList::GetObjectMenuText(int type) const
{
    const ReportObjectRow* row = findRow(type);
    return row ? reportString(row->menuText) : QString();
}

QString CReportObjectList::GetObjectPrompt(int type) const
{
    const ReportObjectRow* row = findRow(type);
    return row ? reportString(row->prompt) : QString();
}

Platform::Com::Variant CReportObjectList::toVariant(const QStringList& names)
{
    // An empty list skips the array and leaves the Variant as constructed; this is how an unknown
    // type comes back as VT_EMPTY.
    Platform::Com::Variant value;
    if (!names.isEmpty())
        Platform::Com::PutBstrVector(&value, names);
    return value;
}

Platform::Com::Variant CReportObjectList::GetObjectNames(int type)
{
    // A type outside the table empties the list: the previous call's names belong to another object.
    m_objectNames.clear();
    // GraphObject yields two names, the curve's and then the sample graph's; MethodTextObject
    // yields one, as its second id is 0 and is skipped.
    if (const ReportObjectRow* row = findRow(type))
        for (UINT id : row->names)
            if (id)
                m_objectNames << reportString(id);
    return toVariant(m_objectNames);
}

Platform::Com::Variant CReportObjectList::GetLinkNames(int type)
{
    m_linkNames.clear();
    if (const ReportObjectRow* row = findRow(type)) {
        const QString word = reportString(IDS_REPORT_LINK);
        // Links count from 1 and names from 0, hence link - 1; testing link <= 2 first keeps the
        // index inside the array. HistoryObject gets the first-link text and then the link word
        // followed by 2, while SepTableObject ends after one because names[1] is 0.
        for (int link = 1; link <= 2 && row->names[link - 1]; ++link)
            m_linkNames << (link == 1 ? reportString(IDS_REPORT_FIRST_LINK)
                                      : QStringLiteral("%1 %2").arg(word).arg(link));
    }
    return toVariant(m_linkNames);
}

QString CReportObjectList::GetModuleName() const
{
    return reportString(IDS_REPORT_MODULE_NAME);
}

QString CReportObjectList::GetMenuName() const
{
    return reportString(IDS_REPORT_MODULE_MENU);
}

bool CReportObjectList::IsNotFirstLink(const VARIANT& linkNames) const
{
    const QStringList names = Platform::Com::ReadBstrVector(&linkNames);
    // Only the first name counts, compared exactly with the text GetLinkNames gives link 1. An
    // empty list answers false, so it is treated like the first link.
    return !names.isEmpty() && names.first() != reportString(IDS_REPORT_FIRST_LINK);
}

HRESULT RegisterReportObjects(ITEVReportMaker* reportMaker, const QList<int>& offered)
{
    if (!reportMaker)
        return E_POINTER;
    CReportObjectList list;
    const QString moduleName = list.GetModuleName(), menuName = list.GetMenuName();
    HRESULT hr = reportMaker->AddClient(&CLSID_PhotometricModule, &moduleName, &menuName);
    if (FAILED(hr))
        return hr;
    for (int type : kRegistrationOrder) {
        // With offered = {1, 4} the standard table, summary, history and graph are registered, in
        // that order; the order inside `offered` does not matter.
        if (type != SummaryObject && type != HistoryObject && !offered.contains(type))
            continue;
        const CLSID control = CReportObjectList::GetObjectClassId(type);
        const QString prompt = list.GetObjectPrompt(type), menuText = list.GetObjectMenuText(type);
        // Links and names are collected in separate member lists, so neither call disturbs the
        // other's result; extra is passed on empty.
        Platform::Com::Variant links = list.GetLinkNames(type), names = list.GetObjectNames(type), extra;
        // The report generator hands the second list to an object's link pane as the links it
        // stores and the first as the texts it shows: the links are the names the module links by
        // ("Link 1", as a new object's link description), shown as the objects they mean.
        hr = reportMaker->AddPrintableItem(&CLSID_PhotometricModule, &control, &prompt, &names, &links,
                                           &extra, 1, &kReportObjectInterfaceId, &menuText);
        // Objects added before the failure are not withdrawn here, so the caller may be left with
        // a partly registered module.
        if (FAILED(hr))
            return hr;
    }
    const QString group = reportString(IDS_REPORT_TEXT_FIELD);
    VARIANT fields; // taken over by the report generator
    hr = Platform::Com::PutBstrVector(&fields, {group});
    if (FAILED(hr))
        return hr;
    return reportMaker->AddTextGroup(&CLSID_PhotometricModule, &moduleName, &fields);
}

} // namespace Photometric
