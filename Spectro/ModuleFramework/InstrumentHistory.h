// The current instrument's history as every module writes to it: through the container's history
// extension, so that the photometer status bar and the modules add their lines in one place.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Unknown.h"

namespace Spectrum {

inline constexpr CLSID CLSID_InstrumentHistoryExtension = makeGuid("{88E49143-CF92-11D0-9D90-0020AF233A70}");

// Writes a line (UTF-8) into the current instrument's history: TRUE when the extension took the
// call (whatever it answered), FALSE without container or extension.
ORVEXA_EXPORT BOOL AddInstrumentHistoryEntry(const char* text);

} // namespace Spectrum
