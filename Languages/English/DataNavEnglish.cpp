// English texts of the data tree (its built-in texts are Simplified Chinese).
#include "Platform/Resources/Resources.h"
#include "Report/DataNav/IDataNav.h"

namespace {

using namespace DataNav;

const OrvexaStringEntry kStrings[] = {
    {IDS_DATANAV, "Tessarin Data Tree Control"},
    {IDS_TOKEN_MODIFY, "Modify"},
    {IDS_DATANAV_PPG, "General"},
    {IDS_PAGE_CANONICAL, "&Notify using canonical names"},
    {IDS_PAGE_SHORTFILENAMES, "&Short file names"},
    {IDS_PAGE_SHOWSELALWAYS, "&Always show the selection"},
    {IDS_PAGE_APPEARANCE, "Three-dimensional &border"},
};

} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
