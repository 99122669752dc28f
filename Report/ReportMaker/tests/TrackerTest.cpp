// The object tracker's rules as tables: snapping to the grid, keeping the proportions with Shift,
// the minimum size, its setup's refusals, and a drag from press to release.
#include "Report/ReportMaker/RGRectTracker.h"
#include "TrackRectPrint.h"

#include <gtest/gtest.h>

namespace ReportTesting {
namespace {

using namespace ReportMaker;

// The minimum size is set on the class, not on one tracker, so it outlives the objects of a test.
// Each test therefore starts with 16 and puts 0 back, or the limit would carry over into tests
// outside this fixture.
class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override { CRGRectTracker::SetSetupMinimum(16); }
    void TearDown() override { CRGRectTracker::SetSetupMinimum(0); }
};

TEST_F(TrackerTest, AMovedRectangleLandsOnTheNearestGridLineAndKeepsItsSize)
{
    struct Case {
        int left, top;
        double spacing, x0, y0;
        int wantLeft, wantTop;
    };
    const Case cases[] = {
        {70, 70, 48, 0, 0, 48, 48},     // 22 past a line: back
        {73, 73, 48, 0, 0, 96, 96},     // 25 past: on to the next
        {24, 23, 48, 0, 0, 48, 0},      // exactly half goes on
        {-20, -30, 48, 0, 0, 0, -48},   // left of the origin, both ways
        {70, 70, 48, -24, -24, 72, 72}, // the phase shifts the lines
        {70, 70, 0, 0, 0, 70, 70},      // no grid: left alone
        {70, 70, -1, 0, 0, 70, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " g " << c.spacing << " x0 " << c.x0);
        // The rectangle is 30 by 20 in each case, so a snap that moved only one edge would show up
        // in the comparison.
        const CTrackRect r = SnapToGrid({c.left, c.top, c.left + 30, c.top + 20}, c.spacing, c.x0, c.y0);
        EXPECT_EQ(r, (CTrackRect{c.wantLeft, c.wantTop, c.wantLeft + 30, c.wantTop + 20}));
    }
}

TEST_F(TrackerTest, SetupRefusesSnappingWithoutAGridAndAnEmptyRectangle)
{
    struct Case {
        CTrackRect rect;
        int snap;
        double spacing;
        BOOL want;
    };
    // Snapping needs a positive spacing, while free movement accepts kNoGrid. The last two
    // rectangles are refused although they do not snap: one has zero width, the other has its
    // bottom at 5 above its top at 10.
    const Case cases[] = {
        {{0, 0, 100, 50}, kSnapToGrid, 48, TRUE}, {{0, 0, 100, 50}, kSnapToGrid, kNoGrid, FALSE},
        {{0, 0, 100, 50}, kSnapToGrid, 0, FALSE}, {{0, 0, 100, 50}, kSnapFree, kNoGrid, TRUE},
        {{10, 10, 10, 50}, kSnapFree, 48, FALSE}, {{10, 10, 50, 5}, kSnapFree, 48, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect << " snap " << c.snap << " g " << c.spacing);
        CRGRectTracker t;
        EXPECT_EQ(t.Setup(c.rect, solidLine, nullptr, c.snap, c.spacing, 0, 0), c.want);
    }
    // A spacing of 0 never reaches the snapping (it would divide by zero).
    CRGRectTracker t;
    t.Setup({0, 0, 100, 50}, solidLine, nullptr, kSnapFree, 0, 0, 0);
    EXPECT_EQ(t.GetSnappedRect({70, 70, 100, 100}), (CTrackRect{70, 70, 100, 100}));
}

TEST_F(TrackerTest, TheSnappedRectangleIsEmptyWithoutASetupOrForAnEmptyRectangle)
{
    CRGRectTracker never;
    EXPECT_TRUE(never.GetSnappedRect({70, 70, 100, 100}).isEmpty());
    CRGRectTracker set;
    ASSERT_TRUE(set.Setup({0, 0, 10, 10}, solidLine, nullptr, kSnapToGrid, 48, 0, 0));
    // The argument is snapped, not the rectangle given to Setup: 70 goes back to 48 and the size
    // of 30 is kept, which gives 78 on the far side.
    EXPECT_EQ(set.GetSnappedRect({70, 70, 100, 100}), (CTrackRect{48, 48, 78, 78}));
    EXPECT_TRUE(set.GetSnappedRect({70, 70, 70, 100}).isEmpty());
}

TEST_F(TrackerTest, ShiftKeepsTheProportionsOfAResizeButNotWhileSnapping)
{
    struct Case {
        int snap;
        bool shift;
        int hit;
        CTrackRect dragged; // where the user's drag put the rectangle
        CTrackRect want;
    };
    const CTrackRect start{0, 0, 200, 100};
    // The start is 200 by 100, so Shift holds a ratio of 2 to 1. Dragging a side lets that side
    // lead: a width of 100 gives a height of 50, a height of 60 gives a width of 120. At a corner
    // the width leads here: 300 gives 150. For the top left corner the bottom stays at 100, so a
    // height of 50 puts the top at 50.
    const Case cases[] = {
        {kSnapFree, true, hitRight, {0, 0, 100, 100}, {0, 0, 100, 50}},
        {kSnapFree, true, hitBottomRight, {0, 0, 300, 80}, {0, 0, 300, 150}},
        {kSnapFree, true, hitTopLeft, {100, 40, 200, 100}, {100, 50, 200, 100}},
        {kSnapFree, true, hitBottom, {0, 0, 200, 60}, {0, 0, 120, 60}},
        {kSnapFree, false, hitRight, {0, 0, 100, 100}, {0, 0, 100, 100}},
        // Below the minimum the last accepted rectangle stays.
        {kSnapFree, true, hitRight, {0, 0, 20, 100}, start},
        // Snapping: Shift does nothing, a resize does not snap.
        {kSnapToGrid, true, hitRight, {0, 0, 100, 100}, {0, 0, 100, 100}},
        {kSnapToGrid, false, hitMiddle, {70, 73, 270, 173}, {48, 96, 248, 196}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "snap " << c.snap << " shift " << c.shift << " hit " << c.hit
                                        << " dragged " << c.dragged);
        CRGRectTracker t;
        ASSERT_TRUE(t.Setup(start, solidLine | resizeInside, nullptr, c.snap, 48, 0, 0));
        CTrackRect r = c.dragged;
        t.AdjustRect(c.hit, r, c.shift);
        // AdjustRect corrects the caller's rectangle in place and also stores the result as the
        // accepted one, so both must agree.
        EXPECT_EQ(r, c.want);
        EXPECT_EQ(t.m_rect, c.want);
    }
}

TEST_F(TrackerTest, NoDragMakesARectangleSmallerThanTheMinimum)
{
    CRGRectTracker t;
    ASSERT_TRUE(t.Setup({100, 100, 200, 150}, solidLine | resizeInside, nullptr, kSnapFree, kNoGrid, 0, 0));
    // The left handle sits at half height, (100 + 150) / 2 = 125.
    const QPoint leftHandle(100, 125);
    ASSERT_TRUE(t.Begin(leftHandle));
    EXPECT_EQ(t.hit(), hitLeft);
    t.MoveTo(leftHandle + QPoint(95, 0), false); // 5 wide
    // The drag would put the left edge at 195. The right edge stays at 200 and the minimum of 16
    // holds the left one at 200 - 16 = 184.
    EXPECT_EQ(t.m_rect, (CTrackRect{184, 100, 200, 150}));
    EXPECT_TRUE(t.End());
}

TEST_F(TrackerTest, ADragFromPressToReleaseMovesOrSizesByThePart)
{
    struct Case {
        QPoint press;
        QPoint release;
        int hit;
        CTrackRect want;
    };
    const CTrackRect start{100, 100, 200, 150};
    // The release counts as an offset from the press, not as the new edge position. The corner
    // pressed at (203, 153) and released at (223, 163) moves by 20 and 10, so it goes from (200,
    // 150) to (220, 160).
    const Case cases[] = {
        {{150, 125}, {170, 135}, hitMiddle, {120, 110, 220, 160}},
        {{200, 125}, {230, 125}, hitRight, {100, 100, 230, 150}},
        {{203, 153}, {223, 163}, hitBottomRight, {100, 100, 220, 160}}, // the handle lies outside
        {{150, 100}, {150, 80}, hitTop, {100, 80, 200, 150}},
        {{150, 125}, {150, 125}, hitMiddle, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press " << c.press.x() << "," << c.press.y());
        CRGRectTracker t;
        // Setup gets the press point, so the hit part is already known before Begin is called.
        ASSERT_TRUE(t.Setup(start, solidLine | resizeInside, &c.press, kSnapFree, kNoGrid, 0, 0));
        EXPECT_EQ(t.hit(), c.hit);
        ASSERT_TRUE(t.Begin(c.press));
        t.MoveTo(c.release, false);
        // End reports whether the rectangle changed, so a press and release on the same spot
        // returns FALSE.
        EXPECT_EQ(t.End(), c.want == start ? FALSE : TRUE);
        EXPECT_EQ(t.m_rect, c.want);
    }
    CRGRectTracker t;
    ASSERT_TRUE(t.Setup(start, solidLine, nullptr, kSnapFree, kNoGrid, 0, 0));
    EXPECT_FALSE(t.Begin({50, 50})) << "nothing there";
    EXPECT_EQ(t.HitTest({203, 153}), hitNothing) << "no handles without the resize style";
}

} // namespace
} // namespace ReportTesting
