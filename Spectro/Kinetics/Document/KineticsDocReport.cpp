// The document's registration with the report generator: the module as a client, the report
// object kinds it offers with their link lists, and the text group "Kinetics".
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

namespace Kinetics {

namespace {

// Which links manager, list and entry give a report object's default link.
enum LinkManager { TimeCourseLinks, GraphLinks, EnzymeLinks };
// One row answers the default link for one control class. The manager value is also the subscript
// into the pointer array in GetLinkDescription, so the order of LinkManager and of that array must
// stay the same. multiSet chooses between the manager's two text lists, and index counts from 0
// within the chosen list.
struct LinkDescription {
    CLSID controlClass;
    LinkManager manager;
    bool multiSet;
    int index;
};
// Searched from the top, and the first row with the class decides. A row with index 1 needs at
// least two texts in its list; with fewer, its control has no default link.
constexpr LinkDescription kLinkDescriptions[] = {
    {Spectrum::CLSID_LegendControl, TimeCourseLinks, true, 1},
    {Spectrum::CLSID_DataListControl, TimeCourseLinks, true, 1},
    {CLSID_ActivityControl, TimeCourseLinks, true, 1},
    {CLSID_KineMainGridControl, TimeCourseLinks, true, 1},
    {Spectrum::CLSID_PointFinderControl, TimeCourseLinks, true, 0},
    {Spectrum::CLSID_PeakFinderControl, TimeCourseLinks, true, 0},
    {CLSID_EventControl, TimeCourseLinks, true, 0},
    {Spectrum::CLSID_AreaMeterControl, TimeCourseLinks, true, 0},
    {SpectrumGraph::CLSID_SpectrumGraph, GraphLinks, true, 1},
    {Spectrum::CLSID_SummaryControl, GraphLinks, false, 0},
    {Spectrum::CLSID_HistoryControl, GraphLinks, false, 0},
    {CLSID_MethodTextControl, GraphLinks, false, 0},
    {CLSID_EnzymeFitControl, EnzymeLinks, false, 0},
};

} // namespace

// A null links only asks whether the control has a default link. A class without a row and a list
// too short for the row's index both give E_FAIL.
HRESULT CKineticsDoc::GetLinkDescription(const CLSID& controlClass, VARIANT* links) const
{
    for (const LinkDescription& d : kLinkDescriptions) {
        if (d.controlClass != controlClass)
            continue;
        // In the order of LinkManager: 0 time course, 1 graph, 2 enzyme.
        const CReportMakerLinkList* const managers[] = {&m_tmcLinks, &m_graphLinks, &m_enzLinks};
        const CReportMakerLinkList& manager = *managers[d.manager];
        const QStringList& texts = d.multiSet ? manager.MultiSetLinks() : manager.SingleSetLinks();
        // With index 1 and a list of one text, 1 >= 1 ends here before the list is read out of
        // range.
        if (d.index >= texts.size())
            return E_FAIL;
        // A vector that cannot be built is not an error to the caller: the result is still S_OK,
        // with an empty variant, so callers must look at vt before they use it.
        if (links && FAILED(Platform::Com::PutBstrVector(links, {texts[d.index]})))
            links->vt = VT_EMPTY;
        return S_OK;
    }
    return E_FAIL;
}

// The client goes in first, then the printable objects, then the text group; all of them carry the
// same module CLSID that AddClient introduced.
void CKineticsDoc::RegisterWithReportMaker(ITEVContainer* host)
{
    // The pointer is left null on failure, and RegisterWithLinks tests it, so later registrations
    // do nothing instead of calling through it.
    if (FAILED(host->GetReportMaker(m_pReportMaker.put())) || !m_pReportMaker) {
        m_pReportMaker.reset();
        return;
    }
    // The client is registered under the template's document name; without one nothing is.
    QString name;
    if (!GetDocTemplate() || !GetDocTemplate()->GetDocString(name, TevUI::CDocTemplate::docName) ||
        name.isEmpty())
        return;
    const QString menu = KineticsDocText(IDS_REPORT_CLIENT_MENU);
    m_pReportMaker->AddClient(&CLSID_KineticsModule, &name, &menu);
    RegisterGraphReportObject(IDS_REPORT_GRAPH_PROMPT, IDS_REPORT_GRAPH_MENU,
                              &SpectrumGraph::CLSID_SpectrumGraph, TRUE, TRUE);
    RegisterReportObject(IDS_REPORT_LEGEND_PROMPT, IDS_REPORT_LEGEND_MENU, &Spectrum::CLSID_LegendControl,
                         TRUE, FALSE);
    RegisterGraphReportObject(IDS_REPORT_SUMMARY_PROMPT, IDS_REPORT_SUMMARY_MENU,
                              &Spectrum::CLSID_SummaryControl, FALSE, FALSE);
    RegisterReportObject(IDS_REPORT_METHOD_PROMPT, IDS_REPORT_METHOD_MENU, &CLSID_MethodTextControl, FALSE,
                         FALSE);
    RegisterGraphReportObject(IDS_REPORT_HISTORY_PROMPT, IDS_REPORT_HISTORY_MENU,
                              &Spectrum::CLSID_HistoryControl, FALSE, FALSE);
    const QString group = KineticsDocText(IDS_REPORT_TEXT_GROUP);
    Platform::Com::Variant fields = m_historyLinks.GetSingleSetLinksVariant();
    m_pReportMaker->AddTextGroup(&CLSID_KineticsModule, &group, &fields);
}

// Shared by the three wrappers below, which differ in the link list they pass and in how they work
// out count.
void CKineticsDoc::RegisterWithLinks(const CReportMakerLinkList& links, UINT promptId, UINT menuId,
                                     const CLSID* controlClass, BOOL multiple, BOOL flag, LONG count)
{
    if (!m_pReportMaker)
        return;
    const QString prompt = KineticsDocText(promptId), menu = KineticsDocText(menuId);
    // Links and descriptions are both taken by the same multiple flag, so the two variants
    // describe the same kind of list.
    Platform::Com::Variant first =
        multiple ? links.GetMultiSetLinksVariant() : links.GetSingleSetLinksVariant();
    Platform::Com::Variant second =
        multiple ? links.GetMultiSetDescriptionsVariant() : links.GetSingleSetDescriptionsVariant();
    // Without flag the variant goes out as constructed, not as VARIANT_FALSE. With it,
    // VARIANT_TRUE is needed, since a VT_BOOL's true value is -1 and not TRUE.
    Platform::Com::Variant flagValue;
    if (flag) {
        flagValue.vt = VT_BOOL;
        flagValue.boolVal = VARIANT_TRUE;
    }
    m_pReportMaker->AddPrintableItem(&CLSID_KineticsModule, controlClass, &prompt, &first, &second,
                                     &flagValue, count, &Spectrum::CLSID_LinkListControl, &menu);
}

// The count is the number of multi-set links at the time of the call: five links give 5, and a
// single-set object gives 1.
void CKineticsDoc::RegisterReportObject(UINT promptId, UINT menuId, const CLSID* controlClass, BOOL multiple,
                                        BOOL flag)
{
    RegisterWithLinks(m_tmcLinks, promptId, menuId, controlClass, multiple, flag,
                      multiple ? LONG(m_tmcLinks.MultiSetLinks().size()) : 1);
}

void CKineticsDoc::RegisterEnzymeReportObject(UINT promptId, UINT menuId, const CLSID* controlClass,
                                              BOOL multiple, BOOL flag)
{
    RegisterWithLinks(m_enzLinks, promptId, menuId, controlClass, multiple, flag,
                      multiple ? LONG(m_enzLinks.GetMultiSetLinkCount()) : 1);
}

// Here the count is 1 even for multiple, unlike the time-course and enzyme wrappers.
void CKineticsDoc::RegisterGraphReportObject(UINT promptId, UINT menuId, const CLSID* controlClass,
                                             BOOL multiple, BOOL flag)
{
    RegisterWithLinks(m_graphLinks, promptId, menuId, controlClass, multiple, flag, 1);
}

} // namespace Kinetics
