// Self-registration of an in-process server's class below HKEY_CLASSES_ROOT: the class key with
// its server path, ProgIDs and version, both ProgIDs, and the class name as a third, short ProgID.
// Single failures are not reported; both functions answer 0.
#pragma once

#include "Platform/Com/Guid.h"

#include <QString>

namespace Security {

LONG RegisterComServer(const QString& modulePath, REFCLSID clsid, const char* name,
                       const char* versionIndependentProgId, const char* progId, const char* version);
// Deletes the class key, both ProgIDs and the name key, each with everything below it.
LONG UnregisterComServer(REFCLSID clsid, const char* name, const char* versionIndependentProgId,
                         const char* progId);

} // namespace Security
