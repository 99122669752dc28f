/*
 * Supplies the framework's wavelength dialog with this module's ids, passing the text and resource
 * lookups as functions.
 */
#include "Spectro/Photometric/ModuleDialogs.h"

#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

namespace Photometric {

Spectrum::ModuleDialogTemplate GotoWLTemplate()
{
    return {IDD_GOTO_WL, IDC_GOTO_WL_LABEL, &photometricString, &moduleResources};
}

} // namespace Photometric
