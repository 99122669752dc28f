// The texts of the factors dialog, the pass/fail page and the equations page, by the module's string
// ids. English is the module's own language; a language library registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Photometric/Method/FormulaPageStrings.ids.h"

namespace Photometric {

// One of the texts: the module's language library, else the built-in English text (the method
// sheet's, the manipulation sheet's and the method model's texts included).
QString formulaString(UINT id);

} // namespace Photometric
