// How a module's file reader names a damaged element in its refusal.
#pragma once

#include "Platform/Archive/Archive.h"

#include <QString>

namespace Spectrum {

// "ends too early" or "is damaged", with the archive's detail in parentheses when it has one.
ORVEXA_EXPORT QString ArchiveFaultReason(const CArchiveException& e);

} // namespace Spectrum
