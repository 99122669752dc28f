// OK and Cancel at the foot of a module's dialog: found by their usual ids, OK the default button
// (so Enter in an edit presses it), each calling the dialog's own handler.
#pragma once

#include "Platform/Base/Export.h"

#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace Spectrum {

// The buttons added to layout; the OK button.
ORVEXA_EXPORT QPushButton* AddOkCancelButtons(QWidget* dialog, QBoxLayout* layout,
                                              const std::function<void()>& ok,
                                              const std::function<void()>& cancel);

} // namespace Spectrum
