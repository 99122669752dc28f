// The event table's texts, kept in the code and served through the resource chain; they are
// English, so the control needs no language library.
#pragma once

#include "Platform/Resources/Resources.h"

#include <QString>

namespace Event {

enum StringId : unsigned {
    IDS_EVENT_CONTROL_NAME = 1,   // the control's type name and secure-object name
    IDS_EVENT_PROPERTIES = 2,     // the caption the Properties event carries
    IDS_EVENT_COLUMNS = 16,       // the default column spec
    IDS_EVENT_COLUMN_LIST = 17,   // the page's check list: caption and mask bit per column
    IDS_EVENT_PAGE_NAME = 32,     // the page's type name
    IDS_EVENT_PAGE_CAPTION = 48,  // the page's caption
    IDS_EVENT_LENGTH_FORMAT = 64, // the Length cell's span format
    IDS_EVENT_CAPTION = 96,       // the caption drawn while no list is shown
    IDS_EVENT_TOKEN_MODIFY = 112, // the rights token
    IDS_EVENT_PAGE_LABEL = 200,   // the page's list label
    IDS_EVENT_MENU_COPY = 1040,   // the context menu's items
    IDS_EVENT_MENU_PRINT = 1041,
    IDS_EVENT_MENU_PROPERTIES = 1042,
    IDS_EVENT_PROMPT_COPY = 32768, // command prompts: status text, then the tool tip after "\n"
    IDS_EVENT_PROMPT_SAVEAS = 32769,
    IDS_EVENT_PROMPT_PRINT = 32770,
    IDS_EVENT_PROMPT_PROPERTIES = 32771,
};

Platform::Resources::ResourceHandle eventBuiltInResources();
QString eventString(unsigned id);

} // namespace Event
