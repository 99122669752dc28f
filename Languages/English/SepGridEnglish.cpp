// English texts of the SEP table control: its captions, result row, messages and history lines
// (its built-in texts are Simplified Chinese).
#include "Platform/Resources/Resources.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

namespace {

using namespace SepGrid;

// Gives the SEP table its English captions, row types, entry errors and the pieces from which
// history lines are put together. The history frames and change texts use numbered placeholders,
// while words such as Added, Row and Saved are separate entries. The closing macro receives the
// whole table.
const OrvexaStringEntry kStrings[] = {
    {IDS_SEP_TYPE_NAME, "Tessarin SEP Table Control"},
    {IDS_SEP_CAPTION, "S.E.P. Table"},
    {IDS_SEP_LAB_CONC_DESC, "The user enters the laboratory control concentration."},
    {IDS_SEP_DIFF_DESC, "Shows the difference between predicted and laboratory control concentration."},
    {IDS_SEP_LAB_CONC, "Lab Control Conc."},
    {IDS_SEP_PREDICTED, "Predicted Conc."},
    {IDS_SEP_DIFF, "Difference"},
    {IDS_SEP_RESULT_ID, "SepResult"},
    {IDS_SEP_RESULT_TYPE, "SEP"},
    {IDS_SEP_RESULT_COMMENT, "Sep calculation result"},
    {IDS_SEP_NO_MORE_COLUMNS, "Warning! No more columns are available."},
    {IDS_SEP_ID_IN_USE, "Sample ID name already in use. Please enter different name."},
    {IDS_SEP_NUMBERS_ONLY, "Invalid entry. Number values only."},
    {IDS_SEP_NO_METHOD, "Must create Photometric method before proceeding."},
    {IDS_SEP_INVALID_NAME, "Invalid Sample name."},
    {IDS_SEP_INVALID, "*****"},
    {IDS_SEP_SAMPLE_COUNT, "Please switch to the General page and enter the number of samples to read."},
    {IDS_SEP_SAMPLE_LIMIT, "The sample number limit is exceeded."},
    {IDS_SEP_AVG_OF_PRECEDING, "Average-Preceding"},
    {IDS_SEP_SAMPLES, "Samples"},
    {IDS_SEP_SET_NOT_SAVED,
     "Not calculated.\nThe S.E.P. samples were not saved.\nContinue from where they were saved?"},
    {IDS_SEP_RESULT_ROW_KEPT, "Deleting the standard error of prediction row is not allowed."},
    {IDS_SEP_INVALID_NUMBER, "Invalid numeric Sample id.\nPlease enter number from 1 to 32767."},
    {IDS_SEP_INVALID_AUTOFILL,
     "Invalid number in Sample id, when Auto Fill selected.\nPlease enter number from 1 "
     "to 32767 following '_' character."},
    {IDS_SEP_ID_TOO_LONG, "Sample ID is too long. Please enter it up to 50 characters."},
    {IDS_SEP_ID_SEPARATOR, "Invalid Sample ID. Sample ID cannot contain the character '-'."},
    {IDS_SEP_TYPE_STANDARD, "Standard"},
    {IDS_SEP_TYPE_REPEAT, "Repeat"},
    {IDS_SEP_TYPE_AVERAGE, "Average"},
    {IDS_SEP_TYPE_STD_REPEAT, "Std-Repeat"},
    {IDS_SEP_ACTIVE, "- ( Active )"},
    {IDS_SEP_HISTORY_NAMED, "S.E.P. - %1 %2 %3"},
    {IDS_SEP_ADDED, "Added"},
    {IDS_SEP_DELETED, "Deleted"},
    {IDS_SEP_UNDELETED, "Undeleted"},
    {IDS_SEP_MODIFIED, "Modified"},
    {IDS_SEP_COLUMN, "Column"},
    {IDS_SEP_ROW, "Row"},
    {IDS_SEP_ID_CHANGE, "[%1]->[%2]"},
    {IDS_SEP_DATA_CHANGE, "data [%1]->[%2]"},
    {IDS_SEP_SAVED, "Saved"},
    {IDS_SEP_NOT_SAVED, "Not saved"},
    {IDS_SEP_CLEARED_ALL, "Cleared all "},
    {IDS_SEP_ROW_DATA, "Row data"},
    {IDS_SEP_HISTORY, "S.E.P. - %1 %2"},
    {IDS_SEP_CELL_COLUMN, "Column"},
};

} // namespace

// Two ids both read "Column" here. Keep both entries, since each id is looked up for itself and
// another language may need different words.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
