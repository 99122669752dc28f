/*
 * Exercises a resizable dialog through a test subclass that replaces the registry with plain
 * members and records the size changes passed to its layout hook. Its three buttons, ids 10 to 12,
 * are the children that the row and child layout calls move, and those calls work on a dialog that
 * was never shown. Tests that need a stored placement or no sizing frame set that up first and
 * only then show the dialog and run the event loop, because part of the opening work is posted.
 * The last test compares a plain dialog's width with its title and content.
 */
#include "Common/TevUI/SizeableDlg.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace TevUITest;

namespace {

class ResizableDialog : public CSizeableDlg {
public:
    ResizableDialog()
    {
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new QPushButton(QStringLiteral("B%1").arg(i), this);
            // Out of order on purpose: the row is ordered by left edges.
            buttons[i]->setGeometry(200 - 60 * i, 100, 80, 23);
            TevUtil::SetControlId(buttons[i], 10 + i);
        }
        // Runs before the dialog is shown, so this becomes the first size, which the tests expect
        // as the minimum, and it leaves no entry in calls.
        resize(400, 200);
    }
    // Notes the change in size, then hands it on to the base class so that its own layout still
    // happens.
    void Layout(int dx, int dy) override
    {
        calls.append({dx, dy});
        CSizeableDlg::Layout(dx, dy);
    }
    // A null rectangle plays the part of an empty registry: the result is false and placement is
    // left untouched.
    bool LoadFromRegistry(QRect& placement) const override
    {
        if (stored.isNull())
            return false;
        placement = stored;
        return true;
    }
    bool SaveToRegistry(const QRect& placement) const override
    {
        saved = placement;
        return true;
    }
    QList<QPair<int, int>> calls;
    QPushButton* buttons[3];
    QRect stored;
    // Mutable because the save hook is const. It starts as a null rectangle, so a 400 by 200 size
    // at the end shows that the save took place.
    mutable QRect saved;
};

TEST(SizeableDialog, KeepsItsFirstSizeAsMinimumAndReportsChanges)
{
    ResizableDialog dlg;
    dlg.show();
    processEvents();
    EXPECT_EQ(dlg.minimumTrackSize(), QSize(400, 200));
    EXPECT_EQ(dlg.minimumSize(), QSize(400, 200));
    EXPECT_TRUE(dlg.calls.isEmpty());
    EXPECT_TRUE(dlg.sizeGrip().isVisible());
    EXPECT_EQ(dlg.sizeGrip().geometry().bottomRight(), dlg.rect().bottomRight());

    dlg.resize(430, 200); // dragging the right frame by 30 pixels
    ASSERT_EQ(dlg.calls.size(), 1);
    EXPECT_EQ(dlg.calls[0], qMakePair(30, 0));
    EXPECT_EQ(dlg.sizeGrip().geometry().bottomRight(), dlg.rect().bottomRight());

    dlg.move(dlg.pos() + QPoint(25, 10)); // moving alone lays nothing out
    EXPECT_EQ(dlg.calls.size(), 1);

    // The request is held at the minimum of 400 by 200. The width goes from 430 to 400, a change
    // of -30, and the height never left 200, so dy is 0.
    dlg.resize(300, 100); // cannot get smaller than the first size
    EXPECT_EQ(dlg.size(), QSize(400, 200));
    ASSERT_EQ(dlg.calls.size(), 2);
    EXPECT_EQ(dlg.calls[1], qMakePair(-30, 0));

    dlg.EndDialog(IDOK); // the placement is kept when the dialog ends
    EXPECT_EQ(dlg.saved.size(), QSize(400, 200));
}

TEST(SizeableDialog, WithoutSizingFrameShowsNoGrip)
{
    ResizableDialog dlg;
    // Has to precede show. The first size then becomes the maximum as well as the minimum, so the
    // dialog cannot be resized.
    dlg.SetSizingFrame(false);
    dlg.show();
    processEvents();
    EXPECT_FALSE(dlg.sizeGrip().isVisible());
    EXPECT_EQ(dlg.maximumSize(), QSize(400, 200));
}

TEST(SizeableDialog, RestoresTheStoredPlacementOnceItRuns)
{
    ResizableDialog dlg;
    dlg.stored = QRect(120, 80, 500, 260);
    dlg.show();
    processEvents(); // the posted load-placement message
    EXPECT_EQ(dlg.geometry(), QRect(120, 80, 500, 260));
    EXPECT_TRUE(dlg.isVisible());
}

TEST(SizeableDialog, LayoutArraySpreadsARowOverABand)
{
    ResizableDialog dlg;
    std::vector<UINT> ids{10, 11, 12};
    // Three buttons of 80 take 240 of the 300 pixels; the 60 left make two gaps of 30, so left
    // edges are 80 + 30 = 110 apart. The buttons keep their height of 23 although the band is 30
    // high.
    ASSERT_TRUE(dlg.LayoutArray(QRect(20, 150, 300, 30), ids, true));
    // Ordered by left edges: button 2 (x 80), button 1 (x 140), button 0 (x 200).
    EXPECT_EQ(dlg.buttons[2]->geometry(), QRect(20 + 0, 150, 80, 23));
    EXPECT_EQ(dlg.buttons[1]->geometry(), QRect(20 + 110, 150, 80, 23));
    EXPECT_EQ(dlg.buttons[0]->geometry(), QRect(20 + 220, 150, 80, 23));

    std::vector<UINT> one{10};
    // A row needs at least two buttons. With one id nothing moves, and button 0 stays at 20 + 220
    // = 240 from the spread above.
    EXPECT_FALSE(dlg.LayoutArray(QRect(0, 0, 300, 30), one, true));
    EXPECT_EQ(dlg.buttons[0]->geometry().topLeft(), QPoint(240, 150)); // not moved
    std::vector<UINT> missing{10, 99};
    // One unknown id refuses the whole row, so the button that does exist is not moved either.
    EXPECT_FALSE(dlg.LayoutArray(QRect(0, 0, 300, 30), missing, true));
    EXPECT_EQ(dlg.buttons[0]->geometry().topLeft(), QPoint(240, 150));
}

TEST(SizeableDialog, LayoutChildMovesAndStretches)
{
    ResizableDialog dlg;
    // The numbers are added to the current geometry: x 200 + 5, y 100 - 10, width 80 + 20, height
    // 23 + 2.
    dlg.LayoutChild(10, 5, -10, 20, 2, false);
    EXPECT_EQ(dlg.buttons[0]->geometry(), QRect(205, 90, 100, 25));
    QRect r;
    EXPECT_TRUE(dlg.GetChildRect(11, r));
    EXPECT_EQ(r, QRect(140, 100, 80, 23));
    EXPECT_FALSE(dlg.GetChildRect(99, r));
    dlg.LayoutChild(99u, QRect(0, 0, 1, 1), false); // missing: nothing
}

// However narrow its content, a dialog shows its whole title; a wide one keeps its own width.
TEST(DialogTitle, ADialogIsNeverNarrowerThanItsTitle)
{
    const struct {
        const char* title;
        int contentWidth;
    } cases[] = {{"Baseline Parameters", 60},
                 {"A title far longer than the little dialog under it", 150},
                 {"Short", 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CDialog dlg;
        dlg.setWindowTitle(QString::fromLatin1(c.title));
        auto* layout = new QVBoxLayout(&dlg);
        auto* content = new QLabel(&dlg);
        content->setFixedWidth(c.contentWidth);
        layout->addWidget(content);
        dlg.show();
        processEvents();
        // Whichever is wider decides: the title over a content of 60, the content when it is 500
        // under a short title.
        EXPECT_GE(dlg.width(), TitleBarWidth(&dlg));
        EXPECT_GE(dlg.width(), c.contentWidth);
    }
}

} // namespace
