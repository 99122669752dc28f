// How the document's context-menu items reach the main window's active spectrum frame.
#pragma once

#include "Spectro/Spectrum/Document/SpectrumContextMenu.h"

namespace Spectrum {

CSpectrumContextMenu::FrameAccess ActiveSpectrumFrameAccess();

} // namespace Spectrum
