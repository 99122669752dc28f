/*
 * Registers the report window's three picture strips on first use and cuts icons for single
 * commands out of them. StripIcon triggers the registration itself, so callers need no set-up
 * call, and StyleBarIcon is the same lookup fixed to the style bar's strip.
 */
#include "Report/ReportMaker/ToolBarImages.h"

#include "Platform/Resources/ToolBarStrip.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Report/ReportMaker/ReportMenus.h"

#include <QPixmap>
#include <QtGlobal>

namespace ReportMaker {

namespace {

constexpr QSize kImageSize(16, 15);

// Follows the order of the buttons in CStyleBar, including the 0 for the separator; a picture is
// matched to its command by this order.
const std::vector<UINT> kStyleBarCommands = {ID_PAGE_INSERT,     ID_PAGE_PREV, ID_PAGE_NEXT,        0,
                                             ID_FILE_PROPERTIES, ID_SETTINGS,  ID_OBJECT_PROPERTIES};
const std::vector<UINT> kMenuCommands = {ID_ZOOM_IN, ID_ZOOM_OUT,       ID_GRID,      ID_MARGINS,
                                         ID_RULERS,  ID_OBJECT_BORDERS, ID_PAGE_SETUP};

// The bars' pictures, side by side in command order, as the component's resources hold them.
void addStrip(UINT id, const std::vector<UINT>& commands, const char* file)
{
    // A strip that cannot be added costs only its icons: a warning is logged and the program goes
    // on.
    if (!Platform::Resources::addToolBarStripFromFile(id, kImageSize, commands, QString::fromLatin1(file)))
        qWarning("The tool-bar picture %s does not fit its %zu commands", file, commands.size());
}

} // namespace

void RegisterReportStrips()
{
    // The style bar's strip is registered first and stands for all three.
    if (Platform::Resources::findToolBarStrip(IDR_STYLE_BAR))
        return;
    addStrip(IDR_STYLE_BAR, kStyleBarCommands, ":/reportmaker/style-bar.png");
    addStrip(IDR_MENU_IMAGES, kMenuCommands, ":/reportmaker/menu-images.png");
    std::vector<UINT> tools;
    // The tool box's commands are seven consecutive numbers.
    for (UINT id = ID_TOOLBOX_FIRST; id < ID_TOOLBOX_FIRST + 7; ++id)
        tools.push_back(id);
    addStrip(IDR_TOOL_BOX, tools, ":/reportmaker/tool-box.png");
}

QIcon StripIcon(UINT stripId, UINT id)
{
    RegisterReportStrips();
    const Platform::Resources::ToolBarStrip* strip = Platform::Resources::findToolBarStrip(stripId);
    // An unregistered strip gives an empty icon.
    return strip ? QIcon(QPixmap::fromImage(Platform::Resources::toolBarImage(*strip, id))) : QIcon();
}

QIcon StyleBarIcon(UINT id)
{
    return StripIcon(IDR_STYLE_BAR, id);
}

} // namespace ReportMaker
