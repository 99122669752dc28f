#include "Spectro/Kinetics/Document/KineticsDocStrings.h"

namespace Kinetics {

namespace {

const OrvexaStringEntry kDocStrings[] = {
    {ID_INSERT_DATE, "Date\nDate"},
    {ID_INSERT_TIME, "Time\nTime"},
    {IDS_REPORT_GRAPH_PROMPT, "Insert a Kinetics Graph\nKinetics Graph"},
    {IDS_REPORT_HISTORY_PROMPT, "Insert a Kinetics Data Set History object\nKinetics History"},
    {IDS_REPORT_METHOD_PROMPT, "Insert a Kinetics Method Parameters text object\nKinetics Method"},
    {IDS_REPORT_GRAPH_MENU, "&Graph"},
    {IDS_REPORT_HISTORY_MENU, "Data Set &History"},
    {IDS_REPORT_METHOD_MENU, "&Method Parameters"},
    {IDS_REPORT_CLIENT_MENU, "&Kinetics"},
    {IDS_SIPPING, "Sipping ..."},
    {IDS_RINSING, "Rinsing ..."},
    {IDS_PURGING, "Purging ..."},
    {IDS_STOP_ACQUISITION_FIRST, "Stop data acquisition before you close!!"},
    {IDS_REPORT_TEXT_GROUP, "Kinetics"},
    {IDS_MENU_PRINT, "&Print"},
    {IDS_MENU_PROPERTIES, "P&roperties"},
    {IDS_PROMPT_PRINT, "Prints the report for the current selection."},
    {IDS_MENU_SPEED_PRINT, "&Speed Print"},
    {IDS_PROMPT_SPEED_PRINT, "Prints entire Data List table.\n"},
    {IDS_INVALID_NAME_CHARACTERS, "\"' ? ' and ' | ' are invalid characters for this name."},
    {IDS_INVALID_FILE, "Invalid File."},
    {IDS_OPEN_FILE_ERROR, "Error opening new file."},
    {IDS_UNSAVED_DATA,
     "Some Kinetics data has not been saved yet!\nDo you still want to exit and lose unsaved "
     "changes ?"},
    {IDS_RELOAD_LOADED_FILE,
     "This data file has already been loaded.\nDo you want to overwrite version already "
     "in memory by loading it again?"},
    {IDS_UNSUPPORTED_FILE_TYPE, "This file type is not supported by Kinetics Module."},
    {IDS_TIME_UNIT_CLEARED_PEAKS, "Chaning the time unit cleared all peak information."},
    {IDS_ANALYST_REQUIRED, "Analyst's name required in GLP Mode."},
    {IDS_FILE_DOES_NOT_EXIST, "The specified file does not exist on the disk."},
    {IDS_REPORT_LEGEND_PROMPT, "Insert a Kinetics Graph Legend\nKinetics Graph Legend"},
    {IDS_REPORT_LEGEND_MENU, "Graph &Legend"},
    {IDS_REPORT_SUMMARY_PROMPT, "Insert a Kinetics Summary\nKinetics Summary"},
    {IDS_REPORT_SUMMARY_MENU, "&Summary"},
};

} // namespace

Platform::Resources::ResourceHandle KineticsDocStrings()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsdocument"), kDocStrings);
    return &module;
}

QString KineticsDocText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsDocStrings(), id, out);
    return out;
}

} // namespace Kinetics
