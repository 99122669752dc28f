// The trees' image lists made from the module's bitmaps: each picture in its place, the blue of the
// bitmaps made transparent, compared with the data navigator's pictures that they were drawn from;
// the lists the "Select Data Set" dialog and the file properties tree are given.
#include "Report/DataNav/DataNavImages.h"
#include "Spectro/Kinetics/Files/Dialogs/FileDataSetTreeDlg.h"
#include "Spectro/Kinetics/Files/Dialogs/KineImageList.h"

#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include <QImage>
#include <QTreeWidget>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

using Kinetics::CKineImageList;

namespace {

// The data navigator's picture as the list should hold it: transparent where the navigator's is,
// its opaque pixels alike. With a selection frame, the frame of the navigator's selected file.
std::optional<QString> differsFromDataNav(const QImage& image, int dataNavImage, bool framed)
{
    const QImage want = DataNav::treeImage(dataNavImage).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage frame = DataNav::treeImage(DataNav::IMAGE_SAVED_FILE_SELECTED)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    const QColor frameColour(0, 64, 192);
    if (image.size() != want.size())
        return QStringLiteral("size %1 x %2").arg(image.width()).arg(image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor expected = want.pixelColor(x, y);
            if (framed && frame.pixelColor(x, y).rgb() == frameColour.rgb())
                expected = frame.pixelColor(x, y);
            const QColor got = image.pixelColor(x, y);
            const bool ok = expected.alpha() == 0     ? got.alpha() == 0
                            : expected.alpha() == 255 ? got == expected
                                                      : got.alpha() == 255;
            if (!ok)
                return QStringLiteral("pixel (%1, %2) is %3 alpha %4, not %5 alpha %6")
                    .arg(x)
                    .arg(y)
                    .arg(got.name())
                    .arg(got.alpha())
                    .arg(expected.name())
                    .arg(expected.alpha());
        }
    return std::nullopt;
}

QImage argb(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

struct TreePicture {
    int dataNavImage;
    bool framed;
};

} // namespace

class KineTreeImagesDialogTest : public KineticsDocTesting::KineticsDocFixture {};

TEST(KineTreeImagesTest, EachListHoldsItsPicturesInOrderWithTheBlueTransparent)
{
    using namespace DataNav;
    const struct {
        UINT first, last;
        std::vector<TreePicture> pictures;
    } lists[] = {
        // File, file selected, storage, storage selected, modified file, modified file selected,
        // hidden data set.
        {CKineImageList::kFileTreeFirst,
         CKineImageList::kFileTreeLast,
         {{IMAGE_SAVED_FILE, false},
          {IMAGE_SAVED_FILE_SELECTED, false},
          {IMAGE_STORAGE, false},
          {IMAGE_STORAGE_SELECTED, false},
          {IMAGE_UNSAVED_FILE, false},
          {IMAGE_UNSAVED_FILE_SELECTED, false},
          {IMAGE_HIDDEN_DATASET, false}}},
        // File, file selected, storage, storage selected, data set, data set selected.
        {CKineImageList::kDataSetTreeFirst,
         CKineImageList::kDataSetTreeLast,
         {{IMAGE_SAVED_FILE, false},
          {IMAGE_SAVED_FILE_SELECTED, false},
          {IMAGE_STORAGE, false},
          {IMAGE_STORAGE_SELECTED, false},
          {IMAGE_SHOWN_DATASET, false},
          {IMAGE_SHOWN_DATASET, true}}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.first);
        CKineImageList list;
        ASSERT_TRUE(list.CreateFromBitmaps(l.first, l.last));
        EXPECT_EQ(list.expectedCount, int(l.pictures.size()));
        ASSERT_EQ(list.GetImageCount(), int(l.pictures.size()));
        for (int i = 0; i < list.GetImageCount(); ++i) {
            SCOPED_TRACE(i);
            // The bitmap as stored is opaque, blue where there is no picture.
            const QImage stored = CKineImageList::LoadBitmap(l.first + UINT(i)).toImage();
            ASSERT_EQ(stored.size(), QSize(19, 16));
            int blue = 0, transparent = 0;
            const QImage image = list.GetImage(i).toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 19; ++x) {
                    blue += stored.pixelColor(x, y) == QColor(0, 0, 255) ? 1 : 0;
                    transparent += image.pixelColor(x, y).alpha() == 0 ? 1 : 0;
                }
            EXPECT_GT(blue, 0);
            EXPECT_EQ(transparent, blue);
            const std::optional<QString> why =
                differsFromDataNav(image, l.pictures[size_t(i)].dataNavImage, l.pictures[size_t(i)].framed);
            EXPECT_FALSE(why) << why.value_or(QString()).toStdString();
        }
    }
}

// A bitmap that is not there ends the list short and answers FALSE, keeping what was added; a
// picture of another size is not taken; another mask colour leaves blue alone.
TEST(KineTreeImagesTest, MissingBitmapsAndOtherPictures)
{
    CKineImageList list;
    EXPECT_FALSE(
        list.CreateFromBitmaps(CKineImageList::kFileTreeLast - 1, CKineImageList::kFileTreeLast + 2));
    EXPECT_EQ(list.expectedCount, 4);
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_FALSE(list.CreateFromBitmaps(CKineImageList::kFileTreeLast, CKineImageList::kFileTreeFirst));
    EXPECT_EQ(list.GetImageCount(), 0);

    QPixmap wide(20, 16);
    wide.fill(Qt::white);
    EXPECT_EQ(list.Add(wide, Qt::white), -1);
    EXPECT_EQ(list.Add(QPixmap(), Qt::white), -1);
    QPixmap legend(19, 16);
    legend.fill(Qt::blue);
    EXPECT_EQ(list.Add(legend, Qt::white), 0);
    EXPECT_EQ(list.GetImage(0).toImage().pixelColor(5, 5), QColor(Qt::blue));
    legend.fill(Qt::white);
    EXPECT_EQ(list.Add(legend, Qt::white), 1);
    EXPECT_EQ(list.GetImage(1).toImage().pixelColor(5, 5).alpha(), 0);
    EXPECT_TRUE(list.GetImage(2).isNull());
}

// "Select Data Set" gives its tree the data-set tree's six pictures: the file, its storages and
// their data sets each with its own, and the selected form while selected.
TEST_F(KineTreeImagesDialogTest, TheDataSetTreeShowsItsListsPictures)
{
    Kinetics::CFileDataSetTreeDlg dialog;
    ASSERT_TRUE(dialog.LoadFile(writeCourses(QStringLiteral("run.kin"))));
    dialog.show();
    ASSERT_EQ(dialog.images().GetImageCount(), 6);
    const QSize size(19, 16);
    for (QTreeWidgetItemIterator it(dialog.tree()); *it; ++it) {
        int level = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++level;
        SCOPED_TRACE((*it)->text(0).toStdString());
        const QIcon icon = (*it)->icon(0);
        EXPECT_EQ(argb(icon.pixmap(size)), argb(dialog.images().GetImage(level * 2)));
        EXPECT_EQ(argb(icon.pixmap(size, QIcon::Selected)), argb(dialog.images().GetImage(level * 2 + 1)));
    }
}
