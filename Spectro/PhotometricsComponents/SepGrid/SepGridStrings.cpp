#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/PhotometricsComponents/SepGrid/ISepGrid.h"

#include <iterator>

namespace SepGrid {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_SEP_TYPE_NAME, "Tessarin SEP 表控件"},
    {IDS_SEP_CAPTION, "S.E.P. 表"},
    {IDS_SEP_LAB_CONC_DESC, "用户输入实验室控制浓度."},
    {IDS_SEP_DIFF_DESC, "显示不同的预测浓度和实验室控制浓度."},
    {IDS_SEP_LAB_CONC, "管理样浓度"},
    {IDS_SEP_PREDICTED, "预测浓度"},
    {IDS_SEP_DIFF, "差"},
    {IDS_SEP_RESULT_ID, "SepResult"},
    {IDS_SEP_RESULT_TYPE, "SEP"},
    {IDS_SEP_RESULT_COMMENT, "Sep 计算结果"},
    {IDS_SEP_NO_MORE_COLUMNS, "警告!没有更多的列可用."},
    {IDS_SEP_ID_IN_USE, "样品ID已被使用.请输入另外一个不同的名称."},
    {IDS_SEP_NUMBERS_ONLY, "无效输入.仅为数字."},
    {IDS_SEP_NO_METHOD, "必须创建光度方法才能继续."},
    {IDS_SEP_INVALID_NAME, "无效样品名称."},
    {IDS_SEP_INVALID, "*****"},
    {IDS_SEP_SAMPLE_COUNT, "请切换到常规属性页并输入读取样品的数目."},
    {IDS_SEP_SAMPLE_LIMIT, "超越样品数限制."},
    {IDS_SEP_AVG_OF_PRECEDING, "平均值-前"},
    {IDS_SEP_SAMPLES, "样品"},
    {IDS_SEP_SET_NOT_SAVED, "未被计算.\nS.E.P.样品未被保存.\n是否从保存的地方继续?"},
    {IDS_SEP_RESULT_ROW_KEPT, "不允许删除预测标准误差行."},
    {IDS_SEP_INVALID_NUMBER, "样品Id中的数字无效.\n请输入一个在1到32767之间的数字."},
    {IDS_SEP_INVALID_AUTOFILL, "当选择自动填充时样品ID无效.\n请在字符'_'后面输入 1 到 32767中的数字."},
    {IDS_SEP_ID_TOO_LONG, "样品ID太长，请限制在50个字符以内。"},
    {IDS_SEP_ID_SEPARATOR, "非法的样品ID，样品ID不能包含'-'字符。"},
    {IDS_SEP_TYPE_STANDARD, "Standard"},
    {IDS_SEP_TYPE_REPEAT, "Repeat"},
    {IDS_SEP_TYPE_AVERAGE, "Average"},
    {IDS_SEP_TYPE_STD_REPEAT, "Std-Repeat"},
    {IDS_SEP_ACTIVE, "- ( 激活 )"},
    {IDS_SEP_HISTORY_NAMED, "S.E.P. - %1 %2 %3"},
    {IDS_SEP_ADDED, "加入"},
    {IDS_SEP_DELETED, "删除"},
    {IDS_SEP_UNDELETED, "取消删除"},
    {IDS_SEP_MODIFIED, "修改"},
    {IDS_SEP_COLUMN, "列"},
    {IDS_SEP_ROW, "行"},
    {IDS_SEP_ID_CHANGE, "[%1]->[%2]"},
    {IDS_SEP_DATA_CHANGE, "data [%1]->[%2]"},
    {IDS_SEP_SAVED, "保存"},
    {IDS_SEP_NOT_SAVED, "不保存"},
    {IDS_SEP_CLEARED_ALL, "全部清除 "},
    {IDS_SEP_ROW_DATA, "行数据"},
    {IDS_SEP_HISTORY, "S.E.P. - %1 %2"},
    {IDS_SEP_CELL_COLUMN, "列"},
};

} // namespace

Platform::Resources::ResourceHandle sepGridBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("SepGrid"), kStrings);
    return &builtIn;
}

void joinResourceChain()
{
    Platform::Resources::addToResourceChain(
        {sepGridBuiltInResources(),
         TevUtil::GetResourceHandle(CLSID_SepGridCtrl, Platform::Locale::threadLocale())});
}

QString sepString(UINT id)
{
    QString text;
    Platform::Resources::loadComponentString(sepGridBuiltInResources(), id, text);
    return text;
}

QString sepHistoryVerb(int code)
{
    return code >= 0 && code < int(kSepHistoryVerbs.size()) ? sepString(kSepHistoryVerbs[size_t(code)])
                                                            : QString();
}

} // namespace SepGrid
