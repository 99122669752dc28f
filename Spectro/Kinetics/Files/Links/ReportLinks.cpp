/*
 * Builds the lists of report links with their descriptions, and turns a link text into the names
 * of the data sets it stands for. Each list is a run of blocks, one per file type, and a block
 * holds its fixed entries (one in a single-set list, three in a multi-set list) followed by the
 * recent ones. A link is resolved by finding its position, which gives the type and so the manager
 * to ask, and for a recent link the slot. The Fill methods, the step passed to the position
 * helpers and the recent counts therefore have to describe the same layout. The SetManager and
 * SetManagers methods build the lists, so they come before any lookup.
 */
#include "Spectro/Kinetics/Files/Links/ReportLinks.h"

#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Kinetics/Files/Links/LinkStrings.h"

namespace Kinetics {

namespace {

// The four text tables share one index, the type: 0 time course, 1 Michaelis Menten, 2 inhibitor,
// 3 Hill. These texts are also what links are compared with, so changing one changes which links
// are recognised.
const char* const kActive[] = {"Active Time Course File", "Active Michaelis Menten File",
                               "Active Inhibitor File", "Active Hill File"};
const char* const kOverlay[] = {"Overlay Time Course Files", "Overlay Michaelis Menten Files",
                                "Overlay Inhibitor Files", "Overlay Hill Files"};
const char* const kStacked[] = {"Stacked Time Course Files", "Stacked Michaelis Menten Files",
                                "Stacked Inhibitor Files", "Stacked Hill Files"};
const char* const kMostRecent[] = {"Most Recent Time Course File", "Most Recent Michaelis Menten File",
                                   "Most Recent Inhibitor File", "Most Recent Hill File"};

QString fixedText(const char* const (&texts)[4], int type)
{
    return type >= 0 && type < 4 ? QString::fromLatin1(texts[type]) : QString();
}

// The text ids of the four types have to follow each other without a gap, in type order, because
// the id is computed as first plus type.
QString tableText(UINT first, int type)
{
    return type >= 0 && type < 4 ? KineticsLinkText(first + UINT(type)) : QString();
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A new array is built on each call, so a later change to the list does not reach a variant handed
// out before.
Platform::Com::Variant listVariant(const QStringList& list)
{
    Platform::Com::Variant value;
    TevUtil::CVariant::CreateSafeArrayVariant(value, list);
    return value;
}

// The start of each kind's entries, and one past the last entry.
std::vector<int> starts(const std::vector<int>& counts, int step)
{
    // With counts {4, 4} and step 3 the result is {0, 7, 14}: blocks start at 0 and 7, and 14
    // closes the last one. The extra end value lets TypeOfPosition test each block against its
    // successor.
    std::vector<int> out{0};
    for (int count : counts)
        out.push_back(out.back() + count + step);
    return out;
}

} // namespace

QString ActiveLinkText(int type)
{
    return fixedText(kActive, type);
}
QString OverlayLinkText(int type)
{
    return fixedText(kOverlay, type);
}
QString StackedLinkText(int type)
{
    return fixedText(kStacked, type);
}
QString MostRecentLinkText(int type)
{
    return fixedText(kMostRecent, type);
}
QString ActiveLinkDescription(int type)
{
    return tableText(IDS_LINK_ACTIVE_FIRST, type);
}
QString OverlayLinkDescription(int type)
{
    return tableText(IDS_LINK_OVERLAY_FIRST, type);
}
QString StackedLinkDescription(int type)
{
    return tableText(IDS_LINK_STACKED_FIRST, type);
}
QString MostRecentLinkDescription(int type)
{
    return tableText(IDS_LINK_MOST_RECENT_FIRST, type);
}

QString PlainLinkText(int number)
{
    return QStringLiteral("Link %1").arg(number);
}

QString NumberedText(const QString& text, int number)
{
    return QStringLiteral("%1 %2").arg(text).arg(number);
}

// With counts {4, 4} and step 3, position 8 lies between 7 and 14, so the type is 1. A negative
// position, or one past the last block, answers FALSE and leaves type as it was.
BOOL TypeOfPosition(const std::vector<int>& recentCounts, int step, int position, int& type)
{
    const std::vector<int> start = starts(recentCounts, step);
    for (size_t t = 0; t + 1 < start.size(); ++t)
        if (position >= start[t] && position < start[t + 1]) {
            type = int(t);
            return TRUE;
        }
    return FALSE;
}

BOOL SlotOfPosition(const std::vector<int>& recentCounts, int step, int position, int& slot)
{
    int type = 0;
    if (!TypeOfPosition(recentCounts, step, position, type))
        return FALSE;
    // Taking off the block start and the fixed entries leaves a slot that counts from 0. With
    // counts {4, 4} and step 3, position 11 gives 11 - 7 - 3 = 1, the second recent entry;
    // position 8 gives -2, which is a fixed entry and has no slot.
    const int s = position - starts(recentCounts, step)[size_t(type)] - step;
    if (s < 0 || s >= recentCounts[size_t(type)])
        return FALSE;
    slot = s;
    return TRUE;
}

// ---- CReportMakerLinkList ----------------------------------------------------------------------

CReportMakerLinkList::~CReportMakerLinkList() = default;

BOOL CReportMakerLinkList::InitLists()
{
    // The link and description lists are read in parallel by index in GetTable, so each pair of
    // Fill methods has to produce the same number of entries in the same order.
    FillSingleSetLinks();
    FillMultiSetLinks();
    FillSingleSetDescriptions();
    FillMultiSetDescriptions();
    return TRUE;
}

// The first match wins, ignoring case, so two equal texts in one list would make the later one
// unreachable. On FALSE the index is left unchanged.
BOOL CReportMakerLinkList::FindLink(int listKind, const QString& link, int& index) const
{
    const QStringList& list = listKind == SingleSetList ? m_singleLinks : m_multiLinks;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (same(list[i], link)) {
            index = int(i);
            return TRUE;
        }
    return FALSE;
}

// Links that resolve to nothing are passed over, not treated as an error. names is not cleared
// first: what the caller left in it takes part in the duplicate check and in the answer. Names
// differing only in case count as one, and the first spelling is kept.
BOOL CReportMakerLinkList::ResolveLinkList(const QStringList& links, QStringList& names) const
{
    for (const QString& link : links) {
        QStringList found;
        ResolveLink(MultiSetList, link, found);
        for (const QString& name : found)
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
    }
    return names.isEmpty() ? FALSE : TRUE;
}

void CReportMakerLinkList::GetTable(int listKind, QStringList& descriptions, QStringList& names) const
{
    descriptions.clear();
    names.clear();
    const QStringList& links = listKind == SingleSetList ? m_singleLinks : m_multiLinks;
    const QStringList& texts = listKind == SingleSetList ? m_singleDescriptions : m_multiDescriptions;
    const QString blank = QStringLiteral(" ");
    for (qsizetype i = 0; i < links.size(); ++i) {
        QStringList found;
        // A link without data sets still takes one row, with a blank as its name. The two output
        // lists grow together, so row n of one belongs to row n of the other.
        if (!ResolveLink(listKind, links[i], found) || found.isEmpty()) {
            descriptions << texts.value(i);
            names << blank;
            continue;
        }
        // A link with three names makes three rows: the description stands in the first and a
        // blank in the other two.
        for (qsizetype n = 0; n < found.size(); ++n) {
            descriptions << (n == 0 ? texts.value(i) : blank);
            names << found[n];
        }
    }
}

void CReportMakerLinkList::GetSingleSetTable(QStringList& descriptions, QStringList& names) const
{
    GetTable(SingleSetList, descriptions, names);
}

void CReportMakerLinkList::GetMultiSetTable(QStringList& descriptions, QStringList& names) const
{
    GetTable(MultiSetList, descriptions, names);
}

Platform::Com::Variant CReportMakerLinkList::GetSingleSetLinksVariant() const
{
    return listVariant(m_singleLinks);
}
Platform::Com::Variant CReportMakerLinkList::GetSingleSetDescriptionsVariant() const
{
    return listVariant(m_singleDescriptions);
}
Platform::Com::Variant CReportMakerLinkList::GetMultiSetLinksVariant() const
{
    return listVariant(m_multiLinks);
}
Platform::Com::Variant CReportMakerLinkList::GetMultiSetDescriptionsVariant() const
{
    return listVariant(m_multiDescriptions);
}

// This and the two methods below add to names without clearing it; the ResolveLink methods clear
// it before they call. A null manager or an empty name counts as no data set.
BOOL CReportMakerLinkList::AppendActive(const CMMMemManager* manager, QStringList& names)
{
    QString name;
    CKineDataBase* dataSet = nullptr;
    if (!manager || !manager->GetActiveDataSet(name, &dataSet) || name.isEmpty())
        return FALSE;
    names << name;
    return TRUE;
}

BOOL CReportMakerLinkList::AppendRecent(const CMMMemManager* manager, int slot, QStringList& names)
{
    QString name;
    if (!manager || !manager->GetRecentName(slot, name) || name.isEmpty())
        return FALSE;
    names << name;
    return TRUE;
}

// Names come in the order GetAllDataSetNames gives them, limited to data sets whose show flag is
// set. When none is shown, names stays unchanged and the answer is FALSE.
BOOL CReportMakerLinkList::AppendShown(const CMMMemManager* manager, QStringList& names)
{
    QStringList all;
    if (!manager)
        return FALSE;
    manager->GetAllDataSetNames(all);
    BOOL any = FALSE;
    for (const QString& name : all) {
        CKineDataBase* dataSet = nullptr;
        if (manager->FindDataSet(name, &dataSet) && dataSet && dataSet->GetShowHideFlag()) {
            names << name;
            any = TRUE;
        }
    }
    return any;
}

// ---- CTmcLinksMgr ------------------------------------------------------------------------------

BOOL CTmcLinksMgr::SetManager(CMMGraphManagerBase* manager)
{
    // The pointer is kept and used by later ResolveLink calls, so the manager has to live as long
    // as links are resolved. Null is accepted: the lists are built all the same, and ResolveLink
    // then answers FALSE.
    m_pManager = manager;
    InitLists();
    return TRUE;
}

void CTmcLinksMgr::FillSingleSetLinks()
{
    m_singleLinks = {ActiveLinkText(LinkTimeCourse)};
    for (int n = 1; n <= kRecentLinks; ++n)
        m_singleLinks << PlainLinkText(n);
}

void CTmcLinksMgr::FillMultiSetLinks()
{
    // Three fixed entries precede the recent ones, which is why ResolveLink passes step 3 for this
    // list and 1 for the single-set list.
    m_multiLinks = {ActiveLinkText(LinkTimeCourse), OverlayLinkText(LinkTimeCourse),
                    StackedLinkText(LinkTimeCourse)};
    for (int n = 1; n <= kRecentLinks; ++n)
        m_multiLinks << PlainLinkText(n);
}

void CTmcLinksMgr::FillSingleSetDescriptions()
{
    m_singleDescriptions = {ActiveLinkDescription(LinkTimeCourse)};
    for (int n = 1; n <= kRecentLinks; ++n)
        m_singleDescriptions << NumberedText(MostRecentLinkDescription(LinkTimeCourse), n);
}

void CTmcLinksMgr::FillMultiSetDescriptions()
{
    m_multiDescriptions = {ActiveLinkDescription(LinkTimeCourse), OverlayLinkDescription(LinkTimeCourse),
                           StackedLinkDescription(LinkTimeCourse)};
    for (int n = 1; n <= kRecentLinks; ++n)
        m_multiDescriptions << NumberedText(MostRecentLinkDescription(LinkTimeCourse), n);
}

BOOL CTmcLinksMgr::ResolveLink(int listKind, const QString& link, QStringList& names) const
{
    names.clear();
    if (!m_pManager)
        return FALSE;
    if (same(link, ActiveLinkText(LinkTimeCourse)))
        return AppendActive(m_pManager, names);
    // Overlay and stacked links stand for the same data sets; they differ in how a graph draws
    // them, not in what they resolve to. In the single-set list these texts are not offered, so
    // there they fall through to FindLink and fail.
    if (listKind != SingleSetList &&
        (same(link, OverlayLinkText(LinkTimeCourse)) || same(link, StackedLinkText(LinkTimeCourse)))) {
        // What the overlay graph shows, in its order; nothing while the views made no graph.
        IDataSetGraph* overlay = m_pManager->GetOverlayGraph();
        QStringList held;
        if (!overlay || !overlay->HeldDataSetNames(held))
            return FALSE;
        for (const QString& name : held)
            if (overlay->ShowsDataSet(name))
                names << name;
        return names.isEmpty() ? FALSE : TRUE;
    }
    // With one type there is a single block starting at 0. In the multi-set list, "Link 2" sits at
    // position 4, so its slot is 4 - 0 - 3 = 1; in the single-set list it sits at position 2,
    // which gives slot 1 as well.
    int position = 0, slot = 0;
    if (!FindLink(listKind, link, position) ||
        !SlotOfPosition({kRecentLinks}, listKind == SingleSetList ? 1 : 3, position, slot))
        return FALSE;
    return AppendRecent(m_pManager, slot, names);
}

// ---- CEnzLinksMgr ------------------------------------------------------------------------------

CEnzLinksMgr::CEnzLinksMgr() = default;

BOOL CEnzLinksMgr::SetManagers(CMMMemManager* michaelisMenten, CMMMemManager* inhibitor, CMMMemManager* hill)
{
    // The order here fixes the meaning of a type in this class: 0 Michaelis Menten, 1 inhibitor, 2
    // Hill. The shared text functions count time course as 0, hence the type + 1 wherever they are
    // called.
    m_managers = {michaelisMenten, inhibitor, hill};
    InitLists();
    return TRUE;
}

void CEnzLinksMgr::FillSingleSetLinks()
{
    m_singleLinks.clear();
    // The number runs on across the types and is not reset, because "Link n" does not name its
    // type and has to be unique for FindLink. With four recent entries per type, the inhibitor
    // links would start at "Link 5".
    int number = 1;
    for (int type = 0; type < 3; ++type) {
        m_singleLinks << ActiveLinkText(type + 1);
        for (int n = 0; n < m_recent[size_t(type)]; ++n)
            m_singleLinks << PlainLinkText(number++);
    }
}

void CEnzLinksMgr::FillMultiSetLinks()
{
    m_multiLinks.clear();
    // Numbering matches the single-set list, so the same "Link n" stands for the same type and
    // slot in both lists, although its position differs.
    int number = 1;
    for (int type = 0; type < 3; ++type) {
        m_multiLinks << ActiveLinkText(type + 1) << OverlayLinkText(type + 1) << StackedLinkText(type + 1);
        for (int n = 0; n < m_recent[size_t(type)]; ++n)
            m_multiLinks << PlainLinkText(number++);
    }
}

void CEnzLinksMgr::FillSingleSetDescriptions()
{
    m_singleDescriptions.clear();
    for (int type = 0; type < 3; ++type) {
        m_singleDescriptions << ActiveLinkDescription(type + 1);
        // Descriptions start again at 1 for each type, unlike the links beside them, since the
        // description text already tells the types apart.
        for (int n = 1; n <= m_recent[size_t(type)]; ++n)
            m_singleDescriptions << NumberedText(MostRecentLinkDescription(type + 1), n);
    }
}

void CEnzLinksMgr::FillMultiSetDescriptions()
{
    m_multiDescriptions.clear();
    for (int type = 0; type < 3; ++type) {
        m_multiDescriptions << ActiveLinkDescription(type + 1) << OverlayLinkDescription(type + 1)
                            << StackedLinkDescription(type + 1);
        for (int n = 1; n <= m_recent[size_t(type)]; ++n)
            m_multiDescriptions << NumberedText(MostRecentLinkDescription(type + 1), n);
    }
}

// This has to match what FillMultiSetLinks produces, three fixed entries plus the recent ones per
// type. Recent counts of 4, 4 and 4 would give 21.
int CEnzLinksMgr::GetMultiSetLinkCount() const
{
    int count = 0;
    for (int recent : m_recent)
        count += recent + 3;
    return count;
}

// The type given back is this class's own 0 to 2, fit for indexing m_managers, and not the number
// the text functions expect.
BOOL CEnzLinksMgr::GetLinkType(int listKind, const QString& link, int& type) const
{
    int position = 0;
    return FindLink(listKind, link, position) &&
                   TypeOfPosition(recentCounts(), listKind == SingleSetList ? 1 : 3, position, type)
               ? TRUE
               : FALSE;
}

BOOL CEnzLinksMgr::ResolveLink(int listKind, const QString& link, QStringList& names) const
{
    names.clear();
    const int step = listKind == SingleSetList ? 1 : 3;
    int position = 0, type = 0;
    if (!FindLink(listKind, link, position) || !TypeOfPosition(recentCounts(), step, position, type))
        return FALSE;
    // The position has already chosen the manager; the loops below only find out whether the link
    // is an active, overlay or stacked one. What matches none of them is taken as a recent link.
    const CMMMemManager* manager = m_managers[size_t(type)];
    for (int t = 1; t < 4; ++t)
        if (same(link, ActiveLinkText(t)))
            return AppendActive(manager, names);
    if (listKind != SingleSetList)
        for (int t = 1; t < 4; ++t)
            if (same(link, OverlayLinkText(t)) || same(link, StackedLinkText(t)))
                return AppendShown(manager, names);
    int slot = 0;
    if (!SlotOfPosition(recentCounts(), step, position, slot))
        return FALSE;
    return AppendRecent(manager, slot, names);
}

// ---- CTmcEnzComRepLinkMgr ----------------------------------------------------------------------

CTmcEnzComRepLinkMgr::CTmcEnzComRepLinkMgr() = default;

BOOL CTmcEnzComRepLinkMgr::SetManagers(CMMMemManager* timeCourse, CMMMemManager* michaelisMenten,
                                       CMMMemManager* inhibitor, CMMMemManager* hill)
{
    // All four types are held here, so a type indexes the managers and the text functions alike,
    // with no offset.
    m_managers = {timeCourse, michaelisMenten, inhibitor, hill};
    InitLists();
    return TRUE;
}

// One loop makes both the links and the descriptions, which keeps them in step. The order within a
// type, active, then overlay and stacked, then recent, is what the position helpers rely on.
// Numbers restart at 1 for each type because the text names the type, as in "Most Recent Hill File
// 2".
QStringList CTmcEnzComRepLinkMgr::MakeList(bool multiSet, bool described) const
{
    QStringList list;
    for (int type = 0; type < 4; ++type) {
        list << (described ? ActiveLinkDescription(type) : ActiveLinkText(type));
        if (multiSet)
            list << (described ? OverlayLinkDescription(type) : OverlayLinkText(type))
                 << (described ? StackedLinkDescription(type) : StackedLinkText(type));
        const QString recent = described ? MostRecentLinkDescription(type) : MostRecentLinkText(type);
        for (int n = 1; n <= m_recent[size_t(type)]; ++n)
            list << NumberedText(recent, n);
    }
    return list;
}

BOOL CTmcEnzComRepLinkMgr::GetTypeOfIndex(int listKind, int index, int& type) const
{
    return TypeOfPosition(recentCounts(), listKind == SingleSetList ? 1 : 3, index, type);
}

BOOL CTmcEnzComRepLinkMgr::GetSlotOfIndex(int listKind, int index, int& slot) const
{
    return SlotOfPosition(recentCounts(), listKind == SingleSetList ? 1 : 3, index, slot);
}

BOOL CTmcEnzComRepLinkMgr::IsActiveLink(int, const QString& link) const
{
    for (int type = 0; type < 4; ++type)
        if (same(link, ActiveLinkText(type)))
            return TRUE;
    return FALSE;
}

// Each possible text is built and compared, so a number above the type's recent count is not
// recognised.
BOOL CTmcEnzComRepLinkMgr::IsMostRecentLink(int, const QString& link) const
{
    for (int type = 0; type < 4; ++type)
        for (int n = 1; n <= m_recent[size_t(type)]; ++n)
            if (same(link, NumberedText(MostRecentLinkText(type), n)))
                return TRUE;
    return FALSE;
}

// The kinds are 1 for active, 2 for overlay and 3 for stacked. A link that is none of these
// answers FALSE but still leaves kind at 2, so a caller that ignores the answer gets the overlay
// kind.
BOOL CTmcEnzComRepLinkMgr::GetGraphKind(const QString& link, short& kind) const
{
    kind = 2;
    for (int type = 0; type < 4; ++type) {
        if (same(link, ActiveLinkText(type)))
            kind = 1;
        else if (same(link, OverlayLinkText(type)))
            kind = 2;
        else if (same(link, StackedLinkText(type)))
            kind = 3;
        else
            continue;
        return TRUE;
    }
    return FALSE;
}

BOOL CTmcEnzComRepLinkMgr::GetLinkType(int listKind, const QString& link, int& type) const
{
    int position = 0;
    return FindLink(listKind, link, position) && GetTypeOfIndex(listKind, position, type) ? TRUE : FALSE;
}

// ---- CGraphRepLinkMgr --------------------------------------------------------------------------

void CGraphRepLinkMgr::FillSingleSetLinks()
{
    m_singleLinks = MakeList(false, false);
}
void CGraphRepLinkMgr::FillMultiSetLinks()
{
    m_multiLinks = MakeList(true, false);
}
void CGraphRepLinkMgr::FillSingleSetDescriptions()
{
    m_singleDescriptions = MakeList(false, true);
}
void CGraphRepLinkMgr::FillMultiSetDescriptions()
{
    m_multiDescriptions = MakeList(true, true);
}

BOOL CGraphRepLinkMgr::ResolveLink(int listKind, const QString& link, QStringList& names) const
{
    names.clear();
    int position = 0, type = 0;
    if (!FindLink(listKind, link, position) || !GetTypeOfIndex(listKind, position, type))
        return FALSE;
    short kind = 2;
    // Kinds 2 and 3 both resolve to the shown data sets of the type. An overlay or stacked text
    // asked for in the single-set list does not get this far, because FindLink does not find it
    // there.
    if (GetGraphKind(link, kind))
        return kind == 1 ? AppendActive(Manager(type), names) : AppendShown(Manager(type), names);
    int slot = 0;
    if (!IsMostRecentLink(listKind, link) || !GetSlotOfIndex(listKind, position, slot))
        return FALSE;
    return AppendRecent(Manager(type), slot, names);
}

// ---- CHistoryRepLinkMgr ------------------------------------------------------------------------

void CHistoryRepLinkMgr::FillSingleSetLinks()
{
    // Here the links are the descriptions themselves, so both single-set lists hold the same
    // texts. That is why IsActiveLink and IsMostRecentLink of this class compare with description
    // texts and not with the fixed link texts.
    m_singleLinks = MakeList(false, true);
}
void CHistoryRepLinkMgr::FillSingleSetDescriptions()
{
    m_singleDescriptions = MakeList(false, true);
}

// Positions have a meaning only in the single-set list here; another list kind is refused before
// the base class would apply step 3 to it.
BOOL CHistoryRepLinkMgr::GetTypeOfIndex(int listKind, int index, int& type) const
{
    return listKind == SingleSetList ? CTmcEnzComRepLinkMgr::GetTypeOfIndex(listKind, index, type) : FALSE;
}

BOOL CHistoryRepLinkMgr::GetSlotOfIndex(int listKind, int index, int& slot) const
{
    return listKind == SingleSetList ? CTmcEnzComRepLinkMgr::GetSlotOfIndex(listKind, index, slot) : FALSE;
}

// The list kind plays no part in the comparison; ResolveLink has already turned down other lists
// before it asks.
BOOL CHistoryRepLinkMgr::IsActiveLink(int, const QString& link) const
{
    for (int type = 0; type < 4; ++type)
        if (same(link, ActiveLinkDescription(type)))
            return TRUE;
    return FALSE;
}

BOOL CHistoryRepLinkMgr::IsMostRecentLink(int listKind, const QString& link) const
{
    if (listKind != SingleSetList)
        return FALSE;
    for (int type = 0; type < 4; ++type)
        for (int n = 1; n <= m_recent[size_t(type)]; ++n)
            if (same(link, NumberedText(MostRecentLinkDescription(type), n)))
                return TRUE;
    return FALSE;
}

// The position gives the type and with it the manager, while the text decides between active and
// recent. names is cleared first, so it is empty on each FALSE answer, including the one for
// another list kind.
BOOL CHistoryRepLinkMgr::ResolveLink(int listKind, const QString& link, QStringList& names) const
{
    names.clear();
    if (listKind != SingleSetList)
        return FALSE;
    int position = 0, type = 0, slot = 0;
    if (!FindLink(SingleSetList, link, position) || !GetTypeOfIndex(SingleSetList, position, type))
        return FALSE;
    if (IsActiveLink(listKind, link))
        return AppendActive(Manager(type), names);
    if (IsMostRecentLink(listKind, link) && GetSlotOfIndex(SingleSetList, position, slot))
        return AppendRecent(Manager(type), slot, names);
    return FALSE;
}

} // namespace Kinetics
