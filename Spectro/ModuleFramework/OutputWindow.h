// A line for the container's output window, where a module notes what the user should know but need
// not answer (nothing happens without a container or output window).
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

namespace Spectrum {

ORVEXA_EXPORT void TellOutputWindow(const QString& line);

} // namespace Spectrum
