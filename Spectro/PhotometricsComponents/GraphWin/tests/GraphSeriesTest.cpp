/*
 * Exercises the list of series in a graph and the label and highlight lists in a series, without
 * painting anything. A series is found by its name, and the tests check both the answer code of an
 * operation and the stored data afterwards, since a refused call must leave the series as they
 * were. Values come in as float or double arrays and are kept as the series' own floats. OneSeries
 * supplies the common starting point.
 */
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>

using namespace GraphWin;

namespace {

const QString kName = QStringLiteral("Standards");
const double kX[] = {1, 2, 3, 4};
const double kY[] = {10, 20, 30, 40};

// A graph with one series of four points on the left axis.
struct OneSeries {
    // Uses EXPECT because the ASSERT macros cannot be used in a constructor. The graph member is
    // already built when this body runs.
    OneSeries() { EXPECT_EQ(graph.AddPlotData(kName, 1, kX, kY, 4, 0x00FF00, 1, 3), GRAPH_OK); }
    CGraphPrv graph;
};

// Copies the stored floats into a vector so that a whole series can be compared at once; x picks
// the x values, otherwise the y values are taken.
std::vector<float> values(const CPlotData& s, bool x)
{
    const float* p = x ? s.x() : s.y();
    return std::vector<float>(p, p + s.m_nNumPoints);
}

} // namespace

TEST(GraphSeries, EveryOperationOnAnUnknownNameAnswersMinusFiveAndChangesNothing)
{
    // Differs from the existing name in its first letter alone, so a comparison that ignores case
    // would find the series and fail the test.
    const QString unknown = QStringLiteral("standards"); // names compare with case
    const float fx[] = {7, 8};
    DWORD c = 0, lc = 0;
    int lt = 0, lw = 0, ps = 0;
    const struct {
        const char* name;
        std::function<int(CGraphPrv&)> call;
    } cases[] = {
        {"update float", [&](CGraphPrv& g) { return g.UpdatePlotData(unknown, fx, fx, 0, 2); }},
        {"update double", [&](CGraphPrv& g) { return g.UpdatePlotData(unknown, kX, kX, 0, 2); }},
        {"remove", [&](CGraphPrv& g) { return g.RemovePlotData(unknown); }},
        {"get attributes", [&](CGraphPrv& g) { return g.GetPlotDataAttributes(unknown, c, lt, lw, ps, lc); }},
        {"set attributes", [&](CGraphPrv& g) { return g.SetPlotDataAttributes(unknown, 1, 1, 1, 1, 1); }},
    };
    for (const auto& op : cases) {
        SCOPED_TRACE(op.name);
        // A new graph for each operation, so that damage done by one cannot show up under the name
        // of the next.
        OneSeries f;
        EXPECT_EQ(op.call(f.graph), GRAPH_NO_SERIES);
        ASSERT_EQ(f.graph.series().size(), 1u);
        const CPlotData& s = *f.graph.FindPlotData(kName);
        EXPECT_EQ(values(s, false), (std::vector<float>{10, 20, 30, 40}));
        EXPECT_EQ(s.m_crColor, 0x00FF00u);
        EXPECT_EQ(s.m_nLineType, 1);
    }
}

TEST(GraphSeries, AddRefusesDuplicatesAndFlagsWithoutAnAxis)
{
    OneSeries f;
    const double other[] = {5, 5, 5, 5};
    EXPECT_EQ(f.graph.AddPlotData(kName, 1, other, other, 4, 0, 0, 0), GRAPH_SERIES_EXISTS);
    const float fo[] = {5, 5};
    // The float overload refuses a known name as well, even when the series is meant for the other
    // axis.
    EXPECT_EQ(f.graph.AddPlotData(kName, 2, fo, fo, 2, 0, 0, 0), GRAPH_SERIES_EXISTS);
    EXPECT_EQ(values(*f.graph.FindPlotData(kName), true), (std::vector<float>{1, 2, 3, 4}));
    // Flag 1 selects the left axis and flag 2 the right one. The value 4 holds neither and is
    // refused, while 2 | 8 below is accepted because an extra bit does no harm.
    EXPECT_EQ(f.graph.AddPlotData(QStringLiteral("none"), 4, other, other, 4, 0, 0, 0), GRAPH_INVALID_ARG);
    EXPECT_EQ(f.graph.AddPlotData(QStringLiteral("right"), 2 | 8, other, other, 4, 0, 0, 0), GRAPH_OK);
    EXPECT_EQ(f.graph.FindPlotData(QStringLiteral("right"))->m_nAxis, 1);
    EXPECT_EQ(f.graph.FindPlotData(QStringLiteral("none")), nullptr);
    // In this mode a series must have a colour entry under its name, so the explicit colour does
    // not help and the add fails.
    ASSERT_EQ(f.graph.SetGraphColorsMode(COLORS_MATCHING), GRAPH_OK);
    EXPECT_EQ(f.graph.AddPlotData(QStringLiteral("no entry"), 1, other, other, 4, 0, 0, 0),
              GRAPH_NO_MATCHING_COLOR);
    // The first series and "right" remain; none of the refused calls left an entry behind.
    EXPECT_EQ(f.graph.series().size(), 2u);
}

TEST(GraphSeries, ValuesBeyondTheFloatRangeBecomeLargeFloats)
{
    const double inf = std::numeric_limits<double>::infinity();
    // FLT_MAX would fit into a float but is still brought down to the limit, as are infinities
    // with their sign. NaN passes through unchanged, and it marks a missing point.
    const double x[] = {DBL_MAX, FLT_MAX, -DBL_MAX, -inf, std::nan(""), 2.5};
    const double y[] = {DBL_MAX, inf, -FLT_MAX, -DBL_MAX, 1.0, std::nan("")};
    CGraphPrv graph;
    ASSERT_EQ(graph.AddPlotData(kName, 1, x, y, 6, 0, 0, 0), GRAPH_OK);
    const CPlotData& s = *graph.FindPlotData(kName);
    // The limits differ by axis: about a twentieth of FLT_MAX for x and about a millionth of it
    // for y.
    const float bigX = 1.7014117e37f, bigY = 3.4028233e32f;
    uint32_t bits;
    // Checks that the decimal literals round to the exact floats meant, as the comparisons below
    // are exact. Copying the bytes avoids reading a float through a pointer to another type.
    std::memcpy(&bits, &bigX, 4);
    EXPECT_EQ(bits, 0x7D4CCCCCu);
    std::memcpy(&bits, &bigY, 4);
    EXPECT_EQ(bits, 0x758637BCu);
    EXPECT_EQ(s.x()[0], bigX);
    EXPECT_EQ(s.x()[1], bigX);
    EXPECT_EQ(s.x()[2], -bigX);
    EXPECT_EQ(s.x()[3], -bigX);
    EXPECT_TRUE(std::isnan(s.x()[4]));
    EXPECT_EQ(s.x()[5], 2.5f);
    EXPECT_EQ(s.y()[0], bigY);
    EXPECT_EQ(s.y()[1], bigY);
    EXPECT_EQ(s.y()[2], -bigY);
    EXPECT_EQ(s.y()[3], -bigY);
    EXPECT_TRUE(std::isnan(s.y()[5]));
}

TEST(GraphSeries, UpdatesCopyFromTheStartIndex)
{
    OneSeries f;
    const double x[] = {0, 0, 5, 6, 7}, y[] = {0, 0, 50, 60, 70};
    // The start index applies to the arrays passed in, not to the stored series. Elements 2 to 4
    // are taken, the two leading zeros are skipped, and the three values replace the old four from
    // index 0 on.
    ASSERT_EQ(f.graph.UpdatePlotData(kName, x, y, 2, 3), GRAPH_OK);
    const CPlotData& s = *f.graph.FindPlotData(kName);
    EXPECT_EQ(s.m_nStartIndex, 0);
    EXPECT_EQ(values(s, true), (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(values(s, false), (std::vector<float>{50, 60, 70}));

    std::vector<float> fx{9, 8, 7}, fy{1, 2, 3};
    // Start 1 and count 2 pick {8, 7} and {2, 3}. The reference s is still used below, so an
    // update must change the series in place and not build a new one.
    ASSERT_EQ(f.graph.UpdatePlotData(kName, fx.data(), fy.data(), 1, 2), GRAPH_OK);
    fx.assign(3, -1); // the graph keeps its own copy
    EXPECT_EQ(values(s, true), (std::vector<float>{8, 7}));
    EXPECT_EQ(values(s, false), (std::vector<float>{2, 3}));
}

TEST(GraphSeries, AnUpdateWithNoPointsKeepsTheSeries)
{
    OneSeries f;
    // The cast chooses the double overload, since a bare nullptr would fit the float one equally
    // well. With a count of 0 the null arrays are accepted.
    ASSERT_EQ(f.graph.UpdatePlotData(kName, static_cast<const double*>(nullptr), nullptr, 0, 0), GRAPH_OK);
    const CPlotData* s = f.graph.FindPlotData(kName);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nNumPoints, 0);
    EXPECT_EQ(s->m_crColor, 0x00FF00u);
}

TEST(GraphSeries, AttributesRoundTripAndRemoveTakesTheSeries)
{
    OneSeries f;
    // Five different values, so that two attributes swapped on the way in or out would be noticed.
    ASSERT_EQ(f.graph.SetPlotDataAttributes(kName, 0x123456, 2, 3, 4, 0x654321), GRAPH_OK);
    DWORD c = 0, lc = 0;
    int lt = 0, lw = 0, ps = 0;
    ASSERT_EQ(f.graph.GetPlotDataAttributes(kName, c, lt, lw, ps, lc), GRAPH_OK);
    EXPECT_EQ(c, 0x123456u);
    EXPECT_EQ(lt, 2);
    EXPECT_EQ(lw, 3);
    EXPECT_EQ(ps, 4);
    EXPECT_EQ(lc, 0x654321u);
    EXPECT_EQ(f.graph.RemovePlotData(kName), GRAPH_OK);
    EXPECT_EQ(f.graph.RemovePlotData(kName), GRAPH_NO_SERIES);
    f.graph.AddPlotData(QStringLiteral("a"), 1, kX, kY, 4, 0, 0, 0);
    f.graph.AddPlotData(QStringLiteral("b"), 1, kX, kY, 4, 0, 0, 0);
    EXPECT_EQ(f.graph.RemoveAllPlotData(), GRAPH_OK);
    EXPECT_TRUE(f.graph.series().empty());
}

TEST(GraphSeries, ExplicitColoursSetLineWidthOneAndLabelColour)
{
    OneSeries f;
    const CPlotData& s = *f.graph.FindPlotData(kName);
    EXPECT_EQ(s.m_crColor, 0x00FF00u);
    EXPECT_EQ(s.m_nLineType, 1);
    EXPECT_EQ(s.m_nPointStyle, 3);
    // AddPlotData takes neither a line width nor a label colour: the width starts at 1 and the
    // label takes the colour of the line.
    EXPECT_EQ(s.m_nLineWidth, 1);
    EXPECT_EQ(s.m_crLabelColor, 0x00FF00u);
}

TEST(PlotDataLabels, AKeyAddedTwiceIsReplacedInPlace)
{
    CPlotData s;
    s.m_crColor = 0xAA;
    s.AddLabel(QStringLiteral("a"), 1, 1, 0, QStringLiteral("first"));
    s.AddLabel(QStringLiteral("b"), 2, 2, 0, QStringLiteral("second"));
    // The key keeps its place in the list while its text, position and flags are replaced. The
    // lists run in parallel, so an index must mean the same label in each of them.
    s.AddLabel(QStringLiteral("a"), 3, 4, 5, QStringLiteral("again"));
    EXPECT_EQ(s.m_strLabelKeys, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(s.m_strLabelTexts, (QStringList{QStringLiteral("again"), QStringLiteral("second")}));
    EXPECT_EQ(s.m_dLabelX, (std::vector<double>{3, 2}));
    EXPECT_EQ(s.m_dLabelY, (std::vector<double>{4, 2}));
    EXPECT_EQ(s.m_nLabelFlags, (std::vector<int>{5, 0}));
    // No label colour was set here, so the answer is the colour of the series.
    EXPECT_EQ(s.GetLabelColor(), 0xAAu);
    EXPECT_EQ(s.RemoveLabel(QStringLiteral("missing")), 0);
    // Answers the number of labels removed, and the entry must leave each of the parallel lists
    // together.
    EXPECT_EQ(s.RemoveLabel(QStringLiteral("a")), 1);
    EXPECT_EQ(s.m_strLabelKeys, (QStringList{QStringLiteral("b")}));
    EXPECT_EQ(s.m_dLabelX, (std::vector<double>{2}));
    s.RemoveAllLabels();
    EXPECT_TRUE(s.m_strLabelKeys.isEmpty() && s.m_dLabelY.empty() && s.m_nLabelFlags.empty());
}

TEST(PlotDataLabels, HighlightKeysWorkTheSameWay)
{
    CPlotData s;
    s.AddHighlight(QStringLiteral("p"), 1, 1, 1);
    s.AddHighlight(QStringLiteral("q"), 2, 2, 2);
    // Replaces the values at index 0, so "p" stays ahead of "q" and the flags read {7, 2}.
    s.AddHighlight(QStringLiteral("p"), 9, 8, 7);
    EXPECT_EQ(s.m_strHighlightKeys, (QStringList{QStringLiteral("p"), QStringLiteral("q")}));
    EXPECT_EQ(s.m_dHighlightX, (std::vector<double>{9, 2}));
    EXPECT_EQ(s.m_nHighlightFlags, (std::vector<int>{7, 2}));
    EXPECT_EQ(s.RemoveHighlight(QStringLiteral("x")), 0);
    EXPECT_EQ(s.RemoveHighlight(QStringLiteral("p")), 1);
    EXPECT_EQ(s.m_dHighlightY, (std::vector<double>{2}));
}
