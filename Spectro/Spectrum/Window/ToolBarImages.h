// The button pictures of the module tool bar and the instrument tool bar, registered once as
// tool-bar strips under their resource ids (the container's menus find them there too).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <vector>

namespace Spectrum {

// The commands of the module tool bar (0: separator).
const std::vector<UINT>& spectrumToolBarCommands();
// The commands of the instrument tool bar's resource (0: separator).
const std::vector<UINT>& instrumentToolBarCommands();
// Registers the strips of both bars and of the instrument menu; later calls do nothing.
void registerWindowToolBarStrips();

} // namespace Spectrum
