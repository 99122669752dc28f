// The spectrum module's texts of its data model, by their string ids.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

namespace Spectrum {

enum : UINT {
    IDS_DATA_RAW = 21250,           // "原始的" (raw)
    IDS_DATA_MODIFIED = 21251,      // "修改的" (modified)
    IDS_MODE_GLP = 21518,           // "GLP 模式"
    IDS_MODE_SECURITY = 21519,      // "安全模式"
    IDS_MODE_REGULAR = 21520,       // "常规方式"
    IDS_MODE_INVALID = 21521,       // "无效方式"
    IDS_VERSION_OLD = 21528,        // "1.1 或更早" (1.1 or earlier)
    IDS_RX230_SERIES = 21548,       // "RX-230 系列"
    IDS_INSERT_TIME = 21050,        // the date and time bar's buttons: text, then tool-tip
    IDS_INSERT_DATE = 21051,
    IDS_ANALYST_REQUIRED = 21156,   // "在GLP模式下需要分析者名"
    IDS_WAVELENGTHS_MUST_DIFFER = 21308,
    IDS_SAMPLE_WEIGHT = 21219,
    IDS_SAMPLE_VOLUME = 21220,
    IDS_SAMPLE_DILUTION = 21221,
    IDS_SAMPLE_PATH_LENGTH = 21222,
    IDS_SAMPLE_ADDITIONAL_INFO = 21223,
    IDS_SAMPLE_PREP_TITLE = 21230,  // "样品准备属性"
    IDS_MEASURE_FILE_FILTER = 21107,
    IDS_MEASURE_ON = 21224,
    IDS_MEASURE_OFF = 21225,
    IDS_MEASURE_TITLE = 21229,      // "测定属性"
    IDS_MEASURE_TO = 21258,
    IDS_MEASURE_MODE_AUTO = 21259,
    IDS_MEASURE_MODE_REPEAT = 21260,
    IDS_MEASURE_MODE_SINGLE = 21261,
    IDS_MEASURE_TEXT_RANGE = 21340, // the method text's five labels follow
    IDS_MEASURE_INVALID_REPORT = 21372,
    IDS_MEASURE_PHOTOMETER_SETTINGS = 21491,
    IDS_METHOD_SHEET_TITLE = 21228,     // "光谱方法"
    IDS_METHOD_FOLDER_MISSING = 21540,  // %1: the series' data folder
    IDS_METHOD_REPORT_MISSING = 21541,  // %1: the report file
};

// The store-name dialog's refusals (%s: the name).
enum : UINT {
    IDS_FILE_NAME_REQUIRED = 21299,
    IDS_STORAGE_NAME_REQUIRED = 21300,
    IDS_DATASET_NAME_REQUIRED = 21301,
    IDS_FILE_IN_MEMORY = 21302,
    IDS_STORAGE_IN_MEMORY = 21303,
    IDS_DATASET_IN_MEMORY = 21240,
    IDS_INVALID_NAME_CHARACTER = 21453,
    IDS_OVERWRITE_FILE = 21480,
    IDS_CANNOT_OVERWRITE_SPECTRUM_FILE = 21534,
    IDS_EMPTY_TEXT = 21398,
    IDS_FILE_ON_DISK = 21488, // %s: the path
};

// The store-name dialog's and the settings sheet's own texts.
enum : UINT {
    IDS_STORE_FILE_BROWSE = 21130, // "!title!filter!extension" of the file edit's file dialog
    IDS_DECIMAL_POINT = 21435,     // the decimal-places undo task's description
    IDS_SETTINGS_CAPTION = 21370,  // "设置"
    IDS_MENU_PRINT = 21123,        // the document's context-menu items and their prompts
    IDS_MENU_LEGEND = 21124,
    IDS_MENU_PROPERTIES = 21125,
    IDS_PROMPT_PRINT = 21127,
    IDS_PROMPT_PROPERTIES = 21129,
    IDS_PROMPT_LEGEND = 21037,
    IDS_MENU_QUICK_PRINT = 21401,
    IDS_PROMPT_QUICK_PRINT = 21402,
};

enum : UINT {
    IDS_ANALYST_COMMENT_TITLE = dialogTextId(21508, 0),
    IDS_ANALYST_LABEL = dialogTextId(21508, 1065),
    IDS_COMMENT_LABEL = dialogTextId(21508, 1066),
    IDS_STORE_TITLE = dialogTextId(21466, 0),
    IDS_STORE_FILE_LABEL = dialogTextId(21466, 1062),
    IDS_STORE_STORAGE_LABEL = dialogTextId(21466, 1063),
    IDS_STORE_DATASET_LABEL = dialogTextId(21466, 1064),
    IDS_STORE_ANALYST_LABEL = dialogTextId(21466, 1065),
    IDS_STORE_COMMENT_LABEL = dialogTextId(21466, 1066),
    IDS_MISC_CAPTION = dialogTextId(21473, 0),
    IDS_MISC_GENERAL = dialogTextId(21473, 1),
    IDS_MISC_DECIMALS = dialogTextId(21473, 2),
    IDS_MISC_NOTIFY_CONVERTING = dialogTextId(21473, 1032),
    IDS_MISC_NOTIFY_OVERWRITING = dialogTextId(21473, 1026),
    IDS_MISC_NOTIFY_DELETE = dialogTextId(21473, 1035),
    IDS_MISC_X_DECIMALS = dialogTextId(21473, 1043),
    IDS_MISC_Y_DECIMALS = dialogTextId(21473, 1044),
    IDS_MISC_NAME_FORMAT = dialogTextId(21473, 1077),
    IDS_MISC_NAME_FORMAT_FIRST = dialogTextId(21473, 0x800), // the list's 15 entries follow
    IDS_BASELINE_TITLE = dialogTextId(21447, 0),
    IDS_BASELINE_RANGE = dialogTextId(21447, 1059),
    IDS_BASELINE_START = dialogTextId(21447, 1060),
    IDS_BASELINE_END = dialogTextId(21447, 1061),
    IDS_RENAME_DATASET_TITLE = dialogTextId(21468, 0),
    IDS_RENAME_STORAGE_TITLE = dialogTextId(21467, 0),
    IDS_RENAME_STORAGE_FILE = dialogTextId(21467, 1075),
    IDS_RENAME_STORAGE_NEW = dialogTextId(21467, 1076),
    IDS_RENAME_FILE_TITLE = dialogTextId(21449, 0),
    IDS_RENAME_FILE_NEW = dialogTextId(21449, 1075),
    IDS_DATA_NAV_TITLE = dialogTextId(21124, 0),
    IDS_FILE_TREE_TITLE = dialogTextId(21135, 0),
    IDS_GOTO_TITLE = dialogTextId(21444, 0),
    IDS_GOTO_WAVELENGTH = dialogTextId(21444, 1058),
    IDS_SAMPLE_PREP_CAPTION = dialogTextId(21457, 0),
    IDS_SAMPLE_PREP_HEADING = dialogTextId(21457, 1),
    IDS_SAMPLE_WEIGHT_LABEL = dialogTextId(21457, 1053),
    IDS_SAMPLE_DILUTION_LABEL = dialogTextId(21457, 1054),
    IDS_SAMPLE_VOLUME_LABEL = dialogTextId(21457, 1055),
    IDS_SAMPLE_PATH_LABEL = dialogTextId(21457, 1056),
    IDS_SAMPLE_INFO_LABEL = dialogTextId(21457, 1057),
    IDS_MEASURE_CAPTION = dialogTextId(21456, 0),
    IDS_MEASURE_RANGE = dialogTextId(21456, 21340 & 0xFFF),
    IDS_MEASURE_START = dialogTextId(21456, 1046),
    IDS_MEASURE_END = dialogTextId(21456, 1047),
    IDS_MEASURE_SPEED = dialogTextId(21456, 1048),
    IDS_MEASURE_INTERVAL = dialogTextId(21456, 1049),
    IDS_MEASURE_AUTO_INTERVAL = dialogTextId(21456, 1042),
    IDS_MEASURE_MODE = dialogTextId(21456, 21344 & 0xFFF),
    IDS_MEASURE_SINGLE = dialogTextId(21456, 1027),
    IDS_MEASURE_AUTO = dialogTextId(21456, 1024),
    IDS_MEASURE_REPEAT = dialogTextId(21456, 1025),
    IDS_MEASURE_REPEAT_COUNT = dialogTextId(21456, 1028),
    IDS_MEASURE_TIME_INTERVAL = dialogTextId(21456, 1050),
    IDS_MEASURE_SECONDS = dialogTextId(21456, 1051 + 1000),
    IDS_MEASURE_FILE = dialogTextId(21456, 1051),
    IDS_MEASURE_AUTO_PRINT = dialogTextId(21456, 1038),
    IDS_MEASURE_REPORT_FILE = dialogTextId(21456, 1052),
};

// Saving: the save-as dialog and the export to the earlier package's data files.
enum : UINT {
    IDS_SAVEAS_FILTER = 21110,         // "description|pattern|..." of the nine file types
    IDS_SAVEAS_SOURCE_FILE = 21443,    // "数据文件(&F)"
    IDS_SAVEAS_SOURCE_DATASET = 21444, // "数据集(&S)"
    IDS_SAVEAS_TITLE = 21481,          // "保存光谱文件"
    IDS_SAVEAS_SELECT = dialogTextId(21122, 1080),
    IDS_LUMETA_TOO_MANY_POINTS = 21511, // more than 16000 points
    IDS_LUMETA_ENERGY_MODE = 21512,
    IDS_LUMETA_INTERPOLATION_NOTE = 21533,
    IDS_LUMETA_SELECT_INSTRUMENT = 21546,
    IDS_LUMETA_TOO_FEW_POINTS = 21555, // fewer than 2 points: no interval
    IDS_SAVE_FOLDER_MISSING = 21551,   // %1 the folder, %2 the file name
    IDS_SAVE_ALL_NOT_SAVED = 21552,    // %s the quoted file names
    IDS_LUMETA_TITLE = dialogTextId(21511, 0),
    IDS_LUMETA_PARAMETERS = dialogTextId(21511, 1),
    IDS_LUMETA_INSTRUMENT = dialogTextId(21511, 1088),
    IDS_LUMETA_SPEED = dialogTextId(21511, 1087),
    IDS_LUMETA_SLIT = dialogTextId(21511, 1089),
    IDS_LUMETA_SAMPLING = dialogTextId(21511, 1086),
    IDS_LUMETA_COMMENT = dialogTextId(21511, 1090),
    IDS_LUMETA_FAMILY_FIRST = dialogTextId(21511, 0x800), // the six families follow
    IDS_LUMETA_SPEED_FIRST = dialogTextId(21511, 0x810),  // the four speeds follow
};

// The module's text for an id (a language library's when one serves it).
QString spectrumString(UINT id);

} // namespace Spectrum
