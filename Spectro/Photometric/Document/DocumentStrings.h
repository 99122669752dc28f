// The photometric document's texts, by the module's string ids. English is the module's own
// language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include "Spectro/Photometric/Document/DocumentStrings.ids.h"

namespace Photometric {

// One of these texts: the module's language library, else the built-in English text.
QString documentString(UINT id);
// A text with one "%s", formatted with value.
QString documentString(UINT id, const QString& value);

} // namespace Photometric
