// The time-course graph record over a real spectrum graph control made by class id as the report
// object, the document's own graphs beside it: what each kind of link copies, and the progress
// meter the fill runs under.
#include "Spectro/Kinetics/Files/Links/tests/LinkTestDocument.h"

#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

namespace LinkRecordTesting {

// Gives the tests two document graphs that differ in title, name format and colour, and an empty
// report graph. Each of these differences lets a test tell which graph a copied value came from.
class TmcGraphRecord : public LinkRecords {
protected:
    void SetUp() override
    {
        // The base class comes first: it fills the manager and the document that makeGraph and
        // FindDataSet rely on below.
        LinkRecords::SetUp();
        // The class has to be registered before made() can create the report object by its id.
        SpectrumGraph::CSpectrumGraph::registerClass();
        host.resize(300, 200);
        // A's activity region runs from 60 s to 120 s: samples 1 to 2.
        CKineDataBase* a = nullptr;
        ASSERT_TRUE(tmc.FindDataSet(name("A"), &a));
        auto& course = dynamic_cast<CTmcElementData&>(*a);
        // With times of 0, 60 and 120 s the region covers the last two samples. Valid and shown
        // are separate flags, and a later test clears just the second one to make the marker go
        // away.
        course.m_nActivityValid = 1;
        course.m_nRegionShown = 1;
        course.m_dActivityStart = 60.0;
        course.m_dActivityEnd = 120.0;
        overlay = makeGraph(23242, "Overlay look", {"A", "B"});
        active = makeGraph(23241, "Active look", {"A"});
        // makeGraph answers null when one of its steps fails, and the lines below use both
        // pointers without a further check.
        ASSERT_TRUE(overlay && active);
        // The document's graphs name their sets in a format of their own.
        for (CTmcCustomGraph* graph : {overlay, active}) {
            ComPtr<IOcxData> data;
            ASSERT_EQ(graph->GetControlUnknown()->QueryInterface(IOcxData::iid, data.putVoid()), S_OK);
            // Formats 5 and 1 both differ from the 3 of the document's GetNameFormat(), so the
            // report's format tells whether it was copied and from which graph.
            ASSERT_EQ(data->SetDataSetNameFormat(graph == overlay ? 5 : 1), S_OK);
        }
        // A gets an X range and B a Y range, so the state has to be carried over for each set by
        // its own name. Both ranges lie off the data's natural limits.
        ASSERT_TRUE(overlay->graph()->SetDataXRange(key("A").constData(), 0.25, 1.5));
        ASSERT_TRUE(overlay->graph()->SetDataYRange(key("B").constData(), -1.0, 4.0));
        // AddGraphData gave A the colour 0x0000ff. This replaces it in the active graph, so that
        // 0x00ff00 in the report can come from nowhere else.
        ASSERT_TRUE(active->SetDataAttributes(name("A"), 0x00ff00, 2, 3, 0, 0));
        object = made(SpectrumGraph::CLSID_SpectrumGraph);
        // report is the C++ object behind the interface held in object. It owns nothing and is
        // valid as long as object is.
        report =
            dynamic_cast<SpectrumGraph::CSpectrumGraph*>(TevOcx::CTevOleControl::FromUnknown(object.get()));
        ASSERT_TRUE(report);
    }
    // Returns null at the first step that fails. The fatal ASSERT macros need a function returning
    // void, so the check is left to the caller.
    CTmcCustomGraph* makeGraph(UINT id, const char* title, std::initializer_list<const char*> sets)
    {
        auto* graph = new CTmcCustomGraph(&host);
        // The order matters: || stops at the first failure, so InitGraph runs only on a graph
        // whose window was created.
        if (!graph->Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 300, 200), &host, id) ||
            !graph->InitGraph(TRUE, 1))
            return nullptr;
        graph->graph()->SetTitle(title);
        for (const char* set : sets) {
            CKineDataBase* data = nullptr;
            if (!tmc.FindDataSet(name(set), &data) ||
                !graph->AddGraphData(name(set), nullptr, 2, 0x0000ff, data))
                return nullptr;
        }
        return graph;
    }
    // Reads the format from the control itself; -1 means that the graph's control is not a
    // spectrum graph.
    static SHORT formatOf(CTmcCustomGraph* graph)
    {
        auto* control = dynamic_cast<SpectrumGraph::CSpectrumGraph*>(
            TevOcx::CTevOleControl::FromUnknown(graph->GetControlUnknown()));
        return control ? control->dataSetNameFormat() : -1;
    }
    QByteArray key(const char* set) const { return name(set).toUtf8(); }
    QStringList shown() { return graphNames(object.get()); }
    // The colour starts at -1 and keeps that value when the control cannot be attached. The
    // wrapper is detached on both paths.
    long colourOf(const char* set)
    {
        Spectrum::CSpectrumOcxWrapper graph;
        long kind = 0, colour = -1;
        if (graph.AttachControl(object.get()))
            graph.GetDataAttributes(name(set), &kind, &colour, nullptr, nullptr, nullptr, nullptr);
        graph.DetachControl();
        return colour;
    }

    // Members are destroyed in reverse order, so object is released before the window the document
    // graphs were created in.
    QWidget host;
    CTmcCustomGraph* overlay = nullptr;
    CTmcCustomGraph* active = nullptr;
    ComPtr<IUnknown> object;
    SpectrumGraph::CSpectrumGraph* report = nullptr;
};

// The cases share one report object that is not created anew, so each link also has to clear what
// the one before left. The failing case expects no sets right after A was shown, and the last case
// expects the default title after "Active look".
TEST_F(TmcGraphRecord, EachLinkKindTakesTheLookOfItsDocumentGraphOnlyWhenAsked)
{
    struct Case {
        const char* what;
        short kind;
        BOOL copyLook;
        bool withGraphs;
        BOOL answer;
        QStringList shown;
        const char* title;
        SHORT displayMode; // 0: not looked at
        bool ownRanges;    // A's X and B's Y range of the overlay graph (with each set's state)
        bool marker;       // A's activity region marked
        long colourA;      // -1: not looked at
    };
    const QStringList ab{name("A"), name("B")};
    // An overlay and a stacked link take their look from the same overlay graph and differ in
    // display mode. The active link uses the other graph. Without the look the document's graphs
    // are not needed at all, which the last case shows.
    const Case cases[] = {
        {"overlay without the look", GraphKindOverlay, FALSE, true, TRUE, ab, "Time Course Graph", 0, false,
         false, -1},
        {"overlay with the look", GraphKindOverlay, TRUE, true, TRUE, ab, "Overlay look",
         SpectrumGraph::Overlaid, true, true, -1},
        {"stacked with the look", GraphKindStacked, TRUE, true, TRUE, ab, "Overlay look",
         SpectrumGraph::StackedOwnRanges, true, true, -1},
        {"active with the look: each set's own look",
         GraphKindActive,
         TRUE,
         true,
         TRUE,
         {name("A")},
         "Active look",
         0,
         false,
         true,
         0x00ff00},
        {"the look without the document's graphs",
         GraphKindOverlay,
         TRUE,
         false,
         FALSE,
         {},
         nullptr,
         0,
         false,
         false,
         -1},
        {"no look needs no document graph", GraphKindStacked, FALSE, false, TRUE, ab, "Time Course Graph", 0,
         false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.overlayTmcGraph = c.withGraphs ? overlay : nullptr;
        document.activeTmcGraph = c.withGraphs ? active : nullptr;
        // An active link names one set. The others carry "gone" in the middle, which has to be
        // skipped without losing B behind it.
        const QStringList names = c.kind == GraphKindActive ? QStringList{name("A")}
                                                            : QStringList{name("A"), name("gone"), name("B")};
        CLinkTmcGraphData record(document, object.get(), names, c.copyLook, c.kind);
        EXPECT_EQ(record.ApplyLink(), c.answer);
        // The names stand for sets held by the manager, so the record must have nothing of its own
        // to hand over.
        EXPECT_TRUE(record.TakeOwned().empty());
        // Checked ahead of the early continue, because a failed link must leave the graph empty.
        EXPECT_EQ(shown(), c.shown);
        if (!c.answer)
            continue;
        EXPECT_EQ(report->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(report->xLabel(), QStringLiteral("Time ( Minute )"));
        // The object's own name format, unless the look brought the document graph's.
        EXPECT_EQ(report->dataSetNameFormat(),
                  c.copyLook ? formatOf(c.kind == GraphKindActive ? active : overlay) : 3);
        if (c.displayMode) {
            EXPECT_EQ(report->displayMode(), c.displayMode);
        }
        double low = 0.0, high = 0.0;
        // The call fills low and high before they are compared, as && goes from left to right.
        // Comparing the whole result with ownRanges also covers the opposite case: a range of
        // other values, or none, counts as not copied.
        EXPECT_EQ(report->GetDataXRange(key("A").constData(), &low, &high) && low == 0.25 && high == 1.5,
                  c.ownRanges);
        EXPECT_EQ(report->GetDataYRange(key("B").constData(), &low, &high) && low == -1.0 && high == 4.0,
                  c.ownRanges);
        const auto marker = report->rangeMarker(name("A"));
        // ASSERT is needed here, since the marker is read below whenever it exists.
        ASSERT_EQ(marker.has_value(), c.marker);
        if (marker) {
            // The region from 60 s to 120 s covers samples 1 to 2, which at this spacing are also
            // minutes 1 and 2.
            EXPECT_EQ(marker->first, 1.0);
            EXPECT_EQ(marker->last, 2.0);
            // 255 is 0x0000ff. It is expected for the active graph too, where A itself is
            // 0x00ff00, so the marker does not take the colour of its set.
            EXPECT_EQ(marker->colour, 255);
        }
        // Just A was given a valid region in SetUp, so a marker on B would mean that A's region
        // was applied to the wrong set.
        EXPECT_FALSE(report->rangeMarker(name("B")).has_value());
        if (c.colourA >= 0) {
            EXPECT_EQ(colourOf("A"), c.colourA);
        }
        // The times are the data set's, in the document's unit (minutes).
        Spectrum::CSpectrumOcxWrapper graph;
        ASSERT_TRUE(graph.AttachControl(object.get()));
        std::vector<double> x, y;
        long count = 0;
        ASSERT_TRUE(graph.GetDataArrays(name("A"), &x, &y, &count));
        ASSERT_EQ(count, 3);
        // The last sample is at 120 s, and 120 / 60 gives 2 minutes.
        EXPECT_EQ(x[2], 2.0);
        graph.DetachControl();
    }
}

// A region the window does not show (its display switched off) is not marked on paper either.
TEST_F(TmcGraphRecord, ARegionTheWindowDoesNotShowIsNotMarked)
{
    CKineDataBase* a = nullptr;
    ASSERT_TRUE(tmc.FindDataSet(name("A"), &a));
    // The region stays valid and the look is asked for, so this flag alone decides that no marker
    // appears. The link still succeeds and shows both sets.
    dynamic_cast<CTmcElementData&>(*a).m_nRegionShown = 0;
    document.overlayTmcGraph = overlay;
    CLinkTmcGraphData record(document, object.get(), QStringList{name("A"), name("B")}, TRUE,
                             GraphKindOverlay);
    EXPECT_TRUE(record.ApplyLink());
    EXPECT_EQ(shown(), (QStringList{name("A"), name("B")}));
    EXPECT_FALSE(report->rangeMarker(name("A")).has_value());
}

TEST_F(TmcGraphRecord, AnActivityRegionOutsideTheTimesFailsTheCopiedState)
{
    CKineDataBase* a = nullptr;
    ASSERT_TRUE(tmc.FindDataSet(name("A"), &a));
    // The last time is 120 s, so an end of 900 s matches no sample and the region cannot be
    // marked.
    dynamic_cast<CTmcElementData&>(*a).m_dActivityEnd = 900.0;
    document.overlayTmcGraph = overlay;
    struct Case {
        const char* what;
        BOOL copyLook;
        BOOL answer;
    };
    // The same bad region is harmless without the look, because it is then not copied. That run
    // uses the object the failed one left behind and must still succeed.
    for (const Case& c : {Case{"with the look", TRUE, FALSE}, Case{"without the look", FALSE, TRUE}}) {
        SCOPED_TRACE(c.what);
        CLinkTmcGraphData record(document, object.get(), QStringList{name("A")}, c.copyLook,
                                 GraphKindOverlay);
        EXPECT_EQ(record.ApplyLink(), c.answer);
        EXPECT_FALSE(report->rangeMarker(name("A")).has_value());
    }
}

TEST_F(TmcGraphRecord, ANewGraphObjectBecomesATimeCourseGraphOfTheDocumentsUnitAndALoadedSetIsShown)
{
    // The title is changed first, so finding the default one afterwards shows that InitReportGraph
    // puts it back.
    report->SetTitle("old");
    ASSERT_TRUE(report->SetDisplayMode(SpectrumGraph::StackedOwnRanges));
    EXPECT_TRUE(CLinkTmcGraphData(document, object.get(), QString()).InitReportGraph());
    EXPECT_EQ(report->title(), QStringLiteral("Time Course Graph"));
    EXPECT_EQ(report->xLabel(), QStringLiteral("Time ( Minute )"));
    EXPECT_EQ(report->dataSetNameFormat(), 3);
    EXPECT_TRUE(shown().isEmpty());

    CKineDataBase* d = nullptr;
    ASSERT_TRUE(tmc.FindDataSet(name("D"), &d));
    // The manager holds no set called "loaded"; the data comes from the pointer passed in, and the
    // name is just what the graph shows.
    EXPECT_TRUE(CLinkTmcGraphData(document, object.get(), QStringLiteral("loaded"), d).ApplyLink());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("loaded")});
    // No object: nothing to prepare.
    EXPECT_FALSE(CLinkTmcGraphData(document, nullptr, QString()).InitReportGraph());
}

// Data-taking records run under the container's meter when it has one: a step at the start and
// one before each name, and the meter ended also when the fill fails.
TEST_F(TmcGraphRecord, TheFillRunsUnderTheProgressMeterWhenThereIsOne)
{
    auto meter = Testing::FakeProgressMeter::create();
    // The range ends at 3 for the three names of the link, counting the one that is not held.
    const QString text = QStringLiteral("Begin 0 3 Now processing, please wait...");
    struct Case {
        const char* what;
        bool withGraph;
        BOOL answer;
        QStringList calls;
    };
    // The filled run steps four times: once at the start and once each for A, "gone" and B, so a
    // missing set still moves the meter. When the preparation fails, the start step is the only
    // one, yet End follows.
    const Case cases[] = {
        {"filled", true, TRUE, {text, "SetStep 1", "StepIt", "StepIt", "StepIt", "StepIt", "End"}},
        {"the preparation fails", false, FALSE, {text, "SetStep 1", "StepIt", "End"}},
    };
    // The meter is offered to the records for as long as this object lives.
    Testing::ScopedContainerServices services(TEVContainerServices{{}, {}, {}, meter});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.overlayTmcGraph = c.withGraph ? overlay : nullptr;
        // One meter serves both cases, so its calls are cleared to keep the first run out of the
        // second comparison.
        meter->calls.clear();
        CLinkTmcGraphData record(document, object.get(), QStringList{name("A"), name("gone"), name("B")},
                                 TRUE, GraphKindOverlay);
        EXPECT_EQ(record.ApplyLink(), c.answer);
        EXPECT_EQ(QStringList(meter->calls.begin(), meter->calls.end()), c.calls);
    }
}

} // namespace LinkRecordTesting
