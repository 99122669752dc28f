// A block of a table's cells as text, the way tables put it on the clipboard: cells of a line
// separated by tabs, lines ending in CR LF, the header row and column left out.
#pragma once

#include "Common/TevGrid/GridCore.h"

namespace TevGrid {

// all: every cell; else the selection, or, when nothing is selected, the current cell's text
// alone (empty when there is no current cell).
ORVEXA_EXPORT QString CellBlockText(const CGXGridCore& grid, bool all);

} // namespace TevGrid
