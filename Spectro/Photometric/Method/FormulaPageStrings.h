// The texts of the factors dialog, the pass/fail page and the equations page, by the module's string
// ids. English is the module's own language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

namespace Photometric {

// The factors dialog's template and its controls.
enum : int {
    IDD_FACTORS_DIALOG = 22541,
    IDC_FA_VALUE = 1013,
    IDC_FA_ADD = 1019,
    IDC_FA_REMOVE = 1020,
    IDC_FA_BATCH = 1024,
    IDC_FA_COLUMN_NAME = 1025,
    IDC_FA_ENTRIES = 1174,
    IDC_FA_VALUE_LABEL = 1253,
    IDC_FA_COLUMN_NAME_LABEL = 5055,
    IDC_FA_ENTRIES_LABEL = 5056,
};

// The pass/fail page's template and its controls.
enum : int {
    IDD_PASS_FAIL_PAGE = 22510,
    IDC_PF_ADD = 1019,
    IDC_PF_REMOVE = 1020,
    IDC_PF_COLUMN_NAME = 1025,
    IDC_PF_CLEAR = 1034,
    IDC_PF_EQUATION = 1042,
    IDC_PF_FAILED_TEXT = 1045,
    IDC_PF_ENTRIES = 1174,
    IDC_PF_PASSED_LABEL = 1235,
    IDC_PF_FAILED_LABEL = 1236,
    IDC_PF_COLUMNS_LABEL = 1270,
    IDC_PF_PASSED_TEXT = 1278,
    IDC_PF_OPERATORS_LABEL = 1279,
    IDC_PF_EQUATION_LABEL = 1280,
    IDC_PF_BUILD_GROUP = 1290, // the group box has no id of its own in the template
    IDC_PF_FACTORS = 5023,
    IDC_PF_OPERATORS = 5033,
    IDC_PF_COLUMNS = 5034,
    IDC_PF_COLUMN_NAME_LABEL = 5055,
    IDC_PF_ENTRIES_LABEL = 5056,
};

// The equations page's template and its controls.
enum : int {
    IDD_EQUATIONS_PAGE = 22509,
    IDC_EQ_ADD = 1019,
    IDC_EQ_REMOVE = 1020,
    IDC_EQ_COLUMN_NAME = 1025,
    IDC_EQ_EQUATION = 1030,
    IDC_EQ_CLEAR = 1034,
    IDC_EQ_UNITS = 1044,
    IDC_EQ_ENTRIES = 1174,
    IDC_EQ_TYPE = 1260,
    IDC_EQ_FACTORS = 5023,
    IDC_EQ_OPERATORS = 5033,
    IDC_EQ_COLUMNS = 5034,
    // The labels and the group have no ids of their own in the template.
    IDC_EQ_UNITS_LABEL = 1254,
    IDC_EQ_TYPE_LABEL = 1261,
    IDC_EQ_COLUMNS_LABEL = 1270,
    IDC_EQ_OPERATORS_LABEL = 1279,
    IDC_EQ_EQUATION_LABEL = 1280,
    IDC_EQ_BUILD_GROUP = 1290,
    IDC_EQ_COLUMN_NAME_LABEL = 5055,
    IDC_EQ_ENTRIES_LABEL = 5056,
};

enum : UINT {
    IDS_FA_CAPTION = Spectrum::dialogTextId(IDD_FACTORS_DIALOG, 0),
    IDS_FA_COLUMN_NAME_LABEL = Spectrum::dialogTextId(IDD_FACTORS_DIALOG, IDC_FA_COLUMN_NAME_LABEL),
    IDS_FA_VALUE_LABEL = Spectrum::dialogTextId(IDD_FACTORS_DIALOG, IDC_FA_VALUE_LABEL),
    IDS_FA_BATCH = Spectrum::dialogTextId(IDD_FACTORS_DIALOG, IDC_FA_BATCH),
    IDS_FA_ENTRIES_LABEL = Spectrum::dialogTextId(IDD_FACTORS_DIALOG, IDC_FA_ENTRIES_LABEL),
    IDS_FA_ADD = Spectrum::dialogTextId(IDD_FACTORS_DIALOG, IDC_FA_ADD),
    IDS_FA_REMOVE = Spectrum::dialogTextId(IDD_FACTORS_DIALOG, IDC_FA_REMOVE),
    IDS_FA_CLOSE = Spectrum::dialogTextId(IDD_FACTORS_DIALOG, 1),
    IDS_FACTOR_PREFIX = 22916, // "FACTOR"

    IDS_PF_CAPTION = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, 0),
    IDS_PF_COLUMN_NAME_LABEL = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_COLUMN_NAME_LABEL),
    IDS_PF_PASSED_LABEL = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_PASSED_LABEL),
    IDS_PF_FAILED_LABEL = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_FAILED_LABEL),
    IDS_PF_FACTORS = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_FACTORS),
    IDS_PF_EQUATION_LABEL = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_EQUATION_LABEL),
    IDS_PF_CLEAR = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_CLEAR),
    IDS_PF_BUILD_GROUP = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_BUILD_GROUP),
    IDS_PF_COLUMNS_LABEL = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_COLUMNS_LABEL),
    IDS_PF_OPERATORS_LABEL = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_OPERATORS_LABEL),
    IDS_PF_ENTRIES_LABEL = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_ENTRIES_LABEL),
    IDS_PF_ADD = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_ADD),
    IDS_PF_REMOVE = Spectrum::dialogTextId(IDD_PASS_FAIL_PAGE, IDC_PF_REMOVE),
    IDS_PF_CIRCULAR = 22712,
    IDS_PF_SAME_TEXTS = 22725,
    IDS_PF_ENTER_PASS_TEXT = 22745,
    IDS_PF_ENTER_FAIL_TEXT = 22746,
    IDS_PF_PASS = 22747,
    IDS_PF_FAIL = 22748,
    IDS_PF_TITLE = 22771,
    IDS_PF_NAME_ROW = 22833,
    IDS_PF_EQUATION_ROW = 22834,
    IDS_PF_PREFIX = 22925,   // "PF"
    IDS_PF_ADDED = 24086,    // "Added %s [%s]"
    IDS_PF_MODIFIED = 24087, // "Modified %s [%s]->[%s]"
    IDS_PF_DELETED = 24088,  // "Deleted %s Column"
    IDS_PF_BLANK_COLUMN = 24119,

    IDS_EQ_TYPE_LABEL = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_TYPE_LABEL),
    IDS_EQ_COLUMN_NAME_LABEL = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_COLUMN_NAME_LABEL),
    IDS_EQ_UNITS_LABEL = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_UNITS_LABEL),
    IDS_EQ_FACTORS = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_FACTORS),
    IDS_EQ_EQUATION_LABEL = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_EQUATION_LABEL),
    IDS_EQ_CLEAR = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_CLEAR),
    IDS_EQ_BUILD_GROUP = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_BUILD_GROUP),
    IDS_EQ_COLUMNS_LABEL = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_COLUMNS_LABEL),
    IDS_EQ_OPERATORS_LABEL = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_OPERATORS_LABEL),
    IDS_EQ_ENTRIES_LABEL = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_ENTRIES_LABEL),
    IDS_EQ_ADD = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_ADD),
    IDS_EQ_REMOVE = Spectrum::dialogTextId(IDD_EQUATIONS_PAGE, IDC_EQ_REMOVE),
    IDS_EQ_NOT_WAVELENGTH = 22004,
    IDS_EQ_AREA = 22694,
    IDS_EQ_NOT_RANGE = 22695,
    IDS_EQ_CUSTOM = 22697,
    IDS_EQ_TO_ABSORBANCE = 22710, // "T%->Abs"
    IDS_EQ_TO_TRANSMITTANCE = 22711,
    IDS_EQ_EQUATION_ROW = 22830,
    IDS_EQ_UNITS_ROW = 22740,
    IDS_EQ_PREFIX = 22912, // "EQU"
    IDS_EQ_NAME_ROW = 24998,
};

// One of the texts: the module's language library, else the built-in English text (the method
// sheet's, the manipulation sheet's and the method model's texts included).
QString formulaString(UINT id);

} // namespace Photometric
