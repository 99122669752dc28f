// The texts of the file properties sheet and of the two file browsers (column selection and file
// content), by the module's string ids. English is the module's own language; a language library
// registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

namespace Photometric {

// The browsers' template and its controls.
enum : int {
    IDD_FILE_DETAIL = 22519,
    IDC_FILE_TREE = 1035,
    IDC_FILE_PARAMETERS = 5006,
    IDC_FILE_DATA = 1173,
};

// The file dialogs' own areas, the new-name dialog and the wizard's file page.
enum : int {
    IDD_OPEN_AREA = 22539,
    IDD_SELECT_AREA = 22518,
    IDD_SAVE_AREA = 22514,
    IDD_FILE_NAME_INPUT = 24108,
    IDD_WIZARD_FILE = 24104,
    IDC_AREA_GROUP = 1119,
    IDC_PREVIEW = 5007,
    IDC_SAVE_AS_TEMPLATE = 1023,
    IDC_EXPLANATION = 1028,
    IDC_EXPLANATION_TEXT = 5115,
    IDC_EXPLANATION_TEXT2 = 5116,
    IDC_NAME_ICON = 1000,
};

// The file properties sheet's templates and controls (labels carry ids of their own).
enum : int {
    IDD_FILE_SUMMARY = 22526,
    IDD_FILE_HISTORY = 22527,
    IDD_FILE_METHOD = 22559,
    IDC_SUMMARY_SOFTWARE = 5101,
    IDC_SUMMARY_VERSION = 5102,
    IDC_SUMMARY_MODE = 1140,
    IDC_SUMMARY_FILENAME = 1135,
    IDC_SUMMARY_DATE_TIME = 1136,
    IDC_SUMMARY_TITLE = 1182,
    IDC_SUMMARY_ANALYST = 1142,
    IDC_SUMMARY_COMMENTS = 1185,
    IDC_SUMMARY_INSTRUMENT_NAME = 1138,
    IDC_SUMMARY_INSTRUMENT_TYPE = 1139,
    IDC_SUMMARY_MODEL = 5096,
    IDC_SUMMARY_COMPANY = 1137,
    IDC_SUMMARY_GLP = 5063,
    IDC_HISTORY_LIST = 5070,
    IDC_METHOD_PLACEHOLDER = 5091,
    IDC_METHOD_TEXT = 3534,
};

enum : UINT {
    // The browsers (24940-24949 are theirs).
    IDS_COLUMN_SELECT = 22662,
    IDS_FILE_CONTENT = 22663,
    IDS_NOT_APPLICABLE = 22650,
    IDS_FILE_ACCESS_ERROR = 22844,
    IDS_LIST_PARAMETER = 22886,
    IDS_LIST_SETTING = 22887,
    IDS_LIST_DATA = 22598,
    IDS_FILE_SAMPLE_TABLE = 24940, // the tree's item of the sample table
    // Parameter rows.
    IDS_ROW_WL_NAME = 22787,
    IDS_ROW_WAVELENGTH = 22997,
    IDS_ROW_WL_TYPE = 22996,
    IDS_ROW_EQ_NAME = 22829,
    IDS_ROW_EQUATION = 22998,
    IDS_ROW_PF_NAME = 22833,
    IDS_ROW_PF_EQUATION = 22834,
    IDS_ROW_FACTOR_NAME = 22831,
    IDS_ROW_FACTOR_VALUE = 22832,
    IDS_ROW_CAL_COLUMN = 22799,
    IDS_ROW_CAL_TYPE = 22801,
    IDS_ROW_CAL_UNIT = 22800,
    IDS_ROW_CAL_WAVELENGTH = 22803,
    IDS_ROW_CAL_EQUATION = 22821,
    IDS_ROW_CHI_SQUARED = 22811,
    IDS_ROW_R_SQUARED = 22812,
    IDS_ROW_ZERO = 22813,
    IDS_ROW_STD_DEVIATION = 22814,
    IDS_ROW_CONCENTRATION = 22804,
    IDS_ROW_K0 = 22815,
    IDS_ROW_K1 = 22816,
    IDS_ROW_K2 = 22817,
    IDS_ROW_K3 = 22818,
    IDS_ROW_RANGE = 22785,
    IDS_RANGE_VALUE = 24941, // "%s nm  to  %s nm"

    // The file properties sheet.
    IDS_FILE_PROPERTIES = 22651,
    IDS_SUMMARY_CAPTION = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 0),
    IDS_HISTORY_CAPTION = Spectrum::dialogTextId(IDD_FILE_HISTORY, 0),
    IDS_METHOD_CAPTION = Spectrum::dialogTextId(IDD_FILE_METHOD, 0),
    IDS_LABEL_SOFTWARE = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 1),
    IDS_LABEL_VERSION = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 2),
    IDS_LABEL_MODE = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 3),
    IDS_LABEL_FILENAME = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 4),
    IDS_LABEL_DATE_TIME = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 5),
    IDS_LABEL_TITLE = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 6),
    IDS_LABEL_ANALYST = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 7),
    IDS_LABEL_COMMENTS = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 8),
    IDS_LABEL_INSTRUMENT_NAME = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 9),
    IDS_LABEL_INSTRUMENT_TYPE = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 10),
    IDS_LABEL_MODEL = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 11),
    IDS_LABEL_COMPANY = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 12),
    IDS_LABEL_GLP = Spectrum::dialogTextId(IDD_FILE_SUMMARY, 13),
    IDS_GLP_YES = 22682,
    IDS_GLP_NO = 22686,
    IDS_NEW_FILENAME = 24064,
    IDS_EXTENSION_MUST_BE_UNK = 24073,
    IDS_EXTENSION_MUST_BE_PHO = 24074,
    IDS_OVERWRITE_QUESTION = 24075, // "%s": the file's name
    IDS_NO_OVERWRITE_RIGHT = 22011,

    // The file dialogs.
    IDS_OPEN_TITLE = 22649,
    IDS_PREVIEW = Spectrum::dialogTextId(IDD_OPEN_AREA, IDC_PREVIEW),
    IDS_SELECT_FILE_FIRST = 22806,
    IDS_FILE_OPEN_ERROR = 22603,
    IDS_SELECT_TITLE = 22661,
    IDS_CONTENTS_BUTTON = 22888,
    IDS_ALREADY_OPENED = 22672,
    IDS_KIND_NOT_SUPPORTED = 22810,
    IDS_VERSION_NOT_SUPPORTED = 22845,
    IDS_FORMAT_NOT_RECOGNIZED = 22861,
    IDS_PREVIOUS_PACKAGE_FILE = 22862,
    IDS_SAVE_AS_TITLE = 22600,
    IDS_SAVE_AS_TEMPLATE = Spectrum::dialogTextId(IDD_SAVE_AREA, IDC_SAVE_AS_TEMPLATE),
    IDS_EXPLANATION = Spectrum::dialogTextId(IDD_SAVE_AREA, IDC_EXPLANATION),
    IDS_SAVES_STANDARDS_AND_SAMPLES = 22540,
    IDS_SAVES_STANDARDS = 22541,
    IDS_SAVES_SAMPLES = 22542,
    IDS_SAVES_METHOD = 22543,
    IDS_SAVES_TABLE_AS_TEXT = 22545,
    IDS_SAVE_OVERWRITE_QUESTION = 24111, // "%s": the file's path
    // The new-name dialog and the wizard's file page.
    IDS_NAME_TIME_FORMAT = 24058, // strftime's form
    IDS_NAME_PREFIX = 24059,
    IDS_FILE_NAME_INPUT_CAPTION = Spectrum::dialogTextId(IDD_FILE_NAME_INPUT, 0),
    IDS_FILE_NAME_EXPLANATION = 24077,
    IDS_WIZARD_FILE_EXPLANATION = 24071,
    IDS_WIZARD_FILE_EXPLANATION2 = 24072,
    // The wizard page's file name label: Alt+F is the wizard's Finish.
    IDS_WIZARD_LABEL_FILENAME = Spectrum::dialogTextId(IDD_WIZARD_FILE, 4),
};

// One of these texts: the module's language library, else the built-in English text (the method
// sheet's and the model's texts included).
QString fileDialogString(UINT id);

} // namespace Photometric
