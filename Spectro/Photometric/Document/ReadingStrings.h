// The texts of the photometric document's reading road, by the module's string ids. English is
// the module's own language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include "Spectro/Photometric/Document/ReadingStrings.ids.h"

namespace Photometric {

QString readingString(UINT id);
// A text with one "%s", formatted with value.
QString readingString(UINT id, const QString& value);

} // namespace Photometric
