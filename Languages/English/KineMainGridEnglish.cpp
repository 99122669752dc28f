// English texts of the kinetics main table (its built-in texts are Japanese).
#include "Platform/Resources/Resources.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridStrings.h"

namespace {

using namespace KineMainGrid;

// Holds the English captions, column layout, menu texts and history lines of the kinetics main
// table and passes them to ORVEXA_LANGUAGE_LIBRARY. The packed lists are tied together by
// position, so their order matters as much as their wording.
const OrvexaStringEntry kStrings[] = {
    {IDS_KINE_CONTROL_NAME, "Tessarin Kinetics Main Table Control"},
    {IDS_KINE_PAGE_COLUMNS_NAME, "Tessarin Kinetics MainTable Control Property Page - Columns"},
    {IDS_KINE_PAGE_TIMEUNIT_NAME, "Tessarin Kinetics MainTable Control Property Page - Time Unit"},
    {IDS_KINE_CAPTION, "Main Table"},
    {IDS_KINE_DEFAULT_COLUMNS, "|,0x0,90,,File|,0x1,75,-,Sample "
                               "ID|,0x2,40,,G|,0x4,40,,R|,0x8,75,,Activity|,0x10,75,-,Wavelength|,0x20,75,-,"
                               "Start Time|,0x40,75,-,End Time|,0x80,75,,Initial "
                               "Value|,0x100,75,,SD|,0x200,75,,mAbs/min|,0x400,75,,Factor|,"
                               "0x800,75,,Correction|,0x1000,125,,Comment"},
    {IDS_KINE_LIST_COLUMNS, "|,Column,-1|,Display State,100,sc"},
    {IDS_KINE_PAGE_COLUMNS, "Columns"},
    {IDS_KINE_PAGE_TIMEUNIT, "Time Unit"},
    {IDS_KINE_PLACEHOLDER, "***"},
    {IDS_KINE_TIME_SUFFIXES, "||(s)|(min)|(h)"},
    {IDS_KINE_COLUMN_TITLES, "|File|Sample ID|G|R|Activity|Wavelength|Start Time|End Time|Initial "
                             "Value|SD|mAbs/min|Factor|Correction|Comment"},
    {IDS_KINE_SHOWN_STATES, "|Hidden|Shown"},
    {IDS_KINE_HISTORY_SAMPLE_ID, "Main Table - Sample ID changed from \"%s\" to \"%s\""},
    {IDS_KINE_HISTORY_REGION, "Main Table - Range changed  Start time: %s to %s , End time %s to %s"},
    {IDS_KINE_HISTORY_FACTOR, "Main Table - Factor changed from %s to %s"},
    {IDS_KINE_HISTORY_CORRECTION, "Main Table - Correction factor changed from %s to %s"},
    {IDS_KINE_HISTORY_COMMENT, "Main Table - Comment changed from \"%s\" to \"%s\""},
    {IDS_KINE_MENU_COPY, "&Copy"},
    {IDS_KINE_MENU_PROPERTIES, "&Properties..."},
    {IDS_KINE_DELETE_STATUS, "Deletes the selected data from the table."},
    {IDS_KINE_TOKEN_MODIFY, "Modify"},
    {IDS_KINE_TOKEN_CLIPBOARD, "Use of the Clipboard"},
    {IDS_KINE_RESET, "&Reset"},
    {IDS_KINE_TIMEUNIT_LABEL, "&Time Unit:"},
    {IDS_KINE_TIMEUNIT_NAMES, "|Original|Seconds|Minutes|Hours"},
};

} // namespace

// The range history line takes old start, new start, old end and new end, in that order.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
