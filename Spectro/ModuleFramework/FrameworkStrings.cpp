#include "Spectro/ModuleFramework/FrameworkStrings.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

namespace Spectrum {

namespace {

// The spectrum module, whose language library carries these texts.
constexpr char kSpectrumModuleClassId[] = "{24EC9629-1CFE-11D0-BFE1-080009A418EF}";

const OrvexaStringEntry kStrings[] = {
    {IDS_INSTR_PORT_SETUP, "DCB 初始化失败!"},
    {IDS_INSTR_PORT_OPEN, "打开通信端口失败!"},
    {IDS_SAVE_FILE_ERROR, "保存文件出错!"},
    // The folder separator is the platform's.
    {IDS_DEFAULT_FILE_NAME, "%s/File_%%y%%m%%d_%%H%%M%%S.%s"},
    {IDS_DEFAULT_STORAGE_NAME, "Storage %H%M%S"},
    {IDS_DEFAULT_DATASET_NAME, "Dataset %H%M%S"},
    {IDS_SELECT_FILE, "选择文件"},
    {IDS_OTHER_INSTRUMENT_TYPE,
     "生成此文件的仪器类型不同于所选的仪器.\n一些设定不能加载. 开始测量前请查看方法."},
    {IDS_INSTR_TIMEOUT, "发生通讯超时."},
    {IDS_INSTR_RETRY, "重试次数超限."},
    {IDS_INSTR_HARDWARE, "仪器硬件发生错误."},
    {IDS_INSTR_BUSY, "仪器当前忙."},
    {IDS_INSTR_INVALID_COMMAND, "仪器接收到一个无效的命令."},
    {IDS_INSTR_INVALID_PARAMETER, "仪器接收到一个无效的参数."},
    {IDS_INSTR_INVALID_HANDLE, "使用了无效的仪器句柄."},
    {IDS_INSTR_NO_COMMUNICATION, "不能建立通信."},
    {IDS_INSTR_MEMORY, "上次仪器操作中发生内存错误."},
    {IDS_INSTR_UNKNOWN, "仪器发生不明错误."},
    {IDS_INSTR_TYPE, "无效的仪器类型."},
    {IDS_INSTR_TIMER, "发生内部时钟错误."},
    {IDS_ENTER_FILE_NAME, "请输入一个文件名."},
    {IDS_CREATE_FOLDER, "文件不存在! 想建立文件夹吗?"},
    {IDS_CREATE_FOLDER_FAILED, "建立文件夹失败! 请试其它文件夹."},
    {IDS_INVALID_FILE_NAME, "文件名不能包含下列任何字符:\n\\ / : * ? \"\" < > |"},
    {IDS_SAVE_CONFIG_FAILED, "保存方法配置文件失败!"},
    {IDS_LOAD_CONFIG_FAILED, "加载方法配置文件失败!"},
    {IDS_INIT_CONFIG_FAILED, "初始化方法配置文件失败!"},
    {IDS_INSTR_EMPTY_CELL_CHANGER, "请从池定位装置中取走所有的比色皿并关闭样品室.\n选择<确定>键继续."},
    {IDS_INSTR_CONFIRM_SIPPER, "请确认抽吸装置是否安装完好。\n选择<确定>键继续。"},
    {IDS_INSTR_PREPARE_MICRO_CELL, "请将空微量池放在池定位器上并关闭样品室。单击\"确定\"继续。"},
    // The links page's default texts: its caption and its two columns.
    {dialogTextId(21470, 0), "链接"},
    {21364, "链接描述"},
    {21365, "数据集"},
    {IDS_SAVE_FOLDER_NOT_WRITABLE, "由于指定的文件夹不存在或者被设定为只读，文件( %s )不能被保存，请确认。"},
};

const Platform::Resources::ResourceModule& builtIn()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("ModuleFramework"), kStrings);
    return module;
}

} // namespace

QString moduleString(const Platform::Resources::ResourceModule& table, UINT id)
{
    QString text;
    // A language library made current by the module comes first.
    if (Platform::Resources::ResourceHandle current = Platform::Resources::currentResourceHandle();
        current && Platform::Resources::loadString(current, id, text))
        return text;
    table.findString(id, text);
    return text;
}

const Platform::Resources::ResourceModule& frameworkBuiltInResources()
{
    return builtIn();
}

QString frameworkString(UINT id)
{
    QString text;
    if (Platform::Resources::ResourceHandle current = Platform::Resources::currentResourceHandle();
        current && Platform::Resources::loadString(current, id, text))
        return text;
    // The framework's texts ship in the spectrum module's language library; the other modules
    // (whose own texts are English) make their own handle current, which lacks them.
    if (Platform::Resources::loadString(
            Platform::Resources::findLanguageLibrary(QString::fromLatin1(kSpectrumModuleClassId),
                                                     Platform::Locale::threadLocale()),
            id, text))
        return text;
    builtIn().findString(id, text);
    return text;
}

int frameworkMessage(UINT id, UINT style, QWidget* parent, const QString& detail)
{
    TevUtil::Message message;
    message.text = frameworkString(id);
    if (!detail.isEmpty())
        message.text += QLatin1Char('\n') + detail;
    message.style = style;
    message.id = id;
    message.parent = parent;
    return TevUtil::messageService().show(message);
}

} // namespace Spectrum
