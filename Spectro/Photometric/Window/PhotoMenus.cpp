/*
 * Builds the window's menu bar and registers the pictures for its commands. The two row tables are
 * data only: CreatePhotometricMenu joins them with the framework's File end and Edit start rows
 * and passes them to BuildModuleMenu, with a style whose callbacks add status tips and fill the
 * instrument commands' pop-up. registerPhotometricStrips is separate from that and looks up its
 * two own strips first, so that it can be called again. What ties the halves together is the
 * command ids: a tool bar id listed there also stands in a menu row here.
 */
#include "Spectro/Photometric/Window/PhotoMenus.h"

#include "Platform/Resources/ToolBarStrip.h"
#include "Spectro/ModuleFramework/ModuleMenu.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Window/InstrumentToolBar.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QAction>

#include <QMenu>
#include <QMenuBar>

namespace Photometric {

namespace {

using Spectrum::kMenuCommandsPopup;
using Spectrum::kMenuPopup;
using Spectrum::kMenuSeparator;
using Spectrum::kMenuSubPopup;
using Spectrum::kMenuSubPopupEnd;

// The File pop-up up to the framework's end, then, after the framework's Edit start, the rest;
// pop-ups start with kMenuPopup and their text; an item's text may carry "\t" and its key.
const Spectrum::ModuleMenuRow kFileMenu[] = {
    {kMenuPopup, "&File"},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {kMenuSeparator, nullptr},
    {ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {kMenuSeparator, nullptr},
    {22958, "P&roperties..."},
    {kMenuSeparator, nullptr},
};
// The first rows have no kMenuPopup of their own because they go on in the Edit pop-up that
// kEditMenuStart opens just before them. A kMenuPopup row has no end row, the next one starts a
// new menu, but a kMenuSubPopup needs its kMenuSubPopupEnd: without the one after "S&EM",
// "Setti&ngs..." would land in Table Statistics instead of View.
const Spectrum::ModuleMenuRow kMenu[] = {
    {ID_EDIT_SELECT_ALL, "Select A&ll\tCtrl+A"},
    {kMenuSeparator, nullptr},
    {22921, "&Method...\tCtrl+M"},
    {kMenuSubPopup, "Cl&ear Table"},
    {22939, "&Standard"},
    {22940, "S&ample"},
    {22941, "Standard &Error Prediction"},
    {kMenuSubPopupEnd, nullptr},
    {kMenuSeparator, nullptr},
    {ID_EDIT_OPTIONS, "&Options..."},
    {ID_EDIT_SECURITY, "&Security..."},
    {kMenuPopup, "&View"},
    {ID_VIEW_TOOLBAR, "Standard &Toolbar"},
    {ID_VIEW_PHOTOMETRIC_BAR, "P&hotometric Toolbar"},
    {ID_VIEW_INSTRUMENT_BAR, "Photometer &Buttons"},
    {ID_VIEW_SCAN_BAR, "Auto Scan &Window"},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
    {ID_VIEW_OUTPUT, "&Output Window"},
    {kMenuSeparator, nullptr},
    {ID_VIEW_STANDARD_TABLE, "Stan&dard Table"},
    {ID_VIEW_CURVE, "Standard &Curve"},
    {ID_VIEW_SAMPLE_TABLE, "S&ample Table"},
    {ID_VIEW_SAMPLE_GRAPH, "Sample &Graph"},
    {ID_VIEW_SEP_TABLE, "S.&E.P. Table"},
    {kMenuSeparator, nullptr},
    {ID_VIEW_PROPERTIES, "P&roperties\tAlt+Enter"},
    {kMenuSeparator, nullptr},
    {kMenuSubPopup, "Table Stat&istics"},
    {22995, "&None"},
    {22993, "&SD"},
    {22994, "S&EM"},
    {kMenuSubPopupEnd, nullptr},
    {22974, "Setti&ngs...\tCtrl+T"},
    {kMenuPopup, "&Operations"},
    {22913, "&Manipulation..."},
    {22914, "&Statistical Analysis..."},
    {22915, "&Blank Subtraction..."},
    {22935, "Ma&ke Standard..."},
    {kMenuSeparator, nullptr},
    {ID_SEP_MODE, "Standard &Error Prediction"},
    {kMenuPopup, "&Graph"},
    {kMenuSubPopup, "&Standard Curve Statistics"},
    {22992, "&Equation"},
    {22988, "C&orrelation Coefficient"},
    {22991, "&Chi Square"},
    {22688, "Standar&d Error of Estimate"},
    {22990, "&Residual Standard Deviation"},
    {22989, "&Multiple Correlation Coefficient"},
    {22687, "&Standard Error of Prediction"},
    {22689, "95% Confidence &Level"},
    {kMenuSubPopupEnd, nullptr},
    {22986, "&Customize Standard Curve..."},
    {22999, "C&ustomize Sample Graph..."},
    {kMenuSeparator, nullptr},
    {ID_GRAPH_Y_CONCENTRATION, "C&oncentrations"},
    {ID_GRAPH_Y_READING, "&Absorbances"},
    {kMenuPopup, "&Instrument"},
    {ID_INSTRUMENT_ADD, "&Add..."},
    {ID_INSTRUMENT_REMOVE, "&Remove..."},
    {ID_INSTRUMENT_CONFIGURE, "&Configure...\tCtrl+U"},
    {kMenuCommandsPopup, "C&ommands"},
};

} // namespace

QMenuBar* CreatePhotometricMenu()
{
    Spectrum::ModuleMenuStyle style;
    style.flagProperty = "photometricMenu";
    style.finishItem = [](QAction* a, const QString&, bool) {
        // An action without the command property gives 0 here, as toUInt does for an invalid
        // value.
        const UINT command = a->property(CInstrumentToolBar::kCommandProperty).toUInt();
        // The window's own text wins; the command table is asked only when the window has none for
        // this id.
        QString prompt = windowString(command);
        if (prompt.isEmpty())
            prompt = commandString(command);
        // Only the part before the first line break becomes the status tip: "Opens a file\nOpen"
        // gives "Opens a file". Without any text the action is left as it is.
        if (!prompt.isEmpty())
            a->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
    };
    // The tool bar here is a temporary that is gone at the end of its statement, so nothing put
    // into the menu may rely on that object later. The property is set before the filling, so the
    // pop-up is already marked when the tool bar gets it.
    style.fillCommands = [](QMenu* commands) {
        commands->setProperty("instrumentCommands", true);
        // Its items follow the instrument tool bar's modes when it opens.
        CInstrumentToolBar().FillInstrumentMenu(commands);
    };
    // The order of the four parts is the order of the menus. kFileMenu ends in a separator for the
    // framework's closing File rows, and kMenu must come straight after kEditMenuStart, since its
    // first rows belong to Edit.
    return Spectrum::BuildModuleMenu({kFileMenu, Spectrum::kFileMenuEnd, Spectrum::kEditMenuStart, kMenu},
                                     style);
}

void registerPhotometricStrips()
{
    registerInstrumentToolBarStrip();
    // Each strip is looked up by its own id, so a second call adds nothing here, and a strip that
    // is already there does not keep the other from being added.
    if (!Platform::Resources::findToolBarStrip(IDR_PHOTOMETRIC_TOOLBAR)) {
        // The commands of the file, method and statistics parts come with those parts.
        const std::vector<UINT> commands = {
            ID_VIEW_STANDARD_TABLE,
            ID_VIEW_SAMPLE_TABLE,
            0,
            ID_VIEW_SEP_TABLE,
            ID_VIEW_CURVE,
            ID_VIEW_SAMPLE_GRAPH,
            0,
            22958,
            22974,
            ID_VIEW_PROPERTIES,
            0,
            22921,
            0,
            22913,
            22914,
            22915,
            ID_SEP_MODE,
            22935,
        };
        // The list holds 14 commands in five groups with a 0 between neighbouring groups. Keep it
        // in step with the image, which is handed over together with it.
        addToolBarPictures(IDR_PHOTOMETRIC_TOOLBAR, commands, ":/photometric/photometric-toolbar.png");
    }
    if (!Platform::Resources::findToolBarStrip(IDR_INSTRUMENT_MENU_IMAGES)) {
        // The instrument commands' pictures as the tool bar has them, with configure's and add's own.
        const std::vector<UINT> commands = {
            ID_CELL_BLANK,           ID_AUTO_ZERO,    ID_BASELINE,
            ID_GOTO_WAVELENGTH,      ID_READ,         ID_READ_STANDARD,
            ID_READ_SAMPLE,          ID_READ_SEP,     ID_STOP,
            ID_INSTRUMENT_CONFIGURE, ID_CONNECT,      ID_DISCONNECT,
            ID_INSTRUMENT_ADD,       ID_CELL_UP,      ID_CELL_HOME,
            ID_SIPPER_RUN,           ID_SIPPER_PURGE, ID_CELL_INIT,
            ID_SIPPER_RESET,
        };
        // Unlike the tool bar's list this one has no 0 entries: it only gives pictures to menu
        // items, whose grouping is made elsewhere.
        addToolBarPictures(IDR_INSTRUMENT_MENU_IMAGES, commands, ":/photometric/instrument-menu.png");
    }
}

} // namespace Photometric
