#include "Container/Settings/ContainerSettings.h"

#include "Platform/Resources/Resources.h"

namespace Container {

namespace {
const OrvexaStringEntry kStrings[] = {
    {IDS_MAKER_NAME, "Tessarin"},
    {IDS_CONFIG_NOT_FOUND, "Error - Config.dat file not found."},
    // The program's own texts (ids in Container/App/ContainerIds.h).
    {3, "Error opening file."},
    {30002, "Show or hide %1"},
    {30003, "Activate %1 module"},
    {30014, "Report"},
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
    {30005, "Error loading the instrument bar."},
    {30006, "File does not exist."},
    {30007, "Multiple instances of this application are not allowed."},
    {30008, "The selected file is not of a format recognized by %1."},
    {30056, "General"},
    {30078, "Output Window"},
    {30103, "Options"},
    {30134, "Output"},
    {30184, "Arial Narrow"},
    {30155, "Security will be enabled the next time the program is run."},
    {30156, "Security will be disabled the next time the program is run."},
};
} // namespace

QString containerString(UINT id)
{
    QString text;
    if (Platform::Resources::loadString(id, text) && !text.isEmpty())
        return text;
    for (const OrvexaStringEntry& e : kStrings)
        if (e.id == id)
            return QString::fromUtf8(e.text);
    return {};
}

} // namespace Container
