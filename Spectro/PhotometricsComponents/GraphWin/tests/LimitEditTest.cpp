/*
 * Tests the box that edits a printed axis limit in place. The helper open() replots, opens the box
 * at the centre of a label and waits until it has the focus. From there Enter commits the text,
 * while Esc drops it without an event. The box goes away some time after the key, so the tests
 * wait until limitEdit() is null, and EventRecorder shows whether a commit was reported.
 */
#include "GraphHost.h"

#include "Spectro/PhotometricsComponents/GraphWin/LimitEdit.h"

#include "Testing/Wait.h"

#include <QLineEdit>

using namespace GraphWin;
using Testing::waitFor;

namespace {

// Stores the id and code of graph events and ignores the other callbacks, so mouse traffic cannot
// be taken for a commit.
struct EventRecorder : CGraphNotify {
    std::vector<std::pair<UINT, UINT>> events;
    void OnGraphMouse(UINT, UINT, UINT, int, int) override {}
    void OnGraphEvent(UINT id, UINT code) override { events.emplace_back(id, code); }
    void OnGraphPageApplied(UINT, DWORD) override {}
    void OnGraphMenuCommand(UINT, quintptr, qintptr) override {}
    void OnGraphContextMenu(UINT, int, int) override {}
};

QPoint centreOf(const Rect& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Opens the box of a limit label and answers it.
QLineEdit* open(GraphHost& h, LimitLabel which)
{
    // Brings the label rectangles up to date, for instance after a test has changed the limits,
    // since the box is found by a point inside them.
    h.graph.Replot();
    // The result is 1 when a label was hit and a box opened, and 0 when the point lies over no
    // label.
    EXPECT_EQ(h.g().limitEditPart().OpenLimitEdit(centreOf(h.g().state().limitLabelRects[which])), 1);
    auto* edit = qobject_cast<QLineEdit*>(h.g().limitEditPart().limitEdit());
    EXPECT_NE(edit, nullptr);
    EXPECT_TRUE(h.g().state().stateFlags & GSF_LIMIT_EDIT);
    // EXPECT_NE does not leave the function, so the lambda checks edit again; callers must assert
    // the returned pointer themselves.
    EXPECT_TRUE(waitFor([&] { return edit && edit->hasFocus(); }));
    return edit;
}

} // namespace

// Bit 0x10 concerns the X limits and 0x20 the left axis. Typing 5 as the high end of 10 .. 20
// gives 5 .. 10 with the matching bit, because the ends are exchanged, and a reversed axis of 10
// .. 5 without it. Text that is no plain number, or is too large for a float, leaves both limits
// alone: 3.5e38 lies just above the float maximum of about 3.4e38.
TEST(LimitEditBox, TypedLimitsAsTheFlipBitsAndTheTextSay)
{
    const struct {
        const char* what;
        DWORD flip;
        LimitLabel box;
        const char* typed;
        double low, high; // expected afterwards; the limits start at 10 .. 20
    } cases[] = {
        {"X high below the low end, flip bit", 0x10, LL_X_HIGH, "5", 5, 10},
        {"X high below the low end, no flip bit", 0x00, LL_X_HIGH, "5", 10, 5},
        {"X low above the high end, flip bit", 0x10, LL_X_LOW, "25", 20, 25},
        {"Y bit does not flip X", 0x20, LL_X_HIGH, "5", 10, 5},
        {"Y high below the low end, Y flip bit", 0x20, LL_LEFT_HIGH, "5", 5, 10},
        {"Y low plainly", 0x70, LL_LEFT_LOW, "12.5", 12.5, 20},
        {"trailing spaces are accepted", 0x00, LL_X_LOW, "5  ", 5, 20},
        {"letters after the number change nothing", 0x70, LL_X_LOW, "5abc", 10, 20},
        {"beyond the float range changes nothing", 0x70, LL_X_HIGH, "3.5e38", 10, 20},
        {"an empty text changes nothing", 0x70, LL_LEFT_HIGH, "", 10, 20},
        {"not a number changes nothing", 0x70, LL_LEFT_HIGH, "nan", 10, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GraphHost h;
        EventRecorder recorder;
        h.graph.impl()->EnableNotifications(&recorder, 0x1FFB);
        h.graph.SetLimitFlip(c.flip);
        h.graph.SetXAxisLimits(10, 20);
        h.graph.SetYAxisLimits(10, 20, 0);
        QLineEdit* edit = open(h, c.box);
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return); // Enter commits by giving the graph the focus
        // The event comes in all rows, also in those whose text is refused, so its arrival marks
        // the end of the commit and the limits can be read.
        ASSERT_TRUE(waitFor([&] { return !recorder.events.empty(); }));
        EXPECT_EQ(recorder.events.front(), std::make_pair(UINT(100), UINT(1)));
        double low = 0, high = 0;
        // Relies on the two X labels coming before the left-axis labels in LimitLabel.
        if (c.box <= LL_X_HIGH)
            h.graph.GetXAxisLimits(&low, &high);
        else
            h.graph.GetYAxisLimits(&low, &high, 0);
        EXPECT_DOUBLE_EQ(low, c.low);
        EXPECT_DOUBLE_EQ(high, c.high);
        EXPECT_TRUE(waitFor([&] { return h.g().limitEditPart().limitEdit() == nullptr; }));
    }
}

TEST(LimitEditBox, EscChangesNothingAndTheBoxKeepsItsSize)
{
    GraphHost h;
    EventRecorder recorder;
    h.graph.impl()->EnableNotifications(&recorder, 0x1FFB);
    LogFont lf;
    // The present font is read and handed back, so that SetLogFont changes the colour without
    // choosing another face.
    h.graph.GetLogFont(&lf, nullptr, nullptr);
    // The colour holds red in its lowest byte, so 0x0000FF must appear as QColor(255, 0, 0) in the
    // box.
    h.graph.SetLogFont(&lf, 80, 0x0000FF); // red labels
    QLineEdit* edit = open(h, LL_X_HIGH);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("10.00"));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 0)); // the label colour
    EXPECT_EQ(edit->font(), h.g().labelFont());
    EXPECT_EQ(edit->maxLength(), 10);
    const QRect created = edit->geometry();
    const Rect label = h.g().state().limitLabelRects[LL_X_HIGH];
    EXPECT_LT(created.left(), label.left); // widened around the printed value
    EXPECT_GT(created.right(), label.right);
    // Shortening the text must not make the box narrower than it was when created.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_GE(edit->width(), created.width());
    // Fourteen digits are sent, but the text stops at the maximum length of 10.
    QTest::keyClicks(edit, QStringLiteral("12345678901234"));
    EXPECT_EQ(edit->text().size(), 10);
    EXPECT_GE(edit->width(), created.width());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return h.g().limitEditPart().limitEdit() == nullptr; }));
    double low = 0, high = 0;
    h.graph.GetXAxisLimits(&low, &high);
    // The high limit is still the 10 that the box showed on opening, although other digits had
    // been typed.
    EXPECT_EQ(high, 10.0);
    EXPECT_TRUE(recorder.events.empty());
    // The next press only takes the focus back and clears the open-box bit.
    EXPECT_TRUE(h.g().state().stateFlags & GSF_LIMIT_EDIT);
    QTest::mouseClick(&h.g(), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_FALSE(h.g().state().stateFlags & GSF_LIMIT_EDIT);
}

TEST(LimitEditBox, OpensOnlyOverAPrintedLimitAndByTheReleaseOfAClick)
{
    GraphHost h;
    h.graph.Replot();
    // This point lies inside the plot, away from the printed limits, so no box may open.
    EXPECT_EQ(h.g().limitEditPart().OpenLimitEdit(QPoint(200, 150)), 0);
    EXPECT_EQ(h.g().limitEditPart().limitEdit(), nullptr);
    QTest::mouseClick(&h.g(), Qt::LeftButton, {}, centreOf(h.g().state().limitLabelRects[LL_LEFT_LOW]));
    ASSERT_NE(h.g().limitEditPart().limitEdit(), nullptr);
    EXPECT_EQ(h.g().limitEditPart().limitEdit()->objectName(), QStringLiteral("1049"));
}
