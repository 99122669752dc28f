// The document's answers to the controls' events: a selection mirrored in every view, history
// events, areas and labels drawn on the graphs, graph ranges handed to the pane shown, and the
// overlay graph normalised. Events are fired by the fakes and the graph (as the user would).
#include "EventsFixture.h"

#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"

#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Interfaces/IPrintPresets.h"

#include <QSignalSpy>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// The spy is the graph of this program: registered before any document makes one.
const struct SpyRegistration {
    SpyRegistration()
    {
        // A static object's constructor runs before main, so the class is in place before any test
        // starts. The cookie is dropped because the registration is meant to last for the whole
        // run.
        DWORD cookie = 0;
        CoRegisterClassObject(SpectrumGraph::CLSID_SpectrumGraph, new TevOcx::CTevControlFactory<GraphSpy>,
                              &cookie);
    }
} spyRegistration;

// The control ids of the two graphs. The spies write to one shared journal, and GraphSpy::of picks
// out the lines of one graph by its id.
constexpr LONG kSingle = 21006, kOverlay = 21007;

// Keeps the two highlight calls in journal order and drops the rest, so a test can check that the
// old highlight is cleared before the new one starts without listing unrelated calls.
QStringList selectionCalls(LONG graph)
{
    QStringList calls;
    for (const QString& line : GraphSpy::of(graph))
        if (line.startsWith(QLatin1String("ClearHighlight")) ||
            line.startsWith(QLatin1String("HighlightData")))
            calls << line;
    return calls;
}

QStringList callsStarting(LONG graph, const QString& start)
{
    QStringList calls;
    for (const QString& line : GraphSpy::of(graph))
        if (line.startsWith(start))
            calls << line;
    return calls;
}

using ControlEventsTest = EventsTest;

TEST_F(ControlEventsTest, ASelectionReachesEveryViewAndStartsThePanesSelectionInTheGraphs)
{
    TestDoc* doc = shownDocument();
    QList<CMemoryStorage*> methods;
    QWidget methodView;
    // The callback stands for a method view: it receives the method of the data set that becomes
    // selected, and the list shows how often.
    doc->GetViews().SetActiveView(&methodView, [&](CMemoryStorage* method) { methods << method; });
    // The last argument is the y mode of the data set. It returns as the second number of
    // "SetAxisMode 1 3" below; B has mode 2 so that the two cannot be confused.
    const QString a = addSource(doc, QStringLiteral("/e.spc"), QStringLiteral("A"), {400, 401, 402}, 3);
    addSource(doc, QStringLiteral("/e.spc"), QStringLiteral("B"), {400, 401, 402}, 2);

    struct Case {
        const QMetaObject* pane;
        QStringList single, overlay;
    };
    const QString range = QStringLiteral("HighlightData %1 6").arg(a),
                  point = QStringLiteral("HighlightData %1 5").arg(a);
    // The area and splicer panes start a range selection (6) in the single graph alone, the point
    // finder starts a point selection (5) in both graphs, and the data list starts none.
    const Case cases[] = {
        {&CAreameter::staticMetaObject, {QStringLiteral("ClearHighlight"), range}, {}},
        {&CSplicer::staticMetaObject, {QStringLiteral("ClearHighlight"), range}, {}},
        {&CPointFinder::staticMetaObject,
         {QStringLiteral("ClearHighlight"), point},
         {QStringLiteral("ClearHighlight"), point}},
        {&CDataList::staticMetaObject, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane->className());
        // The pane is activated before the logs are cleared, since activation may itself draw or
        // select. What is left in the logs then belongs to the selection event.
        ASSERT_NE(doc->GetDocumentPanes().ActivatePane(*c.pane), nullptr);
        GraphSpy::journal().clear();
        legendClass.log->calls.clear();
        methods.clear();
        // As the data list's user picks it.
        pane(Testing::CLSID_DataListPane)->fireDataSetSelected(a);

        EXPECT_EQ(doc->GetSelectedDataSet(), a);
        // The event came from the data list, yet the other processing panes must follow it too.
        // From the second case on the data set is already selected, and the selection still runs
        // in full.
        for (const CLSID& id : Testing::processingPaneClasses())
            EXPECT_EQ(pane(id)->selected(), a);
        QStringList legendSelections;
        for (const Testing::FakeLegendCall& call : legendClass.log->calls)
            if (call.id == 7)
                legendSelections << call.args.value(0);
        // One legend call, not several: a selection echoed back by a view must not start another
        // round.
        EXPECT_EQ(legendSelections, QStringList{a});
        QStringList single;
        doc->GetDocumentPanes().GetSingleGraph()->GetDataNames(&single);
        // The single graph holds just the selected data set, although B is in the document as
        // well.
        EXPECT_EQ(single, QStringList{a});
        // The two colours start from different values, so the comparison fails if neither graph
        // fills them in. The same data set must look alike in both graphs.
        long singleColour = -1, overlayColour = -2;
        doc->GetDocumentPanes().GetSingleGraph()->GetDataAttributes(a, nullptr, &singleColour, nullptr,
                                                                    nullptr, nullptr, nullptr);
        doc->GetDocumentPanes().GetOverlayGraph()->GetDataAttributes(a, nullptr, &overlayColour, nullptr,
                                                                     nullptr, nullptr, nullptr);
        EXPECT_EQ(singleColour, overlayColour);
        EXPECT_EQ(callsStarting(kOverlay, QStringLiteral("SetAxisMode")),
                  QStringList{QStringLiteral("SetAxisMode 1 3")});
        // The method view is told once per selection and receives a real method, not null.
        ASSERT_EQ(methods.size(), 1);
        EXPECT_NE(methods[0], nullptr);
        EXPECT_EQ(selectionCalls(kSingle), c.single);
        EXPECT_EQ(selectionCalls(kOverlay), c.overlay);
    }
}

TEST_F(ControlEventsTest, HistoryEventsAreNumberedFromMinusOneAndAnUnknownNameStillCounts)
{
    TestDoc* doc = shownDocument();
    const QString a = addSource(doc, QStringLiteral("/h.spc"), QStringLiteral("A"), {400, 401});
    ASSERT_TRUE(doc->AddHistoryEvent(a, QStringLiteral("first"), 1));
    // The name is well formed but no such data set exists, so nothing is recorded and the answer
    // is FALSE. The event number is used up nevertheless.
    EXPECT_FALSE(doc->AddHistoryEvent(QStringLiteral("/h.spc?Storage 1|none"), QStringLiteral("lost"), 1));
    // As the peak area control reports a change.
    pane(Testing::CLSID_PeakAreaPane)->fireHistoryChange(a, QStringLiteral("areas"), 4);

    CHistoryEventArray* history = nullptr;
    ASSERT_TRUE(doc->m_memoryManager.GetHistory(QStringLiteral("/h.spc"), QStringLiteral("Storage 1"),
                                                QStringLiteral("A"), &history));
    ASSERT_EQ(history->size(), 3); // the one the data set came with, then two
    // The numbers run on for the document, not per data set: "first" takes -1, the lost event
    // takes 0, and "areas" takes 1. The gap is the proof that the failed call counted.
    const struct {
        int number, source;
        const char* text;
    } expected[] = {{-1, 1, "first"}, {1, 4, "areas"}};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the event the data set came with, so the expected events start at 1.
        const CHistoryEvent& event = (*history)[i + 1];
        EXPECT_EQ(event.m_nNumber, expected[i].number);
        EXPECT_EQ(event.m_nSource, expected[i].source);
        EXPECT_EQ(event.m_strDescription, QString::fromLatin1(expected[i].text));
        EXPECT_EQ(event.m_strUser, QStringLiteral("Ada Analyst"));
    }
}

TEST_F(ControlEventsTest, AreasAreDrawnOnlyForTheSelectedDataSet)
{
    TestDoc* doc = shownDocument();
    const QString a = addSource(doc, QStringLiteral("/a.spc"), QStringLiteral("A"), {400, 410, 420});
    const QString b = addSource(doc, QStringLiteral("/a.spc"), QStringLiteral("B"), {400, 410, 420});
    doc->SelectDataSet(a);
    // Selecting a data set already draws on the graphs; those lines must go before the area calls
    // are compared as a complete list.
    GraphSpy::journal().clear();

    // b is in the document but not selected, and the single graph shows a, so its area must leave
    // no trace there.
    doc->GetControlEvents().OnAddArea(b, 1, 405, 415, 255, 2, TRUE);
    EXPECT_TRUE(GraphSpy::of(kSingle).isEmpty());
    doc->GetControlEvents().OnAddArea(a, 1, 405, 415, 255, 2, TRUE);
    doc->GetControlEvents().OnUpdateArea(a, 1, 406, 416, 255, 2, FALSE);
    doc->GetControlEvents().OnRemoveArea(a, 1, 406, 416);
    // Adding and updating an area each move the graph's region to the area's range, while removing
    // it does not. In the AddArea line the flag (TRUE, written as 1) comes before 255 and 2,
    // although the event passes it last.
    EXPECT_EQ(
        GraphSpy::of(kSingle),
        (QStringList{QStringLiteral("AddArea %1 1 405 415 1 255 2").arg(a),
                     QStringLiteral("SetRegion 405 415"), QStringLiteral("UpdateArea %1 1 406 416").arg(a),
                     QStringLiteral("SetRegion 406 416"), QStringLiteral("RemoveArea %1 1").arg(a)}));
    EXPECT_TRUE(GraphSpy::of(kOverlay).isEmpty());
}

TEST_F(ControlEventsTest, PeakLabelsGoOnBothGraphsAndAnUnmarkBeyondTheLabelsRemovesOnlyThoseThere)
{
    TestDoc* doc = shownDocument();
    const QString a = addSource(doc, QStringLiteral("/p.spc"), QStringLiteral("A"), {400, 401, 402});
    // Positions, heights, texts and keys run in parallel: "k1" belongs to 401, 0.2 and "P1". The
    // keys are how the sender names its labels later, since it does not know the ids the document
    // gives them.
    doc->GetControlEvents().OnMarkPeaks(a, {401.0, 402.0}, {0.2, 0.3}, 5,
                                        {QStringLiteral("P1"), QStringLiteral("P2")}, 3,
                                        {QStringLiteral("k1"), QStringLiteral("k2")});
    for (LONG graph : {kSingle, kOverlay}) {
        const QStringList added = callsStarting(graph, QStringLiteral("AddPointLabel"));
        ASSERT_EQ(added.size(), 2);
        EXPECT_TRUE(added[0].endsWith(QStringLiteral(" 401 0.2 P1 3")));
        EXPECT_TRUE(added[1].endsWith(QStringLiteral(" 402 0.3 P2 3")));
    }
    // The packed name contains a space (in "Storage 1"), so splitting the whole line at spaces
    // would miscount. Cutting off the known start first leaves the label id as the first word.
    const QString prefix = QStringLiteral("AddPointLabel %1 ").arg(a);
    const QString labelOfK1 =
        callsStarting(kSingle, QStringLiteral("AddPointLabel"))[0].mid(prefix.size()).section(u' ', 0, 0);

    // The second call names a label already removed and one that never existed. Each graph must
    // therefore show a single removal, from the first call, and "P2" stays. The removal uses the
    // same label id on both graphs.
    doc->GetControlEvents().OnUnmarkPeaks(a, 5, {QStringLiteral("k1")});
    doc->GetControlEvents().OnUnmarkPeaks(a, 5, {QStringLiteral("k1"), QStringLiteral("gone")});
    for (LONG graph : {kSingle, kOverlay})
        EXPECT_EQ(callsStarting(graph, QStringLiteral("RemovePointLabel")),
                  QStringList{QStringLiteral("RemovePointLabel %1 %2").arg(a, labelOfK1)});
}

TEST_F(ControlEventsTest, AGraphRangeGoesToThePaneShown)
{
    TestDoc* doc = shownDocument();
    const QString a = addSource(doc, QStringLiteral("/g.spc"), QStringLiteral("A"), {400, 410, 420});
    doc->SelectDataSet(a);
    // The member is the dispatch id that the pane's control is called with, and singleFollows
    // lists the region calls expected on the single graph.
    struct Case {
        const QMetaObject* pane;
        CLSID clsid;
        DISPID member;
        QStringList args;
        QStringList singleFollows;
    };
    // Each pane takes the range in its own form: the area pane gets both ends without a name, the
    // point finder gets the name and just the start 405, the splicer gets the name and both ends.
    // With the point finder the single graph follows the range as well.
    const Case cases[] = {
        {&CAreameter::staticMetaObject,
         Testing::CLSID_PeakAreaPane,
         15,
         {QStringLiteral("405"), QStringLiteral("415")},
         {}},
        {&CPointFinder::staticMetaObject,
         Testing::CLSID_PointFinderPane,
         10,
         {a, QStringLiteral("405")},
         {QStringLiteral("SetRegion 405 415")}},
        {&CSplicer::staticMetaObject,
         Testing::CLSID_SplicerPane,
         17,
         {a, QStringLiteral("405"), QStringLiteral("415")},
         {}},
    };
    // The cast holds because the spy is registered under the graph's class id, so the document's
    // overlay graph is a GraphSpy.
    auto* overlay = static_cast<GraphSpy*>(doc->GetDocumentPanes().GetOverlayGraph()->graph());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane->className());
        doc->GetDocumentPanes().ActivatePane(*c.pane);
        panes->log->calls.clear();
        GraphSpy::journal().clear();
        // As the user drags a range in the overlay graph (the single graph is hidden).
        emit overlay->rangeSelected(kOverlay, 405, 415);
        // Looked up by the pane's class, and one call is expected: a range handed over twice would
        // count as two picks.
        std::vector<Testing::FakeControlCall> calls = panes->log->callsOf(c.clsid);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].id, c.member);
        EXPECT_EQ(calls[0].args, c.args);
        EXPECT_EQ(callsStarting(kSingle, QStringLiteral("SetRegion")), c.singleFollows);
    }
}

TEST_F(ControlEventsTest, NormalizeShowsTheOverlayAndSetsBothAxesFirst)
{
    TestDoc* doc = shownDocument();
    const QString a = addSource(doc, QStringLiteral("/n.spc"), QStringLiteral("A"), {400, 401}, 3);
    const QString b = addSource(doc, QStringLiteral("/n.spc"), QStringLiteral("B"), {400, 401}, 1);
    // The document does not switch the view itself; it asks for the overlay through this signal.
    QSignalSpy overlayWanted(doc, &CSpectrumDoc::overlayDisplayRequested);
    GraphSpy::journal().clear();
    pane(Testing::CLSID_ManipulatorPane)->fireNormalize(a, b);
    EXPECT_EQ(overlayWanted.count(), 1);
    // Axis 1 takes a's mode (3) and axis 2 takes b's (1), both before the comparison. The complete
    // list is checked because the order matters: the data sets are compared on the axes just set.
    EXPECT_EQ(GraphSpy::of(kOverlay),
              (QStringList{QStringLiteral("SetAxisMode 1 3"), QStringLiteral("SetAxisMode 2 1"),
                           QStringLiteral("CompareDataSets %1 %2").arg(a, b)}));
}

// The print presets' answer: the report chosen for an item.
class ReportChoice : public Platform::Com::ComObject<IPrintPresets> {
public:
    HRESULT CreatePage(QWidget**, IPrintPresetsPPG**) override { return E_NOTIMPL; }
    BOOL GetReportPath(const CLSID* module, const QString& item, QString* path) override
    {
        // Every request is noted, whatever module asks. The path is filled for the spectrum module
        // alone, so a printed report name also shows that the document asked under the right
        // module.
        asked << item;
        *path = *module == CLSID_SpectrumModule ? item + QStringLiteral(".rpt") : QString();
        return TRUE;
    }
    QStringList asked;
};

class PinnedSheet : public Platform::Com::ComObject<IPinnedOlePropertySheet> {
public:
    HRESULT IsOpen() override { return S_OK; }
    // Notes the object and caption without taking a reference; the pointer is there to be
    // compared, not called.
    HRESULT SetObjects(IUnknown* object, const QString& caption, BOOL, BOOL) override
    {
        objects << object;
        captions << caption;
        return S_OK;
    }
    // The remaining members succeed without effect, so a call to them does not stop the document
    // on its way to SetObjects.
    HRESULT SetPages(const CAUUID*, IUnknown**, ULONG, const QString&, BOOL) override { return S_OK; }
    HRESULT Clear() override { return S_OK; }
    HRESULT IsVisible() override { return S_OK; }
    HRESULT Hide() override { return S_OK; }
    HRESULT Show() override { return S_OK; }
    HRESULT UpdateObjects(IUnknown*, const QString&, BOOL, BOOL) override { return S_OK; }
    HRESULT Activate() override { return S_OK; }
    QList<IUnknown*> objects;
    QStringList captions;
};

TEST_F(ControlEventsTest, PrintingAsksForTheReportOfTheViewShownAndPropertiesOpenThePinnedSheet)
{
    auto choice = ComPtr<ReportChoice>(new ReportChoice);
    container->addExtension(CLSID_PrintPresets, ComPtr<IUnknown>(static_cast<IUnknown*>(choice.get())));
    auto sheet = ComPtr<PinnedSheet>(new PinnedSheet);
    container->answerInterface(IPinnedOlePropertySheet::iid,
                               ComPtr<IUnknown>(static_cast<IUnknown*>(sheet.get())));
    TestDoc* doc = shownDocument();

    // Nothing prints while no view names what it shows.
    EXPECT_FALSE(doc->GetControlEvents().OnControlPrint());
    EXPECT_TRUE(choice->asked.isEmpty());
    // The name is supplied by a function, asked when printing, so the report follows the view
    // shown at that moment.
    doc->GetViews().SetActiveViewNameSource([] { return QStringLiteral("Peak Area"); });
    EXPECT_TRUE(doc->GetControlEvents().OnControlPrint());
    EXPECT_EQ(choice->asked, QStringList{QStringLiteral("Peak Area")});

    // Any pane's control will do here; the sheet must receive this very object and a caption built
    // from the given name.
    IUnknown* control = doc->GetDocumentPanes().GetPanes()[0]->GetControlUnknown();
    EXPECT_TRUE(doc->GetControlEvents().OnControlProperties(control, QStringLiteral("Table")));
    EXPECT_EQ(sheet->objects, QList<IUnknown*>{control});
    EXPECT_EQ(sheet->captions, QStringList{documentString(IDS_PROPERTIES_CAPTION, QStringLiteral("Table"))});
}

TEST_F(ControlEventsTest, APrintEventPrintsTheChosenReportDirectlyOrSaysWhyWithoutPresets)
{
    reports->printResult = S_OK;
    TestDoc* doc = shownDocument();

    // Without a view name the event is not handled, and the fake's S_OK result is never reached.
    EXPECT_FALSE(doc->GetControlEvents().OnControlPrint());
    EXPECT_TRUE(reports->printed.isEmpty());

    // Without the presets no report is chosen: nothing is printed, and the user is told which item.
    doc->GetViews().SetActiveViewNameSource([] { return QStringLiteral("Data List"); });
    messages.clear();
    // TRUE although nothing was printed: the event counts as handled once the user has been told.
    EXPECT_TRUE(doc->GetControlEvents().OnControlPrint());
    EXPECT_TRUE(reports->printed.isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().front().text.contains(QStringLiteral("Data List")));

    auto choice = ComPtr<ReportChoice>(new ReportChoice);
    // The presets are added after the document was made and after a failed print, so the document
    // must look for them at each print and not remember that they were absent.
    container->addExtension(CLSID_PrintPresets, ComPtr<IUnknown>(static_cast<IUnknown*>(choice.get())));
    reports->printed.clear();
    EXPECT_TRUE(doc->GetControlEvents().OnControlPrint());
    EXPECT_EQ(reports->printed, QStringList{QStringLiteral("Data List.rpt|1")});
}

} // namespace
