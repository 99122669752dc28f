// The enzyme analysis control's texts, kept in the code and served through the resource chain
// (a language library of the control gives them in its language).
#pragma once

#include "Platform/Resources/Resources.h"

#include <QString>

namespace EnzymeFit {

enum StringId : unsigned {
    IDS_MM_LOAD_ROW = 2,                // the load row's header
    IDS_MM_X_CAPTIONS = 3,              // "|" fields by transform: the X column's caption
    IDS_MM_Y_CAPTIONS = 4,              // the same for the Y column
    IDS_MM_PLOT_NAMES = 5,              // "|" fields by transform, the last one for -1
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
    IDS_MM_COLUMN_NAMES = 53,  // by the lowest bit of a kind: field bit + 1
    IDS_MM_NO_VALUE = 68,      // a value that cannot be computed
    IDS_MM_RESULT_LINE = 96,   // Km, Vmax, slope, r2
    IDS_INH_RESULT_LINE = 97,  // KI, slope, r2
    IDS_HILL_RESULT_LINE = 98, // n, K, r2
    IDS_INH_CAPTION = 256,     // plot name, common [S], Km and Vmax
    IDS_HILL_CAPTION = 257,    // plot name, Vmax
    IDS_MM_PAGE_CAPTION = 1041,
    IDS_HILL_PAGE_CAPTION = 1042,
    IDS_INH_PAGE_CAPTION = 1043,
    IDS_MM_METHOD_LABEL = 1100,     // the header dialog's label
    IDS_MM_COLUMNS_LABEL = 1101,    // the column page's list label
    IDS_INH_SUBSTRATE_LABEL = 1102, // the inhibitor header's [S] edit
    IDS_INH_APPLY = 1103,           // and its button
};

Platform::Resources::ResourceHandle enzymeFitBuiltInResources();
// The text of id: from the control's language library when it joined the chain, else built in.
QString enzymeFitString(unsigned id);
// Field index of a text whose first character is its delimiter (empty beyond the last field).
QString enzymeFitField(unsigned id, int index);

} // namespace EnzymeFit
