#include "Spectro/Photometric/Method/FormulaPageStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kFormulaStrings[] = {
    {IDS_FA_CAPTION, "Factor"},
    {IDS_FA_COLUMN_NAME_LABEL, "Column &Name:"},
    {IDS_FA_VALUE_LABEL, "&Value:"},
    {IDS_FA_BATCH, "&Batch Table Factors"},
    {IDS_FA_ENTRIES_LABEL, "&Entries:"},
    {IDS_FA_ADD, "&Add"},
    {IDS_FA_REMOVE, "&Remove"},
    {IDS_FA_CLOSE, "&Close"},
    {IDS_FACTOR_PREFIX, "FACTOR"},
    {IDS_PF_CAPTION, "Pass/Fail"},
    {IDS_PF_COLUMN_NAME_LABEL, "Column &Name:"},
    {IDS_PF_PASSED_LABEL, "&Passed Text:"},
    {IDS_PF_FAILED_LABEL, "Failed &Text:"},
    {IDS_PF_FACTORS, "&Factors..."},
    {IDS_PF_EQUATION_LABEL, "&Equation:"},
    {IDS_PF_CLEAR, "C&lear"},
    {IDS_PF_BUILD_GROUP, "Build  (double click to add an item to equation)"},
    {IDS_PF_COLUMNS_LABEL, "&Columns:"},
    {IDS_PF_OPERATORS_LABEL, "&Operators:"},
    {IDS_PF_ENTRIES_LABEL, "Entrie&s:"},
    {IDS_PF_ADD, "&Add"},
    {IDS_PF_REMOVE, "&Remove"},
    {IDS_PF_CIRCULAR,
     "This equation cannot be calculated. This equation either directly or indirectly refers "
     "to itself, creating a circular reference."},
    {IDS_PF_SAME_TEXTS, "Pass Text and Fail Text can not be the same."},
    {IDS_PF_ENTER_PASS_TEXT, "Please enter the text for pass."},
    {IDS_PF_ENTER_FAIL_TEXT, "Please enter the text for fail."},
    {IDS_PF_PASS, "Pass"},
    {IDS_PF_FAIL, "Fail"},
    {IDS_PF_TITLE, "Pass Fail"},
    {IDS_PF_NAME_ROW, "Pass/Fail  Name"},
    {IDS_PF_EQUATION_ROW, "    Pass/Fail Equation"},
    {IDS_PF_PREFIX, "PF"},
    {IDS_PF_ADDED, "Added %s [%s]"},
    {IDS_PF_MODIFIED, "Modified %s [%s]->[%s]"},
    {IDS_PF_DELETED, "Deleted %s Column"},
    {IDS_PF_BLANK_COLUMN,
     "A column name that includes one or more space characters cannot be used in Equation."},
    {IDS_EQ_TYPE_LABEL, "&Type:"},
    {IDS_EQ_COLUMN_NAME_LABEL, "Column &Name:"},
    {IDS_EQ_UNITS_LABEL, "&Units: "},
    {IDS_EQ_FACTORS, "&Factors..."},
    {IDS_EQ_EQUATION_LABEL, "&Equation:"},
    {IDS_EQ_CLEAR, "C&lear"},
    {IDS_EQ_BUILD_GROUP, "Build  (double click to add an item to equation)"},
    {IDS_EQ_COLUMNS_LABEL, "&Columns:"},
    {IDS_EQ_OPERATORS_LABEL, "&Operators:"},
    {IDS_EQ_ENTRIES_LABEL, "Entrie&s:"},
    {IDS_EQ_ADD, "&Add"},
    {IDS_EQ_REMOVE, "&Remove"},
    {IDS_EQ_NOT_WAVELENGTH, "Only wavelength columns are allowed for 3 wavelength equation."},
    {IDS_EQ_AREA, "Area"},
    {IDS_EQ_NOT_RANGE, "Wavelength type has to be \"range\"."},
    {IDS_EQ_CUSTOM, "Custom"},
    {IDS_EQ_TO_ABSORBANCE, "T%->Abs"},
    {IDS_EQ_TO_TRANSMITTANCE, "Abs->T%"},
    {IDS_EQ_EQUATION_ROW, "Equation"},
    {IDS_EQ_UNITS_ROW, "Units"},
    {IDS_EQ_PREFIX, "EQU"},
    {IDS_EQ_NAME_ROW, "Equation Name"},
};

} // namespace

QString formulaString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricFormulaPages"),
                                                             kFormulaStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    if (text.isEmpty())
        text = manipString(id);
    return text;
}

} // namespace Photometric
