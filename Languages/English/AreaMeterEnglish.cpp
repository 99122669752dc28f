// English texts of areameter (its built-in texts are Chinese).
#include "Platform/Resources/Resources.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"

namespace {

using namespace AreaMeter;

// Pairs the control's text ids with their English wording and hands the finished table to
// ORVEXA_LANGUAGE_LIBRARY at the end. There is no logic here: an entry's id is its only link to
// the code that shows the text, so entries may move but ids may not be swapped. Several texts are
// formats, filled in by that code, so the number, type and order of their placeholders are part of
// the contract with it.
const OrvexaStringEntry kStrings[] = {
    {IDS_TYPE_NAME, "Tessarin Peak Area Control"},
    {IDS_PAGE_NAME, "Tessarin Peak Area Property Page"},
    {IDS_PAGE_GENERAL, "General"},
    {IDS_PAGE_FACTOR, "&Factor:"},
    {IDS_PAGE_ZERO_BASELINE, "Zero &baseline:"},
    {IDS_INVALID_INTERVAL, "The interval must be greater than zero."},
    {IDS_INVALID_NUMBER, "Invalid characters in a floating-point number!"},
    {IDS_DEBUG_PAGE_NAME, "Debug Property Page"},
    {IDS_DEBUG_PAGE, "Debug"},
    {IDS_HEADING_REGION, ",Region,64"},
    {IDS_HEADING_COLOUR, ",Colour,64"},
    {IDS_HEADING_START, ",Start,64"},
    {IDS_HEADING_END, ",End,64"},
    {IDS_HEADING_DIVISOR, ",Divisor,64"},
    {IDS_HEADING_AREA, ",Area,64"},
    {IDS_HEADING_RESULT, ",Result,64"},
    {IDS_HEADING_DESCRIPTION, ",Description,100"},
    {IDS_HISTORY_FACTOR, "Peak area - factor changed. From: %.2f  to: %.2f"},
    {IDS_HISTORY_ZERO_BASELINE, "Peak area - zero baseline changed. From: %s  to: %s"},
    {IDS_ON, "on"},
    {IDS_OFF, "off"},
    {IDS_RANGE_OUTSIDE_DATA, "The start/end values are invalid: they lie outside the data set's range."},
    {IDS_CAPTION, "Peak Area"},
    {IDS_HISTORY_ADD, "Peak area - region %d added. Start: %.*f, end: %.*f"},
    {IDS_HISTORY_REMOVE, "Peak area - region %d removed. Start: %.*f, end: %.*f"},
    {IDS_HISTORY_RANGE,
     "Peak area - region %d changed. Old start: %.*f,  old end: %.*f --  new start: %.*f,  new end: %.*f"},
    {IDS_HISTORY_DESCRIPTION, "Peak area - description of region %d changed."},
    {IDS_UNDO_ZERO_BASELINE, "Zero Baseline"},
    {IDS_UNDO_FACTOR, "Factor"},
    {IDS_UNDO_ADD_REGION, "Add Region"},
    {IDS_UNDO_REMOVE_REGION, "Remove Region"},
    {IDS_UNDO_RANGE, "Change Region"},
    {IDS_UNDO_COLOUR, "Change Colour"},
    {IDS_UNDO_DESCRIPTION, "Change Description"},
    {IDS_UNDO_DIVISOR, "Change Divisor"},
    {IDS_RIGHT_EDIT, "Edit"},
    {IDS_RIGHT_DELETE, "Delete regions"},
    {IDS_RIGHT_CLIPBOARD, "Clipboard operations"},
    {IDS_HISTORY_DIVISOR, "Peak area - region %d changed. Old divisor: %.*f, new divisor: %.*f"},
    {IDS_ZERO_DIVISOR, "Invalid divisor! Please enter a value other than zero."},
    {IDS_ASK_REMOVE, "Remove the regions %d to %d?"},
    {IDS_REGIONS_SKIPPED,
     "Some regions lie outside the data set's range and were not loaded into the table."},
    {ID_COPY, "&Copy"},
    {ID_DELETE_REGIONS, "&Delete Regions"},
    {ID_SELECT_ALL, "Select &All"},
};

} // namespace

// The table lives in an unnamed namespace, which keeps its name private to this source file and
// lets the other language sources use kStrings as well.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
