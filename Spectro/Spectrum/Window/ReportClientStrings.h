// The texts of the module's report-generator client (summary paragraphs, warnings), by string id.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

enum : UINT {
    IDS_REPORT_PROCESSING = 21539, // "正在处理,请等待..."
    IDS_REPORT_TRUNCATION = 21403, // the data list is cut to 1000 rows in a report
    IDS_SUMMARY_SOFTWARE = 21514,  // the three summary paragraphs and their labels
    IDS_SUMMARY_SOFTWARE_NAME = 21515,
    IDS_SUMMARY_VERSION = 21516,
    IDS_SUMMARY_MODE = 21517,
    IDS_SUMMARY_MODE_FORMAT = 21522, // "%s"
    IDS_SUMMARY_DATA = 21523,
    IDS_SUMMARY_DATA_IS = 21252,
    IDS_SUMMARY_ANALYST = 21254,
    IDS_SUMMARY_DATE_TIME = 21255,
    IDS_SUMMARY_COMMENTS = 21256,
    IDS_SUMMARY_INSTRUMENT = 21524,
    IDS_SUMMARY_INSTRUMENT_NAME = 21525,
    IDS_SUMMARY_INSTRUMENT_TYPE = 21526,
    IDS_SUMMARY_SERIAL = 21527,
    IDS_LOAD_FROM_FILE_FILTER = 21108,     // "光谱文件 (*.spc)|*.spc||"
    IDS_LOAD_FROM_FILE_OLD_FILE = 21106,   // the file's data sets cannot be listed
    IDS_LOAD_FROM_FILE_NO_DATASET = 21485, // "还没有选择一个数据集. 现在想选择一个吗?"
    IDS_LOAD_FROM_FILE_CAPTION = dialogTextId(21126, 0),
    IDS_LOAD_FROM_FILE_LABEL = dialogTextId(21126, 1069),
    IDS_LOAD_FROM_FILE_SELECT = dialogTextId(21126, 1004),
};

} // namespace Spectrum
