// The kinetics document's hosted controls: the operation pane's eight controls made by class id
// (recording stand-ins), the controls' events turned into marks on the graphs (a journaling graph),
// range picks handed to the pane on show, the main table's edits, manipulation results kept as
// data sets with their undo task, and the small routines of the control table.
#include "KineticsDocTestSupport.h"

#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineControlEvents.h"
#include "Spectro/Kinetics/Document/KineManipulation.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Files/Dialogs/StoreDataNameDlg.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/tests/GraphSpy.h"

#include "Platform/Com/Activation.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/MethodTextFake/FakeMethodText.h"
#include "Testing/PresentationFakes/FakeLegend.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

using namespace KineticsDocTesting;
using DocTesting::GraphSpy;
using Testing::FakePaneControl;

// The journaling graph, with the point highlights too.
class KineGraphSpy : public GraphSpy {
public:
    // Writes the call to the journal and then lets the real graph carry it out. The leading 0
    // fills the first field of the line, which journalOf cuts off. Doubles are written in their
    // shortest form, so 3.0 and 0.4 appear as "3" and "0.4" in the expected strings.
    BOOL HighlightPoint(const char* name, LONG label, double x, double y, SHORT mark) override
    {
        journal()
            << QStringLiteral("0 HighlightPoint %1 %2 %3 %4 %5").arg(name).arg(label).arg(x).arg(y).arg(mark);
        return CSpectrumGraph::HighlightPoint(name, label, x, y, mark);
    }
    // Takes the same two steps as HighlightPoint, but a highlight is taken away by data-set name
    // and label number alone, so no coordinates are written.
    BOOL UnhighlightPoint(const char* name, LONG label) override
    {
        journal() << QStringLiteral("0 UnhighlightPoint %1 %2").arg(name).arg(label);
        return CSpectrumGraph::UnhighlightPoint(name, label);
    }
};

// Registered before any graph of this program is made, so it is the graph behind the class id.
const struct SpyRegistration {
    // Runs while the program's static objects are built, ahead of the first test. The cookie is
    // dropped when the constructor ends, so the registration is not taken back here and holds for
    // every test in the program.
    SpyRegistration()
    {
        DWORD cookie = 0;
        CoRegisterClassObject(SpectrumGraph::CLSID_SpectrumGraph,
                              new TevOcx::CTevControlFactory<KineGraphSpy>, &cookie);
    }
} spyRegistration;

// The journal lines (all graphs) that start with a member's name.
QStringList journalOf(const QString& member)
{
    // Collects in journal order, so a test can compare whole sequences as well as counts. The
    // result mixes the graphs; tests that care which graph was called use GraphSpy::of instead.
    QStringList lines;
    for (const QString& line : GraphSpy::journal()) {
        // Drops the first field of the line and keeps the member and its arguments.
        const QString call = line.section(QLatin1Char(' '), 1);
        // The space after the name keeps a longer member that begins with the same letters from
        // matching; the second test catches a call written without arguments.
        if (call.startsWith(member + QLatin1Char(' ')) || call == member)
            lines << call;
    }
    return lines;
}

// A main table or enzyme table that answers its list and refuses what the test says.
struct ScriptedState {
    // Handed out as the answer to GetListOfAllFiles.
    QStringList list;
    // Members listed here answer 0 instead of 1. The call itself still succeeds and is still
    // recorded.
    std::vector<DISPID> refused;
    // The recorded calls in the order they came, each with its arguments as text.
    std::vector<std::pair<DISPID, QStringList>> calls;
};
// One state shared by every scripted table of whatever class, because the controls are made by
// class id and a test has no direct hold on them. SetUp empties it, so nothing carries over from
// one test to the next.
ScriptedState& scripted()
{
    static ScriptedState state;
    return state;
}

template <const CLSID& Clsid> class ScriptedTable final : public TevOcx::CTevOleControl {
public:
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override
    {
        // Members numbered zero or below go to the base control. Property writes are accepted
        // without being recorded, so the journal of calls holds only what a test wants to compare.
        if (member <= 0 || (flags & DISPATCH_PROPERTYPUT))
            return member <= 0 ? CTevOleControl::Invoke(member, flags, params, result) : S_OK;
        QStringList args;
        // Automation passes arguments in reverse, so counting down from cArgs restores the order
        // in which the caller wrote them.
        for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
            const VARIANT& v = params->rgvarg[i - 1];
            // Only strings are recorded by value. Any other argument is recorded as the number of
            // its variant type, so expectations on these entries can compare strings exactly but
            // not numbers.
            args << (v.vt == VT_BSTR ? QStringFromBSTR(v.bstrVal) : QString::number(v.vt));
        }
        // CreateData's validity flags, one per plot.
        if (member == CEnzymeFit::DISPID_CREATEDATA && params && params->cArgs == 8 &&
            params->rgvarg[5].vt == (VT_BYREF | VT_I4)) {
            QStringList flags;
            for (int p = 0; p < 4; ++p)
                flags << QString::number(params->rgvarg[5].plVal[p]);
            // The joined flags are added after all the arguments, so a test finds them with
            // last(), for example "1,0,0,0" when only the first plot has a fit.
            args << flags.join(QLatin1Char(','));
        }
        // Recorded before the refusal is worked out, so a refused call shows up too; the "refused"
        // case of the enzyme feed expects exactly that one entry.
        scripted().calls.emplace_back(member, args);
        // The list is filled in even when the member is refused. A test that refuses it therefore
        // shows that the caller goes by the returned value, not by whether the list is empty.
        if (member == CKineMainGrid::DISPID_GETLISTOFALLFILES && params && params->cArgs == 1)
            Platform::Com::PutBstrVector(params->rgvarg[0].pvarVal, scripted().list);
        const bool refused = std::find(scripted().refused.begin(), scripted().refused.end(), member) !=
                             scripted().refused.end();
        // A refusal is told through the return value, while the HRESULT stays S_OK. This is a
        // table that says no, not a call that failed to arrive.
        if (result) {
            result->vt = VT_I4;
            result->lVal = refused ? 0 : 1;
        }
        return S_OK;
    }
    CLSID GetControlClassID() const override { return Clsid; }
    void GetSecureObjectName(QString& name) const override { name = QStringLiteral("Scripted table"); }
};

// The fixture for the tests with panes and graphs. A test calls registerScripted where it wants a
// scripted table, then openDocument, then drives the document through its events or its panes and
// reads the fakes' logs and the graph journal.
class HostedControlsTest : public KineticsDocFixture {
protected:
    // The scripted state and the graph journal are static and outlive a test, so both are emptied
    // here. The host is shown because a child widget counts as visible only when its parents are.
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        scripted() = {};
        GraphSpy::journal().clear();
        host.resize(500, 400);
        host.show();
    }
    // Takes things down in dependency order: the scripted classes first, then the graphs while the
    // document is still there to release them, then the documents, and the base fixture last.
    void TearDown() override
    {
        for (auto& [clsid, cookie] : cookies) {
            CoRevokeClassObject(cookie);
            UnregisterLoadableClass(clsid);
        }
        // A test that never opened a document leaves doc null.
        if (doc)
            doc->GetTmcViews().ReleaseTmcGraphs();
        docs.clear();
        KineticsDocFixture::TearDown();
    }

    // The document with both graphs and its panes; classes: the stand-ins made by class id.
    void openDocument(std::vector<CLSID> classes)
    {
        panes = std::make_unique<Testing::FakePaneRegistration>(std::move(classes));
        doc = newDocument();
        // A failed assertion here leaves only this function, not the test that called it. Callers
        // that must stop as well wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(doc->GetTmcViews().CreateTmcActiveGraph(&host), nullptr);
        ASSERT_NE(doc->GetTmcViews().CreateTmcOverlayGraph(&host), nullptr);
        doc->GetPanes().CreateAnalysisControls(&host);
    }
    template <const CLSID& Clsid> void registerScripted()
    {
        // The cookie is kept with its class id so that TearDown can revoke the registration;
        // otherwise later tests would still get the scripted table for this class.
        DWORD cookie = 0;
        ASSERT_EQ(TevOcx::RegisterControlClass<ScriptedTable<Clsid>>(Clsid, &cookie), S_OK);
        cookies.emplace_back(Clsid, cookie);
    }
    // Listed in the order in which the document makes its panes, so the first test can filter this
    // list and still expect the same sequence.
    static std::vector<CLSID> allPanes()
    {
        return {Spectrum::CLSID_AreaMeterControl,   Spectrum::CLSID_DataListControl,
                Spectrum::CLSID_PeakFinderControl,  Spectrum::CLSID_PointFinderControl,
                Spectrum::CLSID_ManipulatorControl, Spectrum::CLSID_SplicerControl,
                CLSID_KineMainGridControl,          CLSID_ActivityControl};
    }
    // Adds a course to the document under sample "S" and returns its packed name, the key by which
    // the views, the events and the time course manager refer to it.
    QString held(const QString& file, const QString& set, int n = 10)
    {
        addCourse(doc, file, QStringLiteral("S"), set, n);
        return PackName(file, QStringLiteral("S"), set);
    }
    // Gives null when the manager finds no such set or when the entry is of another type, so a
    // test can use it to check for presence. Look the set up again after anything that may have
    // removed it.
    CTmcElementData* course(const QString& packed) const
    {
        CKineDataBase* found = nullptr;
        doc->GetTimeCourseManager()->FindDataSet(packed, &found);
        return dynamic_cast<CTmcElementData*>(found);
    }
    // ShowControl keeps the present pane when the document has none of class W. The cast then
    // gives null, so checking the result for null proves that the wanted pane really came forward.
    template <typename W> W* show()
    {
        return qobject_cast<W*>(doc->GetPanes().ShowControl(W::staticMetaObject));
    }
    FakePaneControl* fake(REFCLSID clsid) const { return panes->log->find(clsid); }
    // Narrows a control's log to one member and keeps the order. Since the log grows during the
    // whole test, a size of 1 also proves that earlier steps did not reach this control.
    std::vector<Testing::FakeControlCall> callsOf(REFCLSID clsid, DISPID member) const
    {
        std::vector<Testing::FakeControlCall> found;
        for (const Testing::FakeControlCall& c : panes->log->callsOf(clsid))
            if (c.id == member)
                found.push_back(c);
        return found;
    }

    // Parent window of the graphs and panes. It is declared before the other members and so is
    // destroyed after them.
    QWidget host;
    std::unique_ptr<Testing::FakePaneRegistration> panes;
    std::vector<std::pair<CLSID, DWORD>> cookies;
    // Set by openDocument and null before that. It must not be used once docs has been cleared.
    CKineticsDoc* doc = nullptr;
};

// Opens a document three times with different classes left out and checks that the remaining panes
// keep their order, rights, settings sections and report kinds. With the splicer and the main
// table missing, six panes remain, five of them with a section and a report kind, and two messages
// appear in the order of creation.
TEST_F(HostedControlsTest, TheEightPanesComeInOrderWithSettingsRightsAndReportKindsAndAMissingOneIsReported)
{
    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
    // Set before any document is opened, because the panes offer their reports while they are
    // being created.
    container->setReportMaker(CLSID_KineticsModule, ComPtr<ITEVReportMaker>(reports.get()));
    struct Case {
        const char* name;
        std::vector<CLSID> missing;
        QStringList messages;
    };
    const Case cases[] = {
        {"all there", {}, {}},
        {"no point finder",
         {Spectrum::CLSID_PointFinderControl},
         {QStringLiteral("Failure to create Point Finder table.")}},
        {"no main table, no splicer",
         {Spectrum::CLSID_SplicerControl, CLSID_KineMainGridControl},
         {QStringLiteral("Failure to create Splicer dialog."),
          QStringLiteral("Failure to create Main table.")}},
    };
    // What a complete document should give, in order of creation. The manipulator and the splicer
    // have neither a settings section nor a report, so a null section and a kind of 0 leave them
    // out of the expected lists further down.
    const struct {
        CLSID clsid;
        const char* section; // null: none
        LONG reportKind;     // 0: not offered
    } expected[] = {
        {Spectrum::CLSID_AreaMeterControl, "Peak Area", 1},
        {Spectrum::CLSID_DataListControl, "Data List", 28},
        {Spectrum::CLSID_PeakFinderControl, "Peak Finder", 1},
        {Spectrum::CLSID_PointFinderControl, "Point Finder", 1},
        {Spectrum::CLSID_ManipulatorControl, nullptr, 0},
        {Spectrum::CLSID_SplicerControl, nullptr, 0},
        {CLSID_KineMainGridControl, "Main Table", 1},
        {CLSID_ActivityControl, "Activty", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CLSID> present;
        for (const CLSID& id : allPanes())
            if (std::find(c.missing.begin(), c.missing.end(), id) == c.missing.end())
                present.push_back(id);
        // These logs belong to the fixture and last through the loop. Without clearing them each
        // case would also see the entries of the case before.
        messages.clear();
        reports->printableItems.clear();
        store->rightsApplied.clear();
        // The graphs go before their document does, in the same order as in TearDown.
        if (doc)
            doc->GetTmcViews().ReleaseTmcGraphs();
        docs.clear();
        openDocument(present);
        QStringList shown;
        for (const TevUtil::Message& m : messages.messages())
            shown << m.text;
        EXPECT_EQ(shown, c.messages);

        // The expected lists are derived from the one table by skipping the missing classes, so a
        // missing pane must leave the entries of all the others unchanged.
        std::vector<CLSID> made, offered;
        std::vector<LONG> kinds;
        QStringList sections;
        for (const auto& e : expected) {
            if (std::find(c.missing.begin(), c.missing.end(), e.clsid) != c.missing.end())
                continue;
            made.push_back(e.clsid);
            if (e.section)
                sections << QString::fromLatin1(e.section);
            if (e.reportKind) {
                offered.push_back(e.clsid);
                kinds.push_back(e.reportKind);
            }
        }
        std::vector<CLSID> panesMade;
        for (const auto& pane : doc->GetPanes().GetPanes())
            panesMade.push_back(pane->GetControlClassID());
        EXPECT_EQ(panesMade, made);
        // Every pane got the user's rights; the tables read their sections.
        EXPECT_EQ(store->rightsApplied.size(), made.size());
        QStringList read;
        // The text after the last backslash of a registry line is the section name.
        for (const QString& line : panes->log->registry)
            read << line.section(QLatin1Char('\\'), -1);
        EXPECT_EQ(read, sections);
        std::vector<CLSID> reported;
        std::vector<LONG> reportedKinds;
        for (const auto& item : reports->printableItems) {
            reported.push_back(item.control);
            reportedKinds.push_back(item.kind);
        }
        EXPECT_EQ(reported, offered);
        EXPECT_EQ(reportedKinds, kinds);
        // A class no pane has keeps the pane on show; the first pane is on show.
        QWidget* first = doc->GetPanes().GetPanes().front();
        // CSpectrum is not the class of a pane, so the call must return the pane already on show.
        EXPECT_EQ(doc->GetPanes().ShowControl(Spectrum::CSpectrum::staticMetaObject), first);
        EXPECT_TRUE(first->isVisible());
    }
}

// Sends the controls' events straight to the document's event handler and reads the result from
// the graph journal. Areas go to the active graph alone, while labels and highlights go to both
// graphs.
TEST_F(HostedControlsTest, MarksFollowTheActiveDataSetAndThePaneOnShow)
{
    openDocument(allPanes());
    const QString a = held(QStringLiteral("/m.kin"), QStringLiteral("A"));
    const QString b = held(QStringLiteral("/m.kin"), QStringLiteral("B"));
    doc->GetTmcViews().ShowTmcDataSet(b);
    doc->GetTmcViews().ShowTmcDataSet(a);
    // B was shown first and A last, so A is the active set. The rest of the test depends on this,
    // hence the assertion.
    ASSERT_EQ(doc->GetTmcActiveName(), a);
    CKineControlEvents& events = doc->GetEvents();
    ASSERT_NE(show<Spectrum::CAreameter>(), nullptr);
    // Showing data sets and panes may write to the journal as well; only the calls made by the
    // events below should count.
    GraphSpy::journal().clear();

    // Another data set's area changes no graph.
    events.OnAddArea(b, 1, 2.0, 4.0, 255, 2, TRUE);
    EXPECT_TRUE(GraphSpy::journal().isEmpty());
    // The active one's area goes to the active graph and, with the area meter shown, its region.
    events.OnAddArea(a, 1, 2.0, 4.0, 255, 2, TRUE);
    EXPECT_EQ(
        GraphSpy::of(ID_TMC_ACTIVE_GRAPH),
        (QStringList{QStringLiteral("AddArea %1 1 2 4 1 255 2").arg(a), QStringLiteral("SetRegion 2 4")}));
    // The overlay graph gets no area even for the active data set.
    EXPECT_TRUE(GraphSpy::of(ID_TMC_OVERLAY_GRAPH).isEmpty());

    // Peaks become labels on both graphs, a point's highlight uses the graphs' members 50 and 51.
    GraphSpy::journal().clear();
    // Two peaks on two graphs make four labels. The keys k1 and k2 get the label numbers 1 and 2,
    // and the later events name a point by key and expect the graphs to be called with that
    // number.
    events.OnPeaksMarked(a, {1.0, 3.0}, {0.2, 0.4}, 2, {QStringLiteral("p1"), QStringLiteral("p2")}, 1,
                         {QStringLiteral("k1"), QStringLiteral("k2")});
    EXPECT_EQ(GraphSpy::of(ID_TMC_ACTIVE_GRAPH).size(), 2);
    EXPECT_EQ(GraphSpy::of(ID_TMC_OVERLAY_GRAPH).size(), 2);
    EXPECT_EQ(journalOf(QStringLiteral("AddPointLabel")).first(),
              QStringLiteral("AddPointLabel %1 1 1 0.2 p1 1").arg(a));
    events.OnPointHighlighted(a, QStringLiteral("k2"), 3.0, 0.4, QStringLiteral("p2"), 4);
    events.OnPointUnhighlighted(a, QStringLiteral("k2"), 3.0, 0.4);
    // k2 is the second peak, so its label number is 2. The same line appears twice, once for each
    // graph.
    EXPECT_EQ(journalOf(QStringLiteral("HighlightPoint")),
              (QStringList{QStringLiteral("HighlightPoint %1 2 3 0.4 4").arg(a),
                           QStringLiteral("HighlightPoint %1 2 3 0.4 4").arg(a)}));
    EXPECT_EQ(journalOf(QStringLiteral("UnhighlightPoint")).size(), 2);
    // Only k1 is unmarked, so label 1 goes from each graph and label 2 is not touched.
    events.OnPeaksUnmarked(a, 1, {QStringLiteral("k1")});
    EXPECT_EQ(journalOf(QStringLiteral("RemovePointLabel")),
              (QStringList{QStringLiteral("RemovePointLabel %1 1").arg(a),
                           QStringLiteral("RemovePointLabel %1 1").arg(a)}));
}

// Picks a range four times, each time with another pane on show, and checks what that pane
// receives. The first three get the numbers as picked; the main table's are converted to seconds.
TEST_F(HostedControlsTest, ARangePickedOnTheGraphGoesToThePaneOnShow)
{
    openDocument(allPanes());
    const QString a = held(QStringLiteral("/r.kin"), QStringLiteral("A"));
    doc->GetTmcViews().ShowTmcDataSet(a);
    // Minutes make the conversion visible: in seconds the main table would receive the picked
    // numbers unchanged and the last step would prove nothing.
    doc->SetTimeUnit(TimeUnitMinutes);
    CKineControlEvents& events = doc->GetEvents();

    ASSERT_NE(show<Spectrum::CAreameter>(), nullptr);
    events.OnGraphRangeSelected(1.0, 2.0);
    ASSERT_EQ(callsOf(Spectrum::CLSID_AreaMeterControl, Spectrum::CAreameter::DISPID_SETRANGE).size(), 1u);
    // The area meter gets the two ends without a data-set name, unlike the other three panes.
    EXPECT_EQ(callsOf(Spectrum::CLSID_AreaMeterControl, Spectrum::CAreameter::DISPID_SETRANGE)[0].args,
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    ASSERT_NE(show<Spectrum::CPointFinder>(), nullptr);
    GraphSpy::journal().clear();
    events.OnGraphRangeSelected(1.5, 2.5);
    ASSERT_EQ(callsOf(Spectrum::CLSID_PointFinderControl, Spectrum::CPointFinder::DISPID_ADDPOINT).size(),
              1u);
    // A point needs one position, so only the start of the range, 1.5, is passed on. The full
    // range still reaches the graph as its region.
    EXPECT_EQ(callsOf(Spectrum::CLSID_PointFinderControl, Spectrum::CPointFinder::DISPID_ADDPOINT)[0].args,
              (QStringList{a, QStringLiteral("1.5")}));
    EXPECT_EQ(journalOf(QStringLiteral("SetRegion")), QStringList{QStringLiteral("SetRegion 1.5 2.5")});

    ASSERT_NE(show<Spectrum::CSplicer>(), nullptr);
    events.OnGraphRangeSelected(0.5, 1.0);
    // A count of 1 shows that the splicer did not hear of the two picks made while other panes
    // were on show.
    ASSERT_EQ(callsOf(Spectrum::CLSID_SplicerControl, Spectrum::CSplicer::DISPID_SETRANGE).size(), 1u);
    EXPECT_EQ(callsOf(Spectrum::CLSID_SplicerControl, Spectrum::CSplicer::DISPID_SETRANGE)[0].args,
              (QStringList{a, QStringLiteral("0.5"), QStringLiteral("1")}));

    // The main table in minutes: the data set keeps seconds, the table gets seconds.
    ASSERT_NE(show<CKineMainGrid>(), nullptr);
    events.OnGraphRangeSelected(1.0, 2.0);
    // 1 minute becomes 60 seconds and 2 minutes become 120, both in the data set and in the call
    // to the table.
    EXPECT_EQ(course(a)->m_dActivityStart, 60.0);
    EXPECT_EQ(course(a)->m_dActivityEnd, 120.0);
    ASSERT_EQ(callsOf(CLSID_KineMainGridControl, CKineMainGrid::DISPID_SETACTIVITYREGION).size(), 1u);
    EXPECT_EQ(callsOf(CLSID_KineMainGridControl, CKineMainGrid::DISPID_SETACTIVITYREGION)[0].args,
              (QStringList{a, QStringLiteral("60"), QStringLiteral("120")}));
}

// Sends edits from the main table and checks the dirty flag after each. An edit that repeats the
// stored value, a highlight or a display change leaves the flag at zero; a changed value sets it.
TEST_F(HostedControlsTest, MainTableEditsMarkTheFileOnlyWhenTheyChangeSomething)
{
    openDocument(allPanes());
    const QString file = at(QStringLiteral("edit.kin"));
    const QString a = held(file, QStringLiteral("A"));
    doc->GetTmcViews().ShowTmcDataSet(a);
    ASSERT_TRUE(saveCourseFile(doc, file));
    CKineControlEvents& events = doc->GetEvents();
    // Looks the set up on each call and so reads its present state.
    auto modified = [&] { return course(a)->GetDirtyFlag() != 0; };

    struct Case {
        const char* name;
        std::function<void()> edit;
        bool marks;
    };
    // The cases run in this order on one data set, and their effects add up. The edits read the
    // stored value when they run, so "same factor" repeats whatever is held then. The last case
    // leaves the factor 2.5, which the save further down writes.
    const Case cases[] = {
        {"same factor", [&] { events.OnFactorModified(a, course(a)->m_dFactor); }, false},
        {"same sample", [&] { events.OnSampleIDModified(a, course(a)->m_strSampleId); }, false},
        {"region highlighted", [&] { events.OnHighlightActivityRegion(a, TRUE, 2.0, 6.0); }, false},
        {"shown on the graph", [&] { events.OnDisplayOnGraph(a, TRUE); }, false},
        {"invalid, same activity", [&] { events.OnActivityCalculated(a, FALSE, course(a)->m_dActivity); },
         false},
        {"invalid, other activity", [&] { events.OnActivityCalculated(a, FALSE, 7.5); }, true},
        {"new remark", [&] { events.OnRemarkModified(a, QStringLiteral("checked")); }, true},
        {"new factor", [&] { events.OnFactorModified(a, 2.5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is cleared before each edit, so it shows the effect of that edit alone.
        course(a)->SetDirtyFlag(0);
        c.edit();
        EXPECT_EQ(modified(), c.marks);
    }
    // An activity that could not be computed leaves the stored one; the highlight drew the red
    // marker over readings 2 to 6.
    EXPECT_EQ(course(a)->m_dActivity, 0.0);
    EXPECT_EQ(course(a)->m_nActivityValid, 0);
    // The marker can be read only from the graph object itself, so the wrapper's control window is
    // cast back to the graph class.
    const auto marker = qobject_cast<SpectrumGraph::CSpectrumGraph*>(
                            doc->GetTmcViews().GetTmcActiveGraph()->GetControlWindow())
                            ->rangeMarker(a);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->first, 2.0);
    EXPECT_EQ(marker->last, 6.0);

    // The new factor is what the next save writes.
    ASSERT_TRUE(saveCourseFile(doc, file));
    // A second document reads the file, so the factor checked below comes from disk and not from
    // the memory of the first document.
    CKineticsDoc* reader = newDocument();
    ASSERT_TRUE(reader->OnOpenDocument(file));
    CKineDataBase* found = nullptr;
    ASSERT_TRUE(reader->GetTimeCourseManager()->FindDataSet(a, &found));
    EXPECT_EQ(dynamic_cast<CTmcElementData*>(found)->m_dFactor, 2.5);
}

// Adds a saved source data set with method texts, and a store dialog that answers by itself, to
// the hosted controls. Results then come in either as a fake control's event or as a direct call
// to the manipulation object.
class ManipulationTest : public HostedControlsTest {
protected:
    void SetUp() override
    {
        HostedControlsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeDocument(false));
    }
    // A document (GLP or not) holding the source, saved, with the store dialog naming "Result".
    void makeDocument(bool glp)
    {
        // The GLP setting is put in place before the document is opened, so that the new document
        // works under it from the start.
        container->glpCompliant = glp ? 1 : 0;
        if (doc)
            doc->GetTmcViews().ReleaseTmcGraphs();
        docs.clear();
        // If opening fails before a new document is set, TearDown finds null here and not a
        // pointer to a document that is gone.
        doc = nullptr;
        ASSERT_NO_FATAL_FAILURE(openDocument(allPanes()));
        file = at(QStringLiteral("source.kin"));
        // The path is the same on every call, so a file left by an earlier case is removed first
        // and cannot lend its data sets to this one.
        QFile::remove(file);
        source = held(file, QStringLiteral("Raw"));
        // The source's method text: its own paragraph and the acquisition paragraph of 10 readings.
        ComPtr<IUnknown> control;
        ASSERT_EQ(CoCreateInstance(CLSID_MethodTextControl, control), S_OK);
        Spectrum::AddMethodParagraph(control.get(), QStringLiteral("Method"),
                                     {{QStringLiteral("Mode"), QStringLiteral("Abs")}});
        Spectrum::AddMethodParagraph(control.get(), QStringLiteral("Acquisition Parameters"),
                                     {{QStringLiteral("Data Points"), QStringLiteral("10")}});
        // Emptied first, so the method text holds just the two paragraphs added above.
        course(source)->m_method.Empty();
        ASSERT_TRUE(course(source)->m_method.Store(control.get(), TRUE, FALSE));
        // Gives the source a peak finder text as well. Without it, the check that a result starts
        // with an empty one would pass for no reason.
        course(source)->m_peakFinder = course(source)->m_method;
        doc->GetTmcViews().ShowTmcDataSet(source);
        ASSERT_TRUE(saveCourseFile(doc, file));
        nameResult(QStringLiteral("Result"));
    }
    // The store dialog answers OK with the data-set name, or Cancel for an empty one.
    void nameResult(const QString& name)
    {
        // The name is captured by value because the runner is called long after this function has
        // returned.
        doc->GetManipulation().SetStoreDialogRunner([this, name](CStoreDataNameDlg& dialog) {
            // Counted before the answer is chosen, so a cancelled dialog counts too.
            ++dialogs;
            if (name.isEmpty())
                return int(IDCANCEL);
            dialog.m_strDataSet = name;
            return int(IDOK);
        });
    }
    // Fires the event a control sends after a calculation. With the default of 4 points, x is 0,
    // 0.5, 1 and 1.5 and y falls from 1.0 to 0.7; the expected times and acquisition rate follow
    // from these numbers.
    void fireResult(REFCLSID control, int points = 4)
    {
        QVector<double> x, y;
        for (int i = 0; i < points; ++i) {
            x << i * 0.5;
            y << 1.0 - i * 0.1;
        }
        fake(control)->fireCalculationPerformed(source, x, y, points, 2, QStringLiteral("Smoothed"));
    }
    // Restores the stored method into a fresh text control and flattens it to "title: name=value"
    // lines, so a whole method can be compared at once. The list is empty when the control is not
    // the fake or the restore fails.
    QStringList paragraphsOf(const CTmcElementData& set) const
    {
        ComPtr<IUnknown> control;
        CoCreateInstance(CLSID_MethodTextControl, control);
        Testing::FakeMethodText* text = Testing::FakeMethodText::fromUnknown(control.get());
        QStringList out;
        if (text && set.m_method.Restore(control.get(), TRUE, FALSE))
            for (const auto& p : text->paragraphs)
                for (const auto& row : p.rows)
                    out << p.title + QLatin1String(": ") + row.first + QLatin1Char('=') + row.second;
        return out;
    }
    // The log keeps its tasks as const, while undo and redo need to change them, hence the cast.
    // It gives null when no task was added.
    ITEVUndoRedo* lastTask() const
    {
        return undo->added.empty() ? nullptr : const_cast<ITEVUndoRedo*>(undo->added.back().task);
    }

    // Stands behind CLSID_MethodTextControl for the whole test. As a member it is in place before
    // SetUp runs, and makeDocument needs it there to build the source's method text.
    Testing::FakeMethodTextRegistration methodText;
    QString file, source;
    int dialogs = 0;
};

// Follows one result from the control's event to the stored data set, then undoes and redoes it
// twice. The second round shows that the task can still bring the set back after having done so
// once.
TEST_F(ManipulationTest, AResultBecomesACopyOfItsSourceThatUndoAndRedoTakeAndBringBackAgainAndAgain)
{
    const QString result = PackName(file, QStringLiteral("S"), QStringLiteral("Result"));
    fireResult(Spectrum::CLSID_ManipulatorControl);
    ASSERT_EQ(dialogs, 1);
    CTmcElementData* stored = course(result);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_nPoints, 4);
    // Four readings half a second apart put the last one at 3 times 0.5, which is 1.5 seconds.
    EXPECT_EQ(stored->GetTimeArray(TimeUnitSeconds)[3], 1.5);
    EXPECT_TRUE(stored->m_peakFinder.IsEmpty());
    EXPECT_FALSE(course(source)->m_peakFinder.IsEmpty());
    // The "Method" paragraph is carried over from the source, but the acquisition paragraph
    // describes the result: 4 readings from 0.00 to 1.50 at a rate of 0.50, and no longer the
    // source's 10 data points.
    EXPECT_EQ(paragraphsOf(*stored),
              (QStringList{QStringLiteral("Method: Mode=Abs"),
                           QStringLiteral("Acquisition Parameters: Start Time=0.00 Second"),
                           QStringLiteral("Acquisition Parameters: End Time=1.50 Second"),
                           QStringLiteral("Acquisition Parameters: Data Points=4"),
                           QStringLiteral("Acquisition Parameters: Acquisition Rate=0.50 Second")}));
    Spectrum::CHistoryEvent event;
    ASSERT_EQ(stored->GetHistoryCount(), 1);
    stored->GetHistoryEvent(0, &event);
    EXPECT_EQ(event.m_nSource, 23240);
    EXPECT_EQ(event.m_strDescription, QStringLiteral("Smoothed"));
    EXPECT_EQ(event.m_strUser, QStringLiteral("Ann Analyst"));
    EXPECT_EQ(doc->GetTmcActiveName(), result);
    ASSERT_EQ(undo->added.size(), 1u);
    // Undo and redo must be called with the context under which the task was added, so it is kept
    // for the rounds below.
    const LONG context = undo->added.back().context;
    EXPECT_EQ(undo->manager().undoDescription(context), QStringLiteral("Manipulation"));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Cleared first, so that finding the flag set afterwards proves that the undo marked the
        // file as changed.
        doc->GetTimeCourseManager()->SetFileFlag(file, 0);
        undo->manager().undoTo(lastTask(), context);
        EXPECT_FALSE(doc->GetTimeCourseManager()->HasDataSetName(result));
        EXPECT_TRUE(doc->GetTimeCourseManager()->IsFileFlagSet(file));
        undo->manager().redoTo(lastTask(), context);
        // The set is looked up by name again. The pointer held in stored belongs to the set that
        // the undo took out and must not be used after it.
        ASSERT_NE(course(result), nullptr);
        EXPECT_EQ(course(result)->m_nPoints, 4);
        EXPECT_EQ(doc->GetTmcActiveName(), result);
    }
    // Deleted by the user: undo takes nothing else out.
    ASSERT_TRUE(doc->GetTimeCourseManager()->RemoveDataSet(result));
    // The task's result is already gone when this undo runs. It must cope with that and leave the
    // source in place.
    undo->manager().undoTo(lastTask(), context);
    EXPECT_TRUE(doc->GetTimeCourseManager()->HasDataSetName(source));
}

// Runs results through both entry points, with and without GLP, and checks four places for each:
// the answer, the document, the undo log and the file on disk. Only the manipulator under GLP
// writes the file at once.
TEST_F(ManipulationTest,
       GlpSavesTheManipulatorsSourceAtOnceButNotTheSplicersAndCancelOrAMissingSourceKeepNothing)
{
    struct Case {
        const char* name;
        CLSID control;
        BOOL glp;
        QString dataSet; // empty: Cancel
        bool removeSource;
        bool stored;
        bool saved;
        UINT message;
    };
    // Each stored case differs from the first by one thing, the control or the GLP setting, so the
    // table shows that saving at once needs both. Cancel and a missing source both store nothing,
    // but only the missing source brings a message.
    const Case cases[] = {
        {"manipulator, GLP", Spectrum::CLSID_ManipulatorControl, TRUE, QStringLiteral("M"), false, true, true,
         0},
        {"splicer, GLP", Spectrum::CLSID_SplicerControl, TRUE, QStringLiteral("P"), false, true, false, 0},
        {"manipulator, normal", Spectrum::CLSID_ManipulatorControl, FALSE, QStringLiteral("N"), false, true,
         false, 0},
        {"cancelled", Spectrum::CLSID_ManipulatorControl, FALSE, QString(), false, false, false, 0},
        {"source gone", Spectrum::CLSID_ManipulatorControl, TRUE, QStringLiteral("G"), true, false, false,
         IDS_MANIPULATION_NOT_STORED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh document and file. This call also sets the dialog to answer
        // "Result", so nameResult has to come after it.
        makeDocument(c.glp);
        nameResult(c.dataSet);
        messages.clear();
        // The messages and undo tasks are cleared once the document is ready, so only the result's
        // own entries are counted.
        undo->added.clear();
        QVector<double> x{0, 1, 2}, y{1, 2, 3};
        // "Gone" was never added to the document, so it stands for a source that has been removed
        // in the meantime.
        const QString from =
            c.removeSource ? PackName(file, QStringLiteral("S"), QStringLiteral("Gone")) : source;
        // Called directly and not through a fake's event, because the return value is part of what
        // is checked.
        const BOOL answer =
            c.control == Spectrum::CLSID_SplicerControl
                ? doc->GetManipulation().OnSplicerResult(from, x, y, 3, 2, QStringLiteral("h"))
                : doc->GetManipulation().OnManipulationResult(from, x, y, 3, 2, QStringLiteral("h"));
        EXPECT_EQ(answer != FALSE, c.stored);
        const QString result = PackName(file, QStringLiteral("S"), c.dataSet);
        // With Cancel there is no data-set name, so the check for emptiness comes first and the
        // lookup is skipped.
        EXPECT_EQ(!c.dataSet.isEmpty() && doc->GetTimeCourseManager()->HasDataSetName(result), c.stored);
        EXPECT_EQ(undo->added.size(), c.stored ? 1u : 0u);
        // The file on disk holds the result only when it was saved at once.
        CKineticsDoc* reader = newDocument();
        ASSERT_TRUE(reader->OnOpenDocument(file));
        // Read back through a second document, because the first one holds the result in memory
        // whether or not it was saved.
        EXPECT_EQ(reader->GetTimeCourseManager()->HasDataSetName(result) != FALSE, c.saved);
        EXPECT_EQ(messages.ids().contains(IDS_MANIPULATION_NOT_STORED), c.message != 0);
    }
}

TEST(KineControlTableTest, KindsExtensionsAndTimeUnits)
{
    // An empty class id answers to kind 13, while a real pane class does not. The last check of
    // this group shows that the empty id does not answer to kind 0.
    EXPECT_TRUE(IsControlOfType(CLSID{}, 13));
    EXPECT_FALSE(IsControlOfType(CLSID_KineMainGridControl, 13));
    EXPECT_TRUE(IsControlOfType(CLSID_KineMainGridControl, KindMainTable));
    EXPECT_FALSE(IsControlOfType(CLSID_KineMainGridControl, KindActivityTable));
    EXPECT_TRUE(IsControlOfType(Spectrum::CLSID_PointFinderControl, KindPointFinder));
    EXPECT_FALSE(IsControlOfType(CLSID{}, -1 + 1));

    // The rows show the unit numbers: 0 is seconds, 1 minutes and 2 hours. So 90 seconds give 1.5
    // minutes, 2 hours give 7200 seconds, and equal units leave the value as it is.
    const struct {
        double value;
        int from, to;
        double expected;
    } units[] = {{90, 0, 1, 1.5}, {2, 2, 0, 7200}, {5, 2, 2, 5}, {120, 1, 2, 2}, {1, 0, 2, 1.0 / 3600}};
    for (const auto& u : units)
        EXPECT_DOUBLE_EQ(ConvertTimeUnit(u.value, u.from, u.to), u.expected) << u.value;

    // An extension that already matches is kept in its own case. Otherwise only the last one is
    // replaced, so "run.old.txt" becomes "run.old.kin", and the dot in the folder "v1.2" is not
    // taken for the start of an extension.
    const struct {
        const char* path;
        const char* expected;
    } paths[] = {{"/data/RUN.KIN", "/data/RUN.KIN"},
                 {"/data/run.txt", "/data/run.kin"},
                 {"/data/v1.2/run", "/data/v1.2/run.kin"},
                 {"run.old.txt", "run.old.kin"}};
    for (const auto& p : paths) {
        QString result;
        ForceFileExtension(QString::fromLatin1(p.path), result, QStringLiteral("kin"));
        EXPECT_EQ(result, QString::fromLatin1(p.expected)) << p.path;
    }
}

TEST_F(HostedControlsTest, OrderByMainTableKeepsTheTablesOrderOfTheNamesGiven)
{
    registerScripted<CLSID_KineMainGridControl>();
    std::vector<CLSID> others = allPanes();
    others.erase(std::find(others.begin(), others.end(), CLSID_KineMainGridControl));
    openDocument(others);
    scripted().list = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QStringList names{QStringLiteral("b"), QStringLiteral("A")};
    doc->GetEvents().OrderByMainTable(names);
    // "A" matches the table's "a" without regard to case and comes back in the table's spelling.
    // The table's "c" was not among the names given and is not added.
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // A table that gives no list leaves the names.
    scripted().refused = {CKineMainGrid::DISPID_GETLISTOFALLFILES};
    // "z" is unknown to the table and "b" is known; with the list refused, both must stay as they
    // are, in the order given.
    names = QStringList{QStringLiteral("z"), QStringLiteral("b")};
    doc->GetEvents().OrderByMainTable(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("z"), QStringLiteral("b")}));
}

// Feeds data sets of three types to a scripted enzyme table and compares the exact sequence of
// calls. Creating the data comes first, then one call per row, then the common concentration where
// an inhibitor set has one, and last the table's info is read and written back.
TEST_F(HostedControlsTest, TheEnzymeFeedSendsFitsRowsAndTheCommonConcentrationAndBringsTheTableForward)
{
    registerScripted<CLSID_EnzymeFitControl>();
    openDocument({CLSID_EventControl});
    Testing::FakeMethodTextRegistration methodText;
    InitEnzymeData();
    // The information pane is not on show: the feed brings it forward all the same.
    host.hide();
    doc->GetPanes().CreateInfoControls(&host);
    ASSERT_NE(doc->GetPanes().GetEnzymeTable(), nullptr);

    struct Case {
        const char* name;
        int type;
        bool commonValid;
        bool refuseCreate;
        // The calls the table should receive, in order and with nothing in between.
        std::vector<DISPID> members;
    };
    const DISPID create = CEnzymeFit::DISPID_CREATEDATA, add = CEnzymeFit::DISPID_ADDACTIVITYDATA,
                 common = CEnzymeFit::DISPID_SETCOMMONCONCENTRATION,
                 get = CEnzymeFit::DISPID_GETACTIVETABLEINFO, set = CEnzymeFit::DISPID_SETACTIVETABLEINFO;
    // Each data set below has two rows, hence the two add calls. In the refused case the feed
    // stops after the first call, so no rows are sent.
    const Case cases[] = {
        {"Michaelis-Menten", 0, true, false, {create, add, add, get, set}},
        {"inhibitor, common concentration", 1, true, false, {create, add, add, common, get, set}},
        {"inhibitor without one", 1, false, false, {create, add, add, get, set}},
        {"Hill", 2, true, false, {create, add, add, get, set}},
        {"refused", 1, true, true, {create}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMMFileManager* manager = doc->GetEnzymeManager(c.type);
        // A new file name for each case keeps the sets of earlier cases out of the way, although
        // all of them carry the name "D".
        const QString file = QStringLiteral("/e%1.enz").arg(++n);
        ASSERT_TRUE(manager->CreateFile(file, c.type + 1, 0, TRUE));
        ASSERT_TRUE(manager->CreateStorage(file, QStringLiteral("Plate")));
        std::unique_ptr<CMMBaseDataSet> made;
        if (c.type == 1) {
            auto inhibitor = std::make_unique<CInhiDataSet>();
            if (c.commonValid)
                inhibitor->SetCommonSubstrate(0.25);
            made = std::move(inhibitor);
        } else if (c.type == 2) {
            made = std::make_unique<CHillDataSet>();
        } else {
            made = std::make_unique<CMMDataSet>();
        }
        made->AddActivityData(QStringLiteral("r1"), 0.1, 0.0, 1.0, 1);
        made->AddActivityData(QStringLiteral("r2"), 0.2, 0.0, 1.5, 1);
        // Only plot 0 gets fit values, which is why the flags expected below are 1,0,0,0.
        made->SetOutputValues(0, 0.5, 2.0, 0.99);
        // AddDataSet takes a pointer to the base type, so ownership moves into one here. The rows
        // and fit values had to be filled in before, while the set's own type was at hand.
        std::unique_ptr<CKineDataBase> owned(made.release());
        ASSERT_TRUE(manager->AddDataSet(file, QStringLiteral("Plate"), QStringLiteral("D"), owned));
        const QString name = PackName(file, QStringLiteral("Plate"), QStringLiteral("D"));
        scripted().calls.clear();
        scripted().refused = c.refuseCreate ? std::vector<DISPID>{create} : std::vector<DISPID>{};
        // Made anew in each round, so it counts only the command of this case.
        QSignalSpy commands(doc, &CKineticsDoc::frameCommand);
        // The answer is TRUE even when the table refuses the data; the refusal shows only in the
        // calls and in the missing command.
        EXPECT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(c.type, name));
        std::vector<DISPID> members;
        for (const auto& call : scripted().calls)
            members.push_back(call.first);
        EXPECT_EQ(members, c.members);
        // Plots without a fit go over flagged invalid.
        ASSERT_FALSE(scripted().calls.empty());
        EXPECT_EQ(scripted().calls.front().second.last(), QStringLiteral("1,0,0,0"));
        // The set becomes the active one of its manager in every case, the refused one included.
        EXPECT_EQ(manager->ActiveName(), name);
        // The command is posted: it arrives once the events waiting are handed on.
        EXPECT_TRUE(commands.isEmpty());
        // No event loop runs in the test, so the posted command has to be delivered by hand.
        QCoreApplication::sendPostedEvents();
        if (c.refuseCreate) {
            EXPECT_TRUE(commands.isEmpty());
        } else {
            ASSERT_EQ(commands.size(), 1);
            EXPECT_EQ(commands.front().front().toUInt(), ID_ENZYME_TABLE_COMMAND);
        }
    }
    // A name no manager holds changes nothing.
    scripted().calls.clear();
    EXPECT_TRUE(doc->GetPanes().SendDataSetToEnzymeTable(0, QStringLiteral("/none.enz?P|X")));
    EXPECT_TRUE(scripted().calls.empty());
}

// File > Save As of the enzyme and event tables reaches the tables of the information pane, which
// lie outside the operation pane's eight.
TEST_F(HostedControlsTest, SaveAsFindsTheEnzymeAndEventTablesOfTheInformationPane)
{
    registerScripted<CLSID_EnzymeFitControl>();
    openDocument({CLSID_EventControl});
    Testing::FakeMethodTextRegistration methodText;
    doc->GetPanes().CreateInfoControls(&host);
    ASSERT_NE(doc->GetPanes().GetEnzymeTable(), nullptr);
    for (const CLSID& table : {CLSID_EnzymeFitControl, CLSID_EventControl}) {
        SCOPED_TRACE(StringFromCLSID(table).toStdString());
        const ComPtr<IDispatch> found = doc->FindControl(table);
        ASSERT_TRUE(found);
        ComPtr<IUnknown> identity;
        // COM promises one identity pointer per object only for IUnknown. Both sides are therefore
        // asked for it before comparing, since other interface pointers to the same control may
        // differ.
        ASSERT_EQ(found->QueryInterface(IUnknown::iid, identity.putVoid()), S_OK);
        ComPtr<IUnknown> expected;
        const CKinePanes& p = doc->GetPanes();
        // Both wrappers are cast to their common base so that the two branches have one type and
        // the control behind each can be reached.
        IUnknown* control =
            table == CLSID_EventControl
                ? static_cast<Spectrum::CControlWrapper*>(p.GetEventTable())->GetControlUnknown()
                : static_cast<Spectrum::CControlWrapper*>(p.GetEnzymeTable())->GetControlUnknown();
        ASSERT_TRUE(control);
        ASSERT_EQ(control->QueryInterface(IUnknown::iid, expected.putVoid()), S_OK);
        EXPECT_EQ(identity.get(), expected.get());
    }
}

// Opens all eleven controls, then saves and releases them, and checks in turn the menu providers,
// the settings written and the destruction. The checks on the controls themselves must come before
// the deferred deletes are delivered.
TEST_F(HostedControlsTest, ClosingThePanesWritesEachControlsSettingsRevokesTheMenusAndDestroysTheControls)
{
    std::vector<CLSID> classes = allPanes();
    classes.insert(classes.end(), {CLSID_EnzymeFitControl, CLSID_EventControl, CLSID_MethodTextControl});
    openDocument(classes);
    doc->GetPanes().CreateInfoControls(&host);
    ASSERT_EQ(panes->log->live.size(), classes.size());
    // The tables and the method view took the document as their context-menu provider (the
    // manipulator and splicer have no menu of the document's); closing revokes it.
    const std::vector<Testing::FakePaneControl*> made = panes->log->live;
    for (Testing::FakePaneControl* control : made) {
        const CLSID cls = control->GetControlClassID();
        EXPECT_EQ(control->GetMenuParent().provider() != nullptr,
                  cls != Spectrum::CLSID_ManipulatorControl && cls != Spectrum::CLSID_SplicerControl);
    }
    // Opening the panes wrote its own lines here when the settings were read; only the lines
    // written on closing are wanted.
    panes->log->registry.clear();
    doc->GetPanes().SaveAnalysisControlSettings();
    doc->GetPanes().ReleaseInfoControls();
    // The controls still exist at this point because their deletion is deferred, so their menu
    // parents can be read.
    for (Testing::FakePaneControl* control : made)
        EXPECT_EQ(control->GetMenuParent().provider(), nullptr);
    QStringList saved;
    // Keeps the first word of a line and the part after its last backslash, which gives entries
    // such as "save Data List".
    for (const QString& line : panes->log->registry)
        saved << line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                     line.section(QLatin1Char('\\'), -1);
    // The settings are written in an order of their own, not in the order of creation. The
    // manipulator, the splicer and the method view write none, which leaves eight of the eleven.
    EXPECT_EQ(saved, (QStringList{QStringLiteral("save Data List"), QStringLiteral("save Peak Finder"),
                                  QStringLiteral("save Peak Area"), QStringLiteral("save Point Finder"),
                                  QStringLiteral("save Main Table"), QStringLiteral("save Activty"),
                                  QStringLiteral("save MM Table"), QStringLiteral("save Event Table")}));
    // Deletes asked for with deleteLater wait for an event loop, and none runs here. Naming the
    // event type delivers them now, after which the copied pointers must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panes->log->live.empty());
    EXPECT_TRUE(doc->GetPanes().GetPanes().empty());
    EXPECT_EQ(doc->GetPanes().GetEnzymeTable(), nullptr);
    EXPECT_EQ(doc->GetPanes().GetShownControl(), nullptr);
}

// Runs the save and copy commands of the event and activity tables against scripted controls, with
// a file dialog that answers by itself. A refusal by the table brings a message, while a cancelled
// dialog ends quietly.
TEST_F(HostedControlsTest, TheTablesTextExportsAskForAFileAndSayWhenTheyFail)
{
    registerScripted<CLSID_EventControl>();
    registerScripted<CLSID_ActivityControl>();
    openDocument(allPanes());
    Testing::FakeMethodTextRegistration methodText;
    doc->GetPanes().CreateInfoControls(&host);
    const QString a = held(QStringLiteral("/t.kin"), QStringLiteral("A"));
    doc->GetTmcViews().ShowTmcDataSet(a);
    const QString path = at(QStringLiteral("table.txt"));
    QString offeredFolder;
    bool cancel = false;
    // The runner holds the local variables by reference, so each case can switch cancel just
    // before it runs.
    doc->GetEvents().SetFileDialogRunner([&](QFileDialog& dialog) {
        // The folder is read before a file is selected, because selecting a full path can move the
        // dialog to another folder.
        offeredFolder = dialog.directory().absolutePath();
        if (cancel)
            return int(QDialog::Rejected);
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    });
    struct Case {
        const char* name;
        std::function<BOOL()> run;
        bool cancelled, refused;
        // 0 means that no call to the table is expected at all.
        DISPID member;
        QStringList args;
        bool failed;
    };
    CKineControlEvents& events = doc->GetEvents();
    const QString tab = QStringLiteral("\t");
    // The event table gets the name of the active data set ahead of the path and the separator;
    // the activity table gets only the last two. Copying takes no arguments.
    const Case cases[] = {
        {"event table",
         [&] { return events.OnEventTableSaveAs(); },
         false,
         false,
         CEventOcx::DISPID_SAVEASASCII,
         {a, path, tab},
         false},
        {"event table refuses",
         [&] { return events.OnEventTableSaveAs(); },
         false,
         true,
         CEventOcx::DISPID_SAVEASASCII,
         {a, path, tab},
         true},
        {"event table cancelled", [&] { return events.OnEventTableSaveAs(); }, true, false, 0, {}, false},
        {"activity table",
         [&] { return events.OnActivityTableSaveAs(); },
         false,
         false,
         CActivity::DISPID_SAVEASASCII,
         {path, tab},
         false},
        {"activity table refuses",
         [&] { return events.OnActivityTableSaveAs(); },
         false,
         true,
         CActivity::DISPID_SAVEASASCII,
         {path, tab},
         true},
        {"event copy",
         [&] { return events.OnEventTableCopy(); },
         false,
         false,
         CEventOcx::DISPID_COPYTOCLIPBOARD,
         {},
         false},
        {"activity copy",
         [&] { return events.OnActivityTableCopy(); },
         false,
         false,
         CActivity::DISPID_COPYTOCLIPBOARD,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cancel = c.cancelled;
        scripted().calls.clear();
        scripted().refused = c.refused ? std::vector<DISPID>{c.member} : std::vector<DISPID>{};
        messages.clear();
        // The command answers TRUE whether it saved, was refused or was cancelled, so only the
        // calls and the messages tell these apart.
        EXPECT_TRUE(c.run());
        std::vector<std::pair<DISPID, QStringList>> expected;
        if (c.member)
            expected.emplace_back(c.member, c.args);
        // The whole list is compared, so an extra call to either table would fail the case too.
        EXPECT_EQ(scripted().calls, expected);
        EXPECT_EQ(messages.ids(), c.failed ? QList<UINT>{IDS_SAVE_ASCII_FAILED} : QList<UINT>{});
    }
    // The dialog starts in the module's data folder.
    QString folder;
    CKineModuleRegKey().GetDefaultDataDir(folder);
    EXPECT_EQ(offeredFolder, QDir(folder).absolutePath());
    // Without the tables the export says it failed.
    doc->GetPanes().ReleaseInfoControls();
    // Saving the settings of the analysis controls also lets go of the panes, and with them the
    // activity table. The call above did the same for the event table.
    doc->GetPanes().SaveAnalysisControlSettings();
    messages.clear();
    events.OnEventTableSaveAs();
    events.OnActivityTableSaveAs();
    // One message for each command: with no table to ask, the export is reported as failed and not
    // passed over in silence.
    EXPECT_EQ(messages.ids(), (QList<UINT>{IDS_SAVE_ASCII_FAILED, IDS_SAVE_ASCII_FAILED}));
}

} // namespace
