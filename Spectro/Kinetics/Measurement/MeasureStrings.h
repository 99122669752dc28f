// The time-course runs' texts by their string ids: the run's end messages, the delay wizard and
// the record-event dialog, served through the resource chain as the document's are.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

#include "Spectro/Kinetics/Measurement/MeasureStrings.ids.h"

namespace Kinetics {

Platform::Resources::ResourceHandle KineticsMeasureStrings();
QString KineticsMeasureText(UINT id);

} // namespace Kinetics
