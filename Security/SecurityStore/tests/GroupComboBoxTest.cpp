// The group list of the user dialog: sorted names, item heights, and how an entry is drawn.
#include "Security/SecurityStore/GroupComboBox.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace Security;

namespace {

// Keeps the style option next to the pixels, so a test can compare colours with the very palette
// the entry was drawn with.
struct Drawn {
    QImage image;
    QStyleOptionViewItem option;
};

// Draws one entry (or the empty field) of the box into an image of its own.
Drawn draw(CGroupComboBox& box, int row, bool selected)
{
    QStyleOptionViewItem option;
    option.initFrom(&box);
    option.rect = QRect(0, 0, 160, 20);
    // Replaces the state taken over from the box, so the drawing depends on the selected flag and
    // not on focus or the mouse.
    option.state = QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    // A pixel the delegate leaves unpainted keeps this colour and so fails the comparisons with
    // the palette's background colours.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // A negative row becomes an invalid index, which stands for the field of a box without a
    // current entry.
    box.itemDelegate()->paint(&painter, option, row >= 0 ? box.model()->index(row, 0) : QModelIndex());
    painter.end();
    return {image, option};
}

QImage picturePart(const QImage& image)
{
    return image.copy(0, 2, CGroupItemDelegate::kPictureSize, CGroupItemDelegate::kPictureSize);
}

TEST(GroupComboBox, EntriesAreSortedAndAtLeastEighteenPixelsHigh)
{
    CGroupComboBox box;
    // The names are added out of order, so the two positions checked below can only be right if
    // the box sorts.
    for (const char* name : {"Guest", "Administrator", "Operators"})
        box.AddString(QString::fromLatin1(name));
    EXPECT_EQ(box.itemText(0), QStringLiteral("Administrator"));
    EXPECT_EQ(box.itemText(2), QStringLiteral("Operators"));
    for (int pointSize : {4, 9, 20}) {
        QFont font = box.font();
        font.setPointSize(pointSize);
        QStyleOptionViewItem option;
        option.font = font;
        const int height = box.itemDelegate()->sizeHint(option, box.model()->index(0, 0)).height();
        // Two pixels are added to the font height, with 18 as the floor: a font height of 12 gives
        // 14 and so 18, one of 30 gives 32.
        EXPECT_EQ(height, std::max(QFontMetrics(font).height() + 2, 18)) << pointSize;
    }
}

TEST(GroupComboBox, ASelectedEntryUsesTheHighlightColoursAndKeepsItsPicture)
{
    CGroupComboBox box;
    box.AddString(QStringLiteral("Administrator"));
    const Drawn plain = draw(box, 0, false);
    const Drawn selected = draw(box, 0, true);
    const QPalette& pal = plain.option.palette;
    // Background at the right end, where no text reaches.
    EXPECT_EQ(plain.image.pixelColor(158, 1), pal.color(QPalette::Base));
    EXPECT_EQ(selected.image.pixelColor(158, 1), pal.color(QPalette::Highlight));
    // The picture is drawn the same way on both; only the see-through pixels show the background.
    const QImage a = picturePart(plain.image), b = picturePart(selected.image);
    // Counts the compared pixels. Without a picture the loop would compare nothing and pass, so
    // the count has to exceed 20 at the end.
    int painted = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelColor(x, y) != pal.color(QPalette::Base)) {
                ++painted;
                EXPECT_EQ(a.pixelColor(x, y), b.pixelColor(x, y)) << x << ',' << y;
            }
    EXPECT_GT(painted, 20);
    // The text is drawn in the highlight-text colour.
    bool textInHighlightColour = false;
    // One pixel in exactly this colour is enough, because smoothed glyph edges are blends and
    // match neither text nor background.
    for (int x = CGroupItemDelegate::kTextLeft; x < 150 && !textInHighlightColour; ++x)
        for (int y = 0; y < 20; ++y)
            textInHighlightColour |= selected.image.pixelColor(x, y) == pal.color(QPalette::HighlightedText);
    EXPECT_TRUE(textInHighlightColour);
}

TEST(GroupComboBox, AnEmptyBoxDrawsOnlyItsBackground)
{
    CGroupComboBox box;
    // The fatal assertion in the loop ends the test at the first wrong pixel instead of reporting
    // up to 3200 of them.
    const Drawn empty = draw(box, -1, false);
    for (int y = 0; y < empty.image.height(); ++y)
        for (int x = 0; x < empty.image.width(); ++x)
            ASSERT_EQ(empty.image.pixelColor(x, y), empty.option.palette.color(QPalette::Base)) << x << ',' << y;
}

TEST(GroupComboBox, OpenListScreenshot)
{
    CGroupComboBox box;
    for (const char* name : {"Guest", "Administrator", "Operators"})
        box.AddString(QString::fromLatin1(name));
    box.resize(200, 24);
    box.show();
    box.setCurrentIndex(1);
    box.showPopup();
    QWidget* popup = box.view()->window();
    ASSERT_TRUE(popup->isVisible());
    popup->grab().save(QStringLiteral("/tmp/securitystore-group-list.png"));
    box.grab().save(QStringLiteral("/tmp/securitystore-group-box.png"));
    // Measured while the popup is open, so this is the height of a row as laid out, not just the
    // delegate's size hint.
    EXPECT_GE(box.view()->visualRect(box.model()->index(0, 0)).height(), 18);
}

} // namespace
