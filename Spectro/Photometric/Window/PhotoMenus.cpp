#include "Spectro/Photometric/Window/PhotoMenus.h"

#include "Platform/Resources/ToolBarStrip.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Window/InstrumentToolBar.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QMenu>
#include <QMenuBar>

namespace Photometric {

namespace {

constexpr UINT kPopup = 1;
constexpr UINT kSeparator = 0;
constexpr UINT kCommandsPopup = 2;
constexpr UINT kSubPopup = 3; // a pop-up inside the current one, up to kSubPopupEnd
constexpr UINT kSubPopupEnd = 4;

struct MenuRow {
    UINT command;
    const char* text;
};

// Pop-ups start with kPopup and their text; an item's text may carry "\t" and its key.
const MenuRow kMenu[] = {
    {kPopup, "&File"},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {kSeparator, nullptr},
    {ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {kSeparator, nullptr},
    {22958, "P&roperties..."},
    {kSeparator, nullptr},
    {ID_FILE_MRU_FIRST, "Recent File"},
    {kSeparator, nullptr},
    {ID_APP_LOCK, "Loc&k"},
    {ID_APP_LOG_OUT, "Log O&ut"},
    {kSeparator, nullptr},
    {ID_APP_EXIT, "E&xit"},
    {kPopup, "&Edit"},
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
    {ID_EDIT_REDO, "&Redo\tCtrl+Y"},
    {kSeparator, nullptr},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    {ID_EDIT_SELECT_ALL, "Select A&ll\tCtrl+A"},
    {kSeparator, nullptr},
    {22921, "&Method...\tCtrl+M"},
    {kSubPopup, "Cl&ear Table"},
    {22939, "&Standard"},
    {22940, "S&ample"},
    {22941, "Standard &Error Prediction"},
    {kSubPopupEnd, nullptr},
    {kSeparator, nullptr},
    {ID_EDIT_OPTIONS, "&Options..."},
    {ID_EDIT_SECURITY, "&Security..."},
    {kPopup, "&View"},
    {ID_VIEW_TOOLBAR, "Standard &Toolbar"},
    {ID_VIEW_PHOTOMETRIC_BAR, "P&hotometric Toolbar"},
    {ID_VIEW_INSTRUMENT_BAR, "Photometer &Buttons"},
    {ID_VIEW_SCAN_BAR, "Auto Scan &Window"},
    {ID_VIEW_STATUS_BAR, "&Status Bar"},
    {ID_VIEW_OUTPUT, "&Output Window"},
    {kSeparator, nullptr},
    {ID_VIEW_STANDARD_TABLE, "Stan&dard Table"},
    {ID_VIEW_CURVE, "Standard &Curve"},
    {ID_VIEW_SAMPLE_TABLE, "S&ample Table"},
    {ID_VIEW_SAMPLE_GRAPH, "Sample &Graph"},
    {ID_VIEW_SEP_TABLE, "S.&E.P. Table"},
    {kSeparator, nullptr},
    {ID_VIEW_PROPERTIES, "P&roperties\tAlt+Enter"},
    {kSeparator, nullptr},
    {kSubPopup, "Table Stat&istics"},
    {22995, "&None"},
    {22993, "&SD"},
    {22994, "S&EM"},
    {kSubPopupEnd, nullptr},
    {22974, "Setti&ngs...\tCtrl+T"},
    {kPopup, "&Operations"},
    {22913, "&Manipulation..."},
    {22914, "&Statistical Analysis..."},
    {22915, "&Blank Subtraction..."},
    {22935, "Ma&ke Standard..."},
    {kSeparator, nullptr},
    {ID_SEP_MODE, "Standard &Error Prediction"},
    {kPopup, "&Graph"},
    {kSubPopup, "&Standard Curve Statistics"},
    {22992, "&Equation"},
    {22988, "C&orrelation Coefficient"},
    {22991, "&Chi Square"},
    {22688, "Standar&d Error of Estimate"},
    {22990, "&Residual Standard Deviation"},
    {22989, "&Multiple Correlation Coefficient"},
    {22687, "&Standard Error of Prediction"},
    {22689, "95% Confidence &Level"},
    {kSubPopupEnd, nullptr},
    {22986, "&Customize Standard Curve..."},
    {22999, "C&ustomize Sample Graph..."},
    {kSeparator, nullptr},
    {ID_GRAPH_Y_CONCENTRATION, "&Concentrations"},
    {ID_GRAPH_Y_READING, "&Absorbances"},
    {kPopup, "&Instrument"},
    {ID_INSTRUMENT_ADD, "&Add..."},
    {ID_INSTRUMENT_REMOVE, "&Remove..."},
    {ID_INSTRUMENT_CONFIGURE, "&Configure...\tCtrl+U"},
    {kCommandsPopup, "C&ommands"},
};

QAction* addItem(QMenu* menu, UINT command, const QString& fullText)
{
    const qsizetype tab = fullText.indexOf(QLatin1Char('\t'));
    QAction* a = menu->addAction(tab < 0 ? fullText : fullText.left(tab));
    a->setProperty(CInstrumentToolBar::kCommandProperty, command);
    if (tab >= 0)
        a->setShortcut(QKeySequence(fullText.mid(tab + 1)));
    QString prompt = windowString(command);
    if (prompt.isEmpty())
        prompt = commandString(command);
    if (!prompt.isEmpty())
        a->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
    return a;
}

} // namespace

QMenuBar* CreatePhotometricMenu()
{
    auto* bar = new QMenuBar;
    QMenu* popup = nullptr;
    QMenu* outer = nullptr;
    for (const MenuRow& row : kMenu) {
        if (row.command == kPopup) {
            popup = bar->addMenu(QString::fromLatin1(row.text));
            popup->setProperty("photometricMenu", true);
        } else if (row.command == kSubPopup) {
            outer = popup;
            popup = outer->addMenu(QString::fromLatin1(row.text));
            popup->setProperty("photometricMenu", true);
        } else if (row.command == kSubPopupEnd) {
            popup = outer;
        } else if (row.command == kCommandsPopup) {
            QMenu* commands = popup->addMenu(QString::fromLatin1(row.text));
            commands->setProperty("photometricMenu", true);
            commands->setProperty("instrumentCommands", true);
            // Its items follow the instrument tool bar's modes when it opens.
            CInstrumentToolBar().FillInstrumentMenu(commands);
        } else if (row.command == kSeparator) {
            popup->addSeparator();
        } else {
            addItem(popup, row.command, QString::fromLatin1(row.text));
        }
    }
    return bar;
}

void registerPhotometricStrips()
{
    registerInstrumentToolBarStrip();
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
        addToolBarPictures(IDR_INSTRUMENT_MENU_IMAGES, commands, ":/photometric/instrument-menu.png");
    }
}

} // namespace Photometric
