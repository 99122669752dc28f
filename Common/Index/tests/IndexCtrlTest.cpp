/*
 * Drives a real tab strip, laid along the bottom of a 400 by 120 parent, with synthesized mouse
 * and key events and checks the state it exposes. The fixture owns both widgets. Its helpers add
 * tabs, force a layout and send events straight to the strip, while the parent logs each
 * CIndexSelectEvent it receives. Layout comes before hit points throughout, because outlines,
 * arrow states and the end of the tabs are only as fresh as the last recalcLayout or paint. The
 * last test needs no widget and checks the resource chain instead.
 */
#include "Common/Index/IndexCtrl.h"
#include "Common/Index/Index.h"
#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Keeps a picture for a person to look at when ORVEXA_SCREENSHOT_DIR is set.
void saveShot(QWidget& widget, const char* name)
{
    // An unset variable reads as an empty string, so an ordinary run writes no picture; no check
    // depends on the file.
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget.grab().save(QDir(dir).filePath(QString::fromUtf8(name) + QStringLiteral(".png")));
}

// The parent: records the strip's notices.
class NoticeRecorder : public QWidget {
public:
    // Pairs of control id and item value, in order of arrival.
    QList<std::pair<UINT, UINT>> notices;

protected:
    bool event(QEvent* e) override
    {
        // The type comparison is what makes the static_cast valid. Events of other types must go
        // on to QWidget, or the parent would no longer handle its own showing, resizing and
        // painting.
        if (e->type() == CIndexSelectEvent::eventType()) {
            auto* n = static_cast<CIndexSelectEvent*>(e);
            notices.append({n->wParam, n->lParam});
            return true;
        }
        return QWidget::event(e);
    }
};

// Gives the tests the strip's timer handler, so that auto-scrolling is stepped without waiting.
class TestStrip : public CIndexCtrl {
public:
    using CIndexCtrl::OnTimer;
    using CIndexCtrl::OnToolHitTest;
};

// Each test gets a new parent and strip, so tabs, notices and the scroll offset never carry over
// from one test to the next.
class IndexCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parent gets its size before Create, since without the UseRect style the strip is
        // placed by the parent's client area.
        parent.resize(400, 120);
        strip.Create(CIndexCtrl::BottomTabs, QRect(0, 0, 400, 120), &parent, 1001);
        // A child counts as visible only when its ancestors are shown too, and later tests ask the
        // scroll bar isVisible().
        parent.show();
        strip.show();
    }
    // Tabs get the values 10, 20, 30 and so on, so value 10 * i sits at index i - 1. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void addTabs(int count)
    {
        for (int i = 1; i <= count; ++i)
            ASSERT_GE(strip.AddItem(QStringLiteral("Page %1").arg(i), QStringLiteral("Tip %1").arg(i),
                                    nullptr, UINT(10 * i)),
                      0);
        // Brings the arrow states and outlines up to date without waiting for a paint.
        strip.recalcLayout();
    }
    // sendEvent delivers before it returns, so the strip's state can be checked on the next line.
    // button is the one that changed and buttons are those held afterwards: a press is Left/Left,
    // a release Left/None, a drag move None/Left.
    void mouse(QEvent::Type type, QPoint pt, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(pt), strip.mapToGlobal(QPointF(pt)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&strip, &e);
    }
    void press(QPoint pt) { mouse(QEvent::MouseButtonPress, pt, Qt::LeftButton, Qt::LeftButton); }
    void release(QPoint pt) { mouse(QEvent::MouseButtonRelease, pt, Qt::LeftButton, Qt::NoButton); }
    void click(QPoint pt)
    {
        // The release belongs to the click: after a press on an arrow it is what stops the
        // auto-scroll timer.
        press(pt);
        release(pt);
    }
    // A point inside the tab's outline (the middle of its lower edge area).
    QPoint inside(UINT value)
    {
        strip.recalcLayout();
        const QRect r = strip.itemRect(value);
        return QPoint(r.center().x(), r.bottom() - 2);
    }

    // Members are destroyed in reverse order, so the strip goes before its parent. The other way
    // round, the parent's destructor would delete a child that is not on the heap.
    NoticeRecorder parent;
    TestStrip strip;
};

TEST_F(IndexCtrlTest, CreateSitsOnTheParentsBottomEdge)
{
    EXPECT_EQ(strip.height(), strip.stripHeight());
    // QRect::bottom() is top + height - 1, so the last row of a 120 pixel parent is 119.
    EXPECT_EQ(strip.geometry().bottom(), 119);
    EXPECT_EQ(strip.width(), 400);
    EXPECT_EQ(TevUtil::ControlId(&strip), 1001);
    // The embedded bar exists with its id as soon as Create returns; EnableScrollBar only shows
    // it.
    EXPECT_EQ(TevUtil::ControlId(strip.scrollBar()), 1100);
    EXPECT_FALSE(strip.scrollBar()->isVisible());
}

TEST_F(IndexCtrlTest, ItemValuesAreUniqueAndAddressTabs)
{
    EXPECT_EQ(strip.GetCurSel(), 0u); // empty strip
    EXPECT_EQ(strip.AddItem("A", "tip A", nullptr, 5), 0);
    EXPECT_EQ(strip.AddItem("B", "tip B", nullptr, 7), 1);
    // Only the value decides: a new text with the value 5 is refused with -1 and the count stays
    // at 2.
    EXPECT_EQ(strip.AddItem("dup", "dup", nullptr, 5), -1);
    EXPECT_EQ(strip.GetItemCount(), 2);

    QString text, tip;
    ASSERT_TRUE(strip.GetItem(5, text, tip));
    EXPECT_EQ(text, "A");
    EXPECT_EQ(tip, "tip A");
    EXPECT_TRUE(strip.SetItem(7, "B2", "tip B2"));
    ASSERT_TRUE(strip.GetItem(7, text, tip));
    EXPECT_EQ(text, "B2");
    EXPECT_EQ(tip, "tip B2");
    EXPECT_FALSE(strip.GetItem(99, text, tip));
    EXPECT_FALSE(strip.SetItem(99, "x", "y"));
    // The first tab added is current without any call to SetCurSel.
    EXPECT_EQ(strip.GetCurSel(), 5u);
}

TEST_F(IndexCtrlTest, DeletingTabsKeepsTheCurrentTabSensible)
{
    addTabs(4); // values 10, 20, 30, 40
    // SetCurSel answers with the value that was current before, here that of the first tab.
    EXPECT_EQ(strip.SetCurSel(30), 10u);
    // The current index has to drop from 2 to 1 here for 30 to stay current.
    EXPECT_TRUE(strip.DeleteItem(10)); // before the current one: the same tab stays current
    EXPECT_EQ(strip.GetCurSel(), 30u);
    // Tabs 20 and 40 are left, so the first is 20.
    EXPECT_TRUE(strip.DeleteItem(30)); // the current one: the first becomes current
    EXPECT_EQ(strip.GetCurSel(), 20u);
    EXPECT_FALSE(strip.DeleteItem(30));
    EXPECT_TRUE(strip.DeleteItem(40)); // after the current one
    EXPECT_EQ(strip.GetCurSel(), 20u);
    EXPECT_TRUE(strip.DeleteAllItems());
    EXPECT_EQ(strip.GetItemCount(), 0);
    EXPECT_EQ(strip.GetCurSel(), 0u);
}

TEST_F(IndexCtrlTest, ClickNotifiesTheParentAndSetCurSelDoesNot)
{
    addTabs(3);
    QList<UINT> signalled;
    QObject::connect(&strip, &CIndexCtrl::selChanged, [&](UINT v) { signalled.append(v); });

    click(inside(20));
    EXPECT_EQ(strip.GetCurSel(), 20u);
    // This is an index, not a value: 0 stands for the tab with value 10.
    EXPECT_EQ(strip.previousIndex(), 0);
    ASSERT_EQ(parent.notices.size(), 1);
    EXPECT_EQ(parent.notices[0], std::make_pair(1001u, 20u));
    EXPECT_EQ(signalled, QList<UINT>{20});

    click(inside(20)); // the current tab: no notice
    EXPECT_EQ(parent.notices.size(), 1);

    EXPECT_EQ(strip.SetCurSel(30), 20u);
    EXPECT_EQ(strip.GetCurSel(), 30u);
    EXPECT_EQ(strip.SetCurSel(99), 0u); // unknown value: nothing changes
    EXPECT_EQ(strip.GetCurSel(), 30u);
    // SetCurSel told nobody, so a parent can set the tab from its own code without getting a
    // notice back.
    EXPECT_EQ(parent.notices.size(), 1);
    EXPECT_EQ(signalled.size(), 1);

    click(inside(10));
    EXPECT_EQ(strip.GetCurSel(), 10u);
    EXPECT_EQ(parent.notices.size(), 2);
    EXPECT_EQ(parent.notices[1].second, 10u);
}

TEST_F(IndexCtrlTest, KeysChooseTabsWithTheEventsOfAClick)
{
    addTabs(4);
    auto* before = new QLineEdit(&parent);
    before->setGeometry(0, 0, 100, 24);
    // A child added to a parent that is already shown stays hidden until it is shown itself, and a
    // hidden widget cannot take the focus.
    before->show();
    parent.activateWindow();
    // focusWidget() is only meaningful in an active window, so the test waits for activation and
    // gives up here if it does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab); // the strip is reached by Tab
    ASSERT_EQ(QApplication::focusWidget(), &strip);

    // Each row starts from the tab the row before it left current, so the order of the rows
    // matters.
    const struct {
        int key;
        UINT current;
        bool notice;
    } keys[] = {
        {Qt::Key_Left, 10, false}, // nothing left of the first
        {Qt::Key_Right, 20, true}, {Qt::Key_Right, 30, true}, {Qt::Key_End, 40, true},
        {Qt::Key_Right, 40, false}, // nor right of the last
        {Qt::Key_Home, 10, true},   {Qt::Key_Home, 10, false},
    };
    QList<std::pair<UINT, UINT>> expected;
    // Starts at -1 like the strip's own field and moves only with a real change: the rows give -1,
    // 0, 1, 2, 2, 3, 3.
    int previous = -1;
    for (const auto& k : keys) {
        const int from = strip.GetCurIndex();
        QTest::keyClick(&strip, Qt::Key(k.key));
        EXPECT_EQ(strip.GetCurSel(), k.current) << k.key;
        if (k.notice) {
            expected.append({1001u, k.current});
            previous = from;
        }
        EXPECT_EQ(parent.notices, expected) << k.key;
        EXPECT_EQ(strip.previousIndex(), previous) << k.key;
    }
    saveShot(parent, "index-strip-focus");
}

TEST_F(IndexCtrlTest, NoLabelIsCrossedByAnotherTabsOutline)
{
    // Blank labels: whatever is dark inside a tab is an outline.
    for (int i = 1; i <= 4; ++i)
        ASSERT_GE(strip.AddItem(QString(8, u' '), QString(), nullptr, UINT(10 * i)), 0);
    // 40 is left out because every pass also needs the tab that follows the current one.
    for (UINT current : {10u, 20u, 30u}) {
        strip.SetCurSel(current);
        // The picture is taken before the outlines are read, so both come from the same layout.
        const QImage image = strip.grab().toImage();
        const QRect cur = strip.itemRect(current), next = strip.itemRect(current + 10);
        // Width left out at the right end of the next tab, where its own slanted edge runs. An
        // average character width of 7 gives 21 / 2 = 10 pixels.
        const int s = 3 * std::max(1, strip.fontMetrics().averageCharWidth()) / 2;
        int dark = 0;
        for (int y = 2; y < strip.height() / 2; ++y)
            for (int x = cur.right() + 2; x < next.right() - s - 2; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_EQ(dark, 0) << "current " << current;
    }
    strip.SetCurSel(20);
    saveShot(strip, "index-strip-overlap");
}

TEST_F(IndexCtrlTest, TheScrollBarTakesOnlyTheRoomTheTabsLeave)
{
    const QStringList labels = {"History", "Summary", "Method", "Notes"};
    for (int i = 0; i < labels.size(); ++i)
        ASSERT_GE(strip.AddItem(labels[i], QString(), nullptr, UINT(i + 1)), 0);
    for (int width : {438, 300, 700}) {
        // Hiding the bar first makes each width start afresh instead of from the bar width of the
        // pass before.
        strip.EnableScrollBar(FALSE, FALSE);
        strip.resize(width, strip.height());
        strip.EnableScrollBar(TRUE, TRUE);
        strip.recalcLayout();
        const int gripper = strip.gripperRect().left();
        // The room needed is the tabs, the gripper with a gap of 2, the narrowest bar and one more
        // arrow width.
        if (strip.tabsEnd() + CIndexCtrl::GripperWidth + 2 + CIndexCtrl::s_cxMinWidth + strip.arrowWidth() <= width) {
            for (UINT v = 1; v <= 4; ++v)
                EXPECT_LT(strip.itemRect(v).right(), gripper) << width << " tab " << v;
        } else {
            // Too narrow for all: the bar keeps its least width at the right end.
            EXPECT_EQ(strip.scrollBar()->width(), CIndexCtrl::s_cxMinWidth) << width;
        }
        // The bar may take half the strip, or less when the tabs reach further. At width 700 with
        // tabs ending at 300, the gripper starts at 350 at most.
        EXPECT_LE(gripper, std::max(width / 2, strip.tabsEnd() + 2)) << width;
        // Growing the strip keeps it so.
        strip.resize(width + 120, strip.height());
        strip.recalcLayout();
        EXPECT_LT(strip.itemRect(4).right(), strip.gripperRect().left()) << width;
    }
    saveShot(strip, "index-strip-room");
}

TEST_F(IndexCtrlTest, ArrowsScrollInStepsOfTenAndStopAtTheEnds)
{
    addTabs(20); // far more than 400 pixels
    EXPECT_TRUE(strip.canScrollRight());
    EXPECT_FALSE(strip.canScrollLeft());
    const QPoint left = strip.leftArrowBox().center();
    const QPoint right = strip.rightArrowBox().center();

    click(left); // cannot scroll left yet
    EXPECT_EQ(strip.scrollOffset(), 0);

    // The press itself scrolls one step of 10 and starts timer 2; the two handler calls below
    // bring the offset to 30.
    press(right);
    EXPECT_EQ(strip.scrollOffset(), 10);
    EXPECT_EQ(strip.runningTimer(), 2u);
    // No event loop runs between these calls, so the real timer adds no steps of its own.
    strip.OnTimer(2); // the auto-repeat while the button is held
    strip.OnTimer(2);
    EXPECT_EQ(strip.scrollOffset(), 30);
    EXPECT_TRUE(strip.canScrollLeft());
    release(right);
    EXPECT_EQ(strip.runningTimer(), 0u);
    // Taken at offset 30. The end of the tabs is in strip coordinates, so back at offset 0 it must
    // lie 30 pixels further right.
    const int endBefore = strip.tabsEnd();

    press(left);
    EXPECT_EQ(strip.scrollOffset(), 20);
    EXPECT_EQ(strip.runningTimer(), 1u);
    strip.OnTimer(1);
    strip.OnTimer(1);
    EXPECT_EQ(strip.scrollOffset(), 0);
    EXPECT_FALSE(strip.canScrollLeft());
    // The button is still held here, so the stop comes from the handler and not from a release.
    strip.OnTimer(1); // at the end: the timer stops itself
    EXPECT_EQ(strip.runningTimer(), 0u);
    EXPECT_EQ(strip.scrollOffset(), 0);
    EXPECT_EQ(strip.tabsEnd(), endBefore + 30);
    release(left);
}

TEST_F(IndexCtrlTest, ToolTipsBelongToTabsNotToArrows)
{
    addTabs(3);
    // The answer is the tab's index, not its value: 20 is the second tab, hence 1.
    EXPECT_EQ(strip.OnToolHitTest(inside(20)), 1);
    EXPECT_EQ(strip.OnToolHitTest(inside(10)), 0);
    EXPECT_EQ(strip.OnToolHitTest(strip.leftArrowBox().center()), -1);
    EXPECT_EQ(strip.OnToolHitTest(strip.rightArrowBox().center()), -1);
    EXPECT_EQ(strip.OnToolHitTest(QPoint(390, 8)), -1); // past the last tab
}

TEST_F(IndexCtrlTest, RightArrowStopsWhenTheLastTabIsInView)
{
    addTabs(2);
    EXPECT_FALSE(strip.canScrollRight());
    click(strip.rightArrowBox().center());
    EXPECT_EQ(strip.scrollOffset(), 0);
}

TEST_F(IndexCtrlTest, EmbeddedScrollBarStaysRightOfTheTabs)
{
    addTabs(3);
    strip.EnableScrollBar(TRUE, FALSE);
    EXPECT_TRUE(strip.scrollBar()->isVisible());
    // The bar takes the right half: 400 / 2 = 200, up to the last column 399.
    EXPECT_EQ(strip.scrollBar()->geometry().left(), 200);
    EXPECT_EQ(strip.scrollBar()->geometry().right(), 399);
    strip.recalcLayout();
    EXPECT_EQ(strip.gripperRect().right(), 199);

    // Dragging the gripper far left stops at two arrows plus the gripper.
    const QPoint grip = strip.gripperRect().center();
    press(grip);
    // x = 3 lies well beyond the limit, so the final position shows the clamp and not the pointer.
    // The bar may cover tabs after such a drag.
    mouse(QEvent::MouseMove, QPoint(3, grip.y()), Qt::NoButton, Qt::LeftButton);
    release(QPoint(3, grip.y()));
    EXPECT_EQ(strip.scrollBar()->geometry().left(), 2 * strip.arrowWidth() + CIndexCtrl::GripperWidth);

    // A resize pushes it out from under the tabs.
    strip.resize(600, strip.height());
    EXPECT_GE(strip.scrollBar()->geometry().left(), strip.tabsEnd() + CIndexCtrl::GripperWidth);
    EXPECT_EQ(strip.scrollBar()->geometry().right(), 599);

    // The scroll members act on the embedded bar; its actions reach the parent's side.
    strip.SetScrollRange(0, 50);
    // SetScrollPos returns the position before the call.
    EXPECT_EQ(strip.SetScrollPos(7), 0);
    EXPECT_EQ(strip.GetScrollPos(), 7);
    EXPECT_EQ(strip.GetScrollLimit(), 50);
    QList<int> actions;
    QObject::connect(&strip, &CIndexCtrl::hScroll, [&](int action, int) { actions.append(action); });
    // Acts like a click on the bar's own arrow, which is how a user's action reaches hScroll.
    strip.scrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(actions, QList<int>{QAbstractSlider::SliderSingleStepAdd});

    strip.SetCurSel(20);
    saveShot(strip, "index-strip");

    strip.EnableScrollBar(FALSE, FALSE);
    EXPECT_FALSE(strip.scrollBar()->isVisible());
    EXPECT_TRUE(strip.gripperRect().isNull());
}

TEST_F(IndexCtrlTest, ScrollInfoKeepsTheWin32Range)
{
    strip.EnableScrollBar(TRUE, TRUE);
    SCROLLINFO in;
    in.fMask = SIF_ALL;
    in.nMin = 0;
    in.nMax = 99;
    in.nPage = 10;
    in.nPos = 40;
    ASSERT_TRUE(strip.SetScrollInfo(&in));
    SCROLLINFO out;
    ASSERT_TRUE(strip.GetScrollInfo(&out, SIF_ALL));
    EXPECT_EQ(out.nMin, 0);
    EXPECT_EQ(out.nMax, 99);
    EXPECT_EQ(out.nPage, 10u);
    EXPECT_EQ(out.nPos, 40);
    // In Win32 terms nMax includes the last page, so the furthest position is 99 - 10 + 1 = 90. A
    // QScrollBar's maximum is that furthest position itself, so the range has to be converted both
    // ways.
    EXPECT_EQ(strip.GetScrollLimit(), 90);
}

TEST(IndexLibrary, InitialisationJoinsTheResourceChain)
{
    // Starts from an empty chain, so that the failed lookup below shows the string comes from
    // InitializeIndexDLL. The reset at the end keeps the library's entry from reaching later
    // tests.
    Platform::Resources::resetResourceChain();
    QString face;
    EXPECT_FALSE(Platform::Resources::loadString(Index::IDS_INDEX_TAB_FONT, face));
    InitializeIndexDLL();
    EXPECT_TRUE(Platform::Resources::loadString(Index::IDS_INDEX_TAB_FONT, face));
    EXPECT_EQ(face, QStringLiteral("宋体"));
    Platform::Resources::resetResourceChain();
}

} // namespace
