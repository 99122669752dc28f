/*
 * Draws the small and the large icon with one routine whose coordinates are laid out on a 16 by 16
 * grid and scaled to the wanted size. Both pixmaps are made before either output is written, so a
 * failure leaves the caller's icons as they were.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/FamilyIcon.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace UVCom {

namespace {

QPixmap drawIcon(int size, const QString& digits)
{
    // A QPixmap needs a GUI application; the cast also gives null when there is no application at
    // all.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QPixmap pixmap(size, size);
    if (pixmap.isNull())
        return pixmap;
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // One grid unit in pixels: 1 for the small icon, 2 for the large one.
    const qreal s = size / 16.0;
    // The instrument's body.
    p.setPen(QPen(QColor(40, 60, 110), s));
    p.setBrush(QColor(210, 222, 240));
    p.drawRoundedRect(QRectF(0.5 * s, 2.5 * s, 15 * s, 11 * s), 1.5 * s, 1.5 * s);
    // The beam through the cuvette.
    p.setPen(QPen(QColor(120, 40, 200), 1.2 * s));
    p.drawLine(QPointF(1.5 * s, 6 * s), QPointF(14.5 * s, 6 * s));
    p.setPen(QPen(QColor(40, 60, 110), 0.8 * s));
    p.setBrush(QColor(120, 200, 255, 180));
    p.drawRect(QRectF(6.5 * s, 3.5 * s, 3 * s, 5 * s));
    // The family's digits.
    QFont font;
    // Rounded to whole pixels: 5 at size 16, 10 at size 32.
    font.setPixelSize(int(5 * s + 0.5));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 30, 60));
    p.drawText(QRectF(0, 8.5 * s, 16 * s, 5 * s), Qt::AlignCenter, digits);
    return pixmap;
}

} // namespace

HRESULT familyIcons(const QString& digits, QIcon* small, QIcon* large)
{
    const QPixmap smallPixmap = drawIcon(16, digits);
    if (smallPixmap.isNull())
        return E_HANDLE;
    const QPixmap largePixmap = drawIcon(32, digits);
    if (largePixmap.isNull())
        return E_HANDLE;
    // Either output may be null when the caller wants only one icon.
    if (small)
        *small = QIcon(smallPixmap);
    if (large)
        *large = QIcon(largePixmap);
    return S_OK;
}

} // namespace UVCom
