// What a column writes into the table's grid, or asks of it. The table's view (CTableView) implements it; the
// columns never reach the grid window themselves. Rows and columns are the grid's (1-based, the
// row headers in column 0).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace PhotoTbl {

class CColumnNode;

class ORVEXA_EXPORT IColumnGrid {
public:
    virtual ~IColumnGrid();
    // The text shown in a cell.
    virtual void SetCellText(short row, short col, const QString& text) = 0;
    // Makes a cell of the column editable with the column's style, unless the row was measured.
    virtual void MakeCellEditable(const CColumnNode& column, short row, short col, BOOL read) = 0;
    // The exclude check cell: a check mark for a marked row, the blank picture otherwise.
    virtual void SetExcludeCell(short row, short col, short mark) = 0;
    // The sample type of a grid row (-1 when the row has none).
    virtual short GetRowSampleType(short row) = 0;
    // The text of a row's header cell.
    virtual void SetRowHeaderText(short row, const QString& text) = 0;
};

} // namespace PhotoTbl
