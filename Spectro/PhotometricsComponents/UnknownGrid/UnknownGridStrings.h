// The unknown-sample table's own texts, by their string ids (both kept in UnknownGridStrings.json;
// the framework's are in PhotoTbl/PhotoTblStrings.h).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.ids.h"

namespace UnknownGrid {

QString unkString(UINT id);
// A message's text: the table's own, else the framework's.
QString unkMessageText(UINT id);

} // namespace UnknownGrid
