// The VARIANT arrays that columns hand to automation clients.
#pragma once

#include "Platform/Com/Automation.h"

#include <QStringList>

#include <vector>

namespace PhotoTbl {

// Texts in an array of `size` elements (the undeleted cells from the start, empty ones behind);
// VT_EMPTY and TRUE for a column without cells or without undeleted cells; FALSE and VT_EMPTY when
// the array cannot be made.
BOOL PutTextColumn(VARIANT* out, const QStringList& texts, int size);
// Values as VT_ARRAY | VT_R8; VT_EMPTY and TRUE when there are none.
BOOL PutValueColumn(VARIANT* out, const std::vector<double>& values);
// Marks as VT_ARRAY | VT_I2 of `size` elements (zeros behind); VT_EMPTY and TRUE without cells.
BOOL PutMarkColumn(VARIANT* out, const std::vector<short>& marks, int size);

} // namespace PhotoTbl
