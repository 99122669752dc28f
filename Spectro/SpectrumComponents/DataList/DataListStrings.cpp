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
    {IDS_MAIN_COLUMN, "Wavelength nm."},
    {IDS_UP_ARROW, "Up Arrow Bitmap"},
    {IDS_DOWN_ARROW, "Down Arrow Bitmap"},
    {IDS_BLANK, "Blank Bitmap"},
    {IDS_PROPERTIES_TITLE, "Data List Properties"},
    {IDS_RIGHT_CLIPBOARD, "Clipboard Operations"},
    {IDS_MOVE_COLUMNS, "Move Columns"},
    {IDS_SET_THRESHOLD, "Set Threshold"},
    {IDS_SET_RANGE, "Set Range"},
    {IDS_SET_INTERVAL, "Set Interval"},
    {IDS_SET_VALLEY_LABELS, "Set Valley Labels"},
    {IDS_SET_VALLEY_MARK, "Set Valley Mark"},
    {IDS_SET_PEAK_LABELS, "Set Peak Labels"},
    {IDS_SET_PEAK_MARK, "Set Peak Mark"},
    {ID_COPY, "&Copy"},
    {ID_HIDE, "&Hide"},
    {ID_MARK_PEAKS, "Mark Pea&ks"},
    {ID_MARK_VALLEYS, "Mark &Valleys"},
    {ID_SELECT_ALL, "&Select All"},
    {ID_FIT_TO_ACTIVE, "&Fit to Active"},
};
const size_t kDataListStringCount = std::size(kDataListStrings);

Platform::Resources::ResourceHandle dataListBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("datalist"), kDataListStrings);
    return &builtIn;
}

} // namespace DataList
