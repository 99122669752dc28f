/*
 * Drives the pane with the time course graphs through commands, update hints, a property sheet and
 * a key press, and checks what its tabs, graph controls and legend show afterwards. The tests open
 * a document through the fixture, reach the view through the document's frame and the graphs
 * through its time course views, and close the document at the end. Data comes in by showCourse,
 * which stores a course with the file manager and then has the views show it under its packed
 * name. What has to outlive a window, the tab and the graph title, is checked by opening a second
 * document on the same module key.
 */
#include "KineticsWindowFixture.h"

#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/Window/MainTableGraphView.h"
#include "Spectro/ModuleFramework/LegendBar.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

using namespace KineticsWindowTesting;

class MainTableGraphViewTest : public KineticsWindowTest {
protected:
    // Null when the document has no frame or the pane holds a view of another class, so tests
    // assert on it before they go on.
    static CMainTableGraphView* graphView(CKineticsDoc* doc)
    {
        CKineChildFrame* frame = frameOf(doc);
        return frame ? qobject_cast<CMainTableGraphView*>(frame->view(CKineChildFrame::PaneMainGraph))
                     : nullptr;
    }
    // The cast works because the fixture registers the real spectrum graph class; a null graph or
    // a control of another class gives null.
    static SpectrumGraph::CSpectrumGraph* control(CTmcCustomGraph* graph)
    {
        return graph ? qobject_cast<SpectrumGraph::CSpectrumGraph*>(graph->GetControlWindow()) : nullptr;
    }
    // A held time course of ten readings a second apart, shown in the document.
    static QString showCourse(CKineticsDoc* doc, const QString& set, double seed = 1.0)
    {
        CTmcFileManager* m = doc->GetTimeCourseManager();
        const QString file = QStringLiteral("/run.kin");
        // The file is made once per document, so a second call adds its set beside the first: sets
        // A and B end up in the same file and storage.
        if (!m->HasFileName(file))
            m->CreateFile(file, 1, 0, TRUE);
        m->CreateStorage(file, QStringLiteral("S"));
        std::unique_ptr<CKineDataBase> made = KineticsTest::course(set, 10, seed);
        EXPECT_TRUE(m->AddDataSet(file, QStringLiteral("S"), set, made));
        // The packed name joins file, storage and set; graphs and legend list the course under it,
        // so tests compare with this value and not with the bare set name.
        const QString name = PackName(file, QStringLiteral("S"), set);
        doc->GetTmcViews().ShowTmcDataSet(name);
        return name;
    }
};

TEST_F(MainTableGraphViewTest, TheStoredTabComesBackAndTheActiveTabWithoutOne)
{
    // The stored number is the tab itself, so 2 gives the stacked tab and 1 the overlay; 7 is no
    // tab and falls back to the active one, as does a missing value.
    const struct {
        int stored; // -1: nothing stored
        int shown;
    } cases[] = {{-1, CMainTableGraphView::TabActive},
                 {2, CMainTableGraphView::TabStacked},
                 {1, CMainTableGraphView::TabOverlay},
                 {7, CMainTableGraphView::TabActive}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Platform::Registry::Key settings;
        // Clears what an earlier pass or its window left, so that the first case really starts
        // without a stored tab. Without a Settings key there is nothing to delete.
        if (moduleKey.open(QStringLiteral("Settings"), settings) == ERROR_SUCCESS)
            settings.deleteValue(QStringLiteral("TmcGraphTabs"));
        if (c.stored >= 0)
            CKineModuleRegKey().SetInt(SectionSettings, ValueTmcGraphTabs, c.stored);
        CKineticsDoc* doc = openWindow();
        CMainTableGraphView* view = graphView(doc);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsCreated());
        EXPECT_EQ(view->GetCurrentTab(), c.shown);
        // Checks the tab bar as well as the view's own answer, which also holds the tab constants
        // to the order of the bar.
        EXPECT_EQ(view->GetTabBar()->currentIndex(), c.shown);
        closeDocument(doc);
    }
    // A tab chosen now is there after a restart.
    CKineticsDoc* doc = openWindow();
    // The last case ended on the active tab, which is also the fallback, so choosing the overlay
    // shows that the choice came back and not the default.
    graphView(doc)->SelectTab(CMainTableGraphView::TabOverlay);
    closeDocument(doc);
    doc = openWindow();
    EXPECT_EQ(graphView(doc)->GetCurrentTab(), CMainTableGraphView::TabOverlay);
    closeDocument(doc);
}

// A title given on the graph's own sheet (Graph > Customize) stays when the window takes the
// method again (as each activation does) and comes back in the next window.
TEST_F(MainTableGraphViewTest, ACustomisedTitleStaysThroughTheMethodAndTheNextWindow)
{
    const QString mine = QStringLiteral("Lactate run 3");
    CKineticsDoc* doc = openWindow();
    CKineChildFrame* frame = frameOf(doc);
    ASSERT_TRUE(frame);
    SpectrumGraph::CSpectrumGraph* graph = control(doc->GetTmcViews().GetTmcActiveGraph());
    ASSERT_NE(graph, nullptr);
    // Pins the starting title, so the later comparisons cannot pass on a title that was there
    // already.
    EXPECT_EQ(graph->title(), QStringLiteral("Time Course Graph"));
    // The command returns with the sheet still open, which lets the test find it as a child of the
    // graph and fill it in.
    ASSERT_TRUE(frame->OnCommand(ID_TMC_GRAPH_CUSTOMIZE));
    auto* sheet = graph->findChild<QDialog*>(QStringLiteral("GraphProperties"));
    ASSERT_NE(sheet, nullptr);
    auto* title = sheet->findChild<QLineEdit*>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    title->setText(mine);
    sheet->accept();
    EXPECT_EQ(graph->title(), mine);
    // Both steps give the graph its settings again: the method is applied anew, and hint 0
    // initialises the graphs. The user's title has to win over both.
    frame->ApplyMethodToViews();
    graphView(doc)->OnUpdate(0);
    EXPECT_EQ(graph->title(), mine);
    closeDocument(doc);

    // The old document, graph and sheet went with the close, so the title can only come from what
    // was stored; the pointers are fetched again for the new window.
    doc = openWindow();
    graph = control(doc->GetTmcViews().GetTmcActiveGraph());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->title(), mine);
    closeDocument(doc);
}

TEST_F(MainTableGraphViewTest, TheTabsShowOneGraphWindowAndAutoScaleIsOffWhenStacked)
{
    // The order of the rows matters. The active tab leaves the overlay graph's display mode as it
    // was, so its row expects 2, the mode set by the stacked row just before it.
    const struct {
        int tab;
        bool overlayShown;
        short mode; // the overlay graph's display mode
        bool autoScale;
        const char* name;
    } cases[] = {
        {CMainTableGraphView::TabOverlay, true, 1, true, "Overlay Time Course Graph"},
        {CMainTableGraphView::TabStacked, true, 2, false, "Stacked Time Course Graph"},
        {CMainTableGraphView::TabActive, false, 2, true, "Active Time Course Graph"},
    };
    CKineticsDoc* doc = openWindow();
    CMainTableGraphView* view = graphView(doc);
    ASSERT_TRUE(view && view->IsCreated());
    CKineChildFrame* frame = frameOf(doc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // Counts on the three tab commands having consecutive ids in tab order, starting with the
        // active tab: the stacked tab, 2, is reached by ID_TMC_GRAPH_ACTIVE + 2.
        frame->OnCommand(ID_TMC_GRAPH_ACTIVE + UINT(c.tab));
        EXPECT_EQ(view->GetCurrentTab(), c.tab);
        EXPECT_EQ(view->GetActiveControl(),
                  c.overlayShown ? static_cast<QWidget*>(doc->GetTmcViews().GetTmcOverlayGraph())
                                 : doc->GetTmcViews().GetTmcActiveGraph());
        // isVisibleTo asks whether the graph would show if the view did, so the check does not
        // depend on the window being on screen. Exactly one of the two graphs may pass it.
        EXPECT_EQ(doc->GetTmcViews().GetTmcOverlayGraph()->isVisibleTo(view), c.overlayShown);
        EXPECT_EQ(doc->GetTmcViews().GetTmcActiveGraph()->isVisibleTo(view), !c.overlayShown);
        EXPECT_EQ(control(doc->GetTmcViews().GetTmcOverlayGraph())->displayMode(), c.mode);
        EXPECT_EQ(update(frame, ID_TMC_GRAPH_AUTOSCALE).enabled(), c.autoScale);
        EXPECT_TRUE(update(frame, ID_TMC_GRAPH_CUSTOMIZE).enabled());
        QString name;
        view->GetDisplayName(name);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
    }
    closeDocument(doc);
}

TEST_F(MainTableGraphViewTest, OnlyTheTimeCourseHintInitialisesTheGraphsAgain)
{
    CKineticsDoc* doc = openWindow();
    CMainTableGraphView* view = graphView(doc);
    ASSERT_TRUE(view && view->IsCreated());
    // This course is held by the manager, so it has to be in both graphs after each hint, whether
    // they were made anew or left alone.
    const QString held = showCourse(doc, QStringLiteral("A"));
    const double x[2] = {0, 1}, y[2] = {0, 1};
    // The bit 0x100 decides: 0x200 and 0x1 lack it, while 0x0F000100 has it and its high bits
    // change nothing. A hint of 0 counts as a change of everything.
    const struct {
        quint32 hint;
        bool initialised;
    } cases[] = {{0x200, false}, {0x1, false}, {0x100, true}, {0x0F000100, true}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        // A set that the manager does not hold: it goes only when a graph is made anew.
        for (CTmcCustomGraph* graph :
             {doc->GetTmcViews().GetTmcOverlayGraph(), doc->GetTmcViews().GetTmcActiveGraph()})
            ASSERT_TRUE(control(graph)->AddData("stray", x, y, 2, 2, 0, 0, 0));
        view->OnUpdate(c.hint);
        for (CTmcCustomGraph* graph :
             {doc->GetTmcViews().GetTmcOverlayGraph(), doc->GetTmcViews().GetTmcActiveGraph()}) {
            QStringList names;
            graph->GetDataNames(&names);
            EXPECT_EQ(names.contains(QStringLiteral("stray")), !c.initialised);
            EXPECT_TRUE(names.contains(held));
            // A set that survived is taken out by hand, so that the next pass can add it under the
            // same name from a clean start.
            if (!c.initialised)
                control(graph)->RemoveData("stray");
        }
    }
    closeDocument(doc);
}

TEST_F(MainTableGraphViewTest, TheOverlayTabDrawsTheDataSetsWithTheActivityRegion)
{
    CKineticsDoc* doc = openWindow();
    CMainTableGraphView* view = graphView(doc);
    ASSERT_TRUE(view && view->IsCreated());
    CKineChildFrame* frame = frameOf(doc);
    frame->resize(900, 640);
    frame->show();
    const QString a = showCourse(doc, QStringLiteral("A"), 1.0);
    CTmcFileManager* m = doc->GetTimeCourseManager();
    CKineDataBase* found = nullptr;
    // The manager hands out its own data set and not a copy, so the region set below is part of
    // the held course.
    ASSERT_TRUE(m->FindDataSet(a, &found));
    // The cast is unchecked and rests on showCourse having stored a time course under this name.
    auto* course = static_cast<CTmcElementData*>(found);
    course->m_dActivityStart = 2.0;
    course->m_dActivityEnd = 7.0;
    course->m_nRegionShown = 1;
    // Changing the held course does not touch the graphs; this call carries the region over to
    // them.
    doc->GetTmcViews().ApplyTmcShowHide(a);
    // B comes in after A has its region and has none itself, so the test sees both that A's marker
    // survives another set and that markers belong to single sets.
    const QString b = showCourse(doc, QStringLiteral("B"), 2.0);
    frame->OnCommand(ID_TMC_GRAPH_OVERLAY);
    frame->OnCommand(ID_TMC_GRAPH_AUTOSCALE); // Ctrl+R: the axes fit the data
    double xMin = 0, xMax = 0;
    ASSERT_TRUE(control(doc->GetTmcViews().GetTmcOverlayGraph())->GetXRange(&xMin, &xMax));
    // The fitted axis has to take in 0 to 18; the upper limit of 100 leaves room for a margin but
    // not for a range that ignores the data.
    EXPECT_LE(xMin, 0.0);
    EXPECT_GE(xMax, 18.0);
    EXPECT_LT(xMax, 100.0);
    QStringList names;
    doc->GetTmcViews().GetTmcOverlayGraph()->GetDataNames(&names);
    EXPECT_EQ(names, (QStringList{a, b}));
    ASSERT_TRUE(control(doc->GetTmcViews().GetTmcOverlayGraph())->rangeMarker(a).has_value());
    EXPECT_FALSE(control(doc->GetTmcViews().GetTmcOverlayGraph())->rangeMarker(b).has_value());
    // The legend of the frame's bar lists both.
    EXPECT_EQ(QStringList(legendClass.log->last->items.keys()), (QStringList{a, b}));
    EXPECT_EQ(control(doc->GetTmcViews().GetTmcOverlayGraph())->rangeMarker(a)->colour, 255); // pure red
    // Pictures are written only when the variable names a directory, so an ordinary run leaves no
    // files behind.
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        frame->grab().save(QDir(qEnvironmentVariable("ORVEXA_SCREENSHOTS"))
                               .filePath(QStringLiteral("kinetics-overlay-tab.png")));
    closeDocument(doc);
}

// A time course of the earlier package opened with Ctrl+O: converted, drawn in both graphs, listed
// in the legend and active, with the notice naming the new file.
TEST_F(MainTableGraphViewTest, AnEarlierPackageFileOpenedByKeyIsDrawnAndActive)
{
    CKineticsDoc* doc = openWindow();
    CKineChildFrame* frame = frameOf(doc);
    ASSERT_NE(frame, nullptr);
    frame->resize(900, 640);
    // The conversion writes its new file next to the one it opens, so the test works on a copy in
    // its own home directory.
    const QString path = QDir(env().homeDir()).filePath(QStringLiteral("assay.tmc"));
    ASSERT_TRUE(
        QFile::copy((QString::fromUtf8(LEGACY_FUZZ_CORPUS) + QStringLiteral("/timecourse.tmc")), path));
    int asked = 0;
    // Stands in for the user's choice in the file dialog. It refers to local variables of this
    // test and so must be taken off again before they go.
    doc->SetOpenFilesChooser([&](QFileDialog&) {
        ++asked;
        return QStringList{path};
    });
    main->show();
    main->activateWindow();
    // Qt delivers a shortcut only in the active window, so the key press has to wait for the
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_O, Qt::ControlModifier);
    // Exactly one question shows that the key reached the open command, and reached it once.
    ASSERT_EQ(asked, 1);
    EXPECT_FALSE(messages.ids().contains(23676));
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages().last().id, 23675u);
    QString active;
    ASSERT_TRUE(doc->GetTimeCourseManager()->GetActiveDataSet(active, nullptr));
    // Only the start of the new name is compared: the old base name with an underscore, in the
    // same directory.
    EXPECT_TRUE(active.startsWith(QDir(env().homeDir()).filePath(QStringLiteral("assay_"))))
        << qPrintable(active);
    // The parts of a packed name are separated by question marks, so the first section is the path
    // of the new file, which the notice has to mention.
    EXPECT_TRUE(messages.messages().last().text.contains(active.section(QLatin1Char('?'), 0, 0)));
    for (CTmcCustomGraph* graph :
         {doc->GetTmcViews().GetTmcActiveGraph(), doc->GetTmcViews().GetTmcOverlayGraph()}) {
        ASSERT_NE(graph, nullptr);
        QStringList names;
        graph->GetDataNames(&names);
        EXPECT_EQ(names, QStringList{active});
    }
    EXPECT_EQ(QStringList(legendClass.log->last->items.keys()), QStringList{active});
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        frame->grab().save(QDir(qEnvironmentVariable("ORVEXA_SCREENSHOTS"))
                               .filePath(QStringLiteral("kinetics-converted.png")));
    // Drops the lambda while asked and path still exist.
    doc->SetOpenFilesChooser({});
    closeDocument(doc);
}

} // namespace
