// One line in the current instrument's history, written through the container's instrument
// history extension. Every module and the photometer status bar call this one copy.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"

namespace Spectrum {

// The class of the container's instrument history extension.
inline constexpr CLSID CLSID_InstrumentHistoryExtension = makeGuid("{88E49143-CF92-11D0-9D90-0020AF233A70}");

// TRUE when the extension took the line (whatever it answered), FALSE without container or
// extension.
ORVEXA_EXPORT BOOL AddInstrumentHistoryEntry(const char* text);

} // namespace Spectrum
