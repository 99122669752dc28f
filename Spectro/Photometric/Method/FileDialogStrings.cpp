#include "Spectro/Photometric/Method/FileDialogStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kFileDialogStrings[] = {
    {IDS_COLUMN_SELECT, "Column Select"},
    {IDS_FILE_CONTENT, "File Content"},
    {IDS_NOT_APPLICABLE, "Not Applicable"},
    {IDS_FILE_ACCESS_ERROR, "An error occurred while trying to access the file."},
    {IDS_LIST_PARAMETER, "Parameter"},
    {IDS_LIST_SETTING, "Setting"},
    {IDS_LIST_DATA, "Data"},
    {IDS_FILE_SAMPLE_TABLE, "Sample Table"},
    {IDS_ROW_WAVELENGTH, "Wavelength:"},
    {IDS_ROW_WL_TYPE, "Wavelength Type:"},
    {IDS_ROW_EQ_NAME, "Equation Name"},
    {IDS_ROW_EQUATION, "Equation:"},
    {IDS_ROW_PF_NAME, "Pass/Fail  Name"},
    {IDS_ROW_PF_EQUATION, "    Pass/Fail Equation"},
    {IDS_ROW_FACTOR_NAME, "Factor Name"},
    {IDS_ROW_FACTOR_VALUE, "Factor Value"},
    {IDS_ROW_CAL_COLUMN, "Column for Cal. Curve"},
    {IDS_ROW_CAL_TYPE, "Cal. Curve Type"},
    {IDS_ROW_CAL_UNIT, "Cal. Curve Unit"},
    {IDS_ROW_CAL_WAVELENGTH, "Selected Wavelength"},
    {IDS_ROW_CAL_EQUATION, "Calibration Equation"},
    {IDS_ROW_CHI_SQUARED, "Chi Squared"},
    {IDS_ROW_R_SQUARED, "R  Squared"},
    {IDS_ROW_ZERO, "Zero Interception"},
    {IDS_ROW_STD_DEVIATION, "Standard Deviation"},
    {IDS_ROW_CONCENTRATION, "Concentration"},
    {IDS_ROW_K0, "K0"},
    {IDS_ROW_K1, "K1"},
    {IDS_ROW_K2, "K2"},
    {IDS_ROW_K3, "K3"},
    {IDS_RANGE_VALUE, "%s nm  to  %s nm"},
    {IDS_FILE_PROPERTIES, "File Properties"},
    {IDS_SUMMARY_CAPTION, "File Summary"},
    {IDS_HISTORY_CAPTION, "History"},
    {IDS_METHOD_CAPTION, "Method"},
    {IDS_LABEL_SOFTWARE, "Software Name:"},
    {IDS_LABEL_VERSION, "Version:"},
    {IDS_LABEL_MODE, "Mode:"},
    {IDS_LABEL_FILENAME, "&Filename:"},
    {IDS_WIZARD_LABEL_FILENAME, "Fi&lename:"},
    {IDS_LABEL_DATE_TIME, "Date/Time:"},
    {IDS_LABEL_TITLE, "&Title:"},
    {IDS_LABEL_ANALYST, "&Analyst:"},
    {IDS_LABEL_COMMENTS, "&Comments:"},
    {IDS_LABEL_INSTRUMENT_NAME, "Instrument Name:"},
    {IDS_LABEL_INSTRUMENT_TYPE, "Instrument Type:"},
    {IDS_LABEL_MODEL, "&Model (S/N):"},
    {IDS_LABEL_COMPANY, "C&ompany:"},
    {IDS_LABEL_GLP, "GLP Compliant:"},
    {IDS_GLP_YES, "Yes"},
    {IDS_GLP_NO, "No"},
    {IDS_NEW_FILENAME, "New Filename"},
    {IDS_EXTENSION_MUST_BE_UNK,
     "Invalid File Extention specified. In these condition, File Extention must be 'UNK'."},
    {IDS_EXTENSION_MUST_BE_PHO,
     "Invalid File Extention specified. In these condition, File Extention must be 'PHO'."},
    {IDS_OVERWRITE_QUESTION, "File '%s' Already Exists on Disk.\nDo you wish to Overwrite?"},
    {IDS_NO_OVERWRITE_RIGHT, "You can not overwrite an existing file under current rights."},
    {IDS_OPEN_TITLE, "Open Photometric File"},
    {IDS_PREVIEW, "&Preview"},
    {IDS_SELECT_FILE_FIRST, "You must first select a file."},
    {IDS_FILE_OPEN_ERROR, "An error occurred while trying to access the indicated file."},
    {IDS_SELECT_TITLE, "File Select"},
    {IDS_CONTENTS_BUTTON, "Contents..."},
    {IDS_ALREADY_OPENED, "This file is already opened. Please select another file."},
    {IDS_KIND_NOT_SUPPORTED, "This type of data file is not supported by this feature."},
    {IDS_VERSION_NOT_SUPPORTED,
     "This file is of a version not supported by the current version of this program."},
    {IDS_FORMAT_NOT_RECOGNIZED, "This file is of a format not recognized by this program."},
    {IDS_PREVIOUS_PACKAGE_FILE,
     "This file was created by a previous Tessarin software program.\nPrevious data "
     "files are not supported by this feature."},
    {IDS_SAVE_AS_TITLE, "Save As"},
    {IDS_SAVE_AS_TEMPLATE, "Save &As Template"},
    {IDS_EXPLANATION, "Explanation"},
    {IDS_SAVES_STANDARDS_AND_SAMPLES, "Saves the standard and sample tables."},
    {IDS_SAVES_STANDARDS, "Saves the standard table."},
    {IDS_SAVES_SAMPLES, "Saves the sample table."},
    {IDS_SAVES_METHOD, "Saves the method."},
    {IDS_SAVES_TABLE_AS_TEXT, "Saves the active table as text."},
    {IDS_SAVE_OVERWRITE_QUESTION, "File %s Already Exists on Disk.\nDo you wish to Overwrite?"},
    {IDS_NAME_TIME_FORMAT, "%y%m%d_%H%M%S"},
    {IDS_NAME_PREFIX, "File_"},
    {IDS_FILE_NAME_INPUT_CAPTION, "File Properties"},
    {IDS_FILE_NAME_EXPLANATION,
     "New file name must be specified because of automatic file saving system.\nBut if you are creating a "
     "method "
     "file (not a data file), click on OK button now. If you click on Cancel button, your operation will be "
     "canceled."},
    {IDS_WIZARD_FILE_EXPLANATION,
     "When you create a Method file or a Standard file (not a Data file),\nplease click the Finish button "
     "now!\nYou "
     "can edit some properties of this page later in File > Properties > Summary Tab."},
    {IDS_WIZARD_FILE_EXPLANATION2, "Method Property Sheet will be displayed when the Finish button is "
                                   "clicked.\nIf you need to use advanced "
                                   "parameters of Photometric such as Equations, Pass/Fail,  Instrument and "
                                   "Attachments. Please set up these "
                                   "pages."},
};

} // namespace

QString fileDialogString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricFileDialogs"),
                                                             kFileDialogStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    if (text.isEmpty())
        text = sheetString(id);
    return text;
}

} // namespace Photometric
