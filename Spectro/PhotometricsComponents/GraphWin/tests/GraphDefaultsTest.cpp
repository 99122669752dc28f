/*
 * Pins down the state of a new graph and what layout, copying and tick calculation derive from it.
 * The tests write settings straight into graph.state() and then call a layout or tick method,
 * because the rectangles and tick tables follow only from such a call. Style bits steer the
 * results: 0x2 asks for a right axis and 0x4 makes the graph windowless, so 0x71, 0x73 and 0x75
 * stand for a plain, a two-axis and a windowless graph.
 */
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace GraphWin;

TEST(GraphDefaults, ANewGraphHoldsTheDefaultState)
{
    CGraphPrv graph;
    const GraphState& s = graph.state();
    EXPECT_EQ(s.stateFlags, 0x100u);
    EXPECT_EQ(s.style, 0x71u);
    EXPECT_FALSE(s.foregroundPlotting);
    EXPECT_FALSE(s.backgroundPlotting);
    EXPECT_TRUE(s.title.isEmpty() && s.xTitle.isEmpty() && s.yTitle.isEmpty() && s.y2Title.isEmpty());
    EXPECT_TRUE(s.xFormat.isEmpty() && s.yFormat.isEmpty() && s.y2Format.isEmpty());
    EXPECT_EQ(s.plotRect, Rect{});
    EXPECT_EQ(s.lineWidth, 1);
    EXPECT_EQ(s.backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(s.autoScale, 0);
    EXPECT_EQ(s.gridStyle, 1u);
    EXPECT_EQ(s.gridColor, 0u);
    EXPECT_EQ(s.gridLineType, 0);
    EXPECT_EQ(s.colorMode, 1);
    // A new graph points at the shared default table and holds no copy, so a change to that table
    // reaches it.
    EXPECT_EQ(s.colorTable, colorLibrary().defaultTable.data());
    EXPECT_EQ(s.colorTableCount, 16);
    EXPECT_EQ(s.rotatingIndex, 0);
    EXPECT_EQ(s.stopIncrement, 0);
    EXPECT_EQ(s.xHigh, 1.0);
    EXPECT_EQ(s.xLow, 0.0);
    for (int a = 0; a < 2; ++a) {
        EXPECT_EQ(s.yHigh[a], 1.0);
        EXPECT_EQ(s.yLow[a], 0.0);
    }
    EXPECT_EQ(s.zoomEnabled, 1);
    EXPECT_EQ(s.rightAxisDisplayed, 0);
    for (const auto& axis : s.ticks) {
        EXPECT_EQ(axis.count, 0);
        EXPECT_EQ(axis.style, 1);
        // The values are filled although the count is still 0: they divide the limits 0 to 1 into
        // elevenths, so entry 1 is about 0.0909.
        for (int i = 0; i < kMaxTicks; ++i)
            EXPECT_DOUBLE_EQ(axis.values[i], (1.0 - 0.0) * i / 11);
    }
    for (float span : s.minimumSpan)
        EXPECT_EQ(span, 0.0f);
    EXPECT_EQ(s.minorTicks, 0);
    // Sizes are in tenths of a point: 80 here is the 8.0 points of the label font below.
    EXPECT_EQ(s.labelPointSize, 80);
    EXPECT_EQ(s.labelColor, 0u);
    EXPECT_EQ(s.labelFaceName, graphString(IDS_GRAPH_LABEL_FACE));
    EXPECT_EQ(s.labelFaceName, QStringLiteral("宋体"));
    EXPECT_STREQ(s.labelLogFont.lfFaceName, "宋体");
    EXPECT_EQ(graph.labelFont().pointSizeF(), 8.0);
    EXPECT_EQ(s.menuEnabled, 1);
    EXPECT_EQ(s.radarType, 7);
    EXPECT_EQ(s.radarPercent[0], 0.0);
    EXPECT_EQ(s.radarPercent[1], 10.0);
    EXPECT_EQ(s.radarPercentEnabled, 1);
    EXPECT_EQ(s.radarAxisEnabled, 1);
    EXPECT_EQ(s.lastLabelId, 2001);
    EXPECT_EQ(s.pageConfig, 15);
    EXPECT_EQ(s.menuConfig, 63);
    EXPECT_EQ(s.fallbackFormat, QStringLiteral("%.3E"));
    EXPECT_TRUE(graph.series().empty());
    EXPECT_FALSE(graph.isVisible());
}

TEST(GraphDefaults, MakingAGraphMarksTheDefaultTableChanged)
{
    // The flag is shared by all graphs, and one made in an earlier test would already have set it.
    colorLibrary().defaultTableChanged = false;
    CGraphPrv graph;
    EXPECT_TRUE(colorLibrary().defaultTableChanged);
}

namespace {

// A graph laid out in a window of 600 x 400 pixels.
void layOut(CGraphPrv& graph, DWORD style)
{
    // The style goes in first, since the layout reads it to choose the margins and to decide
    // whether the window's size counts.
    graph.state().style = style;
    graph.resize(600, 400);
    graph.InitMemberVariables(nullptr);
}

} // namespace

TEST(GraphLayout, InitMemberVariablesLeavesRoomForTitlesAndLabels)
{
    for (DWORD style : {0x71u, 0x73u}) {
        SCOPED_TRACE(style);
        CGraphPrv graph;
        layOut(graph, style);
        const GraphState& s = graph.state();
        // Measured with the same null device as the layout, so the margins can be stated exactly
        // in character widths and line heights.
        const TextMetrics m = graph.labelMetrics(nullptr);
        EXPECT_EQ(s.graphRect, (Rect{0, 0, 600, 400}));
        // The inner rectangle is one pixel smaller at the left and top only; right and bottom
        // coincide with the plot's.
        EXPECT_EQ(s.innerPlotRect.left, s.plotRect.left + 1);
        EXPECT_EQ(s.innerPlotRect.top, s.plotRect.top + 1);
        EXPECT_EQ(s.innerPlotRect.right, s.plotRect.right);
        EXPECT_EQ(s.innerPlotRect.bottom, s.plotRect.bottom);
        const int leftMargin = s.plotRect.left - s.graphRect.left;
        const int rightMargin = s.graphRect.right - s.plotRect.right;
        // With a right axis the right side needs room for numbers and a title too, so its margin
        // follows the left one; otherwise seven character widths are enough.
        if (style & GS_RIGHT_AXIS)
            EXPECT_EQ(rightMargin, leftMargin - 3);
        else
            EXPECT_EQ(rightMargin, 7 * m.charWidth());
        // One and a half line heights stay free above and two and a half below, in whole pixels.
        // With a line height of 15 the top is 22 and the bottom is 400 - 37 - 1 = 362.
        EXPECT_EQ(s.plotRect.top, 3 * m.lineHeight() / 2);
        EXPECT_EQ(s.plotRect.bottom, 400 - 5 * m.lineHeight() / 2 - 1);
        for (const auto& axis : s.ticks)
            EXPECT_GT(axis.count, 0);
        // Count is the number of intervals, so the last position is at index count. Y ticks start
        // at the bottom because pixel rows grow downwards while values grow upwards.
        EXPECT_EQ(s.ticks[AXIS_X].pixels[0], s.plotRect.left);
        EXPECT_EQ(s.ticks[AXIS_X].pixels[s.ticks[AXIS_X].count], s.plotRect.right);
        EXPECT_EQ(s.ticks[AXIS_LEFT].pixels[0], s.plotRect.bottom);
    }
}

TEST(GraphLayout, AWindowlessGraphKeepsItsRectangle)
{
    CGraphPrv graph;
    // A windowless graph has no window to take its size from, so the rectangle is given here; the
    // resize to 600 x 400 inside layOut must not replace it.
    graph.state().graphRect = {10, 20, 410, 320};
    layOut(graph, 0x75);
    EXPECT_EQ(graph.state().graphRect, (Rect{10, 20, 410, 320}));
    EXPECT_GT(graph.state().plotRect.left, 10);
}

TEST(GraphLayout, ReSizeGivesUpTheMarginsOfATinyWindow)
{
    CGraphPrv graph;
    layOut(graph, 0x71);
    // An area of 30 x 20 cannot hold the margins, so the plot takes the area up to its last pixel.
    // The result is 1 here and 0 for the windowless graph below.
    EXPECT_EQ(graph.ReSizeGraph(Rect{0, 0, 30, 20}), 1);
    const GraphState& s = graph.state();
    EXPECT_EQ(s.plotRect, (Rect{0, 0, 29, 19}));
    CGraphPrv windowless;
    windowless.state().style = 0x75;
    EXPECT_EQ(windowless.ReSizeGraph(Rect{0, 0, 300, 200}), 0);
}

TEST(GraphLayout, SizeGraphOnAPrinterResolutionScalesTheMargins)
{
    CGraphPrv graph;
    graph.state().style = 0x75;
    QImage screen(800, 600, QImage::Format_RGB32);
    QImage print(4800, 3600, QImage::Format_RGB32);
    // Six times the pixels at six times the resolution is the same physical size, so margins that
    // depend on the font should grow sixfold as well.
    print.setDotsPerMeterX(screen.dotsPerMeterX() * 6);
    print.setDotsPerMeterY(screen.dotsPerMeterY() * 6);
    graph.SizeGraph(&screen, 0, 0, 800, 600, FALSE);
    const Rect small = graph.state().plotRect;
    graph.SizeGraph(&print, 0, 0, 4800, 3600, FALSE);
    const Rect large = graph.state().plotRect;
    // The tolerance of a tenth of the factor leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(large.left) / small.left, 6.0, 0.6);
    EXPECT_NEAR(double(large.top) / small.top, 6.0, 0.6);
    EXPECT_EQ(graph.state().pointsMustBeTransformed, 1);
}

TEST(GraphCopy, AssignmentCopiesSettingsWithoutWindowOrMinorTicks)
{
    CGraphPrv source;
    layOut(source, 0x73);
    source.state().title = QStringLiteral("Absorbance");
    source.state().xHigh = 700;
    source.state().xLow = 200;
    source.state().backgroundColor = 0x112233;
    // Turns minor ticks on in the source; without this the zero counts in the copy would prove
    // nothing.
    source.SetTicMarkType(1, 1, nullptr);
    const double x[] = {1, 2};
    ASSERT_EQ(source.AddPlotData(QStringLiteral("a"), 1, x, x, 2, 0xFF, 0, 0), 1);

    CGraphPrv copy;
    copy = source;
    const GraphState& c = copy.state();
    // The copy gets the windowless bit added to the source's style: 0x73 | 0x4 = 0x77.
    EXPECT_EQ(c.style, 0x77u);
    EXPECT_EQ(c.minorTicks, 0);
    // The flags end up cleared, not at the 0x100 of a new graph.
    EXPECT_EQ(c.stateFlags, 0u);
    EXPECT_EQ(c.title, QStringLiteral("Absorbance"));
    EXPECT_EQ(c.xHigh, 700);
    EXPECT_EQ(c.backgroundColor, 0x112233u);
    EXPECT_EQ(c.plotRect, source.state().plotRect);
    EXPECT_EQ(c.ticks[AXIS_X].count, source.state().ticks[AXIS_X].count);
    EXPECT_EQ(c.ticks[AXIS_X].minorCount, 0);
    EXPECT_TRUE(copy.series().empty());
    EXPECT_EQ(copy.labelFont().family(), source.labelFont().family());
}

TEST(GraphCopy, CopyAppearanceKeepsTheTargetsSeries)
{
    CGraphPrv source, target;
    source.state().backgroundColor = 0x445566;
    source.state().yHigh[0] = 3;
    source.state().radarType = 2;
    const double x[] = {1, 2, 3};
    ASSERT_EQ(target.AddPlotData(QStringLiteral("mine"), 1, x, x, 3, 0x0000FF, 1, 2), 1);
    // The copy goes from the object to the argument, the reverse of an assignment. The target's
    // own series and its look must survive.
    source.CopyAppearance(target);
    EXPECT_EQ(target.state().backgroundColor, 0x445566u);
    EXPECT_EQ(target.state().yHigh[0], 3);
    EXPECT_EQ(target.state().radarType, 2);
    DWORD color, labelColor;
    int lineType, lineWidth, pointStyle;
    ASSERT_EQ(target.GetPlotDataAttributes(QStringLiteral("mine"), color, lineType, lineWidth, pointStyle,
                                           labelColor),
              1);
    EXPECT_EQ(color, 0x0000FFu);
    EXPECT_EQ(lineType, 1);
    EXPECT_EQ(pointStyle, 2);
}

TEST(GraphTicks, WithoutARightAxisTheRightTablesCopyTheLeft)
{
    CGraphPrv graph;
    layOut(graph, 0x71);
    // Gives the two Y axes very different limits, so equal tables below can only come from copying
    // the left axis and not from a calculation that happens to agree.
    graph.state().yHigh[0] = 7;
    graph.state().yHigh[1] = 0.05;
    graph.SetTicMarkType(1, 1, nullptr);
    const GraphState& s = graph.state();
    ASSERT_EQ(s.rightAxisDisplayed, 0);
    EXPECT_EQ(s.ticks[AXIS_RIGHT].count, s.ticks[AXIS_LEFT].count);
    for (int i = 0; i <= s.ticks[AXIS_LEFT].count; ++i)
        EXPECT_EQ(s.ticks[AXIS_RIGHT].pixels[i], s.ticks[AXIS_LEFT].pixels[i]);
    EXPECT_EQ(s.ticks[AXIS_RIGHT].majorSpacing, s.ticks[AXIS_LEFT].majorSpacing);
    EXPECT_EQ(s.ticks[AXIS_RIGHT].minorCount, s.ticks[AXIS_LEFT].minorCount);

    // Once the right axis counts as displayed, the same calculation uses its own limits.
    graph.state().rightAxisDisplayed = 1;
    graph.CalcYTicValues(1);
    EXPECT_NE(s.ticks[AXIS_RIGHT].count, s.ticks[AXIS_LEFT].count) << "0 .. 0.05 has other ticks than 0 .. 7";
}

TEST(GraphTicks, FixedStyleSetsTenIntervalsOnEveryAxis)
{
    CGraphPrv graph;
    layOut(graph, 0x71);
    graph.SetTicMarkType(0, 2, nullptr);
    // The -1 values are no valid answer, so an output that is not written would be noticed.
    int style = -1, minor = -1;
    graph.GetTicMarkType(&style, &minor);
    EXPECT_EQ(style, 0);
    EXPECT_EQ(minor, 2);
    // The right axis is included although it is not displayed.
    for (const auto& axis : graph.state().ticks) {
        EXPECT_EQ(axis.style, 0);
        EXPECT_EQ(axis.count, 10);
    }
}
