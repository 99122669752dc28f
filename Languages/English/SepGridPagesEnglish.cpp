// English texts of the SEP table's pages (their built-in texts are Simplified Chinese).
#include "Platform/Resources/Resources.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridPageTexts.h"

namespace {

using namespace SepGrid;

// Collects the English labels for the SEP table's pages from two id sets, its own and the one in
// PhotoTbl, into a single table for the macro below. Only SepGrid is opened by a using directive,
// so the PhotoTbl ids need their qualifier.
const OrvexaStringEntry kStrings[] = {
    {IDS_SEP_PAGE_GENERAL, "General"},
    {IDS_SEP_PAGE_COLUMNS, "Columns"},
    {IDS_SEP_PAGE_ROWS, "Rows"},
    {IDS_SEP_PAGE_SAMPLE_ID, "Sa&mple ID Name:"},
    {IDS_SEP_PAGE_AUTO_FILL, "&Auto Fill"},
    {IDS_SEP_PAGE_STEP, "S&tep Value:"},
    {IDS_SEP_PAGE_SAMPLES, "Number of Sam&ples:"},
    {IDS_SEP_PAGE_REPEATS, "&Repetition Count:"},
    {IDS_SEP_PAGE_SHOW_REPEATS, "&Show Repeats"},
    {PhotoTbl::IDS_COLUMNS, "Columns"},
    {PhotoTbl::IDS_ROWS, "Rows"},
    {PhotoTbl::IDS_STATUS, "Status"},
    {PhotoTbl::IDS_SHOW, "Show"},
    {PhotoTbl::IDS_HIDE, "Hide"},
    {PhotoTbl::IDS_BUTTON_HIDE, "&Hide"},
    {PhotoTbl::IDS_BUTTON_SHOW, "&Show"},
    {PhotoTbl::IDS_BUTTON_SHOW_ALL, "Sh&ow All"},
};

} // namespace

// Hide and Show occur twice because only the button texts carry an & for the access letter.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
