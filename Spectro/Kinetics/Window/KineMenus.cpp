/*
 * Builds the kinetics module's menu bar from tables of command ids and texts. Two local tables
 * hold the module's own rows, and the framework supplies the rows that close the File pop-up and
 * open the Edit one. CreateKineticsMenu hands the four tables in menu order to the framework's
 * builder, with a style whose callback adjusts the finished actions. A row's place in the tables
 * decides which pop-up it lands in, so moving a row or a table changes the menu's structure.
 */
#include "Spectro/Kinetics/Window/KineMenus.h"

#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/ModuleFramework/ModuleMenu.h"

#include <QAction>

namespace Kinetics {

namespace {

using Spectrum::kMenuCommandsPopup;
using Spectrum::kMenuPopup;
using Spectrum::kMenuSeparator;

// The File pop-up up to the framework's end, then, after the framework's Edit start, the rest;
// popups start with kMenuPopup and their text; an item's text may carry "\t" and its key.
const Spectrum::ModuleMenuRow kFileMenu[] = {
    {kMenuPopup, "&File"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_ALL, "Save A&ll\tCtrl+L"},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {kMenuSeparator, nullptr},
    {ID_FILE_PROPERTIES, "P&roperties..."},
    {kMenuSeparator, nullptr},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {ID_FILE_PRINT, "&Print\tCtrl+P"},
    {kMenuSeparator, nullptr},
};
// The first rows have no pop-up row above them because they continue the Edit pop-up begun by the
// framework's table. No row closes a pop-up: the Commands pop-up runs to the end of the table, so
// a new plain Instrument item has to stand before its row. Keys repeat inside Commands: F9 stands
// for Start, Pause, Connect and Resume, F10 for Stop and Disconnect, F11 for Cell Up and Sip.
const Spectrum::ModuleMenuRow kMenu[] = {
    {ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A"},
    {kMenuSeparator, nullptr},
    {ID_EDIT_METHOD, "&Method...\tCtrl+M"},
    {ID_EDIT_OPTIONS, "&Options..."},
    {ID_EDIT_SECURITY, "&Security..."},
    {kMenuPopup, "&View"},
    {ID_VIEW_TOOLBAR, "Standard &Toolbar"},
    {ID_VIEW_KINETICS_BAR, "&Kinetics Toolbar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
    {ID_VIEW_OUTPUT, "&Output Window"},
    {kMenuSeparator, nullptr},
    {ID_EXTENSIONS_HERE, "<<TESSARIN EXTENSIONS HERE>>"},
    {ID_VIEW_INSTRUMENT_BAR, "Photometer &Buttons"},
    {kMenuSeparator, nullptr},
    {ID_VIEW_OPERATION, "Op&eration"},
    {ID_VIEW_MAIN_GRAPH, "Time Course &Graph"},
    {ID_VIEW_INFORMATION, "In&formation"},
    {ID_VIEW_ENZYME_GRAPH, "En&zyme Graph"},
    {kMenuSeparator, nullptr},
    {ID_SETTINGS, "Setti&ngs\tCtrl+T"},
    {kMenuSeparator, nullptr},
    {ID_VIEW_PROPERTIES, "P&roperties...\tAlt+Enter"},
    {kMenuPopup, "&Operations"},
    {ID_OP_DATA_LIST, "&Data List"},
    {ID_OP_MANIPULATE, "&Manipulate"},
    {ID_OP_PEAK_FINDER, "&Peak Finder"},
    {ID_OP_POINT_FINDER, "P&oint Finder"},
    {ID_OP_PEAK_AREA, "Peak &Area"},
    {ID_OP_SPLICER, "&Splicer"},
    {ID_OP_MAIN_TABLE, "Main &Table"},
    {ID_OP_ACTIVITY_TABLE, "A&ctivity Table"},
    {kMenuSeparator, nullptr},
    {ID_INFO_METHOD, "M&ethod"},
    {ID_INFO_EVENT_TABLE, "E&vent Table"},
    {ID_INFO_ENZYME_TABLE, "E&nzyme Table"},
    {kMenuPopup, "&Graph"},
    {ID_TMC_GRAPH_ACTIVE, "Time Course Graph &Active"},
    {ID_TMC_GRAPH_OVERLAY, "Time Course Graph &Overlay"},
    {ID_TMC_GRAPH_STACKED, "Time Course Graph S&tacked"},
    {kMenuSeparator, nullptr},
    {ID_TMC_GRAPH_AUTOSCALE, "Time Course Graph A&uto Scale\tCtrl+R"},
    {ID_TMC_GRAPH_CUSTOMIZE, "Custom&ize Time Course Graph"},
    {ID_TMC_GRAPH_LEGEND, "Time Course Graph &Legend"},
    {kMenuSeparator, nullptr},
    {ID_ENZ_GRAPH_ACTIVE, "Enzyme Graph A&ctive"},
    {ID_ENZ_GRAPH_OVERLAY, "Enzyme Graph O&verlay"},
    {ID_ENZ_GRAPH_STACKED, "Enzyme Graph Stacke&d"},
    {ID_ENZ_GRAPH_CUSTOM, "Enzyme Graph Custo&m"},
    {kMenuSeparator, nullptr},
    {ID_ENZ_GRAPH_AUTOSCALE, "Enzyme Graph Auto &Scale\tCtrl+D"},
    {ID_ENZ_GRAPH_CUSTOMIZE, "Customiz&e Enzyme Graph"},
    {kMenuPopup, "&Instrument"},
    {ID_INSTRUMENT_ADD, "&Add..."},
    {ID_INSTRUMENT_REMOVE, "&Remove..."},
    {ID_INSTRUMENT_CONFIGURE, "&Configure\tCtrl+U"},
    {kMenuCommandsPopup, "C&ommands"},
    {ID_CELL_BLANK, "&Cell Blank\tF5"},
    {ID_AUTO_ZERO, "&Auto Zero\tF6"},
    {ID_BASELINE, "&Base Line\tF7"},
    {ID_GOTO_WL, "&Go To WL\tF8"},
    {ID_START, "&Start\tF9"},
    {ID_STOP, "S&top\tF10"},
    {ID_PAUSE, "&Pause\tF9"},
    {ID_CELL_UP, "Cell &Up\tF11"},
    {ID_CELL_HOME, "Cell &Home\tF12"},
    {ID_SIP, "S&ip\tF11"},
    {ID_PURGE, "Purg&e\tF12"},
    {ID_CONNECT, "C&onnect\tF9"},
    {ID_DISCONNECT, "&Disconnect\tF10"},
    {ID_RESUME, "&Resume\tF9"},
    {ID_INIT_MULTICELL, "&Init MultiCell\tCtrl+F12"},
    {ID_RESET_SIPPER, "Rese&t Sipper\tCtrl+F12"},
};

} // namespace

// Keeps no state of its own; the tables are constant, and the style is a local used for this one
// build.
QMenuBar* CreateKineticsMenu()
{
    // With Qt's default window-wide context, several enabled actions sharing F9 would be ambiguous
    // and the key would trigger none of them. The widget context keeps the key visible in the menu
    // text without claiming it for the whole window. Keys outside Commands, such as Ctrl+U for
    // Configure, are left as the builder set them.
    Spectrum::ModuleMenuStyle style;
    style.flagProperty = "kineticsMenu";
    style.finishItem = [](QAction* a, const QString& fullText, bool inCommands) {
        a->setProperty("menuText", fullText);
        // The instrument commands' keys belong to the frame, which gives them to the shown ones.
        if (inCommands && !a->shortcut().isEmpty())
            a->setShortcutContext(Qt::WidgetShortcut);
    };
    // The order matters: kEditMenuStart has to come directly before kMenu, or Select All and the
    // rows after it would fall into another pop-up.
    return Spectrum::BuildModuleMenu({kFileMenu, Spectrum::kFileMenuEnd, Spectrum::kEditMenuStart, kMenu},
                                     style);
}

} // namespace Kinetics
