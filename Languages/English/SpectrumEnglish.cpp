// English texts of the spectrum module: its own and those of the module framework it uses (the
// built-in texts of both are Simplified Chinese).
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace {

using namespace Spectrum;

// Joins the English texts of two sources in one table: the spectrum module's data model, dialogs,
// pages and method checks, and the module framework's file, configuration and instrument messages.
// The macro at the end takes them over together, so one library serves both. The texts follow
// several conventions side by side, with %1 or %s for inserted values, time patterns for default
// names and & for access letters. Which one applies depends on the code that uses the entry, so a
// text has to keep the style it has.
const OrvexaStringEntry kStrings[] = {
    // The module's data model.
    {IDS_DATA_RAW, "Raw"},
    {IDS_DATA_MODIFIED, "Modified"},
    {IDS_MODE_GLP, "GLP mode"},
    {IDS_MODE_SECURITY, "Security mode"},
    {IDS_MODE_REGULAR, "Regular mode"},
    {IDS_MODE_INVALID, "Invalid mode"},
    {IDS_VERSION_OLD, "1.1 or earlier"},
    {IDS_RX230_SERIES, "RX-230 series"},
    // Date and time bar: text, then tool-tip.
    {IDS_INSERT_TIME, "Time\nInsert the time"},
    {IDS_INSERT_DATE, "Date\nInsert the date"},
    // Analyst and baseline dialogs.
    {IDS_ANALYST_REQUIRED, "An analyst name is required in GLP mode."},
    {IDS_WAVELENGTHS_MUST_DIFFER, "The wavelengths must differ."},
    {IDS_ANALYST_COMMENT_TITLE, "Analyst and Comment"},
    {IDS_ANALYST_LABEL, "&Analyst:"},
    {IDS_COMMENT_LABEL, "&Comment:"},
    {IDS_BASELINE_TITLE, "Baseline Parameters"},
    {IDS_BASELINE_RANGE, "Wavelength range"},
    {IDS_BASELINE_START, "&Start:"},
    {IDS_BASELINE_END, "&End:"},
    // Sample preparation page.
    {IDS_SAMPLE_WEIGHT, "Weight"},
    {IDS_SAMPLE_VOLUME, "Volume"},
    {IDS_SAMPLE_DILUTION, "Dilution"},
    {IDS_SAMPLE_PATH_LENGTH, "Path length"},
    {IDS_SAMPLE_ADDITIONAL_INFO, "Additional information"},
    {IDS_SAMPLE_PREP_TITLE, "Sample Preparation Properties"},
    {IDS_SAMPLE_PREP_CAPTION, "Sample Preparation"},
    {IDS_SAMPLE_PREP_HEADING, "Please enter the sample preparation information:"},
    {IDS_SAMPLE_WEIGHT_LABEL, "&Weight:"},
    {IDS_SAMPLE_DILUTION_LABEL, "&Dilution:"},
    {IDS_SAMPLE_VOLUME_LABEL, "&Volume:"},
    {IDS_SAMPLE_PATH_LABEL, "&Path length:"},
    {IDS_SAMPLE_INFO_LABEL, "&Additional information:"},
    // Measurement page and method sheet.
    {IDS_MEASURE_FILE_FILTER, "Spectrum files (*.spc);;All files (*)"},
    {IDS_MEASURE_ON, "On"},
    {IDS_MEASURE_OFF, "Off"},
    {IDS_MEASURE_TITLE, "Measurement Properties"},
    {IDS_MEASURE_TO, "to"},
    {IDS_MEASURE_MODE_AUTO, "Automatic"},
    {IDS_MEASURE_MODE_REPEAT, "Repeat"},
    {IDS_MEASURE_MODE_SINGLE, "Single"},
    {IDS_MEASURE_TEXT_RANGE, "Wavelength range (nm)"},
    {IDS_MEASURE_TEXT_RANGE + 1, "Scan speed"},
    {IDS_MEASURE_TEXT_RANGE + 2, "Sampling interval"},
    {IDS_MEASURE_TEXT_RANGE + 3, "Automatic sampling interval"},
    {IDS_MEASURE_TEXT_RANGE + 4, "Scan mode"},
    {IDS_MEASURE_INVALID_REPORT, "The report is not valid. Choose another report."},
    {IDS_MEASURE_PHOTOMETER_SETTINGS, "Photometer Setup"},
    {IDS_MEASURE_CAPTION, "Measurement"},
    {IDS_METHOD_SHEET_TITLE, "Spectrum Method"},
    {IDS_METHOD_FOLDER_MISSING,
     "The folder '%1' named for the automatic and repeat scan modes of this method does not exist. "
     "Edit the file name in the method or create the folder."},
    {IDS_METHOD_REPORT_MISSING,
     "The report file '%1' named for automatic printing in this method does not exist.\nAutomatic "
     "printing cannot work once the measurement has started: edit the file name in the method or "
     "choose the file in the report generator."},
    {IDS_MEASURE_RANGE, "Wavelength range (nm):"},
    {IDS_MEASURE_START, "&Start:"},
    {IDS_MEASURE_END, "&End:"},
    {IDS_MEASURE_SPEED, "S&can speed:"},
    {IDS_MEASURE_INTERVAL, "Sampling &interval (nm):"},
    {IDS_MEASURE_AUTO_INTERVAL, "Aut&omatic sampling interval"},
    {IDS_MEASURE_MODE, "Scan mode"},
    {IDS_MEASURE_SINGLE, "Sin&gle"},
    {IDS_MEASURE_AUTO, "&Automatic"},
    {IDS_MEASURE_REPEAT, "&Repeat"},
    {IDS_MEASURE_REPEAT_COUNT, "Re&peat count:"},
    {IDS_MEASURE_TIME_INTERVAL, "&Time interval:"},
    {IDS_MEASURE_SECONDS, "s"},
    {IDS_MEASURE_FILE, "&File name:"},
    {IDS_MEASURE_AUTO_PRINT, "A&uto-print report:"},
    {IDS_MEASURE_REPORT_FILE, "Report file &name:"},

    // The module framework.
    {IDS_INSTR_PORT_SETUP, "The communication port could not be set up."},
    {IDS_INSTR_PORT_OPEN, "The communication port could not be opened."},
    {IDS_SAVE_FILE_ERROR, "The file could not be saved."},
    {IDS_DEFAULT_FILE_NAME, "%s/File_%%y%%m%%d_%%H%%M%%S.%s"},
    {IDS_DEFAULT_STORAGE_NAME, "Storage %H%M%S"},
    {IDS_DEFAULT_DATASET_NAME, "Dataset %H%M%S"},
    {IDS_SELECT_FILE, "Select File"},
    {IDS_OTHER_INSTRUMENT_TYPE,
     "The file was made with another type of instrument than the one selected.\nSome settings could "
     "not be loaded. Check the method before measuring."},
    {IDS_INSTR_TIMEOUT, "The communication timed out."},
    {IDS_INSTR_RETRY, "Too many retries."},
    {IDS_INSTR_HARDWARE, "The instrument reported a hardware error."},
    {IDS_INSTR_BUSY, "The instrument is busy."},
    {IDS_INSTR_INVALID_COMMAND, "The instrument received an invalid command."},
    {IDS_INSTR_INVALID_PARAMETER, "The instrument received an invalid parameter."},
    {IDS_INSTR_INVALID_HANDLE, "An invalid instrument handle was used."},
    {IDS_INSTR_NO_COMMUNICATION, "No communication with the instrument could be established."},
    {IDS_INSTR_MEMORY, "A memory error occurred in the last instrument operation."},
    {IDS_INSTR_UNKNOWN, "The instrument reported an unknown error."},
    {IDS_INSTR_TYPE, "Invalid instrument type."},
    {IDS_INSTR_TIMER, "An internal timer error occurred."},
    {IDS_ENTER_FILE_NAME, "Please enter a file name."},
    {IDS_CREATE_FOLDER, "The folder does not exist. Do you want to create it?"},
    {IDS_CREATE_FOLDER_FAILED, "The folder could not be created. Please try another folder."},
    {IDS_INVALID_FILE_NAME,
     "A file name cannot contain any of the following characters:\n\\ / : * ? \"\" < > |"},
    {IDS_SAVE_CONFIG_FAILED, "The method configuration file could not be saved."},
    {IDS_LOAD_CONFIG_FAILED, "The method configuration file could not be loaded."},
    {IDS_INIT_CONFIG_FAILED, "The method configuration file could not be initialised."},
    {IDS_INSTR_EMPTY_CELL_CHANGER,
     "Please remove all cells from the cell changer and close the sample compartment.\nChoose <OK> to "
     "continue."},
    {IDS_INSTR_CONFIRM_SIPPER,
     "Please make sure that the sipper is installed correctly.\nChoose <OK> to continue."},
    {IDS_INSTR_PREPARE_MICRO_CELL,
     "Please put the empty micro cell into the cell holder and close the sample compartment. Click \"OK\" "
     "to continue."},
    {IDS_SAVE_FOLDER_NOT_WRITABLE,
     "The file ( %s ) cannot be saved because its folder does not exist or is read-only. Please check."},
};

} // namespace

// The measurement page's labels share thirteen different access letters, S, E, C, I, O, G, A, R,
// P, T, F, U and N, so a reworded label there needs a letter that is still free.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
