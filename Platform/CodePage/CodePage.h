// The legacy code page: how 8-bit text of older Windows programs (archives, registry exports) is
// decoded when it is not valid UTF-8. A Windows code page number such as 1252, 932 or 936; the
// process default is 1252 until a program sets it from its settings at start-up.
#pragma once

#include "Platform/Base/Export.h"

#include <QByteArray>
#include <QString>

namespace Platform {

inline constexpr int kWindowsLatin1CodePage = 1252;

// The process default (kWindowsLatin1CodePage for a number that is not positive).
ORVEXA_EXPORT void setLegacyCodePage(int codePage);
ORVEXA_EXPORT int legacyCodePage();

// bytes decoded with a Windows code page (Latin-1 when the code page is unknown here).
ORVEXA_EXPORT QString decodeCodePage(const QByteArray& bytes, int codePage);
// text encoded with a Windows code page, whole characters only, at most maxBytes bytes (no limit
// when negative); a character the code page lacks becomes '?'.
ORVEXA_EXPORT QByteArray encodeCodePage(const QString& text, int codePage, int maxBytes = -1);

} // namespace Platform
