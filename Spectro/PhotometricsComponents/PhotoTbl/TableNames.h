// Names of the table framework that belong to no single table.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

namespace PhotoTbl {

// Whether a wavelength column of that name can also store its modified data (" Modified").
ORVEXA_EXPORT bool IsStorableWavelengthName(const QString& name);
// The framework's own name ("PhotoTblCtrl").
ORVEXA_EXPORT QString GetControlNameText();

} // namespace PhotoTbl
