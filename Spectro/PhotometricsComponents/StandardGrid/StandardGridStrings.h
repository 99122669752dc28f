// The standards table's own texts, by their string ids (both kept in StandardGridStrings.json;
// the framework's are in PhotoTbl/PhotoTblStrings.h).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.ids.h"

namespace StandardGrid {

QString stdString(UINT id);

} // namespace StandardGrid
