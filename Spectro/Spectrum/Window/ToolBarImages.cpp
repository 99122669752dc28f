#include "Spectro/Spectrum/Window/ToolBarImages.h"

#include "Platform/Resources/ToolBarStrip.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <map>

namespace Spectrum {

namespace {

constexpr int kImageSize = 16;

// How one picture is drawn: a shape in a colour, with a short mark.
enum class Shape {
    Curve,
    Bars,
    Arrow,
    Square,
    Circle,
    Page,
    Disk,
    Printer,
    Copy,
    Paste,
    Cut,
    Legend,
    Scale,
    Mark
};
struct Picture {
    Shape shape;
    QRgb colour;
    const char* mark;
};

const std::map<UINT, Picture>& pictures()
{
    static const std::map<UINT, Picture> table = {
        {ID_FILE_OPEN, {Shape::Page, 0xFFC09000, ""}},
        {ID_FILE_SAVE, {Shape::Disk, 0xFF000080, ""}},
        {ID_FILE_PRINT, {Shape::Printer, 0xFF404040, ""}},
        {ID_EDIT_CUT, {Shape::Cut, 0xFF000000, ""}},
        {ID_EDIT_COPY, {Shape::Copy, 0xFF000080, ""}},
        {ID_EDIT_PASTE, {Shape::Paste, 0xFF806000, ""}},
        {ID_EDIT_METHOD, {Shape::Page, 0xFF008000, "M"}},
        {ID_GRAPH_ACTIVE, {Shape::Curve, 0xFFC00000, ""}},
        {ID_GRAPH_OVERLAY, {Shape::Bars, 0xFF0000C0, ""}},
        {ID_GRAPH_STACKED, {Shape::Bars, 0xFF008000, "="}},
        {ID_GRAPH_AUTOSCALE, {Shape::Scale, 0xFF000080, ""}},
        {ID_GRAPH_LEGEND, {Shape::Legend, 0xFF000000, ""}},
        {ID_VIEW_PROPERTIES, {Shape::Page, 0xFF404040, "P"}},
        {ID_AUTO_ZERO, {Shape::Mark, 0xFF0000A0, "0"}},
        {ID_BASELINE, {Shape::Mark, 0xFF006000, "B"}},
        {ID_GOTO_WAVELENGTH, {Shape::Mark, 0xFF800080, "\xce\xbb"}},
        {ID_START, {Shape::Arrow, 0xFF008000, ""}},
        {ID_STOP, {Shape::Square, 0xFFC00000, ""}},
        {ID_CELL_UP, {Shape::Mark, 0xFF806000, "\xe2\x86\x92"}},
        {ID_CELL_HOME, {Shape::Mark, 0xFF806000, "\xe2\x87\xa4"}},
        {ID_SIPPER_RUN, {Shape::Circle, 0xFF0060C0, "S"}},
        {ID_SIPPER_WASH, {Shape::Circle, 0xFF00A0A0, "W"}},
        {ID_CONNECT, {Shape::Mark, 0xFF008000, "\xe2\x87\x84"}},
        {ID_DISCONNECT, {Shape::Mark, 0xFFC00000, "\xe2\x87\xb9"}},
        {ID_START_IMAGE, {Shape::Arrow, 0xFF00A000, ""}},
        {ID_STOP_IMAGE, {Shape::Square, 0xFFE00000, ""}},
        {ID_CELL_INIT, {Shape::Mark, 0xFF806000, "I"}},
        {ID_SIPPER_RESET, {Shape::Circle, 0xFF0060C0, "R"}},
    };
    return table;
}

QImage draw(const Picture& picture)
{
    QImage image(kImageSize, kImageSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QColor colour = QColor::fromRgba(picture.colour);
    p.setPen(QPen(colour, 1.5));
    const QRectF box(2, 2, 12, 12);
    switch (picture.shape) {
    case Shape::Curve: {
        QPainterPath curve(QPointF(1, 13));
        curve.cubicTo(QPointF(5, 13), QPointF(5, 2), QPointF(8, 3));
        curve.cubicTo(QPointF(11, 4), QPointF(10, 13), QPointF(15, 13));
        p.drawPath(curve);
        break;
    }
    case Shape::Bars:
        p.drawLine(QPointF(1, 12), QPointF(15, 12));
        p.drawLine(QPointF(1, 8), QPointF(15, 5));
        p.drawLine(QPointF(1, 4), QPointF(15, 9));
        break;
    case Shape::Arrow: {
        QPolygonF arrow({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)});
        p.setBrush(colour);
        p.drawPolygon(arrow);
        break;
    }
    case Shape::Square:
        p.fillRect(QRectF(3, 3, 10, 10), colour);
        break;
    case Shape::Circle:
        p.drawEllipse(box);
        break;
    case Shape::Page:
        p.drawRect(QRectF(3, 1, 10, 14));
        break;
    case Shape::Disk:
        p.fillRect(box, colour);
        p.fillRect(QRectF(5, 3, 6, 4), Qt::white);
        break;
    case Shape::Printer:
        p.drawRect(QRectF(1, 6, 14, 6));
        p.drawRect(QRectF(4, 2, 8, 4));
        break;
    case Shape::Copy:
        p.drawRect(QRectF(1, 1, 8, 10));
        p.drawRect(QRectF(6, 5, 8, 10));
        break;
    case Shape::Paste:
        p.drawRect(QRectF(2, 3, 10, 12));
        p.fillRect(QRectF(5, 1, 4, 3), colour);
        break;
    case Shape::Cut:
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        p.drawLine(QPointF(5, 10), QPointF(11, 1));
        p.drawLine(QPointF(11, 10), QPointF(5, 1));
        break;
    case Shape::Legend:
        for (int row = 0; row < 3; ++row) {
            p.fillRect(QRectF(1, 2 + row * 5, 3, 3), QColor::fromHsv(row * 110, 255, 200));
            p.drawLine(QPointF(6, 3.5 + row * 5), QPointF(15, 3.5 + row * 5));
        }
        break;
    case Shape::Scale:
        p.drawLine(QPointF(2, 1), QPointF(2, 14));
        p.drawLine(QPointF(2, 14), QPointF(15, 14));
        p.drawLine(QPointF(5, 11), QPointF(13, 3));
        break;
    case Shape::Mark:
        break;
    }
    if (*picture.mark) {
        QFont font = p.font();
        font.setPixelSize(picture.shape == Shape::Mark ? 13 : 9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(0, 0, kImageSize, kImageSize), Qt::AlignCenter, QString::fromUtf8(picture.mark));
    }
    return image;
}

void addStrip(UINT id, const std::vector<UINT>& commands)
{
    QList<QImage> images;
    for (UINT command : commands)
        if (command != 0) {
            const auto it = pictures().find(command);
            images.append(draw(it != pictures().end() ? it->second : Picture{Shape::Mark, 0xFF000000, "?"}));
        }
    Platform::Resources::addDrawnToolBarStrip(id, QSize(kImageSize, kImageSize), commands, images);
}

} // namespace

const std::vector<UINT>& spectrumToolBarCommands()
{
    static const std::vector<UINT> commands = {
        ID_FILE_OPEN,       ID_FILE_SAVE,
        ID_FILE_PRINT,      0,
        ID_EDIT_CUT,        ID_EDIT_COPY,
        ID_EDIT_PASTE,      0,
        ID_EDIT_METHOD,     0,
        ID_GRAPH_ACTIVE,    ID_GRAPH_OVERLAY,
        ID_GRAPH_STACKED,   ID_GRAPH_AUTOSCALE,
        ID_GRAPH_LEGEND,    0,
        ID_VIEW_PROPERTIES,
    };
    return commands;
}

const std::vector<UINT>& instrumentToolBarCommands()
{
    static const std::vector<UINT> commands = {
        ID_AUTO_ZERO,
        0,
        ID_BASELINE,
        0,
        ID_GOTO_WAVELENGTH,
        0,
        ID_START,
        0,
        ID_STOP,
        0,
        ID_CELL_UP,
        0,
        ID_CELL_HOME,
        ID_SIPPER_RUN,
        0,
        ID_SIPPER_WASH,
        0,
        ID_CONNECT,
        ID_DISCONNECT,
        ID_START_IMAGE,
        ID_STOP_IMAGE,
        ID_CELL_INIT,
        ID_SIPPER_RESET,
    };
    return commands;
}

void registerWindowToolBarStrips()
{
    if (Platform::Resources::findToolBarStrip(IDR_SPECTRUM_TOOLBAR))
        return;
    addStrip(IDR_SPECTRUM_TOOLBAR, spectrumToolBarCommands());
    addStrip(IDR_INSTRUMENT_TOOLBAR, instrumentToolBarCommands());
    std::vector<UINT> menu;
    for (UINT command : instrumentToolBarCommands())
        if (command != 0 && command != ID_START_IMAGE && command != ID_STOP_IMAGE)
            menu.push_back(command);
    addStrip(IDR_INSTRUMENT_MENU_IMAGES, menu);
}

} // namespace Spectrum
