// REG_BINARY values of exactly the size a setting has (the controls keep structs of settings so).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Registry/Registry.h"

namespace SpectroControl {

// Writes size bytes as a REG_BINARY value under key, or under its subKey (created) when one is
// given. False when a key cannot be opened or the value is not written.
ORVEXA_EXPORT bool RegWriteBinaryValue(const Platform::Registry::Key& key, const char* subKey,
                                       const char* name, const void* data, DWORD size);
// Reads a REG_BINARY value of exactly size bytes into data; false, data untouched, for a missing
// value, another type or another size.
ORVEXA_EXPORT bool RegReadBinaryValue(const Platform::Registry::Key& key, const char* name, void* data,
                                      DWORD size);

} // namespace SpectroControl
