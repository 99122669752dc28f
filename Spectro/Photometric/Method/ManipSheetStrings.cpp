#include "Spectro/Photometric/Method/ManipSheetStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kManipStrings[] = {
    {IDS_MANIP_SHEET_CAPTION, "Manipulation for Unknown"},
    {IDS_MANIP_SHEET_TITLE, "Manipulation"},
    {IDS_EQUATION_SYNTAX, "Syntax error"},
    {IDS_EQUATION_PARENTHESIS, "Parenthesis mismatch"},
    {IDS_EQUATION_PARAMETER, "Invalid equation parameter"},
    {IDS_MANIP_NOT_ADDED,
     "The changes you just made have not been added to the table. Do you want to continue?"},
    {IDS_EQUATION_INCOMPLETE, "Please enter a complete equation."},
    {IDS_OPERATOR_RECIPROCAL, "1/Y"},
    {IDS_OPERATOR_LOG10, "Log10"},
    {IDS_OPERATOR_T_TO_ABS, "T%->Abs"},
    {IDS_OPERATOR_ABS_TO_T, "Abs->T%"},
    {IDS_OPERATOR_KM, "KM"},
    {IDS_TRANSFORM_PREFIX, "TRANSFORM"},
    {IDS_CHANGE_PARAMETERS,
     "You are about to change the parameters of the selected column.\nDo you want to continue?"},
    {IDS_GLP_COLUMN_USED,
     "The selected column has already been used. Please enter a new name, when GLP mode is on."},
    {IDS_BRACKETED, "[%s]"},
    {IDS_CHANGED, "[%s]->[%s]"},
    {IDS_ARITHMETIC_PAGE_CAPTION, "Arithmetic"},
    {IDS_DATA_CALCULATION_PAGE_CAPTION, "Data Calculation"},
    {IDS_TR_PAGE_CAPTION, "Transforms"},
    {IDS_TR_COLUMN_NAME_LABEL, "Column &Name:"},
    {IDS_TR_SOURCE_LABEL, "&Source Column:"},
    {IDS_TR_OPERATORS_LABEL, "&Operators:"},
    {IDS_TR_EQUATION_LABEL, "Equation:"},
    {IDS_TR_ENTRIES_LABEL, "En&tries:"},
    {IDS_TR_ADD, "&Add"},
    {IDS_TR_REMOVE, "&Remove"},
    {IDS_ARITHMETIC_PREFIX, "ARITH"},
    {IDS_OPERATOR_PLUS, "+"},
    {IDS_OPERATOR_PLUS + 1, "-"},
    {IDS_OPERATOR_PLUS + 2, "*"},
    {IDS_OPERATOR_PLUS + 3, "/"},
    {IDS_AR_COLUMN_NAME_LABEL, "Column &Name:"},
    {IDS_AR_SOURCE_LABEL, "&Source Column:"},
    {IDS_AR_CONSTANT_LABEL, "&Constant:"},
    {IDS_AR_OPERATORS_LABEL, "&Operators:"},
    {IDS_AR_EQUATION_LABEL, "Equation:"},
    {IDS_AR_ENTRIES_LABEL, "En&tries:"},
    {IDS_AR_ADD, "&Add"},
    {IDS_AR_REMOVE, "&Remove"},
    {IDS_DATA_CALCULATION_PREFIX, "DATACALC"},
    {IDS_SOURCE_B_MARK, "\u00ae"},
    {IDS_DC_COLUMN_NAME_LABEL, "Column &Name:"},
    {IDS_DC_SOURCE_A_LABEL, "&Source A:"},
    {IDS_DC_SOURCE_B_LABEL, "Source &B:"},
    {IDS_DC_BROWSE, "..."},
    {IDS_DC_OPERATORS_LABEL, "&Operators:"},
    {IDS_DC_EQUATION_LABEL, "Equation:"},
    {IDS_DC_ENTRIES_LABEL, "En&tries:"},
    {IDS_DC_ADD, "&Add"},
    {IDS_DC_REMOVE, "&Remove"},
};

} // namespace

QString manipString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricManipulation"),
                                                             kManipStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    if (text.isEmpty())
        text = sheetString(id);
    return text;
}

} // namespace Photometric
