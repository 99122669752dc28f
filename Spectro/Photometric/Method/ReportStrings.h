// The texts of the module's report objects, its settings sheet and the View Links sheet, by the
// module's string ids. English is the module's own language; a language library registered for the
// module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

#include "Spectro/Photometric/Method/ReportStrings.ids.h"

namespace Photometric {

// The printable items' keys, whatever the language: the report generator and the print presets
// know an item by its key. The first five are offered on the print presets' page (their display
// names are 22980..22984 in order); the method prints too, without a preset of its own.
inline constexpr const char* kPrintItemKeys[] = {
    "Standard Table", "Sample Table", "Standard Error Prediction Table",
    "Standard Curve", "Sample Graph", "Method",
};
inline constexpr unsigned kPresetPrintItemCount = 5;

// One of these texts: the module's language library, else the built-in English text (the method
// sheet's texts included).
QString reportString(UINT id);

} // namespace Photometric
