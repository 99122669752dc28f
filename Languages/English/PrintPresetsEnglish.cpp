// English texts of the print presets page (its built-in texts are Simplified Chinese).
#include "Platform/Resources/Resources.h"
#include "Report/PrintPresets/PrintPresets.h"

namespace {

using namespace PrintPresets;

const OrvexaStringEntry kStrings[] = {
    {IDD_PRINT_PRESETS, "Print Presets"},
    {IDS_INVALID_REPORT, "The report is not valid. Please choose another report."},
    {IDC_ITEMS_LABEL, "&Print items:"},
    {IDC_REPORT_LABEL, "&Default report:"},
    {IDC_BROWSE, "&Browse"},
    {IDC_RESET, "&Reset"},
};

} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
