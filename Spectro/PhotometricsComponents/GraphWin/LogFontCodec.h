// The 60-byte form of a LOGFONT as the registry keeps it, and the label defaults stored in it.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"

#include <QByteArray>

namespace GraphWin {

inline constexpr int kLogFontBytes = 60;

// Little-endian fields in the LOGFONT's order, then the face name in 32 bytes (UTF-8 written).
ORVEXA_EXPORT QByteArray EncodeLogFont(const LogFont& logFont);
// False (and nothing written) for a value of another size. A face name that is not UTF-8 came from
// an older program and is decoded with the legacy code page.
ORVEXA_EXPORT bool DecodeLogFont(const QByteArray& bytes, LogFont* logFont);

// What a new floating label starts with, from "SOFTWARE\Tessarin\Graph" in the machine hive.
struct LabelDefaults {
    COLORREF color = 0;
    int pointSize = 80; // tenths of a point
    LogFont logFont;    // the label face in 8 pt unless a stored font replaces it
};

ORVEXA_EXPORT LabelDefaults ReadLabelDefaults();
ORVEXA_EXPORT bool WriteDefaultLabelColor(COLORREF color);
ORVEXA_EXPORT bool WriteDefaultLabelFont(const LogFont& logFont, int pointSize);

} // namespace GraphWin
