#include "Spectro/Photometric/Window/WindowStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kWindowStrings[] = {
    {IDS_RIGHT_SAVE_FILE, "Save File"},
    {IDS_RIGHT_LOAD_FILE, "Load File"},
    {IDS_RIGHT_PRINT_REPORT, "Print Report"},
    {IDS_RIGHT_EDIT_METHOD, "Edit Method"},
    {IDS_RIGHT_AUTO_ZERO, "Perform Auto Zero"},
    {IDS_RIGHT_BASELINE, "Perform Baseline"},
    {IDS_RIGHT_GOTO_WAVELENGTH, "Go To Wavelength"},
    {IDS_RIGHT_ACQUIRE, "Acquire Data"},
    {IDS_RIGHT_PROPERTIES, "Properties"},
    {IDS_RIGHT_EDIT_SETTINGS, "Edit Settings"},
    {IDS_RIGHT_MANIPULATION, "Perform Manipulation"},
    {IDS_RIGHT_STATISTICS, "Perform Statistical Analysis"},
    {IDS_RIGHT_MAKE_STANDARD, "Make Standard"},
    {IDS_RIGHT_CELL_BLANK, "Perform Cell Blank"},
    {IDS_RIGHT_OVERWRITE_DATA, "Overwrite Data"},
    {IDS_EXTENSION_PHOTOMETRIC, "pho"},
    {IDS_EXTENSION_STANDARD, "std"},
    {IDS_EXTENSION_SAMPLE, "unk"},
    {IDS_EXTENSION_METHOD, "pmd"},
    {IDS_EXTENSION_OLDER_METHOD, "mwq"},
    {IDS_EXTENSION_INSTRUMENT, "qnt"},
    {ID_CELL_BLANK, "Get blank cell data\n Cell Blank (F5)"},
    {ID_AUTO_ZERO, "Performs an auto zero\nPerforms an auto zero (F6)"},
    {ID_BASELINE, "Performs a baseline\nPerforms a baseline (F7)"},
    {ID_GOTO_WAVELENGTH,
     "Moves the wavelength to a user supplied value\nMoves the wavelength to a user supplied value (F8)"},
    {ID_READ, "Starts acquisition\nStarts acquisition (F9)"},
    {ID_STOP, "Stops acquisition\nStops acquisition (F10)"},
    {ID_READ_STANDARD, "Read the next sample in the standard table\nRead Next Standard (F9)"},
    {ID_READ_SAMPLE, "Read the next sample in the sample table\nRead Next Unknown (F9)"},
    {ID_CONNECT, "Establish communications with the active instrument\nConnect To Instrument (F9)"},
    {ID_DISCONNECT, "Terminate communications with the active instrument\nDisconnect From Instrument (F10)"},
    {ID_STOP_ACQUISITION, "Halt acquisition on the active instrument\nStop Acquisition (F10)"},
    {ID_READ_SEP, "Read the next sample in the S.E.P. table.\nRead Next S.E.P. sample (F9)"},
    {ID_CELL_UP, "Moves the cell to the next position\nCell Up (F11)"},
    {ID_CELL_HOME, "Moves the cell to the home position\nCell Home (F12)"},
    {ID_CELL_INIT, "Initialize MultiCell\nInitialize MultiCell(Ctrl+F12)"},
    {ID_SIPPER_RUN, "Runs the sipper\nRuns the sipper (F11)"},
    {ID_SIPPER_PURGE, "Purges the sipper\nPurges the sipper (F12)"},
    {ID_SIPPER_RESET, "Reset Sipper\nReset Sipper(Ctrl+F12)"},
    {IDS_PROPERTIES_CAPTION, "%s Properties"},
    {IDS_SCAN_GRAPH_TITLE, "Auto Scan Window"},
    {IDS_SCAN_BAR_TITLE, "Auto Scan Window"},
    {IDS_SCAN_DATA_NAME, "Data"},
    {IDS_MENU_CELL_BLANK, "&Cell Blank\tF5"},
    {IDS_MENU_AUTO_ZERO, "&Auto Zero\tF6"},
    {IDS_MENU_BASELINE, "&Baseline...\tF7"},
    {IDS_MENU_GOTO_WAVELENGTH, "&Go To WL...\tF8"},
    {IDS_MENU_CONNECT, "&Connect\tF9"},
    {IDS_MENU_READ_STANDARD, "&Read Standard\tF9"},
    {IDS_MENU_READ_SAMPLE, "&Read Unknown\tF9"},
    {IDS_MENU_READ_SEP, "&Read S.E.P.\tF9"},
    {IDS_MENU_DISCONNECT, "&Disconnect\tF10"},
    {IDS_MENU_STOP, "&Stop\tF10"},
    {IDS_MENU_CELL_UP, "Cell &Up\tF11"},
    {IDS_MENU_CELL_HOME, "Cell Ho&me\tF12"},
    {IDS_MENU_CELL_INIT, "&Init MultiCell\tCtrl+F12"},
    {IDS_MENU_SIPPER_RUN, "S&ip\tF11"},
    {IDS_MENU_SIPPER_PURGE, "Pur&ge\tF12"},
    {IDS_MENU_SIPPER_RESET, "Rese&t Sipper\tCtrl+F12"},
    {IDS_PHOTOMETRIC_TOOLBAR, "Photometric Toolbar"},
    {IDS_INSTRUMENT_TOOLBAR, "Photometer Buttons"},
    {IDS_AUTO_SAVE_FAILED, "Error performing auto-save."},
    {IDS_REPORT_PROCESSING, "Now processing, please wait..."},
    {ID_STATUS_FILENAME, "Filename: XXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    {ID_STATUS_REPEAT, "Repeat: 99 of 99"},
    {ID_STATUS_CELL, "Cell Position: %d"},
};

} // namespace

namespace {

const Platform::Resources::ResourceModule& builtInModule()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricWindow"),
                                                             kWindowStrings);
    return builtIn;
}

} // namespace

QString windowString(UINT id)
{
    QString text = photometricString(id);
    if (text.isEmpty())
        builtInModule().findString(id, text);
    return text;
}

QString windowBuiltInString(UINT id)
{
    QString text;
    builtInModule().findString(id, text);
    return text;
}

} // namespace Photometric
