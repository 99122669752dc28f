// The variable splitter: layout from shares, shares as panes come and go, the registry values,
// and drags by mouse and by keys that stay clear of the edges.
#include "Spectro/ModuleFramework/VariableSplitter.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUtil/DataExchange.h"
#include "Testing/TestEnvironment.h"

#include <QLabel>
#include <QTest>

#include <new>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <cmath>

using namespace Spectrum;

namespace {

// Drives a CVariableSplitterWnd with up to four panes in a grid of two by two and checks its
// shares, pane rectangles, stored layout, drags and the messages it passes on. Shares 0 to 2
// belong to the rows-first layout and 3 to 5 to the columns-first one; in each three, the first
// divides the whole area and the others divide its two parts. Hit codes 101, 201 and 301 are the
// row bar, the column bar and their crossing. A test calls Create before it adds panes, and the
// fixture keeps ownership of its four labels.
class SplitterTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        splitter.resize(400, 300);
        for (int i = 0; i < 4; ++i) {
            panes[i] = new QLabel(QStringLiteral("Pane %1").arg(i));
            panes[i]->setFrameShape(QFrame::NoFrame);
            panes[i]->setAlignment(Qt::AlignCenter);
            panes[i]->setFocusPolicy(Qt::StrongFocus);
            panes[i]->setAutoFillBackground(true);
        }
    }
    // The labels are deleted while the splitter member is still alive: a deleted child widget
    // leaves its parent, so the splitter's destructor does not delete it a second time. Labels
    // that a test never added have no parent and would leak without the loop.
    void TearDown() override
    {
        for (QLabel* pane : panes)
            delete pane;
        TempEnvTest::TearDown();
    }
    // A view pane of a document, counting its first showings.
    class DocView : public QLabel, public IFrameView {
    public:
        DocView(QObject* document, QWidget* parent) : QLabel(parent), document(document) {}
        QObject* viewDocument() const override { return document; }
        void OnInitialUpdate() override { ++initialUpdates; }
        QObject* document;
        int initialUpdates = 0;
        // Filled in by the factory of the CreateView test from the context it receives; the view
        // itself never sets it.
        QWidget* lastView = nullptr;
    };

    // Left column width plus gap.
    int leftWidth() const { return splitter.paneRect(0, 0).width(); }

    CVariableSplitterWnd splitter;
    QLabel* panes[4] = {};
};

TEST_F(SplitterTest, OnePaneFillsTheInsideLessItsMargin)
{
    ASSERT_TRUE(splitter.Create(nullptr, 0xE900, CVariableSplitterWnd::ColumnsFirst));
    splitter.resize(400, 300);
    ASSERT_TRUE(splitter.AddPane(0, 0, panes[0]));
    EXPECT_FALSE(splitter.AddPane(0, 0, panes[1]));
    // The inside reaches one pixel beyond the widget on each side, so it is 402 by 302 from (-1,
    // -1). A pane sits 2 pixels in from its rectangle: -1 + 2 = 1, 402 - 4 = 398 and 302 - 4 =
    // 298.
    EXPECT_EQ(panes[0]->geometry(), QRect(1, 1, 398, 298));
    for (int hit : {101, 201, 301})
        EXPECT_TRUE(splitter.GetHitRect(hit).isEmpty()) << hit;
}

TEST_F(SplitterTest, SharesFollowPanesAddedAndRemoved)
{
    splitter.Create(nullptr, 1, CVariableSplitterWnd::ColumnsFirst);
    splitter.resize(400, 300);
    splitter.AddPane(0, 0, panes[0]);
    EXPECT_EQ(splitter.share(3), 1.0);
    splitter.AddPane(0, 1, panes[1]);
    EXPECT_EQ(splitter.share(3), 0.5);
    // The right column has a top pane only, which takes the column's whole height.
    EXPECT_EQ(splitter.share(5), 1.0);
    // Inside width 402 less the gap: 399 * 0.5 truncated.
    EXPECT_EQ(splitter.paneRect(0, 0), QRect(-1, -1, 199, 302));
    // The right column gets what truncation leaves over: it starts at -1 + 199 + 3 = 201 and is
    // 402 - 199 - 3 = 200 wide.
    EXPECT_EQ(splitter.paneRect(0, 1), QRect(201, -1, 200, 302));
    splitter.AddPane(1, 0, panes[2]);
    EXPECT_EQ(splitter.share(4), 0.5);
    splitter.AddPane(1, 1, panes[3]);
    EXPECT_EQ(splitter.share(5), 0.5);
    EXPECT_EQ(splitter.RemovePaneWindow(1, 1), panes[3]);
    EXPECT_EQ(splitter.share(5), 1.0);
    EXPECT_EQ(splitter.RemovePaneWindow(1, 1), nullptr);
    EXPECT_EQ(splitter.RemovePaneWindow(0, 1), panes[1]);
    EXPECT_EQ(splitter.share(3), 1.0);
    // With no pane left in the right column its top share is 0.0, not the 1.0 of a lone top pane.
    EXPECT_EQ(splitter.share(5), 0.0);
    EXPECT_TRUE(panes[1]->isVisibleTo(&splitter)); // neither hidden nor destroyed
    EXPECT_EQ(splitter.RemovePaneWindow(0, 0), panes[0]);
    EXPECT_EQ(splitter.share(4), 0.0); // the bottom pane takes the column

    CVariableSplitterWnd rows;
    rows.Create(nullptr, 2, CVariableSplitterWnd::RowsFirst);
    rows.resize(400, 300);
    QLabel a, b;
    rows.AddPane(0, 0, &a);
    rows.AddPane(1, 0, &b);
    EXPECT_EQ(rows.share(0), 0.5);
    // The same sum for heights: (302 - 3) * 0.5 truncated is 149, and the bottom row gets 302 -
    // 149 - 3 = 150.
    EXPECT_EQ(rows.paneRect(0, 0).height(), 149);
    EXPECT_EQ(rows.paneRect(1, 0).height(), 150);
    // The labels were declared after the splitter and so are destroyed before it; they leave their
    // slots while they are still alive.
    rows.RemovePaneWindow(1, 0);
    rows.RemovePaneWindow(0, 0);
}

TEST_F(SplitterTest, SharesLoadAndSaveAsThousandthsOfTheirLayoutKindOnly)
{
    Platform::Registry::Key root, layout;
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test"), root),
              ERROR_SUCCESS);
    ASSERT_EQ(root.create(QStringLiteral("Pane Layout"), layout), ERROR_SUCCESS);
    layout.setDWord(QStringLiteral("Left_Width"), 250);
    layout.setDWord(QStringLiteral("TopLeft_Height"), 4000); // beyond 1000: the whole height
    layout.setDWord(QStringLiteral("Top_Height"), 100);      // of the other kind: not read

    splitter.Create(nullptr, 1, CVariableSplitterWnd::ColumnsFirst);
    EXPECT_TRUE(splitter.LoadLayout(&root, QStringLiteral("Pane Layout"), false));
    EXPECT_EQ(splitter.share(3), 0.25);
    EXPECT_EQ(splitter.share(4), 1.0);
    EXPECT_EQ(splitter.share(5), 0.5); // missing value
    // Had the stored Top_Height of 100 been read, this would be 0.1.
    EXPECT_EQ(splitter.share(0), 0.5);
    // A missing key counts as success and puts the shares back to their defaults, so the 0.25
    // loaded before is gone.
    EXPECT_TRUE(splitter.LoadLayout(&root, QStringLiteral("Missing"), true));
    EXPECT_EQ(splitter.share(3), 0.5);
    EXPECT_TRUE(splitter.LoadLayout(nullptr, QStringLiteral("Pane Layout"), true));

    // Loaded again, since the missing key has reset the shares and saving defaults would not show
    // that loaded values survive.
    splitter.LoadLayout(&root, QStringLiteral("Pane Layout"), true);
    ASSERT_TRUE(splitter.SaveLayout(root, QStringLiteral("Saved")));
    Platform::Registry::Key saved;
    ASSERT_EQ(root.open(QStringLiteral("Saved"), saved), ERROR_SUCCESS);
    EXPECT_EQ(saved.valueNames(), QStringList({QStringLiteral("Left_Width"), QStringLiteral("TopLeft_Height"),
                                               QStringLiteral("TopRight_Height")}));
    EXPECT_EQ(saved.dwordValue(QStringLiteral("Left_Width")), 250u);
    // The limited share is what gets written: 4000 was loaded as 1.0 and is saved as 1000.
    EXPECT_EQ(saved.dwordValue(QStringLiteral("TopLeft_Height")), 1000u);
    EXPECT_EQ(saved.dwordValue(QStringLiteral("TopRight_Height")), 500u);

    // With shares beyond 1000 thousandths no pane gets a negative size.
    splitter.resize(400, 300);
    splitter.AddPane(0, 0, panes[0]);
    splitter.AddPane(1, 0, panes[1]);
    // Loaded after the panes are in, because adding a pane changes shares too. With a share of 1.0
    // the top pane takes all 299 pixels and the bottom rectangle has 302 - 299 - 3 = 0, from which
    // the margin of 4 must not be taken.
    splitter.LoadLayout(&root, QStringLiteral("Pane Layout"), true);
    EXPECT_GE(splitter.paneRect(1, 0).height(), 0);
    EXPECT_GE(panes[1]->height(), 0);
}

TEST_F(SplitterTest, SharesSetDirectlyGoToTheirLayoutKindWithinTheirLimits)
{
    struct Case {
        const char* name;
        int layout;
        int first;
    };
    const Case cases[] = {{"rows first", CVariableSplitterWnd::RowsFirst, 0},
                          {"columns first", CVariableSplitterWnd::ColumnsFirst, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVariableSplitterWnd s;
        s.Create(nullptr, 1, c.layout);
        // The three values go to the kind's own three shares: 1.5 is cut to 1.0, and NaN becomes
        // the default 0.5. NaN needs a case of its own because every ordering comparison with it
        // is false, so limiting by comparison alone can let it through.
        s.SetLayoutShares(0.25, 1.5, std::nan(""), false);
        EXPECT_EQ(s.share(c.first), 0.25);
        EXPECT_EQ(s.share(c.first + 1), 1.0);
        EXPECT_EQ(s.share(c.first + 2), 0.5);
        EXPECT_EQ(s.share(3 - c.first), 0.5); // the other kind's first value is left alone
        s.SetLayoutShares(-1.0, 0.75, 0.1, false);
        EXPECT_EQ(s.share(c.first), 0.0);
        EXPECT_EQ(s.share(c.first + 1), 0.75);
        EXPECT_EQ(s.share(c.first + 2), 0.1);
    }
}

TEST_F(SplitterTest, MouseAndKeyDragsStayClearOfTheEdges)
{
    splitter.Create(nullptr, 1, CVariableSplitterWnd::ColumnsFirst);
    splitter.resize(400, 300);
    splitter.AddPane(0, 0, panes[0]);
    splitter.AddPane(0, 1, panes[1]);
    splitter.AddPane(1, 0, panes[2]);
    splitter.show();
    splitter.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&splitter));
    const QRect bar = splitter.GetHitRect(201);
    ASSERT_FALSE(bar.isEmpty());
    // Near the top, away from the row bar, the column bar is hit alone; at the row bar's height
    // the same x gives the crossing.
    EXPECT_EQ(splitter.HitTest(QPoint(bar.center().x(), 10)), 201);
    const QRect row = splitter.GetHitRect(101);
    EXPECT_EQ(splitter.HitTest(QPoint(bar.center().x(), row.center().y())), 301);

    // Mouse: dragged far past the left edge, the bar stops 25 pixels inside.
    QTest::mousePress(&splitter, Qt::LeftButton, {}, bar.center());
    EXPECT_TRUE(splitter.isTracking());
    // The move is built by hand so that it carries the held left button and a point outside the
    // widget.
    QMouseEvent move(QEvent::MouseMove, QPointF(-50, bar.center().y()), splitter.mapToGlobal(QPointF(-50, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&splitter, &move);
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(-50, bar.center().y()));
    EXPECT_FALSE(splitter.isTracking());
    EXPECT_EQ(leftWidth(), 25);
    // The 25 pixels are the pane's rectangle; the margin of 2 on each side leaves 21 for the
    // label.
    EXPECT_EQ(panes[0]->width(), 21);

    // Keys: Ctrl+F8 from a pane starts the drag; arrows move 16, with Ctrl 1; Escape cancels.
    panes[1]->setFocus();
    // The key goes to the pane, yet it is the splitter that starts tracking; the keys that follow
    // are sent to the splitter itself.
    QTest::keyClick(panes[1], Qt::Key_F8, Qt::ControlModifier);
    ASSERT_TRUE(splitter.isTracking());
    QTest::keyClick(&splitter, Qt::Key_Right);
    QTest::keyClick(&splitter, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&splitter, Qt::Key_Escape);
    EXPECT_FALSE(splitter.isTracking());
    // The 17 pixels moved by the two arrows are dropped, and the focus goes back to the pane that
    // had it.
    EXPECT_EQ(leftWidth(), 25);
    EXPECT_TRUE(panes[1]->hasFocus());

    panes[1]->setFocus();
    QTest::keyClick(panes[1], Qt::Key_F8, Qt::ControlModifier);
    QTest::keyClick(&splitter, Qt::Key_Right);
    QTest::keyClick(&splitter, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&splitter, Qt::Key_Down); // moves the row bar of the crossing
    QTest::keyClick(&splitter, Qt::Key_Return);
    EXPECT_FALSE(splitter.isTracking());
    EXPECT_EQ(leftWidth(), 25 + 17);
    // Far to the right and down: never within 25 pixels of the right or bottom edge.
    QTest::keyClick(panes[1], Qt::Key_F8, Qt::ControlModifier);
    // Forty steps of 16 are 640 pixels, more than the width or the height, so both bars run into
    // their limits.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(&splitter, Qt::Key_Right);
        QTest::keyClick(&splitter, Qt::Key_Down);
    }
    QTest::keyClick(&splitter, Qt::Key_Return);
    const QRect inside = splitter.GetInsideRect(), topLeft = splitter.paneRect(0, 0);
    // Uses x plus width because QRect::right() is one less. The 25 pixels here include the gap, so
    // the right pane's rectangle is 22 wide, whereas at the left edge the pane alone keeps 25.
    EXPECT_EQ(inside.x() + inside.width() - (topLeft.x() + topLeft.width()), 25);
    EXPECT_EQ(inside.y() + inside.height() - (topLeft.y() + topLeft.height()), 25);
    splitter.grab().save(QStringLiteral("/tmp/moduleframework-splitter.png"));
}

TEST_F(SplitterTest, CreateViewMakesAViewOfTheActivePanesDocumentInAnEmptySlot)
{
    splitter.Create(nullptr, 1, CVariableSplitterWnd::ColumnsFirst);
    splitter.resize(400, 300);
    QObject document, other;
    auto* first = new DocView(&document, nullptr);
    first->setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(splitter.AddPane(0, 0, first));
    splitter.show();
    splitter.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&splitter));
    // The focus makes this the active pane. CreateView without a context takes the document and
    // the last view from it.
    first->setFocus();
    int made = 0;
    const ViewFactory makeView = [&made](QWidget* parent, const CreateContext& context) {
        ++made;
        auto* view = new DocView(context.document, parent);
        view->lastView = context.lastView;
        return view;
    };

    ASSERT_TRUE(splitter.CreateView(0, 1, makeView));
    // DocView has no Q_OBJECT macro, which qobject_cast needs, so the type is checked with
    // dynamic_cast.
    auto* second = dynamic_cast<DocView*>(splitter.GetPane(0, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->document, &document);
    EXPECT_EQ(second->lastView, first);
    EXPECT_EQ(second->initialUpdates, 1);
    // Pane ids follow the slot, not the id 1 given to Create: 0xE900 + 2 * row + column gives
    // 0xE901 here and 0xE902 for row 1, column 0 below.
    EXPECT_EQ(TevUtil::ControlId(second), 0xE901);
    EXPECT_EQ(second->parentWidget(), &splitter);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry(), splitter.paneRect(0, 1).adjusted(2, 2, -2, -2));

    // A taken slot makes nothing; a factory that makes nothing leaves the slot empty.
    EXPECT_FALSE(splitter.CreateView(0, 1, makeView));
    // The slot is checked before the factory runs, so no view is made that nobody would own.
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(
        splitter.CreateView(1, 1, [](QWidget*, const CreateContext&) -> QWidget* { return nullptr; }));
    EXPECT_EQ(splitter.GetPane(1, 1), nullptr);
    // An exception from the factory passes through to the caller, and the slot stays free for a
    // later call.
    EXPECT_THROW(
        splitter.CreateView(1, 1, [](QWidget*, const CreateContext&) -> QWidget* { throw std::bad_alloc(); }),
        std::bad_alloc);
    EXPECT_EQ(splitter.GetPane(1, 1), nullptr);

    // A given context is the view's; its first showing is left to the caller.
    const CreateContext given{&other, nullptr};
    ASSERT_TRUE(splitter.CreateView(1, 0, makeView, &given));
    auto* third = dynamic_cast<DocView*>(splitter.GetPane(1, 0));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->document, &other);
    EXPECT_EQ(third->initialUpdates, 0);
    EXPECT_EQ(TevUtil::ControlId(third), 0xE902);
}

// The panes' controls talk to the frame: the splitter passes their notices on with the answer.
TEST_F(SplitterTest, CommandsAndNotificationsOfThePanesReachTheFrame)
{
    // Stands for the frame above the splitter: it notes code and control id of each command and
    // notification in order of arrival. The answers 5 and 9 differ, so each sender can be seen to
    // get the answer to its own kind of message.
    class Frame : public QWidget {
    public:
        bool event(QEvent* e) override
        {
            if (e->type() == CCommandEvent::eventType()) {
                auto* command = static_cast<CCommandEvent*>(e);
                heard.push_back({command->code(), command->controlId()});
                command->result = 5;
                return true;
            }
            if (e->type() == CNotifyEvent::eventType()) {
                auto* notice = static_cast<CNotifyEvent*>(e);
                heard.push_back({WORD(notice->header->code), WORD(notice->header->idFrom)});
                notice->result = 9;
                return true;
            }
            return QWidget::event(e);
        }
        std::vector<std::pair<WORD, WORD>> heard;
    } frame;
    splitter.Create(&frame, 1, CVariableSplitterWnd::ColumnsFirst);
    TevUtil::SetControlId(panes[0], 0x77);
    splitter.AddPane(0, 0, panes[0]);
    EXPECT_EQ(TevUI::SendCommandToParent(panes[0], 0x300), 5);
    // The header holds sender, id and code in that order, while the frame notes the code first,
    // hence {0x12, 0x77} below.
    NMHDR header{panes[0], 0x77, 0x12};
    EXPECT_EQ(TevUI::SendNotifyToParent(panes[0], header), 9);
    EXPECT_EQ(frame.heard, (std::vector<std::pair<WORD, WORD>>{{0x300, 0x77}, {0x12, 0x77}}));
    splitter.RemovePaneWindow(0, 0);
    // Both links are cut before the frame, a local, is destroyed. A widget deletes its children,
    // but the splitter is a member of the fixture and the label is deleted by TearDown.
    panes[0]->setParent(nullptr);
    splitter.setParent(nullptr);
}

// With three panes a crossing drag moves the full bar and the partial one; the partial tracker
// ends where it meets the full one, wherever that goes.
TEST_F(SplitterTest, ACrossingDragCutsThePartialBarAtTheFullOne)
{
    // The three places leave one slot empty, so one column or row is split and the other is whole.
    // The second place always lies in the split one, and the checks below use it to tell the side
    // of the partial bar.
    struct Case {
        int layout;
        int places[3][2];
        Qt::Key along; // moves the full bar
        const char* what;
    } cases[] = {
        {CVariableSplitterWnd::ColumnsFirst, {{0, 0}, {1, 0}, {0, 1}}, Qt::Key_Right, "full left column"},
        {CVariableSplitterWnd::ColumnsFirst, {{0, 0}, {0, 1}, {1, 1}}, Qt::Key_Left, "full right column"},
        {CVariableSplitterWnd::RowsFirst, {{0, 0}, {0, 1}, {1, 0}}, Qt::Key_Down, "full top row"},
        {CVariableSplitterWnd::RowsFirst, {{0, 0}, {1, 0}, {1, 1}}, Qt::Key_Up, "full bottom row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVariableSplitterWnd split;
        split.Create(nullptr, 1, c.layout);
        split.resize(400, 300);
        QLabel views[3];
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(split.AddPane(c.places[i][0], c.places[i][1], &views[i]));
        split.show();
        // Takes x from the column bar and y from the row bar, which is where the two meet.
        const QPoint crossing(split.GetHitRect(201).x(), split.GetHitRect(101).y());
        ASSERT_TRUE(split.StartTracking(301, crossing));
        const bool columns = c.layout == CVariableSplitterWnd::ColumnsFirst;
        const QRect inside = split.GetInsideRect();
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(&split, c.along);
            // Columns first: tracker 0 is the partial row bar, tracker 1 the full column bar.
            const QRect partial = split.trackerRect(columns ? 0 : 1),
                        full = split.trackerRect(columns ? 1 : 0);
            if (columns) {
                EXPECT_EQ(full.height(), split.GetHitRect(201).height());
                const bool left = c.places[1][1] == 0;
                EXPECT_EQ(partial.left(), left ? inside.left() : full.left()) << step;
                // A partial bar on the left ends at the far side of the full bar, one gap wide. As
                // QRect::right() is the last pixel inside, a full bar at x 214 with a gap of 3
                // gives 214 + 3 - 1 = 216.
                EXPECT_EQ(partial.right(),
                          left ? full.left() + CVariableSplitterWnd::kBarGap - 1 : inside.right())
                    << step;
            } else {
                // Rows first turns the roles round: tracker 0 is the full row bar and tracker 1
                // the partial column bar, which is checked by top and bottom.
                const bool top = c.places[1][0] == 0;
                EXPECT_EQ(partial.top(), top ? inside.top() : full.top()) << step;
                EXPECT_EQ(partial.bottom(),
                          top ? full.top() + CVariableSplitterWnd::kBarGap - 1 : inside.bottom())
                    << step;
            }
        }
        split.StopTracking(false);
        // The views are destroyed before the splitter, being declared after it, so they are taken
        // out first.
        for (int i = 0; i < 3; ++i)
            split.RemovePaneWindow(c.places[i][0], c.places[i][1]);
    }
}

} // namespace
