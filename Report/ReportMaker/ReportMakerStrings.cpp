/*
 * Supplies the report generator's own texts as one resource module, pairing string ids with
 * English texts. The handle goes into the shared library object when that is built, and
 * builtInReportString also reads through it directly. A row's text may be more than plain words:
 * line breaks separate the parts of a command's prompt or of the window template, bars separate
 * file filters, and %d, %s or %5.2f mark values filled in elsewhere. Rows are grouped by use, not
 * sorted by id: 30729 stands between 30501 and 30502.
 */
#include "Report/ReportMaker/ReportMakerStrings.h"

#include "Report/ReportMaker/ReportMakerLibrary.h"

namespace ReportMaker {

namespace {

// The library's own texts are English; a language library registered for the module's class id
// replaces them (but not the names of the own text group, which report files keep).
const OrvexaStringEntry kReportStrings[] = {
    {IDS_OWN_GROUP, "Report"},
    // The report window's template: window title, document name, new-file name, filter name,
    // extension, file type id and file type name.
    {30729, "Report\nReport\nReport\nReport (*.rpt)\n.rpt\nRG.Document\nTessarin Report Generator"},
    {30502, "Page number"},
    {30503, "Page number with label"},
    {30504, "Page number with label and total pages"},
    {30505, "Total pages"},
    {30506, "Print date"},
    {30507, "Print time"},
    {30508, "Creation date"},
    {30509, "Creation time"},
    {30510, "Modify date"},
    {30511, "Modify time"},
    {30512, "Report Generator version"},
    {30513, "Report File Name"},
    {IDS_UNKNOWN_VERSION, "Unknown Version"},
    {IDS_PAGE_LABEL, "Page %d"},
    {IDS_MODULE_NAME, "Report Generator"},
    {IDS_NOT_A_REPORT, "The file you selected is not a report file."},
    {IDS_OBJECT, "Object"},
    {IDS_TOKEN_PRINT, "Print"},
    {IDS_TOKEN_SAVE, "Save File"},
    {IDS_TOKEN_MODIFY, "Modify"},
    {IDS_SECURE_OBJECT_NAME, "Tessarin Report Generator"},
    {IDS_PAGE_OF_PAGES, "Page %d / %d"},
    {IDS_FILE_FILTER, "Report Files (*.rpt)|*.rpt|All Files (*.*)|*.*||"},
    {IDS_UNTITLED, "Untitled"},
    {IDS_OVERWRITE_FILE, "File %s Already Exists on Disk.\nDo you wish to Overwrite?"},
    {IDS_REVERT, "Do you want to revert to the saved '%s'?"},
    {IDS_REPORT_EXTENSION, ".rpt"},
    {IDS_DELETE_PAGE, "Delete current page and all objects on this page?"},
    {IDS_NO_MODIFY_RIGHT, "You do not have rights to modify this report"},
    {IDS_MULTI_PAGE_NOTICE, "At least one of the tables will require multiple pages."},
    {IDS_TABLE_TOO_SMALL,
     "One of the report table objects is too small to display its associated data. Please "
     "check and adjust the selected fonts and/or the sizes of the controls in the report."},
    {IDS_GLP_REFRESH_FAILED,
     "Because the file related to some print objects could not be saved, printing was canceled."},
    {IDS_NO_PRINTER, "A printer is not installed, unable to print or print preview."},
    {IDS_OPEN_FOR_EDITING, "The report file, %s, is currently open for editing.\nPlease clear the report by "
                           "selecting New from the File menu."},
    {IDS_PRINTED_BY, "%s Report file printed by %s at %s on %s.\r\n"},
    {IDS_PRINTED, "%s Report file printed at %s on %s. \r\n"},
    {IDS_PRINT_FAILED, "The report could not be printed: %s did not accept its pages."},
    {IDS_PRINTED_TO, "The report was printed to %s."},
    {IDS_PRINTED_UNLINKED, "The report %s was printed, but without the data of %s: the window that holds "
                           "it is not open or could not give it."},
    {IDS_PRINT_NOT_READY, "The report %s was not printed: the report generator is not ready."},
    {IDS_PRINT_NO_RIGHT, "The report %s was not printed: you do not have the right to print reports."},
    {IDS_PRINT_NOT_COPIED, "The report %s was not printed: the file is missing, cannot be read or is no "
                           "report file."},
    {IDS_PRINT_NOT_STARTED, "The report %s was not printed: %s."},
    {IDS_PRINT_REFRESH_FAILED, "The report %s was not printed: the data of its linked objects could not "
                               "be saved."},
    {IDS_PRINTER_MISSING, "the background printer \"%s\" is not installed"},
    {IDS_PRINTER_REFUSED, "the background printer \"%s\" did not take the report"},
    {IDS_BAD_VERSION, "Invalid File Format or File Version!"},
    {IDS_UNKNOWN_AUTHOR, "Unknown"},
    {IDS_DEFAULT_COMPANY, "Tessarin Scientific Instruments"},
    {IDS_LOAD_ERROR, "Error Loading Report File."},
    {IDS_SAVE_ERROR, "Error Saving Report File."},
    {IDS_AUTOSAVE_FAILED, "Failure to perform Auto Save operation."},
    {IDS_SAVE_FILTER, "Report Files (*.rpt)|*.rpt||"},
    {IDS_CLOSE_UNSAVED,
     "Report template data has not been saved!\nDo you still want to exit and lose unsaved changes?"},
    {IDS_ASK_TO_SAVE, "Save changes to %s?"},
    // The document's page commands.
    {30651, "Delete current page\nDelete Page"},
    {30745, "Move to the previous page\nPrevious Page (Page up)"},
    {30746, "Move to the next page\nNext Page (Page Down)"},
    {30771, "Setup Margins, Page format, Paper size\nPage Setup"},
    {30778, "Insert new page after the current one\nInsert Page"},
    // Status-bar prompts of the report window's commands: the status text, a line break and the
    // tool tip; some have no tool tip.
    {30761, "Edit the global options"},
    {30790, "Show or hide the Object toolbar"},
    {30923, "Zoom In by 1 Factor\nZoom In"},
    {30924, "Zoom Out by 1 Factor\nZoom Out"},
    {IDS_POSITION_PANE, "Pos:   0.00,   0.00 in  "},
    {IDS_POSITION_INCHES, "Pos: %5.2f, %5.2f in"},
    {IDS_POSITION_MM, "Pos: %5.2f %5.2f mm"},
    {IDS_STYLE_BAR, "Report"},
    {IDS_TOOL_BOX, "Report Objects"},
    {IDS_FULL_DETAIL, "Full Detail"},
    {IDS_GRAY_BOXES, "Gray boxes"},
    {IDS_WHOLE_PAGE, "Whole Page"},
    {30560, "200%"},
    {30561, "150%"},
    {30562, "100%"},
    {30563, "75%"},
    {30564, "50%"},
    {30785, "View the current files properties\nFile Properties"},
    {30786, "Edit the report settings\nSettings"},
    {30762, "Edit the properties of the selected object\nProperties"},
    {30787, "Show or hide the Report Generator toolbar\nReport Generator Toolbar"},
    {30775, "Show or hide the rulers\nRulers"},
    {30780, "Show or hide the grid\nGrid"},
    {30779, "Show or hide the margins\nMargins"},
    {30782, "Show or hide the object borders\nObject Borders"},
    {30768, "End editing the object\nCancel"},
    // Putting objects on the page.
    {30702, "Failed to create object.  Make sure the object is entered in the system registry."},
    {30524, "O&bject Order"},
    {30910, "Insert O&bject"},
    {30919,
     "Objects of other programs cannot be embedded in a report; only their text or picture is pasted."},
    {30920, "Only the objects of this program can be inserted here; objects of other programs cannot be "
            "embedded in a report."},
    {30911, "Insert the page number on every page\nPage Number"},
    {30912, "Insert the print date\nDate"},
    {30913, "Insert a linked field and choose its link\nField"},
    {30914, "Insert a header line on every page\nHeader"},
    {30915, "Insert the print time\nTime"},
    {30916, "Insert a footer line on every page\nFooter"},
    {30650, "Delete the selected object\nDelete Object"},
    {30753, "Bring the selected object to the front\nBring to Front"},
    {30754, "Send the selected object to the back\nSend to Back"},
    {30755, "Bring the selected object forward by one position\nBring Forward"},
    {30756, "Send the selected object one position backwards\nSend Backward"},
    // Settings, undo steps, properties and rulers.
    {30543, "Report Generator Settings"},
    {30550, "Inches"},
    {30551, "mm"},
    {30905, "Settings"},
    {30906, "Page Setup"},
    {30934, "Add Object"},
    {30935, "Delete Object"},
    {30936, "Move Object"},
    {30937, "Size Object"},
    {30791, "%s Properties"},
    {30534, "\""},
    {30538, "cm"},
    {30783, "Show the properties of the selected object\nProperties"},
    // The objects' own context menus.
    {42000, "Delete the selected object"},
    {42001, "Edit the current selections properties"},
    {42002, "Bring the selected object to the front of the view"},
    {42003, "Bring the selected object forward by one position"},
    {42004, "Send the selected object to the back"},
    {42005, "Send the selected object one position backwards"},
    {42006, "Cut the selection and put it on the Clipboard"},
    {42007, "Copy the selection and put it on the Clipboard"},
};

} // namespace

// Declared in ReportMakerLibrary.h, hence the second include. It must not call moduleLibrary,
// moduleResources or reportString: moduleLibrary calls this function while its own static object
// is being initialized, and a call back would enter that initialization again, which C++ leaves
// undefined. Several ids in the table are shared with other code and have to change together with
// it. Text 30923 belongs to the command ID_ZOOM_IN, and 30934 "Add Object" is the name of an undo
// step through IDS_ADD_TASK.
Platform::Resources::ResourceHandle moduleBuiltInResources()
{
    // One module for the whole process, built on the first call, so it is ready even when the
    // start-up code of another file asks for it during loading. The twelve field names in the
    // table must keep consecutive ids, because a field number is the string id minus
    // IDS_OWN_FIELD_FIRST: FIELD_PRINT_DATE is 4, and 30502 + 4 = 30506 is "Print date";
    // FIELD_FILE_NAME is 11 and leads to 30513. A name put in between would shift the later ones
    // against the OwnField enum.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("ReportMaker"), kReportStrings);
    // The handle is the address of the static module, so each call returns the same pointer and
    // the caller must not delete it. It would dangle if the library were unloaded, which is why
    // the server asks for the library to stay loaded before it calls startLibrary.
    return &builtIn;
}

} // namespace ReportMaker
