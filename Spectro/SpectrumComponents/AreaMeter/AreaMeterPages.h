// The area meter's property page (ZeroBaseline and Factor) and its debug page (the decimals, and
// buttons opening the test dialogs). They reach the control through its dispatch properties and
// operations only.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Spectro/SpectrumComponents/SpectroControl/DebugPage.h"

#include <functional>

class CDialog;
class CIntlEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace AreaMeter {

class CAreaMeterCtrl;

class ORVEXA_EXPORT CAreaMeterPropPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_FACTOR = 201, IDC_ZERO_BASELINE = 202 };

    CAreaMeterPropPage();
    CLSID GetPageClassID() const override { return CLSID_AreameterPropPage; }

    CIntlEdit* factorEdit() const { return m_factor; }
    QCheckBox* zeroBaselineBox() const { return m_zero; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CIntlEdit* m_factor = nullptr;
    QCheckBox* m_zero = nullptr;
    bool m_exchanging = false;
};

class ORVEXA_EXPORT CDebugPpg : public SpectroControl::CDebugPage {
    Q_OBJECT
public:
    enum : int {
        IDC_DATA_SETS = 210,
        IDC_REGIONS = 229,
        IDC_TEMPLATE = 231,
        IDC_ASCII = 240,
        IDC_X_UNITS = 241,
        IDC_RESULTS_DECIMALS = 251,
        IDC_RANGE_DECIMALS = 252,
        IDC_SET_RANGE = 253,
        IDC_LANGUAGE = 256,
    };

    CDebugPpg();
    CLSID GetPageClassID() const override { return CLSID_DebugPage; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CAreaMeterCtrl* control() const;
    QLineEdit* m_units = nullptr;
};

} // namespace AreaMeter
