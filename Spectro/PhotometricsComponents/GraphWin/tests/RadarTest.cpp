/*
 * Checks how a graph fits its axis limits to the data of its series. Each test builds a graph,
 * adds series, triggers a rescale and reads the limits back through GetXAxisLimits and
 * GetYAxisLimits. The trigger differs: a direct call to Radar or RadarPlotData, painting with the
 * automatic mode on, or a double click sent to the widget. Margins come from SetRadarPercent,
 * which takes the X percentage first and the Y percentage second, so it has to be called before
 * the rescale it should affect.
 */
#include "GraphHost.h"

#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

using namespace GraphWin;

namespace {

// One series to add: x and y must have the same length, because only x.size() is passed on as the
// point count for both arrays.
struct Series {
    std::vector<double> x, y;
    DWORD flags = 1; // 1 left axis, 2 right
};

struct Expect {
    double xLow, xHigh, yLow, yHigh;
};

} // namespace

// Runs each case on a fresh graph with no X margin and 10 percent on Y. In the first case Y spans
// 0.1 to 0.9, so the margin is 0.08 and the limits become 0.02 and 0.98. The flat series has no
// span to take a percentage of: with "%.3f" one step is 0.001, and half of it on either side of
// 0.5 gives 0.4995 and 0.5005. A point is left out as a whole when either coordinate is not
// finite, so (nan, 5) does not raise the Y limit to 5.
TEST(Radar, LimitsFromTheDataWithTheMargins)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::vector<Series> series;
        const char* yFormat;
        Expect expect; // the limits start at 0..1 on every axis
    } cases[] = {
        {"percents 0 and 10", {{{200, 500, 800}, {0.1, 0.5, 0.9}}}, "", {200, 800, 0.02, 0.98}},
        {"a flat series pulls half a format step",
         {{{1, 2, 3}, {0.5, 0.5, 0.5}}},
         "%.3f",
         {1, 3, 0.4995, 0.5005}},
        {"equal X values start the axis at 0", {{{4, 4, 4}, {1, 2, 3}}}, "", {0, 4, 0.8, 3.2}},
        {"no series changes nothing", {}, "", {0, 1, 0, 1}},
        {"a right-axis series leaves the left limits", {{{2, 6}, {10, 30}, 2}}, "", {2, 6, 0, 1}},
        {"points that are not finite are left out",
         {{{1, nan, 3, inf}, {1, 5, 3, -inf}}},
         "",
         {1, 3, 0.8, 3.2}},
        {"a series without finite points changes nothing", {{{nan, inf}, {nan, 1}}}, "", {0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGraph graph;
        graph.CreateGraph(nullptr, Rect{0, 0, 400, 300}, 0x75, 100, 0x3F);
        if (*c.yFormat)
            graph.SetYAxisNumFmt(0, QString::fromLatin1(c.yFormat));
        int i = 0;
        for (const Series& s : c.series)
            graph.AddPlotData(QStringLiteral("s%1").arg(i++), s.flags, s.x.data(), s.y.data(),
                              long(s.x.size()), 0, 0, 0);
        // Zero on X keeps the X limits exactly at the outermost data points, while Y gets a tenth
        // of its span added at both ends: 1 to 3 becomes 0.8 to 3.2.
        ASSERT_EQ(graph.SetRadarPercent(0, 10), GRAPH_OK);
        ASSERT_EQ(graph.Radar(), GRAPH_OK);
        double xl = 0, xh = 0, yl = 0, yh = 0;
        graph.GetXAxisLimits(&xl, &xh);
        graph.GetYAxisLimits(&yl, &yh, 0);
        EXPECT_NEAR(xl, c.expect.xLow, 1e-6);
        EXPECT_NEAR(xh, c.expect.xHigh, 1e-6);
        EXPECT_NEAR(yl, c.expect.yLow, 1e-6);
        EXPECT_NEAR(yh, c.expect.yHigh, 1e-6);
        EXPECT_TRUE(std::isfinite(xl) && std::isfinite(xh) && std::isfinite(yl) && std::isfinite(yh));
    }
}

// The type argument is a set of bits: 1 rescales X alone, and 3 rescales X together with the left
// Y axis. An axis whose first limit is above its second stays flipped after the rescale.
TEST(Radar, TypeBitsAFlippedAxisAndOneSeries)
{
    CGraph graph;
    graph.CreateGraph(nullptr, Rect{0, 0, 400, 300}, 0x75, 100, 0x3F);
    const double x[] = {2, 8}, y[] = {1, 3}, x2[] = {0, 20}, y2[] = {0, 100};
    graph.AddPlotData(QStringLiteral("a"), 1, x, y, 2, 0, 0, 0);
    graph.AddPlotData(QStringLiteral("b"), 1, x2, y2, 2, 0, 0, 0);
    graph.SetXAxisLimits(50, -50); // flipped
    graph.SetRadarPercent(0, 0);
    graph.Radar(1); // X only
    double xl = 0, xh = 0, yl = 0, yh = 0;
    graph.GetXAxisLimits(&xl, &xh);
    // Both series count here: X runs from 0 to 20 over a and b together, and the flipped axis
    // takes the larger value as its first limit. The left Y axis keeps 0 to 1 since its bit was
    // not given.
    EXPECT_EQ(xl, 20);
    EXPECT_EQ(xh, 0);
    graph.GetYAxisLimits(&yl, &yh, 0);
    EXPECT_EQ(yl, 0);
    EXPECT_EQ(yh, 1);
    EXPECT_EQ(graph.RadarPlotData(QStringLiteral("none"), 7), GRAPH_NO_SERIES);
    // Fits to series a alone, so X becomes 8 to 2, still flipped, although b reaches from 0 to 20.
    ASSERT_EQ(graph.RadarPlotData(QStringLiteral("a"), 3), GRAPH_OK);
    graph.GetXAxisLimits(&xl, &xh);
    EXPECT_EQ(xl, 8);
    EXPECT_EQ(xh, 2);
    graph.GetYAxisLimits(&yl, &yh, 0);
    EXPECT_EQ(yl, 1);
    EXPECT_EQ(yh, 3);
}

TEST(Radar, TheModeRescalesAtEveryPlot)
{
    CGraph graph;
    graph.CreateGraph(nullptr, Rect{0, 0, 400, 300}, 0x75, 100, 0x3F);
    const double x[] = {200, 800}, y[] = {0.1, 0.9};
    graph.AddPlotData(QStringLiteral("a"), 1, x, y, 2, 0, 0, 0);
    graph.SetRadarPercent(0, 10);
    QImage image(400, 300, QImage::Format_RGB32);
    // Sets the X limits to 0 and 1 before every plot, so that a result of 200 to 800 can only come
    // from a rescale done inside Plot, not from an earlier call.
    const auto plotAfterHandLimits = [&] {
        graph.SetXAxisLimits(0, 1);
        QPainter painter(&image);
        graph.Plot(painter, PlotDevice::of(&image));
        double low = 0, high = 0;
        graph.GetXAxisLimits(&low, &high);
        return std::pair(low, high);
    };
    EXPECT_EQ(plotAfterHandLimits(), std::pair(0.0, 1.0));
    graph.SetAutoScaleMode(1);
    EXPECT_EQ(plotAfterHandLimits(), std::pair(200.0, 800.0));
}

// A double click rescales only when it lands in the plot, the feature is enabled and no limit box
// is open. The mouse notification must arrive in all four cases, whether or not the graph
// rescales.
TEST(Radar, ADoubleClickInThePlotRescalesUnlessSwitchedOffOrABoxIsOpen)
{
    const struct {
        const char* what;
        bool disable, limitBoxOpen, inPlot, scales;
    } cases[] = {
        {"in the plot", false, false, true, true},
        {"outside the plot", false, false, false, false},
        {"switched off", true, false, true, false},
        {"a limit box open", false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GraphHost h;
        struct : CGraphNotify {
            std::vector<UINT> events, mouse;
            void OnGraphMouse(UINT, UINT m, UINT, int, int) override { mouse.push_back(m); }
            void OnGraphEvent(UINT, UINT code) override { events.push_back(code); }
            void OnGraphPageApplied(UINT, DWORD) override {}
            void OnGraphMenuCommand(UINT, quintptr, qintptr) override {}
            void OnGraphContextMenu(UINT, int, int) override {}
        } recorder;
        h.graph.EnableNotifications(&recorder, 0x1001);
        const double x[] = {200, 800}, y[] = {0.1, 0.9};
        h.graph.AddPlotData(QStringLiteral("a"), 1, x, y, 2, 0, 0, 0);
        if (c.disable)
            h.graph.EnableRadarDblClick(FALSE);
        if (c.limitBoxOpen)
            h.g().state().stateFlags |= GSF_LIMIT_EDIT;
        const Rect p = h.g().state().plotRect;
        const QPoint at = c.inPlot ? QPoint(p.left + 20, p.top + 20) : QPoint(2, 2);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, h.g().mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&h.g(), &click);
        double low = 0, high = 0;
        h.graph.GetXAxisLimits(&low, &high);
        EXPECT_EQ(high == 800, c.scales);
        // Where a rescale is expected, the event list must hold exactly one GE_AUTO_SCALED, so a
        // second event would fail the case too.
        EXPECT_EQ(recorder.events == std::vector<UINT>{GE_AUTO_SCALED}, c.scales);
        EXPECT_NE(std::find(recorder.mouse.begin(), recorder.mouse.end(), UINT(GM_LBUTTONDBLCLK)),
                  recorder.mouse.end());
    }
}
