/*
 * Captions the page twice: from the built-in strings at construction, then again when its site is
 * set, preferring the language library and falling back on the built-in text.
 */
#include "Report/LegendCtl/LegendCtlPage.h"

namespace LegendCtl {

CLegendCtlPropPage::CLegendCtlPropPage() : CTevOlePpg(200, 0)
{
    setObjectName(QStringLiteral("LegendCtlPropPage"));
    QString caption;
    legendBuiltInResources()->findString(IDS_PAGE_GENERAL, caption);
    setWindowTitle(caption);
}

void CLegendCtlPropPage::OnSetPageSite()
{
    QString caption;
    if (!languageLibrary() || !Platform::Resources::loadString(languageLibrary(), IDS_PAGE_GENERAL, caption))
        legendBuiltInResources()->findString(IDS_PAGE_GENERAL, caption);
    setWindowTitle(caption);
}

} // namespace LegendCtl
