// The texts of the file properties sheet and of the two file browsers (column selection and file
// content), by the module's string ids. English is the module's own language; a language library
// registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Photometric/Method/FileDialogStrings.ids.h"

namespace Photometric {

// One of these texts: the module's language library, else the built-in English text (the method
// sheet's and the model's texts included).
QString fileDialogString(UINT id);

} // namespace Photometric
