// CBaselineParamsDialog "基线参数": the framework's baseline range dialog on the spectrum module's
// template.
#pragma once

#include "Spectro/ModuleFramework/BaselineRangeDialog.h"

namespace Spectrum {

class CBaselineParamsDialog : public CBaselineRangeDialog {
    Q_OBJECT
public:
    CBaselineParamsDialog(double minimum, double maximum, QWidget* parent = nullptr);
    // Asks for a baseline's range inside (minimum, maximum) starting from start and end; false when
    // cancelled, else start and end hold the user's range.
    static bool AskRange(QWidget* parent, double minimum, double maximum, double& start, double& end);
};

} // namespace Spectrum
