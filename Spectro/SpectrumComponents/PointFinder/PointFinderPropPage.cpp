/*
 * Describes the point finder's property page to the shared CLabelPage, which does the work of a
 * page with a list of label parts and a list of symbols. The constructor hands over the list ids,
 * the two dispatch properties, the text loader and the string ids. OnSetPageSite then adds the
 * help context once the base has handled the site.
 */
#include "Spectro/SpectrumComponents/PointFinder/PointFinderPropPage.h"

#include "Common/TevUI/Help.h"
#include "Spectro/SpectrumComponents/PointFinder/IPointFinder.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderStrings.h"

namespace PointFinder {

namespace {
// Must match the run of mark style names, ids 175 to 184.
constexpr int kMarkStyles = 10;
} // namespace

CPointFinderPropPage::CPointFinderPropPage()
    : CLabelPage(100, {.partsId = IDC_LABELS,
                       .symbolsId = IDC_MARK_STYLE,
                       .labelProperty = DISPID_LABELTYPE,
                       .styleProperty = DISPID_MARKSTYLE,
                       .text = PointFinderText,
                       .partsCaption = IDS_PAGE_LABELS,
                       .symbolsCaption = IDS_PAGE_MARK_STYLE,
                       // The label parts in list order and the bit of LabelType each stands for.
                       .parts = {{IDS_LABEL_NUMBER, 1}, {IDS_LABEL_VALUE, 2}, {IDS_LABEL_DESCRIPTION, 4}},
                       .firstSymbol = IDS_MARK_STYLE_FIRST,
                       .symbolCount = kMarkStyles,
                       .clampStyle = true})
{
    setObjectName(QStringLiteral("PointFinderPage"));
    setWindowTitle(PointFinderText(IDS_PAGE_CAPTION));
}

void CPointFinderPropPage::OnSetPageSite()
{
    CLabelPage::OnSetPageSite();
    TevUI::SetWindowContextHelpId(this, kHelpContext);
}

} // namespace PointFinder
