// The document's graphs and processing panes: creation by class id with each table's settings,
// the missing-control rule, pane switching, data sets handed over by reference, the single graph's
// axis title, decimals and name formats.
#include "DocumentFixture.h"

#include <algorithm>

#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"

using namespace Spectrum;
using namespace DocTesting;
using Testing::FakePaneControl;

namespace {

// The value a pane got for a property (-1 when it got none).
LONG propertyOf(FakePaneControl* pane, DISPID id)
{
    // The conversion to a 32-bit integer lets numbers be compared whatever variant type the pane
    // was given. A pane that was not found also gives -1, so a missing control shows up as a
    // failed comparison and not as a crash.
    Platform::Com::Variant v;
    if (!pane || FAILED(VariantChangeType(&v, &pane->property(id), 0, VT_I4)))
        return -1;
    return v.lVal;
}

class ProcessingPanesTest : public DocumentTest {};

TEST_F(ProcessingPanesTest, SixPanesWithTheirDataTheAreaTableActiveAndHiddenAndDefaultDecimals)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    // Both sizes are asserted, not merely expected, because the loop below indexes the two lists
    // up to 5.
    ASSERT_EQ(doc->GetDocumentPanes().GetPanes().size(), 6u);
    ASSERT_EQ(doc->GetDocumentPanes().GetPaneData().size(), 6u);
    // The order of the panes is fixed and other tests depend on it: the peak finder is looked up
    // at 2 and the splicer at 5, and MissingCase::index counts in the same order.
    const QMetaObject* classes[] = {&CAreameter::staticMetaObject,   &CDataList::staticMetaObject,
                                    &CPeakFinder::staticMetaObject,  &CPointFinder::staticMetaObject,
                                    &CManipulator::staticMetaObject, &CSplicer::staticMetaObject};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(doc->GetDocumentPanes().GetPanes()[i], nullptr);
        EXPECT_EQ(doc->GetDocumentPanes().GetPanes()[i]->metaObject(), classes[i]);
        EXPECT_NE(doc->GetDocumentPanes().GetPaneData()[i], nullptr);
        EXPECT_FALSE(doc->GetDocumentPanes().GetPanes()[i]->isVisible());
    }
    // The first pane is active from the start although the loop has just found it hidden. Being
    // active and being visible are separate states.
    EXPECT_EQ(doc->GetDocumentPanes().GetActivePane(), doc->GetDocumentPanes().GetPanes()[0]);

    struct Decimals {
        CLSID pane;
        DISPID x, y;
    };
    // Each control has its own ids for the two properties, and they follow no common order: for
    // the peak area pane x is 5 and y is 4, while the others have x below y. The defaults expected
    // are 2 decimals for x and 3 for y.
    const Decimals tables[] = {{Testing::CLSID_PeakAreaPane, 5, 4},
                               {Testing::CLSID_PeakFinderPane, 13, 14},
                               {Testing::CLSID_DataListPane, 12, 13},
                               {Testing::CLSID_PointFinderPane, 2, 7}};
    for (const Decimals& t : tables) {
        FakePaneControl* pane = panes->log->find(t.pane);
        EXPECT_EQ(propertyOf(pane, t.x), 2);
        EXPECT_EQ(propertyOf(pane, t.y), 3);
    }
    EXPECT_EQ(QStringFromBSTR(panes->log->find(Testing::CLSID_ManipulatorPane)->property(3).bstrVal),
              QStringLiteral("nm."));
    // Each table read its settings from its own subkey; the data list did, so keeps its range.
    EXPECT_EQ(panes->log->registry.size(), 4);
    // The filter matches part of a string, so this asks for exactly one recorded entry that
    // contains "Data List", whatever path surrounds it.
    EXPECT_TRUE(panes->log->registry.filter(QStringLiteral("Data List")).size() == 1);
    for (const auto& call : panes->log->callsOf(Testing::CLSID_DataListPane))
        EXPECT_NE(call.id, CDataList::DISPID_INITRANGE);
    // The four tables and the graph registered as printable items, the manipulation panes not.
    EXPECT_EQ(reports->printableItems.size(), 5u + 4u);
}

TEST_F(ProcessingPanesTest, ADataListThatReadsNoSettingsGetsTheRange400To700)
{
    // The failure has to be arranged before the windows are built, since that is when the pane is
    // created and tries to load its settings.
    panes->log->failRegistryLoad.push_back(Testing::CLSID_DataListPane);
    TestDoc* doc = newDocument();
    buildWindows(doc);
    // Every matching call is collected, so a range sent twice fails the size check as surely as
    // one never sent. The arguments are compared as text because the log keeps them that way.
    std::vector<QStringList> ranges;
    for (const auto& call : panes->log->callsOf(Testing::CLSID_DataListPane))
        if (call.id == CDataList::DISPID_INITRANGE)
            ranges.push_back(call.args);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], (QStringList{"400", "700"}));
}

// One way for one control to be missing. The index is the control's place in the pane list, and
// the message is compared only when registered is true, which is why the cases that are not
// installed carry 0.
struct MissingCase {
    const char* name;
    bool registered; // false: not installed at all; true: installed but its creation fails
    CLSID pane;
    size_t index;
    UINT message;
};

class MissingControlTest : public DocumentTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingControlTest, LeavesANullEntryAndTellsTheUserOrTheOutputWindow)
{
    const MissingCase& c = GetParam();
    // A control that is not installed is in neither list given to the registration below. One that
    // fails to be created is left out of the first list and named in the second.
    std::vector<CLSID> present;
    for (const CLSID& id : Testing::processingPaneClasses())
        if (id != c.pane)
            present.push_back(id);
    // The old registration is destroyed before the new one is built. Assigning directly would
    // construct the new one while the old still existed, and the old one's destructor would then
    // run last.
    panes.reset();
    panes = std::make_unique<Testing::FakePaneRegistration>(present, c.registered ? std::vector<CLSID>{c.pane}
                                                                                  : std::vector<CLSID>{});
    TestDoc* doc = newDocument();
    buildWindows(doc);
    ASSERT_EQ(doc->GetDocumentPanes().GetPanes().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // This checks both directions at once: the entry at c.index must be null and every other
        // entry must not be. With index 4, entries 0 to 3 and 5 are present and 4 is a hole, so
        // the later panes do not move up.
        EXPECT_EQ(doc->GetDocumentPanes().GetPanes()[i] == nullptr, i == c.index) << i;
        EXPECT_EQ(doc->GetDocumentPanes().GetPaneData()[i] == nullptr, i == c.index) << i;
    }
    // The two kinds of absence are reported in different places, and each branch also checks that
    // the other place stayed silent. A failed creation shows one message; a control that is not
    // installed puts its class id in the output text once.
    if (c.registered) {
        EXPECT_EQ(messages.ids(), QList<UINT>{c.message});
        EXPECT_TRUE(container->outputText.isEmpty());
    } else {
        EXPECT_TRUE(messages.ids().isEmpty());
        EXPECT_EQ(container->outputText.count(StringFromGUID(c.pane)), 1);
    }
    // Later operations skip the hole.
    const QString name = addData(doc, QStringLiteral("/m.spc"), QStringLiteral("A"));
    // Adding data and setting decimals both go through the whole pane list, so these calls would
    // fail on the null entry if it were not skipped.
    doc->GetDocumentPanes().SetDecimals(1, 1);
    // The splicer is expected at 5 whichever other pane is missing. When the splicer itself is the
    // hole, the request changes nothing and returns the active pane, which is still entry 0.
    EXPECT_EQ(doc->GetDocumentPanes().ActivatePane(CSplicer::staticMetaObject),
              doc->GetDocumentPanes().GetPanes()[c.index == 5 ? 0 : 5]);
    EXPECT_FALSE(name.isEmpty());
}

// The last argument makes each case's name part of the test name, so names must be unique and
// contain only letters, digits or underscores. The numbers after the class ids must agree with the
// pane order.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingControlTest,
    ::testing::Values(
        MissingCase{"AreaNotInstalled", false, Testing::CLSID_PeakAreaPane, 0, 0},
        MissingCase{"AreaFails", true, Testing::CLSID_PeakAreaPane, 0, IDS_CREATE_PEAK_AREA_FAILED},
        MissingCase{"DataListFails", true, Testing::CLSID_DataListPane, 1, IDS_CREATE_DATA_LIST_FAILED},
        MissingCase{"PeakFinderFails", true, Testing::CLSID_PeakFinderPane, 2, IDS_CREATE_PEAK_FINDER_FAILED},
        MissingCase{"PointFinderFails", true, Testing::CLSID_PointFinderPane, 3,
                    IDS_CREATE_POINT_FINDER_FAILED},
        MissingCase{"ManipulatorNotInstalled", false, Testing::CLSID_ManipulatorPane, 4, 0},
        MissingCase{"ManipulatorFails", true, Testing::CLSID_ManipulatorPane, 4,
                    IDS_CREATE_MANIPULATOR_FAILED},
        MissingCase{"SplicerNotInstalled", false, Testing::CLSID_SplicerPane, 5, 0},
        MissingCase{"SplicerFails", true, Testing::CLSID_SplicerPane, 5, IDS_CREATE_SPLICER_FAILED}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessingPanesTest, ActivatePaneSwitchesShowsAndUpdatesOnlyOnAChange)
{
    TestDoc* doc = newDocument();
    // Qt reports a child widget as visible only when its ancestors are shown too, so the view is
    // shown before the visibility of the panes is checked.
    view.show();
    buildWindows(doc);
    int updates = 0;
    // Connected after the windows are built, so that updates sent during building are not counted
    // and the count starts at zero for the first switch.
    QObject::connect(doc, &CSpectrumDoc::viewsUpdated, [&] { ++updates; });

    // A real switch has three effects: the new pane is shown, the one active before is hidden, and
    // the views are updated exactly once.
    QWidget* peaks = doc->GetDocumentPanes().ActivatePane(CPeakFinder::staticMetaObject);
    EXPECT_EQ(peaks, doc->GetDocumentPanes().GetPanes()[2]);
    EXPECT_TRUE(peaks->isVisible());
    EXPECT_FALSE(doc->GetDocumentPanes().GetPanes()[0]->isVisible());
    EXPECT_EQ(updates, 1);

    EXPECT_EQ(doc->GetDocumentPanes().ActivatePane(CPeakFinder::staticMetaObject),
              peaks); // active and visible: nothing
    EXPECT_EQ(updates, 1);

    EXPECT_EQ(doc->GetDocumentPanes().ActivatePane(CDataNav::staticMetaObject),
              peaks); // no such pane: the active one again
    EXPECT_TRUE(peaks->isVisible());
    EXPECT_EQ(doc->GetDocumentPanes().GetActivePane(), peaks);

    // FindPane searches more widely than ActivatePane: it also returns the legend, and finding
    // something neither shows nor activates it.
    EXPECT_EQ(doc->GetDocumentPanes().FindPane(CTEVLegend::staticMetaObject),
              legend); // not a pane, but found
    EXPECT_EQ(doc->GetDocumentPanes().FindPane(CSplicer::staticMetaObject),
              doc->GetDocumentPanes().GetPanes()[5]);
}

TEST_F(ProcessingPanesTest, ADataSetReachesEveryPaneByReferenceTheLegendAndTheLinks)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    // The returned name is the key under which the panes, the legend, the link and the single
    // graph are all expected to know this data set.
    const QString name = addData(doc, QStringLiteral("/d.spc"), QStringLiteral("Sample"), 6, 2);
    // The addresses are fetched to be compared as pointers below; equal numbers in a copied array
    // would not pass. Since the panes hold these same addresses, the buffers must stay in place
    // for as long as a pane lists the data set.
    double *x = nullptr, *y = nullptr;
    long count = 0, mode = 0;
    ASSERT_TRUE(doc->m_memoryManager.GetDataSet(QStringLiteral("/d.spc"), QStringLiteral("Storage 1"),
                                                QStringLiteral("Sample"), &x, &y, &count, &mode));
    for (const CLSID& id : Testing::processingPaneClasses()) {
        const FakePaneControl::Entry* e = panes->log->find(id)->entry(name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->x, x); // the memory manager's own buffers, no copy
        EXPECT_EQ(e->y, y);
        EXPECT_EQ(e->count, 6);
        EXPECT_EQ(e->mode, 2);
    }
    EXPECT_TRUE(legendClass.log->last->items.contains(name));
    const QStringList checkArgs{name, QStringLiteral("1")};
    const auto& legendCalls = legendClass.log->calls;
    // The legend receives other calls as well, so it is enough that one of them has id 5 with this
    // name and "1". Its position in the log is left open.
    EXPECT_TRUE(std::any_of(legendCalls.begin(), legendCalls.end(),
                            [&](const auto& call) { return call.id == 5 && call.args == checkArgs; }));
    QStringList resolved;
    EXPECT_TRUE(doc->GetReportLinks().ResolveLink(QStringLiteral("Link 1"), resolved, nullptr, TRUE));
    EXPECT_EQ(resolved, QStringList{name});
    QStringList inSingle;
    doc->GetDocumentPanes().GetSingleGraph()->GetDataNames(&inSingle);
    EXPECT_EQ(inSingle, QStringList{name});
}

TEST_F(ProcessingPanesTest, TheSingleGraphsAxisTitleFollowsTheMode)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    // The array is indexed by the mode, so mode 1 expects "T%" and mode 4 "R%". The Chinese titles
    // are turned into QString as UTF-8, so this source has to be saved in that encoding.
    const QString expected[] = {"", "T%", "吸收值", "能量", "R%", ""};
    for (long mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        // Each round adds a new data set, M0 to M5, to the same file and reads the title at once.
        // The title must therefore follow the data set added last, not the first one in the graph.
        addData(doc, QStringLiteral("/t.spc"), QStringLiteral("M%1").arg(mode), 4, mode);
        auto* graph = qobject_cast<SpectrumGraph::CSpectrumGraph*>(
            doc->GetDocumentPanes().GetSingleGraph()->GetControlWindow());
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->yLabel(0), expected[mode]);
    }
}

TEST_F(ProcessingPanesTest, ADataSetTheOverlayDoesNotHoldLeavesTheSingleGraphEmpty)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    addData(doc, QStringLiteral("/o.spc"), QStringLiteral("Shown"));
    double x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
    // The call succeeds although nothing ends up in the graph: the name is in the usual form of
    // file, storage and data set, but the overlay holds only "Shown". Success here does not mean
    // that a curve is on display.
    EXPECT_TRUE(doc->GetDocumentPanes().ShowInSingleGraph(QStringLiteral("/o.spc?S|Unknown"), x, y, 3, 2));
    QStringList names;
    doc->GetDocumentPanes().GetSingleGraph()->GetDataNames(&names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(ProcessingPanesTest, WithoutASingleGraphShowingFails)
{
    // The windows are deliberately not built, so the document has no single graph. That is what
    // makes the result differ from the test above, where the graph exists and only the data set is
    // unknown.
    TestDoc* doc = newDocument();
    double x[1] = {1}, y[1] = {1};
    EXPECT_FALSE(doc->GetDocumentPanes().ShowInSingleGraph(QStringLiteral("/a?b|c"), x, y, 1, 2));
}

TEST_F(ProcessingPanesTest, DecimalsAndNameFormatReachPanesGraphsAndLegend)
{
    TestDoc* doc = newDocument();
    buildWindows(doc);
    // The two numbers differ from each other and from the defaults 2 and 3, so swapped axes or a
    // call without effect would be noticed. In the peak area pane x is property 5, which must now
    // hold 4, and y is property 4, which must hold 5.
    doc->GetDocumentPanes().SetDecimals(4, 5);
    EXPECT_EQ(propertyOf(panes->log->find(Testing::CLSID_PeakAreaPane), 5), 4);
    EXPECT_EQ(propertyOf(panes->log->find(Testing::CLSID_PeakAreaPane), 4), 5);
    EXPECT_EQ(propertyOf(panes->log->find(Testing::CLSID_PointFinderPane), 2), 4);
    for (CSpectrum* graph :
         {doc->GetDocumentPanes().GetSingleGraph(), doc->GetDocumentPanes().GetOverlayGraph()}) {
        auto* g = qobject_cast<SpectrumGraph::CSpectrumGraph*>(graph->GetControlWindow());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->look().value(QStringLiteral("XDecimals")).toInt(), 4);
        EXPECT_EQ(g->look().value(QStringLiteral("YDecimals")).toInt(), 5);
    }

    // ApplyNameFormat takes no argument and picks the format up from this setting, so the value
    // has to be stored before the call.
    ASSERT_TRUE(doc->SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("NameFormat"), 6));
    EXPECT_TRUE(doc->GetDocumentPanes().ApplyNameFormat());
    for (const CLSID& id : Testing::processingPaneClasses())
        EXPECT_EQ(panes->log->find(id)->nameFormat(), 6);
    EXPECT_EQ(legendClass.log->last->nameFormat, 6);
    // Both graphs are checked because they are separate objects, each with its own copy of the
    // format; updating only the one in view would not be enough.
    for (CSpectrum* graph :
         {doc->GetDocumentPanes().GetSingleGraph(), doc->GetDocumentPanes().GetOverlayGraph()}) {
        auto* g = qobject_cast<SpectrumGraph::CSpectrumGraph*>(graph->GetControlWindow());
        EXPECT_EQ(g->dataSetNameFormat(), 6);
    }
}

} // namespace
