/*
 * Tests the marker lines that a user drags across the plot: what adding them refuses, how they
 * snap to points, and what a drag reports. MarkerHost supplies a graph with one series, and the
 * tests either set a position by call or send mouse events. A drag needs a move without a button
 * near the line first, which makes the graph hold it, and then moves with the left button down.
 * Values go in and come back through the caller's variables, so these show the snapped position.
 */
#include "GraphHost.h"

#include "Spectro/PhotometricsComponents/GraphWin/MarkerLine.h"

#include <QLabel>
#include <QSignalSpy>

using namespace GraphWin;

namespace {

// A graph with the series "s" at X 0, 1, ..., 10 (or falling, or as given).
struct MarkerHost : GraphHost {
    // The Y values are all 5, and the point count follows from x, so a case can give a single
    // point or equal X values.
    explicit MarkerHost(std::vector<double> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
    {
        std::vector<double> y(x.size(), 5.0);
        graph.AddPlotData(QStringLiteral("s"), 1, x.data(), y.data(), long(x.size()), 0, 0, 0);
    }
    int px(double x) { return g().DataToPixelX(x); }
    int midY() { return (g().state().plotRect.top + g().state().plotRect.bottom) / 2; }
    void release(QPoint at)
    {
        // A release names the left button as the one that changed and no button as still pressed.
        // sendEvent delivers it at once, so its effects can be checked right after.
        QMouseEvent up(QEvent::MouseButtonRelease, at, g().mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(&g(), &up);
    }
    // Grabs the graph anew at each call and probes a single pixel in column x, a little below the
    // middle of the plot.
    bool lineAt(int x)
    {
        const QImage image = g().grab().toImage();
        return image.pixelColor(x, midY() + 7) == QColor(Qt::black); // the white plot inverted
    }
};

// Computes each value from the index instead of adding up, so rounding errors do not accumulate. A
// negative step gives a falling series: range(10, -1, 11) runs from 10 down to 0.
std::vector<double> range(double from, double step, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + step * i);
    return v;
}

} // namespace

// A vertical line moves in steps along a series, so it needs a known series with at least two
// different X values. A horizontal line does without, which is why the same single point is
// accepted there.
TEST(MarkerLine, WhatAddingRefuses)
{
    double a = 2, b = 6;
    {
        GraphHost noData(0x79); // style 8: the graph shows no data
        EXPECT_EQ(noData.graph.AddMarkerLine(nullptr, ML_SINGLE | ML_HORIZONTAL, {}, &a, nullptr, FALSE),
                  GRAPH_NOT_IN_STYLE);
    }
    const struct {
        const char* what;
        std::vector<double> x;
        long style;
        const char* series;
        int result;
    } cases[] = {
        {"neither single nor pair", range(0, 1, 11), 4, "s", GRAPH_INVALID_ARG},
        {"unknown series", range(0, 1, 11), ML_SINGLE, "t", GRAPH_NO_SERIES},
        {"one point has no step", {3}, ML_SINGLE, "s", GRAPH_INVALID_ARG},
        {"equal X values have no step", {2, 2, 2}, ML_PAIR, "s", GRAPH_INVALID_ARG},
        {"a horizontal line needs no series", {3}, ML_SINGLE | ML_HORIZONTAL, "", GRAPH_OK},
        {"a vertical pair", range(0, 1, 11), ML_PAIR, "s", GRAPH_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkerHost h(c.x);
        EXPECT_EQ(h.graph.AddMarkerLine(&h.host, c.style, QString::fromLatin1(c.series), &a, &b, FALSE),
                  c.result);
        // A refused call must leave no marker line behind.
        EXPECT_EQ(h.graph.IsMarkerLineEnabled() != 0, c.result == GRAPH_OK);
        if (c.result == GRAPH_OK) {
            // A graph holds one marker line or pair at a time, so the same call is refused until
            // the first is removed.
            EXPECT_EQ(h.graph.AddMarkerLine(&h.host, c.style, QString::fromLatin1(c.series), &a, &b, FALSE),
                      GRAPH_MARKER_EXISTS);
            EXPECT_EQ(h.graph.RemoveMarkerLine(), GRAPH_OK);
        }
        // Reached with no marker line in either case, after a refusal or after the removal above.
        EXPECT_EQ(h.graph.RemoveMarkerLine(), GRAPH_NO_MARKER);
    }
}

// The value goes to the nearer X: 3.4 to 3 and 3.6 to 4. Values beyond the data go to the end
// points, -5 to 0 and 50 to 10. The falling rows show that the order of the points does not
// matter.
TEST(MarkerLine, AVerticalLineSnapsToTheNearerPointAndToTheEnds)
{
    const struct {
        bool falling;
        double wanted, snapped;
    } cases[] = {
        {false, 3.4, 3}, {false, 3.6, 4}, {false, 0.3, 0}, {false, 9.7, 10}, {false, -5, 0},
        {false, 50, 10}, {true, 3.4, 3},  {true, 3.6, 4},  {true, 9.7, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.falling << " " << c.wanted);
        MarkerHost h(c.falling ? range(10, -1, 11) : range(0, 1, 11));
        double first = 5;
        ASSERT_EQ(h.graph.AddMarkerLine(&h.host, ML_SINGLE, QStringLiteral("s"), &first, nullptr, FALSE),
                  GRAPH_OK);
        double v = c.wanted;
        // Besides moving the line, the call writes the snapped value back into v.
        ASSERT_EQ(h.graph.SetMarkerLinePos(1, &v), GRAPH_OK);
        EXPECT_EQ(v, c.snapped);
        EXPECT_EQ(h.g().markerLinePart().markerLine()->firstPixel, h.px(c.snapped));
    }
}

TEST(MarkerLine, FollowsTheSeriesWhenItsPointsAreReplacedAndGoesWithIt)
{
    MarkerHost h;
    double first = 5;
    ASSERT_EQ(h.graph.AddMarkerLine(&h.host, ML_SINGLE, QStringLiteral("s"), &first, nullptr, FALSE),
              GRAPH_OK);
    // The new X values are 0, 2, ..., 20.
    const std::vector<double> x = range(0, 2, 11), y(11, 1.0);
    ASSERT_EQ(h.graph.UpdatePlotData(QStringLiteral("s"), x.data(), y.data(), 0, 11), GRAPH_OK);
    // 5.1 is 0.9 from 6 and 1.1 from 4, so it snaps to 6; on the old grid it would have gone to 5.
    double v = 5.1;
    h.graph.SetMarkerLinePos(1, &v);
    EXPECT_EQ(v, 6); // the new grid, step 2
    v = 30;
    h.graph.SetMarkerLinePos(1, &v);
    EXPECT_EQ(v, 20);
    // A vertical line cannot outlast the series it snaps to.
    h.graph.RemovePlotData(QStringLiteral("s"));
    EXPECT_FALSE(h.graph.IsMarkerLineEnabled());
}

// Values 5 and 5.0001 fall on the same pixel, yet the second must replace the first. It passes
// through a float on the way, so the checks expect the rounded value and not the double 5.0001.
TEST(MarkerLine, AnUnchangedPixelStillStoresTheValue)
{
    GraphHost h;
    double first = 5;
    ASSERT_EQ(h.graph.AddMarkerLine(&h.host, ML_SINGLE | ML_HORIZONTAL, {}, &first, nullptr, FALSE),
              GRAPH_OK);
    const int pixel = h.g().markerLinePart().markerLine()->firstPixel;
    double v = 5.0001;
    ASSERT_EQ(h.graph.SetMarkerLinePos(1, &v), GRAPH_OK);
    EXPECT_EQ(h.g().markerLinePart().markerLine()->firstPixel, pixel);
    EXPECT_EQ(h.g().markerLinePart().markerLine()->firstValue, double(float(5.0001)));
    EXPECT_EQ(v, double(float(5.0001)));
}

// Drags the line at 2 over the one at 6 and on to 8. The lines are numbered by position, so the
// dragged one changes from first to second on the way, and the drag continues with the second.
TEST(MarkerLine, DraggingAPairPastAndOntoItsOtherLine)
{
    MarkerHost h;
    QObject owner;
    double first = 6, second = 2; // given in the wrong order: exchanged
    ASSERT_EQ(h.graph.AddMarkerLine(&owner, ML_PAIR, QStringLiteral("s"), &first, &second, FALSE), GRAPH_OK);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 6);
    EXPECT_TRUE(h.lineAt(h.px(2)));
    EXPECT_TRUE(h.lineAt(h.px(6)));
    QSignalSpy moved(&h.g(), &CGraphPrv::markerLineMoved);
    const int y = h.midY();
    // Three pixels off is still near enough to take hold of the line.
    moveMouse(&h.g(), QPoint(h.px(2) + 3, y)); // near the first line: held
    ASSERT_TRUE(h.g().state().stateFlags & GSF_MARKER_HELD);
    // One pixel beside the point at 4 snaps back to it, as the value window shows.
    moveMouse(&h.g(), QPoint(h.px(4) + 1, y), Qt::LeftButton);
    ASSERT_NE(h.g().markerLinePart().markerValueWindow(), nullptr);
    EXPECT_EQ(h.g().markerLinePart().markerValueWindow()->font(), h.g().labelFont());
    EXPECT_EQ(h.g().markerLinePart().markerValueWindow()->text().trimmed(), QStringLiteral("4.000"));
    // Onto the other line: one line stays visible.
    moveMouse(&h.g(), QPoint(h.px(6), y), Qt::LeftButton);
    // Two inverted lines in the same column would cancel each other and vanish, so the case is
    // flagged and a black line must remain.
    EXPECT_EQ(h.g().markerLinePart().markerLine()->coincide, 1);
    EXPECT_TRUE(h.lineAt(h.px(6)));
    // Past it: the lines exchange their roles, the first keeps the smaller pixel.
    moveMouse(&h.g(), QPoint(h.px(8), y), Qt::LeftButton);
    const CMarkerLine* m = h.g().markerLinePart().markerLine();
    EXPECT_LT(m->firstPixel, m->secondPixel);
    // The line that stayed at 6 is now the first, and the dragged one at 8 the second.
    EXPECT_EQ(m->firstValue, 6);
    EXPECT_EQ(m->secondValue, 8);
    EXPECT_EQ(m->secondGrabbed, 1);
    EXPECT_EQ(m->coincide, 0);
    EXPECT_TRUE(h.lineAt(h.px(6)));
    EXPECT_TRUE(h.lineAt(h.px(8)));
    // The place where the drag began must have its white background back.
    EXPECT_FALSE(h.lineAt(h.px(2)));
    EXPECT_EQ(moved.count(), 0); // without notify nothing during the drag
    h.release(QPoint(h.px(8), y));
    ASSERT_EQ(moved.count(), 2); // both at the end
    EXPECT_EQ(moved.at(0).at(0).toInt(), 1);
    EXPECT_EQ(moved.at(1).at(0).toInt(), 2);
    EXPECT_EQ(h.g().markerLinePart().markerValueWindow(), nullptr);
    double a = 0, b = 0;
    h.graph.GetMarkerLinePos(a, b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 8);
}

TEST(MarkerLine, WithNotifyEachMoveIsTold)
{
    MarkerHost h;
    // The graph keeps this pointer and writes through it during the drag, as first is 5
    // afterwards. The variable must therefore live as long as the line can be moved.
    double first = 2;
    ASSERT_EQ(h.graph.AddMarkerLine(&h.host, ML_SINGLE, QStringLiteral("s"), &first, nullptr, TRUE),
              GRAPH_OK);
    QSignalSpy moved(&h.g(), &CGraphPrv::markerLineMoved);
    const int y = h.midY();
    // This move without a button takes hold of the line and is not reported; the two signals come
    // from the two moves that follow.
    moveMouse(&h.g(), QPoint(h.px(2), y));
    moveMouse(&h.g(), QPoint(h.px(3), y), Qt::LeftButton);
    moveMouse(&h.g(), QPoint(h.px(5), y), Qt::LeftButton);
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(first, 5);
    // With the crosshair shown the line does not follow the mouse.
    h.release(QPoint(h.px(5), y));
    h.graph.DisplayCrossHair(TRUE);
    moveMouse(&h.g(), QPoint(h.px(5), y));
    moveMouse(&h.g(), QPoint(h.px(7), y), Qt::LeftButton);
    EXPECT_EQ(h.g().markerLinePart().markerLine()->firstValue, 5);
}
