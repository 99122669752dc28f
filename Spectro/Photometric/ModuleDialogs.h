// The photometric module's templates of the dialogs that the module framework builds.
#pragma once

#include "Spectro/ModuleFramework/GotoWLDialog.h"

namespace Photometric {

// "Go To WL", its label "&Wavelength (nm.):".
Spectrum::ModuleDialogTemplate GotoWLTemplate();

} // namespace Photometric
