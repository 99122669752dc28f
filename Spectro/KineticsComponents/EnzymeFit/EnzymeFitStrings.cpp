/*
 * Holds the control's texts in a table and gives them out whole, filled with values, or by field.
 * At library start the table joins the resource chain together with the control's language
 * library. Lookups by id alone go through the built-in module's component, while callers holding a
 * language handle try that first and fall back to the same lookup. Filling and field splitting
 * work on the text found, so a translation must keep the conversions and delimiters of the
 * built-in one.
 */
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/KineticsComponents/EnzymeFit/IEnzymeFit.h"

#include <algorithm>

namespace EnzymeFit {

namespace {

// Callers rely on the form of these texts. Conversions are filled by position: IDS_MM_RESULT_LINE
// takes Km, Vmax, slope and r2, so reordering its "%s" would put numbers under the wrong names.
// Lists start with their own delimiter, and an item such as ",[S],0x2" starts with a second one
// for its parts.
const OrvexaStringEntry kStrings[] = {
    {IDS_MM_CONTROL_NAME, "Tessarin Michaelis-Menten 控件"},
    {IDS_MM_PROPERTIES_CAPTION, "酶表属性"},
    {IDS_MM_CAPTION, "酶表"},
    {IDS_MM_LOAD_ROW, "加载"},
    {IDS_MM_X_CAPTIONS, "|1/[S]|[S]|v/[S]|v|[S]"},
    {IDS_MM_Y_CAPTIONS, "|1/v|[S]/v|v|v/[S]|v"},
    {IDS_MM_PLOT_NAMES, "|Lineweaver-Burk|Hanes|Woolf|Eadie-Hofstee|Michaelis-Menten"},
    {IDS_INH_SUBSTRATE_NOT_POSITIVE, "[S]必须大于 0.0"},
    {IDS_MM_DELETE_ROWS, "删除选择的行?"},
    {IDS_MM_COLUMNS_PROPERTY, "MMColumns"},
    {IDS_HILL_COLUMNS_PROPERTY, "HillColumns"},
    {IDS_INH_COLUMNS_PROPERTY, "InhibitorColumns"},
    {IDS_MM_COLUMN_LIST, "|,文件名,0x1|,[S],0x2|,权重,0x8|,v,0x10|,X 列,0x1000|,Y 列,0x2000"},
    {IDS_INH_COLUMN_LIST, "|,文件名,0x1|,[I],0x4|,权重,0x8|,v,0x10|,1/v,0x40"},
    {IDS_HILL_COLUMN_LIST,
     "|,File Name,0x1|,[S],0x2|,Weight,0x8|,v,0x10|,log[S],0x200|,log(v/(Vmax-v)),0x400"},
    {IDS_MM_DEFAULT_COLUMNS,
     "|,0x0,60,,|,0x1,60,,File|,0x2,75,,[S]|,0x8,90,,Weight|,0x10,75,,v|,0x1000,75,,[S]|,0x2000,75,,v"},
    {IDS_INH_DEFAULT_COLUMNS,
     "|,0x0,60,,|,0x1,60,,文件|,0x4,120,,[I]|,0x8,90,,权重|,0x10,90,,v|,0x40,80,,1/v"},
    {IDS_HILL_DEFAULT_COLUMNS,
     "|,0x0,60,,|,0x1,60,,File|,0x2,90,,[S]|,0x8,90,,Weight|,0x10,90,,v|,0x200,90,,log[S]"
     "|,0x400,90,,log(v/(Vmax-v))"},
    {IDS_KM_VMAX_LINE, "Km = %s, Vmax = %s"},
    {IDS_VMAX_LINE, "Vmax = %s"},
    {IDS_INVALID, "***Invalid***"},
    {IDS_KMVMAX_COLUMNS, "|,方法,-1,S|,Vmax,20%,F|,Km,20%,F|,r2,20%,F"},
    {IDS_KMVMAX_ROW, "|%s|%s|%s|%s"},
    {IDS_MM_COLUMN_NAMES, "||Filename|[S]|[I]|Weight|v|1/[S]|1/v|[S]/v|v/[S]|log[S]|log(v/(Vmax-v))\n"},
    {IDS_MM_NO_VALUE, "***"},
    {IDS_MM_RESULT_LINE, "Km=%s, Vmax=%s,斜率=%s, r2=%s"},
    {IDS_INH_RESULT_LINE, "KI=%s, 斜率=%s, r2=%s"},
    {IDS_HILL_RESULT_LINE, "n = %s, K = %s, r2 = %s"},
    {IDS_UNDO_MOVE_ROWS, "移动行"},
    {IDS_UNDO_COMMON_SUBSTRATE, "共用酶作用物"},
    {IDS_UNDO_TRANSFORM, "变换式变更"},
    {IDS_UNDO_SET_INFO, "设置当前表信息"},
    {IDS_TOKEN_NEW, "建立新数据"},
    {IDS_TOKEN_DELETE_ROWS, "删除行"},
    {IDS_TOKEN_CLIPBOARD, "剪贴板操作"},
    {IDS_TOKEN_EDIT, "编辑"},
    {IDS_INH_CAPTION, "%s, [S]=%s, %s"},
    {IDS_HILL_CAPTION, "%s, %s"},
    {IDS_HISTORY_SUBSTRATE, "[S]从%s 变为 %s -数据集 %s."},
    {IDS_HISTORY_WEIGHT, "权重从%s 变为 %s -数据集 %s."},
    {IDS_HISTORY_INHIBITOR, "[I]从%s 变为 %s -数据集 %s."},
    {IDS_HISTORY_COMMON, "共用浓度从%s 改为 %s."},
    {IDS_HISTORY_REMOVED_ONE, "从表中除去活度数据 %s."},
    {IDS_HISTORY_REMOVED, "从表中除去 %d活度数据."},
    {IDS_HISTORY_ADDED_ONE, "加入活度数据 %s."},
    {IDS_HISTORY_ADDED, "加入 %d 活度数据."},
    {IDS_ROWS_INVALID, "一行或多行的数据无效."},
    {IDS_DATA_INVALID, "输入的数据无效."},
    {IDS_MM_PAGE_CAPTION, "Michaelis-Menten"},
    {IDS_HILL_PAGE_CAPTION, "Hill"},
    {IDS_INH_PAGE_CAPTION, "Inhibitor"},
    {IDS_MM_METHOD_LABEL, "方法:"},
    {IDS_MM_COLUMNS_LABEL, "列(&C):"},
    {IDS_INH_SUBSTRATE_LABEL, "[S] :"},
    {IDS_INH_APPLY, "应用"},
    {IDS_CONC_PAGE_CAPTION, "浓度"},
    {IDS_CONC_UNIT_LABEL, "浓度单位(&C):"},
    {IDS_KMVMAX_TITLE, "选择Km和Vmax设置"},
    {IDS_KMVMAX_DATASET, "数据集名(&D):"},
    {IDS_KMVMAX_IMPORT, "从Michaelis-Menten表导入活度数据(&I)"},
    {IDS_KMVMAX_OK, "确  定"},
    {IDS_KMVMAX_CANCEL, "取  消"},
    {IDS_MENU_MM, "&Michaelis-Menten"},
    {IDS_MENU_INHIBITOR, "&Inhibitor"},
    {IDS_MENU_HILL, "&Hill"},
    {IDS_MENU_NEW, "新建(&N)"},
    {IDS_MENU_PRINT, "打印(&R)"},
    {IDS_MENU_CUT, "剪切(&T)"},
    {IDS_MENU_COPY, "复制(&C)"},
    {IDS_MENU_PROPERTIES, "属性(&P)"},
};

} // namespace

Platform::Resources::ResourceHandle enzymeFitBuiltInResources()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // for whoever stores it.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("EnzymeFit"), kStrings);
    return &builtIn;
}

void joinResourceChain()
{
    // The thread's locale is read once, in this call; a later change of it does not alter what was
    // added.
    Platform::Resources::addToResourceChain(
        {enzymeFitBuiltInResources(),
         TevUtil::GetResourceHandle(CLSID_MmCtrl, Platform::Locale::threadLocale())});
}

QString enzymeFitString(unsigned id)
{
    QString text;
    Platform::Resources::loadComponentString(enzymeFitBuiltInResources(), id, text);
    return text;
}

QString enzymeFitText(Platform::Resources::ResourceHandle language, unsigned id)
{
    QString text;
    // A null handle is allowed and goes straight to the fallback, as does a language library
    // without this id.
    if (language && Platform::Resources::loadString(language, id, text))
        return text;
    return enzymeFitString(id);
}

QString enzymeFitFill(QString text, std::initializer_list<QString> values)
{
    // Position behind the last inserted value, so conversions inside a value are left alone. "%s,
    // [S]=%s" with "A%s" and "2" first becomes "A%s, [S]=%s" with at = 3, then "A%s, [S]=2".
    // Surplus values are dropped, and conversions without a value stay in the text.
    qsizetype at = 0;
    for (const QString& value : values) {
        const qsizetype s = text.indexOf(QLatin1String("%s"), at), d = text.indexOf(QLatin1String("%d"), at);
        // Takes the nearer of the two conversions, or the only one found; with neither, at becomes
        // -1 and the loop ends.
        at = s < 0 ? d : d < 0 ? s : std::min(s, d);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

QString enzymeFitField(unsigned id, int index)
{
    const QString text = enzymeFitString(id);
    // The empty test must come first, as front() may not be called on an empty string.
    if (text.isEmpty() || index < 0)
        return {};
    // The leading delimiter is cut off before the split, otherwise field 0 would always be empty.
    // "|1/[S]|[S]" gives "1/[S]" for index 0 and "[S]" for 1.
    return text.mid(1).split(text.front()).value(index);
}

} // namespace EnzymeFit
