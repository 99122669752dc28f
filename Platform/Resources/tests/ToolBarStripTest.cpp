/*
 * Registers strips ready-made, from drawn images and from a file, then checks single pixels of
 * what comes back. Registered strips stay for the life of the process, so each test uses ids of
 * its own, and a new test needs ids that no other test has taken.
 */
#include "Platform/Resources/ToolBarStrip.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Platform::Resources;

namespace {

// The first string of an XPM gives width, height, number of colours and characters per pixel: here
// 2 by 2, one colour, one character.
const char* const kRed[] = {"2 2 1 1", "r c #FF0000", "rr", "rr"};
const char* const kBlue[] = {"2 2 1 1", "b c #0000FF", "bb", "bb"};
const char* const kWrongSize[] = {"3 1 1 1", "b c #0000FF", "bbb"};

TEST(ToolBarStripTest, ImagesFollowTheCommandsAndSkipSeparators)
{
    ToolBarStrip s;
    s.id = 9001;
    s.imageSize = QSize(2, 2);
    s.commands = {100, 0, 200, 300};
    // Three images for three nonzero commands. Registration only counts them, so the one of the
    // wrong size is accepted and shows up when it is decoded.
    s.images = {kRed, kBlue, kWrongSize};
    ASSERT_TRUE(addToolBarStrip(s));
    EXPECT_FALSE(addToolBarStrip(s)); // the id is taken

    const ToolBarStrip* found = findToolBarStrip(9001);
    ASSERT_NE(found, nullptr);
    const QList<QImage> images = toolBarImages(*found);
    ASSERT_EQ(images.size(), 3);
    EXPECT_EQ(QColor(images[0].pixel(1, 1)), QColor(Qt::red));
    // 200 is the third command but has the second image, since the separator before it takes none.
    EXPECT_EQ(QColor(toolBarImage(*found, 200).pixel(0, 0)), QColor(Qt::blue));
    // An image of the wrong size comes out empty at the strip's size.
    EXPECT_EQ(images[2].size(), QSize(2, 2));
    EXPECT_EQ(qAlpha(images[2].pixel(0, 0)), 0);
    EXPECT_TRUE(toolBarImage(*found, 0).isNull());
    EXPECT_TRUE(toolBarImage(*found, 999).isNull());
    EXPECT_EQ(findToolBarStrip(9002), nullptr);
}

TEST(ToolBarStripTest, ImagesMustMatchTheButtons)
{
    ToolBarStrip s;
    s.id = 9003;
    s.imageSize = QSize(2, 2);
    s.commands = {100, 0, 200};
    // One image for two nonzero commands, so the strip is refused and its id stays free.
    s.images = {kRed};
    EXPECT_FALSE(addToolBarStrip(s));
    EXPECT_EQ(findToolBarStrip(9003), nullptr);
}

} // namespace

TEST(ToolBarStripTest, DrawnImagesComeBackAsTheyWereDrawn)
{
    // Width and height differ, so a mix-up of the two would show.
    QImage first(4, 3, QImage::Format_ARGB32);
    first.fill(Qt::transparent);
    first.setPixel(1, 1, qRgb(200, 10, 30));
    QImage second(4, 3, QImage::Format_ARGB32);
    second.fill(qRgb(0, 128, 0));
    ASSERT_TRUE(addDrawnToolBarStrip(9010, QSize(4, 3), {10, 0, 20}, {first, second}));
    EXPECT_FALSE(addDrawnToolBarStrip(9011, QSize(4, 3), {10, 20}, {first})) << "one image short";
    const ToolBarStrip* found = findToolBarStrip(9010);
    ASSERT_NE(found, nullptr);
    const QImage back = toolBarImage(*found, 10);
    EXPECT_EQ(back.pixelColor(1, 1), QColor(200, 10, 30));
    // Transparency has to survive the way through XPM text as well.
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    EXPECT_EQ(toolBarImage(*found, 20).pixelColor(3, 2), QColor(0, 128, 0));
}

TEST(ToolBarStripTest, AStripFileIsCutIntoOneImagePerButtonInCommandOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage file(8, 3, QImage::Format_ARGB32);
    file.fill(Qt::transparent);
    file.setPixel(1, 1, qRgb(200, 10, 30)); // the first button's image
    // The second image starts at x = 4, so this pixel is (2, 2) in it.
    file.setPixel(6, 2, qRgb(0, 128, 0));   // the second's
    const QString path = dir.filePath(QStringLiteral("strip.png"));
    ASSERT_TRUE(file.save(path));

    ASSERT_TRUE(addToolBarStripFromFile(9020, QSize(4, 3), {10, 0, 20}, path));
    const ToolBarStrip* found = findToolBarStrip(9020);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(toolBarImage(*found, 10).pixelColor(1, 1), QColor(200, 10, 30));
    EXPECT_EQ(toolBarImage(*found, 20).pixelColor(2, 2), QColor(0, 128, 0));
    EXPECT_EQ(qAlpha(toolBarImage(*found, 20).pixel(1, 1)), 0);

    struct Refused {
        const char* why;
        QSize imageSize;
        std::vector<UINT> commands;
        QString path;
    };
    // Each case breaks one condition: no image to load, a needed width of 3 * 4 = 12 against 8,
    // and a height of 2 against 3.
    const Refused refused[] = {
        {"a missing file", QSize(4, 3), {10, 20}, dir.filePath(QStringLiteral("none.png"))},
        {"one button more than the file holds", QSize(4, 3), {10, 20, 30}, path},
        {"another image height", QSize(4, 2), {10, 20}, path},
    };
    UINT id = 9021;
    for (const Refused& r : refused) {
        EXPECT_FALSE(addToolBarStripFromFile(id, r.imageSize, r.commands, r.path)) << r.why;
        // The id moves on after each case, so every refusal is checked with an id not tried
        // before.
        EXPECT_EQ(findToolBarStrip(id++), nullptr) << r.why;
    }
}
