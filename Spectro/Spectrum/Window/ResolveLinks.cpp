/*
 * Supplies the text and the table rows of the view-links page, taking the rows from the report
 * links of the document passed in.
 */
#include "Spectro/Spectrum/Window/ResolveLinks.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

namespace Spectrum {

QString linksPageText(UINT id)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    return frameworkString(id);
}

void FillResolveLinksTable(CSpectrumDoc* document, REFCLSID control, QStringList& descriptions,
                           QStringList& names)
{
    // Both lists are emptied before the document is checked, so a call without a document leaves
    // an empty table and not the rows of an earlier call.
    descriptions.clear();
    names.clear();
    if (!document)
        return;
    const int format = GetNameFormat();
    const CReportLinks& links = document->GetReportLinks();
    if (control == SpectrumGraph::CLSID_SpectrumGraph || control == CLSID_DataListControl ||
        control == CLSID_LegendControl)
        links.FillGraphLinkTable(descriptions, names, format);
    else
        links.FillSingleLinkTable(descriptions, names, format);
}

} // namespace Spectrum
