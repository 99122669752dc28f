#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QHash>

#include <iterator>

namespace SepGrid {

QString sepString(UINT id)
{
    static const QHash<UINT, QString> texts{
        {IDS_SEP_TYPE_NAME, QStringLiteral("Tessarin SEP 表控件")},
        {IDS_SEP_CAPTION, QStringLiteral("S.E.P. 表")},
        {IDS_SEP_LAB_CONC_DESC, QStringLiteral("用户输入实验室控制浓度.")},
        {IDS_SEP_DIFF_DESC, QStringLiteral("显示不同的预测浓度和实验室控制浓度.")},
        {IDS_SEP_LAB_CONC, QStringLiteral("管理样浓度")},
        {IDS_SEP_PREDICTED, QStringLiteral("预测浓度")},
        {IDS_SEP_DIFF, QStringLiteral("差")},
        {IDS_SEP_RESULT_ID, QStringLiteral("SepResult")},
        {IDS_SEP_RESULT_TYPE, QStringLiteral("SEP")},
        {IDS_SEP_RESULT_COMMENT, QStringLiteral("Sep 计算结果")},
        {IDS_SEP_NO_MORE_COLUMNS, QStringLiteral("警告!没有更多的列可用.")},
        {IDS_SEP_ID_IN_USE, QStringLiteral("样品ID已被使用.请输入另外一个不同的名称.")},
        {IDS_SEP_NUMBERS_ONLY, QStringLiteral("无效输入.仅为数字.")},
        {IDS_SEP_NO_METHOD, QStringLiteral("必须创建光度方法才能继续.")},
        {IDS_SEP_INVALID_NAME, QStringLiteral("无效样品名称.")},
        {IDS_SEP_INVALID, QStringLiteral("*****")},
        {IDS_SEP_SAMPLE_COUNT, QStringLiteral("请切换到常规属性页并输入读取样品的数目.")},
        {IDS_SEP_SAMPLE_LIMIT, QStringLiteral("超越样品数限制.")},
        {IDS_SEP_AVG_OF_PRECEDING, QStringLiteral("平均值-前")},
        {IDS_SEP_SAMPLES, QStringLiteral("样品")},
        {IDS_SEP_SET_NOT_SAVED, QStringLiteral("未被计算.\nS.E.P.样品未被保存.\n是否从保存的地方继续?")},
        {IDS_SEP_RESULT_ROW_KEPT, QStringLiteral("不允许删除预测标准误差行.")},
        {IDS_SEP_INVALID_NUMBER, QStringLiteral("样品Id中的数字无效.\n请输入一个在1到32767之间的数字.")},
        {IDS_SEP_INVALID_AUTOFILL,
         QStringLiteral("当选择自动填充时样品ID无效.\n请在字符'_'后面输入 1 到 32767中的数字.")},
        {IDS_SEP_ID_TOO_LONG, QStringLiteral("样品ID太长，请限制在50个字符以内。")},
        {IDS_SEP_ID_SEPARATOR, QStringLiteral("非法的样品ID，样品ID不能包含'-'字符。")},
        {IDS_SEP_TYPE_STANDARD, QStringLiteral("Standard")},
        {IDS_SEP_TYPE_REPEAT, QStringLiteral("Repeat")},
        {IDS_SEP_TYPE_AVERAGE, QStringLiteral("Average")},
        {IDS_SEP_TYPE_STD_REPEAT, QStringLiteral("Std-Repeat")},
        {IDS_SEP_ACTIVE, QStringLiteral("- ( 激活 )")},
        {IDS_SEP_HISTORY_NAMED, QStringLiteral("S.E.P. - %1 %2 %3")},
        {IDS_SEP_ADDED, QStringLiteral("加入")},
        {IDS_SEP_DELETED, QStringLiteral("删除")},
        {IDS_SEP_UNDELETED, QStringLiteral("取消删除")},
        {IDS_SEP_MODIFIED, QStringLiteral("修改")},
        {IDS_SEP_COLUMN, QStringLiteral("列")},
        {IDS_SEP_ROW, QStringLiteral("行")},
        {IDS_SEP_ID_CHANGE, QStringLiteral("[%1]->[%2]")},
        {IDS_SEP_DATA_CHANGE, QStringLiteral("data [%1]->[%2]")},
        {IDS_SEP_SAVED, QStringLiteral("保存")},
        {IDS_SEP_NOT_SAVED, QStringLiteral("不保存")},
        {IDS_SEP_CLEARED_ALL, QStringLiteral("全部清除 ")},
        {IDS_SEP_ROW_DATA, QStringLiteral("行数据")},
        {IDS_SEP_HISTORY, QStringLiteral("S.E.P. - %1 %2")},
        {IDS_SEP_CELL_COLUMN, QStringLiteral("列")},
    };
    return texts.value(id);
}

QString sepHistoryVerb(int code)
{
    static constexpr UINT kVerbs[] = {IDS_SEP_ADDED, IDS_SEP_DELETED,   IDS_SEP_UNDELETED,  IDS_SEP_MODIFIED,
                                      IDS_SEP_SAVED, IDS_SEP_NOT_SAVED, IDS_SEP_CLEARED_ALL};
    return code >= 0 && code < int(std::size(kVerbs)) ? sepString(kVerbs[code]) : QString();
}

} // namespace SepGrid
