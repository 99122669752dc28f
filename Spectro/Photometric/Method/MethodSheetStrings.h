// The texts of the photometric method sheet and its pages, by the module's string ids. English is
// the module's own language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Photometric/Method/MethodSheetStrings.ids.h"

namespace Photometric {

// One of the sheet's texts: the module's language library, else the built-in English text (the
// method model's texts included).
QString sheetString(UINT id);

} // namespace Photometric
