// The spectrum module's texts of the instrument commands, the baseline and the scan series, by
// their string ids (the table is SpectrumStrings.cpp; a language library replaces it).
#pragma once

#include "Platform/Base/WinTypes.h"

namespace Spectrum {

enum : UINT {
    IDS_WASH_FAILED = 21159,            // "执行清洗出错!..."
    IDS_SIP_FAILED = 21160,             // "执行抽吸出错!..."
    IDS_BASELINE_OVERFLOW = 21165,      // "基线能量溢出!"
    IDS_AUTO_ZERO_DONE = 21321,         // "自动归零": the instrument history's line
    IDS_BASELINE_HISTORY = 21322,       // printf: start, end, slit, interval
    IDS_BASELINE_HISTORY_SPEED = 21543, // printf: start, end, slit, speed, interval (texts)
    IDS_SLIT_UNKNOWN = 21406,           // "未知"
    IDS_SLEWING = 21492,                // "转动..."
    IDS_MOVING_CELL = 21493,            // "移动池位置 ..."
    IDS_SIPPING = 21495,                // "抽吸 ..."
    IDS_BASELINE_COMPLETED = 21544,     // "基线完成"
    IDS_BASELINE_STOPPED = 21545,       // "基线停止"
};

} // namespace Spectrum
