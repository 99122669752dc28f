// The photometric document's texts, by the module's string ids. English is the module's own
// language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Photometric {

enum : UINT {
    IDS_GRAPH_TITLE_CURVE = 22556,         // "Standard Curve"
    IDS_SAMPLE_LINE_NAME = 22557,          // "Sample Graph"
    IDS_CONTROL_PROPERTIES = 22558,        // "%s Properties"
    IDS_WINDOW_STANDARD_TABLE = 22559,     // "Standard Table"
    IDS_WINDOW_CURVE = 22560,              // "Standard Curve"
    IDS_WINDOW_SAMPLE_TABLE = 22561,       // "Sample Table"
    IDS_WINDOW_SAMPLE_GRAPH = 22562,       // "Sample Graph"
    IDS_WINDOW_SEP_TABLE = 22564,          // "Standard Error Prediction Table"
    IDS_STATUS_SAVED = 22593,              // "%s saved"
    IDS_STATUS_LOADED = 22594,             // "%s loaded"
    IDS_STATUS_SAVE_FAILED = 22595,        // "Error saving %s"
    IDS_STATUS_LOAD_FAILED = 22596,        // "Error loading %s"
    IDS_UNDO_DECIMAL_POINTS = 22599,       // "Decimal Points"
    IDS_STOP_ACQUISITION_FIRST = 22621,    // "Stop data acquisition before you close!!"
    IDS_CONTEXT_PRINT_PROMPT = 22633,      // "Prints the report for the current selection."
    IDS_CONTEXT_PROPERTIES_PROMPT = 22634, // "Edits the current selection's properties"
    IDS_SEP_LINE_NAME = 22642,             // "Predicted Concentrations"
    IDS_WINDOW_METHOD = 22762,             // "Method"
    IDS_UNTITLED = 22779,                  // "Untitled"
    IDS_CURVE_X_CAPTION = 22879,           // "Conc. (%s)"
    IDS_SAMPLE_X_CAPTION = 22880,          // "Sequence No."
    IDS_SAMPLE_Y_CAPTION = 22881,          // "Conc. (%s)"
    IDS_MODE_ABSORBANCE = 22882,           // "Abs."
    IDS_MODE_RATIO = 24102,                // "Ratio"
    IDS_PROMPT_MANIPULATION = 22913,
    IDS_PROMPT_STATISTICS = 22914,
    IDS_PROMPT_BLANKS = 22915,
    IDS_PROMPT_METHOD = 22921,
    IDS_STATUS_SIPPING = 22553,       // "Sipping ..."
    IDS_STATUS_PURGING = 22554,       // "Purging ..."
    IDS_STATUS_OFF = 22563,           // "OFF"
    IDS_STATUS_WAITING = 22565,       // "Waiting ..."
    IDS_STATUS_MOVING_CELL = 22566,   // "Moving Cell Pos ..."
    IDS_STATUS_DELAY_WAITING = 22567, // "Waiting ..."
    IDS_STATUS_RINSING = 22568,       // "Rinsing ..."
    IDS_STATUS_LOCKED = 22728,        // "Locked"
    IDS_CONTEXT_PRINT = 22585,        // "&Print"
    IDS_CONTEXT_PROPERTIES = 22587,   // "P&roperties"
    // Opening, saving and exporting files.
    IDS_REVERT_QUESTION = 22706,      // "Do you want to revert to the saved '%s'?"
    IDS_OPEN_NOT_PHOTOMETRIC = 22643, // "The selected file is not of a recognized photometric file format."
    IDS_OPEN_FORMAT_UNKNOWN = 22861,  // "This file is of a format not recognized by this program."
    IDS_OPEN_VERSION_UNSUPPORTED = 22845, // "This file is of a version not supported by ..."
    IDS_OPEN_ACCESS_ERROR = 22844,        // "An error occurred while trying to access the file."
    IDS_LOADING_FILE = 22588,             // "Loading file %s"
    IDS_AUTO_SAVE_NO_ANALYST = 22015,     // "WARNING: Photometric module can not perform auto save ..."
    IDS_ANALYST_REQUIRED = 22013,         // "An analyst name must be supplied when GLP mode is on."
    IDS_FILE_NOT_SAVED = 22014,           // "The file was not saved."
    IDS_TEXT_TRUE = 22532,                // "true"
    IDS_TEXT_FALSE = 22533,               // "false"
    IDS_ASCII_STANDARD = 22589,           // "Saving standard table as ASCII"
    IDS_ASCII_SAMPLE = 22590,             // "Saving sample table as ASCII"
    IDS_ASCII_SEP = 22591,                // "Saving standard error prediction table as ASCII"
    IDS_ASCII_FAILED = 22597,             // "Unable to save table as text."
    IDS_REMOVE_FAILED = 22620,            // "Error removing file %s."
    IDS_NOTHING_TO_SAVE = 22644,          // "No file can be saved."
    IDS_FORMAT_UNSUPPORTED = 22645,       // "No support for saving in this format at present."
    IDS_SAVE_FOLDER_MISSING = 24135,      // "'%1' folder for saving file( %2 ) does not exist. ..."
    IDS_SAVE_FOLDER_REFUSED = 24136,      // "The file( %s ) could not be saved, because ..."
    IDS_SAVE_CHANGES = 24055,             // "Save changes to %s?"
    IDS_EXIT_UNSAVED = 24108,             // "Photometric file '%s' has not been saved yet!..."
    IDS_RIGHTS_NOTICE = 24109,            // "You have just modified data now. ..."
    IDS_CANCEL_REFUSED = 24110,           // "Cancel cannot be received. Please enter a different name!"
    IDS_MODE_CHANGED = 24118,             // "Application Mode changed [%s]->[%s]"
    IDS_AUTO_SAVE_SKIPPED_RIGHT = 24140,  // the automatic save's line without the "Save File" right
    IDS_AUTO_SAVE_SKIPPED_NAMES = 24141,  // the automatic save's line when the day's names are taken
    IDS_CLOSE_UNSAVED = 24142,            // closing under GLP when the save failed
    // The summary report item's paragraphs and row labels.
    IDS_SUMMARY_SOFTWARE = 24050,        // "Software Information"
    IDS_SUMMARY_DATA = 24051,            // "Data Information"
    IDS_SUMMARY_INSTRUMENT = 24052,      // "Instrument Information"
    IDS_SUMMARY_SOFTWARE_NAME = 24017,   // "Software Name"
    IDS_SUMMARY_VERSION = 24018,         // "Version"
    IDS_SUMMARY_MODE = 24019,            // "Mode"
    IDS_SUMMARY_FILENAME = 24020,        // "Filename"
    IDS_SUMMARY_TITLE = 24021,           // "Title"
    IDS_SUMMARY_ANALYST = 24022,         // "Analyst"
    IDS_SUMMARY_DATE_TIME = 24048,       // "Date/Time"
    IDS_SUMMARY_COMMENTS = 24024,        // "Comments"
    IDS_SUMMARY_INSTRUMENT_NAME = 24025, // "Instrument Name"
    IDS_SUMMARY_INSTRUMENT_TYPE = 24026, // "Instrument Type"
    IDS_SUMMARY_MODEL = 24049,           // "Model (S/N)"
};

// One of these texts: the module's language library, else the built-in English text.
QString documentString(UINT id);
// A text with one "%s", formatted with value.
QString documentString(UINT id, const QString& value);

} // namespace Photometric
