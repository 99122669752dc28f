// Names the module's window files share.
#pragma once

#include <QString>

namespace Spectrum {

// The property of a menu or tool-bar action that holds its command id.
inline constexpr char kCommandId[] = "commandId";

// The module's own settings key.
inline const QString kSettings = QStringLiteral("Settings");

} // namespace Spectrum
