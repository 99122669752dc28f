#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

namespace EnzymeFit {

namespace {

const OrvexaStringEntry kStrings[] = {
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
    {IDS_MM_COLUMN_NAMES, "||Filename|[S]|[I]|Weight|v|1/[S]|1/v|[S]/v|v/[S]|log[S]|log(v/(Vmax-v))\n"},
    {IDS_MM_NO_VALUE, "***"},
    {IDS_MM_RESULT_LINE, "Km=%s, Vmax=%s,斜率=%s, r2=%s"},
    {IDS_INH_RESULT_LINE, "KI=%s, 斜率=%s, r2=%s"},
    {IDS_HILL_RESULT_LINE, "n = %s, K = %s, r2 = %s"},
    {IDS_INH_CAPTION, "%s, [S]=%s, %s"},
    {IDS_HILL_CAPTION, "%s, %s"},
    {IDS_MM_PAGE_CAPTION, "Michaelis-Menten"},
    {IDS_HILL_PAGE_CAPTION, "Hill"},
    {IDS_INH_PAGE_CAPTION, "Inhibitor"},
    {IDS_MM_METHOD_LABEL, "方法:"},
    {IDS_MM_COLUMNS_LABEL, "列(&C):"},
    {IDS_INH_SUBSTRATE_LABEL, "[S] :"},
    {IDS_INH_APPLY, "应用"},
};

} // namespace

Platform::Resources::ResourceHandle enzymeFitBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("EnzymeFit"), kStrings);
    return &builtIn;
}

QString enzymeFitString(unsigned id)
{
    QString text;
    Platform::Resources::loadComponentString(enzymeFitBuiltInResources(), id, text);
    return text;
}

QString enzymeFitField(unsigned id, int index)
{
    const QString text = enzymeFitString(id);
    if (text.isEmpty() || index < 0)
        return {};
    return text.mid(1).split(text.front()).value(index);
}

} // namespace EnzymeFit
