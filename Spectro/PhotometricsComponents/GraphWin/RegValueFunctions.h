// One registry value under an open key, optionally under a sub-key of it, read with a default or
// written. All of the graph's registry settings go through these four.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Registry/Registry.h"

namespace GraphWin {

// 0 when the key cannot be opened again; else 1, with the default in out when the sub-key or the
// value is missing or does not fit in 4 bytes.
ORVEXA_EXPORT int RegReadDwordValue(const Platform::Registry::Key& key, const char* subKey, const char* name,
                                    DWORD* out, DWORD defaultValue);
// True when the value was set (a missing sub-key is created).
ORVEXA_EXPORT bool RegWriteDwordValue(const Platform::Registry::Key& key, const char* subKey,
                                      const char* name, DWORD value);
// As the DWORD reader with size bytes: a value of another size gives the default.
ORVEXA_EXPORT int RegReadBinaryValue(const Platform::Registry::Key& key, const char* subKey, const char* name,
                                     BYTE* out, const BYTE* defaultValue, DWORD size);
ORVEXA_EXPORT bool RegWriteBinaryValue(const Platform::Registry::Key& key, const char* subKey,
                                       const char* name, const BYTE* data, DWORD size);

} // namespace GraphWin
