// English texts of the legend (its built-in texts are Simplified Chinese).
#include "Platform/Resources/Resources.h"
#include "Report/LegendCtl/ILegendCtl.h"

namespace {

using namespace LegendCtl;

const OrvexaStringEntry kStrings[] = {
    {IDS_LEGENDCTL, "Tessarin Legend Control"},
    {IDS_LEGENDCTL_PPG, "Tessarin Legend Property Page"},
    {IDS_CAPTION, "Legend"},
    {IDS_PAGE_GENERAL, "General"},
    {IDS_HEADER, "0Legend"},
    {IDS_MENU_SELECT_ALL, "Select &All"},
    {IDS_SELECT_ALL_PROMPT, "Selects every item of the legend"},
};

} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
