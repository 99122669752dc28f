#include "Spectro/Spectrum/Window/ResolveLinks.h"

#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/Spectrum/Controls/PaneWrappers.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QPushButton>

namespace Spectrum {

CResolveLinks::CResolveLinks(UINT captionId, CSpectrumDoc* document, REFCLSID control, QWidget* parent,
                             UINT selectPage)
    : CCSHelpPSheet(captionId, parent, selectPage)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&m_links);
    QStringList texts, names;
    if (document) {
        const int format = GetNameFormat();
        const CReportLinks& links = document->GetReportLinks();
        if (control == SpectrumGraph::CLSID_SpectrumGraph || control == CLSID_DataListControl ||
            control == CLSID_LegendControl)
            links.FillGraphLinkTable(texts, names, format);
        else
            links.FillSingleLinkTable(texts, names, format);
    }
    m_links.SetLinkLists(texts, names);
}

CResolveLinks::~CResolveLinks()
{
    RemovePage(&m_links);
}

BOOL CResolveLinks::OnInitDialog()
{
    const BOOL result = CCSHelpPSheet::OnInitDialog();
    // Nothing to cancel: OK alone closes the sheet, where Cancel would stand.
    if (QPushButton* cancel = button(PSBTN_CANCEL))
        cancel->hide();
    return result;
}

} // namespace Spectrum
