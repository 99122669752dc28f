// One registry value under an optional subkey, written or read in a single call (control settings).
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Registry/Registry.h"

#include <QString>

namespace TevUtil {

// What the registry reported about a value: its size in bytes and its type code.
struct CRegResults {
    DWORD size = 0;
    DWORD type = 0;
};

// An empty subkey means root itself; otherwise the subkey is created (or opened) for writing.
ORVEXA_EXPORT bool SetRegValue(const Platform::Registry::Key& root, const QString& subkey,
                               const QString& name, const void* data, DWORD size, DWORD type);
// The text's UTF-8 bytes without a terminating zero.
ORVEXA_EXPORT bool SetRegValue(const Platform::Registry::Key& root, const QString& subkey,
                               const QString& name, const QString& text, DWORD type = 1 /* REG_SZ */);

// Reads into buffer (size bytes; a null buffer asks only for the size); results, when given,
// receives the reported size and type.
ORVEXA_EXPORT bool GetRegValue(const Platform::Registry::Key& root, const QString& subkey,
                               const QString& name, void* buffer, DWORD size, CRegResults* results = nullptr);
// Reads a text value. A missing value with a non-empty default gives the default (results then
// says REG_SZ and its length + 1); with an empty default it gives false and leaves text unchanged.
ORVEXA_EXPORT bool GetRegValue(const Platform::Registry::Key& root, const QString& subkey,
                               const QString& name, QString& text, const QString& defaultText = {},
                               CRegResults* results = nullptr);

} // namespace TevUtil
