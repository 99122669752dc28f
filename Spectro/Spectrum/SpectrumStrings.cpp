#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

namespace Spectrum {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_DATA_RAW, "原始的"},
    {IDS_DATA_MODIFIED, "修改的"},
    {IDS_MODE_GLP, "GLP 模式"},
    {IDS_MODE_SECURITY, "安全模式"},
    {IDS_MODE_REGULAR, "常规方式"},
    {IDS_MODE_INVALID, "无效方式"},
    {IDS_VERSION_OLD, "1.1 或更早"},
    {IDS_RX230_SERIES, "RX-230 系列"},
    {IDS_INSERT_TIME, "时间\n时间"},
    {IDS_INSERT_DATE, "日期\n日期"},
    {IDS_ANALYST_REQUIRED, "在GLP模式下需要分析者名"},
    {IDS_WAVELENGTHS_MUST_DIFFER, "波长必需不同."},
    {IDS_ANALYST_COMMENT_TITLE, "分析者名及注释"},
    {IDS_ANALYST_LABEL, "分析者(&A):"},
    {IDS_COMMENT_LABEL, "注释(&C):"},
    {IDS_BASELINE_TITLE, "基线参数"},
    {IDS_BASELINE_RANGE, "波长范围"},
    {IDS_BASELINE_START, "开始(&S):"},
    {IDS_BASELINE_END, "结束(&E):"},
    {IDS_SAMPLE_WEIGHT, "重量"},
    {IDS_SAMPLE_VOLUME, "体积"},
    {IDS_SAMPLE_DILUTION, "稀释"},
    {IDS_SAMPLE_PATH_LENGTH, "光程长"},
    {IDS_SAMPLE_ADDITIONAL_INFO, "附加信息"},
    {IDS_SAMPLE_PREP_TITLE, "样品准备属性"},
    {IDS_SAMPLE_PREP_CAPTION, "样品准备"},
    {IDS_SAMPLE_PREP_HEADING, "请输入样品准备信息:"},
    {IDS_SAMPLE_WEIGHT_LABEL, "重量(&W):"},
    {IDS_SAMPLE_DILUTION_LABEL, "稀释(&D):"},
    {IDS_SAMPLE_VOLUME_LABEL, "体积(&V):"},
    {IDS_SAMPLE_PATH_LABEL, "光程长(&P):"},
    {IDS_SAMPLE_INFO_LABEL, "附加信息(&A):"},
    // The folder separator and the filter syntax are the platform's.
    {IDS_MEASURE_FILE_FILTER, "光谱文件 (*.spc);;所有文件 (*)"},
    {IDS_MEASURE_ON, "启用"},
    {IDS_MEASURE_OFF, "停用"},
    {IDS_MEASURE_TITLE, "测定属性"},
    {IDS_MEASURE_TO, "到"},
    {IDS_MEASURE_MODE_AUTO, "自动"},
    {IDS_MEASURE_MODE_REPEAT, "重复"},
    {IDS_MEASURE_MODE_SINGLE, "单个"},
    {IDS_MEASURE_TEXT_RANGE, "波长范围 (nm.)"},
    {IDS_MEASURE_TEXT_RANGE + 1, "扫描速度"},
    {IDS_MEASURE_TEXT_RANGE + 2, "采样间隔"},
    {IDS_MEASURE_TEXT_RANGE + 3, "自动采样间隔"},
    {IDS_MEASURE_TEXT_RANGE + 4, "扫描模式"},
    {IDS_MEASURE_INVALID_REPORT, "报告无效, 选择另一个报告."},
    {IDS_MEASURE_PHOTOMETER_SETTINGS, "光度计设置"},
    {IDS_MEASURE_CAPTION, "测定"},
    {IDS_METHOD_SHEET_TITLE, "光谱方法"},
    {IDS_METHOD_FOLDER_MISSING, "在该方法文件的自动和重复扫描方式中指定的文件夹'%1'不存在.请在方法中编辑文件名或手工设定文件夹."},
    {IDS_METHOD_REPORT_MISSING, "该方法中自动打印指定的报告文件'%1'不存在.\n因为测量开始后自动打印不能工作,所以请在方法中编辑文件名或通过报告生成器手工指定文件."},
    {IDS_MEASURE_RANGE, "波长范围(nm):"},
    {IDS_MEASURE_START, "开始(&S):"},
    {IDS_MEASURE_END, "结束(&E):"},
    {IDS_MEASURE_SPEED, "扫描速度(&C):"},
    {IDS_MEASURE_INTERVAL, "采样间隔(&I) (nm):"},
    {IDS_MEASURE_AUTO_INTERVAL, "自动采样间隔(&O)"},
    {IDS_MEASURE_MODE, "扫描方式"},
    {IDS_MEASURE_SINGLE, "单个(&G)"},
    {IDS_MEASURE_AUTO, "自动(&A)"},
    {IDS_MEASURE_REPEAT, "重复(&R)"},
    {IDS_MEASURE_REPEAT_COUNT, "重复次数(&P):"},
    {IDS_MEASURE_TIME_INTERVAL, "时间间隔(&T):"},
    {IDS_MEASURE_SECONDS, "秒"},
    {IDS_MEASURE_FILE, "文件名(&F):"},
    {IDS_MEASURE_AUTO_PRINT, "自动打印报告(&U):"},
    {IDS_MEASURE_REPORT_FILE, "报告文件名(&N):"},
};

} // namespace

Platform::Resources::ResourceHandle moduleBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("Spectrum"), kStrings);
    return &builtIn;
}

QString spectrumString(UINT id)
{
    // The module's own language library serves its texts even where a caller has not made the
    // module's resources current (a sheet's title is read before the sheet opens).
    QString text;
    if (const Platform::Resources::ResourceHandle library = moduleResources();
        library != moduleBuiltInResources() && library->findString(id, text))
        return text;
    return moduleString(*moduleBuiltInResources(), id);
}

} // namespace Spectrum
