// CKineImageList: the module's lists of 19 x 16 images (the pictures of the file and data-set
// trees, kept as bitmaps among the module's resources), and the legend pictures of the data-set
// trees: a data set's background, line (colour, style, width) and marker drawn into one image.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>

namespace Kinetics {

class CKineImageList {
public:
    static constexpr int kImageWidth = 19;
    static constexpr int kImageHeight = 16;
    // The colour of a bitmap that stands for "no picture here".
    static constexpr QRgb kMaskColor = 0xFF0000FF; // pure blue

    // The file properties tree: file, file selected, storage, storage selected, modified file,
    // modified file selected, hidden data set.
    static constexpr UINT kFileTreeFirst = 23161, kFileTreeLast = 23167;
    // A file's data-set tree: file, file selected, storage, storage selected, data set, data set
    // selected.
    static constexpr UINT kDataSetTreeFirst = 23487, kDataSetTreeLast = 23492;

    // Empties the list, then adds the bitmaps first to last, each with pure blue made transparent.
    // FALSE when some bitmap could not be added; the list keeps those that were.
    BOOL CreateFromBitmaps(UINT firstId, UINT lastId);
    // Adds a picture of the list's size with the mask colour made transparent; its index, or -1
    // when it is null or of another size.
    int Add(const QPixmap& bitmap, QColor mask);
    int GetImageCount() const { return int(m_images.size()); }
    // Null when there is no such image.
    QPixmap GetImage(int index) const { return m_images.value(index); }
    // The item picture: the image, and the selected image while the item is selected.
    QIcon GetIcon(int image, int selectedImage) const;
    // A bitmap of the module's resources as it is stored; null when there is none of that id.
    static QPixmap LoadBitmap(UINT id);

    // Colours are 0x00BBGGRR. Line styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
    // 5 none. Markers: 1 triangle, 2 diamond, 3 square, 4 bar, 5 long bar, 6 plus, 7 cross,
    // 8 arrow down, 9 arrow up; any other kind draws none. A null picture when none can be made.
    static QPixmap MakeLegendBitmap(DWORD background, DWORD lineColor, int lineStyle, int lineWidth,
                                    int markerKind, DWORD markerColor);

    // The number of images CreateFromBitmaps was asked for.
    int expectedCount = 0;

private:
    QList<QPixmap> m_images;
};

} // namespace Kinetics
