// The enzyme analysis control's texts, kept in the code and served through the resource chain
// (a language library of the control gives them in its language).
#pragma once

#include "Platform/Resources/Resources.h"

#include <QString>

namespace EnzymeFit {

enum StringId : unsigned {
    IDS_MM_LOAD_ROW = 2,     // the load row's header
    IDS_MM_X_CAPTIONS = 3,   // "|" fields by transform: the X column's caption
    IDS_MM_Y_CAPTIONS = 4,   // the same for the Y column
    IDS_MM_PLOT_NAMES = 5,   // "|" fields by transform, the last one for -1
    IDS_MM_DELETE_ROWS = 10, // the question before rows are deleted
    IDS_MM_COLUMNS_PROPERTY = 16,
    IDS_MM_COLUMN_LIST = 32,     // the column page's items: ",caption,bit" fields
    IDS_MM_DEFAULT_COLUMNS = 40, // the Michaelis-Menten grid's column spec
    IDS_MM_COLUMN_NAMES = 53,    // by the lowest bit of a kind: field bit + 1
    IDS_MM_NO_VALUE = 68,        // a value that cannot be computed
    IDS_MM_RESULT_LINE = 96,     // Km, Vmax, slope, r2
    IDS_MM_PAGE_CAPTION = 1041,
    IDS_MM_METHOD_LABEL = 1100,  // the header dialog's label
    IDS_MM_COLUMNS_LABEL = 1101, // the column page's list label
};

Platform::Resources::ResourceHandle enzymeFitBuiltInResources();
// The text of id: from the control's language library when it joined the chain, else built in.
QString enzymeFitString(unsigned id);
// Field index of a text whose first character is its delimiter (empty beyond the last field).
QString enzymeFitField(unsigned id, int index);

} // namespace EnzymeFit
