// The texts of the data manipulation sheet and its pages, by the module's string ids. English is
// the module's own language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Photometric/Method/ManipSheetStrings.ids.h"

namespace Photometric {

// One of the sheet's texts: the module's language library, else the built-in English text (the
// method sheet's and the method model's texts included).
QString manipString(UINT id);

} // namespace Photometric
