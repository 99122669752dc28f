// The texts and control ids of the two measurement-parameter pages, their auto-scan and repeat
// child dialogs and the minimum-repeat-time wait dialog. English is the module's own language; a
// language library registered for the module replaces the texts.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Photometric/Method/AcquisitionStrings.ids.h"

namespace Photometric {

// One of the measurement pages' texts (empty for an id they do not know).
QString acquisitionString(UINT id);

} // namespace Photometric
