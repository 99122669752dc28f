// The built-in texts of manipulator (English) and the lookup along the resource chain.
#pragma once

#include "Platform/Resources/Resources.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorIds.h"

#include <QString>

#include <cstddef>

namespace Manipulator {

extern const OrvexaStringEntry kManipulatorStrings[];
extern const size_t kManipulatorStringCount;
Platform::Resources::ResourceHandle manipulatorBuiltInResources();

// A text of the library.
QString text(unsigned id);

} // namespace Manipulator
