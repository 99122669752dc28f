/*
 * Draws in one of two ways, each closed by its own restore, so the caller's pen, font and clip
 * come back unchanged. Without an image it outlines the rectangle, writes the text and returns
 * early. Otherwise the frame strips shrink a working rectangle, which then both clips and places
 * the image.
 */
#include "Report/Picture/PicturePainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Picture {

void PaintPicture(QPainter& p, const QRect& rc, const QImage& image, const PictureLook& look)
{
    p.save();
    if (image.isNull()) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // With a one-pixel pen QPainter draws the outline one pixel past the rectangle's right and
        // bottom, hence the -1.
        p.drawRect(rc.adjusted(0, 0, -1, -1));
        p.setFont(look.font);
        p.drawText(rc.adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap, look.noPicture);
        p.restore();
        return;
    }
    QRect r = rc;
    if (look.frameEnabled) {
        // Points to logical units (screen pixels); a zero width is a one-pixel line.
        const int wx = std::max(1, int(std::lround(double(look.frameWidth) * look.logPixels.width() / 72.0)));
        const int wy =
            std::max(1, int(std::lround(double(look.frameWidth) * look.logPixels.height() / 72.0)));
        p.fillRect(QRect(r.left(), r.top(), r.width(), wy), look.frameColour);
        // QRect::bottom() is top + height - 1, hence the + 1.
        p.fillRect(QRect(r.left(), r.bottom() - wy + 1, r.width(), wy), look.frameColour);
        p.fillRect(QRect(r.left(), r.top(), wx, r.height()), look.frameColour);
        p.fillRect(QRect(r.right() - wx + 1, r.top(), wx, r.height()), look.frameColour);
        r.adjust(wx, wy, -wx, -wy);
    } else if (look.frameSizing == 0) {
        r = QRect(rc.topLeft(), image.size());
    }
    const QSize size = look.frameSizing == 0 ? image.size() : r.size();
    // Intersecting keeps the caller's own clip and cuts off an own-size image larger than the
    // frame's inside.
    p.setClipRect(r, Qt::IntersectClip);
    p.drawImage(QRect(r.topLeft(), size), image);
    p.restore();
}

} // namespace Picture
