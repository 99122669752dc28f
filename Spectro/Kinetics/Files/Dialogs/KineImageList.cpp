/*
 * Builds a list of tree pictures from resource bitmaps, and paints legend pictures of the same
 * size from a data set's colours and styles. CreateFromBitmaps empties the list and passes each
 * bitmap from LoadBitmap to Add, the one place where size is checked and the mask is made; GetIcon
 * then reads the list by index. MakeLegendBitmap touches no list, and its picture has no mask, so
 * pure blue in it stays visible unless it goes through Add. QPixmap and the palette need a running
 * QGuiApplication.
 */
#include "Spectro/Kinetics/Files/Dialogs/KineImageList.h"

#include "Spectro/ModuleFramework/GraphLook.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace Kinetics {

namespace {

// The kinetics graphs' line styles.
constexpr Qt::PenStyle kLineStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                        Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};

QColor fromColorRef(DWORD c)
{
    return Spectrum::GraphColour(c);
}

Qt::PenStyle penStyle(int style)
{
    return Spectrum::GraphPenStyle(style, kLineStyles);
}

} // namespace

QPixmap CKineImageList::LoadBitmap(UINT id)
{
    return QPixmap(QStringLiteral(":/kinetics/bitmaps/%1.png").arg(id));
}

BOOL CKineImageList::CreateFromBitmaps(UINT firstId, UINT lastId)
{
    m_images.clear();
    // Both ends count: 23161 to 23167 gives 7. A reversed range gives 0, the loop adds nothing and
    // the answer is FALSE.
    expectedCount = lastId >= firstId ? int(lastId - firstId + 1) : 0;
    // The 64-bit counter lets the loop end even when lastId is the largest UINT, where a UINT
    // counter would wrap to 0. A bitmap that Add refuses leaves no gap, so later pictures move
    // down one index; positions match ids only when the result is TRUE.
    for (quint64 id = firstId; id <= lastId; ++id)
        Add(LoadBitmap(UINT(id)), QColor::fromRgb(kMaskColor));
    return expectedCount > 0 && GetImageCount() >= expectedCount ? TRUE : FALSE;
}

int CKineImageList::Add(const QPixmap& bitmap, QColor mask)
{
    if (bitmap.isNull() || bitmap.size() != QSize(kImageWidth, kImageHeight))
        return -1;
    QPixmap image = bitmap;
    // The mask is set on a copy, so the caller's pixmap keeps its blue pixels.
    image.setMask(bitmap.createMaskFromColor(mask, Qt::MaskInColor));
    m_images.append(image);
    return int(m_images.size()) - 1;
}

QIcon CKineImageList::GetIcon(int image, int selectedImage) const
{
    QIcon icon(GetImage(image));
    // Without a separate selected picture the icon holds the plain image alone, and Qt derives the
    // selected look from it.
    if (selectedImage != image && !GetImage(selectedImage).isNull())
        icon.addPixmap(GetImage(selectedImage), QIcon::Selected);
    return icon;
}

QPixmap CKineImageList::MakeLegendBitmap(DWORD background, DWORD lineColor, int lineStyle, int lineWidth,
                                         int markerKind, DWORD markerColor)
{
    QPixmap image(kImageWidth, kImageHeight);
    if (image.isNull())
        return {};
    image.fill(QGuiApplication::palette().color(QPalette::Base));
    QPainter painter(&image);
    if (!painter.isActive())
        return {};
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One pixel in a black frame, inside it the data set's background.
    const QRect frame(1, 1, kImageWidth - 2, kImageHeight - 2);
    painter.fillRect(frame, Qt::black);
    // For 19 x 16 the frame spans x 1 to 17 and y 1 to 14, the inner rectangle x 2 to 16 and y 2
    // to 13, which puts the centre below at (9, 8).
    const QRect inner = frame.adjusted(1, 1, -1, -1);
    painter.fillRect(inner, fromColorRef(background));
    // The line across, at the middle of the inner rectangle; the gaps of a broken line are white.
    const int cx = (inner.left() + inner.right() + 1) / 2;
    const int cy = (inner.top() + inner.bottom() + 1) / 2;
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    // A width below 1 is drawn as 1. The flat cap keeps a thick line from growing past its ends.
    QPen line(fromColorRef(lineColor), std::max(lineWidth, 1), penStyle(lineStyle), Qt::FlatCap);
    painter.setPen(line);
    painter.drawLine(QPoint(2, cy), QPoint(kImageWidth - 2, cy)); // the end point is not drawn
    painter.setBackgroundMode(Qt::TransparentMode);

    const QColor mark = fromColorRef(markerColor);
    painter.setPen(QPen(mark, 1));
    painter.setBrush(mark);
    // Integer division gives w = 2, h = 2, stem = 2 and head = 1, so the markers stay inside the
    // inner rectangle.
    const int w = kImageWidth / 8, h = kImageHeight / 8;
    const int stem = kImageHeight / 6, head = stem / 2;
    auto polygon = [&painter](std::initializer_list<QPoint> points) {
        painter.drawPolygon(QPolygon(QList<QPoint>(points)));
    };
    // Lines end one pixel short of their end point, as the platform's line drawing does.
    auto segment = [&painter](QPoint from, QPoint to) {
        // Each part of the step is -1, 0 or 1, so straight and diagonal lines both lose one pixel:
        // (7, 6) to (12, 11) is drawn to (11, 10).
        const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                          (to.y() > from.y()) - (to.y() < from.y()));
        painter.drawLine(from, to - step);
    };
    switch (markerKind) {
    case 1:
        polygon({{cx, cy - h}, {cx - w, cy + h}, {cx + w, cy + h}});
        break;
    case 2:
        polygon({{cx, cy - h}, {cx + w, cy}, {cx, cy + h}, {cx - w, cy}});
        break;
    case 3:
        // QRect includes both corner points, hence the -1: x 7 to 10 and y 6 to 9 make a 4 x 4
        // square.
        painter.fillRect(QRect(QPoint(cx - w, cy - h), QPoint(cx + w - 1, cy + h - 1)), mark);
        break;
    case 4:
        segment({cx, cy - h}, {cx, cy + h + 1});
        break;
    case 5:
        segment({cx, cy - 2 * h}, {cx, cy + 2 * h + 1});
        break;
    case 6:
        segment({cx - w, cy}, {cx + w + 1, cy});
        segment({cx, cy - h}, {cx, cy + h + 1});
        break;
    case 7:
        segment({cx - w, cy - h}, {cx + w + 1, cy + w + 1});
        segment({cx - w, cy + h}, {cx + w + 1, cy - w - 1});
        break;
    case 8: // down: the stem above the point, the head below it
        segment({cx, cy - stem}, {cx, cy + 1});
        polygon({{cx - head - 1, cy}, {cx + head + 1, cy}, {cx, cy + head + 1}});
        break;
    case 9: // up
        segment({cx, cy + stem}, {cx, cy - 1});
        polygon({{cx - head - 1, cy}, {cx + head + 1, cy}, {cx, cy - head - 1}});
        break;
    default:
        break;
    }
    return image;
}

} // namespace Kinetics
