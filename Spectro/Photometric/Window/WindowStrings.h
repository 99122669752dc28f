// The texts of the photometric module's window side (module object, document template, frame and
// bars), by the module's string ids. English is the module's own language; a language library
// registered for the module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include "Spectro/Photometric/Window/WindowStrings.ids.h"

namespace Photometric {

// The resources of the instrument tool bar: its strip (pictures of every instrument command).
inline constexpr UINT IDR_INSTRUMENT_TOOLBAR = 22502;

// One of these texts: the module's language library, else the built-in English text.
QString windowString(UINT id);
// The built-in English text alone (the names the document asks for its rights by).
QString windowBuiltInString(UINT id);

} // namespace Photometric
