// The link records over real report objects made by class id (the legend and summary stand-ins,
// the spectrum graph control): what each record hands its object, and what outlives it.
#include "Spectro/Kinetics/Files/Links/LinkRecords.h"

#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/MemManager.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/Kinetics/Files/Links/LinkStrings.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/PresentationFakes/FakePresentationControls.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Kinetics;

namespace LinkRecordTesting {

// The document as the records see it: managers, controls and graphs the test sets.
class TestLinkDocument : public CLinkDocument {
public:
    short GetNameFormat() const override { return 3; }
    int GetTimeUnit() const override { return 1; }
    CMMMemManager* GetDataManager(bool timeCourse, int type) const override
    {
        return timeCourse ? tmc : (type == 0 ? enzyme : nullptr);
    }
    IUnknown* GetSourceControl(REFCLSID clsid) const override
    {
        return clsid == Spectrum::CLSID_LegendControl ? legend : nullptr;
    }
    CMMCustomGraph* GetEnzymeGraph(int type, bool active) const override
    {
        return type == 0 ? (active ? activeGraph : overlayGraph) : nullptr;
    }

    CMMMemManager* tmc = nullptr;
    CMMMemManager* enzyme = nullptr;
    IUnknown* legend = nullptr;
    CMMCustomGraph* activeGraph = nullptr;
    CMMCustomGraph* overlayGraph = nullptr;
};

ComPtr<IUnknown> made(REFCLSID clsid)
{
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(clsid, object), S_OK);
    return object;
}

// Four rows on v = 2 [S] / (1 + [S]), fitted.
std::unique_ptr<CMMDataSet> michaelisMenten()
{
    auto set = std::make_unique<CMMDataSet>();
    for (double s : {0.5, 1.0, 2.0, 4.0})
        set->AddActivityData(QStringLiteral("r%1").arg(s), s, 0.0, 2.0 * s / (1.0 + s), 1);
    for (int plot = 0; plot < 4; ++plot)
        set->Update(plot);
    set->SetShowHideFlag(1);
    return set;
}

class LinkRecords : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        tmc.SetDataClasses(RUNTIME_CLASS(CTmcFileBase), RUNTIME_CLASS(CTmcStorageBase),
                           RUNTIME_CLASS(CTmcElementData));
        ASSERT_TRUE(tmc.CreateFile(file, 0, 0, TRUE));
        ASSERT_TRUE(tmc.CreateStorage(file, QStringLiteral("S")));
        for (const char* set : {"A", "B", "C"}) {
            std::unique_ptr<CKineDataBase> data = std::make_unique<CTmcElementData>();
            ASSERT_TRUE(tmc.AddDataSet(file, QStringLiteral("S"), QString::fromLatin1(set), data));
        }
        document.tmc = &tmc;
    }
    QString name(const char* set) const
    {
        return PackName(file, QStringLiteral("S"), QString::fromLatin1(set));
    }

    const QString file = QStringLiteral("/data/run.kin");
    CMMMemManager tmc;
    TestLinkDocument document;
};

TEST_F(LinkRecords, ALegendIsEmptiedThenGetsTheDocumentLegendsItemsMarkedAsAReportsOwn)
{
    Testing::FakeLegendRegistration legends;
    ComPtr<IUnknown> source = made(Spectrum::CLSID_LegendControl);
    ComPtr<IUnknown> object = made(Spectrum::CLSID_LegendControl);
    auto* own = static_cast<Testing::FakeLegend*>(TevOcx::CTevOleControl::FromUnknown(source.get()));
    auto* report = static_cast<Testing::FakeLegend*>(TevOcx::CTevOleControl::FromUnknown(object.get()));
    for (const char* set : {"A", "B", "C"})
        own->items.insert(name(set), {1, 2, 3, 4, 5, 1});
    report->items.insert(QStringLiteral("stale"), {0, 0, 0, 0, 0, 0});
    document.legend = source.get();

    struct Case {
        const char* what;
        QStringList names;
        bool withSource;
        BOOL answer;
        int items;
    };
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
        for (const auto& values : report->items)
            EXPECT_EQ(values[5], 2);
    }
}

TEST_F(LinkRecords, ASummaryShowsTheModeOnlyForKnownFlagsAndModelsOnlyWithTheirSerialNumbers)
{
    struct Case {
        const char* what;
        int glp, security;
        QStringList models, serials;
        UINT mode; // 0: empty
        QStringList modelRows;
    };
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
        set.SetUserInformation(TevUtil::CIntlDateTime(), QStringLiteral("ann"), QStringLiteral("note"),
                               QString(), c.glp);
        set.m_nOwnerFlag = c.security;
        set.m_pairKeys = c.models;
        set.m_pairValues = c.serials;
        const auto paragraphs = CLinkSummaryOcxData::Paragraphs(set);
        ASSERT_EQ(paragraphs.size(), 3);
        EXPECT_EQ(paragraphs[0].rows[2].first, KineticsLinkText(IDS_SUMMARY_MODE));
        EXPECT_EQ(paragraphs[0].rows[2].second, c.mode ? KineticsLinkText(c.mode) : QString());
        EXPECT_EQ(paragraphs[1].rows[1].second, QStringLiteral("ann"));
        QStringList modelRows;
        for (const auto& row : paragraphs[2].rows.mid(2)) {
            EXPECT_EQ(row.first, KineticsLinkText(IDS_SUMMARY_MODEL_SN));
            modelRows << row.second;
        }
        EXPECT_EQ(modelRows, c.modelRows);
    }

    // Through a summary object: the three paragraphs of the first name only.
    Testing::FakePresentationRegistration presentation;
    ComPtr<IUnknown> object = made(Testing::CLSID_SummaryFake);
    CLinkSummaryOcxData record(document, object.get(), QStringList{name("B"), name("A")}, FALSE, true, 0);
    EXPECT_TRUE(record.ApplyLink());
    const auto calls = presentation.log->callsOf(Testing::CLSID_SummaryFake);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args.value(0), KineticsLinkText(IDS_SUMMARY_SOFTWARE));
    EXPECT_EQ(calls[2].args.value(0), KineticsLinkText(IDS_SUMMARY_INSTRUMENT));
    CLinkSummaryOcxData missing(document, object.get(), QStringList{name("gone")}, FALSE, true, 0);
    EXPECT_FALSE(missing.ApplyLink());
    EXPECT_EQ(presentation.log->callsOf(Testing::CLSID_SummaryFake).size(), 3u);
}

class EnzymeGraphRecord : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        SpectrumGraph::CSpectrumGraph::registerClass();
        host.resize(300, 200);
        source = new CMMCustomGraph(&host);
        ASSERT_TRUE(source->Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 300, 200), &host, 23250));
        ASSERT_TRUE(source->InitGraph(TRUE, 0, 1, 0, FALSE, 8));
        object = made(SpectrumGraph::CLSID_SpectrumGraph);
    }
    QStringList shown()
    {
        Spectrum::CSpectrumOcxWrapper graph;
        QStringList names;
        if (graph.AttachControl(object.get()))
            graph.GetDataNames(&names);
        graph.DetachControl();
        return names;
    }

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
        CLinkEnzGraphData record(document, object.get(), name, set.get(), 0);
        EXPECT_FALSE(record.ApplyLink());
        EXPECT_TRUE(record.TakeOwned().empty());
    }
    EXPECT_TRUE(shown().isEmpty());

    document.overlayGraph = source;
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
