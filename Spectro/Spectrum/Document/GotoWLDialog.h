// The spectrum module's template of the go-to-wavelength dialog ("到波长").
#pragma once

#include "Spectro/ModuleFramework/GotoWLDialog.h"

namespace Spectrum {

ModuleDialogTemplate GotoWLTemplate();

} // namespace Spectrum
