// The tool-box pictures that component libraries export for their controls.
#pragma once

#include "Platform/Base/Export.h"

#include <QByteArray>
#include <QString>

namespace Platform::Resources {

// The tool-box picture `id` of a component library (its exported OrvexaToolboxImage, which answers
// an image file's bytes and their count, or null): the bytes, copied before the library is
// unloaded again; empty when the file has no such table or no such picture.
ORVEXA_EXPORT QByteArray componentToolboxImage(const QString& libraryPath, int id);

} // namespace Platform::Resources
