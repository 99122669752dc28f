// The report links: the recent list behind the numbered keys, resolving keys and display texts,
// overlay and stacked links through the overlay graph, and the rows of the view-links sheet.
#include "Spectro/Spectrum/Document/ReportLinks.h"

#include "Common/TevUtil/DatasetName.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

// Packed name of a data set: nameOf(3) gives "/f.spc?S|DS3". File and storage stay the same for
// each number, so two names differ only in the data set part.
QString nameOf(int i)
{
    return QStringLiteral("/f.spc?S|DS%1").arg(i);
}

// Turns a failed resolve into the one-entry list "(none)", so a test can tell failure from success
// with a plain comparison. The kind goes straight through to the caller, also when nothing
// resolves.
QStringList resolve(const CReportLinks& links, const QString& key, BOOL byKey = TRUE, int* kind = nullptr)
{
    QStringList names;
    if (!links.ResolveLink(key, names, kind, byKey))
        return {QStringLiteral("(none)")};
    return names;
}

TEST(ReportLinksTest, AFreshListResolvesNeitherTheFirstLinkNorTheActiveSpectrum)
{
    CReportLinks links;
    EXPECT_EQ(resolve(links, QStringLiteral("Link 1")), QStringList{"(none)"});
    int kind = 0;
    // The key is recognised although no active data set is known yet: the kind is reported even
    // when the call fails.
    EXPECT_EQ(resolve(links, QStringLiteral("Active Spectrum"), TRUE, &kind), QStringList{"(none)"});
    EXPECT_EQ(kind, LinkKindActive);
    links.SetActiveDataSet(nameOf(1));
    EXPECT_EQ(resolve(links, QStringLiteral("Active Spectrum")), QStringList{nameOf(1)});
}

TEST(ReportLinksTest, ThirtyAdditionsKeepTheTwentyEightNewest)
{
    CReportLinks links;
    for (int i = 1; i <= 30; ++i)
        links.AddRecent(nameOf(i));
    // The newest name stands first and the surplus falls off the old end: after 30 additions,
    // numbers 1 and 2 are gone and the list runs from 30 down to 3.
    EXPECT_EQ(links.GetRecentCount(), 28);
    EXPECT_EQ(links.GetRecent().first(), nameOf(30));
    EXPECT_EQ(links.GetRecent().last(), nameOf(3));
    struct Case {
        const char* key;
        QString expected;
    };
    // Link n is the entry at index n - 1, here nameOf(31 - n): Link 7 gives number 24 and Link 25
    // gives number 6.
    const Case cases[] = {{"Link 1", nameOf(30)}, {"Link 25", nameOf(6)}, {"Link 7", nameOf(24)}};
    for (const Case& c : cases)
        EXPECT_EQ(resolve(links, QString::fromLatin1(c.key)), QStringList{c.expected}) << c.key;
}

TEST(ReportLinksTest, TheIndexComesFromTheLastTwoCharactersOfAKeyOrText)
{
    CReportLinks links;
    struct Case {
        QString key;
        int index;
    };
    // "Link 7" ends in " 7", which reads as 7 and gives index 6; "Link 25" ends in "25" and gives
    // 24. The display text works as well as the key because only the end counts. A text without a
    // number at its end, or an empty one, gives -1.
    const Case cases[] = {
        {QStringLiteral("Link 7"), 6},
        {documentString(IDS_LINK_RECENT) + QStringLiteral(" 7"), 6},
        {QStringLiteral("Link 25"), 24},
        {QStringLiteral("Link 1"), 0},
        {QStringLiteral("Active Spectrum"), -1},
        {documentString(IDS_LINK_OVERLAY), -1},
        {QString(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(links.GetLinkIndex(c.key), c.index) << c.key.toStdString();
}

TEST(ReportLinksTest, ByDisplayTextOnlyTheActiveAndNumberedTextsResolve)
{
    CReportLinks links;
    links.AddRecent(nameOf(1));
    links.SetActiveDataSet(nameOf(2));
    EXPECT_EQ(resolve(links, documentString(IDS_LINK_ACTIVE), FALSE), QStringList{nameOf(2)});
    EXPECT_EQ(resolve(links, documentString(IDS_LINK_RECENT) + QStringLiteral(" 1"), FALSE),
              QStringList{nameOf(1)});
    EXPECT_EQ(resolve(links, documentString(IDS_LINK_OVERLAY), FALSE), QStringList{"(none)"});
    EXPECT_EQ(resolve(links, documentString(IDS_LINK_STACKED), FALSE), QStringList{"(none)"});
    // And by key, the display text of the active link is no key.
    EXPECT_EQ(resolve(links, documentString(IDS_LINK_ACTIVE), TRUE), QStringList{"(none)"});
}

TEST(ReportLinksTest, ANameStandingTwiceLosesOnlyItsNewestPlace)
{
    CReportLinks links;
    links.AddRecent(QStringLiteral("a"));
    links.AddRecent(QStringLiteral("b"));
    // Adding a name again does not take out its earlier place: the list is now a, b, a, newest
    // first.
    links.AddRecent(QStringLiteral("a"));
    // Removal takes the first match from the newest end, which leaves b, a.
    links.RemoveRecent(QStringLiteral("a"));
    EXPECT_EQ(links.GetRecent(), (QStringList{"b", "a"}));
    links.RemoveRecent(QStringLiteral("A")); // exact comparison
    EXPECT_EQ(links.GetRecentCount(), 2);
}

TEST(ReportLinksTest, WhenFullTheOldestNamesNewerPlaceGoesAndTheOldestStays)
{
    CReportLinks links;
    links.AddRecent(QStringLiteral("old"));
    for (int i = 1; i <= 24; ++i)
        links.AddRecent(nameOf(i));
    links.AddRecent(QStringLiteral("old")); // now at place 3 after two more
    links.AddRecent(nameOf(25));
    links.AddRecent(nameOf(26));
    // One "old", 24 names, "old" again and two more names make 1 + 24 + 1 + 2 = 28, so the list is
    // exactly full and the next addition has to drop an entry.
    ASSERT_EQ(links.GetRecentCount(), 28);
    ASSERT_EQ(links.GetRecent()[2], QStringLiteral("old"));
    // The name to drop is taken from the last place, but the removal goes by name and hits the
    // first match, the "old" at index 2. The copy at the end therefore survives as the only one.
    links.AddRecent(QStringLiteral("new"));
    EXPECT_EQ(links.GetRecentCount(), 28);
    EXPECT_EQ(links.GetRecent().last(), QStringLiteral("old"));
    EXPECT_EQ(links.GetRecent().count(QStringLiteral("old")), 1);
    EXPECT_EQ(links.GetRecent().first(), QStringLiteral("new"));
}

TEST(ReportLinksTest, OverlayAndStackedResolveToTheShownDataSetsOfTheGraph)
{
    SpectrumGraph::CSpectrumGraph::registerClass();
    CReportLinks links;
    int kind = 0;
    EXPECT_EQ(resolve(links, QStringLiteral("Overlay Spectrum"), TRUE, &kind), QStringList{"(none)"});

    auto* graphControl = new SpectrumGraph::CSpectrumGraph;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(graphControl));
    CSpectrumOcxWrapper graph;
    ASSERT_TRUE(graph.AttachControl(ref.get()));
    links.SetGraph(&graph);
    // A graph without data sets fails just as having no graph does; an empty list of names does
    // not count as resolved.
    EXPECT_EQ(resolve(links, QStringLiteral("Overlay Spectrum")), QStringList{"(none)"});

    double x[2] = {1, 2}, y[2] = {3, 4};
    graph.AddData(nameOf(1), x, y, 2, 2, 0, 0, 0);
    graph.AddData(nameOf(2), x, y, 2, 2, 0, 0, 0);
    graph.AddData(nameOf(3), x, y, 2, 2, 0, 0, 0);
    // The second data set stays in the graph but is hidden, so both link kinds must leave it out
    // and keep the order of the other two.
    graph.SetDataVisible(nameOf(2), FALSE);
    EXPECT_EQ(resolve(links, QStringLiteral("Overlay Spectrum"), TRUE, &kind),
              (QStringList{nameOf(1), nameOf(3)}));
    EXPECT_EQ(kind, LinkKindOverlay);
    EXPECT_EQ(resolve(links, QStringLiteral("Stacked Spectrum"), TRUE, &kind),
              (QStringList{nameOf(1), nameOf(3)}));
    EXPECT_EQ(kind, LinkKindStacked);
    graph.RemoveAllData();
    graph.DetachControl();
}

TEST(ReportLinksTest, ViewLinksRowsHaveBlanksForMissingNamesAndFurtherRows)
{
    SpectrumGraph::CSpectrumGraph::registerClass();
    auto* graphControl = new SpectrumGraph::CSpectrumGraph;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(graphControl));
    CSpectrumOcxWrapper graph;
    ASSERT_TRUE(graph.AttachControl(ref.get()));
    double x[2] = {1, 2}, y[2] = {3, 4};
    graph.AddData(nameOf(1), x, y, 2, 2, 0, 0, 0);
    graph.AddData(nameOf(2), x, y, 2, 2, 0, 0, 0);

    CReportLinks links;
    links.SetGraph(&graph);
    links.AddRecent(nameOf(1));
    const auto format = TevUtil::CDatasetName::Dataset;
    QStringList texts, names;
    links.FillGraphLinkTable(texts, names, format);
    // Active: none; overlay: two rows; stacked: two rows; Link 1; Links 2..25 blank.
    ASSERT_EQ(texts.size(), 1 + 2 + 2 + 25);
    ASSERT_EQ(names.size(), texts.size());
    // The rows by index: 0 active, 1 and 2 overlay, 3 and 4 stacked, 5 to 29 the numbered links 1
    // to 25. Texts and names run in parallel, so one index serves both lists.
    EXPECT_EQ(texts[0], documentString(IDS_LINK_ACTIVE));
    // A missing name is a single space, not an empty string.
    EXPECT_EQ(names[0], QStringLiteral(" "));
    // Only the first row of a group carries the link's text; further data sets of the same link
    // get a space there.
    EXPECT_EQ(texts.mid(1, 2), (QStringList{documentString(IDS_LINK_OVERLAY), " "}));
    EXPECT_EQ(names.mid(1, 2), (QStringList{"DS1", "DS2"}));
    EXPECT_EQ(texts[3], documentString(IDS_LINK_STACKED));
    EXPECT_EQ(names[5], QStringLiteral("DS1"));
    EXPECT_EQ(texts[6], documentString(IDS_LINK_RECENT) + QStringLiteral(" 2"));
    EXPECT_EQ(names[6], QStringLiteral(" "));

    texts.clear();
    names.clear();
    links.FillSingleLinkTable(texts, names, format);
    // The single-link table leaves out overlay and stacked: the active link and 25 numbered ones
    // make 26 rows, so Link 1 moves up to index 1.
    EXPECT_EQ(texts.size(), 26);
    EXPECT_EQ(names[1], QStringLiteral("DS1"));
    graph.RemoveAllData();
    graph.DetachControl();
}

TEST(ReportLinksTest, TheKeyListsAsVariants)
{
    CReportLinks links;
    const Platform::Com::Variant keys = links.GetGraphLinkKeysVariant();
    EXPECT_EQ(keys.vt, VT_ARRAY | VT_BSTR);
    const QStringList read = Platform::Com::ReadBstrVector(&keys);
    // Three named keys and 25 numbered ones. It equals the capacity of the recent list by number
    // only: the sheet gives rows to 25 of the recent names.
    ASSERT_EQ(read.size(), 28);
    EXPECT_EQ(read[2], QStringLiteral("Stacked Spectrum"));
    const Platform::Com::Variant texts = links.GetSingleLinkTextsVariant();
    EXPECT_EQ(Platform::Com::ReadBstrVector(&texts).size(), 26);
}

} // namespace
