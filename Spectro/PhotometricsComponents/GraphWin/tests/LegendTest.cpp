/*
 * Tests the docked legend: hiding and opening, changing sides, the room the plot gives it, its
 * list of series and its keyboard menu. LegendHost replaces the cursor position with a variable,
 * and the tests call OnTimer1 and OnTimer2 themselves, so the outcome does not hang on the real
 * mouse. Because the legend slides, the auto-hide checks wait for it to settle before they compare
 * rectangles. The expected numbers belong to a graph of 400 by 300 pixels.
 */
#include "GraphHost.h"

#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"

#include "Testing/Wait.h"

#include <QMenu>

using namespace GraphWin;
using Testing::waitFor;

namespace {

// A host whose legend reads a cursor the test moves.
struct LegendHost : GraphHost {
    // In global coordinates, like the result of mapToGlobal; the start value lies outside the
    // legend.
    QPoint cursor{-100, -100};
    CLegend& legend;

    LegendHost() : legend(*graph.impl()->legendPart().legend())
    {
        // The lambda captures this, so the legend sees the value that cursor holds when it asks,
        // not the one it had at construction.
        legend.SetCursorSource([this] { return cursor; });
    }
    // Uses the legend's present size and place, whether strip or full, so call it again after the
    // legend has moved or the point may be stale.
    void cursorInside() { cursor = legend.mapToGlobal(QPoint(legend.width() / 2, legend.height() / 2)); }
    void cursorOutside() { cursor = QPoint(-100, -100); }
    // Waits for the end of the slide as well as for the rectangle, and gives false if the wait
    // runs out.
    bool settledAt(const QRect& r)
    {
        return waitFor([&] { return !legend.Sliding() && legend.geometry() == r; });
    }
};

} // namespace

// OnTimer2 opens the strip if the cursor is inside, and OnTimer1 collapses the open legend unless
// the cursor, an open menu or a sizing drag holds it. All rows share one host, so the rows that
// stay open must come before the one that collapses.
TEST(Legend, AutoHideCollapsesToAStripAndOpensOnlyOnTheShortTickWithTheCursorInside)
{
    LegendHost h;
    ASSERT_EQ(h.graph.ShowLegend(TRUE), GRAPH_OK);
    ASSERT_TRUE(h.legend.IsVisible());
    ASSERT_TRUE(h.settledAt(h.legend.StripRect()));
    EXPECT_LE(h.legend.width(), 5);
    EXPECT_EQ(h.legend.height(), 300);
    h.legend.OnTimer2(); // the cursor is elsewhere: stays a strip
    EXPECT_TRUE(h.settledAt(h.legend.StripRect()));
    h.cursorInside();
    h.legend.OnTimer2();
    ASSERT_TRUE(h.settledAt(h.legend.FullRect()));
    EXPECT_EQ(h.legend.width(), 100);
    EXPECT_FALSE(h.legend.IsHidden());

    const struct {
        const char* what;
        bool inside, menu, sizing, collapses;
    } ticks[] = {
        {"cursor still inside", true, false, false, false},
        {"menu open", false, true, false, false},
        {"being sized", false, false, true, false},
        {"cursor left", false, false, false, true},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.what);
        t.inside ? h.cursorInside() : h.cursorOutside();
        QMenu* menu = t.menu ? h.legend.ShowMenu(QPoint(5, 5)) : nullptr;
        if (t.sizing)
            h.legend.BeginSizing(h.legend.mapToGlobal(QPoint(1, 10)));
        h.legend.OnTimer1();
        EXPECT_TRUE(h.settledAt(t.collapses ? h.legend.StripRect() : h.legend.FullRect()));
        EXPECT_EQ(h.legend.IsHidden(), t.collapses);
        if (!t.collapses)
            h.cursorInside(); // so that the running hide timer finds nothing to do meanwhile
        // The menu must be gone before the next row, or it would hold the legend open there and
        // hide a failure of the sizing rule.
        if (menu) {
            menu->close();
            EXPECT_TRUE(waitFor([&] { return !h.legend.MenuOpen(); }));
        }
        // Without this the sizing would still be active in the last row, and the legend would not
        // collapse as expected.
        if (t.sizing)
            h.legend.EndSizing();
    }
}

// Width and height are stored separately: docking at the top uses the height of 50 across all 400
// pixels, and docking at the left brings back the width of 140 set at the right.
TEST(Legend, MovingFromRightToTopKeepsTheStoredWidthAndUsesTheStoredHeight)
{
    LegendHost h;
    h.legend.SetAutoHide(false);
    h.graph.ShowLegend(TRUE);
    ASSERT_TRUE(h.settledAt(QRect(300, 0, 100, 300)));
    // Sized on its inner edge: 40 pixels wider.
    const QPoint edge = h.legend.mapToGlobal(QPoint(1, 50));
    h.legend.BeginSizing(edge);
    // The points are global. Moving the inner edge 40 pixels to the left takes the left side from
    // 300 to 260 and the width from 100 to 140.
    h.legend.SizeTo(edge - QPoint(40, 0));
    h.legend.EndSizing();
    EXPECT_EQ(h.legend.geometry(), QRect(260, 0, 140, 300));
    EXPECT_EQ(h.legend.StoredWidth(), 140);
    h.legend.SetPosition(CLegend::Top);
    EXPECT_EQ(h.legend.geometry(), QRect(0, 0, 400, 50));
    EXPECT_EQ(h.legend.StoredWidth(), 140);
    h.legend.SetPosition(CLegend::Left);
    EXPECT_EQ(h.legend.geometry(), QRect(0, 0, 140, 300));
}

// A legend that stays open moves the plot's left edge by its full width of 100, while one that
// hides itself moves it by 0. Hiding the legend must restore the edge exactly.
TEST(Legend, ThePlotMakesRoomOnlyForALegendThatStaysOpen)
{
    const struct {
        bool autoHide;
        int moves;
    } cases[] = {{false, 100}, {true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoHide);
        LegendHost h;
        const int left = h.g().state().plotRect.left;
        h.legend.SetPosition(CLegend::Left);
        h.legend.SetAutoHide(c.autoHide);
        h.graph.ShowLegend(TRUE);
        EXPECT_EQ(h.g().state().plotRect.left - left, c.moves);
        // Kept to show that a second ShowLegend(TRUE) does not take the room from the plot twice.
        const Rect plot = h.g().state().plotRect;
        const QRect at = h.legend.geometry();
        h.graph.ShowLegend(TRUE); // already shown: nothing changes
        EXPECT_EQ(h.g().state().plotRect, plot);
        EXPECT_EQ(h.legend.geometry(), at);
        EXPECT_TRUE(h.graph.IsLegendVisible());
        h.graph.ShowLegend(); // toggles
        EXPECT_FALSE(h.graph.IsLegendVisible());
        EXPECT_EQ(h.g().state().plotRect.left, left);
    }
}

// The series "b" is added first but listed second, so index 1 means "b" until "a" is removed.
TEST(Legend, KeepsInStepWithTheSeriesSortedByName)
{
    LegendHost h;
    const double x[] = {1, 2}, y[] = {1, 2};
    h.graph.AddPlotData(QStringLiteral("b"), 1, x, y, 2, 0x0000FF, 0, 3);
    h.graph.AddPlotData(QStringLiteral("a"), 1, x, y, 2, 0x00FF00, 1, 0);
    ASSERT_EQ(h.legend.count(), 2);
    EXPECT_EQ(h.legend.item(0)->text(), QStringLiteral("a"));
    EXPECT_EQ(h.legend.ItemData(1).marker, 3);
    h.graph.SetPlotDataAttributes(QStringLiteral("b"), 0xFF0000, 2, 3, 5, 0);
    const CLegendData d = h.legend.ItemData(1);
    EXPECT_EQ(d.color, 0xFF0000u);
    EXPECT_EQ(d.penStyle, 2);
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.marker, 5);
    h.graph.RemovePlotData(QStringLiteral("a"));
    ASSERT_EQ(h.legend.count(), 1);
    EXPECT_EQ(h.legend.item(0)->text(), QStringLiteral("b"));
    h.graph.RemoveAllPlotData();
    EXPECT_EQ(h.legend.count(), 0);

    // Series given before the window exists are listed when it is made.
    QWidget host;
    // Declared after host and therefore destroyed before it, while the parent window still exists.
    CGraph early;
    early.AddPlotData(QStringLiteral("early"), 1, x, y, 2, 0x0000FF, 0, 3);
    early.CreateGraph(&host, Rect{0, 0, 200, 100}, 0x71, 101, 0x3F);
    ASSERT_EQ(early.impl()->legendPart().legend()->count(), 1);
    EXPECT_EQ(early.impl()->legendPart().legend()->ItemData(0).marker, 3);
}

TEST(Legend, TheMenuKeyOpensTheSidesMenuAndTheKeyboardPicksASide)
{
    LegendHost h;
    h.legend.SetAutoHide(false);
    h.graph.ShowLegend(TRUE);
    h.legend.setFocus();
    ASSERT_TRUE(waitFor([&] { return h.legend.hasFocus(); }));
    QTest::keyClick(&h.legend, Qt::Key_Menu);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("14606"));
    EXPECT_TRUE(h.legend.MenuOpen());
    // The action for the right side carries this object name and is checked because the legend is
    // still docked there.
    const QAction* right = menu->findChild<QAction*>(QStringLiteral("14711"));
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isChecked());
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return h.legend.GetPosition() == CLegend::Top; }));
    EXPECT_EQ(h.legend.geometry(), QRect(0, 0, 400, 50));
    // The temporary GraphHost supplies the plot's top without a shown legend; the legend's height
    // of 50 is the whole difference.
    EXPECT_EQ(h.g().state().plotRect.top - 50, GraphHost().g().state().plotRect.top);
}
