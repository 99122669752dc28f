// The built-in texts of datalist (English).
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"

namespace DataList {

const OrvexaStringEntry kDataListStrings[] = {
    {IDS_TYPE_NAME, "Tessarin Data List Control"},
    {IDS_CAPTION, "Data List"},
    {IDS_GENERAL_PAGE_NAME, "Tessarin Data List Property Page"},
    {IDS_GENERAL_PAGE, "General"},
    {IDS_COLUMNS_PAGE, "Columns"},
    {IDS_PEAKS_PAGE, "Peaks"},
    {IDS_COLUMNS_PAGE_NAME, "DataLst Property Page - Columns"},
    {IDS_PEAKS_PAGE_NAME, "DataLst Property Page - Peaks"},
    {IDS_DEBUG_PAGE, "Debug"},
    {IDS_DEBUG_PAGE_NAME, "DataLst Property Page - Debug"},
    {IDS_SYMBOL_PAGE_NAME, "DataLst Property Page - Identifiers"},
    {IDS_SYMBOL_PAGE, "Peaks / Valleys"},
};
const size_t kDataListStringCount = std::size(kDataListStrings);

Platform::Resources::ResourceHandle dataListBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("datalist"), kDataListStrings);
    return &builtIn;
}

} // namespace DataList
