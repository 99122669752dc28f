// The grid style of a column's cells, from the numbers its record carries (cell control and the
// DrawText alignments) to the grid layer's.
#pragma once

#include "Common/TevGrid/GridCore.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"

namespace PhotoTbl {

// The grid control for a record's cell control (edit and static cells; the table's own picture
// cells keep their numbers, under which the table registers them).
ORVEXA_EXPORT UINT GridControlFor(DWORD cellControl);
ORVEXA_EXPORT TevGrid::CGXStyle::HorzAlign GridHorzAlign(DWORD align);
ORVEXA_EXPORT TevGrid::CGXStyle::VertAlign GridVertAlign(DWORD align);
// Control, alignments and read-only flag of the column's cells.
ORVEXA_EXPORT TevGrid::CGXStyle ColumnCellStyle(const CColumnNode& column);
// Gives a style the column's cell style; the table's own columns past the equation column keep
// theirs.
ORVEXA_EXPORT void ApplyColumnStyle(TevGrid::CGXStyle& style, const CColumnNode& column);

} // namespace PhotoTbl
