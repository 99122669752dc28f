// The variable splitter: layout from shares, shares as panes come and go, the registry values,
// and drags by mouse and by keys that stay clear of the edges.
#include "Spectro/ModuleFramework/VariableSplitter.h"

#include "Testing/TestEnvironment.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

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
    void TearDown() override
    {
        for (QLabel* pane : panes)
            delete pane;
        TempEnvTest::TearDown();
    }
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
    EXPECT_EQ(splitter.share(5), 1.0);
    // Inside width 402 less the gap: 399 * 0.5 truncated.
    EXPECT_EQ(splitter.paneRect(0, 0), QRect(-1, -1, 199, 302));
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
    EXPECT_EQ(rows.paneRect(0, 0).height(), 149);
    EXPECT_EQ(rows.paneRect(1, 0).height(), 150);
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
    EXPECT_EQ(splitter.share(0), 0.5);
    EXPECT_TRUE(splitter.LoadLayout(&root, QStringLiteral("Missing"), true));
    EXPECT_EQ(splitter.share(3), 0.5);
    EXPECT_TRUE(splitter.LoadLayout(nullptr, QStringLiteral("Pane Layout"), true));

    splitter.LoadLayout(&root, QStringLiteral("Pane Layout"), true);
    ASSERT_TRUE(splitter.SaveLayout(root, QStringLiteral("Saved")));
    Platform::Registry::Key saved;
    ASSERT_EQ(root.open(QStringLiteral("Saved"), saved), ERROR_SUCCESS);
    EXPECT_EQ(saved.valueNames(), QStringList({QStringLiteral("Left_Width"), QStringLiteral("TopLeft_Height"),
                                               QStringLiteral("TopRight_Height")}));
    EXPECT_EQ(saved.dwordValue(QStringLiteral("Left_Width")), 250u);
    EXPECT_EQ(saved.dwordValue(QStringLiteral("TopLeft_Height")), 1000u);
    EXPECT_EQ(saved.dwordValue(QStringLiteral("TopRight_Height")), 500u);

    // With shares beyond 1000 thousandths no pane gets a negative size.
    splitter.resize(400, 300);
    splitter.AddPane(0, 0, panes[0]);
    splitter.AddPane(1, 0, panes[1]);
    splitter.LoadLayout(&root, QStringLiteral("Pane Layout"), true);
    EXPECT_GE(splitter.paneRect(1, 0).height(), 0);
    EXPECT_GE(panes[1]->height(), 0);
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
    EXPECT_EQ(splitter.HitTest(QPoint(bar.center().x(), 10)), 201);
    const QRect row = splitter.GetHitRect(101);
    EXPECT_EQ(splitter.HitTest(QPoint(bar.center().x(), row.center().y())), 301);

    // Mouse: dragged far past the left edge, the bar stops 25 pixels inside.
    QTest::mousePress(&splitter, Qt::LeftButton, {}, bar.center());
    EXPECT_TRUE(splitter.isTracking());
    QMouseEvent move(QEvent::MouseMove, QPointF(-50, bar.center().y()), splitter.mapToGlobal(QPointF(-50, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&splitter, &move);
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(-50, bar.center().y()));
    EXPECT_FALSE(splitter.isTracking());
    EXPECT_EQ(leftWidth(), 25);
    EXPECT_EQ(panes[0]->width(), 21);

    // Keys: Ctrl+F8 from a pane starts the drag; arrows move 16, with Ctrl 1; Escape cancels.
    panes[1]->setFocus();
    QTest::keyClick(panes[1], Qt::Key_F8, Qt::ControlModifier);
    ASSERT_TRUE(splitter.isTracking());
    QTest::keyClick(&splitter, Qt::Key_Right);
    QTest::keyClick(&splitter, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&splitter, Qt::Key_Escape);
    EXPECT_FALSE(splitter.isTracking());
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
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(&splitter, Qt::Key_Right);
        QTest::keyClick(&splitter, Qt::Key_Down);
    }
    QTest::keyClick(&splitter, Qt::Key_Return);
    const QRect inside = splitter.GetInsideRect(), topLeft = splitter.paneRect(0, 0);
    EXPECT_EQ(inside.x() + inside.width() - (topLeft.x() + topLeft.width()), 25);
    EXPECT_EQ(inside.y() + inside.height() - (topLeft.y() + topLeft.height()), 25);
    splitter.grab().save(QStringLiteral("/tmp/moduleframework-splitter.png"));
}

} // namespace
