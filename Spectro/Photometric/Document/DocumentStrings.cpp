#include "Spectro/Photometric/Document/DocumentStrings.h"

#include "Common/TevUtil/TextFormat.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kDocumentStrings[] = {
    {IDS_GRAPH_TITLE_CURVE, "Standard Curve"},
    {IDS_SAMPLE_LINE_NAME, "Sample Graph"},
    {IDS_CONTROL_PROPERTIES, "%s Properties"},
    {IDS_WINDOW_STANDARD_TABLE, "Standard Table"},
    {IDS_WINDOW_CURVE, "Standard Curve"},
    {IDS_WINDOW_SAMPLE_TABLE, "Sample Table"},
    {IDS_WINDOW_SAMPLE_GRAPH, "Sample Graph"},
    {IDS_WINDOW_SEP_TABLE, "Standard Error Prediction Table"},
    {IDS_STATUS_SAVED, "%s saved"},
    {IDS_STATUS_LOADED, "%s loaded"},
    {IDS_STATUS_SAVE_FAILED, "Error saving %s"},
    {IDS_STATUS_LOAD_FAILED, "Error loading %s"},
    {IDS_UNDO_DECIMAL_POINTS, "Decimal Points"},
    {IDS_STOP_ACQUISITION_FIRST, "Stop data acquisition before you close!!"},
    {IDS_CONTEXT_PRINT_PROMPT, "Prints the report for the current selection."},
    {IDS_CONTEXT_PROPERTIES_PROMPT, "Edits the current selection's properties"},
    {IDS_SEP_LINE_NAME, "Predicted Concentrations"},
    {IDS_WINDOW_METHOD, "Method"},
    {IDS_UNTITLED, "Untitled"},
    {IDS_CURVE_X_CAPTION, "Conc. (%s)"},
    {IDS_SAMPLE_X_CAPTION, "Sequence No."},
    {IDS_SAMPLE_Y_CAPTION, "Conc. (%s)"},
    {IDS_MODE_ABSORBANCE, "Abs."},
    {IDS_MODE_RATIO, "Ratio"},
    {IDS_PROMPT_MANIPULATION, "Enables various methods of manipulating data.\nManipulate"},
    {IDS_PROMPT_STATISTICS, "Perform average and standard deviation of sample sets.\nStatistical Analysis"},
    {IDS_PROMPT_BLANKS, "Manage blank subtraction for the active table\nBlank Subtraction"},
    {IDS_PROMPT_METHOD, "Edits the method's parameters\nMethod (Ctrl+M)"},
    {IDS_STATUS_SIPPING, "Sipping ..."},
    {IDS_STATUS_PURGING, "Purging ..."},
    {IDS_STATUS_OFF, "OFF"},
    {IDS_STATUS_WAITING, "Waiting ..."},
    {IDS_STATUS_MOVING_CELL, "Moving Cell Pos ..."},
    {IDS_STATUS_DELAY_WAITING, "Waiting ..."},
    {IDS_STATUS_RINSING, "Rinsing ..."},
    {IDS_STATUS_LOCKED, "Locked"},
    {IDS_CONTEXT_PRINT, "&Print"},
    {IDS_CONTEXT_PROPERTIES, "P&roperties"},
    {IDS_REVERT_QUESTION, "Do you want to revert to the saved '%s'?"},
    {IDS_OPEN_NOT_PHOTOMETRIC, "The selected file is not of a recognized photometric file format."},
    {IDS_OPEN_FORMAT_UNKNOWN, "This file is of a format not recognized by this program."},
    {IDS_OPEN_VERSION_UNSUPPORTED,
     "This file is of a version not supported by the current version of this program."},
    {IDS_OPEN_ACCESS_ERROR, "An error occurred while trying to access the file."},
    {IDS_LOADING_FILE, "Loading file %s"},
    {IDS_AUTO_SAVE_NO_ANALYST,
     "WARNING: Photometric module can not perform auto save in GLP mode without an analyst name."},
    {IDS_ANALYST_REQUIRED, "An analyst name must be supplied when GLP mode is on."},
    {IDS_FILE_NOT_SAVED, "The file was not saved."},
    {IDS_TEXT_TRUE, "true"},
    {IDS_TEXT_FALSE, "false"},
    {IDS_ASCII_STANDARD, "Saving standard table as ASCII"},
    {IDS_ASCII_SAMPLE, "Saving sample table as ASCII"},
    {IDS_ASCII_SEP, "Saving standard error prediction table as ASCII"},
    {IDS_ASCII_FAILED, "Unable to save table as text."},
    {IDS_REMOVE_FAILED, "Error removing file %s."},
    {IDS_NOTHING_TO_SAVE, "No file can be saved."},
    {IDS_FORMAT_UNSUPPORTED, "No support for saving in this format at present."},
    {IDS_SAVE_FOLDER_MISSING, "'%1' folder for saving file( %2 ) does not exist. Please specify new folder."},
    {IDS_SAVE_FOLDER_REFUSED,
     "The file( %s ) could not be saved, because the specified folder does not exist or is "
     "set to Read-only. Please confirm it."},
    {IDS_SAVE_CHANGES, "Save changes to %s?"},
    {IDS_EXIT_UNSAVED,
     "Photometric file '%s' has not been saved yet!\nDo you still want to exit and lose unsaved "
     "changes ?"},
    {IDS_RIGHTS_NOTICE,
     "You have just modified data now. But you can not overwrite this file under current "
     "rights.\nWhen OK button is clicked, File Properties Sheet will be displayed.\nPlease enter a "
     "new Filename to save at Summary Tab in the sheet."},
    {IDS_CANCEL_REFUSED, "Cancel cannot be received. Please enter a different name!"},
    {IDS_MODE_CHANGED, "Application Mode changed [%s]->[%s]"},
    {IDS_AUTO_SAVE_SKIPPED_RIGHT,
     "Photometric module did not auto save: the \"Save File\" right is not granted."},
    {IDS_AUTO_SAVE_SKIPPED_NAMES,
     "Photometric module did not auto save: the names %s 001 to 999 are all taken."},
    {IDS_CLOSE_UNSAVED,
     "Photometric file '%s' could not be saved, so its window stays open.\nSave it under another "
     "name with File > Save As, then close it again."},
    {IDS_SUMMARY_SOFTWARE, "Software Information"},
    {IDS_SUMMARY_DATA, "Data Information"},
    {IDS_SUMMARY_INSTRUMENT, "Instrument Information"},
    {IDS_SUMMARY_SOFTWARE_NAME, "Software Name"},
    {IDS_SUMMARY_VERSION, "Version"},
    {IDS_SUMMARY_MODE, "Mode"},
    {IDS_SUMMARY_FILENAME, "Filename"},
    {IDS_SUMMARY_TITLE, "Title"},
    {IDS_SUMMARY_ANALYST, "Analyst"},
    {IDS_SUMMARY_DATE_TIME, "Date/Time"},
    {IDS_SUMMARY_COMMENTS, "Comments"},
    {IDS_SUMMARY_INSTRUMENT_NAME, "Instrument Name"},
    {IDS_SUMMARY_INSTRUMENT_TYPE, "Instrument Type"},
    {IDS_SUMMARY_MODEL, "Model (S/N)"},
};

} // namespace

QString documentString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricDocument"),
                                                             kDocumentStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

QString documentString(UINT id, const QString& value)
{
    return TevUtil::FormatTextOf(documentString(id), value);
}

} // namespace Photometric
