// The file browsers' tree images: six 19 x 16 pictures of our own drawing, kept as PNG files in
// the library: the file, a storage and a stream (or column), each plain and selected.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace Photometric {

enum FileTreeImage : int {
    kImageFile = 0, // 1: selected
    kImageStorage = 2,
    kImageStream = 4,
    kFileTreeImageCount = 6,
};

// The pictures that load, in order (all six unless one is damaged).
QList<QPixmap> LoadFileTreeImages();
// The icon of a plain image with its selected picture; null without the six pictures.
QIcon FileTreeIcon(const QList<QPixmap>& images, int plainImage);

} // namespace Photometric
