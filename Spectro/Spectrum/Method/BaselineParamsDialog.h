// CBaselineParamsDialog "基线参数": the framework's baseline range dialog on the spectrum module's
// template.
#pragma once

#include "Spectro/ModuleFramework/BaselineRangeDialog.h"

namespace Spectrum {

class CBaselineParamsDialog : public CModuleBaselineDialog<CBaselineParamsDialog> {
    Q_OBJECT
public:
    CBaselineParamsDialog(double minimum, double maximum, QWidget* parent = nullptr);
};

} // namespace Spectrum
