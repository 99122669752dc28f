// The enzyme graph pane: its four tabs over the six fixed graphs of the enzyme managers and the
// custom graphs, the custom graphs' definitions and grid kept in the settings, the pages' changes
// and Auto Scale; screenshots of the tabs with a fitted Michaelis-Menten set.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Spectro/Kinetics/Document/KineEnzyme.h"
#include "Spectro/Kinetics/Files/Graphs/CustomGraphPage.h"
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/Kinetics/Files/Graphs/MMGraphAxisPage.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/KineticsGraphView.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <array>

namespace {

using namespace KineticsWindowTesting;

// Opens a kinetics window and drives its enzyme graph pane through frame commands, the lent
// property pages and the signals of the document and the graph controls. Each test starts with
// open(), which fills the three pointers at the end of the class; addFittedSet() then gives the
// graphs something to draw. Results are read back both from the view and from the enzyme managers'
// graphs, because the fixed graphs belong to the managers and the custom ones to the view. A test
// that closes its document must call open() again before using the pointers.
class KineticsGraphViewTest : public KineticsWindowTest {
protected:
    void open()
    {
        main->show();
        doc = openWindow();
        frame = frameOf(doc);
        // A failed ASSERT leaves open() but not the test that called it, which would carry on with
        // a null pointer.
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
        // The activities lie exactly on 2s / (1 + s): 0.667, 1, 1.333 and 1.6 for the four
        // concentrations. That fixes the fit, and the axis limits expected in the tests follow
        // from these numbers.
        for (double s : {0.5, 1.0, 2.0, 4.0})
            set->AddActivityData(QStringLiteral("r%1").arg(s), s, 0.0, 2.0 * s / (1.0 + s), 1);
        // Brings the set up to date for each of the four plots, 0 to 3, before the manager gets
        // it; the tests switch among the same four transforms.
        for (int plot = 0; plot < 4; ++plot)
            set->Update(plot);
        // AddDataSet is handed a named pointer of the base type, so ownership first moves out of
        // the derived one.
        std::unique_ptr<CKineDataBase> owned(set.release());
        EXPECT_TRUE(m->AddDataSet(file, QStringLiteral("S"), QStringLiteral("Fit"), owned));
        const QString name = PackName(file, QStringLiteral("S"), QStringLiteral("Fit"));
        m->SetActiveDataSet(name);
        // The graphs key the set by this packed name and its companions by the name plus a suffix,
        // such as "_L" for the fitted line.
        return name;
    }
    static SpectrumGraph::CSpectrumGraph* controlOf(QWidget* graph)
    {
        // The fixed and the custom graphs share this class. Any other widget, or null, gives null,
        // which the callers check.
        auto* custom = qobject_cast<CMMCustomGraph*>(graph);
        return custom ? qobject_cast<SpectrumGraph::CSpectrumGraph*>(custom->GetControlWindow()) : nullptr;
    }
    // The graph's properties as its Customise opens them.
    static QDialog* sheetOf(SpectrumGraph::CSpectrumGraph* control)
    {
        // The sheet is found by its object name among the control's children, so the result is
        // null while none is open.
        return control ? control->findChild<QDialog*>(QStringLiteral("GraphProperties")) : nullptr;
    }
    static QStringList tabsOf(QDialog* sheet)
    {
        QStringList texts;
        auto* tabs = sheet ? sheet->findChild<QTabWidget*>() : nullptr;
        // The null check sits in the loop condition: a missing sheet gives an empty list, and the
        // caller's comparison fails without a crash.
        for (int i = 0; tabs && i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }
    void shot(const QString& name)
    {
        // Pictures are saved only when the variable names a directory; no expectation depends on
        // them.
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
        // Compared by address: the view must show the managers' own graphs, not copies.
        // Identifiers start at 100, and the signals further down use 100 for the active and 103
        // for the overlay graph of type 0.
        EXPECT_EQ(view->GraphById(CKineticsGraphView::GraphId(type, true)),
                  doc->GetEnzyme().GetEnzActiveGraph(type));
        EXPECT_EQ(view->GraphById(CKineticsGraphView::GraphId(type, false)),
                  doc->GetEnzyme().GetEnzOverlayGraph(type));
        EXPECT_NE(view->GraphById(100 + UINT(type)), nullptr);
    }
    // The types run from 0 to 2, and the identifier 0 stands for no graph.
    EXPECT_EQ(CKineticsGraphView::GraphId(3, true), 0u);
    // Nothing stored: one custom graph, Michaelis-Menten on converted axes, Lineweaver-Burk.
    ASSERT_EQ(view->GetCustomDefinitions().size(), 1u);
    // The members are the enzyme type, the axis type (0 original, 1 converted) and the transform,
    // in the order AddElement takes them below.
    EXPECT_EQ(view->GetCustomDefinitions()[0], (CKineticsGraphView::CustomDefinition{0, 1, 0}));
    ASSERT_EQ(view->GetCustomGraphs().size(), 1u);
    EXPECT_EQ(view->GetTabBar()->count(), 4);
    EXPECT_EQ(view->GetTabBar()->tabText(3), QStringLiteral("Custom"));

    // The active tab comes last, so going back to the first tab from another one is covered too.
    const struct {
        UINT command;
        int tab;
        const char* name;
        bool autoScale;
    } cases[] = {{ID_ENZ_GRAPH_OVERLAY, 1, "Overlay Enzyme Graph", true},
                 {ID_ENZ_GRAPH_STACKED, 2, "Stacked Enzyme Graph", false},
                 {ID_ENZ_GRAPH_CUSTOM, 3, "Custom Enzyme Graph", false},
                 {ID_ENZ_GRAPH_ACTIVE, 0, "Active Enzyme Graph", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->OnCommand(c.command);
        EXPECT_EQ(view->GetCurrentTab(), c.tab);
        EXPECT_EQ(view->GetTabBar()->currentIndex(), c.tab);
        QString name;
        view->GetDisplayName(name);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_EQ(update(frame, ID_ENZ_GRAPH_AUTOSCALE).enabled(), c.autoScale);
        // Customise is off on the custom tab, where each graph opens its own properties instead.
        // Auto Scale is off there and on the stacked tab.
        EXPECT_EQ(update(frame, ID_ENZ_GRAPH_CUSTOMIZE).enabled(), c.tab != 3);
        EXPECT_EQ(view->GetCustomGraphs()[0]->isVisible(), c.tab == 3);
        // The custom tab can hold several graphs, so the single shown control is looked at for the
        // three fixed tabs only.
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
    // A QPointer turns null when its graph is deleted. Comparing plain addresses could miss a
    // rebuild if the new graph were given the old one's memory.
    QPointer<CMMCustomGraph> first = view->GetCustomGraphs().at(0).data();
    // Applied unchanged: the same graph stays.
    view->OnGraphPagesApplied(0);
    EXPECT_EQ(view->GetCustomGraphs().at(0).data(), first.data());
    // Three tiled: a 2 x 2 grid with the lower right cell empty.
    page->AddElement(1, 1, 2);
    // The page already holds the default plot, so two additions make three. The view takes them
    // over when the page is applied.
    page->AddElement(2, 0, 3);
    page->SetOrientation(2);
    // The argument is the page applied: 0 for the custom graphs, 1 for the axes.
    view->OnGraphPagesApplied(0);
    ASSERT_EQ(view->GetCustomGraphs().size(), 3u);
    EXPECT_TRUE(first.isNull());
    // The cells fill row by row: graph 0 upper left, 1 upper right, 2 lower left. QRect::bottom()
    // is the last row inside the rectangle, so a cell from 0 to 299 has its lower neighbour at
    // 300, hence the + 1 below.
    const QRect a = view->GetCustomGraphs()[0]->geometry(), c = view->GetCustomGraphs()[2]->geometry();
    EXPECT_EQ(c.left(), a.left());
    EXPECT_EQ(c.top(), a.bottom() + 1);
    EXPECT_EQ(view->GetCustomGraphs()[1]->geometry().top(), a.top());
    // The third graph comes from AddElement(2, 0, 3), which shows that the plots keep the page's
    // order.
    EXPECT_EQ(view->GetCustomGraphs()[2]->GetPlot().type, 2);
    EXPECT_EQ(view->GetCustomGraphs()[2]->GetPlot().transform, 3);
    // Only the orientation changed: made anew all the same.
    QPointer<CMMCustomGraph> before = view->GetCustomGraphs().at(0).data();
    page->SetOrientation(0);
    view->OnGraphPagesApplied(0);
    EXPECT_TRUE(before.isNull());
    // Orientation 0 puts the graphs one below the other, so their left edges agree.
    EXPECT_EQ(view->GetCustomGraphs()[1]->geometry().left(), view->GetCustomGraphs()[0]->geometry().left());
    // The "Axis" page: a change re-plots the fixed graphs on those axes.
    view->GetAxisPage()->m_nAxisType = 0;
    view->GetAxisPage()->m_bShowInfo = TRUE;
    view->OnGraphPagesApplied(1);
    EXPECT_EQ(doc->GetEnzyme().GetEnzActiveGraph(0)->GetPlot().axisType, 0);
    EXPECT_TRUE(doc->GetEnzyme().GetEnzActiveGraph(0)->GetPlot().showInfo);
    // Leaves the custom tab showing, as the tab the reopened pane has to come back to.
    frame->OnCommand(ID_ENZ_GRAPH_CUSTOM);

    // Closed and opened again: the same definitions, orientation and tab.
    closeDocument(doc);
    // Fills the pointers with the new window's objects. What the checks below find can only have
    // come from the stored settings, since the page and view that held it were closed with the
    // document.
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
    // The first argument is the enzyme type, the second the transform; 0 and 0 give the
    // Michaelis-Menten graphs their first plot.
    doc->SetEnzymeGraphState(0, 0);
    // The VMax and Km marks expected below need both settings, original axes and the information
    // switched on. The custom graph keeps its converted axes and shows just the set and its line.
    view->GetAxisPage()->m_nAxisType = 0;
    view->GetAxisPage()->m_bShowInfo = TRUE;
    view->OnGraphPagesApplied(1);
    CMMCustomGraph* single = doc->GetEnzyme().GetEnzActiveGraph(0);
    QStringList drawn;
    single->GetDataNames(&drawn);
    EXPECT_EQ(drawn, (QStringList{name, name + "_L", name + "VMax", name + "Km"}));
    frame->OnCommand(ID_ENZ_GRAPH_AUTOSCALE);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    single->graph()->GetXRange(&x0, &x1);
    single->graph()->GetYRange(&y0, &y1);
    EXPECT_DOUBLE_EQ(x0, 0.0);
    // The greatest concentration is 4, and a fifth of the span from 0 is added above it: 4 + 0.8.
    // The lower end stays at 0.
    EXPECT_DOUBLE_EQ(x1, 4.8);
    // The points reach 1.6, and with the same fifth the axis would stop at 1.92. Going beyond 2
    // means that the VMax mark was counted in.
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
    EXPECT_EQ(custom, (QStringList{name, name + "_L"}));
    // On its converted axes it shows the set and the line's crossing at 1/[S] = -1.
    view->GetCustomGraphs()[0]->graph()->GetXRange(&x0, &x1);
    // On these axes x is 1/s, so the points run from 0.25 to 2 and the line crosses at -1/Km = -1.
    // The span from -1 to 2 is 3, and a fifth of it, 0.6, is added at each end: -1.6 and 2.6.
    EXPECT_NEAR(x0, -1.6, 1e-9);
    EXPECT_NEAR(x1, 2.6, 1e-9);
    shot(QStringLiteral("custom"));
}

// A graph shown with its data outside the axes fits them without Auto Scale; axes set round the
// data stay as they are.
TEST_F(KineticsGraphViewTest, TheShownGraphFitsItsDataWhenTheAxesMissSome)
{
    open();
    doc->SetEnzymeGraphState(0, 0);
    CMMCustomGraph* single = doc->GetEnzyme().GetEnzActiveGraph(0);
    ASSERT_TRUE(single);
    // Gives x limits first, then y, each lower before upper, as the expected arrays below list
    // them.
    const auto ranges = [&] {
        std::array<double, 4> r{};
        single->graph()->GetXRange(&r[0], &r[1]);
        single->graph()->GetYRange(&r[2], &r[3]);
        return r;
    };
    // The set's points lie outside the axes a new graph starts with.
    addFittedSet();
    // The update hint alone has to bring the fit; no Auto Scale command is sent in this test.
    emit doc->viewsUpdated(CKineticsGraphView::kHintEnzyme);
    AxisRanges data;
    single->GetUnionRanges(data);
    // Equality is exact because the axes should take over the union's limits as they are, without
    // further rounding or margin.
    EXPECT_EQ(ranges(), (std::array<double, 4>{data.xMin, data.xMax, data.yMin, data.yMax}));
    // Axes the user set round all of it stay.
    single->SetXRange(data.xMin - 1.0, data.xMax + 1.0);
    single->SetYRange(data.yMin - 1.0, data.yMax + 1.0);
    emit doc->viewsUpdated(CKineticsGraphView::kHintEnzyme);
    EXPECT_EQ(ranges(),
              (std::array<double, 4>{data.xMin - 1.0, data.xMax + 1.0, data.yMin - 1.0, data.yMax + 1.0}));
}

// Another transform of the data gets axes fitted to its points, also when they lie inside the
// axes of the plot before (they would show as a speck).
TEST_F(KineticsGraphViewTest, AnotherTransformFitsTheAxesToItsPoints)
{
    open();
    doc->SetEnzymeGraphState(0, 0);
    addFittedSet();
    emit doc->viewsUpdated(CKineticsGraphView::kHintEnzyme);
    CMMCustomGraph* single = doc->GetEnzyme().GetEnzActiveGraph(0);
    ASSERT_TRUE(single);
    // The graph starts with transform 0, so each step is a real change, including the return to 0
    // at the end.
    for (const int transform : {1, 2, 3, 0}) {
        SCOPED_TRACE(transform);
        // Axes wide round everything the set may show.
        single->SetXRange(-100.0, 100.0);
        single->SetYRange(-100.0, 100.0);
        // The test before shows that axes lying round the data survive an update. Here they do so
        // as well, which leaves the change of transform as the sole reason for a new fit.
        doc->SetEnzymeGraphState(0, transform);
        emit doc->viewsUpdated(CKineticsGraphView::kHintEnzyme);
        AxisRanges data;
        single->GetUnionRanges(data);
        std::array<double, 4> shown{};
        single->graph()->GetXRange(&shown[0], &shown[1]);
        single->graph()->GetYRange(&shown[2], &shown[3]);
        EXPECT_EQ(shown, (std::array<double, 4>{data.xMin, data.xMax, data.yMin, data.yMax}));
    }
}

// A pane with the focus opens its control's menu by the menu key or Shift+F10, as a right click
// on the control would; other keys leave it closed.
TEST_F(KineticsGraphViewTest, ThePanesMenuKeyOpensItsControlsMenu)
{
    open();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {{Qt::Key_F10, Qt::ShiftModifier, true},
                 {Qt::Key_Menu, Qt::NoModifier, true},
                 {Qt::Key_F10, Qt::NoModifier, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The keys go to the pane, not to the control inside it, so the pane has to pass the
        // request on.
        view->setFocus();
        QTest::keyClick(view, c.key, c.modifiers);
        // The menu has to open without waiting for a choice, or keyClick would not return to this
        // line.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(menu != nullptr, c.opens);
        if (!menu)
            continue;
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->text();
        // This entry opens the graph's properties, which tells the control's own menu from another
        // popup.
        EXPECT_TRUE(items.contains(QStringLiteral("&Properties..."))) << items.join(u',').toStdString();
        // An open menu would still be the active popup in the next round, and the plain F10 case
        // expects none.
        menu->close();
    }
}

TEST_F(KineticsGraphViewTest, TheEnzymeDecimalsAndTheNameFormatReachEveryGraph)
{
    open();
    ASSERT_TRUE(doc->EnsureViewSettings());
    int places[11] = {};
    // All eleven places are read first and written back together, so changing the first two, for x
    // and y, leaves the other nine as they were.
    ASSERT_TRUE(doc->GetViewSettings()->GetEnzymeDecimals(11, places));
    places[0] = 3;
    places[1] = 5;
    ASSERT_TRUE(doc->GetViewSettings()->SetEnzymeDecimals(11, places));
    // The format goes straight into the module settings, without passing through the sheet's
    // "Misc." page.
    CKineModuleRegKey().SetInt(SectionSettings, ValueDataFormat, 2);
    // A full update rebuilds the custom graphs and gives every graph the places.
    emit doc->viewsUpdated(0);
    view->ApplyMiscSettings();
    // Collected after the update, because the update replaces the custom graphs and an earlier
    // pointer would be stale.
    std::vector<QWidget*> graphs;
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

// The graphs' Customise shows the lent pages beside the graph's own; what the user applies there
// reaches the view once the sheet is closed, and only a change rebuilds or re-plots.
TEST_F(KineticsGraphViewTest, TheLentPagesAppliedInAGraphsSheetChangeTheViewOnlyWhenChanged)
{
    open();
    CCustomGraphPPG* customPage = view->GetCustomGraphPage();
    CMMGraphAxisPPG* axisPage = view->GetAxisPage();
    ASSERT_TRUE(customPage && axisPage);
    // Both pages' controls are reached by identifier. A wrong identifier or control type gives
    // null, which each change checks before use.
    const auto combo = [](QWidget* page, UINT id) {
        return qobject_cast<QComboBox*>(TevUtil::FindControl(page, int(id)));
    };
    // Works by key, as a user would, so that the page notices the change itself. Down from the
    // first entry and Up from any other means that the selection moves wherever it stands.
    const auto nextOrientation = [&] {
        QComboBox* box = combo(customPage, CCustomGraphPPG::IDC_ORIENTATION);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClick(box, box->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    };
    // Home selects the original axes, and the information box is checked for being enabled after
    // that. Space toggles the box, so it ends up ticked because it was clear before; the check for
    // page 2 further down confirms that it was.
    const auto originalAxes = [&] {
        QComboBox* box = combo(axisPage, CMMGraphAxisPPG::IDC_AXIS_TYPE);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        auto* info = qobject_cast<QCheckBox*>(TevUtil::FindControl(axisPage, CMMGraphAxisPPG::IDC_SHOW_INFO));
        ASSERT_TRUE(info && info->isEnabled());
        info->setFocus();
        QTest::keyClick(info, Qt::Key_Space);
    };
    const auto addPlot = [&] {
        auto* add = qobject_cast<QPushButton*>(TevUtil::FindControl(customPage, CCustomGraphPPG::IDC_ADD));
        ASSERT_NE(add, nullptr);
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Space);
    };
    // The cases share one window and build on each other: the orientation accepted in the second
    // is what the cancelled third must return to, and the last adds its plot to what the others
    // left.
    const struct Case {
        const char* name;
        UINT command;     // the tab's command, then Customise; 0: a custom graph's own Properties
        QStringList tabs; // the sheet's pages
        int page;         // the page the user changes; -1 none
        std::function<void()> change;
        bool accept;
        bool rebuilt; // the custom graphs made anew
        int updates;  // the views told
    } cases[] = {
        {"active graph, nothing changed",
         ID_ENZ_GRAPH_ACTIVE,
         {"Graph", "Custom graph", "Axis"},
         -1,
         {},
         true,
         false,
         0},
        {"active graph, orientation",
         ID_ENZ_GRAPH_ACTIVE,
         {"Graph", "Custom graph", "Axis"},
         1,
         nextOrientation,
         true,
         true,
         1},
        {"overlay graph, orientation cancelled",
         ID_ENZ_GRAPH_OVERLAY,
         {"Graph", "Custom graph", "Axis"},
         1,
         nextOrientation,
         false,
         false,
         0},
        {"overlay graph, original axes with information",
         ID_ENZ_GRAPH_OVERLAY,
         {"Graph", "Custom graph", "Axis"},
         2,
         originalAxes,
         true,
         true,
         1},
        {"custom graph, a plot added", 0, {"Graph", "Custom graph"}, 1, addPlot, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CKineticsGraphView::CustomDefinition> definitions = view->GetCustomDefinitions();
        const int orientation = view->GetOrientation();
        const bool info = axisPage->m_bShowInfo != FALSE;
        // Watched even when the sheet belongs to a fixed graph, because the lent pages change the
        // whole view: a new orientation or axis type rebuilds the custom graphs too.
        QPointer<CMMCustomGraph> custom = view->GetCustomGraphs().at(0).data();
        SpectrumGraph::CSpectrumGraph* control = nullptr;
        if (c.command) {
            // The tab is chosen first, since Customise works on the graph that is showing.
            frame->OnCommand(c.command);
            control = controlOf(view->GetActiveControl());
            ASSERT_NE(control, nullptr);
            frame->OnCommand(ID_ENZ_GRAPH_CUSTOMIZE);
        } else {
            frame->OnCommand(ID_ENZ_GRAPH_CUSTOM);
            control = controlOf(custom.data());
            ASSERT_NE(control, nullptr);
            // The Customise command is disabled on the custom tab, so the control is asked
            // directly.
            control->Customize(); // its menu's Properties
        }
        QPointer<QDialog> sheet = sheetOf(control);
        ASSERT_FALSE(sheet.isNull());
        QStringList wanted;
        for (const QString& t : c.tabs)
            wanted << t;
        EXPECT_EQ(tabsOf(sheet), wanted);
        if (c.page >= 0) {
            // Brings the page to the front before the change, because its controls need the
            // keyboard focus.
            sheet->findChild<QTabWidget*>()->setCurrentIndex(c.page);
            c.change();
            if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty())
                sheet->grab().save(QDir(dir).filePath(QStringLiteral("kinetics-enzyme-sheet-%1-%2.png")
                                                          .arg(c.command ? c.command : 200)
                                                          .arg(c.page)));
        }
        // Set up just before the sheet closes, so it counts the updates that closing brings about
        // and nothing from opening it.
        QSignalSpy views(doc, &CKineticsDoc::viewsUpdated);
        if (c.accept)
            sheet->accept();
        else
            sheet->reject();
        // The view takes over the applied pages after the sheet has closed, so pending events are
        // handled first. The sheet and the replaced graphs are gone only once their deferred
        // deletions have run, and the QPointer checks below rely on that.
        QCoreApplication::sendPostedEvents();
        flushDeletes();
        EXPECT_TRUE(sheet.isNull());
        EXPECT_EQ(views.size(), c.updates);
        EXPECT_EQ(custom.isNull(), c.rebuilt);
        // The pages are the view's again, hidden, and hold what the view holds.
        EXPECT_EQ(customPage->parentWidget(), nullptr);
        EXPECT_EQ(axisPage->parentWidget(), nullptr);
        // After a cancelled sheet this shows that the page dropped the user's choice and went back
        // to the view's values.
        EXPECT_EQ(customPage->GetOrientation(), view->GetOrientation());
        EXPECT_EQ(customPage->GetElementCount(), int(view->GetCustomDefinitions().size()));
        // True for the second case alone. The third is cancelled, and the last changes page 1 as
        // well but has no command, since it adds a plot and leaves the orientation.
        const bool orientationChanged = c.change && c.page == 1 && c.accept && c.command;
        EXPECT_EQ(view->GetOrientation() != orientation, orientationChanged);
        EXPECT_EQ(view->GetCustomDefinitions().size(), definitions.size() + (c.command ? 0 : 1));
        if (c.page == 2) {
            EXPECT_FALSE(info);
            EXPECT_EQ(doc->GetEnzyme().GetEnzOverlayGraph(0)->GetPlot().axisType, 0);
            EXPECT_TRUE(doc->GetEnzyme().GetEnzOverlayGraph(0)->GetPlot().showInfo);
        }
    }
    // Every custom graph lends the "Custom graph" page, every fixed graph both.
    for (const auto& graph : view->GetCustomGraphs())
        EXPECT_EQ(graph->GetPropertyPageCount(), 1);
    // The fixed graphs lend the "Axis" page as well, which a custom graph has no use for because
    // its definition carries its own axis type.
    for (UINT id = 100; id <= 105; ++id)
        EXPECT_EQ(view->GraphById(id)->GetPropertyPageCount(), 2) << id;
}

// The graph controls' events 2-4, 6 and 9-11, each from the graphs that send it.
TEST_F(KineticsGraphViewTest, TheGraphsEventsScaleStoreLooksReplotAndFitTheirSets)
{
    open();
    const QString name = addFittedSet();
    doc->SetEnzymeGraphState(0, 0);
    // The graphs take up the new set with this update; without it there would be nothing to
    // recolour or re-plot.
    emit doc->viewsUpdated(CKineticsGraphView::kHintEnzyme);
    CMMCustomGraph* single = doc->GetEnzyme().GetEnzActiveGraph(0);
    CMMCustomGraph* overlay = doc->GetEnzyme().GetEnzOverlayGraph(0);
    // Serves the null check alone. The cases fetch the custom graph from the view each time,
    // because applying the axes further down makes it anew.
    CMMCustomGraph* custom = view->GetCustomGraphs().at(0).data();
    ASSERT_TRUE(single && overlay && custom);
    CKineDataBase* found = nullptr;
    ASSERT_TRUE(doc->GetEnzymeManager(0)->FindDataSet(name, &found));
    // The manager keeps ownership; the cases read the stored looks through this pointer.
    auto* set = dynamic_cast<CMMBaseDataSet*>(found);
    ASSERT_NE(set, nullptr);
    // The colour a graph draws the set in, as against pointsColour, which reads the one stored in
    // the set. Comparing the two tells a look that was stored from one that was also passed on to
    // the other graphs. It stays -1 if the graph doesn't fill it in.
    const auto colourIn = [&](CMMCustomGraph* graph) {
        long kind = 0, colour = -1;
        graph->GetDataAttributes(name, &kind, &colour, nullptr, nullptr, nullptr, nullptr);
        return colour;
    };
    const auto pointsColour = [&] {
        CGraphAttribute a;
        set->GetNodAttribute(a);
        return long(a.m_lColour1);
    };
    // The x values of the fitted curve show the range it was computed over. The vector is empty
    // when the graph has no such curve.
    const auto lineX = [&](CMMCustomGraph* graph) {
        std::vector<double> x, y;
        LONG count = 0;
        graph->graph()->GetDataArrays((name + "_L").toUtf8().constData(), &x, &y, &count);
        return x;
    };
    const auto recolour = [&](CMMCustomGraph* graph, long colour) {
        // The qualified name calls CSpectrum's own version, past any override in the graph's
        // class. The colour is set on the graph, and the signal fired afterwards has to carry it
        // further.
        ASSERT_TRUE(graph->Spectrum::CSpectrum::SetDataAttributes(name, colour, 1, 1, 1, colour));
    };
    // Held as a variable because constData() points into it, and the cases use it long after this
    // line.
    const QByteArray key = name.toUtf8();
    // Each case prepares a graph, sends its control's signal and checks the outcome, with pending
    // events handled before the check.
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> fire;
        std::function<void()> check;
    };
    // The signals carry the sender's identifier: 100 for the single graph, 103 for the overlay
    // graph, 200 for the first custom graph. Each recolouring uses a different colour, so a value
    // left over from an earlier case can't satisfy a later check.
    const Case cases[] = {
        {"2 from the overlay graph: its ranges become its sets' union", [&] { overlay->SetXRange(50, 60); },
         [&] { emit controlOf(overlay)->autoScaleRequested(103); },
         [&] {
             // The x axis was moved to 50 to 60, far from the set's concentrations of 0.5 to 4, so
             // agreement with the union means that the axis really was scaled again.
             AxisRanges u;
             overlay->GetUnionRanges(u);
             double x0 = 0, x1 = 0;
             overlay->graph()->GetXRange(&x0, &x1);
             EXPECT_DOUBLE_EQ(x0, u.xMin);
             EXPECT_DOUBLE_EQ(x1, u.xMax);
         }},
        {"3 from the overlay graph: its looks go into the set", [&] { recolour(overlay, 0x00FF00); },
         [&] { emit controlOf(overlay)->axesChanged(103); }, [&] { EXPECT_EQ(pointsColour(), 0x00FF00); }},
        {"4 from the overlay graph: likewise", [&] { recolour(overlay, 0x0080FF); },
         [&] { emit controlOf(overlay)->displayOptionsChanged(103); },
         [&] { EXPECT_EQ(pointsColour(), 0x0080FF); }},
        {"6 from the overlay graph: the single and custom graphs draw the set so",
         [&] { recolour(overlay, 0x123456); },
         [&] { emit controlOf(overlay)->dataAttributesChanged(103, name); },
         [&] {
             // First the set itself, then the two graphs that didn't send the signal.
             EXPECT_EQ(pointsColour(), 0x123456);
             EXPECT_EQ(colourIn(single), 0x123456);
             EXPECT_EQ(colourIn(view->GetCustomGraphs().at(0).data()), 0x123456);
         }},
        {"6 from the single graph: the overlay graph draws the set so", [&] { recolour(single, 0x654321); },
         [&] { emit controlOf(single)->dataAttributesChanged(100, name); },
         [&] {
             EXPECT_EQ(pointsColour(), 0x654321);
             EXPECT_EQ(colourIn(overlay), 0x654321);
         }},
        {"6 from a custom graph: the Michaelis-Menten graphs draw the set so",
         [&] { recolour(view->GetCustomGraphs().at(0).data(), 0x0000C0); },
         [&] { emit controlOf(view->GetCustomGraphs().at(0).data())->dataAttributesChanged(200, name); },
         [&] {
             EXPECT_EQ(pointsColour(), 0x0000C0);
             EXPECT_EQ(colourIn(single), 0x0000C0);
             EXPECT_EQ(colourIn(overlay), 0x0000C0);
         }},
        {"9 from the overlay graph: the set re-plotted at its own ranges",
         [&] { overlay->graph()->SetDataXRange(key.constData(), 0.25, 3.0); },
         [&] { emit controlOf(overlay)->dataSettingsChanged(103, name); },
         [&] {
             // The curve is computed anew over the set's own range, with 101 points whose ends
             // fall on 0.25 and 3.
             const std::vector<double> x = lineX(overlay);
             ASSERT_EQ(x.size(), 101u);
             EXPECT_NEAR(x.front(), 0.25, 1e-12);
             EXPECT_NEAR(x.back(), 3.0, 1e-12);
             double x0 = 0, x1 = 0; // still the set's own, for the stacked display
             overlay->graph()->GetDataXRange(key.constData(), &x0, &x1);
             EXPECT_EQ(std::pair(x0, x1), std::pair(0.25, 3.0));
         }},
        {"10 from the overlay graph: likewise",
         [&] { overlay->graph()->SetDataXRange(key.constData(), 0.5, 2.0); },
         [&] { emit controlOf(overlay)->dataVisibilityChanged(103, name); },
         [&] {
             const std::vector<double> x = lineX(overlay);
             ASSERT_EQ(x.size(), 101u);
             EXPECT_NEAR(x.back(), 2.0, 1e-12);
         }},
        {"10 from the single graph: nothing",
         [&] { single->graph()->SetDataXRange(key.constData(), 0.5, 2.0); },
         [&] { emit controlOf(single)->dataVisibilityChanged(100, name); },
         [&] {
             // The same range was set as in the case before, but here the curve must not end at 2:
             // the single graph does not re-plot on this signal.
             const std::vector<double> x = lineX(single);
             ASSERT_FALSE(x.empty());
             EXPECT_GT(std::abs(x.back() - 2.0), 1e-6);
         }},
        {"11 from the overlay graph: the set's own ranges fitted to it",
         [&] { overlay->graph()->SetDataXRange(key.constData(), 7, 9); },
         [&] { emit controlOf(overlay)->fitRequested(103, name); },
         [&] {
             AxisRanges r;
             // The range 7 to 9 misses the set altogether. The limits expected instead are the
             // ones that the set's own entry reports.
             ASSERT_TRUE(overlay->FindEntry(name)->GetAxisRanges(0, 0, r));
             double x0 = 0, x1 = 0;
             overlay->graph()->GetDataXRange(key.constData(), &x0, &x1);
             EXPECT_DOUBLE_EQ(x0, r.xMin);
             EXPECT_DOUBLE_EQ(x1, r.xMax);
         }},
    };
    // Original axes with the fit drawn, so the sets have their 101-point curves.
    view->GetAxisPage()->m_nAxisType = 0;
    view->GetAxisPage()->m_bShowInfo = TRUE;
    // Applied after the cases are defined but before the first one runs. Their lambdas capture by
    // reference and look at the graphs when called, so they meet the curves made here.
    view->OnGraphPagesApplied(1);
    QCoreApplication::sendPostedEvents();
    // Still one custom plot, so index 0 in the cases means the one default graph.
    ASSERT_EQ(view->GetCustomDefinitions().size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        c.fire();
        // Work that a signal only queues has to be finished before its result is read.
        QCoreApplication::sendPostedEvents();
        c.check();
    }
}

} // namespace
