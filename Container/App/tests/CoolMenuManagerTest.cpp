// Menu images: the command-to-image map from tool-bar strips and icons, refused strip sizes,
// rebuilding on a palette change, the images put on a popup, and mnemonics shared by two items.
#include "Container/App/CoolMenuManager.h"
#include "Platform/Resources/ToolBarStrip.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Container;

namespace CoolMenuManagerTesting {

// One-colour XPM images of a size.
struct Xpm {
    Xpm(int w, int h, const char* colour)
    {
        header = QByteArray::number(w) + ' ' + QByteArray::number(h) + " 1 1";
        colourLine = QByteArray("a c ") + colour;
        for (int i = 0; i < h; ++i)
            rows.append(QByteArray(w, 'a'));
        lines.push_back(header.constData());
        lines.push_back(colourLine.constData());
        for (const QByteArray& r : rows)
            lines.push_back(r.constData());
    }
    const char* const* data() const { return lines.data(); }
    QByteArray header, colourLine;
    QList<QByteArray> rows;
    std::vector<const char*> lines;
};

QRgb colourOf(const QIcon& icon)
{
    return icon.pixmap(16, 15).toImage().pixel(2, 2) & 0xFFFFFF;
}

class CoolMenuManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const Xpm red(16, 15, "#FF0000"), green(16, 15, "#00FF00"), blue(16, 15, "#0000FF"),
            yellow(16, 15, "#FFFF00"), big(24, 22, "#FF00FF");
        Platform::Resources::addToolBarStrip({61001, QSize(16, 15), {101, 0, 102}, {red.data(), green.data()}});
        Platform::Resources::addToolBarStrip({61002, QSize(16, 15), {102, 103}, {blue.data(), yellow.data()}});
        Platform::Resources::addToolBarStrip({61003, QSize(24, 22), {104}, {big.data()}});
    }
};

TEST_F(CoolMenuManagerTest, TheFirstStripThatNamesACommandGivesItsImage)
{
    CCoolMenuManager m;
    EXPECT_TRUE(m.LoadToolBarImages(61001));
    EXPECT_TRUE(m.LoadToolBarImages(61002));
    EXPECT_EQ(m.imageIndex(101), 0);
    EXPECT_EQ(m.imageIndex(102), 1); // the first strip's, not the second's
    EXPECT_EQ(m.imageIndex(103), 3); // its own button, after the second strip's first image
    EXPECT_EQ(colourOf(m.image(102)), 0x00FF00u);
    EXPECT_EQ(colourOf(m.image(103)), 0xFFFF00u);
    // Another size after the first strips: refused, nothing added; a missing strip too.
    EXPECT_FALSE(m.LoadToolBarImages(61003));
    EXPECT_FALSE(m.LoadToolBarImages(61999));
    EXPECT_EQ(m.imageCount(), 4);
    EXPECT_EQ(m.imageIndex(104), -1);

    // Icons serve the module commands; a command with an image keeps it.
    QPixmap pm(16, 15);
    pm.fill(Qt::black);
    EXPECT_TRUE(m.AddIcon(0xFF00, QIcon(pm)));
    EXPECT_TRUE(m.AddIcon(101, QIcon(pm)));
    EXPECT_EQ(m.imageIndex(0xFF00), 4);
    EXPECT_EQ(m.imageIndex(101), 0);

    // A palette change of the frame rebuilds everything in the same order.
    QWidget frame;
    m.AttachToFrame(&frame);
    frame.setPalette(QPalette(Qt::darkBlue));
    EXPECT_EQ(m.rebuilds(), 1);
    EXPECT_EQ(m.imageCount(), 6);
    EXPECT_EQ(m.imageIndex(103), 3);
    EXPECT_EQ(m.imageIndex(0xFF00), 4);

    // A popup shows the images of its commands as it opens.
    QMenu menu;
    QAction* withImage = menu.addAction(QStringLiteral("&Alpha"));
    withImage->setProperty("commandId", 0xFF00);
    QAction* without = menu.addAction(QStringLiteral("&Other"));
    without->setProperty("commandId", 999);
    menu.popup(QPoint(10, 10));
    EXPECT_FALSE(withImage->icon().isNull());
    EXPECT_TRUE(without->icon().isNull());
    menu.close();
}

TEST_F(CoolMenuManagerTest, AMnemonicOfTwoItemsMovesOnAndOfOneTriggers)
{
    QMenu menu;
    QAction* first = menu.addAction(QStringLiteral("&Copy"));
    QAction* second = menu.addAction(QStringLiteral("&Cut"));
    QAction* only = menu.addAction(QStringLiteral("&Paste"));
    QSignalSpy triggered(&menu, &QMenu::triggered);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(first);
    QTest::keyClick(&menu, Qt::Key_C);
    EXPECT_EQ(menu.activeAction(), second);
    EXPECT_EQ(triggered.count(), 0);
    QTest::keyClick(&menu, Qt::Key_P);
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.front().front().value<QAction*>(), only);
}

} // namespace CoolMenuManagerTesting
