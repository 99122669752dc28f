// The built-in texts of splicer (English).
#pragma once

#include "Platform/Resources/Resources.h"

#include <QString>

#include <cstddef>

namespace Splicer {

extern const OrvexaStringEntry kSplicerStrings[];
extern const size_t kSplicerStringCount;

// A text of the library.
QString text(unsigned id);

} // namespace Splicer
