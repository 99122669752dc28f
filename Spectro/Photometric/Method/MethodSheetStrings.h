// The texts of the photometric method sheet and its pages, by the module's string ids. English is
// the module's own language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

namespace Photometric {

// The wavelength page's template and its controls.
enum : int {
    IDD_WAVELENGTH_PAGE = 22507,
    IDC_WL_TYPE = 1012,
    IDC_WL_ADD = 1019,
    IDC_WL_REMOVE = 1020,
    IDC_WL_COLUMN_NAME = 1025,
    IDC_WL_ENTRIES = 1174,
    IDC_WL_START_LABEL = 1401,
    IDC_WL_END_LABEL = 1402,
    IDC_WL_START = 1403,
    IDC_WL_END = 1404,
    IDC_WL_RANGE_LABEL = 1405,
    IDC_WL_RANGE = 1406,
    // Labels of the controls that have none of their own in the template.
    IDC_WL_TYPE_LABEL = 1411,
    IDC_WL_COLUMN_NAME_LABEL = 1412,
    IDC_WL_ENTRIES_LABEL = 1413,
};

// The summary page's template and its controls.
enum : int {
    IDD_SUMMARY_PAGE = 22521,
    IDC_SU_TITLE = 1136,
    IDC_SU_COMPANY = 1137,
    IDC_SU_CREATED_TIME = 1140,
    IDC_SU_CREATED_DATE = 1141,
    IDC_SU_ANALYST = 1142,
    IDC_SU_TABS = 1158,
    // Labels of the controls that have none of their own in the template.
    IDC_SU_CREATED_LABEL = 5087,
    IDC_SU_TITLE_LABEL = 5088,
};

enum : UINT {
    IDS_METHOD_SHEET_CAPTION = 22635, // "Photometric Method"
    IDS_SHEET_CLOSE = 22648,          // "Close"
    IDS_WIZARD_TITLE = 24970,         // "Photometric Method Wizard -[%s]"
    IDS_PAGE_CALIBRATION = 24971,
    IDS_PAGE_STANDARDS_PARAMS = 24972,
    IDS_PAGE_SAMPLES_PARAMS = 24973,
    IDS_PAGE_FILE = 24974,
    IDS_PAGE_EQUATIONS = 22770,
    IDS_PAGE_PASS_FAIL = 24975,
    IDS_PAGE_SUMMARY = 24976,
    IDS_SU_CREATED_LABEL = Spectrum::dialogTextId(IDD_SUMMARY_PAGE, IDC_SU_CREATED_LABEL),
    IDS_SU_TITLE_LABEL = Spectrum::dialogTextId(IDD_SUMMARY_PAGE, IDC_SU_TITLE_LABEL),
    IDS_SU_SAMPLE_PREPARATIONS_ROW = 22767,
    IDS_SU_TITLE_ROW = 24997,
    IDS_COLUMN_PURE_NUMBER = 22720,
    IDS_COLUMN_CHARACTERS = 24100,

    // The wavelength page.
    IDS_WL_PAGE_CAPTION = Spectrum::dialogTextId(IDD_WAVELENGTH_PAGE, 0),
    IDS_WL_TYPE_LABEL = Spectrum::dialogTextId(IDD_WAVELENGTH_PAGE, IDC_WL_TYPE_LABEL),
    IDS_WL_COLUMN_NAME_LABEL = Spectrum::dialogTextId(IDD_WAVELENGTH_PAGE, IDC_WL_COLUMN_NAME_LABEL),
    IDS_WL_POINT_LABEL = Spectrum::dialogTextId(IDD_WAVELENGTH_PAGE, IDC_WL_START_LABEL),
    IDS_WL_END_LABEL = Spectrum::dialogTextId(IDD_WAVELENGTH_PAGE, IDC_WL_END_LABEL),
    IDS_WL_RANGE_LABEL = Spectrum::dialogTextId(IDD_WAVELENGTH_PAGE, IDC_WL_RANGE_LABEL),
    IDS_WL_ENTRIES_LABEL = Spectrum::dialogTextId(IDD_WAVELENGTH_PAGE, IDC_WL_ENTRIES_LABEL),
    IDS_WL_ADD = Spectrum::dialogTextId(IDD_WAVELENGTH_PAGE, IDC_WL_ADD),
    IDS_WL_REMOVE = Spectrum::dialogTextId(IDD_WAVELENGTH_PAGE, IDC_WL_REMOVE),
    IDS_WL_START_LABEL = 24977, // the label of edit 1403 in range mode
    IDS_WL_POINT = 22677,
    IDS_WL_RANGE = 24978,
    IDS_WL_PEAK = 22852,
    IDS_WL_VALLEY = 22853,
    IDS_WL_MAX = 22854,
    IDS_WL_MIN = 22855,
    IDS_WL_AREA = 22856,
    IDS_WL_COLUMNS = 22668,
    IDS_WL_TYPE = 22512,
    IDS_WL_NAME_SEPARATOR = 22007,
    IDS_WL_TITLE = 22764,
    IDS_WL_NAME_ROW = 22787,
    IDS_WL_RANGE_ROW = 22785,
    IDS_WL_RANGE_TYPE_ROW = 24979,
    IDS_WL_WAVELENGTH_ROW = 24980,
    IDS_WL_RANGE_VALUE = 24981, // "%s nm  -  %s nm"
    IDS_WL_POINT_VALUE = 24982, // "%s nm"
    IDS_WL_ENTER_NAME = 22957,
    IDS_WL_SAME_ENDS = 24983,
    IDS_WL_READ_ONLY = 22859,
    IDS_WL_IN_USE = 22860,
    IDS_WL_NOT_ADDED = 22899,
    IDS_WL_NEEDED = 24984,
};

// One of the sheet's texts: the module's language library, else the built-in English text (the
// method model's texts included).
QString sheetString(UINT id);

} // namespace Photometric
