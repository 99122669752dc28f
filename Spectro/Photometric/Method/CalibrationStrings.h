// The texts and control ids of the calibration page and its four child dialogs. English is the
// module's own language; a language library registered for the module replaces the texts.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Photometric/Method/CalibrationStrings.ids.h"

namespace Photometric {

// One of the calibration page's texts (empty for an id it does not know).
QString calibrationString(UINT id);

} // namespace Photometric
