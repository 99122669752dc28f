// CSplicerPPG: the splicer's "General" page: the interpolation's target number of intervals
// (Optimizer), 1 to 1800. It reaches the control through its dispatch property only.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerIds.h"

class QLineEdit;

namespace Splicer {

class ORVEXA_EXPORT CSplicerPPG : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_OPTIMIZER = 227 };
    static constexpr DWORD kHelpContext = 21600;
    // Below 1 no interpolation step can be chosen.
    static constexpr int kOptimizerMin = 1;
    static constexpr int kOptimizerMax = 1800;

    CSplicerPPG();
    CLSID GetPageClassID() const override { return CLSID_SplicerPropPage; }

    QLineEdit* optimizerEdit() const { return m_optimizer; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    QLineEdit* m_optimizer = nullptr;
    bool m_exchanging = false;
};

} // namespace Splicer
