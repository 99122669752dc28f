#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

namespace EnzymeFit {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_MM_LOAD_ROW, "加载"},
    {IDS_MM_X_CAPTIONS, "|1/[S]|[S]|v/[S]|v|[S]"},
    {IDS_MM_Y_CAPTIONS, "|1/v|[S]/v|v|v/[S]|v"},
    {IDS_MM_PLOT_NAMES, "|Lineweaver-Burk|Hanes|Woolf|Eadie-Hofstee|Michaelis-Menten"},
    {IDS_MM_DELETE_ROWS, "删除选择的行?"},
    {IDS_MM_COLUMNS_PROPERTY, "MMColumns"},
    {IDS_MM_COLUMN_LIST, "|,文件名,0x1|,[S],0x2|,权重,0x8|,v,0x10|,X 列,0x1000|,Y 列,0x2000"},
    {IDS_MM_DEFAULT_COLUMNS,
     "|,0x0,60,,|,0x1,60,,File|,0x2,75,,[S]|,0x8,90,,Weight|,0x10,75,,v|,0x1000,75,,[S]|,0x2000,75,,v"},
    {IDS_MM_COLUMN_NAMES, "||Filename|[S]|[I]|Weight|v|1/[S]|1/v|[S]/v|v/[S]|log[S]|log(v/(Vmax-v))\n"},
    {IDS_MM_NO_VALUE, "***"},
    {IDS_MM_RESULT_LINE, "Km=%s, Vmax=%s,斜率=%s, r2=%s"},
    {IDS_MM_PAGE_CAPTION, "Michaelis-Menten"},
    {IDS_MM_METHOD_LABEL, "方法:"},
    {IDS_MM_COLUMNS_LABEL, "列(&C):"},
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
