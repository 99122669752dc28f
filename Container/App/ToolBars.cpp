// The images of the container's tool-bar strips, 16 by 15 pixels each.
#include "Container/App/ToolBars.h"

#include "Container/App/ContainerIds.h"
#include "Platform/Resources/ToolBarStrip.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>

namespace Container {

namespace {
const char* const kNew[] = {
    "16 15 7 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "d c #808080",
    "y c #FFD700",
    "b c #000080",
    "................",
    "..kkkkkkkk......",
    "..kwwwwwwkk.....",
    "..kwwwwwwkwk....",
    "..kwwwwwwkkkk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kkkkkkkkkkk...",
    "................",
};

const char* const kOpen[] = {
    "16 15 7 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "d c #808080",
    "y c #FFD700",
    "b c #000080",
    "................",
    "...........k....",
    "..........k.k.k.",
    "...kkk.....k..kk",
    "..kyyyk.......kk",
    ".kkkkkkkkkkk.kkk",
    ".kyyyyyyyyyk....",
    ".kyyyyyyyyyk....",
    ".kyyykkkkkkkkkk.",
    ".kyykddddddddk..",
    ".kykddddddddk...",
    ".kkddddddddk....",
    ".kkkkkkkkkk.....",
    "................",
    "................",
};

const char* const kSave[] = {
    "16 15 7 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "d c #808080",
    "y c #FFD700",
    "b c #000080",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbbkkkkkkkkbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbkkkkkkkkbbk.",
    ".kbbkggkkkkkbbk.",
    ".kbbkggkkkkkbbk.",
    ".kbbkggkkkkkbbk.",
    "..kkkkkkkkkkkkk.",
    "................",
    "................",
};

const char* const kCut[] = {
    "16 15 7 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "d c #808080",
    "y c #FFD700",
    "b c #000080",
    "................",
    "....k.....k.....",
    "....k.....k.....",
    "....k.....k.....",
    "....kk...kk.....",
    ".....k...k......",
    ".....kk.kk......",
    "......kkk.......",
    ".......k........",
    "......bkb.......",
    "...bbbb.bbbb....",
    "..b..b...b..b...",
    "..b..b...b..b...",
    "..b..b...b..b...",
    "...bb.....bb....",
};

const char* const kCopy[] = {
    "16 15 7 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "d c #808080",
    "y c #FFD700",
    "b c #000080",
    "................",
    "kkkkkk..........",
    "kwwwwkk.........",
    "kwkkwkwk........",
    "kwwwwkkkkkkk....",
    "kwkkkkwwwwkkk...",
    "kwwwkwkkwwkwkk..",
    "kwkkkwwwwwkkkkk.",
    "kwwwkwkkkkkwwwk.",
    "kkkkkwwwwwwwwwk.",
    ".....wkkkkkkkwk.",
    ".....kwwwwwwwwk.",
    ".....kwkkkkkkwk.",
    ".....kwwwwwwwwk.",
    ".....kkkkkkkkkk.",
};

const char* const kPaste[] = {
    "16 15 7 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "d c #808080",
    "y c #FFD700",
    "b c #000080",
    "................",
    "....kkkk........",
    ".kkkkyykkkk.....",
    "kdddkkkkdddk....",
    "kdkkkkkkkkdk....",
    "kdddddddddd.....",
    "kddddkkkkkkkk...",
    "kddddkwwwwwkwk..",
    "kddddkwkkkwkkkk.",
    "kddddkwwwwwwwwk.",
    "kddddkwkkkkkkwk.",
    "kddddkwwwwwwwwk.",
    ".kkkkkwkkkkkkwk.",
    ".....kwwwwwwwwk.",
    ".....kkkkkkkkkk.",
};

const char* const kPrint[] = {
    "16 15 7 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "d c #808080",
    "y c #FFD700",
    "b c #000080",
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kggggggggggggk.",
    ".kgwwwwwwwwwwgk.",
    ".kggggggggggyyk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "..kwwwwwwwwwwk..",
    "..kwkkkkkkkkwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
};

const char* const kPreview[] = {
    "16 15 7 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #C0C0C0",
    "d c #808080",
    "y c #FFD700",
    "b c #000080",
    "................",
    ".kkkkkkkk.......",
    ".kwwwwwwkk......",
    ".kwkkkkwkwk.....",
    ".kwwwwwwkkkk....",
    ".kwkkkkkkkwk....",
    ".kwwwkkkkwwk....",
    ".kwkkbbbbkwk....",
    ".kwwkbwwbkwk....",
    ".kwkkbwwbkwk....",
    ".kwwwkbbkkkk....",
    ".kkkkkkkkkkkk...",
    "...........kkk..",
    "............kkk.",
    ".............kk.",
};

} // namespace

void registerToolBarStrips()
{
    static const bool done = [] {
        Platform::Resources::ToolBarStrip main;
        main.id = IDR_MAINFRAME;
        main.imageSize = QSize(16, 15);
        main.commands = {ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE,         0,
                         ID_EDIT_CUT,   ID_EDIT_COPY, ID_EDIT_PASTE,        0,
                         ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW};
        main.images = {kNew, kOpen, kSave, kCut, kCopy, kPaste, kPrint, kPreview};
        return Platform::Resources::addToolBarStrip(main);
    }();
    (void)done;
}

QImage embossedImage(const QImage& image)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const QPalette palette = QApplication::palette();
    const QRgb shadow = palette.color(QPalette::Disabled, QPalette::Dark).rgb();
    const QRgb highlight = palette.color(QPalette::Disabled, QPalette::Light).rgb();
    // Light pixels count as background, as the page of a document picture: only the drawing is
    // embossed, the highlight one pixel right and down under the shadow.
    auto ink = [&source](int x, int y) {
        if (x < 0 || y < 0 || x >= source.width() || y >= source.height())
            return false;
        const QRgb p = source.pixel(x, y);
        return qAlpha(p) >= 128 && qGray(p) < 192;
    };
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            if (ink(x, y))
                out.setPixel(x, y, shadow);
            else if (ink(x - 1, y - 1))
                out.setPixel(x, y, highlight);
        }
    return out;
}

QIcon toolBarIcon(const QImage& image)
{
    QIcon icon(QPixmap::fromImage(image));
    icon.addPixmap(QPixmap::fromImage(embossedImage(image)), QIcon::Disabled);
    return icon;
}

} // namespace Container
