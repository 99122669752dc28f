// The data tree's images: a strip of eight 19 x 16 pictures of our own drawing (saved file,
// unsaved file, storage, each plain and selected; hidden and shown data set).
#pragma once

#include "Platform/Base/Export.h"

#include <QIcon>
#include <QPixmap>

namespace DataNav {

enum TreeImage : int {
    IMAGE_SAVED_FILE = 0,
    IMAGE_SAVED_FILE_SELECTED = 1,
    IMAGE_UNSAVED_FILE = 2,
    IMAGE_UNSAVED_FILE_SELECTED = 3,
    IMAGE_STORAGE = 4,
    IMAGE_STORAGE_SELECTED = 5,
    IMAGE_HIDDEN_DATASET = 6,
    IMAGE_SHOWN_DATASET = 7,
    IMAGE_COUNT = 8,
};

inline constexpr int kImageWidth = 19;
inline constexpr int kImageHeight = 16;

// The strip, eight images side by side on a transparent ground.
ORVEXA_EXPORT const QPixmap& treeImageStrip();
ORVEXA_EXPORT QPixmap treeImage(int index);
// The icon of an item whose plain image is given: with the selected image for a selected item
// (a data set's two images are the same). Made once and shared.
ORVEXA_EXPORT const QIcon& treeIcon(int image);
// The selected image that goes with a plain one.
ORVEXA_EXPORT int selectedImageOf(int image);

} // namespace DataNav
