// CPointFinderPropPage: the point finder's "General" page: which parts a point's label shows
// (Number, Value, Description: the bits 1, 2 and 4 of LabelType) and the mark symbol (MarkStyle).
// It reaches the control through its dispatch properties only.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"

class CCheckListBoxEx;
class QListWidget;

namespace PointFinder {

class ORVEXA_EXPORT CPointFinderPropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    // Control ids of the page's lists.
    enum : int { IDC_LABELS = 226, IDC_MARK_STYLE = 227 };
    static constexpr DWORD kHelpContext = 21300;

    CPointFinderPropPage();
    CLSID GetPageClassID() const override { return CLSID_PointFinderPropPage; }

    CCheckListBoxEx* labelList() const { return m_labels; }
    QListWidget* markList() const { return m_marks; }
    LONG labelType() const { return m_labelType; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    bool event(QEvent* event) override;

private:
    void showLabelType();

    CCheckListBoxEx* m_labels = nullptr;
    QListWidget* m_marks = nullptr;
    LONG m_labelType = 0;
    bool m_exchanging = false;
};

} // namespace PointFinder
