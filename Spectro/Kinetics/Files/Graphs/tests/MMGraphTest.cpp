// The enzyme graphs: the elements and axis ranges of a data set worked out without a graph, the
// titles and labels, and the graph itself over the real spectrum graph control.
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"
#include "Spectro/Kinetics/Files/Graphs/MMGraphAxisPage.h"

#include "Common/TevUtil/DataExchange.h"

#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Kinetics;

// Four rows on v = 2 [S] / (1 + [S]): Vmax 2, Km 1.
std::unique_ptr<CMMDataSet> michaelisMenten(bool fitted)
{
    // Rates for the four rows are 2/3, 1, 4/3 and 1.6. The points lie exactly on the curve, so a
    // fit must give back Vmax 2 and Km 1, and the tests below can work out their expected numbers
    // by hand.
    auto set = std::make_unique<CMMDataSet>();
    const double s[] = {0.5, 1.0, 2.0, 4.0};
    for (double x : s)
        set->AddActivityData(QStringLiteral("r%1").arg(x), x, 0.0, 2.0 * x / (1.0 + x), 1);
    // Fits the set once for each transformation, 0 to 3; without these calls the set has rows but
    // no fit.
    for (int plot = 0; fitted && plot < 4; ++plot)
        set->Update(plot);
    // Shown from the start; the PlotAll test sets the flag to 0 to hide a set.
    set->SetShowHideFlag(1);
    return set;
}

// Sums up the elements as name and number of points, such as "A:4 A_L:101", so that a case can
// state names, order and sizes in one string. No elements give an empty string.
QString describe(const std::vector<EnzymeElement>& elements)
{
    QStringList parts;
    for (const EnzymeElement& e : elements)
        parts << QStringLiteral("%1:%2").arg(e.name).arg(e.x.size());
    return parts.join(QLatin1Char(' '));
}

TEST(EnzymeGraphElements, EachPlotGetsItsPointsCurveOrLineAndMarks)
{
    const auto fitted = michaelisMenten(true);
    const auto unfitted = michaelisMenten(false);
    const AxisRanges ranges{0.0, 5.0, 0.0, 3.0};
    struct Case {
        const char* name;
        const CMMBaseDataSet* set;
        // In order: graph type, axis type, transformation, information flag. {0, 1, 2, false} is a
        // Michaelis-Menten graph on converted axes with Woolf's transformation and no marks.
        EnzymePlot plot;
        AxisRanges ranges;
        bool built;
        const char* elements;
    };
    // The suffix _L is the fit: a curve of 101 points on original axes, a line of 2 on converted
    // ones. Without a fit it is still there but empty, whereas an X range wholly below 0 drops it
    // and keeps the marks. An unknown axis type leaves an empty points element and still succeeds;
    // a data set of the wrong class for the type fails and yields nothing.
    const Case cases[] = {
        {"no fit, original, information", unfitted.get(), {0, 0, 0, true}, ranges, true, "A:4 A_L:0"},
        {"no fit, converted", unfitted.get(), {0, 1, 0, false}, ranges, true, "A:4 A_L:0"},
        {"no fit, original, no information", unfitted.get(), {0, 0, 0, false}, ranges, true, "A:4"},
        {"fitted, original, information",
         fitted.get(),
         {0, 0, 0, true},
         ranges,
         true,
         "A:4 A_L:101 AVMax:2 AKm:3"},
        {"fitted, original, no information", fitted.get(), {0, 0, 1, false}, ranges, true, "A:4"},
        {"X range below 0", fitted.get(), {0, 0, 0, true}, {-3.0, -1.0, 0.0, 3.0}, true, "A:4 AVMax:2 AKm:3"},
        {"fitted, converted", fitted.get(), {0, 1, 2, false}, ranges, true, "A:4 A_L:2"},
        {"another axis type", fitted.get(), {0, 2, 0, true}, ranges, true, "A:0"},
        {"not the type's class", fitted.get(), {1, 0, 0, true}, ranges, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new vector for each case, so the refused case shows that nothing was added.
        std::vector<EnzymeElement> elements;
        EXPECT_EQ(BuildEnzymeElements(c.set, QStringLiteral("A"), 0x0000FF, c.plot, c.ranges, elements),
                  c.built);
        EXPECT_EQ(describe(elements), QString::fromLatin1(c.elements));
    }

    // The values: original points, the curve on the fit, Vmax and Km marks, the converted line.
    std::vector<EnzymeElement> e;
    ASSERT_TRUE(BuildEnzymeElements(fitted.get(), QStringLiteral("A"), 0x0000FF, {0, 0, 0, true}, ranges, e));
    EXPECT_EQ(e[0].x, (std::vector<double>{0.5, 1.0, 2.0, 4.0}));
    // 101 points cover the X range in 100 equal steps, so index 100 sits on its upper end, 5,
    // where v = 2 * 5 / (1 + 5).
    EXPECT_DOUBLE_EQ(e[1].x[100], 5.0);
    EXPECT_NEAR(e[1].y[100], 2.0 * 5.0 / 6.0, 1e-9);
    // The Vmax mark is a level line at 2 across the whole X range.
    EXPECT_NEAR(e[2].y[0], 2.0, 1e-9);
    EXPECT_EQ(e[2].x, (std::vector<double>{0.0, 5.0}));
    // The Km mark has its corner at Km and half of Vmax, here (1, 1), and then drops to the X
    // axis.
    EXPECT_NEAR(e[3].x[1], 1.0, 1e-9);
    EXPECT_NEAR(e[3].y[1], 1.0, 1e-9);
    EXPECT_EQ(e[3].y[2], 0.0);
    // Default looks: points kind 1, markers and no line, marker 1; the curve kind 0; marks kind 2
    // and 3, dotted.
    const std::pair<unsigned, long> looks[] = {{1, 4}, {0, 0}, {2, 2}, {3, 2}};
    // Elements come in the order points, curve, Vmax mark, Km mark, and the four take the colour
    // passed in.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].attribute.m_uStyle, looks[i].first);
        EXPECT_EQ(e[i].attribute.m_lValue3, looks[i].second);
        EXPECT_EQ(e[i].attribute.m_lColour1, 0x0000FF);
    }
    EXPECT_EQ(e[0].attribute.m_lValue6, 1);
    // A look the data set holds wins.
    CGraphAttribute own;
    // Differs from the default curve in colour and other values, so equality below can't come
    // about by chance.
    own.SetGraphAttribute(0, 0x00FF00, 1, 3, 0x00FF00, 0);
    fitted->SetCurveAttribute(own);
    ASSERT_TRUE(
        BuildEnzymeElements(fitted.get(), QStringLiteral("A"), 0x0000FF, {0, 1, 0, false}, ranges, e));
    // The vector is reused from the call above, and its old elements have been replaced: index 1
    // is now the two-point converted line.
    EXPECT_EQ(e[1].attribute, own);
    // Lineweaver-Burk: 1/v = 0.5 / [S] + 0.5.
    EXPECT_NEAR(e[0].x[0], 2.0, 1e-9);
    // The first row has [S] = 0.5 and v = 2/3, giving 1/[S] = 2 and 1/v = 1.5.
    EXPECT_NEAR(e[0].y[0], 1.5, 1e-9);
    // The line runs over the X range given, 0 to 5, and not over the data: 0.5 * 0 + 0.5 = 0.5 and
    // 0.5 * 5 + 0.5 = 3.
    EXPECT_NEAR(e[1].y[0], 0.5, 1e-9);
    EXPECT_NEAR(e[1].y[1], 3.0, 1e-9);
}

// Works through the margins by hand: 0.2 of the span is added at each end, except that X on
// original axes starts at 0 and ends at 1.2 times the largest [S].
TEST(EnzymeGraphElements, RangesShowTheDataTheFitAndTheLinesCrossingWithAMargin)
{
    const auto fitted = michaelisMenten(true);
    const auto unfitted = michaelisMenten(false);
    const CMMDataSet empty;
    struct Case {
        const char* name;
        const CMMBaseDataSet* set;
        EnzymePlot plot;
        bool answer;
        AxisRanges expected;
    };
    // The lowest rate is 2/3. With information shown the top is Vmax, 2, so the span is 4/3;
    // without it the top is the highest measured rate, 1.6.
    const double vLow = 2.0 / 3.0, vSpan = 2.0 - vLow;
    const Case cases[] = {
        // X from 0 to 1.2 times the largest [S]; Y over v and Vmax.
        {"original with information",
         fitted.get(),
         {0, 0, 0, true},
         true,
         {0.0, 4.8, vLow - 0.2 * vSpan, 2.0 + 0.2 * vSpan}},
        {"original without",
         fitted.get(),
         {0, 0, 0, false},
         true,
         {0.0, 4.8, vLow - 0.2 * (1.6 - vLow), 1.6 + 0.2 * (1.6 - vLow)}},
        // 1/[S] from 0.25 to 2, widened to the crossing at -1; the line's ends give Y.
        {"converted, crossing left of the data",
         fitted.get(),
         {0, 1, 0, false},
         true,
         {-1.6, 2.6, -0.3, 1.8}},
        {"converted without a fit",
         unfitted.get(),
         {0, 1, 0, false},
         true,
         {0.25 - 0.35, 2.0 + 0.35, 0.625 - 0.175, 1.5 + 0.175}},
        {"no rows", &empty, {0, 0, 0, true}, false, {0.0, 1.0, 0.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AxisRanges r;
        // With no rows the answer is false, and the ranges still read 0 to 1 on both axes.
        EXPECT_EQ(EnzymeAxisRanges(*c.set, c.plot, r), c.answer);
        EXPECT_NEAR(r.xMin, c.expected.xMin, 1e-9);
        EXPECT_NEAR(r.xMax, c.expected.xMax, 1e-9);
        EXPECT_NEAR(r.yMin, c.expected.yMin, 1e-9);
        EXPECT_NEAR(r.yMax, c.expected.yMax, 1e-9);
    }
}

TEST(EnzymeGraphElements, TitlesAndLabelsFollowTheTypeAxesAndTransformation)
{
    struct Case {
        EnzymePlot plot;
        const char *title, *x, *y;
    };
    // The transformation shows in the title even on original axes, where the labels ignore it.
    // Type 1 is called Dixon on converted axes alone. A transformation of 4 loses the bracketed
    // part and both labels, and type 3 loses its name but keeps the bracketed part.
    const Case cases[] = {
        {{0, 0, 0, false}, "Michaelis-Menten Graph (L-B)", "[S]", "v"},
        {{0, 1, 0, false}, "Michaelis-Menten Graph (L-B)", "1/[S]", "1/v"},
        {{0, 1, 1, false}, "Michaelis-Menten Graph (Hanes)", "[S]", "[S]/v"},
        {{0, 1, 2, false}, "Michaelis-Menten Graph (Woolf)", "v/[S]", "v"},
        {{0, 1, 3, false}, "Michaelis-Menten Graph (E-H)", "v", "v/[S]"},
        {{1, 0, 0, false}, "Inhibitor Graph (L-B)", "[I]", "v"},
        {{1, 1, 0, false}, "Dixon Graph (L-B)", "[I]", "1/v"},
        {{2, 0, 2, false}, "Hill Graph (Woolf)", "[S]", "v"},
        {{2, 1, 2, false}, "Hill Graph (Woolf)", "log[S]", "log(v/(Vmax-v))"},
        {{0, 1, 4, false}, "Michaelis-Menten Graph", "", ""},
        {{3, 0, 0, false}, " (L-B)", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(EnzymeGraphTitle(c.plot), QString::fromLatin1(c.title));
        EXPECT_EQ(EnzymeXLabel(c.plot), QString::fromLatin1(c.x));
        EXPECT_EQ(EnzymeYLabel(c.plot), QString::fromLatin1(c.y));
    }
}

TEST(EnzymeGraphElements, CustomGraphsAreStackedSideBySideOrTiled)
{
    struct Case {
        int orientation, count, columns, rows;
    };
    // Orientation 0 is one column, 1 is one row, and 2 tiles in up to two columns with up to three
    // rows. Two tiled graphs still share one column; three already need 2 x 2. No graphs, or seven
    // tiled ones, give a single cell.
    const Case cases[] = {{0, 3, 1, 3}, {0, 0, 1, 1}, {1, 4, 4, 1}, {2, 1, 1, 1}, {2, 2, 1, 2},
                          {2, 3, 2, 2}, {2, 4, 2, 2}, {2, 5, 2, 3}, {2, 6, 2, 3}, {2, 7, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.count);
        int columns = 0, rows = 0;
        CustomGraphGrid(c.orientation, c.count, columns, rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
    }
    // Three tiled in 2 x 2: the third lower left, the lower right cell stays empty.
    const QRect area(7, 30, 401, 300);
    // Cell sizes are whole numbers: 401 / 2 gives 200, and the odd pixel stays unused at the
    // right.
    EXPECT_EQ(CustomGraphCell(area, 2, 2, 0), QRect(7, 30, 200, 150));
    EXPECT_EQ(CustomGraphCell(area, 2, 2, 2), QRect(7, 180, 200, 150));
    // Cells are counted along the rows, so index 5 in two columns is column 1, row 2: x = 7 + 200,
    // y = 30 + 2 * 100.
    EXPECT_EQ(CustomGraphCell(area, 2, 3, 5), QRect(207, 230, 200, 100));
}

// Creates a graph with a real control but does not initialise it, so that a test can choose the
// axes or check what happens before InitGraph.
class MMCustomGraphTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        SpectrumGraph::CSpectrumGraph::registerClass();
        host.resize(300, 200);
        // The graph is a child of the host, which deletes it; the fixture has no delete of its
        // own.
        graph = new CMMCustomGraph(&host);
        ASSERT_TRUE(graph->Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 300, 200), &host, 23250));
    }
    QStringList names() const
    {
        QStringList out;
        graph->GetDataNames(&out);
        return out;
    }

    QWidget host;
    CMMCustomGraph* graph = nullptr;
};

TEST_F(MMCustomGraphTest, PlotAllDrawsEveryEntryWithItsMarksGroupsItAndHidesAHiddenSet)
{
    auto a = michaelisMenten(true), b = michaelisMenten(true);
    b->SetShowHideFlag(0);
    // The runtime class must be the enzyme entry; the general entry class is refused.
    EXPECT_FALSE(graph->AddGraphData(QStringLiteral("A"), RUNTIME_CLASS(CGraphDataInfo), 1, 0, a.get()));
    ASSERT_TRUE(graph->AddGraphData(QStringLiteral("A"), RUNTIME_CLASS(CMMGraphDataInfo), 1, 0, a.get()));
    ASSERT_TRUE(
        graph->AddGraphData(QStringLiteral("B"), RUNTIME_CLASS(CMMGraphDataInfo), 0, 0x00FF00, b.get()));
    // Entries can be added before InitGraph, but plotting them then fails and leaves the control
    // empty.
    EXPECT_FALSE(graph->PlotAll(TRUE));
    EXPECT_TRUE(names().isEmpty());

    // After TRUE come type 0, original axes, transformation 0 and information on, which is why
    // each set below brings its curve and both marks.
    ASSERT_TRUE(graph->InitGraph(TRUE, 0, 0, 0, TRUE, 8));
    ASSERT_TRUE(graph->AddGraphData(QStringLiteral("A"), RUNTIME_CLASS(CMMGraphDataInfo), 1, 0, a.get()));
    ASSERT_TRUE(
        graph->AddGraphData(QStringLiteral("B"), RUNTIME_CLASS(CMMGraphDataInfo), 0, 0x00FF00, b.get()));
    // The ranges are set before PlotAll because the curve and the Vmax mark are worked out across
    // the X range.
    graph->SetXRange(0.0, 5.0);
    graph->SetYRange(0.0, 3.0);
    ASSERT_TRUE(graph->PlotAll(TRUE));
    // Entries follow one another in the order added, each with its points, curve, Vmax and Km. The
    // hidden set B is plotted too, with its elements not shown.
    EXPECT_EQ(names(), (QStringList{"A", "A_L", "AVMax", "AKm", "B", "B_L", "BVMax", "BKm"}));
    EXPECT_TRUE(graph->IsDataSetShown(QStringLiteral("A_L")));
    EXPECT_FALSE(graph->IsDataSetShown(QStringLiteral("B")));
    EXPECT_FALSE(graph->IsDataSetShown(QStringLiteral("BKm")));

    // The points' kind and colours with the curve's look; the palette's first colour for A.
    long v[6] = {};
    // Asked for as "b" although added as "B": the name is matched without regard to case.
    ASSERT_TRUE(graph->GetDataSetAttributes(QStringLiteral("b"), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ(v[1], 0x00FF00);
    EXPECT_EQ(v[5], 0x00FF00);
    ASSERT_TRUE(graph->GetDataSetAttributes(QStringLiteral("A"), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ(v[5], long(graph->GetColor(0)));

    // A colour the user chose in the graph goes back into the element.
    ASSERT_TRUE(graph->SetDataAttributes(QStringLiteral("A_L"), 0xFF0000, 1, 2, 0, 0xFF0000));
    ASSERT_TRUE(graph->UpdateElementAttributes());
    CMMGraphDataInfo* entry = graph->FindEntry(QStringLiteral("A"));
    ASSERT_NE(entry, nullptr);
    CGraphAttribute curve;
    // Element 1 is the curve, A_L. Its kind stays 0, since the new look changes the other values
    // and not the kind.
    entry->m_elements[1]->GetAttribute(curve);
    EXPECT_EQ(curve.m_lColour1, 0xFF0000);
    EXPECT_EQ(curve.m_lValue4, 2);
    EXPECT_EQ(curve.m_uStyle, 0u);

    // Both sets give the same ranges; the union is theirs.
    AxisRanges u;
    ASSERT_TRUE(graph->GetUnionRanges(u));
    EXPECT_DOUBLE_EQ(u.xMax, 4.8);
    EXPECT_DOUBLE_EQ(u.xMin, 0.0);

    // Plotted again (after new ranges): the graph takes the rebuilt elements.
    graph->SetXRange(0.0, 10.0);
    ASSERT_TRUE(graph->PlotAll(TRUE));
    std::vector<double> x, y;
    long count = 0;
    ASSERT_TRUE(graph->GetDataArrays(QStringLiteral("A_L"), &x, &y, &count));
    // Stops the test before x[100] could be read from too short an array.
    ASSERT_EQ(count, 101);
    EXPECT_DOUBLE_EQ(x[100], 10.0);
    EXPECT_NEAR(y[100], 20.0 / 11.0, 1e-9);

    // Refitted at its own ranges, the set is drawn again with its elements, and the control keeps
    // those ranges as the set's own (the stacked display draws it in them).
    ASSERT_TRUE(graph->FitDataSet(QStringLiteral("A")));
    // Still two sets of four: the refitted elements take the place of the old ones.
    EXPECT_EQ(names().size(), 8);
    AxisRanges own;
    ASSERT_TRUE(graph->FindEntry(QStringLiteral("A"))->GetAxisRanges(0, 0, own));
    double lo = 0, hi = 0;
    ASSERT_TRUE(graph->graph()->GetDataXRange("A", &lo, &hi));
    EXPECT_EQ(std::pair(lo, hi), std::pair(own.xMin, own.xMax));
    ASSERT_TRUE(graph->graph()->GetDataYRange("A", &lo, &hi));
    EXPECT_EQ(std::pair(lo, hi), std::pair(own.yMin, own.yMax));
    EXPECT_FALSE(graph->FitDataSet(QStringLiteral("none")));
}

TEST_F(MMCustomGraphTest, ASetCopiedIntoAnotherGraphKeepsItsLookAndOutlivesTheSource)
{
    auto a = michaelisMenten(true);
    ASSERT_TRUE(graph->InitGraph(TRUE, 0, 1, 0, FALSE, 8));
    ASSERT_TRUE(
        graph->AddGraphData(QStringLiteral("A"), RUNTIME_CLASS(CMMGraphDataInfo), 0, 0x123456, a.get()));
    // Plotted first so that the source has its points and line to copy.
    ASSERT_TRUE(graph->PlotAll(TRUE));
    auto* other = new CMMCustomGraph(&host);
    ASSERT_TRUE(other->Create(QString(), Spectrum::kStyleVisible, QRect(0, 0, 300, 200), &host, 23251));
    ASSERT_TRUE(other->InitGraph(TRUE, 0, 1, 0, FALSE, 12));
    ASSERT_TRUE(other->CopyDataSet(QStringLiteral("A"), graph));
    // An unknown name counts as success and adds nothing, unlike the time-course graph, which
    // answers FALSE; the two names read below confirm that nothing came in.
    EXPECT_TRUE(other->CopyDataSet(QStringLiteral("none"), graph));
    // The source goes before the copy is read, so arrays or looks still shared with it would show
    // up here.
    delete graph;
    graph = nullptr;
    QStringList copied;
    other->GetDataNames(&copied);
    EXPECT_EQ(copied, (QStringList{"A", "A_L"}));
    long v[6] = {};
    ASSERT_TRUE(other->GetDataAttributes(QStringLiteral("A_L"), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ(v[1], 0x123456);
    std::vector<double> x, y;
    long count = 0;
    ASSERT_TRUE(other->GetDataArrays(QStringLiteral("A"), &x, &y, &count));
    EXPECT_EQ(count, 4);
    // The copied values are the converted ones: [S] = 0.5 gives 1/v = 1.5.
    EXPECT_NEAR(y[0], 1.5, 1e-9);
}

} // namespace

namespace {

// Leaves activation to the test, because the page's values have to be set before OnSetActive loads
// them into the controls.
class AxisPageTest : public Testing::TempEnvTest {
protected:
    template <class T> T* item(UINT id) const
    {
        return qobject_cast<T*>(TevUtil::FindControl(&page, int(id)));
    }
    CMMGraphAxisPPG page;
};

TEST_F(AxisPageTest, TheInformationBoxIsOnlyForOriginalAxesAndCancelGivesBackTheViewsValues)
{
    page.m_nAxisType = 1;
    page.m_bShowInfo = TRUE;
    // Fills the controls from the members and remembers the values for Cancel.
    page.OnSetActive();
    auto* axis = item<QComboBox>(CMMGraphAxisPPG::IDC_AXIS_TYPE);
    auto* info = item<QCheckBox>(CMMGraphAxisPPG::IDC_SHOW_INFO);
    ASSERT_TRUE(axis && info);
    EXPECT_EQ(axis->currentText(), QStringLiteral("Converted"));
    // On converted axes the box is greyed out but keeps its tick, so the choice is still there
    // when the user goes back to original axes.
    EXPECT_TRUE(info->isChecked());
    EXPECT_FALSE(info->isEnabled());
    axis->setCurrentIndex(0);
    EXPECT_TRUE(info->isEnabled());
    info->setChecked(false);
    // The members follow the controls at once, without waiting for the page to be left.
    EXPECT_EQ(page.m_nAxisType, 0);
    EXPECT_FALSE(page.m_bShowInfo);
    page.OnCancel();
    EXPECT_EQ(page.m_nAxisType, 1);
    EXPECT_TRUE(page.m_bShowInfo);
    // Shown again with other values: Cancel gives back those.
    page.m_nAxisType = 0;
    page.m_bShowInfo = FALSE;
    // The second activation replaces the remembered values, so the Cancel below ends at 0 and not
    // at the 1 remembered first.
    page.OnSetActive();
    EXPECT_TRUE(info->isEnabled());
    axis->setCurrentIndex(1);
    page.OnCancel();
    EXPECT_EQ(page.m_nAxisType, 0);
}

} // namespace
