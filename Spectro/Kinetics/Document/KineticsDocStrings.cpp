#include "Spectro/Kinetics/Document/KineticsDocStrings.h"

#include "Import/LegacyFiles/LegacyFilesStrings.h"
#include "Spectro/ModuleFramework/BaselineRangeDialog.h"

namespace Kinetics {

namespace {

const OrvexaStringEntry kDocStrings[] = {
    {IDS_REPORT_GRAPH_PROMPT, "Insert a Kinetics Graph\nKinetics Graph"},
    {IDS_REPORT_HISTORY_PROMPT, "Insert a Kinetics Data Set History object\nKinetics History"},
    {IDS_REPORT_METHOD_PROMPT, "Insert a Kinetics Method Parameters text object\nKinetics Method"},
    {IDS_REPORT_GRAPH_MENU, "&Graph"},
    {IDS_REPORT_HISTORY_MENU, "Data Set &History"},
    {IDS_REPORT_METHOD_MENU, "&Method Parameters"},
    {IDS_REPORT_CLIENT_MENU, "&Kinetics"},
    {IDS_SIPPING, "Sipping ..."},
    {IDS_RINSING, "Rinsing ..."},
    {IDS_PURGING, "Purging ..."},
    {IDS_SLEWING, "Slewing ..."},
    {IDS_MOVING_CELLS, "Moving Cells..."},
    {IDS_STOP_ACQUISITION_FIRST, "Stop data acquisition before you close!!"},
    {IDS_SAVE_AS_FILTER,
     "Time course Files (*.kin)|*.kin|Michaelis-Menten Files (*.enz)|*.enz|Inhibitor Files "
     "(*.enz)|*.enz|Hill "
     "Files (*.enz)|*.enz|Main Table (*.txt)|*.txt|Data List Table (*.txt)|*.txt|Peak Finder Table "
     "(*.txt)|*.txt|Peak Area Table (*.txt)|*.txt|Point Finder Table (*.txt)|*.txt|Activity Table "
     "(*.txt)|*.txt|Event Table (*.txt)|*.txt|Michaelis Menten Table (*.txt)|*.txt|Inhibitor Table "
     "(*.txt)|*.txt|Hill Table (*.txt)|*.txt|Peak Area Template (*.kpa)|*.kpa|Point Finder Template "
     "(*.kpt)|*.kpt|Method (*.kmd)|*.kmd||"},
    {IDS_SAVE_AS_TITLE, "Save Kinetics File"},
    {IDS_METHOD_WHILE_MEASURING,
     "Can not read a method file when measuring data or performing baseline correction."},
    {IDS_LOAD_FILE_ERROR, "An error occured while loading file."},
    {IDS_NO_ACTIVE_DATA_FOR_TEMPLATE,
     "Can not load template file when there is no active data set in memory."},
    {IDS_METHOD_VERSION_NEWER, "This file version is not supported in this application."},
    {IDS_METHOD_VERSION_OLDER, "This method file was created by an older version of Orvexa. Some of the "
                               "parameters may be recalculated."},
    {IDS_OPEN_FILTER_WITH_COURSES,
     "Kinetics Files (*.kin)|*.kin|Time Course Files (*.tmc)|*.tmc|Enzyme Files (*.enz)|*.enz|Peak Area "
     "Template (*.kpa)|*.kpa|Point Finder Template (*.kpt)|*.kpt|Method File (*.kmd)|*.kmd|All Files "
     "(*.*)|*.*||"},
    {IDS_OPEN_FILTER,
     "Kinetics Files (*.kin)|*.kin|Time Course Files (*.tmc)|*.tmc|Enzyme Files (*.enz)|*.enz|Method File "
     "(*.kmd)|*.kmd|All Files (*.*)|*.*||"},
    {IDS_OPEN_TITLE, "Open Kinetics File"},
    {IDS_REPORT_TEXT_GROUP, "Kinetics"},
    {IDS_MENU_PRINT, "&Print"},
    {IDS_MENU_PROPERTIES, "P&roperties"},
    {IDS_PROMPT_PRINT, "Prints the report for the current selection."},
    {IDS_MENU_SPEED_PRINT, "&Speed Print"},
    {IDS_PROMPT_SPEED_PRINT, "Prints entire Data List table.\n"},
    {IDS_INVALID_FILE, "Invalid File."},
    {IDS_OPEN_FILE_ERROR, "Error opening new file."},
    {IDS_UNSAVED_DATA,
     "Some Kinetics data has not been saved yet!\nDo you still want to exit and lose unsaved "
     "changes ?"},
    {IDS_SAVE_BEFORE_CLOSE,
     "Some Kinetics data has not been saved yet.\nDo you want to save the changes before closing?\n\n"
     "Yes saves them, No closes without saving, Cancel keeps the window open."},
    {IDS_REGION_NARROWED,
     "%1: activity region %2 to %3 s. The method's region, %4 to %5 s, reaches past this data set's "
     "readings (%6 to %7 s), so the activity is taken between its 20 % and 80 % points."},
    {IDS_RELOAD_LOADED_FILE,
     "This data file has already been loaded.\nDo you want to overwrite version already "
     "in memory by loading it again?"},
    {IDS_UNSUPPORTED_FILE_TYPE, "This file type is not supported by Kinetics Module."},
    {IDS_TIME_UNIT_CLEARED_PEAKS, "Chaning the time unit cleared all peak information."},
    {IDS_ANALYST_REQUIRED, "Analyst's name required in GLP Mode."},
    {IDS_FILE_DOES_NOT_EXIST, "The specified file does not exist on the disk."},
    {IDS_SAVE_FOLDER_MISSING, "'%1' folder for saving file( %2 ) does not exist. Please specify new folder."},
    {IDS_SAVE_ALL_NOT_SAVED,
     "The following files could not be saved, because some specified folders do not exist or are "
     "set to Read-only.\n%1"},
    {IDS_CELL_MOVE_ERROR, "Error moving Cell Positioner."},
    {IDS_CONVERT_FAILED,
     "An error occurred while trying to convert a Lumeta data file.\n The file will not be "
     "loaded into memory."},
    {IDS_RAW_DATA, "RawData"},
    {IDS_MANIPULATED, "Manipulated"},
    {IDS_NOT_DEFINED, "Not Defined"},
    {IDS_CONVERTED_STORAGE, "Storage %H%M%S"},
    {IDS_IMPORTING_FILE, "Importing File %s"},
    {IDS_PREVIOUS_PACKAGE_NOTICE,
     "This file was created by a previous Tessarin software program.\nA new copy of "
     "the file will be created with name %s."},
    {IDS_HISTORY_LUMETA, "Loaded Lumeta data file. New data set name is: %s."},
    {IDS_RX230_INSTRUMENT, "RX-230 Series"},
    {IDS_RX230_NOTICE, "This file was created by RX-230 Spectrophotometer.\nA new copy of the file will be "
                       "created with name %s"},
    {IDS_HISTORY_RX230, "Loaded RX-230 data file. New data set name is: %s"},
    {LegacyFiles::IDS_OPEN_FILE_ERROR, "Error opening file!"},
    {LegacyFiles::IDS_MODE_BASE + 1, "Transmittance"},
    {LegacyFiles::IDS_MODE_BASE + 2, "Absorbance"},
    {LegacyFiles::IDS_MODE_BASE + 3, "Energy"},
    {LegacyFiles::IDS_MODE_BASE + 4, "Reflectance"},
    {LegacyFiles::IDS_PARAGRAPH_MEASUREMENT, "Measurement Properties"},
    {LegacyFiles::IDS_LABEL_SLIT, "Slit Width"},
    {LegacyFiles::IDS_LABEL_MODE, "Measuring Mode"},
    {LegacyFiles::IDS_LABEL_WAVELENGTH, "Wavelength"},
    {LegacyFiles::IDS_PARAGRAPH_MARKER, "METHOD_TEXT_PARAGRAPH"},
    {LegacyFiles::IDS_PARAGRAPH_INSTRUMENT, "Instrument Properties"},
    {LegacyFiles::IDS_LABEL_INSTRUMENT_TYPE, "Instrument Type"},
    {LegacyFiles::IDS_SLIT_QUESTION,
     "The following supplementary information is necessary to obtain a correct "
     "slit width. \n\nIs this data measured with the instrument of RX-610 or "
     "RX-610 emulation mode?"},
    {LegacyFiles::IDS_RX230_SERIES, "RX-230 Series"},
    {Spectrum::dialogTextId(IDD_KINE_BASELINE, 0), "Baseline Parameters"},
    {Spectrum::dialogTextId(IDD_KINE_BASELINE, Spectrum::CBaselineRangeDialog::IDC_RANGE_GROUP),
     "Wavelength range (nm)"},
    {Spectrum::dialogTextId(IDD_KINE_BASELINE, Spectrum::CBaselineRangeDialog::IDC_START_LABEL), "&Start:"},
    {Spectrum::dialogTextId(IDD_KINE_BASELINE, Spectrum::CBaselineRangeDialog::IDC_END_LABEL), "&End:"},
    {IDS_BASELINE_HISTORY, "Baseline start - range: %s nm - %s nm; slit width: %s; sampling interval: %.1f"},
    {IDS_WAVELENGTHS_MUST_DIFFER, "The wavelengths must be different."},
    {IDS_BASELINE_ENERGY_OVER, "Baseline Energy OVER!"},
    {IDS_BASELINE_HISTORY_WITH_SPEED,
     "Baseline start - range: %s nm - %s nm; slit width: %s; scan speed: %s; sampling interval: %s"},
    {IDS_BASELINE_COMPLETED, "Baseline completed."},
    {IDS_BASELINE_STOPPED, "Baseline stopped."},
    {Spectrum::dialogTextId(IDD_BLANK_LIST, 0), "Cell Blank Data List"},
    {Spectrum::dialogTextId(IDD_BLANK_LIST, IDC_BLANK_LIST_MODE_LABEL), "Measurement mode:"},
    {IDS_MODE_NAME_BASE + 1, "Transmittance"},
    {IDS_MODE_NAME_BASE + 2, "Absorbance"},
    {IDS_MODE_NAME_BASE + 3, "Energy"},
    {IDS_MODE_NAME_BASE + 4, "Reflectance"},
    {IDS_BLANK_LIST_CELL, "Sample Cell"},
    {IDS_BLANK_LIST_WAVELENGTH, "Wavelength"},
    {Spectrum::dialogTextId(IDD_KINE_GOTO_WL, 0), "Go To WL"},
    {Spectrum::dialogTextId(IDD_KINE_GOTO_WL, IDC_KINE_GOTO_WL_LABEL), "&Wavelength (nm.):"},
    {IDS_TIMING_RECALCULATED,
     "Time related parameters were recalculated because cell number or light source change wavelength was "
     "updated after closing measurement parameter page."},
    {IDS_AUTO_ZERO_HISTORY, "Auto Zero"},
    {IDS_INSTRUMENT_OFF, "OFF"},
    {IDS_PHOTOMETER_SETUP, "Photometer Setup ..."},
    {IDS_NO_INSTRUMENT, "No instrument has been installed!\nPlease install an instrument before attempting "
                        "to make a connection."},
    {IDS_CELL_POSITION, "Cell Position: %s"},
    {IDS_PURGE_FAILED,
     "Error performing purge!\r\nPlease check all connections to sipper and reinitialize sipper hardware if "
     "necessary."},
    {IDS_SIP_FAILED,
     "Error performing sip!\r\nPlease check all connections to sipper and reinitialize sipper hardware if "
     "necessary."},
    {IDS_LOCKED_BY_OTHER_MODULE, "The active instrument has been locked by another module."},
    {IDS_INSTRUMENT_NEEDED_FOR_METHOD,
     "An instrument needs to be installed before you can access the method.\n"},
    {IDS_ACQUISITION_START_FAILED, "Failed to start data acquisition."},
    {IDS_UNDETERMINED_ERROR, "An undetermined error occurred with the instrument."},
    {IDS_INSTRUMENT_LOCKED, "Locked"},
    {IDS_CELL_BLANK_CANCELLED, "Cell Blank reading is canceled. All Cell Blank data is deleted."},
    {IDS_CELL_BLANK_DONE, "Cell Blank performed in Kinetics module."},
    {IDS_CELL_BLANK_DELETED, "Cell Blank reading deleted in Kinetics module."},
    {IDS_CELL_BLANK_DATA_DELETED, "All Cell Blank data is deleted."},
    {IDS_REPORT_LEGEND_PROMPT, "Insert a Kinetics Graph Legend\nKinetics Graph Legend"},
    {IDS_REPORT_LEGEND_MENU, "Graph &Legend"},
    {IDS_REPORT_SUMMARY_PROMPT, "Insert a Kinetics Summary\nKinetics Summary"},
    {IDS_REPORT_SUMMARY_MENU, "&Summary"},
    {IDS_REPORT_PEAK_FINDER_PROMPT, "Insert a Kinetics Peak Finder table\nKinetics Peak Finder"},
    {IDS_REPORT_POINT_FINDER_PROMPT, "Insert a Kinetics Point Finder table\nKinetics Point Finder"},
    {IDS_REPORT_DATA_LIST_PROMPT, "Insert a Kinetics Data List table\nKinetics Data List"},
    {IDS_REPORT_PEAK_AREA_PROMPT, "Insert a Kinetics Peak Area table\nKinetics Peak Area"},
    {IDS_REPORT_MAIN_TABLE_PROMPT, "Insert a Kinetics Main table\nKinetics Main Table"},
    {IDS_REPORT_ENZYME_TABLE_PROMPT, "Insert a Enzyme table\nEnzyme Table"},
    {IDS_REPORT_EVENT_TABLE_PROMPT, "Insert an Event table\nEvent Table"},
    {IDS_REPORT_ACTIVITY_PROMPT, "Insert a Kinetics Activity table\nKinetics Activity Table"},
    {IDS_REPORT_PEAK_FINDER_MENU, "Peak &Finder"},
    {IDS_REPORT_POINT_FINDER_MENU, "P&oint Finder"},
    {IDS_REPORT_DATA_LIST_MENU, "&Data List"},
    {IDS_REPORT_PEAK_AREA_MENU, "Peak &Area"},
    {IDS_REPORT_MAIN_TABLE_MENU, "Main &Table"},
    {IDS_REPORT_ENZYME_TABLE_MENU, "En&zyme Table"},
    {IDS_REPORT_EVENT_TABLE_MENU, "&Event Table"},
    {IDS_REPORT_ACTIVITY_MENU, "A&ctivity Table"},
    {IDS_CAPTION_PEAK_AREA, "Peak Area"},
    {IDS_CAPTION_PEAK_FINDER, "Peak Finder"},
    {IDS_CAPTION_MANIPULATE, "Manipulate"},
    {IDS_CAPTION_POINT_FINDER, "Point Finder"},
    {IDS_CAPTION_DATA_LIST, "Data List"},
    {IDS_CAPTION_SPLICER, "Splicer"},
    {IDS_CAPTION_MAIN_TABLE, "Main Table"},
    {IDS_CAPTION_ACTIVITY_TABLE, "Activity Table"},
    {IDS_CAPTION_OPERATION_PANE, "Operation Pane"},
    {IDS_CONTROL_PROPERTIES, "%1 Properties"},
    {IDS_INFO_METHOD, "Method"},
    {IDS_INFO_EVENT_TABLE, "Event Table"},
    {IDS_INFO_ENZYME_TABLE, "Enzyme Table"},
    {IDS_UNITS_TIME, "Time ( %1 )"},
    {IDS_ASCII_FILTER, "ASCII Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {IDS_ASCII_TITLE, "Save as ASCII"},
    {IDS_MANIPULATION, "Manipulation"},
    {IDS_SAVE_ASCII_FAILED, "Failed to save ASCII data."},
    {IDS_MANIPULATION_NOT_STORED, "The result could not be stored: the data set %1 is no longer in memory or "
                                  "no copy of it could be made."},
    {IDS_STORAGE_NOT_CREATED, "Failed to create new storage."},
    {IDS_DATASET_NOT_CREATED, "Failed to create new data set."},
    {IDS_ACTIVITY_INVALID, "The specified activity data is invalid."},
    {IDS_ACTIVITY_ALREADY_IN_TABLE,
     "This activity data is already in the Enzyme table. Do you wish to overwrite ?"},
    {IDS_ACTIVITY_ADDED, "Added activity data %s."},
    {IDS_NO_COMMON_CONCENTRATION,
     "The activity data could not be added: the inhibitor data set has no common "
     "substrate concentration. Enter the common concentration first."},
};

} // namespace

Platform::Resources::ResourceHandle KineticsDocStrings()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsdocument"), kDocStrings);
    return &module;
}

QString KineticsDocText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsDocStrings(), id, out);
    return out;
}

} // namespace Kinetics
