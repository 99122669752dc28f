// The texts of the photometric document's reading road, by the module's string ids. English is
// the module's own language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Photometric {

enum : UINT {
    IDS_READ_BLANK_FROM_STANDARD = 22502, // "Blank from Standard Table"
    IDS_READ_NEXT_REPEAT = 22504,         // "Press the OK button to do next repeat."
    IDS_READ_NO_BLANK = 22520,            // "There is no associated blank for this standard. ..."
    IDS_READ_NO_ACTIVE_TABLE = 22549,     // "There must be an active table to take a reading."
    IDS_READ_NO_INSTRUMENT = 22551,       // "No instrument has been installed! ..."
    IDS_READ_SCAN_DATA = 22598,           // "Data"
    IDS_READ_CELL_FAILED = 22619,         // "Error positioning cell positioner."
    IDS_READ_SEP_DONE = 22660,            // "This file already has standard error prediction data. ..."
    IDS_READ_INSTRUMENT_LOCKED = 22756,   // "The active instrument has been locked by another module."
    IDS_READ_TIMED_OUT = 22769,           // "Instrument timed out."
    IDS_READ_BLANK_ROW = 22772,           // "Blank"
    IDS_READ_ENERGY_OVER = 22782,         // "Baseline Energy  OVER!"
    IDS_READ_NO_CONCENTRATION = 22973,    // "You must enter a concentration value for sample '%s' ..."
    IDS_READ_COPY_TIME = 24053,           // "%H%M%S"
    IDS_READ_NEW_COPY = 24105,            // "A new copy of the file will be created with name %s"
    IDS_READ_BASELINE_DONE = 24126,       // "Baseline completed."
    IDS_READ_BASELINE_STOPPED = 24127,    // "Baseline stopped."
    IDS_READ_OTHER_WINDOW = 24190,        // "Another photometric window is taking a reading. ..."
    IDS_READ_NOTHING_TO_READ = 24191,     // "The %s has no sample to read. ..."
    IDS_READ_INSTRUMENT_LOST = 24192,     // "The reading on the instrument \"%1\" stopped: %2 ..."
    IDS_READ_INSTRUMENT_BUSY = 24193,     // "The instrument \"%1\" is busy ..."
    // The instrument commands, the cell blank and the status panes.
    IDS_CMD_AUTO_SCAN = 22010,            // "Auto scan"
    IDS_CMD_AUTO_ZERO_HISTORY = 22546,    // "Auto Zero"
    IDS_CMD_SIP_FAILED = 22646,           // "Error performing sip! ..."
    IDS_CMD_PURGE_FAILED = 22647,         // "Error performing purge! ..."
    IDS_CMD_CELL_POSITION = 22951,        // "Cell Position: %d"
    IDS_CMD_FILE_NAME = 22955,            // "Filename: %s"
    IDS_CMD_REPEAT = 22956,               // "Repeat: %d of %d"
    IDS_CMD_START_FAILED = 24029,         // "Failed to start data acquisition."
    IDS_CMD_CELL_BLANK_HISTORY = 24030,   // "Cell Blank performed in Photometric module."
    IDS_CMD_CELL_BLANK_CANCELLED = 24035, // "Cell Blank reading is canceled. ..."
};

QString readingString(UINT id);
// A text with one "%s", formatted with value.
QString readingString(UINT id, const QString& value);

} // namespace Photometric
