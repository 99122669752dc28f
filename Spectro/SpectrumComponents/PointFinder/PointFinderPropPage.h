// CPointFinderPropPage: the point finder's "General" page: which parts a point's label shows
// (Number, Value, Description: the bits 1, 2 and 4 of LabelType) and the mark symbol (MarkStyle).
// It reaches the control through its dispatch properties only.
#pragma once

#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"
#include "Spectro/SpectrumComponents/SpectroControl/LabelPage.h"

namespace PointFinder {

class ORVEXA_EXPORT CPointFinderPropPage : public SpectroControl::CLabelPage {
    Q_OBJECT
public:
    // Control ids of the page's lists.
    enum : int { IDC_LABELS = 226, IDC_MARK_STYLE = 227 };
    static constexpr DWORD kHelpContext = 21300;

    CPointFinderPropPage();
    CLSID GetPageClassID() const override { return CLSID_PointFinderPropPage; }

    CCheckListBoxEx* labelList() const { return partsList(); }
    QListWidget* markList() const { return symbolList(); }

protected:
    void OnSetPageSite() override;
};

} // namespace PointFinder
