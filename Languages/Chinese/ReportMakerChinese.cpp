// Simplified Chinese texts of the report generator's printing: its own messages, the background
// printer's and the print presets' refusals. Texts it lacks stay the built-in English ones.
#include "Platform/Resources/Resources.h"

namespace {

const OrvexaStringEntry kStrings[] = {
    // The report generator's own.
    {30950, "无法打印报告：%s 未接受其页面。"},
    {30951, "报告 %s 未打印：报告生成器尚未就绪。"},
    {30952, "报告 %s 未打印：您没有打印报告的权限。"},
    {30953, "报告 %s 未打印：文件不存在、无法读取或不是报告文件。"},
    {30954, "报告 %s 未打印：%s。"},
    {30955, "报告 %s 未打印：无法保存其链接对象的数据。"},
    {30956, "报告已打印到 %s。"},
    {30957, "报告 %s 已打印，但不含 %s 的数据：保存这些数据的窗口未打开或无法提供数据。"},
    {30958, "后台打印程序 \"%s\" 未安装"},
    {30959, "后台打印程序 \"%s\" 未接受该报告"},
    // The background printer's.
    {30960, "打印程序 %s 不存在"},
    {30961, "不允许运行打印程序 %s"},
    {30962, "打印程序 %s 未能启动：%s"},
    {30963, "报告已打印到 %s。"},
    {30964, "报告已打印。"},
    {30965, "报告未打印：打印程序 orvexa-report-print 意外终止。"},
    {30966, "打印程序 orvexa-report-print 以代码 %s 结束"},
    {30967, "报告未打印：%s。"},
    // A module's print command without a report generator or a report.
    {30970, "无法打印 \"%s\"：报告生成器不可用。"},
    {30971, "无法打印 \"%s\"：未选择用于打印的报告。\n请在窗口设置的“打印预设”页上选择一个报告。"},
};

} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
