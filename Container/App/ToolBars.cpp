#include "Container/App/ToolBars.h"

#include "Container/App/ContainerIds.h"
#include "Platform/Resources/ToolBarStrip.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>

namespace Container {

void registerToolBarStrips()
{
    static const bool done = [] {
        // The main bar's pictures, side by side in the order of its commands.
        const std::vector<UINT> commands = {ID_FILE_NEW,          ID_FILE_OPEN,         ID_FILE_SAVE,  0,
                                            ID_EDIT_CUT,          ID_EDIT_COPY,         ID_EDIT_PASTE, 0,
                                            ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW};
        return Platform::Resources::addToolBarStripFromFile(IDR_MAINFRAME, QSize(16, 15), commands,
                                                            QStringLiteral(":/container/main-toolbar.png"));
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
