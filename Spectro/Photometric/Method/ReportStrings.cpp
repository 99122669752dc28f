#include "Spectro/Photometric/Method/ReportStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/LinksSheet.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/SettingsSheet.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kReportStrings[] = {
    {IDS_REPORT_MODULE_NAME, "Photometric"},
    {IDS_REPORT_MODULE_MENU, "&Photometric"},
    {IDS_REPORT_LINK, "Link"},
    {IDS_REPORT_FIRST_LINK, "Link 1"},
    {IDS_REPORT_TEXT_FIELD, "Active Data File"},
    {IDS_REPORT_MENU_METHOD, "&Method Parameters"},
    {IDS_REPORT_MENU_STANDARDS, "&Standard Table"},
    {IDS_REPORT_MENU_SAMPLES, "S&ample Table"},
    {IDS_REPORT_MENU_SEP, "S.&E.P. Table"},
    {IDS_REPORT_MENU_GRAPH, "&Graph"},
    {IDS_REPORT_MENU_SUMMARY, "S&ummary"},
    {IDS_REPORT_MENU_HISTORY, "&History"},
    {IDS_REPORT_PROMPT_METHOD, "Insert a Photometric Method Parameters text object\nPhotometric Method"},
    {IDS_REPORT_PROMPT_STANDARDS, "Insert a Standard Table\nStandard Table"},
    {IDS_REPORT_PROMPT_SAMPLES, "Insert a Sample Table\nSample Table"},
    {IDS_REPORT_PROMPT_SEP,
     "Insert a Standard Error of Prediction Table\nStandard Error of Prediction Table"},
    {IDS_REPORT_PROMPT_GRAPH, "Insert a Photometric Graph\nPhotometric Graph"},
    {IDS_REPORT_PROMPT_SUMMARY, "Insert a Photometric Summary\nPhotometric Summary"},
    {IDS_REPORT_PROMPT_HISTORY, "Insert a Photometric History\nPhotometric History"},
    {IDS_REPORT_NAME_METHOD, "Photometric Method"},
    {IDS_REPORT_NAME_STANDARDS, "Standard Table"},
    {IDS_REPORT_NAME_SAMPLES, "Sample Table"},
    {IDS_REPORT_NAME_SEP, "Standard Error Prediction Table"},
    {IDS_REPORT_NAME_CURVE, "Standard Curve"},
    {IDS_REPORT_NAME_SAMPLE_GRAPH, "Sample Graph"},
    {IDS_REPORT_NAME_SUMMARY, "Photometric Summary"},
    {IDS_REPORT_NAME_DATA_HISTORY, "Data History"},
    {IDS_REPORT_NAME_METHOD_HISTORY, "Method History"},
    {IDS_VIEW_LINKS, "View Links"},
    {IDS_LINKS_CAPTION, "Links"},
    {IDS_LINK_DESCRIPTION, "Link Description"},
    {IDS_LINK_DATA_SET, "Data Set"},
    {IDS_LINK_ACTIVE, "Active"},
    {IDS_SETTINGS_CAPTION, "Settings"},
    {IDS_GENERAL_CAPTION, "General"},
    {IDS_DECIMALS_GROUP, "Number of decimal places to display"},
    {IDS_STANDARD_DECIMALS_LABEL, "&Standard and S.E.P. Tables\nand Standard Curve:"},
    {IDS_SAMPLE_DECIMALS_LABEL, "S&ample Table and Sample Graph:"},
    {IDS_RESTORE_LAYOUT, "&Restore layout from data file"},
    {IDS_TEXT_EXPORT_NOT_STORED,
     "The Text Export settings could not be stored in the registry (the photometric "
     "module's key, \"Text Export\"). The previous delimiter and qualifier stay in use."},
    {IDS_PRINT_ITEM_FIRST, "Standard Table"},
    {IDS_PRINT_ITEM_FIRST + 1, "Sample Table"},
    {IDS_PRINT_ITEM_FIRST + 2, "Standard Error Prediction Table"},
    {IDS_PRINT_ITEM_FIRST + 3, "Standard Curve"},
    {IDS_PRINT_ITEM_FIRST + 4, "Sample Graph"},
};

} // namespace

QString reportString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricReportObjects"),
                                                             kReportStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    if (text.isEmpty())
        text = sheetString(id);
    return text;
}

} // namespace Photometric
