// Drawing of the picture control into any painter: a frame in the foreground colour (its width in
// points, a zero width a one-pixel line) and the image inside it, stretched to it or at its own
// size from the top-left corner; without an image, an outline with the no-picture text.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace Picture {

struct PictureLook {
    bool frameEnabled = true;
    int frameWidth = 2;  // points
    int frameSizing = 1; // 0: the image at its own size, else stretched to the frame's inside
    QColor frameColour;
    QSize logPixels; // of the device the rectangle is in
    QFont font;
    QString noPicture;
};

void PaintPicture(QPainter& painter, const QRect& rc, const QImage& image, const PictureLook& look);

} // namespace Picture
