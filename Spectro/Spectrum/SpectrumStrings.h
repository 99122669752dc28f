// The spectrum module's texts of its data model, by their string ids.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Spectrum {

enum : UINT {
    IDS_DATA_RAW = 21250,           // "原始的" (raw)
    IDS_DATA_MODIFIED = 21251,      // "修改的" (modified)
    IDS_MODE_GLP = 21518,           // "GLP 模式"
    IDS_MODE_SECURITY = 21519,      // "安全模式"
    IDS_MODE_REGULAR = 21520,       // "常规方式"
    IDS_MODE_INVALID = 21521,       // "无效方式"
    IDS_VERSION_OLD = 21528,        // "1.1 或更早" (1.1 or earlier)
    IDS_RX230_SERIES = 21548,       // "RX-230 系列"
};

// The module's text for an id (a language library's when one serves it).
QString spectrumString(UINT id);

} // namespace Spectrum
