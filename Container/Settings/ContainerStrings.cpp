/*
 * Turns a numeric text id into the text the container shows. A lookup asks the platform's
 * resources first and falls back on the table built in here, so a text found there replaces the
 * built-in one with the same id. Placeholders such as %1 and %2 come back unfilled, for the caller
 * to put values in. An id that neither source knows gives a null string, and nothing is reported.
 */
#include "Container/Settings/ContainerSettings.h"

#include "Platform/Resources/Resources.h"

namespace Container {

namespace {
// The built-in texts are found by id and not by position: the entries are not in numeric order
// (30198 stands before 30197, and 30069 comes after 30184), so a binary search would miss some. An
// id must be unique, since a second entry with the same id would never be reached. The bytes are
// read as UTF-8. Keep the placeholders when rewording a text: 30171 needs both %1 and %2 to take
// two values.
const OrvexaStringEntry kStrings[] = {
    {IDS_MAKER_NAME, "Tessarin"},
    {IDS_CONFIG_NOT_FOUND, "Error - Config.dat file not found."},
    // The program's own texts (ids in Container/App/ContainerIds.h).
    {3, "Error opening file."},
    {30002, "Show or hide %1"},
    {30003, "Activate %1 module"},
    {30014, "Report"},
    {30015, "Properties"},
    {30100, "No help is available for this property page."},
    {30104, "User Login"},
    {30128, "Error Loading Report Generator"},
    {30130, "An error occurred starting this application.  Shutting Down."},
    {30131, "Unknown Version"},
    {30133, "Application shell"},
    {30138, "Main"},
    {30143, "Unhandled exception during startup.\nShutting Down."},
    {30145, "Error - Unable to open security store file."},
    {30146, "Failed to create module %1"},
    {30172, "&About %1..."},
    {30186, "Unlock"},
    {30187, "The file can not be opened while printing or print previewing."},
    {30190, "No measurement modules are installed."},
    {30191, "The report generator is not installed."},
    {30192, "The instrument bar is not installed."},
    {30193, "The security setting could not be changed: %1. It stays as it was."},
    {30194, "The machine's registry %1 can be changed by this user, so its security settings are not "
            "used: security is on, with the default settings."},
    {30195, "access denied"},
    {30196, "the registry could not be written (error %1)"},
    {30198, "These settings could not be saved:\n%1"},
    {30197, "The laboratory's data folder %1 does not exist: the administrator makes it with scripts/run or "
            "scripts/register (as root, e.g. with sudo)."},
    {30005, "Error loading the instrument bar."},
    {30006, "File does not exist."},
    {30007, "Multiple instances of this application are not allowed."},
    {30008, "The selected file is not of a format recognized by %1."},
    {30056, "General"},
    {30078, "Output Window"},
    {30103, "Options"},
    {30134, "Output"},
    {30184, "Arial Narrow"},
    {30069, "Undoes the last action \nUndo"},
    {30070, "Select the number of actions to undo \nUndo Multiple"},
    {30071, "Redoes the last undone action \nRedo"},
    {30072, "Select the number of actions to Redo \nRedo Multiple"},
    {30149, "Undoes 1 action"},
    {30150, "Undoes %1 actions"},
    {30151, "Cancel"},
    {30152, "Redoes 1 action"},
    {30153, "Redoes %1 actions"},
    {30154, "Cancel"},
    {30155, "Security will be enabled the next time the program is run."},
    {30156, "Security will be disabled the next time the program is run."},
    {30013, "Version %1"},
    {30132, "About %1"},
    {30009, "The menu text can not be left blank."},
    {30012, "The command line can not be left blank."},
    {30058, "User Tools"},
    {30059, "User Tool Properties"},
    {30105, "Select Program"},
    {30106, "Programs"},
    {30109, "An error has occurred with the user tool list."},
    {30110, "The user tools list has not been initialized."},
    {30111, "The specified tool was not found in the user tool list."},
    {30112, "A tool with that identifier is already in the user tool list."},
    {30113, "The selected tool could not be found."},
    {30114, "An error occurred while saving the user tool list to the registry."},
    {30115, "There is not enough free memory to run the selected tool."},
    {30116, "The selected tool is not in a valid format for this system."},
    {30117, "An attempt was made to access the user tool list beyond its limits."},
    {30118, "The user tools list contains the maximum number of tools."},
    {30180, "Error running tool : Unknown error."},
    {30181, "Error running tool : Executable not found."},
    {30182, "Error running tool : Not enough memory."},
    {30183, "Error running tool : Invalid executable format."},
    {30080, "Activates user-defined tool 1"},
    {30081, "Activates user-defined tool 2"},
    {30082, "Activates user-defined tool 3"},
    {30083, "Activates user-defined tool 4"},
    {30084, "Activates user-defined tool 5"},
    {30085, "Activates user-defined tool 6"},
    {30086, "Activates user-defined tool 7"},
    {30087, "Activates user-defined tool 8"},
    {30088, "Activates user-defined tool 9"},
    {30159, "General"},
    {30160, "Container"},
    {30161, "Logged in User"},
    {30162, "GLP Enabled/Disabled"},
    {30163, "Security Enabled/Disabled"},
    {30164, "Registered User"},
    {30165, "Registered Company"},
    {30166, "GLP: Enabled"},
    {30167, "GLP: Disabled"},
    {30168, "Security: Enabled"},
    {30169, "Security: Disabled"},
    {30170, "%1 Version Number"},
    {30171, "%1 Version: %2"},
};
} // namespace

// With no resource for it, id 30150 is looked up in the table and gives "Undoes %1 actions", the
// %1 still in place. A table text is converted into a new string on each call, so a caller may
// change the result without touching the table.
QString containerString(UINT id)
{
    QString text;
    // Both tests matter: a resource that loads but holds no text counts as not found, and the
    // built-in text is used instead. A resource therefore cannot blank out a text of the table.
    if (Platform::Resources::loadString(id, text) && !text.isEmpty())
        return text;
    // A linear scan that ends at the first matching id, so it needs no order in the table.
    for (const OrvexaStringEntry& e : kStrings)
        if (e.id == id)
            return QString::fromUtf8(e.text);
    // The null string also counts as empty, so a caller can test isEmpty() to notice an unknown
    // id.
    return {};
}

} // namespace Container
