// CResolveLinks: the view-links sheet, which shows what each link key of a report object's class
// currently resolves to (one row per key and data set, " " where nothing resolves). It only
// informs: OK closes it, and there is nothing to cancel.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Com/Guid.h"
#include "Spectro/Spectrum/Window/LegendBar.h"

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CResolveLinks : public CCSHelpPSheet {
    Q_OBJECT
public:
    // The graph, data list and legend classes get the graph key list, every other class the
    // single list.
    CResolveLinks(UINT captionId, CSpectrumDoc* document, REFCLSID control, QWidget* parent = nullptr,
                  UINT selectPage = 0);
    ~CResolveLinks() override;

    CLinksPPG& linksPage() { return m_links; }

protected:
    BOOL OnInitDialog() override;

private:
    CLinksPPG m_links;
};

} // namespace Spectrum
