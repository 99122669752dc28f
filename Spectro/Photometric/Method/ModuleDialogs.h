// The photometric module's templates of the dialogs that the module framework builds.
#pragma once

#include "Spectro/ModuleFramework/BaselineRangeDialog.h"
#include "Spectro/ModuleFramework/GotoWLDialog.h"

namespace Photometric {

// "Go To WL", its label "&Wavelength (nm.):".
Spectrum::ModuleDialogTemplate GotoWLTemplate();

// "Baseline Parameters": the framework's baseline range dialog on the module's template.
class CBaselineParamsDialog : public Spectrum::CModuleBaselineDialog<CBaselineParamsDialog> {
    Q_OBJECT
public:
    CBaselineParamsDialog(double minimum, double maximum, QWidget* parent = nullptr);
};

} // namespace Photometric
