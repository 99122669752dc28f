/*
 * A string id is resolved by trying three sources in turn, the module's own lookup, the built-in
 * table below and the method sheet's texts, and the first text that is not empty wins. An id that
 * none of them knows comes back as an empty string, so callers get no other sign of a miss.
 */
#include "Spectro/Photometric/Method/ReportStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/LinksSheet.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/SettingsSheet.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

// The print item ids are consecutive and follow the order of kPrintItemKeys: IDS_PRINT_ITEM_FIRST
// + 3 is "Standard Curve", as is kPrintItemKeys[3]. Reordering one without the other would show an
// item under the wrong name.
const OrvexaStringEntry kReportStrings[] = {
#include "Spectro/Photometric/Method/ReportStrings.table.inc"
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
    // Built on the first call and kept for later ones, so the table is wrapped only once.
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
