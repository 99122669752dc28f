// The texts of the photometric document's commands, context menu and method editor, by their ids.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Photometric {

enum : UINT {
    IDS_BLANKS_USER_ENTRY = 22524,       // "Blank subtraction is not supported in user entry mode."
    IDS_STANDARD_BLANK_FIXED = 22773,    // "Blank status of standard table cannot be modified."
    IDS_BLANK_FROM_STANDARDS = 22774,    // "Do you wish to incorporate the blank from the standard ..."
    IDS_BLANK_IN_STANDARDS = 22776,      // "The blank for this experiment must be added to the ..."
    IDS_REMOVE_PENDING_BLANK = 22917,    // "There is already a pending blank for the standard table. ..."
    IDS_STANDARD_HAS_BLANK = 22918,      // "The standard table already has a blank. ..."
    IDS_BLANK_AFTER_READINGS = 22919,    // "You can not add a blank after samples have been read."
    IDS_FIRST_SAMPLE_BLANK = 22922,      // "Do you wish to designate the first sample in the table ..."
    IDS_REMOVE_BLANK_TOO = 22707,        // "Do you want to remove the blank sample as well?"
    IDS_SAVE_TABLES_FIRST = 22884,       // "Table(s) have been modified. Do you wish to save tables? "
    IDS_DUPLICATE_IDS = 22889,           // "One or more of the sample IDs are duplicated. ..."
    IDS_NO_UNKNOWNS = 22865,             // "There are no available unknown samples to add."
    IDS_MOVE_FAILED = 22863,             // "Error attempting to add unknown sample data to Standard Table."
    IDS_SAMPLE_MOVED = 22639,            // "Moved sample '%s' from the sample table to the standard table."
    IDS_MENU_METHOD = 22864,             // "&Method..."
    IDS_MENU_OPERATIONS = 22901,         // "&Operations"
    IDS_MENU_BLANKS = 22866,             // "&Blank Subtraction..."
    IDS_MENU_MANIPULATION = 22883,       // "M&anipulation..."
    IDS_MENU_STATISTICS = 22885,         // "&Statistical Analysis..."
    IDS_CELL_BLANKS_DELETED = 24034,     // "All Cell Blank data is deleted."
    IDS_MODE_USER_ENTRY = 24092,         // "User Entry"
    IDS_MODE_INSTRUMENT = 24093,         // "Instrument"
    IDS_STANDARDS_ACQUIRED_BY = 24120,   // "Standard - Data Acquired by [%s]->[%s]"
    IDS_SAMPLES_ACQUIRED_BY = 24121,     // "Sample - Data Acquired by [%s]->[%s]"
    IDS_NO_INSTRUMENT_INSTALLED = 22551, // "No instrument has been installed! ..."
    IDS_EXTENSION_PHO = 22534,           // "pho"
    IDS_EXTENSION_UNK = 22536,           // "unk"
};

// The text of the id (the command prompts by their command ids too); empty when there is none.
QString commandString(UINT id);
// The text with its "%s" filled.
QString commandString(UINT id, const QString& value);

} // namespace Photometric
