// Time courses kept in step in the document's graphs (the real graph control), analysis panes
// (fakes), tables (recording controls under the tables' class ids) and legend (a fake).
#include "KineticsDocTestSupport.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"

#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/KineticsComponents/Event/EventCtl.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/PresentationFakes/FakeLegend.h"

#include <QWidget>

namespace {

using namespace KineticsDocTesting;

// Drives the document's time-course views and checks, by packed name, that a data set is in step
// in the overlay graph, the active graph, the analysis panes, the tables, the legend and the
// recent list. A set is first added to the manager; ShowTmcDataSet then hands it to the attached
// places, and renames, removals, toggles and reloads must follow it there. The overlay collects
// the shown sets, while the active graph holds the active one. Set-up creates the legend and both
// graphs; tests attach the panes and tables they need before showing a set.
class TmcViewsTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        // Registered ahead of the two graph creations below, which make the real control.
        SpectrumGraph::CSpectrumGraph::registerClass();
        host.resize(400, 300);
        doc = newDocument();
        legend = new Spectrum::CDTEVLegend(&host);
        ASSERT_TRUE(legend->Create(QString(), 0x10000000, QRect(0, 0, 100, 100), &host, 23249));
        doc->GetTmcViews().SetLegend(legend);
        ASSERT_NE(doc->GetTmcViews().CreateTmcActiveGraph(&host), nullptr);
        ASSERT_NE(doc->GetTmcViews().CreateTmcOverlayGraph(&host), nullptr);
    }
    void TearDown() override
    {
        // The document is null if set-up stopped early. The graphs are released first, while the
        // document that holds their views still exists.
        if (doc)
            doc->GetTmcViews().ReleaseTmcGraphs();
        // From here on doc no longer points to a live document. The host widget is a fixture
        // member and goes later, after tear-down.
        docs.clear();
        KineticsDocFixture::TearDown();
    }

    SpectrumGraph::CSpectrumGraph* graphControl(CTmcCustomGraph* graph) const
    {
        // Null stands both for a missing graph and for a control window of another class.
        return graph ? qobject_cast<SpectrumGraph::CSpectrumGraph*>(graph->GetControlWindow()) : nullptr;
    }
    QStringList namesIn(CTmcCustomGraph* graph) const
    {
        QStringList names;
        graph->GetDataNames(&names);
        return names;
    }
    CTmcElementData* course(const QString& packedName) const
    {
        // Stays null when the name is not held, and the cast keeps it null, so an unknown name and
        // a set of another type both give a null answer.
        CKineDataBase* found = nullptr;
        doc->GetTimeCourseManager()->FindDataSet(packedName, &found);
        return dynamic_cast<CTmcElementData*>(found);
    }
    // A held time course of ten readings a second apart.
    QString held(const QString& file, const QString& set)
    {
        // The file part is just a key here: nothing is written to disk. The packed name returned
        // is what the graphs, panes and legend know the set by.
        addCourse(doc, file, QStringLiteral("S"), set, 10);
        return PackName(file, QStringLiteral("S"), set);
    }
    // The legend's calls of one member.
    int legendCalls(DISPID member) const
    {
        // Counts from the start of the log, so an expected total also covers calls made during
        // set-up.
        return int(std::count_if(legendClass.log->calls.begin(), legendClass.log->calls.end(),
                                 [member](const Testing::FakeLegendCall& c) { return c.id == member; }));
    }
    ComPtr<IOcxData> pane(AnalysisKind kind, REFCLSID clsid)
    {
        ComPtr<IOcxData> made = Testing::createAnalysisPaneFake(clsid);
        // A second call for the same kind puts a new control in place of the former one. The
        // returned pointer lets the test inspect the pane afterwards.
        doc->GetTmcViews().SetAnalysisControl(kind, made.get());
        return made;
    }
    static ComPtr<Testing::IFakeAnalysisPane> fakeOf(const ComPtr<IOcxData>& control)
    {
        ComPtr<Testing::IFakeAnalysisPane> fake;
        // The query hands over a counted reference, which the smart pointer takes and releases. It
        // stays null if the control does not offer the fake's interface.
        control->QueryInterface(Testing::IFakeAnalysisPane::iid, fake.putVoid());
        return fake;
    }
    std::vector<Testing::FakeControlCall> tableCalls(REFCLSID clsid, DISPID member) const
    {
        // Both tables write to one log, hence the filter by class id. The order of the log is
        // kept, so back() of the result is the latest matching call.
        std::vector<Testing::FakeControlCall> found;
        for (const Testing::FakeControlCall& c : tableLog->callsOf(clsid))
            if (c.id == member)
                found.push_back(c);
        return found;
    }
    void attachTables()
    {
        // Called before a set is shown, so the log also has the calls that add it.
        mainTable = new Testing::FakePaneControl(KineMainGrid::CLSID_KineticsTable, tableLog);
        eventTable = new Testing::FakePaneControl(Event::CLSID_EventCtl, tableLog);
        doc->GetTmcViews().SetMainTable(static_cast<IDispatch*>(mainTable));
        doc->GetTmcViews().SetEventTable(static_cast<IDispatch*>(eventTable));
    }

    // Declared before host and therefore destroyed after it, so the registration lasts as long as
    // the widgets made on the host.
    Testing::FakeLegendRegistration legendClass;
    std::shared_ptr<Testing::FakeControlLog> tableLog = std::make_shared<Testing::FakeControlLog>();
    Testing::FakePaneControl* mainTable = nullptr;
    Testing::FakePaneControl* eventTable = nullptr;
    QWidget host;
    Spectrum::CDTEVLegend* legend = nullptr;
    CKineticsDoc* doc = nullptr;
};

TEST_F(TmcViewsTest, AnUnknownNameTouchesNoGraphOrPaneYetRebuildsTheLegend)
{
    ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
    attachTables();
    // Well formed as file, group and set, but never added to the manager.
    const QString unknown = QStringLiteral("/none.kin?S|X");
    // An unknown name is not a failure to the caller: the answer is true although nothing is
    // drawn.
    EXPECT_TRUE(doc->GetTmcViews().ShowTmcDataSet(unknown));
    EXPECT_TRUE(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()).isEmpty());
    EXPECT_TRUE(namesIn(doc->GetTmcViews().GetTmcActiveGraph()).isEmpty());
    EXPECT_TRUE(fakeOf(peaks)->DataSetNames().isEmpty());
    EXPECT_TRUE(tableLog->calls.empty());
    // One removal of all items stands for one rebuild, so neither creating nor attaching the
    // legend caused another.
    EXPECT_EQ(legendCalls(Spectrum::DISPID_LEGEND_REMOVEALLITEMS), 1);
    QString recent;
    // The name enters the recent list even though no data set bears it.
    ASSERT_TRUE(doc->GetTimeCourseManager()->GetRecentName(0, recent));
    EXPECT_EQ(recent, unknown);
}

TEST_F(TmcViewsTest, AShownDataSetReachesEveryPlaceAndBecomesActive)
{
    ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
    attachTables();
    const QString a = held(QStringLiteral("/r.kin"), QStringLiteral("A"));
    CTmcElementData* set = course(a);
    // The readings lie at 0 to 9 s, so 2 and 6 are exact readings and the marker's ends can be
    // compared without rounding. The region is set before the set is shown, because that call
    // draws the marker.
    set->m_dActivityStart = 2.0;
    set->m_dActivityEnd = 6.0;
    set->m_nRegionShown = 1;
    EXPECT_TRUE(doc->GetTmcViews().ShowTmcDataSet(a));
    EXPECT_EQ(doc->GetTimeCourseManager()->ActiveName(), a);
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()), QStringList{a});
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcActiveGraph()), QStringList{a});
    const auto marker = graphControl(doc->GetTmcViews().GetTmcOverlayGraph())->rangeMarker(a);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->first, 2.0);
    EXPECT_EQ(marker->last, 6.0);
    EXPECT_EQ(fakeOf(peaks)->DataSetNames(), QStringList{a});
    // Exactly one add call: becoming active as well as shown must not put the set into the table
    // twice.
    EXPECT_EQ(tableCalls(KineMainGrid::CLSID_KineticsTable, KineMainGrid::DISPID_KINE_ADDDATA).size(), 1u);
    EXPECT_EQ(tableCalls(Event::CLSID_EventCtl, Event::DISPID_EVENT_CREATEEVENTDATA).size(), 1u);
    EXPECT_TRUE(legendClass.log->last->items.contains(a));
}

TEST_F(TmcViewsTest, AHiddenDataSetIsHiddenInTheOverlayAndShownWithItsMarkerInTheActiveGraph)
{
    const QString a = held(QStringLiteral("/r.kin"), QStringLiteral("A"));
    doc->GetTmcViews().ShowTmcDataSet(a);
    CTmcElementData* set = course(a);
    // Setting the flag changes the data set alone; the graphs follow when ApplyTmcShowHide runs.
    // The set is active since it was shown, so it is in both graphs.
    set->SetShowHideFlag(0);
    set->m_dActivityStart = 1.0;
    set->m_dActivityEnd = 8.0;
    set->m_nRegionShown = 1;
    doc->GetTmcViews().ApplyTmcShowHide(a);
    auto* overlay = graphControl(doc->GetTmcViews().GetTmcOverlayGraph());
    auto* active = graphControl(doc->GetTmcViews().GetTmcActiveGraph());
    EXPECT_FALSE(overlay->IsDataSetShown(a.toUtf8().constData()));
    EXPECT_TRUE(active->IsDataSetShown(a.toUtf8().constData()));
    ASSERT_TRUE(active->rangeMarker(a).has_value());
    EXPECT_EQ(active->rangeMarker(a)->first, 1.0);

    // A region whose start and end fall on the same reading draws no marker.
    set->m_dActivityEnd = 1.2;
    // With readings 1 s apart, 1.0 and 1.2 both fall on the reading at 1 s. The active graph still
    // has the marker from 1 to 8, so this call must take it away, not merely draw no new one.
    doc->GetTmcViews().ApplyTmcShowHide(a);
    EXPECT_FALSE(active->rangeMarker(a).has_value());
    EXPECT_FALSE(overlay->rangeMarker(a).has_value());
}

TEST_F(TmcViewsTest, StoredPaneResultsComeBackOnlyInTheUnitTheyWereMadeIn)
{
    const struct {
        const char* what;
        // 0 is seconds, the unit of the document here, and 1 is minutes.
        int storedUnit;
        bool restored;
    } cases[] = {{"stored under minutes, shown in seconds", 1, false}, {"same unit", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pane on each pass, so a state found in it cannot be left over from the pass
        // before.
        ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
        // The case text doubles as the set name, which keeps the two passes' sets apart in the one
        // file.
        const QString name = held(QStringLiteral("/r.kin"), QString::fromLatin1(c.what));
        CTmcElementData* set = course(name);
        {
            // The state a peak finder saved for the data set.
            ComPtr<IOcxData> earlier = Testing::createAnalysisPaneFake(Testing::CLSID_PeakFinderPane);
            double x[2] = {0, 1}, y[2] = {0, 1};
            // The earlier pane has to hold the set before a state can be given to it and its
            // object fetched.
            earlier->AddData(name.toUtf8().constData(), x, y, 2, 2);
            fakeOf(earlier)->SetState(name, QStringLiteral("two peaks"));
            ComPtr<IUnknown> object;
            ASSERT_TRUE(SUCCEEDED(earlier->GetDataSetIUnk(name.toUtf8().constData(), object.put())));
            // The holder in the data set now carries the state. The earlier pane ends with this
            // block, so the text can reach the new pane only through the holder.
            ASSERT_TRUE(set->m_peakFinder.Store(object.get(), FALSE, FALSE));
        }
        set->m_nManipTimeUnit = c.storedUnit;
        doc->GetTmcViews().ShowTmcDataSet(name);
        EXPECT_TRUE(fakeOf(peaks)->DataSetNames().contains(name));
        EXPECT_EQ(fakeOf(peaks)->State(name), c.restored ? QStringLiteral("two peaks") : QString());
        // Emptied in both cases: a matching result has moved into the pane, and one made in
        // another unit is dropped, so showing the set again cannot bring it back.
        EXPECT_TRUE(set->m_peakFinder.IsEmpty());
    }
}

TEST_F(TmcViewsTest, RenamingStopsAtTheFirstRefusingPlace)
{
    const QString a = held(QStringLiteral("/r.kin"), QStringLiteral("A"));
    ComPtr<IOcxData> area = pane(AnalysisKind::AreaMeter, Testing::CLSID_PeakAreaPane);
    ComPtr<IOcxData> point = pane(AnalysisKind::PointFinder, Testing::CLSID_PointFinderPane);
    ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
    doc->GetTmcViews().ShowTmcDataSet(a);
    point->RemoveData(a.toUtf8().constData()); // the point finder no longer knows it: it refuses
    const QString b = PackName(QStringLiteral("/r.kin"), QStringLiteral("S"), QStringLiteral("B"));
    // The rename goes through the overlay and the area meter, is refused by the point finder and
    // never gets to the peak finder. Nothing is rolled back, so after a false answer some places
    // have the new name and others the old one.
    EXPECT_FALSE(doc->RenameTmcDataSet(a, b, QStringLiteral("renamed")));
    EXPECT_EQ(fakeOf(area)->DataSetNames(), QStringList{b});  // before the refusal: renamed
    EXPECT_EQ(fakeOf(peaks)->DataSetNames(), QStringList{a}); // after it: untouched
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()), QStringList{b});
}

// A pane that holds data sets by name (the data list, splicer, activity table and manipulator),
// found by the document among its hosted controls.
class NamedDataPane : public Platform::Com::ComObject<IDispatch, IOcxData> {
public:
    // Kept in the order of adding, which the test compares too.
    QStringList names;
    // The finder hands the pane out as IDispatch, but its work comes through IOcxData, so no
    // dispatch member is known.
    HRESULT Invoke(DISPID, WORD, DISPPARAMS*, VARIANT*) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT RenameData(const char* oldName, const char* newName) override
    {
        // An unknown name is refused, and a refusal ends the document's rename. A known one is
        // replaced where it stands and keeps its place in the list.
        const qsizetype at = names.indexOf(QString::fromUtf8(oldName));
        if (at < 0)
            return E_FAIL;
        names[at] = QString::fromUtf8(newName);
        return S_OK;
    }
    HRESULT AddData(const char* name, double*, double*, LONG, LONG) override
    {
        // Duplicates are not filtered, so a set handed over twice would appear twice and fail the
        // list comparisons.
        names << QString::fromUtf8(name);
        return S_OK;
    }
    HRESULT RemoveAllData() override
    {
        names.clear();
        return S_OK;
    }
    HRESULT RemoveData(const char* name) override
    {
        return names.removeOne(QString::fromUtf8(name)) ? S_OK : E_FAIL;
    }
    // The pane keeps names only and has no object per data set to give.
    HRESULT GetDataSetIUnk(const char*, IUnknown**) override { return E_FAIL; }
    HRESULT GetSelectedData(char*, UINT) override { return E_NOTIMPL; }
    HRESULT SelectData(const char*) override { return S_OK; }
    HRESULT FreeDataMemory(const char*, BOOL) override { return S_OK; }
    HRESULT SetDataSetNameFormat(SHORT) override { return S_OK; }
};

// The panes that take a shown data set by name keep up with it: a file saved under another name
// renames its data sets in them too (the activity table's headings name the new file), and a
// removed one leaves them.
TEST_F(TmcViewsTest, PanesHoldingDataSetsByNameFollowRenamesAndRemovals)
{
    const CLSID classes[] = {Spectrum::CLSID_DataListControl, Spectrum::CLSID_SplicerControl,
                             CLSID_ActivityControl, Spectrum::CLSID_ManipulatorControl};
    std::vector<ComPtr<NamedDataPane>> panes;
    for (size_t i = 0; i < std::size(classes); ++i)
        panes.emplace_back(new NamedDataPane);
    // The lambda refers to the local arrays, whose entries match by index. A class id that is not
    // listed gives null, as if no such control were hosted.
    doc->SetControlFinder([&](const CLSID& control) {
        for (size_t i = 0; i < std::size(classes); ++i)
            if (classes[i] == control)
                return ComPtr<IDispatch>(static_cast<IDispatch*>(panes[i].get()));
        return ComPtr<IDispatch>();
    });
    const QString a = held(QStringLiteral("/never-written.kin"), QStringLiteral("A"));
    const QString other = held(QStringLiteral("/never-written.kin"), QStringLiteral("O"));
    doc->GetTmcViews().ShowTmcDataSet(a);
    doc->GetTmcViews().ShowTmcDataSet(other);
    const QString b = PackName(QStringLiteral("/saved.kin"), QStringLiteral("S"), QStringLiteral("A"));
    // File and set name both change in one call, as the packed name carries both.
    ASSERT_TRUE(doc->RenameTmcDataSet(a, b, QString()));
    for (size_t i = 0; i < panes.size(); ++i)
        EXPECT_EQ(panes[i]->names, (QStringList{b, other})) << i;
    // Removed under the new name, which works only if each pane took the rename.
    ASSERT_TRUE(doc->GetTmcViews().RemoveTmcDataSet(b));
    for (size_t i = 0; i < panes.size(); ++i)
        EXPECT_EQ(panes[i]->names, QStringList{other}) << i;
    // Only the views are emptied; nothing here takes the other set out of the manager.
    doc->GetTmcViews().ClearTmcViews();
    for (size_t i = 0; i < panes.size(); ++i)
        EXPECT_TRUE(panes[i]->names.isEmpty()) << i;
    // The finder refers to locals of this test, while the document lives on until tear-down, so it
    // is taken back before they go.
    doc->SetControlFinder({});
}

TEST_F(TmcViewsTest, ARenameRecordsANonEmptyHistoryTextAndClearsTheUndoHistory)
{
    const struct {
        const char* history;
        // The number of history events the rename should add: an empty text adds none.
        int events;
    } cases[] = {{"", 0}, {"Renamed by the user", 1}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.history);
        const QString from = held(QStringLiteral("/r.kin"), QStringLiteral("from%1").arg(n));
        // The counter moves on only here, so a pass uses from0 and to0, the next from1 and to1,
        // and no name is taken twice.
        const QString set = QStringLiteral("to%1").arg(n++);
        doc->GetTmcViews().ShowTmcDataSet(from);
        ASSERT_TRUE(doc->AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("x")).get()));
        // The manager takes the bare set name, the part after the bar: "/r.kin?S|from0" gives
        // "from0".
        ASSERT_TRUE(doc->GetTimeCourseManager()->RenameDataSet(QStringLiteral("/r.kin"), QStringLiteral("S"),
                                                               from.section(QLatin1Char('|'), 1), set));
        const QString to = PackName(QStringLiteral("/r.kin"), QStringLiteral("S"), set);
        // The manager's notification carries no history text; the rename itself is called here.
        Spectrum::CHistoryEventArray before;
        // Counted before and after, so events the set already has do not disturb the comparison.
        doc->GetTimeCourseManager()->GetHistory(QStringLiteral("/r.kin"), QStringLiteral("S"), set, before);
        // Puts a task into the undo list just before the rename, so an empty list afterwards shows
        // that this rename cleared it.
        ASSERT_TRUE(doc->AddUndoTask(Testing::FakeUndoTask::create(QStringLiteral("y")).get()));
        // Old and new name are the same because the manager already holds the set under it; what
        // remains to be seen is the effect on the history and the undo list.
        EXPECT_TRUE(doc->RenameTmcDataSet(to, to, QString::fromLatin1(c.history)));
        Spectrum::CHistoryEventArray after;
        doc->GetTimeCourseManager()->GetHistory(QStringLiteral("/r.kin"), QStringLiteral("S"), set, after);
        EXPECT_EQ(int(after.size() - before.size()), c.events);
        EXPECT_TRUE(undo->undoList().empty());
    }
}

TEST_F(TmcViewsTest, ARemovedDataSetLeavesEveryPlace)
{
    attachTables();
    ComPtr<IOcxData> peaks = pane(AnalysisKind::PeakFinder, Testing::CLSID_PeakFinderPane);
    const QString a = held(QStringLiteral("/r.kin"), QStringLiteral("A"));
    const QString b = held(QStringLiteral("/r.kin"), QStringLiteral("B"));
    doc->GetTmcViews().ShowTmcDataSet(a);
    doc->GetTmcViews().ShowTmcDataSet(b);
    // Set b was shown last and is the active one, so this removes a set that is not active.
    EXPECT_TRUE(doc->RemoveTmcDataSet(a));
    EXPECT_EQ(fakeOf(peaks)->DataSetNames(), QStringList{b});
    // The last removal call names a, so b was not taken out of the table after it.
    EXPECT_EQ(tableCalls(KineMainGrid::CLSID_KineticsTable, KineMainGrid::DISPID_KINE_REMOVEDATA).back().args,
              QStringList{a});
    EXPECT_EQ(tableCalls(Event::CLSID_EventCtl, Event::DISPID_EVENT_REMOVEDATA).back().args, QStringList{a});
    EXPECT_FALSE(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()).contains(a));
    EXPECT_FALSE(namesIn(doc->GetTmcViews().GetTmcActiveGraph()).contains(a));
    EXPECT_FALSE(legendClass.log->last->items.contains(a));
    EXPECT_TRUE(legendClass.log->last->items.contains(b));
    // The whole list is searched, since a removed name could be left at any position.
    for (int i = 0; i < doc->GetTimeCourseManager()->GetRecentCount(); ++i) {
        QString recent;
        doc->GetTimeCourseManager()->GetRecentName(i, recent);
        EXPECT_NE(recent, a);
    }
}

// A time course that notes, when it is destroyed, which graphs still held its name.
class WatchedCourse : public CTmcElementData {
public:
    // Both pointers are plain and used again in the destructor, so the document, its graphs and
    // the journal must outlive the course.
    WatchedCourse(CKineticsDoc* doc, QStringList* journal) : m_doc(doc), m_journal(journal) {}
    ~WatchedCourse() override
    {
        // The base part is still whole while this destructor's body runs, so the set name can be
        // read. File and group are fixed and must match those the test adds the course under.
        const QString name = PackName(QStringLiteral("/r.kin"), QStringLiteral("S"), GetDataSetName());
        // The overlay is asked first, then the active graph, with one journal entry for each.
        for (CTmcCustomGraph* graph :
             {m_doc->GetTmcViews().GetTmcOverlayGraph(), m_doc->GetTmcViews().GetTmcActiveGraph()}) {
            QStringList names;
            graph->GetDataNames(&names);
            *m_journal << (names.contains(name) ? QStringLiteral("still in a graph")
                                                : QStringLiteral("gone"));
        }
        *m_journal << QStringLiteral("destroyed");
    }

private:
    CKineticsDoc* m_doc;
    QStringList* m_journal;
};

TEST_F(TmcViewsTest, ADataSetLeavesBothGraphsBeforeItLeavesMemory)
{
    QStringList journal;
    const QString kept = held(QStringLiteral("/r.kin"), QStringLiteral("kept"));
    {
        std::unique_ptr<CKineDataBase> made = KineticsTest::course(QStringLiteral("x"), 10, 1.0);
        // The assignment below copies the CTmcElementData part alone: the course gets the readings
        // and keeps its own document and journal pointers.
        auto watched = std::make_unique<WatchedCourse>(doc, &journal);
        *static_cast<CTmcElementData*>(watched.get()) = *static_cast<CTmcElementData*>(made.get());
        // AddDataSet takes a pointer to the base type by name, so the course is moved into one.
        // Its virtual destructor still runs when it is deleted through that pointer.
        std::unique_ptr<CKineDataBase> owned = std::move(watched);
        ASSERT_TRUE(doc->GetTimeCourseManager()->AddDataSet(QStringLiteral("/r.kin"), QStringLiteral("S"),
                                                            QStringLiteral("W"), owned));
    }
    const QString w = PackName(QStringLiteral("/r.kin"), QStringLiteral("S"), QStringLiteral("W"));
    doc->GetTmcViews().ShowTmcDataSet(kept);
    doc->GetTmcViews().ShowTmcDataSet(w); // active: in both graphs
    // Called on the manager, not the document: the manager has to let the views drop the name
    // before it deletes the set. The reverse order would journal "still in a graph".
    ASSERT_TRUE(doc->GetTimeCourseManager()->RemoveDataSet(w));
    EXPECT_EQ(journal,
              (QStringList{QStringLiteral("gone"), QStringLiteral("gone"), QStringLiteral("destroyed")}));
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()), QStringList{kept});
    graphControl(doc->GetTmcViews().GetTmcOverlayGraph())->grab(); // draws only what is still held
}

TEST_F(TmcViewsTest, ReloadingAfterAUnitChangeReplotsEverySetAndActivatesTheLast)
{
    const QStringList names = {held(QStringLiteral("/a.kin"), QStringLiteral("A1")),
                               held(QStringLiteral("/a.kin"), QStringLiteral("A2")),
                               held(QStringLiteral("/b.kin"), QStringLiteral("B1"))};
    for (const QString& n : names)
        doc->GetTmcViews().ShowTmcDataSet(n);
    // Activates the first set, so that the last one being active at the end is the work of the
    // reload.
    doc->GetTmcViews().ActivateTmcDataSet(names.first());
    // The unit changes before the reload, which plots in the unit then in force. The views are
    // cleared in between, so the sets are drawn afresh.
    doc->SetTimeUnit(1);
    doc->GetTmcViews().ClearTmcViews();
    doc->GetTmcViews().AddTimeUnitHistory();
    doc->GetTmcViews().ReloadTmcDataSets();
    EXPECT_EQ(doc->GetTimeCourseManager()->ActiveName(), names.last());
    CTmcCustomGraph* overlay = doc->GetTmcViews().GetTmcOverlayGraph();
    EXPECT_EQ(namesIn(overlay), names);
    for (const QString& n : names) {
        SCOPED_TRACE(qPrintable(n));
        std::vector<double> x, y;
        long count = 0;
        ASSERT_TRUE(overlay->GetDataArrays(n, &x, &y, &count));
        EXPECT_DOUBLE_EQ(x[6], 0.1); // 6 s in minutes
        Spectrum::CHistoryEventArray history;
        // Splits the packed name: "/a.kin?S|A1" gives the file "/a.kin" and the set "A1".
        const QString file = n.section(QLatin1Char('?'), 0, 0), set = n.section(QLatin1Char('|'), 1);
        doc->GetTimeCourseManager()->GetHistory(file, QStringLiteral("S"), set, history);
        // Fatal, because back() on an empty array is undefined. The unit note must be the newest
        // event, so the reload may add none after it.
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.back().m_strDescription,
                  QStringLiteral("Chaning the time unit cleared all peak information."));
    }
    EXPECT_EQ(graphControl(doc->GetTmcViews().GetTmcActiveGraph())->xLabel(),
              QStringLiteral("Time ( Minute )"));
}

TEST_F(TmcViewsTest, TogglingTwiceRestoresOnlyAFlagOfZeroOrOne)
{
    const struct {
        // Of these values 1 turns into 0, while 0 and 5 turn into 1. So 5 goes to 1 and then to 0
        // and is not restored.
        int start, once, twice;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {5, 1, 0}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const QString name = held(QStringLiteral("/r.kin"), QStringLiteral("T%1").arg(n++));
        doc->GetTmcViews().ShowTmcDataSet(name);
        // Set after the set is shown, so that showing it cannot alter the starting value.
        course(name)->SetShowHideFlag(c.start);
        doc->GetTmcViews().ToggleTmcDataSetShown(name);
        EXPECT_EQ(course(name)->GetShowHideFlag(), c.once);
        doc->GetTmcViews().ToggleTmcDataSetShown(name);
        EXPECT_EQ(course(name)->GetShowHideFlag(), c.twice);
    }
}

TEST_F(TmcViewsTest, ALoadedFileIsDrawnAndListedAndTheLegendDrivesTheDocument)
{
    const QString path = at(QStringLiteral("run.kin"));
    writeKin(path, {QStringLiteral("A"), QStringLiteral("B")});
    // Opening the file is enough: no call to ShowTmcDataSet is needed for the sets to be drawn and
    // listed.
    ASSERT_TRUE(doc->OnOpenDocument(path));
    const QStringList names = heldSets(doc);
    // Fatal, because the checks below index both names.
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcOverlayGraph()), names);
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcActiveGraph()), QStringList{names.last()});
    Testing::FakeLegend* shown = legendClass.log->last;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(QStringList(shown->items.keys()), names);
    // Ticked by the data sets' show/hide flags.
    QStringList ticks;
    for (const Testing::FakeLegendCall& call : legendClass.log->calls)
        if (call.id == Spectrum::DISPID_LEGEND_CHECKITEM)
            ticks << call.args.join(QLatin1Char(' '));
    // The log keeps the ticks of earlier rebuilds too, so only the last two describe the present
    // legend. With four ticks, for example, the comparison starts at index 2.
    ASSERT_GE(ticks.size(), 2);
    EXPECT_EQ(ticks.mid(ticks.size() - 2),
              (QStringList{names[0] + QStringLiteral(" 1"), names[1] + QStringLiteral(" 1")}));

    // A double click makes the first set active, so it replaces the last one in the active graph.
    shown->fireItemDblClick(names.first());
    EXPECT_EQ(doc->GetTimeCourseManager()->ActiveName(), names.first());
    EXPECT_EQ(namesIn(doc->GetTmcViews().GetTmcActiveGraph()), QStringList{names.first()});

    // The event carries 1, yet the flag goes from 1 to 0: the value is not simply stored as the
    // new flag. The overlay follows at once, without a separate call to apply it.
    shown->fireItemChecked(names.last(), 1);
    EXPECT_EQ(course(names.last())->GetShowHideFlag(), 0);
    EXPECT_FALSE(graphControl(doc->GetTmcViews().GetTmcOverlayGraph())
                     ->IsDataSetShown(names.last().toUtf8().constData()));
}

} // namespace
