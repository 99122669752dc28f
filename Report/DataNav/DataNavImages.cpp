#include "Report/DataNav/DataNavImages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace DataNav {

namespace {

// A sheet with a folded corner; unsaved files carry a red star, selected ones a blue frame.
void drawFile(QPainter& p, bool saved, bool selected)
{
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(11.5, 1.5);
    sheet.lineTo(15.5, 5.5);
    sheet.lineTo(15.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(selected ? QColor(204, 224, 255) : Qt::white);
    p.drawPath(sheet);
    p.drawPolyline(QPolygonF({QPointF(11.5, 1.5), QPointF(11.5, 5.5), QPointF(15.5, 5.5)}));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    for (int y = 8; y <= 12; y += 2)
        p.drawLine(QPointF(5.5, y + 0.5), QPointF(13.5, y + 0.5));
    if (!saved) {
        p.setPen(QPen(QColor(208, 0, 0), 1.6));
        const QPointF c(4.5, 4.5);
        p.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
        p.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
        p.drawLine(c + QPointF(-2.2, -2.2), c + QPointF(2.2, 2.2));
        p.drawLine(c + QPointF(-2.2, 2.2), c + QPointF(2.2, -2.2));
    }
    if (selected) {
        p.setPen(QPen(QColor(0, 64, 192), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, 17, 15));
    }
}

// A folder: closed, or open when selected.
void drawStorage(QPainter& p, bool selected)
{
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(8.5, 5.5), QPointF(16.5, 5.5),
                             QPointF(16.5, 14.5), QPointF(1.5, 14.5)}));
    if (selected) {
        p.setBrush(QColor(255, 230, 140));
        p.drawPolygon(
            QPolygonF({QPointF(4.5, 8.5), QPointF(18.5, 8.5), QPointF(16.5, 14.5), QPointF(1.5, 14.5)}));
    } else {
        p.drawLine(QPointF(1.5, 7.5), QPointF(16.5, 7.5));
    }
}

// A small graph with a curve: grey when hidden, dark green when shown.
void drawDataset(QPainter& p, bool shown)
{
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 14, 13));
    QPainterPath curve;
    curve.moveTo(4, 12);
    curve.cubicTo(7, 12, 7, 3, 9.5, 3);
    curve.cubicTo(12, 3, 12, 10, 15, 10);
    p.setPen(QPen(shown ? QColor(0, 128, 0) : QColor(160, 160, 160), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
}

QPixmap makeStrip()
{
    QImage strip(kImageWidth * IMAGE_COUNT, kImageHeight, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < IMAGE_COUNT; ++i) {
        p.save();
        p.translate(i * kImageWidth, 0);
        switch (i) {
        case IMAGE_SAVED_FILE:
        case IMAGE_SAVED_FILE_SELECTED:
        case IMAGE_UNSAVED_FILE:
        case IMAGE_UNSAVED_FILE_SELECTED:
            drawFile(p, i < IMAGE_UNSAVED_FILE, i % 2 == 1);
            break;
        case IMAGE_STORAGE:
        case IMAGE_STORAGE_SELECTED:
            drawStorage(p, i == IMAGE_STORAGE_SELECTED);
            break;
        default:
            drawDataset(p, i == IMAGE_SHOWN_DATASET);
        }
        p.restore();
    }
    p.end();
    return QPixmap::fromImage(strip);
}

} // namespace

const QPixmap& treeImageStrip()
{
    static const QPixmap strip = makeStrip();
    return strip;
}

QPixmap treeImage(int index)
{
    return treeImageStrip().copy(index * kImageWidth, 0, kImageWidth, kImageHeight);
}

int selectedImageOf(int image)
{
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
