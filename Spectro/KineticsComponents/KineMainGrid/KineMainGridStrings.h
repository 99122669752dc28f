// The kinetics main table's texts, kept in the code and served through the resource chain (its
// language library, Languages/English, gives the English ones).
#pragma once

#include "Platform/Resources/Resources.h"

#include <QString>

namespace KineMainGrid {

enum StringId : unsigned {
    IDS_KINE_CONTROL_NAME = 1, // the control's type name and secure-object name
    IDS_KINE_PAGE_COLUMNS_NAME = 2,
    IDS_KINE_PAGE_TIMEUNIT_NAME = 3,
    IDS_KINE_CAPTION = 5,          // the caption
    IDS_KINE_DEFAULT_COLUMNS = 16, // the default column spec
    IDS_KINE_LIST_COLUMNS = 17,    // the Columns page's list columns
    IDS_KINE_PAGE_COLUMNS = 100,   // page captions
    IDS_KINE_PAGE_TIMEUNIT = 101,
    IDS_KINE_PLACEHOLDER = 259,    // a result that has not been computed
    IDS_KINE_TIME_SUFFIXES = 1024, // "|" fields by time unit
    IDS_KINE_COLUMN_TITLES = 1025,
    IDS_KINE_SHOWN_STATES = 1027, // "|" fields: hidden, shown
    IDS_KINE_HISTORY_SAMPLE_ID = 1028,
    IDS_KINE_HISTORY_REGION = 1029,
    IDS_KINE_HISTORY_FACTOR = 1030,
    IDS_KINE_HISTORY_CORRECTION = 1031,
    IDS_KINE_HISTORY_COMMENT = 1032,
    IDS_KINE_MENU_COPY = 1040,
    IDS_KINE_MENU_PROPERTIES = 1041,
    IDS_KINE_DELETE_STATUS = 1042,
    IDS_KINE_TOKEN_MODIFY = 1043,
    IDS_KINE_TOKEN_CLIPBOARD = 1044,
    IDS_KINE_RESET = 1045,
    IDS_KINE_TIMEUNIT_LABEL = 1046,
    IDS_KINE_TIMEUNIT_NAMES = 1047, // "|" fields: the Time Unit page's choices
};

// The table's own texts.
Platform::Resources::ResourceHandle kineBuiltInResources();
// The library's start: its texts join the resource chain with the table control's language
// library for the thread's language, so that the grid, its history and its pages, which have no
// control at hand, speak it too.
void joinResourceChain();
// The text of id: from the table's language library when it joined the chain with one, else
// the built-in one.
QString kineString(unsigned id);
// Field `index` of a text of "|"-separated fields (the text starts with its delimiter).
QString kineField(unsigned id, int index);

} // namespace KineMainGrid
