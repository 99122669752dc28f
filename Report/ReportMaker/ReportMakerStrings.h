// The report generator's texts shared by its parts, by their string ids.
#pragma once

#include "Platform/Base/WinTypes.h"

namespace ReportMaker {

enum : UINT {
    IDS_OWN_GROUP = 30501,       // "Report": the own text group
    IDS_OWN_FIELD_FIRST = 30502, // the twelve own field names, 30502 to 30513
    IDS_OWN_FIELD_LAST = 30513,
    IDS_UNKNOWN_VERSION = 30514,      // "Unknown Version"
    IDS_PAGE_LABEL = 30518,           // "Page %d"
    IDS_MODULE_NAME = 30522,          // "Report Generator"
    IDS_NOT_A_REPORT = 30567,         // "The file you selected is not a report file."
    IDS_OBJECT = 30637,               // "Object": an object without a caption
    IDS_TOKEN_PRINT = 30639,          // "Print"
    IDS_TOKEN_SAVE = 30640,           // "Save File"
    IDS_TOKEN_MODIFY = 30641,         // "Modify"
    IDS_SECURE_OBJECT_NAME = 30728,   // "Tessarin Report Generator"
    IDS_PAGE_OF_PAGES = 30749,        // "Page %d / %d"
    IDS_POSITION_PANE = 30742,        // "Pos:   0.00,   0.00 in  ": the position pane's first text
    IDS_POSITION_INCHES = 30743,      // "Pos: %5.2f, %5.2f in"
    IDS_POSITION_MM = 30744,          // "Pos: %5.2f %5.2f mm"
    IDS_STYLE_BAR = 30516,            // "Report"
    IDS_TOOL_BOX = 30517,             // "Report Objects"
    IDS_FULL_DETAIL = 30557,          // "Full Detail"
    IDS_GRAY_BOXES = 30558,           // "Gray boxes"
    IDS_WHOLE_PAGE = 30559,           // "Whole Page"; 30560 to 30564 the zoom list's percentages
    IDS_FILE_FILTER = 30925,          // "Report Files (*.rpt)|*.rpt|All Files (*.*)|*.*||"
    IDS_UNTITLED = 30926,             // "Untitled"
    IDS_OVERWRITE_FILE = 30931,       // "File %s Already Exists on Disk.\nDo you wish to Overwrite?"
    IDS_REVERT = 30520,               // "Do you want to revert to the saved '%s'?"
    IDS_REPORT_EXTENSION = 30525,     // ".rpt"
    IDS_DELETE_PAGE = 30542,          // "Delete current page and all objects on this page?"
    IDS_NO_MODIFY_RIGHT = 30544,      // "You do not have rights to modify this report"
    IDS_MULTI_PAGE_NOTICE = 30523,    // "At least one of the tables will require multiple pages."
    IDS_TABLE_TOO_SMALL = 30545,      // a table cannot show one row of its data
    IDS_GLP_REFRESH_FAILED = 30933,   // the GLP refresh failed: printing was cancelled
    IDS_NO_PRINTER = 30794,           // "A printer is not installed, unable to print or print preview."
    IDS_OPEN_FOR_EDITING = 30795,     // "The report file, %s, is currently open for editing. ..."
    IDS_PRINTED_BY = 30519,           // "%s Report file printed by %s at %s on %s.\r\n"
    IDS_PRINTED = 30521,              // "%s Report file printed at %s on %s. \r\n"
    IDS_PRINT_FAILED = 30950,         // the job could not be written
    IDS_PRINT_NOT_READY = 30951,      // the report generator holds no document
    IDS_PRINT_NO_RIGHT = 30952,       // the user may not print reports
    IDS_PRINT_NOT_COPIED = 30953,     // the report file cannot be read for printing
    IDS_PRINT_NOT_STARTED = 30954,    // the background printer did not take the copy
    IDS_PRINT_REFRESH_FAILED = 30955, // GLP: the linked objects could not be refreshed
    IDS_PRINTED_TO = 30956,           // "The report was printed to %s."
    IDS_PRINTED_UNLINKED = 30957,     // printed, but objects without their linked data
    IDS_PRINTER_MISSING = 30958,      // why not printed: the background printer is not installed
    IDS_PRINTER_REFUSED = 30959,      // why not printed: the background printer did not take the copy
    IDS_BAD_VERSION = 30796,          // "Invalid File Format or File Version!"
    IDS_UNKNOWN_AUTHOR = 30902,       // "Unknown"
    IDS_DEFAULT_COMPANY = 30903,      // "Tessarin Scientific Instruments"
    IDS_LOAD_ERROR = 30927,           // "Error Loading Report File."
    IDS_SAVE_ERROR = 30928,           // "Error Saving Report File."
    IDS_AUTOSAVE_FAILED = 30929,      // "Failure to perform Auto Save operation."
    IDS_SAVE_FILTER = 30930,          // "Report Files (*.rpt)|*.rpt||"
    IDS_CLOSE_UNSAVED = 30932, // "Report template data has not been saved!\nDo you still want to exit ..."
    IDS_ASK_TO_SAVE = 0xF103,  // "Save changes to %s?"
};

// The tool box's commands: 30800 plus the button's position; the report generator's own five
// drawing objects come first.
enum : UINT {
    ID_TOOLBOX_FIRST = 30800,
    ID_TOOLBOX_LAST = 30900,
};

// The own text group's field numbers (the string id minus IDS_OWN_FIELD_FIRST).
enum OwnField : int {
    FIELD_PAGE = 0,
    FIELD_PAGE_LABEL,
    FIELD_PAGE_OF_PAGES,
    FIELD_PAGE_COUNT,
    FIELD_PRINT_DATE,
    FIELD_PRINT_TIME,
    FIELD_CREATION_DATE,
    FIELD_CREATION_TIME,
    FIELD_MODIFY_DATE,
    FIELD_MODIFY_TIME,
    FIELD_VERSION,
    FIELD_FILE_NAME,
    kOwnFieldCount
};

} // namespace ReportMaker
