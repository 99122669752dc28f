// The container's tool-bar strips.
#pragma once

#include "Platform/Base/Export.h"

namespace Container {
// Registers the strips once (later calls do nothing).
ORVEXA_EXPORT void registerToolBarStrips();
} // namespace Container
