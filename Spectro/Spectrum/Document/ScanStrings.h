// The texts of the document's measuring road, by their string ids (in the module's string table).
#pragma once

#include "Platform/Base/WinTypes.h"

namespace Spectrum {

enum : UINT {
    IDS_SCAN_CELL_PANE = 21101,        // "池位置: %s"
    IDS_SCAN_REPEAT_PANE = 21103,      // "重复扫描: %d"
    IDS_SCAN_AUTO_PANE = 21104,        // "自动扫描"
    IDS_SCAN_OVERWRITE_FAILED = 21131, // a series file on disk could not be deleted
    IDS_SCAN_SERIES_TIME = 21157,      // "%H%M%S"
    IDS_SCAN_CELL_SUFFIX = 21158,      // "_Cell%d"
    IDS_SCAN_RAW_DATA = 21304,         // "RawData"
    IDS_SCAN_TIMEOUT = 21309,          // "发生通讯超时."
    IDS_SCAN_DATASET_CREATED = 21361,  // "创建新的数据集:  %s."
    IDS_SCAN_CELL_MOVE_FAILED = 21405, // "移动池定位装置出错."
    IDS_SCAN_LOCKED_BY_OTHER = 21445,  // "激活仪器被其他模块锁定."
    IDS_SCAN_STATUS_LOCKED = 21454,    // "锁定"
    IDS_SCAN_TOO_FEW_POINTS = 21457,   // fewer than 10 points: not stored
    IDS_SCAN_STORE_FAILED = 21465,     // the memory manager gave no storage
    IDS_SCAN_NO_INSTRUMENT = 21484,    // no instrument installed
    IDS_SCAN_STATUS_OFF = 21490,       // "OFF"
    IDS_SCAN_STATUS_SETUP = 21491,     // "光度计设置"
    IDS_SCAN_RINSING = 21494,          // "冲洗 ..."
    IDS_SCAN_WASHING = 21496,          // "清洗 ..."
    IDS_SCAN_FILE_LOADED = 21497,      // a series file of that name is loaded; rename?
    IDS_SCAN_STATUS_WAITING = 21498,   // "等待..."
    IDS_SCAN_UNLOCK_FAILED = 21590,    // output line: the lock could not be given back (our own)
    IDS_SCAN_INSTRUMENT_LOST = 21591,  // a scan ended early: the instrument and the reason (our own)
};

} // namespace Spectrum
