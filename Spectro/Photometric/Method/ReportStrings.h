// The texts of the module's report objects, its settings sheet and the View Links sheet, by the
// module's string ids. English is the module's own language; a language library registered for the
// module replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Photometric {

enum : UINT {
    IDS_REPORT_MODULE_NAME = 22501, // "Photometric"
    IDS_REPORT_MODULE_MENU = 22654, // "&Photometric"
    IDS_REPORT_LINK = 22807,        // "Link"
    IDS_REPORT_FIRST_LINK = 22808,  // "Link 1"
    IDS_REPORT_TEXT_FIELD = 22713,  // "Active Data File"

    IDS_REPORT_MENU_METHOD = 22509,
    IDS_REPORT_MENU_STANDARDS = 22505,
    IDS_REPORT_MENU_SAMPLES = 22507,
    IDS_REPORT_MENU_SEP = 22508,
    IDS_REPORT_MENU_GRAPH = 22506,
    IDS_REPORT_MENU_SUMMARY = 24013,
    IDS_REPORT_MENU_HISTORY = 24016,

    IDS_REPORT_PROMPT_METHOD = 22640,
    IDS_REPORT_PROMPT_STANDARDS = 22636,
    IDS_REPORT_PROMPT_SAMPLES = 22638,
    IDS_REPORT_PROMPT_SEP = 22641,
    IDS_REPORT_PROMPT_GRAPH = 22637,
    IDS_REPORT_PROMPT_SUMMARY = 24012,
    IDS_REPORT_PROMPT_HISTORY = 24015,

    IDS_REPORT_NAME_METHOD = 22805,
    IDS_REPORT_NAME_STANDARDS = 22839,
    IDS_REPORT_NAME_SAMPLES = 22840,
    IDS_REPORT_NAME_SEP = 22843,
    IDS_REPORT_NAME_CURVE = 22841,
    IDS_REPORT_NAME_SAMPLE_GRAPH = 22842,
    IDS_REPORT_NAME_SUMMARY = 24011,
    IDS_REPORT_NAME_DATA_HISTORY = 24014,
    IDS_REPORT_NAME_METHOD_HISTORY = 24033,
};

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
