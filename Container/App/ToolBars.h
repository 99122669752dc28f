// The container's tool-bar strips.
#pragma once

#include "Platform/Base/Export.h"

#include <QIcon>
#include <QImage>

namespace Container {
// Registers the strips once (later calls do nothing).
ORVEXA_EXPORT void registerToolBarStrips();
// A button's icon: the image, and for the disabled state its outline embossed in the shadow and
// highlight colours. The style's own greying keeps a mostly white or grey picture looking usable.
ORVEXA_EXPORT QIcon toolBarIcon(const QImage& image);
ORVEXA_EXPORT QImage embossedImage(const QImage& image);
} // namespace Container
