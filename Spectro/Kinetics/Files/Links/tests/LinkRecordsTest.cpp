// The link records over real report objects made by class id (the legend and summary stand-ins,
// the spectrum graph control): what each record hands its object, and what outlives it.
#include "Spectro/Kinetics/Files/Links/tests/LinkTestDocument.h"

#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/MemManager.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/Kinetics/Files/Links/LinkStrings.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/PresentationFakes/FakePresentationControls.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

using namespace Kinetics;

namespace LinkRecordTesting {

// Four rows on v = 2 [S] / (1 + [S]), fitted.
std::unique_ptr<CMMDataSet> michaelisMenten()
{
    // With these numbers v is 2/3, 1, 4/3 and 1.6 for s of 0.5, 1, 2 and 4, so a test can work out
    // any plotted point by hand.
    auto set = std::make_unique<CMMDataSet>();
    for (double s : {0.5, 1.0, 2.0, 4.0})
        set->AddActivityData(QStringLiteral("r%1").arg(s), s, 0.0, 2.0 * s / (1.0 + s), 1);
    // The updates come after the last AddActivityData call, so that what they work out rests on
    // all four rows.
    for (int plot = 0; plot < 4; ++plot)
        set->Update(plot);
    set->SetShowHideFlag(1);
    return set;
}

TEST_F(LinkRecords, ALegendIsEmptiedThenGetsTheDocumentLegendsItemsMarkedAsAReportsOwn)
{
    Testing::FakeLegendRegistration legends;
    ComPtr<IUnknown> source = made(Spectrum::CLSID_LegendControl);
    ComPtr<IUnknown> object = made(Spectrum::CLSID_LegendControl);
    auto* own = static_cast<Testing::FakeLegend*>(TevOcx::CTevOleControl::FromUnknown(source.get()));
    auto* report = static_cast<Testing::FakeLegend*>(TevOcx::CTevOleControl::FromUnknown(object.get()));
    // The sixth value, index 5, starts as 1 in the document's legend. The loop over the cases
    // expects 2 there in the report's legend, so an item copied over unchanged would fail the
    // test.
    for (const char* set : {"A", "B", "C"})
        own->items.insert(name(set), {1, 2, 3, 4, 5, 1});
    // This entry is in no case's name list, so it can only disappear if the record empties the
    // legend before it fills it.
    report->items.insert(QStringLiteral("stale"), {0, 0, 0, 0, 0, 0});
    document.legend = source.get();

    struct Case {
        const char* what;
        QStringList names;
        bool withSource;
        BOOL answer;
        int items;
    };
    // All cases run on the same report legend. The last one starts with the item that the second
    // left behind and still expects 0, so the legend is emptied even when ApplyLink answers FALSE
    // for want of a source.
    const Case cases[] = {
        {"three sets", {name("A"), name("B"), name("C")}, true, TRUE, 3},
        {"a set not held is skipped", {name("A"), name("gone")}, true, TRUE, 1},
        {"no document legend", {name("A")}, false, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.legend = c.withSource ? source.get() : nullptr;
        CLinkLegendData record(document, object.get(), c.names, FALSE);
        EXPECT_EQ(record.ApplyLink(), c.answer);
        EXPECT_EQ(report->items.size(), c.items);
        EXPECT_FALSE(report->items.contains(QStringLiteral("stale")));
        EXPECT_EQ(report->nameFormat, 3);
        // After the failing case the legend is empty and this loop has nothing to check; the count
        // above carries that case.
        for (const auto& values : report->items)
            EXPECT_EQ(values[5], 2);
    }
}

TEST_F(LinkRecords, ASummaryShowsTheModeOnlyForKnownFlagsAndModelsOnlyWithTheirSerialNumbers)
{
    // The two flags together choose the mode text, and modelRows holds the rows expected from
    // pairing models with serials by position.
    struct Case {
        const char* what;
        int glp, security;
        QStringList models, serials;
        UINT mode; // 0: empty
        QStringList modelRows;
    };
    // The flags 1/1 give the GLP text, 0/1 the security text, 0/0 the normal text, and 1/0 is no
    // known combination and leaves the mode empty. With no models there is still one blank row. An
    // empty serial number drops the brackets but keeps the blank, as in "M2 ". Two models against
    // one serial number cannot be paired, so no model row appears at all, not even for the first.
    const Case cases[] = {
        {"GLP and security", 1, 1, {}, {}, IDS_SUMMARY_GLP_MODE, {""}},
        {"security only", 0, 1, {"M1"}, {"7"}, IDS_SUMMARY_SECURITY_MODE, {"M1 (7)"}},
        {"neither", 0, 0, {"M1", "M2"}, {"7", ""}, IDS_SUMMARY_NORMAL_MODE, {"M1 (7)", "M2 "}},
        {"GLP without security", 1, 0, {}, {}, 0, {""}},
        {"two models, one serial number", 0, 0, {"M1", "M2"}, {"7"}, IDS_SUMMARY_NORMAL_MODE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTmcElementData set;
        // The GLP flag enters with the user's name and note, while the security flag is set
        // directly on the owner flag. The name "ann" is looked for again in the second paragraph.
        set.SetUserInformation(TevUtil::CIntlDateTime(), QStringLiteral("ann"), QStringLiteral("note"),
                               QString(), c.glp);
        set.m_nOwnerFlag = c.security;
        set.m_pairKeys = c.models;
        set.m_pairValues = c.serials;
        const auto paragraphs = CLinkSummaryOcxData::Paragraphs(set);
        // This is an ASSERT because the lines below index paragraphs 0 to 2 and would read past
        // the end of a shorter list.
        ASSERT_EQ(paragraphs.size(), 3);
        EXPECT_EQ(paragraphs[0].rows[2].first, KineticsLinkText(IDS_SUMMARY_MODE));
        EXPECT_EQ(paragraphs[0].rows[2].second, c.mode ? KineticsLinkText(c.mode) : QString());
        EXPECT_EQ(paragraphs[1].rows[1].second, QStringLiteral("ann"));
        QStringList modelRows;
        // The first two rows of the instrument paragraph are other entries; the model rows start
        // at the third, hence mid(2).
        for (const auto& row : paragraphs[2].rows.mid(2)) {
            EXPECT_EQ(row.first, KineticsLinkText(IDS_SUMMARY_MODEL_SN));
            modelRows << row.second;
        }
        EXPECT_EQ(modelRows, c.modelRows);
    }

    // Through a summary object: the three paragraphs of the first name only.
    Testing::FakePresentationRegistration presentation;
    ComPtr<IUnknown> object = made(Testing::CLSID_SummaryFake);
    // Both names are held, so a record that wrote every set would leave six calls in the log
    // instead of three.
    CLinkSummaryOcxData record(document, object.get(), QStringList{name("B"), name("A")}, FALSE, true, 0);
    EXPECT_TRUE(record.ApplyLink());
    const auto calls = presentation.log->callsOf(Testing::CLSID_SummaryFake);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args.value(0), KineticsLinkText(IDS_SUMMARY_SOFTWARE));
    EXPECT_EQ(calls[2].args.value(0), KineticsLinkText(IDS_SUMMARY_INSTRUMENT));
    // The log keeps adding up over both records. A count that is still 3 after this one means that
    // a name not held writes nothing to the object, not even headings.
    CLinkSummaryOcxData missing(document, object.get(), QStringList{name("gone")}, FALSE, true, 0);
    EXPECT_FALSE(missing.ApplyLink());
    EXPECT_EQ(presentation.log->callsOf(Testing::CLSID_SummaryFake).size(), 3u);
}

TEST_F(LinkRecords, AnEventTableShowsTheEventsOfTheFirstDataSetsStorageOnly)
{
    Testing::FakePaneRegistration fakes({CLSID_EventControl});
    // The storages get different event counts, 2 and 1, so events taken from the wrong storage, or
    // from both, would change the list of added events.
    giveEvents("S", 2);
    giveEvents("T", 1);
    ComPtr<IUnknown> source = made(CLSID_EventControl);
    struct Case {
        const char* what;
        QStringList names;
        bool withSource;
        BOOL answer;
        QStringList created, added;
    };
    // In the second case D is held and has an event, yet the answer is FALSE: the record looks at
    // the first name alone and does not move on to the next one that can be found.
    const Case cases[] = {
        {"two storages",
         {name("B"), name("D")},
         true,
         TRUE,
         {name("B")},
         {name("B") + " S 1", name("B") + " S 2"}},
        {"the first not held", {name("gone"), name("D")}, true, FALSE, {}, {}},
        {"no document event table", {name("D")}, false, FALSE, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.eventTable = c.withSource ? source.get() : nullptr;
        // Each case gets a new table, so events added by an earlier case cannot be mistaken for
        // its own.
        ComPtr<IUnknown> object = made(CLSID_EventControl);
        // The log is shared by the controls of this registration. Clearing it after the object is
        // made leaves just the calls that ApplyLink causes.
        fakes.log->calls.clear();
        CLinkEventData record(document, object.get(), c.names, FALSE);
        EXPECT_EQ(record.ApplyLink(), c.answer);
        // Member 4 is logged when a data set's entry is created and member 5 once per event.
        // Member 3 receives 3 exactly once in each case, also in the two that fail, so that call
        // depends neither on the document's table nor on the data set being found.
        EXPECT_EQ(calls(*fakes.log, CLSID_EventControl, 4), c.created);
        EXPECT_EQ(calls(*fakes.log, CLSID_EventControl, 5), c.added);
        EXPECT_EQ(calls(*fakes.log, CLSID_EventControl, 3), QStringList{"3"});
    }
}

TEST_F(LinkRecords, ADataListTakesTheSetsDecimalsTimeTextAndColumnOrderAndTheRangeOnlyWithTheLook)
{
    Testing::FakePaneRegistration fakes({Spectrum::CLSID_DataListControl});
    ComPtr<IUnknown> source = made(Spectrum::CLSID_DataListControl);
    // The document's list: decimals 12, 13 and its range 11, 8, 9.
    const std::pair<DISPID, double> sourceValues[] = {{12, 4}, {13, 5}, {11, 1.5}, {8, 9.0}, {9, 0.5}};
    ComPtr<IDispatch> disp;
    ASSERT_EQ(source->QueryInterface(IDispatch::iid, disp.putVoid()), S_OK);
    for (const auto& [member, value] : sourceValues) {
        Platform::Com::Variant v = Platform::Com::Variant::fromDouble(value);
        // Automation requires the new value of a property put to be passed as a named argument
        // with this id; a plain positional argument is not a valid put.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&v, &named, 1, 1};
        ASSERT_EQ(disp->Invoke(member, DISPATCH_PROPERTYPUT, &params, nullptr), S_OK);
    }
    // The document's list shows both sets; their states are what the look copies.
    double x[3] = {0, 1, 2}, y[3] = {0, 0, 0};
    ComPtr<IOcxData> sourceData;
    ASSERT_EQ(source->QueryInterface(IOcxData::iid, sourceData.putVoid()), S_OK);
    // The UTF-8 bytes are a temporary that lives until the end of this statement, so the name
    // pointer is valid just for the duration of the call.
    for (const char* set : {"A", "D"})
        ASSERT_EQ(sourceData->AddData(name(set).toUtf8().constData(), x, y, 3, 2), S_OK);
    document.dataList = source.get();
    const QString minutes = QStringLiteral("Time ( Minute )");
    struct Case {
        const char* what;
        BOOL copyLook;
        QStringList sets;
        bool range;
        QStringList loads; // the states copied from the document's list
    };
    // Decimals, time text and column order are expected in both cases. The range and the copied
    // states are what copyLook adds.
    const Case cases[] = {
        {"without the look", FALSE, {name("A"), name("D")}, false, {}},
        {"with the look", TRUE, {name("A"), name("D")}, true, {name("A") + ":3", name("D") + ":3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IUnknown> object = made(Spectrum::CLSID_DataListControl);
        auto* report = Testing::FakePaneControl::fromUnknown(object.get());
        // The puts and AddData calls made on the document's list above went through a control of
        // the same class, so without this the first case would count them too.
        fakes.log->calls.clear();
        fakes.log->loads.clear();
        // The name that is not held stands between two that are. The record must skip it, go on to
        // D, keep the order of the names and still answer TRUE.
        CLinkDataListData record(document, object.get(), QStringList{name("A"), name("gone"), name("D")},
                                 c.copyLook);
        EXPECT_TRUE(record.ApplyLink());
        QStringList sets;
        for (const auto& e : report->entries()) {
            sets << e.name;
            ASSERT_EQ(e.count, 3);
            // Times in the document's unit (minutes): the data set's own arrays.
            EXPECT_EQ(e.x[1], 1.0);
            EXPECT_EQ(e.mode, 2);
        }
        EXPECT_EQ(sets, c.sets);
        EXPECT_EQ(report->nameFormat(), 3);
        EXPECT_EQ(Platform::Com::Variant(report->property(12)).dblVal, 4.0);
        EXPECT_EQ(Platform::Com::Variant(report->property(13)).dblVal, 5.0);
        EXPECT_EQ(QStringFromBSTR(report->property(1).bstrVal), minutes);
        // A member that was never put reads as VT_EMPTY, which tells "no range copied" apart from
        // a copied range of any value.
        EXPECT_EQ(report->property(11).vt != VT_EMPTY, c.range);
        EXPECT_EQ(report->property(9).vt != VT_EMPTY, c.range);
        EXPECT_EQ(fakes.log->loads, c.loads);
        // The column order comes after the data, from the document's list.
        EXPECT_EQ(calls(*fakes.log, Spectrum::CLSID_DataListControl, 34).size(), 1u);
        EXPECT_EQ(calls(*fakes.log, Spectrum::CLSID_DataListControl, 33).size(), 1u);
    }
    // Without the document's list the preparation fails and no data goes in.
    document.dataList = nullptr;
    // A new object is needed here, as the lists of the loop already hold data and could not show
    // that nothing was added.
    ComPtr<IUnknown> object = made(Spectrum::CLSID_DataListControl);
    CLinkDataListData record(document, object.get(), QStringList{name("A")}, FALSE);
    EXPECT_FALSE(record.ApplyLink());
    EXPECT_TRUE(Testing::FakePaneControl::fromUnknown(object.get())->entries().empty());
}

TEST_F(LinkRecords, AnalysisPanesTakeTheirDecimalsTimeTextAndALoadedSetsStoredResults)
{
    // The three panes keep the same settings under different member ids, so each case carries its
    // own ids. The function builds the matching record for one loaded set, with the object and the
    // set supplied by the run.
    struct Case {
        const char* what;
        CLSID clsid;
        DISPID decimals[2];
        DISPID timeText;
        AnalysisKind results;
        std::function<std::unique_ptr<CLinkOcxData>(IUnknown*, CKineDataBase*)> single;
    };
    const Case cases[] = {
        {"area meter",
         Spectrum::CLSID_AreaMeterControl,
         {5, 4},
         3,
         AnalysisKind::AreaMeter,
         [&](IUnknown* o, CKineDataBase* set) {
             return std::make_unique<CLinkPeakAreaData>(document, o, name("A"), set);
         }},
        {"point finder",
         Spectrum::CLSID_PointFinderControl,
         {2, 7},
         3,
         AnalysisKind::PointFinder,
         [&](IUnknown* o, CKineDataBase* set) {
             return std::make_unique<CLinkPointFinderData>(document, o, name("A"), set);
         }},
        {"peak finder",
         Spectrum::CLSID_PeakFinderControl,
         {13, 14},
         2,
         AnalysisKind::PeakFinder,
         [&](IUnknown* o, CKineDataBase* set) {
             return std::make_unique<CLinkPeakFinderData>(document, o, name("A"), set);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The registration is made anew for each pane. As it is declared before the objects of
        // this pass, it is destroyed after them.
        Testing::FakePaneRegistration fakes({c.clsid});
        ComPtr<IUnknown> source = made(c.clsid);
        ComPtr<IDispatch> disp;
        ASSERT_EQ(source->QueryInterface(IDispatch::iid, disp.putVoid()), S_OK);
        for (int i = 0; i < 2; ++i) {
            // The values 3 and 4 differ so that swapped ids would show. For the area meter, member
            // 5 gets 3 and member 4 gets 4, and the report's pane must read back the same.
            Platform::Com::Variant v = Platform::Com::Variant::fromLong(3 + i);
            DISPID named = DISPID_PROPERTYPUT;
            DISPPARAMS params{&v, &named, 1, 1};
            ASSERT_EQ(disp->Invoke(c.decimals[i], DISPATCH_PROPERTYPUT, &params, nullptr), S_OK);
        }
        // The set as loaded from a file: results stored from another pane's object of it.
        double x[1] = {0}, y[1] = {0};
        ComPtr<IOcxData> data;
        ASSERT_EQ(source->QueryInterface(IOcxData::iid, data.putVoid()), S_OK);
        // The entry exists just to yield a data set object whose state can be stored; its name and
        // single point have nothing to do with the set that is linked below.
        ASSERT_EQ(data->AddData("stored", x, y, 1, 2), S_OK);
        ComPtr<IUnknown> stored;
        ASSERT_EQ(data->GetDataSetIUnk("stored", stored.put()), S_OK);
        CTmcElementData loaded;
        loaded.m_nPoints = 3;
        ASSERT_TRUE(loaded.SetDataArray(3, std::make_unique<double[]>(3)));
        ASSERT_TRUE(loaded.SetTimeArray(0, 3, std::make_unique<double[]>(3)));
        // The results go into the storage of the pane's own analysis kind, which is where the
        // record for this pane has to find them.
        ASSERT_TRUE(loaded.GetAnalysisStorage(c.results)->Store(stored.get(), FALSE, FALSE));
        // This set has the same arrays but no stored results, which separates a missing result,
        // still a success, from a failed link.
        CTmcElementData bare;
        bare.m_nPoints = 3;
        ASSERT_TRUE(bare.SetDataArray(3, std::make_unique<double[]>(3)));
        ASSERT_TRUE(bare.SetTimeArray(0, 3, std::make_unique<double[]>(3)));

        struct Run {
            const char* what;
            bool withSource;
            CKineDataBase* set;
            BOOL answer;
            QStringList loads;
        };
        // The last run has stored results but no document pane, and expects no load: without a
        // pane to take the settings from, the results are not handed over either. It also removes
        // the document's entry for the pane before the source object is released at the end of the
        // pass.
        const Run runs[] = {
            {"loaded set", true, &loaded, TRUE, {name("A") + ":3"}},
            {"no results kept", true, &bare, TRUE, {}},
            {"no document pane", false, &loaded, FALSE, {}},
        };
        for (const Run& r : runs) {
            SCOPED_TRACE(r.what);
            if (r.withSource)
                document.analysis[c.clsid] = source.get();
            else
                document.analysis.clear();
            ComPtr<IUnknown> object = made(c.clsid);
            auto* report = Testing::FakePaneControl::fromUnknown(object.get());
            fakes.log->loads.clear();
            // The record is a temporary and is gone after this statement, so the properties
            // checked below are those the pane itself keeps.
            EXPECT_EQ(c.single(object.get(), r.set)->ApplyLink(), r.answer);
            EXPECT_EQ(fakes.log->loads, r.loads);
            if (!r.withSource)
                continue;
            EXPECT_EQ(report->nameFormat(), 3);
            EXPECT_EQ(Platform::Com::Variant(report->property(c.decimals[0])).lVal, 3);
            EXPECT_EQ(Platform::Com::Variant(report->property(c.decimals[1])).lVal, 4);
            EXPECT_EQ(QStringFromBSTR(report->property(c.timeText).bstrVal),
                      QStringLiteral("Time ( Minute )"));
        }
    }
}

class EnzymeGraphRecord : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The graph class must be registered before an object can be made from its class id at the
        // end of this method.
        SpectrumGraph::CSpectrumGraph::registerClass();
        host.resize(300, 200);
        source = new CMMCustomGraph(&host);
        ASSERT_TRUE(source->Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 300, 200), &host, 23250));
        ASSERT_TRUE(source->InitGraph(TRUE, 0, 1, 0, FALSE, 8));
        object = made(SpectrumGraph::CLSID_SpectrumGraph);
    }
    QStringList shown() { return graphNames(object.get()); }

    QWidget host;
    CMMCustomGraph* source = nullptr;
    ComPtr<IUnknown> object;
    TestLinkDocument document;
};

TEST_F(EnzymeGraphRecord, FailsWithoutTheDocumentsGraphAndKeepsALoadedSetsArraysAfterItIsGone)
{
    auto set = michaelisMenten();
    const QString name = QStringLiteral("/data/e.ENZ?S|E");

    // No graph of the type in the document: nothing to take the axes from.
    {
        // The set is passed in directly, as for one loaded from a file; no enzyme manager is given
        // to the document in this test. Even with the set at hand, the link fails as long as the
        // document has no graph.
        CLinkEnzGraphData record(document, object.get(), name, set.get(), 0);
        EXPECT_FALSE(record.ApplyLink());
        EXPECT_TRUE(record.TakeOwned().empty());
    }
    EXPECT_TRUE(shown().isEmpty());

    document.overlayGraph = source;
    // The list is declared outside the inner block so that the entries taken from the record live
    // on after it. The report graph reads their arrays, so they must not go before the last read
    // below.
    std::vector<std::unique_ptr<CGraphDataInfo>> kept;
    {
        CLinkEnzGraphData record(document, object.get(), name, set.get(), 0);
        EXPECT_TRUE(record.ApplyLink());
        kept = record.TakeOwned();
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->m_strName, name);
    // Lineweaver-Burk of the loaded set: the report graph still reads the entry's arrays.
    Spectrum::CSpectrumOcxWrapper graph;
    ASSERT_TRUE(graph.AttachControl(object.get()));
    std::vector<double> x, y;
    long count = 0;
    ASSERT_TRUE(graph.GetDataArrays(name, &x, &y, &count));
    ASSERT_EQ(count, 4);
    // The first row has s = 0.5 and v = 2/3, so the reciprocal plot starts at x = 1/0.5 = 2 and y
    // = 1/v = 1.5.
    EXPECT_NEAR(x[0], 1.0 / 0.5, 1e-9);
    EXPECT_NEAR(y[0], (1.0 + 0.5) / (2.0 * 0.5), 1e-9);
    graph.DetachControl();
}

TEST_F(EnzymeGraphRecord, LinkedSetsAreCopiedFromTheDocumentsGraphWithItsLookWhenAskedAndOutliveTheRecord)
{
    CMMMemManager enzyme;
    enzyme.SetDataClasses(RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase),
                          RUNTIME_CLASS(CMMDataSet));
    const QString file = QStringLiteral("/data/e.ENZ");
    // The file comes first, then its storage, then the data set, because the packed name of the
    // set refers to both.
    ASSERT_TRUE(enzyme.CreateFile(file, 0, 0, TRUE));
    ASSERT_TRUE(enzyme.CreateStorage(file, QStringLiteral("S")));
    const QString name = PackName(file, QStringLiteral("S"), QStringLiteral("E"));
    std::unique_ptr<CKineDataBase> owned = michaelisMenten();
    ASSERT_TRUE(enzyme.AddDataSet(name, owned));
    CKineDataBase* set = nullptr;
    ASSERT_TRUE(enzyme.FindDataSet(name, &set));
    document.enzyme = &enzyme;
    ASSERT_TRUE(source->AddGraphData(name, RUNTIME_CLASS(CMMGraphDataInfo), 0, 0x123456, set));
    ASSERT_TRUE(source->PlotAll(TRUE));
    const QByteArray key = name.toLocal8Bit();
    // The upper limit 9.0 is reached neither by the concentrations, 0.5 to 4, nor by their
    // reciprocals, 0.25 to 2. Finding it in the report graph shows that the range was copied and
    // not worked out from the data.
    ASSERT_TRUE(source->graph()->SetDataXRange(key.constData(), 0.25, 9.0));
    ASSERT_TRUE(source->graph()->SetTitle("Own look"));
    document.overlayGraph = source;

    auto* report =
        dynamic_cast<SpectrumGraph::CSpectrumGraph*>(TevOcx::CTevOleControl::FromUnknown(object.get()));
    ASSERT_TRUE(report);
    struct Case {
        const char* what;
        short kind;
        BOOL copyLook;
        BOOL answer;
        SHORT displayMode;
        bool ownTitle;
    };
    // The case without the look runs first, while the report graph has not yet been given the
    // document's title. In the last case the document does have an overlay graph, but an active
    // link does not fall back on it.
    const Case cases[] = {
        {"overlay without the look", GraphKindOverlay, FALSE, TRUE, SpectrumGraph::Overlaid, false},
        {"stacked with the look", GraphKindStacked, TRUE, TRUE, SpectrumGraph::StackedOwnRanges, true},
        {"active, the document has no active graph", GraphKindActive, TRUE, FALSE, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<CGraphDataInfo>> kept;
        {
            CLinkEnzGraphData record(document, object.get(), QStringList{name}, c.copyLook, 0, c.kind);
            EXPECT_EQ(record.ApplyLink(), c.answer);
            kept = record.TakeOwned();
        }
        // After a failure the record owns nothing, and the report graph, shared by all cases, may
        // still show the previous case, so its state is not checked.
        if (!c.answer) {
            EXPECT_TRUE(kept.empty());
            continue;
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(report->displayMode(), c.displayMode);
        EXPECT_EQ(report->title() == QStringLiteral("Own look"), c.ownTitle);
        double from = 0.0, to = 0.0;
        if (c.kind == GraphKindStacked) {
            ASSERT_TRUE(report->GetDataXRange(key.constData(), &from, &to));
            EXPECT_EQ(from, 0.25);
            EXPECT_EQ(to, 9.0);
        }
        // The copies are the record's entries, not the document graph's: they stay readable.
        EXPECT_EQ(shown(), (QStringList{name, name + QStringLiteral("_L")}));
        Spectrum::CSpectrumOcxWrapper graph;
        ASSERT_TRUE(graph.AttachControl(object.get()));
        std::vector<double> x, y;
        long count = 0;
        ASSERT_TRUE(graph.GetDataArrays(name, &x, &y, &count));
        EXPECT_EQ(count, 4);
        graph.DetachControl();
    }
}

} // namespace LinkRecordTesting
