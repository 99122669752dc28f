#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.h"

#include "Spectro/ModuleFramework/DialogTextId.h"

namespace Kinetics {

namespace {

using Spectrum::dialogTextId;

const OrvexaStringEntry kSaveStrings[] = {
    {dialogTextId(IDD_SAVE_FILE_OR_STORAGE, 0), "Save in File or Storage"},
    {dialogTextId(IDD_SAVE_FILE_OR_STORAGE, IDC_SAVE_AS_FILE), "Save each cell data as &File"},
    {dialogTextId(IDD_SAVE_FILE_OR_STORAGE, IDC_SAVE_AS_STORAGE), "Save each cell data as &Storage"},
    {dialogTextId(IDD_SAVE_CREATE_OR_SELECT, 0), "Set Single File Target "},
    {dialogTextId(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_INVALID_TARGET),
     "Though Store all data in single file is specified, target file is invalid."},
    {dialogTextId(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_HOW), "How would you like to save?"},
    {dialogTextId(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_SELECT_EXISTING), "&Select from existing file"},
    {dialogTextId(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_CREATE_NEW), "&Create new file"},
    {dialogTextId(IDD_SAVE_CREATE_OR_SELECT, IDC_SAVE_SINGLE_TARGET), "Set specified file as single &target"},
    {dialogTextId(IDD_SAVE_NEW_DATA_SET, 0), "New Data Set"},
    {dialogTextId(IDD_SAVE_NEW_DATA_SET, IDC_SAVE_DATA_SET_LABEL), "&Data set:"},
    {dialogTextId(IDD_SAVE_NEW_DATA_SET, IDC_SAVE_ANALYST_LABEL), "&Analyst:"},
    {dialogTextId(IDD_SAVE_NEW_DATA_SET, IDC_SAVE_COMMENTS_LABEL), "&Comments:"},
    {IDS_SAVE_PARAMETERS_OF_DATA, "Parameters of this data"},
    {IDS_SAVE_FILE_NAME_BASE, "Fi&le name base"},
    {IDS_SAVE_FILE_NAME, "Fi&lename"},
    {IDS_SAVE_STORAGE, "&Storage"},
    {IDS_SAVE_STORAGE_BASE, "&Storage base"},
    {IDS_SAVE_NOTICE_FILE, "Kinetics module will automatically add serial number -XXX\n after file name."},
    {IDS_SAVE_NOTICE_STORAGE,
     "Kinetics module will automatically add serial number -XXX\n after storage name."},
    {IDS_SAVE_BROWSE_SPEC, "!New Filename!Time course Files (*.kin)|*.kin|All Files (*.*)|*.*||!KIN"},
    {IDS_SAVE_FILE_IN_MEMORY, "File %1 already exists in memory."},
    {IDS_SAVE_FILE_NOT_IN_MEMORY, "File %1 does not exists in memory."},
    {IDS_SAVE_SINGLE_TARGET_FAILED, "Set as single target failed."},
    {IDS_SAVE_STORAGE_REQUIRED, "A data storage name must be entered to save the data!"},
    {IDS_SAVE_STORAGE_IN_MEMORY, "File %1, Storage %2 already exists in memory."},
    {IDS_SAVE_CELL_BLANK_PARAMETERS, "Cell Blank Parameters"},
    {IDS_SAVE_CELL_BLANK_VALUE, "Cell Blank Value"},
    {IDS_SAVE_ANALYST_REQUIRED, "Analyst's name required in GLP Mode."},
    {IDS_SAVE_FILE_ON_DISK, "File %1 already exists on disk."},
    {IDS_SAVE_DATA_SET_CREATED, "Created new data set:  %s."},
    {IDS_SAVE_CELLS_NOT_STORED, "The data of these cells could not be stored:\n%1"},
    {IDS_SAVE_NAMES_USED_UP,
     "Every numbered file name of %1 (001 to 999) is in use.\nChoose where to store the data in the Save "
     "Wizard."},
    {IDS_SAVE_WIZARD_CAPTION, "Save Wizard"},
};

} // namespace

Platform::Resources::ResourceHandle SaveWizardStrings()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticssavewizard"),
                                                            kSaveStrings);
    return &module;
}

QString SaveWizardText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(SaveWizardStrings(), id, out);
    return out;
}

} // namespace Kinetics
