/*
 * Keeps the command order of two tool bars and registers their picture strips with the platform's
 * resources. The same lists that name the commands tell the resources which picture in the image
 * belongs to which command, so a list and its image must change together. The instrument strip is
 * registered before the menu strip, because the menu's pictures are taken out of it one by one.
 */
#include "Spectro/Spectrum/Window/ToolBarImages.h"

#include "Platform/Resources/ToolBarStrip.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QImage>
#include <QtGlobal>

namespace Spectrum {

namespace {

constexpr QSize kImageSize(16, 16);

// The bars' pictures, side by side in command order, as the module's resources hold them.
void addStrip(UINT id, const std::vector<UINT>& commands, const char* file)
{
    // A failure is only logged and the caller goes on. The count in the message includes the
    // separators.
    if (!Platform::Resources::addToolBarStripFromFile(id, kImageSize, commands, QString::fromLatin1(file)))
        qWarning("The tool-bar picture %s does not fit its %zu commands", file, commands.size());
}

} // namespace

const std::vector<UINT>& spectrumToolBarCommands()
{
    // Built at the first call and kept, so the returned reference stays valid for later callers.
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
    // This one strip stands for all three: once it is found, the others are not looked at.
    if (Platform::Resources::findToolBarStrip(IDR_SPECTRUM_TOOLBAR))
        return;
    addStrip(IDR_SPECTRUM_TOOLBAR, spectrumToolBarCommands(), ":/spectrum/spectrum-toolbar.png");
    addStrip(IDR_INSTRUMENT_TOOLBAR, instrumentToolBarCommands(), ":/spectrum/instrument-toolbar.png");
    const Platform::Resources::ToolBarStrip* bar =
        Platform::Resources::findToolBarStrip(IDR_INSTRUMENT_TOOLBAR);
    if (!bar)
        return;
    std::vector<UINT> menu;
    QList<QImage> images;
    // Both lists grow in step, so a command and its picture share an index. Of the 23 entries the
    // 8 separators and the two image commands drop out, which leaves 13 pairs.
    for (UINT command : instrumentToolBarCommands())
        if (command != 0 && command != ID_START_IMAGE && command != ID_STOP_IMAGE) {
            menu.push_back(command);
            images.append(Platform::Resources::toolBarImage(*bar, command));
        }
    Platform::Resources::addDrawnToolBarStrip(IDR_INSTRUMENT_MENU_IMAGES, kImageSize, menu, images);
}

} // namespace Spectrum
