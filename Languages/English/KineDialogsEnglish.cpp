// English texts of the kinetics dialog library (its built-in texts are simplified Chinese).
#include "Common/TevUtil/MessageService.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"

namespace {

using namespace KineDialogs;

// Supplies the English wording for the kinetics dialogs: messages and packed lists under plain
// ids, and the dialogs' own titles and control labels under ids built by dialogTextId from a
// dialog and a control. Control 0 stands for the dialog's title. The dialog has to be part of the
// id because controls recur: IDCANCEL reads "Cancel" when selecting an activity data set but
// "Close" in the file properties. The table is handed over whole by the macro at the end.
const OrvexaStringEntry kStrings[] = {
    {IDS_CONCENTRATION_POSITIVE, "The concentration must be greater than 0.0"},
    {IDS_SELECT_DATASET, "Please select a data set."},
    {IDS_VALUE_POSITIVE, "The value must be positive."},
    {IDS_WIZARD_CAPTION, "New Data Set Wizard"},
    {IDS_KMVMAX_COLUMNS, "|,Plot,-1|,Vmax,20%,F|,Km,20%,F|,r2,20%,F"},
    {IDS_BROWSE_SPEC, "!New File Name!Enzyme Files (*.enz)|*.enz|All Files (*.*)|*.*||!ENZ"},
    {IDS_PLOT_NAMES, ",Lineweaver-Burk,Hanes,Woolf,Eadie-Hofstee"},
    {IDS_ACTIVITY_TABS, ",Activity Information,Method"},
    {IDS_FILEPROPS_TABS, ",History,Summary"},
    {IDS_SUBSTRATE_LABEL, "Substrate &concentration:"},
    {IDS_INHIBITOR_LABEL, "Inhibitor &concentration:"},
    {IDS_DEFAULT_FILE, "File %y%m%d %H%M%S.ENZ"},
    {IDS_DEFAULT_STORAGE, "Storage %H%M%S"},
    {IDS_DEFAULT_DATASET, "Dataset %H%M%S"},
    {IDS_DUPLICATE_FILE, "The file name is already used. Please enter another one."},
    {IDS_DUPLICATE_STORAGE, "The storage name is already used. Please enter another one."},
    {IDS_FILE_MISSING, "The specified file does not exist."},
    {IDS_ENTER_ANALYST, "Enter the analyst's name."},
    {ID_INSERT_DATE, "Inserts the current date into the comments field.\nDate"},
    {ID_INSERT_TIME, "Inserts the current time into the comments field.\nTime"},
    {IDS_ENTER_FILE_NAME, "Please enter a file name."},
    {IDS_INVALID_FILE_NAME, "The specified file name is invalid!"},
    {IDS_FOLDER_NOT_MADE, "The folder could not be created! Please try again."},
    {IDS_MAKE_FOLDER, "The folder does not exist! Create it?"},
    {dialogTextId(IDD_INFO, 0), "New Data Set Information"},
    {dialogTextId(IDD_INFO, IDC_FILE_LABEL), "F&ile name:"},
    {dialogTextId(IDD_INFO, IDC_STORAGE_LABEL), "&Storage:"},
    {dialogTextId(IDD_INFO, IDC_DATASET_LABEL), "D&ata set:"},
    {dialogTextId(IDD_INFO, IDC_ANALYST_LABEL), "Anal&yst:"},
    {dialogTextId(IDD_INFO, IDC_COMMENTS_LABEL), "&Comments:"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, 0), "Km and Vmax Selection"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, IDC_SOURCE_LABEL), "&Source:"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, IDC_SOURCE), "!Select from a file!Edit Km and Vmax"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, IDC_KM_LABEL), "&Km:"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, IDC_VMAX_LABEL), "&Vmax:"},
    {dialogTextId(IDD_KMVMAX_HILL, 0), "Select Vmax"},
    {dialogTextId(IDD_KMVMAX_HILL, IDC_SOURCE_LABEL), "&Source:"},
    {dialogTextId(IDD_KMVMAX_HILL, IDC_SOURCE), "!Select from a file!Edit Km and Vmax"},
    {dialogTextId(IDD_KMVMAX_HILL, IDC_VMAX_LABEL), "&Vmax:"},
    {dialogTextId(IDD_INHIBITOR, 0), "Common Substrate Concentration"},
    {dialogTextId(IDD_INHIBITOR, IDC_CONCENTRATION_LABEL), "&Common substrate concentration:"},
    {dialogTextId(IDD_HILL, 0), "Import Activity Data"},
    {dialogTextId(IDD_HILL, IDC_IMPORT_ACTIVITY),
     "&Import the activity data from the Michaelis-Menten data set"},
    {dialogTextId(IDD_SELECT_ACTIVITY, 0), "Select Activity Data Set"},
    {dialogTextId(IDD_SELECT_ACTIVITY, IDOK), "OK"},
    {dialogTextId(IDD_SELECT_ACTIVITY, IDCANCEL), "Cancel"},
    {dialogTextId(IDD_FILE_PROPS, 0), "File Properties"},
    {dialogTextId(IDD_FILE_PROPS, IDC_FILE_TYPE_LABEL), "File type"},
    {dialogTextId(IDD_FILE_PROPS, IDC_TIME_SCAN), "&Time scan"},
    {dialogTextId(IDD_FILE_PROPS, IDC_ENZYME), "&Enzyme"},
    {dialogTextId(IDD_FILE_PROPS, IDC_ENZYME_KIND), "!Michaelis-Menten!Inhibitor!Hill"},
    {dialogTextId(IDD_FILE_PROPS, IDC_SINGLE_FILE), "&Save all data in a single file"},
    {dialogTextId(IDD_FILE_PROPS, IDC_MAKE_SINGLE), "Make It the Single Fi&le"},
    {dialogTextId(IDD_FILE_PROPS, IDC_DELETE), "&Delete"},
    {dialogTextId(IDD_FILE_PROPS, IDC_RENAME), "&Rename"},
    {dialogTextId(IDD_FILE_PROPS, IDC_SHOW_HIDE), "Show/&Hide"},
    {dialogTextId(IDD_FILE_PROPS, IDCANCEL), "Close"},
};

} // namespace

// Within one dialog the letters after & are distinct, for example T, E, S, L, D, R and H in the
// file properties. Check them again when a label changes, since a shared letter no longer picks
// out one control.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
