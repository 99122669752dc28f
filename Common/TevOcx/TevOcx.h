// tevocx: the base of the suite's controls and of their property pages.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Resources/Resources.h"

namespace TevOcx {

// Joins the resource chain, initialises tevutil (InitTevUtil) and registers the stock property
// pages by class id. A control library calls it once when it starts; further calls only add
// chain entries, as InitTevUtil does.
ORVEXA_EXPORT void InitTevOcx();

} // namespace TevOcx
