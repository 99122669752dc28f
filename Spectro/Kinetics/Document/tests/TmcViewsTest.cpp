// Time courses kept in step in the document's graphs (the real graph control), analysis panes
#include "Spectro/Kinetics/Document/KineTmcViews.h"
// (fakes), tables (recording controls under the tables' class ids) and legend (a fake).
#include "KineticsDocTestSupport.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/KineticsComponents/Event/EventCtl.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/PresentationFakes/FakeLegend.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include <QWidget>

#include "Spectro/Kinetics/Document/KineTmcViews.h"
namespace {
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
using namespace KineticsDocTesting;
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
class TmcViewsTest : public KineticsDocFixture {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
protected:
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    void SetUp() override
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        KineticsDocFixture::SetUp();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        SpectrumGraph::CSpectrumGraph::registerClass();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        host.resize(400, 300);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc = newDocument();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        legend = new Spectrum::CDTEVLegend(&host);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ASSERT_TRUE(legend->Create(QString(), 0x10000000, QRect(0, 0, 100, 100), &host, 23249));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().SetLegend(legend);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ASSERT_NE(doc->GetTmcViews().CreateTmcActiveGraph(&host), nullptr);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ASSERT_NE(doc->GetTmcViews().CreateTmcOverlayGraph(&host), nullptr);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    void TearDown() override
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        if (doc)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            doc->GetTmcViews().ReleaseTmcGraphs();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        docs.clear();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        KineticsDocFixture::TearDown();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
    SpectrumGraph::CSpectrumGraph* graphControl(CTmcCustomGraph* graph) const
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        return graph ? qobject_cast<SpectrumGraph::CSpectrumGraph*>(graph->GetControlWindow()) : nullptr;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    QStringList namesIn(CTmcCustomGraph* graph) const
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        QStringList names;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        graph->GetDataNames(&names);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        return names;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    CTmcElementData* course(const QString& packedName) const
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        CKineDataBase* found = nullptr;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTimeCourseManager()->FindDataSet(packedName, &found);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        return dynamic_cast<CTmcElementData*>(found);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    // A held time course of ten readings a second apart.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    QString held(const QString& file, const QString& set)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        addCourse(doc, file, QStringLiteral("S"), set, 10);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        return PackName(file, QStringLiteral("S"), set);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    // The legend's calls of one member.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    int legendCalls(DISPID member) const
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        return int(std::count_if(legendClass.log->calls.begin(), legendClass.log->calls.end(),
#include "Spectro/Kinetics/Document/KineTmcViews.h"
                                 [member](const Testing::FakeLegendCall& c) { return c.id == member; }));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ComPtr<IOcxData> pane(AnalysisKind kind, REFCLSID clsid)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ComPtr<IOcxData> made = Testing::createAnalysisPaneFake(clsid);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().SetAnalysisControl(kind, made.get());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        return made;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    static ComPtr<Testing::IFakeAnalysisPane> fakeOf(const ComPtr<IOcxData>& control)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ComPtr<Testing::IFakeAnalysisPane> fake;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        control->QueryInterface(Testing::IFakeAnalysisPane::iid, fake.putVoid());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        return fake;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    std::vector<Testing::FakeControlCall> tableCalls(REFCLSID clsid, DISPID member) const
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        std::vector<Testing::FakeControlCall> found;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        for (const Testing::FakeControlCall& c : tableLog->callsOf(clsid))
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            if (c.id == member)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
                found.push_back(c);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        return found;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    void attachTables()
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        mainTable = new Testing::FakePaneControl(KineMainGrid::CLSID_KineticsTable, tableLog);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        eventTable = new Testing::FakePaneControl(Event::CLSID_EventCtl, tableLog);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().SetMainTable(static_cast<IDispatch*>(mainTable));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().SetEventTable(static_cast<IDispatch*>(eventTable));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
    Testing::FakeLegendRegistration legendClass;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    std::shared_ptr<Testing::FakeControlLog> tableLog = std::make_shared<Testing::FakeControlLog>();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    Testing::FakePaneControl* mainTable = nullptr;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    Testing::FakePaneControl* eventTable = nullptr;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    QWidget host;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    Spectrum::CDTEVLegend* legend = nullptr;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    CKineticsDoc* doc = nullptr;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
};
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, AnUnknownNameTouchesNoGraphOrPaneYetRebuildsTheLegend)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    attachTables();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString unknown = QStringLiteral("/none.kin?S|X");
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(doc->GetTmcViews().ShowTmcDataSet(unknown));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()).isEmpty());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(namesIn(doc->GetTmcViews().GetTmcActiveGraph()).isEmpty());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(fakeOf(peaks)->DataSetNames().isEmpty());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(tableLog->calls.empty());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(legendCalls(Spectrum::DISPID_LEGEND_REMOVEALLITEMS), 1);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    QString recent;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ASSERT_TRUE(doc->GetTimeCourseManager()->GetRecentName(0, recent));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(recent, unknown);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, AShownDataSetReachesEveryPlaceAndBecomesActive)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    attachTables();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString a = held(QStringLiteral("/r.kin"), QStringLiteral("A"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    CTmcElementData* set = course(a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    set->m_dActivityStart = 2.0;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    set->m_dActivityEnd = 6.0;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    set->m_nRegionShown = 1;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(doc->GetTmcViews().ShowTmcDataSet(a));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(doc->GetTimeCourseManager()->ActiveName(), a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()), QStringList{a});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcActiveGraph()), QStringList{a});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const auto marker = graphControl(doc->GetTmcViews().GetTmcOverlayGraph())->rangeMarker(a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ASSERT_TRUE(marker.has_value());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(marker->first, 2.0);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(marker->last, 6.0);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(fakeOf(peaks)->DataSetNames(), QStringList{a});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(tableCalls(KineMainGrid::CLSID_KineticsTable, KineMainGrid::DISPID_KINE_ADDDATA).size(), 1u);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(tableCalls(Event::CLSID_EventCtl, Event::DISPID_EVENT_CREATEEVENTDATA).size(), 1u);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(legendClass.log->last->items.contains(a));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, AHiddenDataSetIsHiddenInTheOverlayAndShownWithItsMarkerInTheActiveGraph)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString a = held(QStringLiteral("/r.kin"), QStringLiteral("A"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ShowTmcDataSet(a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    CTmcElementData* set = course(a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    set->SetShowHideFlag(0);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    set->m_dActivityStart = 1.0;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    set->m_dActivityEnd = 8.0;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    set->m_nRegionShown = 1;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ApplyTmcShowHide(a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    auto* overlay = graphControl(doc->GetTmcViews().GetTmcOverlayGraph());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    auto* active = graphControl(doc->GetTmcViews().GetTmcActiveGraph());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_FALSE(overlay->IsDataSetShown(a.toUtf8().constData()));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(active->IsDataSetShown(a.toUtf8().constData()));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ASSERT_TRUE(active->rangeMarker(a).has_value());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(active->rangeMarker(a)->first, 1.0);
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
    // A region whose start and end fall on the same reading draws no marker.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    set->m_dActivityEnd = 1.2;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ApplyTmcShowHide(a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_FALSE(active->rangeMarker(a).has_value());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_FALSE(overlay->rangeMarker(a).has_value());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, StoredPaneResultsComeBackOnlyInTheUnitTheyWereMadeIn)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const struct {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        const char* what;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        int storedUnit;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        bool restored;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    } cases[] = {{"stored under minutes, shown in seconds", 1, false}, {"same unit", 0, true}};
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    for (const auto& c : cases) {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        SCOPED_TRACE(c.what);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        const QString name = held(QStringLiteral("/r.kin"), QString::fromLatin1(c.what));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        CTmcElementData* set = course(name);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            // The state a peak finder saved for the data set.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            ComPtr<IOcxData> earlier = Testing::createAnalysisPaneFake(Testing::CLSID_PeakFinderPane);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            double x[2] = {0, 1}, y[2] = {0, 1};
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            earlier->AddData(name.toUtf8().constData(), x, y, 2, 2);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            fakeOf(earlier)->SetState(name, QStringLiteral("two peaks"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            ComPtr<IUnknown> object;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            ASSERT_TRUE(SUCCEEDED(earlier->GetDataSetIUnk(name.toUtf8().constData(), object.put())));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            ASSERT_TRUE(set->m_peakFinder.Store(object.get(), FALSE, FALSE));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        set->m_nManipTimeUnit = c.storedUnit;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().ShowTmcDataSet(name);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_TRUE(fakeOf(peaks)->DataSetNames().contains(name));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_EQ(fakeOf(peaks)->State(name), c.restored ? QStringLiteral("two peaks") : QString());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_TRUE(set->m_peakFinder.IsEmpty());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, RenamingStopsAtTheFirstRefusingPlace)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString a = held(QStringLiteral("/r.kin"), QStringLiteral("A"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ComPtr<IOcxData> area = pane(AnalysisKind::AreaMeter, Testing::CLSID_PeakAreaPane);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ComPtr<IOcxData> point = pane(AnalysisKind::PointFinder, Testing::CLSID_PointFinderPane);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ShowTmcDataSet(a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    point->RemoveData(a.toUtf8().constData()); // the point finder no longer knows it: it refuses
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString b = PackName(QStringLiteral("/r.kin"), QStringLiteral("S"), QStringLiteral("B"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_FALSE(doc->RenameTmcDataSet(a, b, QStringLiteral("renamed")));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(fakeOf(area)->DataSetNames(), QStringList{b}); // before the refusal: renamed
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(fakeOf(peaks)->DataSetNames(), QStringList{a}); // after it: untouched
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()), QStringList{b});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, ARenameRecordsANonEmptyHistoryTextAndClearsTheUndoHistory)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const struct {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        const char* history;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        int events;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    } cases[] = {{"", 0}, {"Renamed by the user", 1}};
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    int n = 0;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    for (const auto& c : cases) {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        SCOPED_TRACE(c.history);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        const QString from = held(QStringLiteral("/r.kin"), QStringLiteral("from%1").arg(n));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        const QString set = QStringLiteral("to%1").arg(n++);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().ShowTmcDataSet(from);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ASSERT_TRUE(doc->AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("x")).get()));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ASSERT_TRUE(doc->GetTimeCourseManager()->RenameDataSet(QStringLiteral("/r.kin"), QStringLiteral("S"),
#include "Spectro/Kinetics/Document/KineTmcViews.h"
                                                               from.section(QLatin1Char('|'), 1), set));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        const QString to = PackName(QStringLiteral("/r.kin"), QStringLiteral("S"), set);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        // The manager's notification carries no history text; the rename itself is called here.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        Spectrum::CHistoryEventArray before;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTimeCourseManager()->GetHistory(QStringLiteral("/r.kin"), QStringLiteral("S"), set, before);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ASSERT_TRUE(doc->AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("y")).get()));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_TRUE(doc->RenameTmcDataSet(to, to, QString::fromLatin1(c.history)));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        Spectrum::CHistoryEventArray after;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTimeCourseManager()->GetHistory(QStringLiteral("/r.kin"), QStringLiteral("S"), set, after);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_EQ(int(after.size() - before.size()), c.events);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_TRUE(undo->undoList().empty());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, ARemovedDataSetLeavesEveryPlace)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    attachTables();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString a = held(QStringLiteral("/r.kin"), QStringLiteral("A"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString b = held(QStringLiteral("/r.kin"), QStringLiteral("B"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ShowTmcDataSet(a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ShowTmcDataSet(b);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(doc->RemoveTmcDataSet(a));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(fakeOf(peaks)->DataSetNames(), QStringList{b});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(tableCalls(KineMainGrid::CLSID_KineticsTable, KineMainGrid::DISPID_KINE_REMOVEDATA).back().args,
#include "Spectro/Kinetics/Document/KineTmcViews.h"
              QStringList{a});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(tableCalls(Event::CLSID_EventCtl, Event::DISPID_EVENT_REMOVEDATA).back().args, QStringList{a});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_FALSE(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()).contains(a));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_FALSE(namesIn(doc->GetTmcViews().GetTmcActiveGraph()).contains(a));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_FALSE(legendClass.log->last->items.contains(a));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_TRUE(legendClass.log->last->items.contains(b));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    for (int i = 0; i < doc->GetTimeCourseManager()->GetRecentCount(); ++i) {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        QString recent;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTimeCourseManager()->GetRecentName(i, recent);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_NE(recent, a);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
// A time course that notes, when it is destroyed, which graphs still held its name.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
class WatchedCourse : public CTmcElementData {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
public:
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    WatchedCourse(CKineticsDoc* doc, QStringList* journal) : m_doc(doc), m_journal(journal) {}
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ~WatchedCourse() override
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        const QString name = PackName(QStringLiteral("/r.kin"), QStringLiteral("S"), GetDataSetName());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        for (CTmcCustomGraph* graph :
             {m_doc->GetTmcViews().GetTmcOverlayGraph(), m_doc->GetTmcViews().GetTmcActiveGraph()}) {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            QStringList names;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            graph->GetDataNames(&names);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            *m_journal << (names.contains(name) ? QStringLiteral("still in a graph")
#include "Spectro/Kinetics/Document/KineTmcViews.h"
                                                : QStringLiteral("gone"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        *m_journal << QStringLiteral("destroyed");
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
private:
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    CKineticsDoc* m_doc;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    QStringList* m_journal;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
};
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, ADataSetLeavesBothGraphsBeforeItLeavesMemory)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    QStringList journal;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString kept = held(QStringLiteral("/r.kin"), QStringLiteral("kept"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        std::unique_ptr<CKineDataBase> made = KineticsTest::course(QStringLiteral("x"), 10, 1.0);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        auto watched = std::make_unique<WatchedCourse>(doc, &journal);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        *static_cast<CTmcElementData*>(watched.get()) = *static_cast<CTmcElementData*>(made.get());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        std::unique_ptr<CKineDataBase> owned = std::move(watched);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ASSERT_TRUE(doc->GetTimeCourseManager()->AddDataSet(QStringLiteral("/r.kin"), QStringLiteral("S"),
#include "Spectro/Kinetics/Document/KineTmcViews.h"
                                                            QStringLiteral("W"), owned));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString w = PackName(QStringLiteral("/r.kin"), QStringLiteral("S"), QStringLiteral("W"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ShowTmcDataSet(kept);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ShowTmcDataSet(w); // active: in both graphs
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ASSERT_TRUE(doc->GetTimeCourseManager()->RemoveDataSet(w));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(journal,
#include "Spectro/Kinetics/Document/KineTmcViews.h"
              (QStringList{QStringLiteral("gone"), QStringLiteral("gone"), QStringLiteral("destroyed")}));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()), QStringList{kept});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    graphControl(doc->GetTmcViews().GetTmcOverlayGraph())->grab(); // draws only what is still held
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, ReloadingAfterAUnitChangeReplotsEverySetAndActivatesTheLast)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QStringList names = {held(QStringLiteral("/a.kin"), QStringLiteral("A1")),
#include "Spectro/Kinetics/Document/KineTmcViews.h"
                               held(QStringLiteral("/a.kin"), QStringLiteral("A2")),
#include "Spectro/Kinetics/Document/KineTmcViews.h"
                               held(QStringLiteral("/b.kin"), QStringLiteral("B1"))};
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    for (const QString& n : names)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().ShowTmcDataSet(n);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ActivateTmcDataSet(names.first());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->SetTimeUnit(1);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ClearTmcViews();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().AddTimeUnitHistory();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    doc->GetTmcViews().ReloadTmcDataSets();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(doc->GetTimeCourseManager()->ActiveName(), names.last());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    CTmcCustomGraph* overlay = doc->GetTmcViews().GetTmcOverlayGraph();
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(namesIn(overlay), names);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    for (const QString& n : names) {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        SCOPED_TRACE(qPrintable(n));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        std::vector<double> x, y;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        long count = 0;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ASSERT_TRUE(overlay->GetDataArrays(n, &x, &y, &count));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_DOUBLE_EQ(x[6], 0.1); // 6 s in minutes
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        Spectrum::CHistoryEventArray history;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        const QString file = n.section(QLatin1Char('?'), 0, 0), set = n.section(QLatin1Char('|'), 1);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTimeCourseManager()->GetHistory(file, QStringLiteral("S"), set, history);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        ASSERT_FALSE(history.empty());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_EQ(history.back().m_strDescription,
#include "Spectro/Kinetics/Document/KineTmcViews.h"
                  QStringLiteral("Chaning the time unit cleared all peak information."));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(graphControl(doc->GetTmcViews().GetTmcActiveGraph())->xLabel(),
              QStringLiteral("Time ( Minute )"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, TogglingTwiceRestoresOnlyAFlagOfZeroOrOne)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const struct {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        int start, once, twice;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {5, 1, 0}};
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    int n = 0;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    for (const auto& c : cases) {
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        SCOPED_TRACE(c.start);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        const QString name = held(QStringLiteral("/r.kin"), QStringLiteral("T%1").arg(n++));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().ShowTmcDataSet(name);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        course(name)->SetShowHideFlag(c.start);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().ToggleTmcDataSetShown(name);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_EQ(course(name)->GetShowHideFlag(), c.once);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        doc->GetTmcViews().ToggleTmcDataSetShown(name);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        EXPECT_EQ(course(name)->GetShowHideFlag(), c.twice);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    }
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
TEST_F(TmcViewsTest, ALoadedFileIsDrawnAndListedAndTheLegendDrivesTheDocument)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
{
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QString path = at(QStringLiteral("run.kin"));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    writeKin(path, {QStringLiteral("A"), QStringLiteral("B")});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ASSERT_TRUE(doc->OnOpenDocument(path));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    const QStringList names = heldSets(doc);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ASSERT_EQ(names.size(), 2);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()), names);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcActiveGraph()), QStringList{names.last()});
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    Testing::FakeLegend* shown = legendClass.log->last;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ASSERT_NE(shown, nullptr);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(QStringList(shown->items.keys()), names);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    // Ticked by the data sets' show/hide flags.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    QStringList ticks;
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    for (const Testing::FakeLegendCall& call : legendClass.log->calls)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
        if (call.id == Spectrum::DISPID_LEGEND_CHECKITEM)
#include "Spectro/Kinetics/Document/KineTmcViews.h"
            ticks << call.args.join(QLatin1Char(' '));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    ASSERT_GE(ticks.size(), 2);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(ticks.mid(ticks.size() - 2),
#include "Spectro/Kinetics/Document/KineTmcViews.h"
              (QStringList{names[0] + QStringLiteral(" 1"), names[1] + QStringLiteral(" 1")}));
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
    shown->fireItemDblClick(names.first());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(doc->GetTimeCourseManager()->ActiveName(), names.first());
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcActiveGraph()), QStringList{names.first()});
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
    shown->fireItemChecked(names.last(), 1);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_EQ(course(names.last())->GetShowHideFlag(), 0);
#include "Spectro/Kinetics/Document/KineTmcViews.h"
    EXPECT_FALSE(graphControl(doc->GetTmcViews().GetTmcOverlayGraph())
                     ->IsDataSetShown(names.last().toUtf8().constData()));
#include "Spectro/Kinetics/Document/KineTmcViews.h"
}
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Document/KineTmcViews.h"
} // namespace
#include "Spectro/Kinetics/Document/KineTmcViews.h"
