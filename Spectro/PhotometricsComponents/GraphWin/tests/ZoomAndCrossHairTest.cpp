/*
 * Drives a hosted graph widget with simulated mouse input and checks box zooming and the crosshair
 * through their visible results: axis limits, state flags, notifications, label windows and
 * rendered pixels. The helpers keep the cases short: one records callbacks, one snapshots the
 * limits of the three axes, one plays a whole drag, and one brings up a graph with its crosshair
 * on. Expected values come from the graph's own pixel-to-data mapping, so they must be taken
 * before an action changes the limits that mapping depends on.
 */
#include "GraphHost.h"

#include "Spectro/PhotometricsComponents/GraphWin/CrossHair.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelWnd.h"

#include "Testing/Wait.h"

#include <QCursor>

using namespace GraphWin;
using Testing::waitFor;

namespace {

struct Recorder : CGraphNotify {
    std::vector<UINT> events;
    std::vector<UINT> mouse;
    std::vector<QPoint> menuPoints;
    void OnGraphMouse(UINT, UINT message, UINT, int, int) override { mouse.push_back(message); }
    void OnGraphEvent(UINT, UINT code) override { events.push_back(code); }
    void OnGraphPageApplied(UINT, DWORD) override {}
    void OnGraphMenuCommand(UINT, quintptr, qintptr) override {}
    void OnGraphContextMenu(UINT, int x, int y) override { menuPoints.emplace_back(x, y); }
};

// The defaulted comparison is exact on all six doubles, so equality means that no limit moved at
// all, not that the limits are close.
struct Limits {
    double xLow, xHigh, yLow, yHigh, rLow, rHigh;
    bool operator==(const Limits&) const = default;
};

Limits limitsOf(CGraph& graph)
{
    Limits l{};
    graph.GetXAxisLimits(&l.xLow, &l.xHigh);
    graph.GetYAxisLimits(&l.yLow, &l.yHigh, 0);
    graph.GetYAxisLimits(&l.rLow, &l.rHigh, 1);
    return l;
}

// The release point is separate from the last move, so a case can let go somewhere other than
// where the box ended. The halfway move makes the drag arrive in two steps: offsets (40, 30) to
// (200, 150) pass through (120, 90).
void drag(QWidget* w, QPoint from, QPoint to, QPoint releaseAt)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    moveMouse(w, (from + to) / 2, Qt::LeftButton);
    moveMouse(w, to, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, {}, releaseAt);
}

} // namespace

TEST(Zoom, ADraggedBoxBecomesTheLimits)
{
    const struct {
        const char* what;
        QPoint from, to; // offsets from the plot's top left
        bool flipX;
        bool outside;
        bool zooms;
    } cases[] = {
        {"top left to bottom right", {40, 30}, {200, 150}, false, false, true},
        {"bottom right to top left", {200, 150}, {40, 30}, false, false, true},
        {"flipped X stays flipped", {40, 30}, {200, 150}, true, false, true},
        {"10 x 10 is ignored", {40, 30}, {50, 40}, false, false, false},
        {"10 high and 300 wide zooms", {5, 30}, {305, 40}, false, false, true},
        {"a click without a drag", {40, 30}, {40, 30}, false, false, false},
        {"released outside the window", {40, 30}, {200, 150}, false, true, false},
    };
    // A fresh host for each case keeps the limits and flags of one zoom out of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GraphHost h(0x71, 460, 380);
        const Rect p = h.g().state().plotRect;
        // The largest offsets in the table are 305 across and 150 down. A smaller plot would put
        // box corners outside it and the cases would test something else.
        ASSERT_GE(p.width(), 310);
        ASSERT_GE(p.height(), 210);
        Recorder recorder;
        // Attached before the limits are set below, so the exact event lists checked later also
        // demand that setting limits from code reports no event.
        h.graph.EnableNotifications(&recorder, 1);
        if (c.flipX)
            h.graph.SetXAxisLimits(10, 0);
        // Gives the right axis known limits although it is not shown, for the check that a zoom
        // leaves them alone.
        h.graph.SetYAxisLimits(0, 100, 1);
        const QPoint origin(p.left, p.top);
        const QPoint a = origin + c.from, b = origin + c.to;
        // Computed before the drag, because a zoom changes the limits behind PixelToDataX and
        // PixelToDataY. Taking the smaller pixel for the low limit makes the result independent of
        // the drag direction. With X running from 10 to 0 the left pixel holds the larger value,
        // so xLow stays above xHigh.
        const double expectXLow = h.g().PixelToDataX(std::min(a.x(), b.x()));
        const double expectXHigh = h.g().PixelToDataX(std::max(a.x(), b.x()));
        // Pixel rows grow downwards, so the upper edge of the box gives the high Y limit.
        const double expectYHigh = h.g().PixelToDataY(std::min(a.y(), b.y()), 0);
        const double expectYLow = h.g().PixelToDataY(std::max(a.y(), b.y()), 0);
        const Limits before = limitsOf(h.graph);
        drag(&h.g(), a, b, c.outside ? QPoint(-40, -40) : b);
        const Limits after = limitsOf(h.graph);
        EXPECT_FALSE(h.g().state().stateFlags & GSF_ZOOMING);
        EXPECT_EQ(after.rLow, before.rLow); // no right axis shown: its limits stay
        EXPECT_EQ(after.rHigh, before.rHigh);
        // The ignored drags must leave the limits exactly equal and send no event. A 10 x 10 box
        // falls here, while one 10 high and 300 wide zooms, so being small in one direction is not
        // enough to be ignored.
        if (!c.zooms) {
            EXPECT_EQ(after, before);
            EXPECT_TRUE(recorder.events.empty());
            continue;
        }
        EXPECT_DOUBLE_EQ(after.xLow, expectXLow);
        EXPECT_DOUBLE_EQ(after.xHigh, expectXHigh);
        EXPECT_DOUBLE_EQ(after.yLow, expectYLow);
        EXPECT_DOUBLE_EQ(after.yHigh, expectYHigh);
        EXPECT_EQ(after.xLow > after.xHigh, c.flipX);
        // Comparing the whole list also catches a second notification for the same drag.
        EXPECT_EQ(recorder.events, std::vector<UINT>{GE_ZOOMED});
    }
}

TEST(Zoom, TheRightAxisFollowsWhenShownAndADisabledZoomDoesNothing)
{
    GraphHost h;
    h.graph.SetYAxisLabel(1, QStringLiteral("T"));
    h.graph.SetYAxisLimits(0, 100, 1);
    const Rect p = h.g().state().plotRect;
    drag(&h.g(), {p.left + 10, p.top + 10}, {p.left + 150, p.top + 120}, {p.left + 150, p.top + 120});
    double low = 0, high = 0;
    h.graph.GetYAxisLimits(&low, &high, 1);
    // The box starts 10 pixels below the top and is meant to end above the bottom, so both right
    // limits must move strictly inside 0 to 100.
    EXPECT_GT(low, 0.0);
    EXPECT_LT(high, 100.0);
    // Taken after the first zoom. The same drag would shrink the limits again if zooming were
    // still enabled, so equality shows that the switch took effect.
    const Limits before = limitsOf(h.graph);
    h.graph.EnableZoom(FALSE);
    drag(&h.g(), {p.left + 10, p.top + 10}, {p.left + 150, p.top + 120}, {p.left + 150, p.top + 120});
    EXPECT_EQ(limitsOf(h.graph), before);
}

namespace {

// A shown graph whose crosshair was switched on with the cursor outside the plot.
struct CrossHost : GraphHost {
    explicit CrossHost(DWORD flags = 0x71) : GraphHost(flags)
    {
        // The cursor must be moved before the crosshair is switched on; otherwise wherever the
        // pointer happens to be could decide the starting position.
        QCursor::setPos(g().mapToGlobal(QPoint(2, 2)));
        graph.DisplayCrossHair(TRUE);
    }
    QPoint at() const { return graph.impl()->crossHairPart().crossHair()->position(); }
};

} // namespace

TEST(CrossHair, StartsAtHalfThePlotAndFollowsOnlyInsideWhileUnlocked)
{
    CrossHost h;
    const Rect p = h.g().state().plotRect;
    ASSERT_TRUE(h.graph.IsCrossHairVisible());
    // The start is half of the right and bottom coordinates, not the centre of the plot: a plot
    // from 60 to 400 starts at 200, not at 230.
    EXPECT_EQ(h.at(), QPoint(p.right / 2, p.bottom / 2));
    CLabelWnd* x = h.g().crossHairPart().crossHair()->label(CCrossHair::ID_X_LABEL);
    CLabelWnd* y = h.g().crossHairPart().crossHair()->label(CCrossHair::ID_LEFT_LABEL);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(h.g().crossHairPart().crossHair()->label(CCrossHair::ID_RIGHT_LABEL), nullptr);
    EXPECT_DOUBLE_EQ(x->GetValue(), h.g().PixelToDataX(p.right / 2));

    const QPoint inside(p.left + 50, p.top + 40);
    moveMouse(&h.g(), inside);
    EXPECT_EQ(h.at(), inside);
    EXPECT_DOUBLE_EQ(y->GetValue(), h.g().PixelToDataYRpt(inside.y(), 0));
    moveMouse(&h.g(), QPoint(p.left - 10, p.top + 60)); // outside: stays
    EXPECT_EQ(h.at(), inside);
    h.graph.LockCrossHair(TRUE);
    moveMouse(&h.g(), inside + QPoint(30, 30));
    EXPECT_EQ(h.at(), inside);
    h.graph.LockCrossHair(FALSE);
    // One pixel away from the move that was ignored while locked, so this is a real change of
    // pointer position.
    moveMouse(&h.g(), inside + QPoint(31, 30));
    EXPECT_EQ(h.at(), inside + QPoint(31, 30));
    // Changing the limits unlocks it.
    h.graph.LockCrossHair(TRUE);
    h.graph.SetXAxisLimits(0, 20);
    EXPECT_FALSE(h.graph.IsCrossHairLocked());
    h.graph.DisplayCrossHair(FALSE);
    EXPECT_EQ(h.g().crossHairPart().crossHair()->label(CCrossHair::ID_X_LABEL), nullptr);
}

TEST(CrossHair, AZoomDragTakesItDownAndPutsItBackEitherWay)
{
    // Size 0 is a plain click that zooms nothing, 120 a box large enough to zoom. The crosshair
    // has to come back after both.
    for (const int size : {0, 120}) {
        SCOPED_TRACE(size);
        CrossHost h;
        const Rect p = h.g().state().plotRect;
        const QPoint a(p.left + 20, p.top + 20);
        QTest::mousePress(&h.g(), Qt::LeftButton, {}, a);
        // The press alone hides the crosshair and removes its label windows, before it is known
        // whether a drag follows.
        EXPECT_TRUE(h.g().state().stateFlags & GSF_CROSSHAIR_HIDDEN);
        EXPECT_EQ(h.g().crossHairPart().crossHair()->label(CCrossHair::ID_X_LABEL), nullptr);
        moveMouse(&h.g(), a + QPoint(size, size), Qt::LeftButton);
        QTest::mouseRelease(&h.g(), Qt::LeftButton, {}, a + QPoint(size, size));
        EXPECT_FALSE(h.g().state().stateFlags & GSF_CROSSHAIR_HIDDEN);
        EXPECT_TRUE(h.graph.IsCrossHairVisible());
        EXPECT_NE(h.g().crossHairPart().crossHair()->label(CCrossHair::ID_X_LABEL), nullptr);
    }
}

TEST(CrossHair, StaysInsideAfterAResizeAndHasARightWindowOnlyWithARightAxis)
{
    CrossHost h;
    const Rect p = h.g().state().plotRect;
    // Parks the crosshair near the bottom right corner, so that shrinking the graph leaves its old
    // position outside the new plot and it has to be pulled in.
    moveMouse(&h.g(), QPoint(p.right - 2, p.bottom - 2));
    h.graph.ReSizeGraph(Rect{0, 0, 220, 160});
    const Rect q = h.g().state().plotRect;
    EXPECT_GE(h.at().x(), q.left + 1);
    EXPECT_LE(h.at().x(), q.right - 1);
    EXPECT_GE(h.at().y(), q.top + 1);
    EXPECT_LE(h.at().y(), q.bottom - 1);

    GraphHost r;
    r.graph.SetYAxisLabel(1, QStringLiteral("T"));
    r.graph.SetYAxisNumFmt(1, QStringLiteral("%.1f"));
    r.graph.DisplayCrossHair(TRUE);
    ASSERT_NE(r.g().crossHairPart().crossHair()->label(CCrossHair::ID_RIGHT_LABEL), nullptr);
    EXPECT_EQ(r.g().crossHairPart().crossHair()->label(CCrossHair::ID_RIGHT_LABEL)->GetAlignment(), -1);
}

TEST(CrossHair, TheBitmapShowsBothLinesAndTheThreeValues)
{
    GraphHost h;
    h.graph.SetYAxisLabel(1, QStringLiteral("T"));
    h.graph.SetYAxisNumFmt(1, QStringLiteral("%.1f"));
    QCursor::setPos(h.g().mapToGlobal(QPoint(2, 2)));
    // The baseline without a crosshair; it must be taken before DisplayCrossHair for the
    // comparisons below to mean anything.
    const QImage plain = h.graph.GetBitmap();
    h.graph.DisplayCrossHair(TRUE);
    const QImage with = h.graph.GetBitmap();
    const QPoint at = h.g().crossHairPart().crossHair()->position();
    const Rect p = h.g().state().plotRect;
    // The lines invert the white plot: black along the row and the column.
    for (int x : {p.left + 15, (p.left + p.right) / 2 + 7, p.right - 15})
        EXPECT_EQ(with.pixelColor(x, at.y()), QColor(Qt::black)) << x;
    for (int y : {p.top + 15, p.bottom - 15})
        EXPECT_EQ(with.pixelColor(at.x(), y), QColor(Qt::black)) << y;
    // Text where the three value windows lie, which the plain bitmap lacks there.
    const auto inked = [&](const QImage& image, QRect r) {
        int n = 0;
        // Clipping keeps pixelColor inside the image. The count is of pixels that differ from the
        // top left one, which serves as the background colour.
        r = r.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) != image.pixelColor(0, 0);
        return n;
    };
    const QWidget* xw = h.g().crossHairPart().crossHair()->label(CCrossHair::ID_X_LABEL);
    const QWidget* lw = h.g().crossHairPart().crossHair()->label(CCrossHair::ID_LEFT_LABEL);
    const QWidget* rw = h.g().crossHairPart().crossHair()->label(CCrossHair::ID_RIGHT_LABEL);
    ASSERT_TRUE(xw && lw && rw);
    const int lh = xw->height();
    // A strip centred on the vertical line. With a label height of 16 it starts 9 pixels below the
    // plot and is 16 high.
    const QRect xText(at.x() - 60, p.bottom + lh / 2 + 1, 120, lh);
    const QRect rText(p.right + 2, at.y() - lh / 2, 60, lh);
    // The strips may already hold axis numbers in the plain bitmap, so the test asks for more ink
    // than there, not merely for some.
    EXPECT_GT(inked(with, xText), inked(plain, xText));
    EXPECT_GT(inked(with, rText), inked(plain, rText));
    const QRect lText(0, at.y() - lh / 2, p.left, lh);
    EXPECT_GT(inked(with, lText), inked(plain, lText));
}
