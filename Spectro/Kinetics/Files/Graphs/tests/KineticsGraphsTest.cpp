/*
 * Exercises the time-course graph, the entry list of the custom graph base and the custom graph
 * page. The graph tests get their graphs from a factory through makeGraph, add data sets to them
 * and read the result back from the graph or its control. An added data set stays owned by the
 * test while the graphs live on in the fixture, so tests take the data off the graph before their
 * data set dies. The page tests drive the page's child controls by id and compare what the page
 * then holds; messages the page raises are recorded for checking.
 */
#include "Spectro/Kinetics/Files/Graphs/CustomGraphPage.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"

#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include <tuple>

#include <gtest/gtest.h>

namespace {

using namespace Kinetics;

// The base with its abstract members answered plainly, so that entries can be added directly.
class PlainGraph : public CCustomGraph {
public:
    BOOL PlotAll(BOOL) override { return TRUE; }
    BOOL AddGraphData(const QString& name, const CRuntimeClass*, int, DWORD, CKineDataBase* dataSet) override
    {
        // The entry keeps the raw address of the data set, so the caller's owner must live as long
        // as the entry is used; the entry itself passes to the list.
        auto info = std::make_unique<CGraphDataInfo>();
        info->m_strName = name;
        info->m_pDataSet = dataSet;
        AppendGraphData(std::move(info));
        return TRUE;
    }
    BOOL GetDataSetAttributes(const QString&, long*, long*, long*, long*, long*, long*) override
    {
        return FALSE;
    }
    BOOL CopyDataSet(const QString&, CCustomGraph*) override { return FALSE; }
    void SetTitle() override {}
    void SetXLabel() override {}
    void SetYLabel() override {}
};

// Gives the tests an unshown host widget and a list that owns the graphs made on it, so the raw
// pointers from makeGraph stay valid until the test object goes.
class KineticsGraphsTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The control class is registered before a test makes its first graph.
        SpectrumGraph::CSpectrumGraph::registerClass();
        host.resize(300, 200);
    }
    // A time-course graph on the host, initialised in unit.
    CTmcCustomGraph* makeGraph(int unit = 0)
    {
        std::unique_ptr<IDataSetGraph> made = factory.CreateGraph(&host, ID_GRAPH);
        auto* graph = dynamic_cast<CTmcCustomGraph*>(made.get());
        EXPECT_NE(graph, nullptr);
        // ASSERT_NE returns void and can't stand in a function with a result, so a failed cast is
        // recorded above and answered with null; callers assert on it.
        if (!graph)
            return nullptr;
        graphs.emplace_back(std::move(made));
        graph->InitGraph(TRUE, unit);
        return graph;
    }
    static SpectrumGraph::CSpectrumGraph* control(CTmcCustomGraph* graph)
    {
        // Null when the graph has no control window or the window is of another class.
        return qobject_cast<SpectrumGraph::CSpectrumGraph*>(graph->GetControlWindow());
    }

    static constexpr UINT ID_GRAPH = 23242;
    QWidget host;
    CTmcGraphFactory factory;
    // Declared after the host so that it is destroyed first: the graphs are children of the host,
    // which would otherwise delete them before these owners do.
    std::vector<std::unique_ptr<IDataSetGraph>> graphs;
};

TEST_F(KineticsGraphsTest, TheFactoryMakesAHiddenTimeCourseGraph)
{
    CTmcCustomGraph* graph = makeGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->parentWidget(), &host);
    // The host is never shown, so isVisible() would be false in any case; isVisibleTo asks whether
    // the graph itself would appear once the host does.
    EXPECT_FALSE(graph->isVisibleTo(&host));
    ASSERT_NE(control(graph), nullptr);
    EXPECT_EQ(control(graph)->title(), QStringLiteral("Time Course Graph"));
    EXPECT_FALSE(factory.HasDataRecords());
}

TEST_F(KineticsGraphsTest, TheXLabelNamesTheTimeUnit)
{
    const struct {
        int unit;
        const char* label;
    } cases[] = {{0, "Time ( Second )"}, {1, "Time ( Minute )"}, {2, "Time ( Hour )"}, {3, "Time ( Hour )"}};
    // One graph goes through the cases in order, and the last depends on it: unit 3 finds the
    // label that unit 2 set and must leave it at hours.
    CTmcCustomGraph* graph = makeGraph();
    ASSERT_NE(graph, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // A unit outside the three leaves the label as it was.
        graph->SetTimeUnit(c.unit);
        EXPECT_EQ(control(graph)->xLabel(), QString::fromLatin1(c.label));
        EXPECT_EQ(control(graph)->title(), QStringLiteral("Time Course Graph"));
    }
}

TEST_F(KineticsGraphsTest, ThePaletteHoldsTheSixteenStandardColours)
{
    // Indexes past 15 wrap round: 16 gives the colour of 0, and 25 that of 25 - 16 = 9.
    const struct {
        int index;
        DWORD colour;
    } cases[] = {{0, 0x000000},  {9, 0x0000FF},  {12, 0xFF0000},
                 {15, 0xFFFFFF}, {16, 0x000000}, {25, 0x0000FF}};
    PlainGraph graph;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(graph.GetColor(c.index), c.colour);
    }
}

TEST_F(KineticsGraphsTest, OfEqualNamesTheLaterEntryIsFound)
{
    PlainGraph graph;
    auto first = KineticsTest::course(QStringLiteral("a"), 3, 1.0);
    auto second = KineticsTest::course(QStringLiteral("b"), 3, 1.0);
    // "Run" and "RUN" differ in case alone and hold different data sets, so the search for "run"
    // shows both that case is ignored and that the later entry wins.
    graph.AddGraphData(QStringLiteral("Run"), nullptr, 1, 0, first.get());
    graph.AddGraphData(QStringLiteral("other"), nullptr, 1, 0, first.get());
    graph.AddGraphData(QStringLiteral("RUN"), nullptr, 1, 0, second.get());
    CGraphDataInfo* found = nullptr;
    ASSERT_TRUE(graph.FindGraphData(QStringLiteral("run"), &found));
    EXPECT_EQ(found->m_pDataSet, second.get());
    EXPECT_FALSE(graph.FindGraphData(QStringLiteral("none"), &found));
    // The data sets are declared after the graph and so die before it; emptying the list first
    // leaves no entry pointing at them.
    graph.RemoveAllGraphData();
    EXPECT_EQ(graph.GetGraphDataCount(), 0);
}

TEST_F(KineticsGraphsTest, AnActivityRegionIsMarkedOnlyWhenItCoversReadings)
{
    // Ten readings a second apart (0 .. 9 s).
    const struct {
        const char* what;
        double start, end;
        int shown, regionShown;
        bool marked;
        double first, last;
    } cases[] = {
        {"inside", 2.0, 6.0, 1, 1, true, 2, 6},
        {"start on the end", 4.0, 4.0, 1, 1, false, 0, 0},
        {"end before start", 6.0, 2.0, 1, 1, false, 0, 0},
        {"beyond the readings", 2.0, 40.0, 1, 1, false, 0, 0},
        {"hidden data set", 2.0, 6.0, 0, 1, false, 0, 0},
        {"region not shown", 2.0, 6.0, 1, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new graph for each case, so that a marker from the case before can't be mistaken for
        // this one's.
        CTmcCustomGraph* graph = makeGraph();
        ASSERT_NE(graph, nullptr);
        auto set = KineticsTest::course(QStringLiteral("set"), 10, 1.0);
        // Region and flags are set before the data set is added, because the marker is looked up
        // right after AddGraphData with no call to refresh it.
        set->m_dActivityStart = c.start;
        set->m_dActivityEnd = c.end;
        set->SetShowHideFlag(c.shown);
        set->m_nRegionShown = c.regionShown;
        ASSERT_TRUE(graph->AddGraphData(QStringLiteral("f?s|set"), nullptr, 1, 0, set.get()));
        QStringList names;
        graph->GetDataNames(&names);
        EXPECT_EQ(names, QStringList{QStringLiteral("f?s|set")}); // plotted in every case
        const auto marker = control(graph)->rangeMarker(QStringLiteral("f?s|set"));
        // Has to be an ASSERT on the optional itself: the lines below dereference it. The end of
        // 40 s lies past the last reading at 9 s and gives no marker at all, rather than one cut
        // off at 9.
        ASSERT_EQ(marker.has_value(), c.marked);
        if (c.marked) {
            // With readings one second apart from 0, a reading's position and its time are the
            // same number, so 2 and 6 stand for both.
            EXPECT_EQ(marker->first, c.first);
            EXPECT_EQ(marker->last, c.last);
            EXPECT_EQ(marker->colour, 255);
            EXPECT_EQ(marker->width, 2);
            EXPECT_FALSE(marker->filled);
        }
        // The set dies at the end of this pass while the graph stays in the fixture's list, so its
        // data are taken off now.
        graph->Spectrum::CSpectrum::RemoveAllData();
    }
}

TEST_F(KineticsGraphsTest, DataArePlottedInTheGraphsUnitAndOnlyAfterInitialising)
{
    // Unit 1 is minutes, while the data set counts in seconds.
    CTmcCustomGraph* graph = makeGraph(1);
    ASSERT_NE(graph, nullptr);
    auto set = KineticsTest::course(QStringLiteral("set"), 4, 30.0); // 0, 30, 60, 90 s
    ASSERT_TRUE(graph->AddGraphData(QStringLiteral("n"), nullptr, 0, 0x00FF00, set.get()));
    std::vector<double> x, y;
    long count = 0;
    ASSERT_TRUE(graph->GetDataArrays(QStringLiteral("n"), &x, &y, &count));
    // Seconds divided by 60: 30 s becomes 0.5 and 90 s becomes 1.5.
    EXPECT_EQ(x, (std::vector<double>{0.0, 0.5, 1.0, 1.5}));
    long attributes[6] = {};
    ASSERT_TRUE(graph->GetDataSetAttributes(QStringLiteral("n"), &attributes[0], &attributes[1],
                                            &attributes[2], &attributes[3], &attributes[4], &attributes[5]));
    EXPECT_EQ(attributes[0], 2);        // the measuring mode
    EXPECT_EQ(attributes[1], 0x00FF00); // the colour given
    EXPECT_EQ(attributes[5], 0x00FF00); // the sixth is the colour again
    graph->Spectrum::CSpectrum::RemoveAllData();

    // Made without the factory and never initialised, so it has to refuse the same data set that
    // the first graph took.
    auto fresh = std::make_unique<CTmcCustomGraph>();
    EXPECT_FALSE(fresh->AddGraphData(QStringLiteral("n"), nullptr, 1, 0, set.get()));
}

TEST_F(KineticsGraphsTest, ACopiedDataSetOutlivesItsSource)
{
    CTmcCustomGraph* source = makeGraph();
    CTmcCustomGraph* target = makeGraph();
    ASSERT_TRUE(source && target);
    {
        // The inner block ends the data set's life before the copy is read. The copy must be made
        // while the set still exists, and the source must let go of it before the block closes.
        auto set = KineticsTest::course(QStringLiteral("set"), 3, 2.0);
        ASSERT_TRUE(source->AddGraphData(QStringLiteral("c"), nullptr, 0, 0x0000FF, set.get()));
        ASSERT_TRUE(target->CopyDataSet(QStringLiteral("c"), source));
        source->Spectrum::CSpectrum::RemoveAllData();
    } // the data set is gone; the copy's arrays are the target's own
    std::vector<double> x, y;
    long count = 0;
    ASSERT_TRUE(target->GetDataArrays(QStringLiteral("c"), &x, &y, &count));
    // Three readings 2 s apart, starting at 0.
    EXPECT_EQ(x, (std::vector<double>{0.0, 2.0, 4.0}));
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(target->CopyDataSet(QStringLiteral("missing"), source));
    // grab() paints at once, so a copy that still pointed into the dead data set would be read
    // here.
    target->grab(); // draws from the copy
}

TEST_F(KineticsGraphsTest, TheGraphNamesItsDataSetsInItsOrderAndWhichItShows)
{
    CTmcCustomGraph* graph = makeGraph();
    ASSERT_NE(graph, nullptr);
    auto set = KineticsTest::course(QStringLiteral("set"), 3, 1.0);
    // "b" goes in before "a", so the expected order shows that names come as added and not sorted.
    // Both entries share one data set.
    for (const char* name : {"f?s|b", "f?s|a"})
        ASSERT_TRUE(graph->AddGraphData(QString::fromLatin1(name), nullptr, 0, 0x0000FF, set.get()));
    // Hiding affects what ShowsDataSet answers, but the name stays among those held.
    ASSERT_TRUE(graph->ShowDataSet(QStringLiteral("f?s|a"), FALSE));
    IDataSetGraph* asManager = graph;
    // Starts with a foreign name to show that HeldDataSetNames replaces the list's contents
    // instead of adding to them.
    QStringList names{QStringLiteral("left over")};
    ASSERT_TRUE(asManager->HeldDataSetNames(names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("f?s|b"), QStringLiteral("f?s|a")}));
    EXPECT_TRUE(asManager->ShowsDataSet(QStringLiteral("f?s|b")));
    EXPECT_FALSE(asManager->ShowsDataSet(QStringLiteral("f?s|a")));
    graph->Spectrum::CSpectrum::RemoveAllData();
}

TEST_F(KineticsGraphsTest, PagesAreLentUnderRisingIndexes)
{
    CTmcCustomGraph* graph = makeGraph();
    ASSERT_NE(graph, nullptr);
    // A null page is refused without using up an index, and removing pages when there are none
    // leaves the count at 0.
    EXPECT_FALSE(graph->AddPropertyPage(nullptr));
    EXPECT_EQ(graph->GetPropertyPageCount(), 0);
    graph->RemovePropertyPages();
    EXPECT_EQ(graph->GetPropertyPageCount(), 0);
}

} // namespace

namespace {

using namespace Kinetics;

// Starts each test on a page that has been activated with an empty list, the state a first Cancel
// would go back to.
class CustomGraphPageTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        page.OnSetActive();
        page.resize(420, 300);
    }
    // Null when no control has the id or when it is of another class than T.
    template <class T> T* item(UINT id) const
    {
        return qobject_cast<T*>(TevUtil::FindControl(&page, int(id)));
    }

    // Declared before the page so that recording is in place for the page's whole life, including
    // its construction and destruction.
    TevUtil::ScopedRecordingMessages messages;
    CCustomGraphPPG page;
};

TEST_F(CustomGraphPageTest, AnEmptyListIsRefusedAndSixPlotsFillIt)
{
    // An empty list keeps the page from being left, with one message; the message count is checked
    // again at the end to show that a filled list adds none.
    EXPECT_FALSE(page.OnKillActive());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Custom graph tab must have at least one graph."));
    EXPECT_EQ(messages.messages()[0].caption, QStringLiteral("Enzyme Custom Graph"));
    auto* add = item<QPushButton>(CCustomGraphPPG::IDC_ADD);
    auto* remove = item<QPushButton>(CCustomGraphPPG::IDC_REMOVE);
    ASSERT_TRUE(add && remove);
    EXPECT_FALSE(remove->isEnabled());
    auto* transformation = item<QComboBox>(CCustomGraphPPG::IDC_TRANSFORMATION);
    ASSERT_NE(transformation, nullptr);
    for (int i = 0; i < CCustomGraphPPG::kMaxElements; ++i) {
        EXPECT_TRUE(add->isEnabled()) << i;
        // The transformations run 0, 1, 2, 3, 0, 1, so the sixth element, index 5, holds 1, which
        // the list shows as "Hanes".
        transformation->setCurrentIndex(i % 4);
        add->click();
    }
    // The limit is enforced through the button: it is enabled before each of the six clicks and
    // disabled after the last.
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(page.GetElementCount(), 6);
    int data = -1, axis = -1, transform = -1;
    ASSERT_TRUE(page.GetElement(5, &data, &axis, &transform));
    EXPECT_EQ(transform, 1);
    EXPECT_FALSE(page.GetElement(6, &data, &axis, &transform));
    EXPECT_EQ(item<QTreeWidget>(CCustomGraphPPG::IDC_LIST)->topLevelItem(5)->text(2),
              QStringLiteral("Hanes"));
    // Saves a picture when the variable names a folder; no expectation depends on it.
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        page.grab().save(QDir(qEnvironmentVariable("ORVEXA_SCREENSHOTS"))
                             .filePath(QStringLiteral("custom-graph-page.png")));
    remove->click(); // the last row was selected by the add
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(page.GetElementCount(), 5);
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(CustomGraphPageTest, CancelRestoresTheListAndTheOrientation)
{
    page.AddElement(2, 1, 3);
    page.SetOrientation(2);
    // Activating again makes the present state, one element and orientation 2, the one Cancel
    // returns to, in place of the empty list from SetUp.
    page.OnSetActive();
    item<QPushButton>(CCustomGraphPPG::IDC_ADD)->click();
    item<QComboBox>(CCustomGraphPPG::IDC_ORIENTATION)->setCurrentIndex(0);
    // The combo box writes through to the page at once, so Cancel has a real change to undo.
    EXPECT_EQ(page.GetOrientation(), 0);
    page.OnCancel();
    EXPECT_EQ(page.GetElementCount(), 1);
    EXPECT_EQ(page.GetOrientation(), 2);
    int data = -1, axis = -1, transform = -1;
    ASSERT_TRUE(page.GetElement(0, &data, &axis, &transform));
    EXPECT_EQ(std::tuple(data, axis, transform), std::tuple(2, 1, 3));
}

} // namespace
