// The link managers: their lists, the positions of the numbered links, and what each link
// resolves to over data managers holding known data sets.
#include "Spectro/Kinetics/Files/Links/ReportLinks.h"

#include "Spectro/Kinetics/Files/Data/TmcElementData.h"

#include <gtest/gtest.h>

using namespace Kinetics;

// An overlay graph holding names in its own order, some of them hidden.
class NamedGraph : public IDataSetGraph {
public:
    void RemoveAllData() override {}
    BOOL AddData(const QString&, int, DWORD, CKineDataBase*) override { return TRUE; }
    BOOL GetDataAttributes(const QString&, GraphDataAttributes&) override { return FALSE; }
    BOOL SetDataAttributes(const QString&, const GraphDataAttributes&) override { return FALSE; }
    void Redraw(BOOL) override {}
    void DestroyWindow() override {}
    // The names are handed out even when the answer is FALSE, so a caller that ignores the answer
    // would be caught using them.
    BOOL HeldDataSetNames(QStringList& names) override
    {
        names = held;
        return answers ? TRUE : FALSE;
    }
    // A name counts as shown unless it is listed in hidden, even if the graph does not hold it.
    BOOL ShowsDataSet(const QString& name) override { return hidden.contains(name) ? FALSE : TRUE; }

    QStringList held, hidden;
    bool answers = true;
};

// Hands the new graph to its caller and keeps a bare pointer to it, so a test can still change
// what the graph answers.
class NamedGraphFactory : public CGraphFactory {
public:
    std::unique_ptr<IDataSetGraph> CreateGraph(QObject*, UINT) override
    {
        auto graph = std::make_unique<NamedGraph>();
        made = graph.get();
        return graph;
    }
    bool HasDataRecords() const override { return false; }
    // Owns nothing: once the manager destroys its overlay graph, this pointer must not be used
    // again.
    NamedGraph* made = nullptr;
};

namespace {

// The data sets of these tests all lie in a storage called S, so file and set are enough to name
// one.
QString packed(const QString& file, const QString& set)
{
    return PackName(file, QStringLiteral("S"), set);
}

// Fills a manager with data sets prefix1..prefixN in one file, loaded (and so recent) in that
// order: the newest is prefixN. Data sets listed in `hidden` have their show flag cleared.
void fill(CMMMemManager& manager, const QString& prefix, int n, const QStringList& hidden = {})
{
    // The classes are set before the first file is created, and file and storage have to exist
    // before a data set can be added to them.
    manager.SetDataClasses(RUNTIME_CLASS(CTmcFileBase), RUNTIME_CLASS(CTmcStorageBase),
                           RUNTIME_CLASS(CTmcElementData));
    const QString file = QStringLiteral("/data/%1.kin").arg(prefix);
    ASSERT_TRUE(manager.CreateFile(file, 0, 0, TRUE));
    ASSERT_TRUE(manager.CreateStorage(file, QStringLiteral("S")));
    for (int i = 1; i <= n; ++i) {
        const QString set = prefix + QString::number(i);
        std::unique_ptr<CKineDataBase> data = std::make_unique<CTmcElementData>();
        ASSERT_TRUE(manager.AddDataSet(file, QStringLiteral("S"), set, data));
        // Each name is pushed in front of the earlier ones. With five sets, T5 ends up as the most
        // recent and T1 as the fifth.
        manager.PushRecentName(packed(file, set));
        // This clears the manager's own flag, which is separate from the hidden list of a
        // NamedGraph.
        if (hidden.contains(set))
            manager.SetShowHide(file, QStringLiteral("S"), set, 0);
    }
}

} // namespace

// The four managers differ in size so that the ends of the lists can be tested: 5 time courses for
// 25 places, 12 Michaelis-Menten sets for 10, 2 inhibitor sets for 10, and 10 Hill sets that fill
// their places exactly.
class ReportLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        fill(m_tmc, QStringLiteral("T"), 5, {QStringLiteral("T2")});
        fill(m_mm, QStringLiteral("M"), 12);
        fill(m_inhibitor, QStringLiteral("I"), 2);
        fill(m_hill, QStringLiteral("H"), 10, {QStringLiteral("H2")});
        // The active sets, T4 and I1, are not the newest ones, so an active link cannot be
        // mistaken for the first recent one. The other two managers get no active set, and their
        // active links must resolve to nothing.
        ASSERT_TRUE(m_tmc.SetActiveDataSet(tmc(4)));
        ASSERT_TRUE(m_inhibitor.SetActiveDataSet(set(QStringLiteral("I"), 1)));
        // The factory has to be known before CreateOverlayGraph, which calls it; m_factory.made is
        // null until then.
        m_tmc.SetClasses(&m_factory);
        ASSERT_TRUE(m_tmc.CreateOverlayGraph(nullptr, 1));
        // The graph disagrees with the show flags on purpose: T1 is flagged as shown but hidden
        // here, T2 the other way round, and T4 is missing. The order is not that of loading
        // either, so the result tells which source a link manager used.
        m_factory.made->held = {tmc(5), tmc(1), tmc(3), tmc(2)};
        m_factory.made->hidden = {tmc(1)};
        m_tmcLinks.SetManager(&m_tmc);
        m_enzLinks.SetManagers(&m_mm, &m_inhibitor, &m_hill);
        m_graphLinks.SetManagers(&m_tmc, &m_mm, &m_inhibitor, &m_hill);
        m_historyLinks.SetManagers(&m_tmc, &m_mm, &m_inhibitor, &m_hill);
    }
    static QString set(const QString& prefix, int n)
    {
        return packed(QStringLiteral("/data/%1.kin").arg(prefix), prefix + QString::number(n));
    }
    static QString tmc(int n) { return set(QStringLiteral("T"), n); }

    // The declaration order matters for the clean-up: link managers go first, then the data
    // managers they point to, and the factory last.
    NamedGraphFactory m_factory;
    CMMGraphManagerBase m_tmc;
    CMMMemManager m_mm, m_inhibitor, m_hill;
    CTmcLinksMgr m_tmcLinks;
    CEnzLinksMgr m_enzLinks;
    CGraphRepLinkMgr m_graphLinks;
    CHistoryRepLinkMgr m_historyLinks;
};

TEST_F(ReportLinks, ListsHaveTheirLengthsAndTexts)
{
    // The lengths add up from the kinds. Time course: 1 active + 25 recent = 26 single, 3 + 25 =
    // 28 multi. Enzymes: three types of 1 + 10 = 33 and of 3 + 10 = 39. The report links hold
    // both, 26 + 33 = 59 and 28 + 39 = 67. The history has the same 59 single links and no multi
    // links.
    const struct {
        const CReportMakerLinkList* manager;
        qsizetype single, multi;
        const char *firstMulti, *lastMulti, *lastSingleDescription;
    } cases[] = {
        {&m_tmcLinks, 26, 28, "Active Time Course File", "Link 25", "Most Recent Time Course File 25"},
        {&m_enzLinks, 33, 39, "Active Michaelis Menten File", "Link 30", "Most Recent Hill File 10"},
        {&m_graphLinks, 59, 67, "Active Time Course File", "Most Recent Hill File 10",
         "Most Recent Hill File 10"},
        {&m_historyLinks, 59, 0, nullptr, nullptr, "Most Recent Hill File 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastSingleDescription);
        EXPECT_EQ(c.manager->SingleSetLinks().size(), c.single);
        EXPECT_EQ(c.manager->SingleSetDescriptions().size(), c.single);
        EXPECT_EQ(c.manager->MultiSetLinks().size(), c.multi);
        EXPECT_EQ(c.manager->MultiSetDescriptions().size(), c.multi);
        EXPECT_EQ(c.manager->SingleSetDescriptions().last(), QString::fromLatin1(c.lastSingleDescription));
        // The history's multi-set list is empty, and first() and last() must not be called on an
        // empty list.
        if (c.multi) {
            EXPECT_EQ(c.manager->MultiSetLinks().first(), QString::fromLatin1(c.firstMulti));
            EXPECT_EQ(c.manager->MultiSetLinks().last(), QString::fromLatin1(c.lastMulti));
        }
    }
    EXPECT_EQ(m_enzLinks.GetMultiSetLinkCount(), 39);
    EXPECT_EQ(m_graphLinks.GetLinkCount(), 67);
    EXPECT_EQ(m_historyLinks.GetLinkCount(), 59);
    // The enzyme lists: the link numbers run on across the types, the descriptions start again.
    EXPECT_EQ(m_enzLinks.MultiSetLinks().mid(13, 4),
              (QStringList{"Active Inhibitor File", "Overlay Inhibitor Files", "Stacked Inhibitor Files",
                           "Link 11"}));
    // Each enzyme type takes 13 places, 3 named links and 10 recent ones. Position 16 is 13 + 3,
    // the first recent inhibitor file: "Link 11" in one list, number 1 in the other.
    EXPECT_EQ(m_enzLinks.MultiSetDescriptions()[16], QStringLiteral("Most Recent Inhibitor File 1"));
    // The lists as the report generator takes them; an empty list is no array.
    const Platform::Com::Variant links = m_tmcLinks.GetMultiSetLinksVariant();
    // Reading the array back must give the same texts in the same order.
    EXPECT_EQ(Platform::Com::ReadBstrVector(&links), m_tmcLinks.MultiSetLinks());
    EXPECT_EQ(m_historyLinks.GetMultiSetLinksVariant().vt, VT_EMPTY);
}

TEST_F(ReportLinks, LinksResolveToTheDataSetsTheyStandFor)
{
    const QString none;
    // Kind 0 looks in the single-set list and kind 1 in the multi-set list, so an overlay link
    // resolves under kind 1 alone. Link texts match whatever their case, but a description is no
    // link: m_tmcLinks knows "Link 1" and not "Most Recent Time Course File 1".
    const struct {
        const CReportMakerLinkList* manager;
        int kind;
        const char* link;
        QStringList names;
    } cases[] = {
        {&m_tmcLinks, 0, "Active Time Course File", {tmc(4)}},
        {&m_tmcLinks, 1, "active time course file", {tmc(4)}},
        // the overlay graph's shown names in its order
        {&m_tmcLinks, 1, "Overlay Time Course Files", {tmc(5), tmc(3), tmc(2)}},
        {&m_tmcLinks, 1, "STACKED TIME COURSE FILES", {tmc(5), tmc(3), tmc(2)}},
        {&m_tmcLinks, 0, "Overlay Time Course Files", {}},
        {&m_tmcLinks, 0, "Link 3", {tmc(3)}},
        {&m_tmcLinks, 1, "link 2", {tmc(4)}},
        {&m_tmcLinks, 0, "Link 6", {}}, // five data sets only
        {&m_tmcLinks, 0, "Link 26", {}},
        {&m_tmcLinks, 0, "Most Recent Time Course File 1", {}},
        {&m_enzLinks, 1, "Link 11", {set("I", 2)}}, // the newest inhibitor data set
        {&m_enzLinks, 0, "Link 11", {set("I", 2)}},
        {&m_enzLinks, 0, "Link 10", {set("M", 3)}}, // the tenth newest Michaelis-Menten one
        {&m_enzLinks, 0, "Link 13", {}},            // the inhibitor list has two entries
        {&m_enzLinks, 1, "Link 31", {}},
        {&m_enzLinks, 0, "Active Inhibitor File", {set("I", 1)}},
        {&m_enzLinks, 0, "Active Hill File", {}},
        {&m_enzLinks,
         1,
         "Overlay Hill Files",
         {set("H", 1), set("H", 3), set("H", 4), set("H", 5), set("H", 6), set("H", 7), set("H", 8),
          set("H", 9), set("H", 10)}},
        {&m_enzLinks, 0, "Overlay Hill Files", {}},
        {&m_graphLinks, 0, "Most Recent Hill File 10", {set("H", 1)}},
        {&m_graphLinks, 1, "most recent hill file 1", {set("H", 10)}},
        {&m_graphLinks, 0, "Most Recent Hill File 11", {}},
        {&m_graphLinks, 0, "Most Recent Time Course File 26", {}},
        {&m_graphLinks, 1, "Overlay Time Course Files", {tmc(1), tmc(3), tmc(4), tmc(5)}}, // flagged as shown
        {&m_graphLinks, 0, "Overlay Time Course Files", {}},
        {&m_graphLinks, 1, "Active Inhibitor File", {set("I", 1)}},
        {&m_graphLinks, 0, "Link 1", {}},
        {&m_historyLinks, 0, "Most Recent Hill File 10", {set("H", 1)}},
        {&m_historyLinks, 0, "Active Time Course File", {tmc(4)}},
        {&m_historyLinks, 1, "Active Time Course File", {}},
        {&m_historyLinks, 1, "Most Recent Hill File 1", {}},
    };
    // Numbers count back from the newest set. The tenth of 12 Michaelis-Menten sets is 12 - 9 = 3,
    // so "Link 10" gives M3. "Link 13" is place 13 - 10 = 3 among the inhibitors, which have two,
    // so it gives nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 kind %2").arg(QString::fromLatin1(c.link)).arg(c.kind).toStdString());
        // The list starts with an unrelated name, because ResolveLink has to replace what it is
        // given, also when it answers FALSE.
        QStringList names{QStringLiteral("left over")};
        EXPECT_EQ(c.manager->ResolveLink(c.kind, QString::fromLatin1(c.link), names),
                  c.names.isEmpty() ? FALSE : TRUE);
        EXPECT_EQ(names, c.names);
    }
    // Without an overlay graph, or when it cannot name its data sets, the overlay link gives nothing.
    m_factory.made->answers = false;
    // The graph still fills in its names while it answers FALSE, so this checks that the link goes
    // by the answer.
    QStringList names;
    EXPECT_FALSE(m_tmcLinks.ResolveLink(1, QStringLiteral("Overlay Time Course Files"), names));
    // From here on m_factory.made points to a graph that is gone.
    m_tmc.DestroyOverlayGraph();
    EXPECT_FALSE(m_tmcLinks.ResolveLink(1, QStringLiteral("Overlay Time Course Files"), names));
}

TEST_F(ReportLinks, PositionsGiveTypesSlotsAndGraphKinds)
{
    // The enzyme links number their types from 0 for Michaelis-Menten. With ten links to a type,
    // "Link 11" gives (11 - 1) / 10 = 1 and "Link 21" gives 2, while 31 lies beyond the 30 links
    // there are.
    int type = -1;
    EXPECT_TRUE(m_enzLinks.GetLinkType(1, QStringLiteral("Link 11"), type));
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(m_enzLinks.GetLinkType(0, QStringLiteral("Link 21"), type));
    EXPECT_EQ(type, 2);
    EXPECT_FALSE(m_enzLinks.GetLinkType(0, QStringLiteral("Link 31"), type));
    // Multi-set positions of the report links: the inhibitor kind starts at 28 + 13 = 41.
    int slot = -1;
    // The inhibitor kind has its active, overlay and stacked links at 41, 42 and 43, so 44 is its
    // first recent link and slot 0. Its type is 2 here but 1 in m_enzLinks, because the time
    // course comes first in this list.
    EXPECT_TRUE(m_graphLinks.GetTypeOfIndex(1, 44, type));
    EXPECT_EQ(type, 2);
    EXPECT_TRUE(m_graphLinks.GetSlotOfIndex(1, 44, slot));
    EXPECT_EQ(slot, 0);
    // Named links have no slot in the recent list, so the answer is FALSE for them although the
    // position itself is valid.
    EXPECT_FALSE(m_graphLinks.GetSlotOfIndex(1, 43, slot)); // the stacked inhibitor link
    // Positions run from 0 to 66, so 67 is the first one past the end.
    EXPECT_FALSE(m_graphLinks.GetTypeOfIndex(1, 67, type));
    EXPECT_FALSE(m_graphLinks.GetTypeOfIndex(0, -1, type));
    EXPECT_FALSE(m_historyLinks.GetTypeOfIndex(1, 0, type));
    EXPECT_FALSE(m_historyLinks.GetSlotOfIndex(1, 1, slot));

    // The kinds are 1 for active, 2 for overlay and 3 for stacked. A link that names no kind
    // answers FALSE and still sets 2.
    const struct {
        const char* link;
        short kind;
        BOOL matched;
    } kinds[] = {{"Active Hill File", 1, TRUE},
                 {"overlay inhibitor files", 2, TRUE},
                 {"Stacked Time Course Files", 3, TRUE},
                 {"Link 1", 2, FALSE},
                 {"Most Recent Hill File 1", 2, FALSE}};
    for (const auto& k : kinds) {
        // 0 is none of the kinds, so the 2 expected for the unmatched links must have been written
        // by the call.
        short kind = 0;
        EXPECT_EQ(m_graphLinks.GetGraphKind(QString::fromLatin1(k.link), kind), k.matched) << k.link;
        EXPECT_EQ(kind, k.kind) << k.link;
    }
}

TEST_F(ReportLinks, ListResolutionKeepsEachNameOnce)
{
    // The newest time course becomes the active one: both links stand for it.
    ASSERT_TRUE(m_tmc.SetActiveDataSet(tmc(5)));
    QStringList names;
    // Both links give T5, and the second one must not add it again.
    EXPECT_TRUE(m_tmcLinks.ResolveLinkList(
        {QStringLiteral("Active Time Course File"), QStringLiteral("Link 1")}, names));
    EXPECT_EQ(names, QStringList{tmc(5)});
    // Names already held stay, whatever their case; new ones are appended.
    names = {tmc(3).toUpper()};
    // "Link 3" gives T3, which is already held in upper case and keeps that spelling. "Link 2"
    // gives T4, which is new and goes to the end. Unlike ResolveLink, this call adds to the list
    // it is given.
    EXPECT_TRUE(m_tmcLinks.ResolveLinkList({QStringLiteral("Link 3"), QStringLiteral("Link 2")}, names));
    EXPECT_EQ(names, (QStringList{tmc(3).toUpper(), tmc(4)}));
    names.clear();
    // With five sets there is no ninth, and "Nothing" is no link at all; when no link gives a name
    // the answer is FALSE.
    EXPECT_FALSE(m_tmcLinks.ResolveLinkList({QStringLiteral("Link 9"), QStringLiteral("Nothing")}, names));
}

TEST_F(ReportLinks, TablesShowEachLinkWithWhatItResolvesTo)
{
    // A manager of its own with two sets, no active one and no overlay graph, so that most rows
    // have nothing to show.
    CMMGraphManagerBase two;
    fill(two, QStringLiteral("T"), 2);
    CTmcLinksMgr links;
    links.SetManager(&two);
    // The old entry must be gone afterwards: the table replaces both lists, and the sizes are
    // checked as exactly 26.
    QStringList descriptions, names{QStringLiteral("old")};
    links.GetSingleSetTable(descriptions, names);
    ASSERT_EQ(descriptions.size(), 26);
    ASSERT_EQ(names.size(), 26);
    EXPECT_EQ(descriptions[0], QStringLiteral("Active Time Course File"));
    // A link that resolves to nothing keeps its row with a single space as its name, so
    // descriptions and names stay aligned.
    EXPECT_EQ(names[0], QStringLiteral(" "));
    // Row 1 is the most recent file, T2. Row 3 would be the third of two sets and stays blank.
    EXPECT_EQ(names[1], tmc(2));
    EXPECT_EQ(descriptions[3], QStringLiteral("Most Recent Time Course File 3"));
    EXPECT_EQ(names[3], QStringLiteral(" "));

    // Several names of one link: the description on the first row only.
    m_tmcLinks.GetMultiSetTable(descriptions, names);
    // The overlay link gives three names and so takes rows 1 to 3; the stacked link follows in row
    // 4.
    EXPECT_EQ(descriptions.mid(0, 5), (QStringList{"Active Time Course File", "Overlay Time Course Files",
                                                   " ", " ", "Stacked Time Course Files"}));
    EXPECT_EQ(names.mid(0, 4), (QStringList{tmc(4), tmc(5), tmc(3), tmc(2)}));
    // Of the 28 links, overlay and stacked show three names each, so each adds two rows to its
    // first: 28 + 2 + 2 = 32. Links without a name still take one row.
    EXPECT_EQ(descriptions.size(), 28 + 2 + 2);
}
