#include "Report/ReportMaker/ReportMakerStrings.h"

#include "Report/ReportMaker/ReportMakerLibrary.h"

namespace ReportMaker {

namespace {

// The library's own texts are English; a language library registered for the module's class id
// replaces them (but not the names of the own text group, which report files keep).
const OrvexaStringEntry kReportStrings[] = {
    {IDS_OWN_GROUP, "Report"},
    {30502, "Page number"},
    {30503, "Page number with label"},
    {30504, "Page number with label and total pages"},
    {30505, "Total pages"},
    {30506, "Print date"},
    {30507, "Print time"},
    {30508, "Creation date"},
    {30509, "Creation time"},
    {30510, "Modify date"},
    {30511, "Modify time"},
    {30512, "Report Generator version"},
    {30513, "Report File Name"},
    {IDS_UNKNOWN_VERSION, "Unknown Version"},
    {IDS_PAGE_LABEL, "Page %d"},
    {IDS_MODULE_NAME, "Report Generator"},
    {IDS_NOT_A_REPORT, "The file you selected is not a report file."},
    {IDS_OBJECT, "Object"},
    {IDS_TOKEN_PRINT, "Print"},
    {IDS_TOKEN_SAVE, "Save File"},
    {IDS_TOKEN_MODIFY, "Modify"},
    {IDS_SECURE_OBJECT_NAME, "Tessarin Report Generator"},
    {IDS_PAGE_OF_PAGES, "Page %d / %d"},
    {IDS_FILE_FILTER, "Report Files (*.rpt)|*.rpt|All Files (*.*)|*.*||"},
    {IDS_UNTITLED, "Untitled"},
    {IDS_OVERWRITE_FILE, "File %s Already Exists on Disk.\nDo you wish to Overwrite?"},
    // Status-bar prompts of the report window's commands: the status text, a line break and the
    // tool tip; some have no tool tip.
    {30761, "Edit the global options"},
    {30790, "Show or hide the Object toolbar"},
    {30923, "Zoom In by 1 Factor\nZoom In"},
};

} // namespace

Platform::Resources::ResourceHandle moduleBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("ReportMaker"), kReportStrings);
    return &builtIn;
}

} // namespace ReportMaker
