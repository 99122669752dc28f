/*
 * Cuts single pictures out of one shared strip and builds each image's icon once, on the first
 * request; an icon index outside the strip is clamped to its ends.
 */
#include "Report/DataNav/DataNavImages.h"

#include <QString>

#include <algorithm>
#include <array>

namespace DataNav {

const QPixmap& treeImageStrip()
{
    // The pictures side by side in image-index order, as the component's resources hold them.
    static const QPixmap strip(QStringLiteral(":/datanav/tree-images.png"));
    return strip;
}

QPixmap treeImage(int index)
{
    return treeImageStrip().copy(index * kImageWidth, 0, kImageWidth, kImageHeight);
}

int selectedImageOf(int image)
{
    // Below the data-set images a plain picture has an even index and its selected form follows,
    // so 2 gives 3, while 3, 6 and 7 give themselves.
    return image < IMAGE_HIDDEN_DATASET && image % 2 == 0 ? image + 1 : image;
}

const QIcon& treeIcon(int image)
{
    static const auto icons = [] {
        std::array<QIcon, IMAGE_COUNT> out;
        for (int i = 0; i < IMAGE_COUNT; ++i) {
            out[i].addPixmap(treeImage(i), QIcon::Normal);
            out[i].addPixmap(treeImage(selectedImageOf(i)), QIcon::Selected);
        }
        return out;
    }();
    return icons[std::clamp(image, 0, IMAGE_COUNT - 1)];
}

} // namespace DataNav
