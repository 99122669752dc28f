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
