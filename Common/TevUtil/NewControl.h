// Making a dialog's control with its control id in one step.
#pragma once

#include "Common/TevUtil/DataExchange.h"

namespace TevUtil {

// A new control of class W, a child of parent, with the control id nIDC.
template <class W> W* NewControl(QWidget* parent, int nIDC)
{
    auto* control = new W(parent);
    SetControlId(control, nIDC);
    return control;
}

} // namespace TevUtil
