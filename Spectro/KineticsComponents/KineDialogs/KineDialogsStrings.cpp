/*
 * Holds the dialogs' built-in texts and looks texts up by id. The table is wrapped once as a
 * resource module, which the library object receives as its built-in resources; kuiString asks
 * that library, and the field and message helpers build on kuiString. Both objects are created on
 * first use, so no start-up order between source files matters.
 */
#include "Spectro/KineticsComponents/KineDialogs/KineDialogsStrings.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace KineDialogs {

namespace {

// A text with fields begins with its own delimiter, which must not occur inside a field. Field
// order is part of the meaning, since code picks fields by index: the enzyme kinds, for example,
// become file types by position. In the dialogTextId entries id 0 is the dialog's title and other
// ids name a control. The two ID_INSERT texts need their line feed between tool tip and button
// text.
const OrvexaStringEntry kKuiStrings[] = {
    {IDS_CONCENTRATION_POSITIVE, "浓度必须大于 0.0"},
    {IDS_SELECT_DATASET, "请选择一个数据集."},
    {IDS_VALUE_POSITIVE, "值必须为正."},
    {IDS_WIZARD_CAPTION, "新数据集向导"},
    {IDS_KMVMAX_COLUMNS, "|,转换,-1|,Vmax,20%,F|,Km,20%,F|,r2,20%,F"},
    {IDS_BROWSE_SPEC, "!新文件名!酶文件 (*.enz)|*.enz|所有文件 (*.*)|*.*||!ENZ"},
    {IDS_PLOT_NAMES, ",Lineweaver-Burk,Hanes,Woolf,Eadie-Hofstee"},
    {IDS_ACTIVITY_TABS, ",活度信息,方法"},
    {IDS_FILEPROPS_TABS, ",历史,概要"},
    {IDS_SUBSTRATE_LABEL, "酶作用物浓度(&C):"},
    {IDS_INHIBITOR_LABEL, "抑制剂的浓度(&C):"},
    {IDS_DEFAULT_FILE, "File %y%m%d %H%M%S.ENZ"},
    {IDS_DEFAULT_STORAGE, "Storage %H%M%S"},
    {IDS_DEFAULT_DATASET, "Dataset %H%M%S"},
    {IDS_DUPLICATE_FILE, "文件名重名.请重新输入."},
    {IDS_DUPLICATE_STORAGE, "储元重名.请重新输入."},
    {IDS_FILE_MISSING, "指定的文件不存在."},
    {IDS_ENTER_ANALYST, "输入分析者姓名."},
    {ID_INSERT_DATE, "在注释字段内插入当前日期.\n日期"},
    {ID_INSERT_TIME, "在注释字段内插入当前时间.\n时间"},
    {IDS_ENTER_FILE_NAME, "请输入文件名."},
    {IDS_INVALID_FILE_NAME, "指定的文件名无效!"},
    {IDS_FOLDER_NOT_MADE, "建立目录失败!请重新建立."},
    {IDS_MAKE_FOLDER, "目录不存在!是否建立该目录?"},
    // The new data set wizard's pages.
    {dialogTextId(IDD_INFO, 0), "新数据集信息"},
    {dialogTextId(IDD_INFO, IDC_FILE_LABEL), "文件名(&F):"},
    {dialogTextId(IDD_INFO, IDC_STORAGE_LABEL), "储元(&S):"},
    {dialogTextId(IDD_INFO, IDC_DATASET_LABEL), "数据集(&A):"},
    {dialogTextId(IDD_INFO, IDC_ANALYST_LABEL), "分析者(&N):"},
    {dialogTextId(IDD_INFO, IDC_COMMENTS_LABEL), "注释(&C):"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, 0), "Km和Vmax选择"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, IDC_SOURCE_LABEL), "源(&S):"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, IDC_SOURCE), "!从文件中选择!编辑 Km 和 Vmax"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, IDC_KM_LABEL), "&Km:"},
    {dialogTextId(IDD_KMVMAX_INHIBITOR, IDC_VMAX_LABEL), "&Vmax:"},
    {dialogTextId(IDD_KMVMAX_HILL, 0), "选择Vmax"},
    {dialogTextId(IDD_KMVMAX_HILL, IDC_SOURCE_LABEL), "源(&S):"},
    {dialogTextId(IDD_KMVMAX_HILL, IDC_SOURCE), "!从文件中选择!编辑 Km 和 Vmax"},
    {dialogTextId(IDD_KMVMAX_HILL, IDC_VMAX_LABEL), "&Vmax:"},
    {dialogTextId(IDD_INHIBITOR, 0), "共用酶作用物浓度设定"},
    {dialogTextId(IDD_INHIBITOR, IDC_CONCENTRATION_LABEL), "共用酶作用物浓度(&C):"},
    {dialogTextId(IDD_HILL, 0), "导入活度数据"},
    {dialogTextId(IDD_HILL, IDC_IMPORT_ACTIVITY), "从数据集Michaelis-Menten中导入活度数据(&I)"},
    // Select activity data.
    {dialogTextId(IDD_SELECT_ACTIVITY, 0), "选择活度数据集"},
    {dialogTextId(IDD_SELECT_ACTIVITY, IDOK), "确 定"},
    {dialogTextId(IDD_SELECT_ACTIVITY, IDCANCEL), "取 消"},
    // File properties.
    {dialogTextId(IDD_FILE_PROPS, 0), "文件属性"},
    {dialogTextId(IDD_FILE_PROPS, IDC_FILE_TYPE_LABEL), "文件类型"},
    {dialogTextId(IDD_FILE_PROPS, IDC_TIME_SCAN), "时间扫描(&T)"},
    {dialogTextId(IDD_FILE_PROPS, IDC_ENZYME), "酶(&E)"},
    {dialogTextId(IDD_FILE_PROPS, IDC_ENZYME_KIND), "!Michaelis-Menten!Inhibitor!Hill"},
    {dialogTextId(IDD_FILE_PROPS, IDC_SINGLE_FILE), "在单个文件中保存所有数据(&S)"},
    {dialogTextId(IDD_FILE_PROPS, IDC_MAKE_SINGLE), "设为单个文件(&E)"},
    {dialogTextId(IDD_FILE_PROPS, IDC_DELETE), "删 除(&D)"},
    {dialogTextId(IDD_FILE_PROPS, IDC_RENAME), "重命名(&R)"},
    {dialogTextId(IDD_FILE_PROPS, IDC_SHOW_HIDE), "显示/隐藏(&H)"},
    {dialogTextId(IDD_FILE_PROPS, IDCANCEL), "关 闭"},
};

} // namespace

Platform::Resources::ResourceHandle kuiBuiltInResources()
{
    // Static because the handle returned is its address, which must stay valid after the call.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("KineDialogs"), kKuiStrings);
    return &builtIn;
}

Spectrum::CModuleLibrary& kuiLibrary()
{
    // The argument is evaluated first, so the built-in module is complete before the library and,
    // as statics are destroyed in reverse order, outlives it.
    static Spectrum::CModuleLibrary library(CLSID_KineDialogs, kuiBuiltInResources());
    return library;
}

QString kuiString(UINT id)
{
    return kuiLibrary().String(id);
}

int kuiMessage(UINT id, UINT style, QWidget* parent)
{
    TevUtil::Message message;
    // The id travels beside the looked-up text, so the message stays identifiable in whichever
    // language the text comes.
    message.text = kuiString(id);
    message.style = style;
    message.id = id;
    message.parent = parent;
    return TevUtil::messageService().show(message);
}

QString kuiField(UINT id, int index)
{
    const QString text = kuiString(id);
    // front() needs a non-empty text. For ",Lineweaver-Burk,Hanes,Woolf,Eadie-Hofstee" the split
    // starts after the first comma, so index 1 gives "Hanes"; an index out of range, such as 4,
    // gives an empty string through value().
    if (text.isEmpty())
        return {};
    return text.mid(1).split(text.front()).value(index);
}

} // namespace KineDialogs
