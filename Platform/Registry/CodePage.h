// The legacy code page: how 8-bit text written by older Windows programs is decoded when it is
// not valid UTF-8. The setting is the DWORD value "ArchiveCodePage" under HKEY_CURRENT_USER
// "Software\Tessarin\Orvexa\Settings" (a Windows code page number such as 1252, 932 or 936);
// 1252 when it is not set.
#pragma once

#include "Platform/Base/Export.h"

#include <QByteArray>
#include <QString>

namespace Platform::Registry {

inline constexpr int kDefaultLegacyCodePage = 1252;

// The code page of the setting above.
ORVEXA_EXPORT int legacyCodePage();
// bytes decoded with a Windows code page (Latin-1 when the code page is unknown).
ORVEXA_EXPORT QString decodeCodePage(const QByteArray& bytes, int codePage);

} // namespace Platform::Registry
