// The SEP table's own texts, by their string ids (Chinese, as its string table ships them; the
// framework's are in PhotoTbl/PhotoTblStrings.h). A language library registered for the control's
// class id replaces them once the library has joined the resource chain.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

#include <array>

namespace SepGrid {

enum : UINT {
    IDS_SEP_TYPE_NAME = 1, // the display and secure-object name
    IDS_SEP_CAPTION = 11,  // "S.E.P. 表"
    IDS_SEP_LAB_CONC_DESC = 224,
    IDS_SEP_DIFF_DESC = 225,
    IDS_SEP_LAB_CONC = 240,  // "管理样浓度"
    IDS_SEP_PREDICTED = 241, // "预测浓度"
    IDS_SEP_DIFF = 242,      // "差"
    IDS_SEP_RESULT_ID = 243, // "SepResult"
    IDS_SEP_RESULT_TYPE = 244,
    IDS_SEP_RESULT_COMMENT = 245,
    IDS_SEP_NO_MORE_COLUMNS = 507, // "警告!没有更多的列可用."
    IDS_SEP_ID_IN_USE = 508,       // "样品ID已被使用.请输入另外一个不同的名称."
    IDS_SEP_NUMBERS_ONLY = 509,    // "无效输入.仅为数字."
    IDS_SEP_NO_METHOD = 517,       // "必须创建光度方法才能继续."
    IDS_SEP_INVALID_NAME = 518,    // "无效样品名称."
    IDS_SEP_INVALID = 519,         // "*****"
    IDS_SEP_SAMPLE_COUNT = 521,    // "请切换到常规属性页并输入读取样品的数目."
    IDS_SEP_SAMPLE_LIMIT = 522,    // "超越样品数限制."
    IDS_SEP_SET_NOT_SAVED = 526, // "未被计算.\nS.E.P.样品未被保存.\n是否从保存的地方继续?"
    IDS_SEP_RESULT_ROW_KEPT = 527, // "不允许删除预测标准误差行."
    IDS_SEP_INVALID_NUMBER = 528,
    IDS_SEP_INVALID_AUTOFILL = 529,
    IDS_SEP_ID_TOO_LONG = 534,
    IDS_SEP_ID_SEPARATOR = 535,
    IDS_SEP_TYPE_STANDARD = 1005,
    IDS_SEP_TYPE_REPEAT = 1006,
    IDS_SEP_TYPE_AVERAGE = 1007,
    IDS_SEP_TYPE_STD_REPEAT = 1011,
    IDS_SEP_AVG_OF_PRECEDING = 1013, // "平均值-前"
    IDS_SEP_ACTIVE = 1023,           // "- ( 激活 )"
    IDS_SEP_HISTORY_NAMED = 1083,    // "S.E.P. - %s %s %s"
    IDS_SEP_ADDED = 1084,
    IDS_SEP_DELETED = 1085,
    IDS_SEP_UNDELETED = 1086,
    IDS_SEP_MODIFIED = 1087,
    IDS_SEP_COLUMN = 1088,
    IDS_SEP_ROW = 1089,
    IDS_SEP_ID_CHANGE = 1091,   // "[%s]->[%s]"
    IDS_SEP_DATA_CHANGE = 1093, // "data [%s]->[%s]"
    IDS_SEP_SAVED = 1094,
    IDS_SEP_NOT_SAVED = 1095,
    IDS_SEP_CLEARED_ALL = 1098,  // "全部清除 " (ends with a blank)
    IDS_SEP_ROW_DATA = 1100,     // "行数据"
    IDS_SEP_SAMPLES = 1101,      // "样品"
    IDS_SEP_HISTORY = 57345,     // "S.E.P. - %s %s"
    IDS_SEP_CELL_COLUMN = 57346, // "列", the column of a changed cell
};

// The built-in texts.
Platform::Resources::ResourceHandle sepGridBuiltInResources();
// The library's start: its texts join the resource chain with the control's language library for
// the thread's language (the grid, its history and its messages have no control at hand).
void joinResourceChain();
QString sepString(UINT id);

// The verbs of the history action codes, 0 added ... 6 cleared all.
inline constexpr std::array<UINT, 7> kSepHistoryVerbs{IDS_SEP_ADDED,      IDS_SEP_DELETED, IDS_SEP_UNDELETED,
                                                      IDS_SEP_MODIFIED,   IDS_SEP_SAVED,   IDS_SEP_NOT_SAVED,
                                                      IDS_SEP_CLEARED_ALL};
// A code's verb; empty for any other.
QString sepHistoryVerb(int code);

} // namespace SepGrid
