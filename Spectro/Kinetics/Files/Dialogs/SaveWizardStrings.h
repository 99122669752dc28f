// The texts of storing a finished time course and of the Save Wizard, by their string ids, kept
// in the code and served through the resource chain (a language library registered for the
// kinetics module replaces them).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace Kinetics {

enum : UINT {
    IDD_SAVE_CREATE_OR_SELECT = 23224,
    IDD_SAVE_FILE_OR_STORAGE = 23225,
    IDD_SAVE_NEW_DATA_SET = 23226,
    IDS_SAVE_PARAMETERS_OF_DATA = 23305,
    IDS_SAVE_FILE_NAME_BASE = 23433,
    IDS_SAVE_FILE_NAME = 23434,
    IDS_SAVE_STORAGE = 23435,
    IDS_SAVE_STORAGE_BASE = 23436,
    IDS_SAVE_NOTICE_FILE = 23437,
    IDS_SAVE_NOTICE_STORAGE = 23438,
    IDS_SAVE_BROWSE_SPEC = 23449, // "!title!filter!extension"
    IDS_SAVE_FILE_IN_MEMORY = 23652,
    IDS_SAVE_FILE_NOT_IN_MEMORY = 23653,
    IDS_SAVE_SINGLE_TARGET_FAILED = 23655,
    IDS_SAVE_STORAGE_REQUIRED = 23704,
    IDS_SAVE_STORAGE_IN_MEMORY = 23731,
    IDS_SAVE_CELL_BLANK_PARAMETERS = 23734,
    IDS_SAVE_CELL_BLANK_VALUE = 23735,
    IDS_SAVE_ANALYST_REQUIRED = 23736,
    IDS_SAVE_FILE_ON_DISK = 23739,
    IDS_SAVE_DATA_SET_CREATED = 23753, // %s the data set's name
    IDS_SAVE_CELLS_NOT_STORED = 23810, // %1 the cells with their files
    IDS_SAVE_NAMES_USED_UP = 23811,    // %1 the file-name base
    IDS_SAVE_WIZARD_CAPTION = 23812,
};

// Control ids of the wizard's pages.
enum : int {
    IDC_SAVE_ANALYST = 1006,
    IDC_SAVE_COMMENTS = 1007,
    IDC_SAVE_DATETIME_PLACE = 1009,
    IDC_SAVE_DATA_SET = 1100,
    IDC_SAVE_AS_STORAGE = 1123,
    IDC_SAVE_SINGLE_TARGET = 1124,
    IDC_SAVE_SELECT_EXISTING = 1125,
    IDC_SAVE_CREATE_NEW = 1126,
    IDC_SAVE_AS_FILE = 1127,
    IDC_SAVE_FILE_COMBO = 1128,
    IDC_SAVE_FILE_LABEL = 1129,
    IDC_SAVE_STORAGE_LABEL = 1130,
    IDC_SAVE_STORAGE = 1131,
    IDC_SAVE_NOTICE = 1132,
    IDC_SAVE_FILE = 1133,
    IDC_SAVE_ANALYST_LABEL = 1195,
    IDC_SAVE_COMMENTS_LABEL = 1196,
    IDC_SAVE_DATA_SET_LABEL = 1205,
    IDC_SAVE_INVALID_TARGET = 1210,
    IDC_SAVE_HOW = 1211,
};

Platform::Resources::ResourceHandle SaveWizardStrings();
QString SaveWizardText(UINT id);

} // namespace Kinetics
