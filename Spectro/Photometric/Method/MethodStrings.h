// The method data model's texts, by the photometric module's string ids (English is the module's
// own language).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

#include <QString>

#include "Spectro/Photometric/Method/MethodStrings.ids.h"

namespace Photometric {

// The built-in text of a string id; empty for an id the model does not know.
QString methodString(UINT id);

} // namespace Photometric
