// The texts of the data manipulation sheet and its pages, by the module's string ids. English is
// the module's own language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

namespace Photometric {

// The pages' templates and the transforms page's controls.
enum : int {
    IDD_ARITHMETIC_PAGE = 22523,
    IDD_TRANSFORMS_PAGE = 22524,
    IDD_DATA_CALCULATION_PAGE = 22525,
    IDC_TR_ADD = 1019,
    IDC_TR_REMOVE = 1020,
    IDC_TR_COLUMN_NAME = 1025,
    IDC_TR_OPERATORS = 1033,
    IDC_TR_EQUATION = 1042,
    IDC_TR_ENTRIES = 1174,
    IDC_TR_SOURCE = 1269,
    IDC_TR_SOURCE_LABEL = 1270,
    IDC_TR_OPERATORS_LABEL = 1279,
    IDC_TR_EQUATION_LABEL = 1280,
    IDC_TR_COLUMN_NAME_LABEL = 5055,
    IDC_TR_ENTRIES_LABEL = 5066,
    // The arithmetic page adds the constant; its entries' label is its own.
    IDC_AR_CONSTANT_LABEL = 1007,
    IDC_AR_CONSTANT = 1158,
    IDC_AR_ENTRIES_LABEL = 5056,
    // The data calculation page: source A's label is its own; source B with its file button.
    IDC_DC_SOURCE_A_LABEL = 1008,
    IDC_DC_SOURCE_B_LABEL = 1009,
    IDC_DC_SOURCE_B = 1026,
    IDC_DC_BROWSE = 1176,
};

enum : UINT {
    IDS_MANIP_SHEET_CAPTION = 22858, // "Manipulation for Unknown"
    IDS_MANIP_SHEET_TITLE = 22659,   // "Manipulation"
    IDS_EQUATION_SYNTAX = 22001,
    IDS_EQUATION_PARENTHESIS = 22002,
    IDS_EQUATION_PARAMETER = 22003,
    IDS_MANIP_NOT_ADDED = 22005,
    IDS_EQUATION_INCOMPLETE = 22690,
    IDS_OPERATOR_RECIPROCAL = 22848,
    IDS_OPERATOR_LOG10 = 22849,
    IDS_OPERATOR_T_TO_ABS = 22850,
    IDS_OPERATOR_ABS_TO_T = 22851,
    IDS_OPERATOR_KM = 22710,
    IDS_TRANSFORM_PREFIX = 22944,
    IDS_ARITHMETIC_PREFIX = 22936,
    IDS_DATA_CALCULATION_PREFIX = 22937,
    IDS_SOURCE_B_MARK = 22008, // "®" between a copied column's name and its number
    IDS_OPERATOR_PLUS = 22702, // to 22705: "+", "-", "*", "/"
    IDS_CHANGE_PARAMETERS = 22674,
    IDS_GLP_COLUMN_USED = 24083,
    IDS_BRACKETED = 24084, // "[%s]"
    IDS_CHANGED = 24085,   // "[%s]->[%s]"

    IDS_ARITHMETIC_PAGE_CAPTION = Spectrum::dialogTextId(IDD_ARITHMETIC_PAGE, 0),
    IDS_DATA_CALCULATION_PAGE_CAPTION = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, 0),
    IDS_TR_PAGE_CAPTION = Spectrum::dialogTextId(IDD_TRANSFORMS_PAGE, 0),
    IDS_TR_COLUMN_NAME_LABEL = Spectrum::dialogTextId(IDD_TRANSFORMS_PAGE, IDC_TR_COLUMN_NAME_LABEL),
    IDS_TR_SOURCE_LABEL = Spectrum::dialogTextId(IDD_TRANSFORMS_PAGE, IDC_TR_SOURCE_LABEL),
    IDS_TR_OPERATORS_LABEL = Spectrum::dialogTextId(IDD_TRANSFORMS_PAGE, IDC_TR_OPERATORS_LABEL),
    IDS_TR_EQUATION_LABEL = Spectrum::dialogTextId(IDD_TRANSFORMS_PAGE, IDC_TR_EQUATION_LABEL),
    IDS_TR_ENTRIES_LABEL = Spectrum::dialogTextId(IDD_TRANSFORMS_PAGE, IDC_TR_ENTRIES_LABEL),
    IDS_TR_ADD = Spectrum::dialogTextId(IDD_TRANSFORMS_PAGE, IDC_TR_ADD),
    IDS_TR_REMOVE = Spectrum::dialogTextId(IDD_TRANSFORMS_PAGE, IDC_TR_REMOVE),
    IDS_AR_COLUMN_NAME_LABEL = Spectrum::dialogTextId(IDD_ARITHMETIC_PAGE, IDC_TR_COLUMN_NAME_LABEL),
    IDS_AR_SOURCE_LABEL = Spectrum::dialogTextId(IDD_ARITHMETIC_PAGE, IDC_TR_SOURCE_LABEL),
    IDS_AR_CONSTANT_LABEL = Spectrum::dialogTextId(IDD_ARITHMETIC_PAGE, IDC_AR_CONSTANT_LABEL),
    IDS_AR_OPERATORS_LABEL = Spectrum::dialogTextId(IDD_ARITHMETIC_PAGE, IDC_TR_OPERATORS_LABEL),
    IDS_AR_EQUATION_LABEL = Spectrum::dialogTextId(IDD_ARITHMETIC_PAGE, IDC_TR_EQUATION_LABEL),
    IDS_AR_ENTRIES_LABEL = Spectrum::dialogTextId(IDD_ARITHMETIC_PAGE, IDC_AR_ENTRIES_LABEL),
    IDS_AR_ADD = Spectrum::dialogTextId(IDD_ARITHMETIC_PAGE, IDC_TR_ADD),
    IDS_AR_REMOVE = Spectrum::dialogTextId(IDD_ARITHMETIC_PAGE, IDC_TR_REMOVE),
    IDS_DC_COLUMN_NAME_LABEL = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, IDC_TR_COLUMN_NAME_LABEL),
    IDS_DC_SOURCE_A_LABEL = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, IDC_DC_SOURCE_A_LABEL),
    IDS_DC_SOURCE_B_LABEL = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, IDC_DC_SOURCE_B_LABEL),
    IDS_DC_BROWSE = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, IDC_DC_BROWSE),
    IDS_DC_OPERATORS_LABEL = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, IDC_TR_OPERATORS_LABEL),
    IDS_DC_EQUATION_LABEL = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, IDC_TR_EQUATION_LABEL),
    IDS_DC_ENTRIES_LABEL = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, IDC_AR_ENTRIES_LABEL),
    IDS_DC_ADD = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, IDC_TR_ADD),
    IDS_DC_REMOVE = Spectrum::dialogTextId(IDD_DATA_CALCULATION_PAGE, IDC_TR_REMOVE),
};

// One of the sheet's texts: the module's language library, else the built-in English text (the
// method sheet's and the method model's texts included).
QString manipString(UINT id);

} // namespace Photometric
