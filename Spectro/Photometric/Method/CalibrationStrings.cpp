#include "Spectro/Photometric/Method/CalibrationStrings.h"

#include "Platform/Resources/Resources.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kCalibrationStrings[] = {
    {IDS_CAL_TITLE, "Calibration Curve"},
    {IDS_CAL_CAPTION, "Calibration"},
    {IDS_CAL_TYPE_LABEL, "Calibration &Type:"},
    {IDS_CAL_FORMULA_LABEL, "&Formula:"},
    {IDS_CAL_COLUMN_NAME_LABEL, "Colu&mn Name:"},
    {IDS_CAL_UNIT_LABEL, "&Unit:"},
    {IDS_CAL_WL1_LABEL, "WL&1:"},
    {IDS_CAL_WL2_LABEL, "WL&2:"},
    {IDS_CAL_WL3_LABEL, "WL&3:"},
    {IDS_CAL_ABS_OF_CONC, "&Abs = f (Conc)"},
    {IDS_CAL_CONC_OF_ABS, "&Conc = f (Abs)"},
    {IDS_CAL_ORDER_LABEL, "&Order of Curve:"},
    {IDS_CAL_ZERO, "&Zero Interception"},
    {IDS_CAL_CONCENTRATION_LABEL, "&STD Concentration"},
    {IDS_CAL_K_ORDER_LABEL, "&Order of Curve:"},
    {IDS_CAL_K0_LABEL, "K0:"},
    {IDS_CAL_K1_LABEL, "K1:"},
    {IDS_CAL_K2_LABEL, "K2:"},
    {IDS_CAL_K3_LABEL, "K3:"},
    {IDS_CAL_NOT_ENOUGH_FOR_FORMULA, "Not enough wavelengths available for the selected formula type."},
    {IDS_CAL_DISCARD_QUESTION,
     "You have not selected enough wavelengths, your settings will be discarded.\nDo you "
     "wish to continue?\""},
    {IDS_CAL_K1_ZERO, "K1 can not be 0 for the first order curve."},
    {IDS_CAL_K1_K2_ZERO, "K1 and K2 can not be 0 at the same time for the second order curve."},
    {IDS_CAL_K1_K2_K3_ZERO, "K1, K2 and K3 can not be 0 at the same time for the third order curve."},
    {IDS_CAL_FIXED_WAVELENGTH, "Fixed Wavelength"},
    {IDS_CAL_RATIO, "Ratio"},
    {IDS_CAL_DIFFERENCE, "Difference"},
    {IDS_CAL_THREE_WAVELENGTH, "3 Wavelength"},
    {IDS_CAL_CONC_OF_ABS_3, "Conc = K3*(Abs)^3 + K2*(Abs)^2 + K1*(Abs) + K0"},
    {IDS_CAL_CONC_OF_ABS_2, "Conc = K2*(Abs)^2 + K1*(Abs) + K0"},
    {IDS_CAL_CONC_OF_ABS_1, "Conc = K1*(Abs) + K0"},
    {IDS_CAL_ABS_OF_CONC_3, "Abs = K3*(Conc)^3 + K2*(Conc)^2 + K1*(Conc) + K0"},
    {IDS_CAL_ABS_OF_CONC_2, "Abs = K2 *(Conc)^2 + K1*(Conc) + K0"},
    {IDS_CAL_ABS_OF_CONC_1, "Abs = K1*(Conc) + K0"},
    {IDS_CAL_FIRST, "1st"},
    {IDS_CAL_SECOND, "2nd"},
    {IDS_CAL_THIRD, "3rd"},
    {IDS_CAL_RAW_TEXT, "There is no standard curve generation for Raw Data."},
    {IDS_CAL_KFACTOR_3, "(Conc) =  K3(unk abs)^3 + K2(unk abs)^2 + K1(unk abs) + K0"},
    {IDS_CAL_KFACTOR_2, "(Conc) =  K2(unk abs)^2 + K1(unk abs) + K0"},
    {IDS_CAL_KFACTOR_1, "(Conc) =  K1(unk abs) + K0"},
    {IDS_CAL_DEFAULT_COLUMN, "Result"},
    {IDS_CAL_ENTER_COLUMN, "Please enter the Column Name or accept the default name."},
    {IDS_CAL_HISTORY, "Calibration Parameters "},
    {IDS_ENTRY_MODIFIED, "modified"},
    {IDS_CAL_SELECTED, "Selected"},
    {IDS_CAL_NOT_SELECTED, "Not Selected"},
    {IDS_CAL_MULTI_POINT, "Multi Point"},
    {IDS_CAL_SINGLE_POINT, "Single Point"},
    {IDS_CAL_KFACTOR, "K Factor"},
    {IDS_CAL_RAW_DATA, "Raw Data"},
    {IDS_CAL_ESTIMATED_SOLUTION, "Estimated Solution"},
    {IDS_CAL_DUPLICATED, "Duplicated column name selected. Please select again."},
    {IDS_CAL_SINGLE_ZERO, "A concentration of 0 is not valid for a single point method."},
    {IDS_CAL_MISSING_WAVELENGTH,
     "You have not selected enough wavelengths. You must select one or more wavelengths."},
    {IDS_CAL_COLUMN_IN_USE,
     "If you select %s type, %s column will be deleted.\nBut the column has been used by "
     "other columns and can not be deleted."},
    {IDS_CAL_ROW_COLUMN, "Column for Cal. Curve"},
    {IDS_CAL_ROW_TYPE, "Cal. Curve Type"},
    {IDS_CAL_ROW_UNIT, "Cal. Curve Unit"},
    {IDS_CAL_ROW_WAVELENGTH, "Selected Wavelength"},
    {IDS_CAL_ROW_EQUATION, "Calibration Equation"},
    {IDS_CAL_ROW_ZERO, "    Zero Interception"},
    {IDS_CAL_ROW_CONCENTRATION, "Concentration"},
    {IDS_CAL_ROW_K0, "    K0"},
    {IDS_CAL_ROW_K1, "    K1"},
    {IDS_CAL_ROW_K2, "    K2"},
    {IDS_CAL_ROW_K3, "    K3"},
};

} // namespace

QString calibrationString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricCalibrationPage"),
                                                             kCalibrationStrings);
    QString text;
    builtIn.findString(id, text);
    return text;
}

} // namespace Photometric
