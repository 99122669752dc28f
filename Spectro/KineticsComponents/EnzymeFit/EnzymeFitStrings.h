// The enzyme analysis control's texts, kept in the code and served through the resource chain
// (a language library of the control gives them in its language).
#pragma once

#include "Platform/Resources/Resources.h"

#include <QString>

#include <initializer_list>

namespace EnzymeFit {

enum StringId : unsigned {
    IDS_MM_CONTROL_NAME = 1,            // the control's secure-object name
    IDS_MM_LOAD_ROW = 2,                // the load row's header
    IDS_MM_X_CAPTIONS = 3,              // "|" fields by transform: the X column's caption
    IDS_MM_Y_CAPTIONS = 4,              // the same for the Y column
    IDS_MM_PLOT_NAMES = 5,              // "|" fields by transform, the last one for -1
    IDS_MM_PROPERTIES_CAPTION = 6,      // the Properties event's caption
    IDS_MM_CAPTION = 8,                 // the control's caption
    IDS_INH_SUBSTRATE_NOT_POSITIVE = 9, // the inhibitor header's [S] is not above 0
    IDS_MM_DELETE_ROWS = 10,            // the question before rows are deleted
    IDS_MM_COLUMNS_PROPERTY = 16,
    IDS_HILL_COLUMNS_PROPERTY = 17,
    IDS_INH_COLUMNS_PROPERTY = 18,
    IDS_MM_COLUMN_LIST = 32, // the column pages' items: ",caption,bit" fields
    IDS_INH_COLUMN_LIST = 33,
    IDS_HILL_COLUMN_LIST = 34,
    IDS_MM_DEFAULT_COLUMNS = 40, // the grids' column specs
    IDS_INH_DEFAULT_COLUMNS = 41,
    IDS_HILL_DEFAULT_COLUMNS = 42,
    IDS_KM_VMAX_LINE = 50,     // the seeded Km and Vmax of a transform
    IDS_VMAX_LINE = 51,        // the seeded Vmax of a transform
    IDS_INVALID = 52,          // in place of those when there is no result
    IDS_KMVMAX_COLUMNS = 48,   // the Km and Vmax list's column spec
    IDS_KMVMAX_ROW = 49,       // one row of it: plot, Vmax, Km, r2
    IDS_MM_COLUMN_NAMES = 53,  // by the lowest bit of a kind: field bit + 1
    IDS_MM_NO_VALUE = 68,      // a value that cannot be computed
    IDS_MM_RESULT_LINE = 96,   // Km, Vmax, slope, r2
    IDS_INH_RESULT_LINE = 97,  // KI, slope, r2
    IDS_HILL_RESULT_LINE = 98, // n, K, r2
    IDS_UNDO_MOVE_ROWS = 129,  // undo descriptions
    IDS_UNDO_COMMON_SUBSTRATE = 131,
    IDS_UNDO_TRANSFORM = 155,
    IDS_UNDO_SET_INFO = 156,
    IDS_TOKEN_NEW = 192, // rights tokens
    IDS_TOKEN_DELETE_ROWS = 193,
    IDS_TOKEN_CLIPBOARD = 194,
    IDS_TOKEN_EDIT = 196,
    IDS_INH_CAPTION = 256,       // plot name, common [S], Km and Vmax
    IDS_HILL_CAPTION = 257,      // plot name, Vmax
    IDS_HISTORY_SUBSTRATE = 384, // DataUpdated texts: cell edits (old, new, row)
    IDS_HISTORY_WEIGHT = 385,
    IDS_HISTORY_INHIBITOR = 386,
    IDS_HISTORY_COMMON = 387,      // common concentration (old, new)
    IDS_HISTORY_REMOVED_ONE = 388, // rows deleted: the name, or the count
    IDS_HISTORY_REMOVED = 389,
    IDS_HISTORY_ADDED_ONE = 390, // rows dropped or pasted: the name, or the count
    IDS_HISTORY_ADDED = 391,
    IDS_ROWS_INVALID = 512, // drop and paste messages
    IDS_DATA_INVALID = 513,
    IDS_MM_PAGE_CAPTION = 1041,
    IDS_HILL_PAGE_CAPTION = 1042,
    IDS_INH_PAGE_CAPTION = 1043,
    IDS_MM_METHOD_LABEL = 1100,     // the header dialog's label
    IDS_MM_COLUMNS_LABEL = 1101,    // the column page's list label
    IDS_INH_SUBSTRATE_LABEL = 1102, // the inhibitor header's [S] edit
    IDS_INH_APPLY = 1103,           // and its button
    IDS_CONC_PAGE_CAPTION = 1044,
    IDS_CONC_UNIT_LABEL = 1104, // the concentration page's label
    IDS_KMVMAX_TITLE = 1105,    // the Select Km and Vmax dialog: title, labels, buttons
    IDS_KMVMAX_DATASET = 1106,
    IDS_KMVMAX_IMPORT = 1107,
    IDS_KMVMAX_OK = 1108,
    IDS_KMVMAX_CANCEL = 1109,
    IDS_MENU_MM = 1110, // the context menu's items
    IDS_MENU_INHIBITOR = 1111,
    IDS_MENU_HILL = 1112,
    IDS_MENU_NEW = 1113,
    IDS_MENU_PRINT = 1114,
    IDS_MENU_CUT = 1115,
    IDS_MENU_COPY = 1116,
    IDS_MENU_PROPERTIES = 1117,
};

Platform::Resources::ResourceHandle enzymeFitBuiltInResources();
// The library's start: its texts join the resource chain with the control's language library for
// the thread's language, so that the tables, pages and dialogs, which have no control at hand,
// speak it too.
void joinResourceChain();
// The text of id: from the control's language library when it joined the chain, else built in.
QString enzymeFitString(unsigned id);
// The text of id from language when it has one, else as enzymeFitString gives it.
QString enzymeFitText(Platform::Resources::ResourceHandle language, unsigned id);
// text with its "%s" and "%d" conversions filled in order by values (no others are read).
QString enzymeFitFill(QString text, std::initializer_list<QString> values);
// Field index of a text whose first character is its delimiter (empty beyond the last field).
QString enzymeFitField(unsigned id, int index);

} // namespace EnzymeFit
