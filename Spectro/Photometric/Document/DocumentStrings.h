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
};

// One of these texts: the module's language library, else the built-in English text.
QString documentString(UINT id);
// A text with one "%s", formatted with value.
QString documentString(UINT id, const QString& value);

} // namespace Photometric
