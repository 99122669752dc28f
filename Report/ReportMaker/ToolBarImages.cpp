#include "Report/ReportMaker/ToolBarImages.h"

#include "Platform/Resources/ToolBarStrip.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Report/ReportMaker/ReportMenus.h"

#include <QPainter>
#include <QPixmap>

namespace ReportMaker {

namespace {

constexpr QSize kImageSize(16, 15);

QImage draw(UINT id)
{
    QImage pixmap(kImageSize, QImage::Format_ARGB32);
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
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawEllipse(2, 1, 9, 9);
        p.drawLine(10, 10, 14, 14);
        p.drawLine(4, 5, 9, 5);
        if (id == ID_ZOOM_IN)
            p.drawLine(6, 3, 6, 7);
        break;
    case ID_GRID:
        p.setPen(QColor(128, 128, 128));
        for (int v = 2; v <= 14; v += 4) {
            p.drawLine(v, 1, v, 13);
            p.drawLine(1, v - 1, 14, v - 1);
        }
        break;
    case ID_MARGINS:
        sheet(3, 1);
        p.setPen(QColor(192, 0, 192));
        p.drawRect(5, 3, 4, 7);
        break;
    case ID_RULERS:
        p.setPen(ink);
        p.setBrush(QColor(255, 240, 160));
        p.drawRect(1, 4, 14, 6);
        for (int x = 3; x < 15; x += 3)
            p.drawLine(x, 4, x, 6);
        break;
    case ID_OBJECT_BORDERS:
        p.setPen(ink);
        p.drawRect(3, 3, 9, 8);
        for (QPoint c : {QPoint(3, 3), QPoint(12, 3), QPoint(3, 11), QPoint(12, 11)})
            p.fillRect(c.x() - 1, c.y() - 1, 3, 3, ink);
        break;
    // The tool box's own objects.
    case ID_TOOLBOX_FIRST: // text
        p.setPen(QPen(ink, 2));
        p.drawLine(3, 2, 12, 2);
        p.drawLine(7, 2, 7, 13);
        break;
    case ID_TOOLBOX_FIRST + 1: // line
        p.setPen(QPen(ink, 1));
        p.drawLine(2, 12, 13, 2);
        break;
    case ID_TOOLBOX_FIRST + 2: // rectangle
        p.setPen(ink);
        p.drawRect(2, 3, 11, 8);
        break;
    case ID_TOOLBOX_FIRST + 3: // round rectangle
        p.setPen(ink);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawRoundedRect(QRectF(2.5, 3.5, 11, 8), 3, 3);
        break;
    case ID_TOOLBOX_FIRST + 4: // circle
        p.setPen(ink);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
        break;
    case ID_TOOLBOX_FIRST + 5: // picture
        p.setPen(ink);
        p.setBrush(QColor(170, 210, 255));
        p.drawRect(1, 2, 13, 10);
        p.setBrush(QColor(0, 128, 0));
        p.drawPolygon(QPolygon({QPoint(2, 11), QPoint(6, 6), QPoint(9, 9), QPoint(11, 7), QPoint(13, 11)}));
        break;
    case ID_TOOLBOX_FIRST + 6: // linked text
        p.setPen(QPen(ink, 2));
        p.drawLine(2, 2, 8, 2);
        p.drawLine(5, 2, 5, 9);
        p.setPen(QPen(QColor(0, 0, 192), 1));
        p.drawEllipse(7, 9, 4, 4);
        p.drawEllipse(10, 9, 4, 4);
        break;
    default:
        p.setPen(ink);
        p.drawRect(2, 2, 11, 10);
        break;
    }
    return pixmap;
}

const std::vector<UINT> kStyleBarCommands = {ID_PAGE_INSERT,     ID_PAGE_PREV, ID_PAGE_NEXT,        0,
                                             ID_FILE_PROPERTIES, ID_SETTINGS,  ID_OBJECT_PROPERTIES};
const std::vector<UINT> kMenuCommands = {ID_ZOOM_IN, ID_ZOOM_OUT,       ID_GRID,      ID_MARGINS,
                                         ID_RULERS,  ID_OBJECT_BORDERS, ID_PAGE_SETUP};

void addStrip(UINT id, const std::vector<UINT>& commands)
{
    QList<QImage> images;
    for (UINT command : commands)
        if (command != 0)
            images.append(draw(command));
    Platform::Resources::addDrawnToolBarStrip(id, kImageSize, commands, images);
}

} // namespace

void RegisterReportStrips()
{
    if (Platform::Resources::findToolBarStrip(IDR_STYLE_BAR))
        return;
    addStrip(IDR_STYLE_BAR, kStyleBarCommands);
    addStrip(IDR_MENU_IMAGES, kMenuCommands);
    std::vector<UINT> tools;
    for (UINT id = ID_TOOLBOX_FIRST; id < ID_TOOLBOX_FIRST + 7; ++id)
        tools.push_back(id);
    addStrip(IDR_TOOL_BOX, tools);
}

QIcon StripIcon(UINT stripId, UINT id)
{
    RegisterReportStrips();
    const Platform::Resources::ToolBarStrip* strip = Platform::Resources::findToolBarStrip(stripId);
    return strip ? QIcon(QPixmap::fromImage(Platform::Resources::toolBarImage(*strip, id))) : QIcon();
}

QIcon StyleBarIcon(UINT id)
{
    return StripIcon(IDR_STYLE_BAR, id);
}

} // namespace ReportMaker
