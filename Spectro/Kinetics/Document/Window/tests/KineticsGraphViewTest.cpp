// The enzyme graph pane: its four tabs over the six fixed graphs of the enzyme managers and the
// custom graphs, the custom graphs' definitions and grid kept in the settings, the pages' changes
// and Auto Scale; screenshots of the tabs with a fitted Michaelis-Menten set.
#include "Spectro/Kinetics/Document/Window/tests/KineticsWindowFixture.h"

#include "Spectro/Kinetics/Document/KineEnzyme.h"
#include "Spectro/Kinetics/Document/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Document/Window/KineticsGraphView.h"
#include "Spectro/Kinetics/Document/Window/ViewSettings.h"
#include "Spectro/Kinetics/Files/Graphs/CustomGraphPage.h"
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/Kinetics/Files/Graphs/MMGraphAxisPage.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <QDir>
#include <QTabBar>

namespace {

using namespace KineticsWindowTesting;

// Drives the enzyme graph pane inside a real document window. Each test calls open() first, which
// fills doc, frame and view; the tests then change the pane through the frame's commands, or by
// writing to its pages and calling OnGraphPagesApplied, and read the result back from the pane and
// from the enzyme managers' graphs. After closeDocument the three pointers are stale until open()
// runs again.
class KineticsGraphViewTest : public KineticsWindowTest {
protected:
    void open()
    {
        main->show();
        doc = openWindow();
        frame = frameOf(doc);
        ASSERT_NE(frame, nullptr);
        frame->showMaximized();
        view = qobject_cast<CKineticsGraphView*>(frame->view(CKineChildFrame::PaneEnzymeGraph));
        ASSERT_NE(view, nullptr);
    }
    // A fitted Michaelis-Menten set (Vmax 2, Km 1), active.
    QString addFittedSet()
    {
        CMMFileManager* m = doc->GetEnzymeManager(0);
        const QString file = QStringLiteral("/data/plate.ENZ");
        EXPECT_TRUE(m->CreateFile(file, 1, 0, TRUE));
        EXPECT_TRUE(m->CreateStorage(file, QStringLiteral("S")));
        auto set = std::make_unique<CMMDataSet>();
        // The activities lie exactly on v = 2s / (1 + s), so the fit has a known answer: s = 1
        // gives 1.0 and s = 4 gives 1.6.
        for (double s : {0.5, 1.0, 2.0, 4.0})
            set->AddActivityData(QStringLiteral("r%1").arg(s), s, 0.0, 2.0 * s / (1.0 + s), 1);
        // Each of the four plots has its own fit, so all four are calculated before the set is
        // handed over.
        for (int plot = 0; plot < 4; ++plot)
            set->Update(plot);
        // AddDataSet takes a unique_ptr to the base class by reference, which a unique_ptr to the
        // derived class cannot bind to, so ownership moves into one of the right type first.
        std::unique_ptr<CKineDataBase> owned(set.release());
        EXPECT_TRUE(m->AddDataSet(file, QStringLiteral("S"), QStringLiteral("Fit"), owned));
        const QString name = PackName(file, QStringLiteral("S"), QStringLiteral("Fit"));
        m->SetActiveDataSet(name);
        return name;
    }
    // Writes a picture only when the environment variable names a folder; an ordinary run leaves
    // no files behind.
    void shot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            frame->grab().save(QDir(dir).filePath(QStringLiteral("kinetics-enzyme-%1.png").arg(name)));
    }

    CKineticsDoc* doc = nullptr;
    CKineChildFrame* frame = nullptr;
    CKineticsGraphView* view = nullptr;
};

TEST_F(KineticsGraphViewTest, TheTabsShowTheFixedGraphsOrTheCustomGraphsAndAutoScaleOnlyActiveAndOverlay)
{
    open();
    ASSERT_TRUE(view->IsCreated());
    // The six fixed graphs, the managers' own.
    for (int type = 0; type < 3; ++type) {
        // Types 0 to 2 have one active and one overlay graph each, and the pane must return the
        // very object that the enzyme side holds, not a second one.
        EXPECT_EQ(view->GraphById(CKineticsGraphView::GraphId(type, true)),
                  doc->GetEnzyme().GetEnzActiveGraph(type));
        EXPECT_EQ(view->GraphById(CKineticsGraphView::GraphId(type, false)),
                  doc->GetEnzyme().GetEnzOverlayGraph(type));
        EXPECT_NE(view->GraphById(100 + UINT(type)), nullptr);
    }
    // There is no fourth type, so type 3 yields id 0, which stands for no graph.
    EXPECT_EQ(CKineticsGraphView::GraphId(3, true), 0u);
    // Nothing stored: one custom graph, Michaelis-Menten on converted axes, Lineweaver-Burk.
    ASSERT_EQ(view->GetCustomDefinitions().size(), 1u);
    // The three numbers are the type, the axis kind and the transformation, the same order that
    // AddElement takes on the custom graph page.
    EXPECT_EQ(view->GetCustomDefinitions()[0], (CKineticsGraphView::CustomDefinition{0, 1, 0}));
    ASSERT_EQ(view->GetCustomGraphs().size(), 1u);
    EXPECT_EQ(view->GetTabBar()->count(), 4);
    EXPECT_EQ(view->GetTabBar()->tabText(3), QStringLiteral("Custom"));

    const struct {
        UINT command;
        int tab;
        const char* name;
        // Whether Auto Scale is offered on this tab. The Stacked and Custom tabs show several
        // graphs, and the command is disabled there.
        bool autoScale;
    } cases[] = {{ID_ENZ_GRAPH_OVERLAY, 1, "Overlay Enzyme Graph", true},
                 {ID_ENZ_GRAPH_STACKED, 2, "Stacked Enzyme Graph", false},
                 {ID_ENZ_GRAPH_CUSTOM, 3, "Custom Enzyme Graph", false},
                 {ID_ENZ_GRAPH_ACTIVE, 0, "Active Enzyme Graph", true}};
    // Every case selects a tab other than the one the previous case left, so Active, which comes
    // last, is tested as a return from Custom.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->OnCommand(c.command);
        EXPECT_EQ(view->GetCurrentTab(), c.tab);
        EXPECT_EQ(view->GetTabBar()->currentIndex(), c.tab);
        QString name;
        view->GetDisplayName(name);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_EQ(update(frame, ID_ENZ_GRAPH_AUTOSCALE).enabled(), c.autoScale);
        EXPECT_EQ(update(frame, ID_ENZ_GRAPH_CUSTOMIZE).enabled(), c.tab != 3);
        // The custom graph exists whichever tab is current; changing tabs only shows or hides it.
        EXPECT_EQ(view->GetCustomGraphs()[0]->isVisible(), c.tab == 3);
        if (c.tab < 3) {
            QWidget* shown = view->GetActiveControl();
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());
        }
    }
}

TEST_F(KineticsGraphViewTest, CustomGraphsAreRebuiltOnlyWhenThePageChangedAndTheirDefinitionsSurviveARestart)
{
    open();
    CCustomGraphPPG* page = view->GetCustomGraphPage();
    ASSERT_NE(page, nullptr);
    // A QPointer turns null when its graph is destroyed. That proves a rebuild better than
    // comparing addresses would, since a new graph could be given the old address.
    QPointer<CMMCustomGraph> first = view->GetCustomGraphs().at(0).data();
    // Applied unchanged: the same graph stays.
    view->OnGraphPagesApplied(0);
    EXPECT_EQ(view->GetCustomGraphs().at(0).data(), first.data());
    // Three tiled: a 2 x 2 grid with the lower right cell empty.
    page->AddElement(1, 1, 2);
    page->AddElement(2, 0, 3);
    // Orientation 2 tiles the graphs; orientation 0, used further down, puts them below one
    // another with equal left edges.
    page->SetOrientation(2);
    view->OnGraphPagesApplied(0);
    ASSERT_EQ(view->GetCustomGraphs().size(), 3u);
    // The old graph must be gone by the time the call returns, so no pointer to a custom graph may
    // be kept across a rebuild.
    EXPECT_TRUE(first.isNull());
    const QRect a = view->GetCustomGraphs()[0]->geometry(), c = view->GetCustomGraphs()[2]->geometry();
    EXPECT_EQ(c.left(), a.left());
    // QRect::bottom() is the last row inside the rectangle, so + 1 means the cells touch: a cell
    // with top 0 and height 100 has bottom 99, and the next one starts at 100.
    EXPECT_EQ(c.top(), a.bottom() + 1);
    EXPECT_EQ(view->GetCustomGraphs()[1]->geometry().top(), a.top());
    EXPECT_EQ(view->GetCustomGraphs()[2]->GetPlot().type, 2);
    EXPECT_EQ(view->GetCustomGraphs()[2]->GetPlot().transform, 3);
    // Only the orientation changed: made anew all the same.
    QPointer<CMMCustomGraph> before = view->GetCustomGraphs().at(0).data();
    page->SetOrientation(0);
    view->OnGraphPagesApplied(0);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(view->GetCustomGraphs()[1]->geometry().left(), view->GetCustomGraphs()[0]->geometry().left());
    // The "Axis" page: a change re-plots the fixed graphs on those axes.
    view->GetAxisPage()->m_nAxisType = 0;
    view->GetAxisPage()->m_bShowInfo = TRUE;
    // The argument is the index of the page applied: 0 is the custom graphs' page, 1 the axis
    // page.
    view->OnGraphPagesApplied(1);
    EXPECT_EQ(doc->GetEnzyme().GetEnzActiveGraph(0)->GetPlot().axisType, 0);
    EXPECT_TRUE(doc->GetEnzyme().GetEnzActiveGraph(0)->GetPlot().showInfo);
    // Leaves Custom as the current tab, so that the reopened window has a tab choice to restore.
    frame->OnCommand(ID_ENZ_GRAPH_CUSTOM);

    // Closed and opened again: the same definitions, orientation and tab.
    closeDocument(doc);
    open();
    ASSERT_EQ(view->GetCustomDefinitions().size(), 3u);
    EXPECT_EQ(view->GetCustomDefinitions()[1], (CKineticsGraphView::CustomDefinition{1, 1, 2}));
    EXPECT_EQ(view->GetOrientation(), 0);
    EXPECT_EQ(view->GetCurrentTab(), CKineticsGraphView::TabCustom);
}

TEST_F(KineticsGraphViewTest, AFittedSetIsDrawnOnEachTabWithItsMarksAndAutoScaleFitsIt)
{
    open();
    const QString name = addFittedSet();
    // Selects type 0 and transformation 0, so the Michaelis-Menten active graph is the one that
    // plots the set.
    doc->SetEnzymeGraphState(0, 0);
    view->GetAxisPage()->m_nAxisType = 0;
    view->GetAxisPage()->m_bShowInfo = TRUE;
    view->OnGraphPagesApplied(1);
    CMMCustomGraph* single = doc->GetEnzyme().GetEnzActiveGraph(0);
    QStringList drawn;
    single->GetDataNames(&drawn);
    // One set draws up to four elements: its points under its own name, the curve with "_L", and
    // the "VMax" and "Km" marks, which are present here because m_bShowInfo was applied above.
    EXPECT_EQ(drawn, (QStringList{name, name + "_L", name + "VMax", name + "Km"}));
    frame->OnCommand(ID_ENZ_GRAPH_AUTOSCALE);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    single->graph()->GetXRange(&x0, &x1);
    single->graph()->GetYRange(&y0, &y1);
    EXPECT_DOUBLE_EQ(x0, 0.0);
    // The largest [S] is 4 and a fifth of the span from 0 is added on the right: 4 + 0.8 = 4.8.
    // The left end stays at 0.
    EXPECT_DOUBLE_EQ(x1, 4.8);
    // The highest reading is only 1.6, so a range beyond 2.0 shows that the Vmax mark was counted
    // in the fit as well.
    EXPECT_GT(y1, 2.0);
    shot(QStringLiteral("active"));
    frame->OnCommand(ID_ENZ_GRAPH_OVERLAY);
    frame->OnCommand(ID_ENZ_GRAPH_AUTOSCALE);
    shot(QStringLiteral("overlay"));
    frame->OnCommand(ID_ENZ_GRAPH_STACKED);
    shot(QStringLiteral("stacked"));
    // The custom graph (converted, Lineweaver-Burk) takes the active set.
    emit doc->viewsUpdated(CKineticsGraphView::kHintCustomGraphs);
    frame->OnCommand(ID_ENZ_GRAPH_CUSTOM);
    ASSERT_EQ(view->GetCustomGraphs().size(), 1u);
    QStringList custom;
    view->GetCustomGraphs()[0]->GetDataNames(&custom);
    // The custom graph draws only the points and the line, without the two marks.
    EXPECT_EQ(custom, (QStringList{name, name + "_L"}));
    // On its converted axes it shows the set and the line's crossing at 1/[S] = -1.
    view->GetCustomGraphs()[0]->graph()->GetXRange(&x0, &x1);
    // The reciprocals run from 1/4 to 1/0.5 = 2 and the line crosses at -1/Km = -1. The span of 3
    // gets a fifth, 0.6, on each side: -1.6 to 2.6.
    EXPECT_NEAR(x0, -1.6, 1e-9);
    EXPECT_NEAR(x1, 2.6, 1e-9);
    shot(QStringLiteral("custom"));
}

TEST_F(KineticsGraphViewTest, TheEnzymeDecimalsAndTheNameFormatReachEveryGraph)
{
    open();
    ASSERT_TRUE(doc->EnsureViewSettings());
    int places[11] = {};
    // All eleven places are read first and written back together, so only the two changed below
    // differ from the stored ones.
    ASSERT_TRUE(doc->GetViewSettings()->GetEnzymeDecimals(11, places));
    places[0] = 3;
    // Place 0 ends up as the x decimals and place 1 as the y decimals; the two values differ so
    // that a swap would be noticed.
    places[1] = 5;
    ASSERT_TRUE(doc->GetViewSettings()->SetEnzymeDecimals(11, places));
    CKineModuleRegKey().SetInt(SectionSettings, ValueDataFormat, 2);
    // A full update rebuilds the custom graphs and gives every graph the places.
    emit doc->viewsUpdated(0);
    view->ApplyMiscSettings();
    std::vector<QWidget*> graphs;
    // Ids 100 to 102 are the active graphs and 103 to 105 the overlay graphs. The custom graph is
    // fetched only now because the full update has replaced the earlier one.
    for (UINT id = 100; id <= 105; ++id)
        graphs.push_back(view->GraphById(id));
    graphs.push_back(view->GetCustomGraphs().at(0).data());
    for (QWidget* w : graphs) {
        auto* graph = qobject_cast<CMMCustomGraph*>(w);
        ASSERT_NE(graph, nullptr);
        auto* control = qobject_cast<SpectrumGraph::CSpectrumGraph*>(graph->GetControlWindow());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->xDecimals(), 3);
        EXPECT_EQ(control->yDecimals(), 5);
        EXPECT_EQ(control->dataSetNameFormat(), 2);
        EXPECT_TRUE(control->GetNameFormatEnabled());
    }
}

} // namespace
