// The activity table's texts, kept in the code by their resource ids and served through the
// resource chain, so that a language library registered for the control replaces them.
#pragma once

#include "Platform/Resources/Resources.h"

#include <QString>

namespace Activity {

enum StringId : unsigned {
    IDS_ACT_CONTROL_NAME = 1, // type name and secure-object name
    IDS_ACT_GENERAL_PAGE_NAME = 2,
    IDS_ACT_PROPERTIES_CAPTION = 3, // the Properties event's caption
    IDS_ACT_COLUMN_LIST = 4,        // the Columns page's check list: ",title,bit" fields
    IDS_ACT_DEFAULT_COLUMNS = 5,    // the default column string
    IDS_ACT_CAPTION = 8,
    IDS_ACT_COLUMNS_PAGE_NAME = 9,
    IDS_ACT_COLUMNS_PAGE = 10, // page captions
    IDS_ACT_GENERAL_PAGE = 200,
    IDS_ACT_BAD_PITCH = 512, // invalid property values
    IDS_ACT_BAD_FACTOR = 513,
    IDS_ACT_BAD_START = 514,
    IDS_ACT_BAD_END = 515,
    IDS_ACT_TOO_MANY_ROWS = 516, // the General page's messages
    IDS_ACT_BAD_PARAMETERS = 517,
    IDS_ACT_MENU_COPY = 1040,
    IDS_ACT_MENU_SELECT_ALL = 1041,
    IDS_ACT_MENU_PROPERTIES = 1042,
    IDS_ACT_TOKEN_CLIPBOARD = 1043,
    IDS_ACT_GROUP_PARAMETERS = 1050, // the General page's labels
    IDS_ACT_LABEL_START = 1051,
    IDS_ACT_LABEL_END = 1052,
    IDS_ACT_LABEL_PITCH = 1053,
    IDS_ACT_BUTTON_APPLY = 1054,
    IDS_ACT_LABEL_FACTOR = 1055,
    IDS_ACT_LABEL_COLUMNS = 1056,
    // Status texts of the commands, by the command's id.
    IDS_ACT_STATUS_SAVE_AS = 32768,
    IDS_ACT_STATUS_COPY = 32769,
    IDS_ACT_STATUS_PROPERTIES = 32770,
    IDS_ACT_STATUS_SELECT_ALL = 32771,
};

Platform::Resources::ResourceHandle activityBuiltInResources();
// The built-in text of id (the control asks its language library first).
QString activityString(unsigned id);
// The text of id in language, else the built-in one.
QString activityText(Platform::Resources::ResourceHandle language, unsigned id);

} // namespace Activity
