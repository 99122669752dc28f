// The data list's peak pages: "Peaks" (the detection threshold, 0 to 100) and "Peaks / Valleys"
// (how peaks and valleys are labelled and marked). They reach the control through its dispatch
// properties only.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/SpectrumComponents/DataList/DataListIds.h"

class CIntlEdit;
class QComboBox;

namespace DataList {

class ORVEXA_EXPORT CPeaksPPG : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_THRESHOLD = 208 };
    static constexpr DWORD kHelpContext = 21102;

    CPeaksPPG();
    CLSID GetPageClassID() const override { return CLSID_PeaksPage; }
    CIntlEdit* thresholdEdit() const { return m_threshold; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CIntlEdit* m_threshold = nullptr;
    bool m_exchanging = false;
};

class ORVEXA_EXPORT CSymbolPPG : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_PEAK_LABEL = 230, IDC_VALLEY_LABEL = 231, IDC_PEAK_MARK = 232, IDC_VALLEY_MARK = 233 };

    CSymbolPPG();
    CLSID GetPageClassID() const override { return CLSID_SymbolPage; }
    QComboBox* list(int id) const;

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    bool m_built = false;
    bool m_exchanging = false;
};

} // namespace DataList
