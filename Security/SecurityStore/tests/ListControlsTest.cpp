// The extent list box of the group dialog and the users list of the users page.
#include "Security/SecurityStore/ExtentListBox.h"
#include "Security/SecurityStore/UserListCtrl.h"

#include "Common/TevUI/SysColors.h"
#include "Common/TevUI/tests/TestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Security;

namespace {

// Expected extents come from the list's own font: the text's advance plus one average character
// width. Items go in shortest first, and the widest is later deleted, so the extent must both grow
// and shrink.
TEST(ExtentListBox, ExtentFollowsTheWidestItem)
{
    CExtentListBox list;
    // 40 pixels keeps the viewport narrower than "abcdef", so the scroll range checked below is
    // the overhang and not zero.
    list.resize(40, 100);
    list.show();
    const QFontMetrics fm(list.font());
    const auto width = [&fm](const char* text) {
        return fm.horizontalAdvance(QString::fromLatin1(text)) + fm.averageCharWidth();
    };
    EXPECT_EQ(list.AddString(QStringLiteral("a")), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), width("a"));
    EXPECT_EQ(list.AddString(QStringLiteral("abcdef")), 1);
    // The shorter text shifts the others down, giving "abc", "a", "abcdef", and must leave the
    // extent alone.
    EXPECT_EQ(list.InsertString(0, QStringLiteral("abc")), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), width("abcdef"));
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), width("abcdef") - list.viewport()->width());

    list.SetHorizontalExtent(5000); // only the class sets it
    EXPECT_EQ(list.GetHorizontalExtent(), width("abcdef"));
    // A null string is refused, so the count stays at 3.
    EXPECT_EQ(list.AddString(QString()), CExtentListBox::LB_ERR);
    EXPECT_EQ(list.GetCount(), 3);

    // The return value is the number of items left, here 2 of 3.
    EXPECT_EQ(list.DeleteString(0), 2); // "abc": the widest stays
    EXPECT_EQ(list.GetHorizontalExtent(), width("abcdef"));
    list.AddString(QStringLiteral("abc"));
    // The list is now "a", "abcdef", "abc". Removing the widest means the extent has to fall to
    // the next widest, not to the last one added or to zero.
    EXPECT_EQ(list.DeleteString(1), 2); // "abcdef"
    EXPECT_EQ(list.GetHorizontalExtent(), width("abc"));
    EXPECT_EQ(list.DeleteString(7), CExtentListBox::LB_ERR);

    list.ResetContent();
    EXPECT_EQ(list.GetHorizontalExtent(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
}

// Counts the cells it draws.
class CountingUserList : public CUserListCtrl {
public:
    // Mutable because DrawItem is const. Tests reset it to 0 before the step they measure.
    mutable int drawn = 0;

protected:
    void DrawItem(QPainter* painter, int row, int column, const QString& text, int highlighted, QRect& rect,
                  int format) const override
    {
        ++drawn;
        CUserListCtrl::DrawItem(painter, row, column, text, highlighted, rect, format);
    }
};

struct UserListFixture : ::testing::Test {
    void SetUp() override
    {
        // Pure colours lie far apart in at least one channel, so pixelsLike can tell gray text
        // (red here), highlighted text (green) and highlight (blue) from each other and from black
        // on white.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
        palette.setColor(QPalette::HighlightedText, QColor(0, 255, 0));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 0, 0));
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 0, 0));
        QApplication::setPalette(palette);
        // Read after the palette is set, so that it reflects the red given to disabled text.
        gray = GetSysColor(COLOR_GRAYTEXT);

        list.InsertColumn(0, QStringLiteral("ﾕｰｻﾞｰ ID"), CListCtrlEx::LVCFMT_LEFT, 70);
        list.InsertColumn(1, QStringLiteral("有効/無効"), CListCtrlEx::LVCFMT_LEFT, 50);
        rows[0] = {QStringLiteral("Tanaka"), {}, {}, 1, 0, QStringLiteral("有効")};
        rows[1] = {QStringLiteral("Suzuki"), {}, {}, 2, 1, QStringLiteral("無効")};
        for (int i = 0; i < 2; ++i) {
            list.InsertItem(i, rows[i].userName);
            list.SetItemText(i, 1, rows[i].stateText);
            // The item data is the address of the fixture's own record, so rows must stay in place
            // while the list can draw.
            list.SetItemData(i, reinterpret_cast<std::uintptr_t>(&rows[i]));
        }
        list.InsertItem(2, QStringLiteral("NoRecord")); // item data 0: drawn as enabled
        list.resize(400, 200);
        list.show();
        TevUITest::processEvents();
    }
    // Puts the default palette back so the test colours don't reach later tests.
    void TearDown() override { QApplication::setPalette(QPalette()); }

    // Pixels of the row (viewport coordinates) close to a colour.
    int pixelsLike(const QImage& image, int row, const QColor& colour) const
    {
        // Clipping keeps pixelColor inside the image; a row wholly outside it counts 0.
        const QRect r = list.rowRect(row).intersected(image.rect());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The tolerance admits blended glyph edges: (200, 40, 40) is 55, 40 and 40 away
                // from red and counts, while white is 255 away in green and doesn't.
                if (qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60 &&
                    qAbs(c.blue() - colour.blue()) < 60)
                    ++n;
            }
        return n;
    }

    // Declared before list and so destroyed after it, which keeps the item data pointers valid for
    // the list's whole life.
    UserListRow rows[2];
    CountingUserList list;
    QColor gray;
};

TEST_F(UserListFixture, DisabledUsersAreGrayUnlessSelectedAndTheHighlightReachesTheEdge)
{
    // Without this the pixel counts below would be looking for the wrong colour.
    ASSERT_EQ(gray, QColor(255, 0, 0));
    QImage image = list.viewport()->grab().toImage();
    EXPECT_EQ(pixelsLike(image, 0, gray), 0);
    EXPECT_GT(pixelsLike(image, 1, gray), 0);
    EXPECT_EQ(pixelsLike(image, 2, gray), 0);
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("無効"));
    TevUITest::saveShot(&list, QStringLiteral("userlist"));

    list.SetItemState(1, CListCtrlEx::LVIS_SELECTED, CListCtrlEx::LVIS_SELECTED);
    TevUITest::processEvents();
    image = list.viewport()->grab().toImage();
    EXPECT_EQ(pixelsLike(image, 1, gray), 0);
    EXPECT_GT(pixelsLike(image, 1, QColor(0, 255, 0)), 0); // highlight text
    const int y = list.rowRect(1).center().y();
    // Makes sure there is a wide empty area right of the last column; otherwise the two points
    // below could fall inside a cell and prove nothing about the edge.
    ASSERT_LT(list.header()->length(), list.viewport()->width() / 2);
    EXPECT_EQ(image.pixelColor(list.viewport()->width() - 2, y), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(list.header()->length() + 5, y), QColor(0, 0, 255));
    TevUITest::saveShot(&list, QStringLiteral("userlist-selected"));
}

TEST_F(UserListFixture, FocusMovingToAndFromItsOwnChildRepaintsNoRow)
{
    QWidget window;
    list.setParent(&window);
    struct GiveBack {
        CUserListCtrl& list;
        // Runs before window is destroyed, also when an ASSERT returns early. A list still
        // parented there would be deleted by window and then again by the fixture.
        ~GiveBack() { list.setParent(nullptr); } // the fixture owns the list
    } giveBack{list};
    QLineEdit outside(&window);
    outside.move(0, 210);
    // Parented to the viewport, so focus here is still inside the list.
    auto* own = new QLineEdit(list.viewport());
    own->setGeometry(5, 150, 60, 20); // below the rows, so that its own repaints touch none
    window.resize(420, 260);
    window.show();
    // A widget has keyboard focus only while its window is active.
    QApplication::setActiveWindow(&window);
    list.SetItemState(0, CListCtrlEx::LVIS_SELECTED | CListCtrlEx::LVIS_FOCUSED,
                      CListCtrlEx::LVIS_SELECTED | CListCtrlEx::LVIS_FOCUSED);
    list.setFocus();
    TevUITest::processEvents();
    ASSERT_TRUE(list.hasFocus());

    struct Move {
        QWidget* to;
        bool repaints;
    };
    // Each move starts where the previous one ended, beginning with focus on the list: list to
    // child, child to list, list to outside, outside to list. Reordering changes what each entry
    // tests.
    const Move moves[] = {{own, false}, {&list, false}, {&outside, true}, {&list, true}};
    for (const Move& m : moves) {
        // Flushes paints still pending, so that the count covers this move alone.
        TevUITest::processEvents();
        list.drawn = 0;
        m.to->setFocus();
        // Repaints are queued, so they are counted only once events have run.
        TevUITest::processEvents();
        ASSERT_TRUE(m.to->hasFocus());
        EXPECT_EQ(list.drawn > 0, m.repaints) << m.to->metaObject()->className();
    }
}

} // namespace
