#include "Report/ReportMaker/ToolBarImages.h"

#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/ReportMenus.h"

#include <QPainter>
#include <QPixmap>

namespace ReportMaker {

QIcon StyleBarIcon(UINT id)
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(32, 32, 32);
    const QColor paper(250, 250, 250);
    auto sheet = [&](int x, int y) {
        p.setPen(ink);
        p.setBrush(paper);
        p.drawRect(x, y, 8, 11);
    };
    switch (id) {
    case ID_PAGE_INSERT:
        sheet(2, 1);
        p.fillRect(10, 7, 5, 1, QColor(0, 128, 0));
        p.fillRect(12, 5, 1, 5, QColor(0, 128, 0));
        break;
    case ID_PAGE_PREV:
    case ID_PAGE_NEXT: {
        sheet(4, 1);
        const int dir = id == ID_PAGE_PREV ? -1 : 1;
        p.setPen(QColor(0, 0, 160));
        for (int i = 0; i < 4; ++i)
            p.drawLine(8 - dir * i, 7 - i + (dir < 0 ? 0 : 0), 8 - dir * i, 7 + i);
        break;
    }
    case ID_FILE_PROPERTIES:
        sheet(3, 1);
        p.setPen(ink);
        for (int y = 4; y <= 9; y += 2)
            p.drawLine(5, y, 9, y);
        break;
    case ID_SETTINGS:
        p.setPen(ink);
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(3, 2, 10, 10);
        p.setBrush(paper);
        p.drawEllipse(6, 5, 4, 4);
        break;
    case ID_OBJECT_PROPERTIES:
        p.setPen(ink);
        p.setBrush(QColor(255, 240, 160));
        p.drawRect(2, 2, 11, 10);
        p.drawLine(4, 5, 11, 5);
        p.drawLine(4, 8, 9, 8);
        break;
    default:
        p.setPen(ink);
        p.drawRect(2, 2, 11, 10);
        break;
    }
    return QIcon(pixmap);
}

} // namespace ReportMaker
