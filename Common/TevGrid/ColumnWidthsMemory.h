// A grid's column widths kept in a memory compound file: what the table controls hand their hosts
// as settings (SaveSettings and LoadSettings).
#pragma once

#include "Common/TevGrid/DatasetGrid.h"

namespace TevGrid {

// The column widths in a new memory compound file, handed out as its ILockBytes (the caller
// releases it); FALSE when the memory file cannot be made.
ORVEXA_EXPORT BOOL SaveColumnWidthsToMemory(CGridWnd& grid, IUnknown** out);
// The column widths read back from such lock bytes; FALSE when they hold no readable widths.
ORVEXA_EXPORT BOOL LoadColumnWidthsFromMemory(CGridWnd& grid, IUnknown* lockBytes);

} // namespace TevGrid
