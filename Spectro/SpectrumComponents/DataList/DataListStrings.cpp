// The built-in texts of datalist (English).
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"

namespace DataList {

// Some ids are runs that callers index by adding a number, so their order is fixed: CSymbolPPG
// adds the list index to IDS_LABEL_NONE and IDS_MARK_FIRST, and its entry counts (2 and 10) must
// agree with the runs here. An & marks the shortcut letter, which should differ within a page;
// "A&ll Data" uses l because "&Active Data" has the A. Placeholders such as %s, %u, %1 and %2
// belong to the code that fills them in and must survive a change of wording. The 32000 in the row
// capacity text repeats kMaxPositions of ListRows.h.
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
    {IDS_COLUMN, "Column"},
    {IDS_DATA_SET, "Data Set"},
    {IDS_DISPLAY, "Display"},
    {IDS_START_LABEL, "&Start %s:"},
    {IDS_END_LABEL, "&End %s:"},
    {IDS_SHOW, "Show"},
    {IDS_HIDE, "Hide"},
    {IDS_UNIT_UNKNOWN, "..."},
    {IDS_UNIT_TRANSMITTANCE, "T%"},
    {IDS_UNIT_TRANSMITTANCE + 1, "Abs."},
    {IDS_UNIT_TRANSMITTANCE + 2, "Energy"},
    {IDS_UNIT_TRANSMITTANCE + 3, "R%"},
    {IDS_UNIT_TRANSMITTANCE + 4, "Intensity"},
    {IDS_PRINT_PAGE, "Page %u"},
    {IDS_ROW_CAPACITY,
     "The Data List Table can hold up to 32000 rows.\nPlease adjust Start, End and Interval accordingly."},
    {IDS_INTERVAL_RANGE, "Please enter a number between %1 and %2."},
    {IDS_PAGE_START, "&Start:"},
    {IDS_PAGE_END, "&End:"},
    {IDS_PAGE_INTERVAL, "&Interval:"},
    {IDS_PAGE_AUTO_FIT, "Auto Fit"},
    {IDS_PAGE_FIT_NONE, "&None"},
    {IDS_PAGE_FIT_ACTIVE, "&Active Data"},
    {IDS_PAGE_FIT_ALL, "A&ll Data"},
    {IDS_PAGE_THRESHOLD, "&Threshold:"},
    {IDS_PAGE_PEAKS, "Peaks"},
    {IDS_PAGE_VALLEYS, "Valleys"},
    {IDS_PAGE_LABEL, "Label"},
    {IDS_PAGE_MARK, "Mark"},
    {IDS_LABEL_NONE, "None"},
    {IDS_LABEL_NONE + 1, "Value"},
    {IDS_MARK_FIRST, "None"},
    {IDS_MARK_FIRST + 1, "Triangle"},
    {IDS_MARK_FIRST + 2, "Diamond"},
    {IDS_MARK_FIRST + 3, "Box"},
    {IDS_MARK_FIRST + 4, "Small Line"},
    {IDS_MARK_FIRST + 5, "Large Line"},
    {IDS_MARK_FIRST + 6, "Plus"},
    {IDS_MARK_FIRST + 7, "Cross"},
    {IDS_MARK_FIRST + 8, "Up Arrow"},
    {IDS_MARK_FIRST + 9, "Down Arrow"},
    {IDS_DEBUG_ADD, "Add Data"},
    {IDS_DEBUG_REMOVE_ALL, "RemoveAllData"},
    {IDS_DEBUG_SELECT_ALL, "Select All"},
    {IDS_DEBUG_REMOVE, "Remove Data"},
    {IDS_DEBUG_SAVE_ASCII, "Save As ASCII"},
    {IDS_DEBUG_MAIN_TEXT, "Main Column Text:"},
    {IDS_DEBUG_X_DECIMALS, "XDecimalPts:"},
    {IDS_DEBUG_Y_DECIMALS, "YDecimalPts:"},
    {IDS_PRINTING, "Printing"},
    {IDS_PRINTING + 1, "Data List Table"},
    {IDS_PRINTING + 2, "on the"},
    {ID_COPY, "&Copy"},
    {ID_HIDE, "&Hide"},
    {ID_MARK_PEAKS, "Mark Pea&ks"},
    {ID_MARK_VALLEYS, "Mark &Valleys"},
    {ID_SELECT_ALL, "&Select All"},
    {ID_FIT_TO_ACTIVE, "&Fit to Active"},
};
// Computed here because the header declares the array without a bound, so std::size works only
// where the definition is visible. The header's extern declaration also gives this constant
// external linkage, which a const at namespace scope would otherwise lack.
const size_t kDataListStringCount = std::size(kDataListStrings);

Platform::Resources::ResourceHandle dataListBuiltInResources()
{
    // Built on the first call and kept until the program ends, so the returned address stays valid
    // for the callers and is the same each time. Initialization of a local static is guarded by
    // the language when several threads arrive at once.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("datalist"), kDataListStrings);
    return &builtIn;
}

// The pages and the control's sources take their texts from here, the latter also through the
// alias text. With the built-in table, IDS_MARK_FIRST + 3 gives "Box".
QString DataListText(UINT id)
{
    // The library's own texts: its small ids meet other libraries' texts along the resource chain.
    QString s;
    Platform::Resources::loadComponentString(dataListBuiltInResources(), id, s);
    return s;
}

} // namespace DataList
