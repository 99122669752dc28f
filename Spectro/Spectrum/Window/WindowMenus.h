// The menus of the spectrum window: File, Edit, View, Operation, Graph and Instrument, each item
// carrying its command id (the container appends its Tools, Window and Help).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

class QMenuBar;

namespace Spectrum {

// A new menu bar (the document template keeps it).
QMenuBar* CreateSpectrumMenu();

} // namespace Spectrum
