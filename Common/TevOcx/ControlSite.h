// Sites a control's window in a host window the way a container does: the control fills the host
// and takes its focus, and it is told the ambient locale (the thread's), so that a language
// library registered for its class applies to its texts.
#pragma once

#include "Platform/Base/Export.h"

class QWidget;

namespace TevOcx {

class CTevOleControl;

ORVEXA_EXPORT void SiteControl(QWidget* host, CTevOleControl* control);

} // namespace TevOcx
